/*
 * Shows the document's models and turns the current display into a drawing with its eye, or into a
 * shaded picture, for Copy and the 2D outputs. CurrentContent makes that choice from the display
 * mode. For a drawing, Copy first settles rectangle and scale, then renders the same content once
 * as a bitmap and once as a metafile; both go through Clip_Projection, so they agree with each
 * other and with the fitted scale. The hidden-line drawings are made on request, before they are
 * read.
 */
#include "apps/pelkan/pelkan_view.h"

#include "draw2d/parts_draw.h"
#include "draw2d/parts_render.h"
#include "foundation/progress.h"
#include "platform/emf_recorder.h"
#include "platform/wmf_recorder.h"
#include "view/picture_output.h"
#include "view/preview_image.h"

#include <algorithm>
#include <utility>

namespace {

constexpr platform::Rect kEmptyClipRect{0, 0, 256, 256};

// Keeps Copy working for a window without area, which gets a 256 x 256 picture.
platform::Rect or_default(const platform::Rect& rect) {
  return rect.empty() ? kEmptyClipRect : rect;
}

// A form of the shaded picture for the clipboard: its background cleared
// and the picture drawn as the picture settings of the form ask.
void draw_for_clipboard(platform::DC* dc, const q_DIB& shaded, const wchar_t* form, int clear,
                        int mode) {
  const platform::Rect area{0, 0, shaded.GetWidth(), shaded.GetHeight()};
  view::DIB_Draw_CF_ClearBack(dc, area, shaded, form, clear);
  view::DIB_Draw_CF(dc, area, shaded, form, mode);
}

}  // namespace

Eye PresetEye(EyeKind kind) {
  Eye eye;
  switch (kind) {
    case 'n':
      // Seen from above, so a drawing in the x-y plane faces the viewer; the front eye looks along
      // y and the right one along x.
      eye.SetEye(P3(0, 0, 10000), 'P', P3(0, 0, 0));
      break;
    case 'f':
      eye.SetEye(P3(0, -10000, 0), 'P', P3(0, 0, 0));
      break;
    case 'r':
      eye.SetEye(P3(10000, 0, 0), 'P', P3(0, 0, 0));
      break;
    default:
      eye.Set(kind);
  }
  return eye;
}

CPelkanView::CPelkanView(view::ViewWindow* window) : VOpGL2DView(window) {}

void CPelkanView::SetModels(PartsA* parts, d3D_PgonsA* mesh) {
  SetParts(parts);
  SetPgonsA(mesh);
}

void CPelkanView::OnInitialUpdate() {
  VOpGL2DView::OnInitialUpdate();
  const PartsA& parts = *GetParts();
  // A drawing model still to come is a solid's, made of the mesh.
  const bool toCome = DrawingToCome();
  // While the drawing model is still being made it is empty, and its extent could pass for a flat
  // drawing; the mesh's extent stands in for it.
  const E6 extent = toCome ? GetPgonsA()->GetExtent() : parts.GetExtent();
  view::EyeChange* eye = GetEyeChange();
  if (extent.W() == 0 || extent.D() == 0 || extent.H() == 0) {
    // Height is tested first, so a line along x, with neither depth nor height, gets the plan
    // view. A drawing in the x-z plane has only depth 0 and gets the front view.
    Eye preset = PresetEye(extent.H() == 0 ? 'n' : extent.D() == 0 ? 'f' : 'r');
    // Aims at the drawing's centre, since PresetEye looks at the origin and the drawing may lie
    // far from it.
    preset.SetTarget(extent.M());
    eye->SetEye(preset);
    if (!IsWireFrame()) OnMessage(view::ViewMsg::Cmd(ID_DRAW_WIREFRAME));
    // A drawing is framed with its texts and circles whole.
    eye->SetExtent(parts.GetCount() > 0 ? PartsA_PictureExtent(parts) : GetPgonsA()->GetExtent());
  }
  // A drawing still to come counts as present, or the mouse could not turn a solid that was just
  // opened.
  eye->Set_MouseEyeChange(parts.GetCount() > 0 || toCome ? 1 : 0);
}

void CPelkanView::OnDraw(platform::DC* pDC) {
  Message::SetLevel(0);
  VOpGL2DView::OnDraw(pDC);
}

const PartsA& CPelkanView::VisibleLines() {
  MakeHidden();
  return *GetHideNon();
}

const PartsA& CPelkanView::HiddenLines() {
  MakeHidden();
  return *GetHideDot();
}

CPelkanView::Content CPelkanView::CurrentContent() {
  Content content;
  const std::wstring mode = DrawModeName();
  if (mode == kModeShade) {
    content.shaded = true;
    content.eye = GetEye();
  } else if (mode == kModeHide) {
    content.parts = VisibleLines();
    // The hidden-line drawing is already projected for the current eye and lies in the x-z plane,
    // so it is seen from the front; using GetEye here would turn it a second time.
    content.eye = PresetEye('f');
  } else if (mode == kModeHideDot) {
    content.parts = HiddenLines();
    content.parts += VisibleLines();
    content.eye = PresetEye('f');
  } else {
    content.parts = *GetParts();
    content.eye = GetEye();
  }
  return content;
}

