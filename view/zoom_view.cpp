/*
 * Connects a 2D drawing with its mapping, its Zoom controller and its outputs. Zoom messages go to
 * the controller, which changes the mapping and invalidates the window; OnDraw then fits the
 * mapping if the controller still reports it invalid, and draws. Screen, print and clipboard
 * output all end in DrawParts, but the last two work on a Scale of their own, so they leave the
 * one on screen alone. State is reached through the virtual accessors, so replaced objects and
 * overrides take effect in all of these paths.
 */
#include "view/zoom_view.h"

#include "draw2d/parts_draw.h"
#include "draw2d/parts_render.h"
#include "platform/emf_recorder.h"
#include "platform/wmf_recorder.h"
#include "view/menu_resource.h"

namespace view {

namespace {

// Has to accept the same ids as Zoom::Command, or a command would be claimed here and then ignored
// there.
bool IsZoomCommand(int id) {
  return (id >= ID_ZOOM_REDRAW && id <= ID_ZOOM_PAN1) ||
         (id >= ID_ZOOM_PREV1 && id < ID_ZOOM_PREV1 + Zoom::kHistory) || id == ID_ZOOM_SCALE;
}

}  // namespace

bool IsPrintingDC(const platform::DC& dc) {
  const int technology = dc.GetCaps().technology;
  return technology == platform::DT_RASPRINTER || technology == platform::DT_PLOTTER;
}

void FitScale(Scale& scale, const platform::Rect& rect, const R4& model) {
  scale.Set(Ri4(rect.left, rect.bottom, rect.right, rect.top), model.l, model.b, model.r, model.t);
}

VZoomView::VZoomView(ViewWindow* wnd) : wnd_(wnd) { zoom_.Init(wnd, &scale_); }

int VZoomView::OnMessage(const ViewMsg& msg) {
  switch (msg.kind) {
    case MsgKind::Command:
      if (msg.command == ID_EDIT_COPY) return OnEditCopy(), 1;
      // A zoom command counts as taken even when the controller returns 0, as it does for an empty
      // history slot.
      if (IsZoomCommand(msg.command)) return GetZoom()->Event(msg), 1;
      return 0;
    case MsgKind::Wheel:
    case MsgKind::MouseMove:
    case MsgKind::LButtonDown:
    case MsgKind::LButtonUp:
    // MButtonUp is not passed on; the controller treats it like a press and would fit a second
    // time for one click.
    case MsgKind::MButtonDown:
    case MsgKind::MButtonDblClk:
      return GetZoom()->Event(msg);
    case MsgKind::ContextMenu:
      return OnContextMenu(msg);
    default:
      return 0;
  }
}

int VZoomView::OnUpdateUI(CommandUi& ui) {
  if (!IsZoomCommand(ui.Id())) return 0;
  GetZoom()->UpdateUI(ui);
  return 1;
}

int VZoomView::OnContextMenu(const ViewMsg& msg) {
  PopupMenu(wnd_, IDR_ZOOM_POPUP, msg.point, 0, 0);
  return 1;
}

void VZoomView::OnInitialUpdate() { GetZoom()->Reset(); }

void VZoomView::OnDraw(platform::DC* pDC) {
  const platform::Rect client = wnd_->ClientRect();
  // Nothing here calls Validate, so each paint fits again, following the window's size, until a
  // zoom or pan registers a mapping.
  if (GetZoom()->IsInvalid() != 0) {
    const E6 e = GetPartsExtent();
    FitScale(*GetScale(), client, R4(e.min.x, e.min.y, e.max.x, e.max.y));
  }
  DrawParts(pDC, GetScale());
}

int VZoomView::OnPreparePrinting(PrintInfo*) { return 1; }
void VZoomView::OnBeginPrinting(platform::DC*, PrintInfo*) {}
void VZoomView::OnEndPrinting(platform::DC*, PrintInfo*) {}

void VZoomView::OnPrint(platform::DC* pDC, PrintInfo* pInfo) {
  platform::LOGFONTW log;
  // The height is a quarter of an inch at the device's resolution: 180 * 600 / 720 = 150 units at
  // 600 dpi. The minus sign asks for character height, not cell height.
  log.lfHeight = -(180 * pDC->GetDeviceCaps(platform::LOGPIXELSY) / 720);
  log.SetFaceName(L"ＭＳ ゴシック");
  const platform::Font old = pDC->SelectObject(platform::Font(log));
  if (pInfo->curPage == 1) {
    // A mapping of its own, so the page shows the whole drawing however the screen is zoomed.
    Scale page;
    const E6 e = GetPartsExtent();
    FitScale(page, pInfo->rectDraw, R4(e.min.x, e.min.y, e.max.x, e.max.y));
    DrawParts(pDC, &page);
  }
  pDC->SelectObject(old);
}

// The second drawing comes last so that it lies on top, and it is left out on printers and
// plotters. The result is that of the main drawing, or 1 once the second one was drawn as well.
int VZoomView::DrawParts(platform::DC* pDC, Scale* scale) {
  const Prj prj('n', P3(0, 0, 0));
  const int result = Draw(*GetParts(), pDC, prj, *scale);
  if (GetPartsOver()->IsEmpty() || IsPrintingDC(*pDC)) return result;
  Draw(*GetPartsOver(), pDC, prj, *scale);
  return 1;
}

// A drawing is framed with its texts and circles whole.
E6 VZoomView::GetPartsExtent() { return PartsA_PictureExtent(*GetParts()); }

int VZoomView::SetZoom(Zoom* zoom) {
  pZoom_ = zoom;
  return 1;
}
// The controller keeps the mapping that Init gave it, so it has to be bound to the new one
// separately; otherwise zooming changes a mapping that is no longer drawn.
int VZoomView::SetScale(Scale* scale) {
  pScale_ = scale;
  return 1;
}
int VZoomView::SetParts(PartsA* parts) {
  pParts_ = parts;
  return 1;
}
int VZoomView::SetPartsOver(PartsA* parts) {
  pPartsOver_ = parts;
  return 1;
}

platform::Rect VZoomView::ImageRect() const {
  const platform::Rect client = wnd_->ClientRect();
  return client.empty() ? platform::Rect{0, 0, 1000, 1000} : client;
}

// After a zoom the copy is taken unchanged, so an image shows the same section as the window and
// not the whole drawing.
Scale VZoomView::FittedCopy(const platform::Rect& rect, const R4& model) {
  Scale copy = *GetScale();
  if (GetZoom()->IsInvalid() != 0) FitScale(copy, rect, model);
  return copy;
}

int VZoomView::DrawImage(platform::DC* pDC, const platform::Rect& rect) {
  const E6 e = GetPartsExtent();
  Scale copy = FittedCopy(rect, R4(e.min.x, e.min.y, e.max.x, e.max.y));
  return DrawParts(pDC, &copy);
}

q_DIB VZoomView::CreateBitmap() {
  const platform::Rect r = ImageRect();
  MemoryDC memory;
  memory.Init({r.right - r.left, r.bottom - r.top}, 32);
  platform::DC* dc = memory.GetMemoryDC();
  // The drawing does not paint its own background, so the white has to be laid down first.
  dc->FillSolidRect(r, 0xFFFFFF);
  DrawImage(dc, r);
  return memory.GetDIB();
}

std::vector<std::uint8_t> VZoomView::CreateMetaFilePict() {
  const platform::Rect r = ImageRect();
  platform::WmfRecordingDC dc(r);
  DrawImage(&dc, r);
  return dc.Bytes();
}

std::vector<std::uint8_t> VZoomView::CreateEnhMetaFile() {
  const platform::Rect r = ImageRect();
  platform::EmfRecordingDC dc;
  DrawImage(&dc, r);
  return dc.Bytes();
}

// Each form comes from its virtual getter, so a derived view can replace one without touching the
// copy itself. All are made before the clipboard is asked for; when the window has none they are
// dropped, and the result is still 1.
int VZoomView::OnEditCopy() {
  ClipObjects objects;
  objects.enhMetaFile = GetClipEnhMetaFile();
  objects.metaFilePict = GetClipMetaFilePict();
  objects.bitmap = GetClipBitmap();
  objects.dspText = GetClipDspText();
  objects.text = GetClipText();
  if (Clipboard* clipboard = wnd_->GetClipboard()) clipboard->Put(std::move(objects));
  return 1;
}

}  // namespace view
