/*
 * Shows a drawing through the eye of a controller and routes window messages between that
 * controller and the inherited zoom. Eye commands and timer ticks go straight to the eye
 * controller, while moves and left-button messages reach it only when the zoom returns 0. Painting
 * builds its projection from the controller's current eye, and an eye change resets the zoom
 * first. Printing and image output take the same eye but a scale of their own.
 */
#include "view/eye_change_view.h"

#include "draw2d/parts_draw.h"

namespace view {

namespace {

// The colour of a window's background.
constexpr std::uint32_t kWindowColor = 0xFFFFFF;

}  // namespace

VEyeChgView::VEyeChgView(ViewWindow* wnd) : VZoomView(wnd) { eyeChange_.Init(wnd); }

// OnMessage and OnUpdateUI both rely on this list, so an eye command whose number is absent here
// goes to VZoomView instead. The gaps count: 41001 is refused although 41000 and 41002 pass.
bool VEyeChgView::IsEyeCommand(int id) {
  const auto in = [id](int first, int last) { return id >= first && id <= last; };
  return id == 41000 || id == 41002 || id == 41003 || in(41010, 41012) || in(41020, 41023) ||
         in(41030, 41037) || in(41040, 41047) || in(41100, 41110) || in(41200, 41210) ||
         in(41300, 41305) || id == 41310 || id == 41311 || in(41320, 41322) || id == 41330 ||
         id == 41331 || id == 41341 || id == 41342 || id == 41350 || id == 41351 || id == 41359 ||
         in(41400, 41405) || id == 41499;
}

int VEyeChgView::ExtraInputCommand(int direction, const ViewMsg& msg) {
  if (direction == 0) return 0;
  const bool negative = direction < 0;
  // Both keys together must be tested before either alone, or Shift would win. With both held, a
  // negative direction gives 41404 (Z-) and a positive one 41405 (Z+); Shift alone selects the Y
  // pair and Ctrl alone the X pair.
  if (msg.Shift() && msg.Ctrl()) return negative ? ID_EYE_TARGET_XM + 4 : ID_EYE_TARGET_XM + 5;
  if (msg.Shift()) return negative ? ID_EYE_TARGET_XM + 2 : ID_EYE_TARGET_XM + 3;
  if (msg.Ctrl()) return negative ? ID_EYE_TARGET_XM : ID_EYE_TARGET_XM + 1;
  return negative ? ID_EYE_SPIN_LEFT : ID_EYE_SPIN_RIGHT;
}

int VEyeChgView::OnMessage(const ViewMsg& msg) {
  EyeChange* eye = GetEyeChange();
  switch (msg.kind) {
    case MsgKind::Command:
      if (!IsEyeCommand(msg.command)) return VZoomView::OnMessage(msg);
      eye->Event(msg);
      OnEyeChanged();
      return 1;
    case MsgKind::Timer:
      eye->Event(msg);
      OnEyeChanged();
      return 1;
    case MsgKind::MouseMove:
    case MsgKind::LButtonDown:
    case MsgKind::LButtonUp:
      if (GetZoom()->Event(msg) != 0) return 1;
      return eye->Event(msg);
    case MsgKind::MButtonDown:
    case MsgKind::Wheel:
      if (eye->Event(msg) != 0) return 1;
      return VZoomView::OnMessage(msg);
    case MsgKind::SetCursor:
      return eye->Event(msg);
    case MsgKind::HWheel:
    case MsgKind::XButtonUp: {
      const int direction = msg.kind == MsgKind::HWheel ? msg.wheel
                            : msg.button == 1           ? -1
                            : msg.button == 2           ? 1
                                                        : 0;
      // Other buttons and a zero wheel step give direction 0, for which the command is 0 and
      // nothing is posted.
      if (const int command = ExtraInputCommand(direction, msg)) GetWnd()->PostCommand(command);
      return 1;
    }
    default:
      return VZoomView::OnMessage(msg);
  }
}

int VEyeChgView::OnUpdateUI(CommandUi& ui) {
  if (!IsEyeCommand(ui.Id())) return VZoomView::OnUpdateUI(ui);
  GetEyeChange()->UpdateUI(ui);
  return 1;
}

void VEyeChgView::OnInitialUpdate() {
  VZoomView::OnInitialUpdate();
  EyeChange* eye = GetEyeChange();
  eye->Init(GetWnd(), Eye('R'));
  GetZoom()->Init(GetWnd(), GetScale(), eye);
  // This follows Init because it moves the eye's target to the centre of the drawing's extent.
  eye->SetExtent(GetPartsExtent());
  eye->Set_MouseEyeChange(1);
  eye->PushMouseEyeChange(1);
}

int VEyeChgView::SetParts(PartsA* parts) {
  VZoomView::SetParts(parts);
  GetEyeChange()->SetExtent(parts->GetExtent());
  return 1;
}

R4 VEyeChgView::ProjectedExtent(const Prj& prj) { return prj.GetLBRT(GetPartsExtent()); }

void VEyeChgView::OnDraw(platform::DC* pDC) {
  const platform::Rect client = GetWnd()->ClientRect();
  EyeChange* eye = GetEyeChange();
  // Asking clears the changed flag, so one eye change resets the zoom once. It has to come before
  // the IsInvalid test, which decides whether the scale is fitted anew in this same paint.
  if (eye->IsChanged() != 0) GetZoom()->Reset();
  const Prj prj(eye->Get());
  if (GetZoom()->IsInvalid() != 0) FitScale(*GetScale(), client, ProjectedExtent(prj));
  if (eye->IsDragMoveEye() == 0) {
    DrawParts3D(pDC, prj, GetScale());
    return;
  }
  MemoryDC memory;
  memory.Init({client.right, client.bottom}, 24);
  platform::DC* dc = memory.GetMemoryDC();
  // The copy below overwrites the whole client area, so the bitmap needs its background before the
  // parts are drawn. The window then receives each drag frame in one step, without a visible
  // erase.
  dc->FillSolidRect(client, platform::COLORREF(GetBackColor()));
  DrawParts3D(dc, prj, GetScale());
  pDC->BitBlt(0, 0, client.right, client.bottom, dc, 0, 0, platform::SRCCOPY);
  memory.Term();
}

int VEyeChgView::DrawParts3D(platform::DC* pDC, const Prj& prj, Scale* scale) {
  const int result = Draw(*GetParts(), pDC, prj, *scale);
  // The overlay parts are left out of printed pages, and once they are drawn the result is 1
  // whatever the main drawing returned.
  if (GetPartsOver()->IsEmpty() || IsPrintingDC(*pDC)) return result;
  Draw(*GetPartsOver(), pDC, prj, *scale);
  return 1;
}

void VEyeChgView::OnPrint(platform::DC* pDC, PrintInfo* pInfo) {
  // A local scale keeps the page fit from disturbing the zoom of the window.
  Scale page;
  const Prj prj(GetEyeChange()->Get());
  FitScale(page, pInfo->rectDraw, ProjectedExtent(prj));
  DrawParts3D(pDC, prj, &page);
}

int VEyeChgView::DrawImage(platform::DC* pDC, const platform::Rect& rect) {
  const Prj prj(GetEyeChange()->Get());
  Scale copy = FittedCopy(rect, ProjectedExtent(prj));
  return DrawParts3D(pDC, prj, &copy);
}

// The view doesn't take ownership, so the controller must outlive its use here, and null would
// break the message handlers. Set it before OnInitialUpdate, which initialises the current
// controller and hands it to the zoom.
int VEyeChgView::SetEyeChange(EyeChange* eyeChange) {
  pEyeChange_ = eyeChange;
  return 1;
}

std::uint32_t VEyeChgView::GetBackColor() {
  return backColor_ == -1 ? kWindowColor : std::uint32_t(backColor_);
}

int VEyeChgView::SetBackColor(std::int32_t color) {
  backColor_ = color;
  return 1;
}

}  // namespace view