Prj Clip_Projection(const PartsA& parts, const Eye& eye) {
  const E6 extent = PartsA_PictureExtent(parts);
  const double length = (extent.max - extent.min).Distance();
  // A drawing of one point keeps the eye's own distance: an eye on the
  // target has no direction.
  return Prj(length > 0 ? eye.eye * length : eye.eye, 'P', extent.M());
}

void Clip_FitScale(Scale& scale, const PartsA& parts, const Eye& eye, platform::Rect& rect) {
  const R4 projected = Clip_Projection(parts, eye).GetLBRT(PartsA_PictureExtent(parts));
  int r = rect.right - rect.left;
  int t = rect.bottom - rect.top;
  // Must come before the tests against 10, which would make an empty rectangle 10 x 10. A size of
  // 300 x 5 passes this line and becomes 300 x 300 below.
  if (r == 0 && t == 0) r = t = 100;
  if (r < 10 && t < 10) {
    r = t = 10;
  } else if (r < 10) {
    r = t;
  } else if (t < 10) {
    t = r;
  }
  // A drawing without width is as tall as can be; one without any extent
  // (a point) counts as square.
  const double w = projected.W(), h = projected.H();
  const double aspect = w > 0 ? h / w : h > 0 ? 10000.0 : 1.0;
  int u = 0, v = 0;
  // The longer side decides alone. With a 400 x 300 rectangle, a projection of 200 x 100 has
  // aspect 0.5 and gives 400 x 200, while one of 100 x 200 has aspect 2 and gives 150 x 300.
  if (aspect >= 1) {
    v = t;
    u = int(std::min(t / aspect, 10000.0));
  } else {
    u = r;
    v = int(r * aspect);
  }
  u = std::clamp(u, 10, 10000);
  v = std::clamp(v, 10, 10000);
  rect = {0, 0, u, v};
  // Set after clamping, so the scale matches the final rectangle. The bottom maps to v and the top
  // to 0 because pixel rows count downward.
  scale.Set(0, v, u, 0, projected);
}

q_DIB Clip_PartsBitmap(PartsA parts, const Eye& eye, platform::Rect rect, const Scale& scale) {
  rect = or_default(rect);
  view::MemoryDC memory;
  memory.Init({rect.right - rect.left, rect.bottom - rect.top}, 32);
  platform::DC* dc = memory.GetMemoryDC();
  dc->FillSolidRect(rect, 0xFFFFFF);
  // Taken before Draw, which changes the parts whose extent the projection is computed from.
  const Prj projection = Clip_Projection(parts, eye);
  Draw(parts, dc, projection, scale);
  return memory.GetDIB();
}

std::vector<std::uint8_t> Clip_PartsMetaFile(PartsA parts, const Eye& eye, platform::Rect rect,
                                             const Scale& scale) {
  rect = or_default(rect);
  platform::WmfRecordingDC dc(rect);
  const Prj projection = Clip_Projection(parts, eye);
  Draw(parts, &dc, projection, scale);
  return dc.Bytes();
}

int CPelkanView::OnEditCopy() {
  const platform::Rect client = GetWnd()->ClientRect();
  Content content = CurrentContent();
  view::ClipObjects objects;
  if (content.shaded) {
    // One rendering serves the three forms.
    const q_DIB shaded = PgonsA_Draw_DIB(*Mesh(), or_default(client), Prj(content.eye));
    if (!shaded.IsEmpty()) {
      const platform::Rect area{0, 0, shaded.GetWidth(), shaded.GetHeight()};
      view::MemoryDC bitmap;
      bitmap.Init({area.right, area.bottom}, 32);
      draw_for_clipboard(bitmap.GetMemoryDC(), shaded, L"Bitmap", 1, -1);
      objects.bitmap = bitmap.GetDIB();
      platform::WmfRecordingDC wmf(area);
      draw_for_clipboard(&wmf, shaded, L"MetaFile", 0, 0);
      objects.metaFilePict = wmf.Bytes();
      platform::EmfRecordingDC emf;
      draw_for_clipboard(&emf, shaded, L"EnhMetaFile", 0, -1);
      objects.enhMetaFile = emf.Bytes();
    }
  } else {
    // A copy, so that fitting the picture leaves the view's own scale alone.
    Scale scale = *GetScale();
    platform::Rect rect = client;
    if (GetZoom()->IsInvalid() != 0) {
      // Moves the client area to the origin and replaces an empty one before fitting, so
      // Clip_FitScale starts from 256 x 256 and not from its own 100 x 100.
      rect = or_default({0, 0, client.right - client.left, client.bottom - client.top});
      Clip_FitScale(scale, content.parts, content.eye, rect);
    }
    objects.bitmap = Clip_PartsBitmap(content.parts, content.eye, rect, scale);
    // The metafile comes last because it takes the parts by move; the bitmap above needed its own
    // copy.
    objects.metaFilePict = Clip_PartsMetaFile(std::move(content.parts), content.eye, rect, scale);
  }
  if (view::Clipboard* clipboard = GetWnd()->GetClipboard()) clipboard->Put(std::move(objects));
  return 1;
}
