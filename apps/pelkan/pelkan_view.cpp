#include "apps/pelkan/pelkan_view.h"

#include "foundation/progress.h"

Eye PresetEye(EyeKind kind) {
  Eye eye;
  switch (kind) {
    case 'n':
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
  const E6 extent = parts.GetExtent();
  view::EyeChange* eye = GetEyeChange();
  if (extent.W() == 0 || extent.D() == 0 || extent.H() == 0) {
    Eye preset = PresetEye(extent.H() == 0 ? 'n' : extent.D() == 0 ? 'f' : 'r');
    preset.SetTarget(extent.M());
    eye->SetEye(preset);
    if (!IsWireFrame()) OnMessage(view::ViewMsg::Cmd(ID_DRAW_WIREFRAME));
    eye->SetExtent(GetPgonsA()->GetExtent());
  }
  eye->Set_MouseEyeChange(parts.GetCount() > 0 ? 1 : 0);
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
