#include "apps/pelkan/pelkan_view.h"

#include "apps/pelkan/parts_picture.h"
#include "draw2d/projections.h"
#include "foundation/progress.h"
#include "image/dib_draw.h"
#include "model/hidden_lines.h"
#include "view/preview_image.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kBackground = 0xFFFFFF;
constexpr std::uint32_t kLineColour = 0x000000;

// The eye of a shaded picture: the view's direction, far enough from the
// model's centre that no part of it is clipped.
Eye ShadedEye(Eye eye, const E6& extent) {
  const double diagonal = extent.min.Distance(extent.max);
  eye.eye = eye.eye.Uni() * std::max(10000.0, diagonal * 10);
  eye.SetTarget(extent.M());
  return eye;
}

}  // namespace

Eye DefaultEye() {
  Eye eye;
  eye.SetEye(P3(-600, -1000, 700).Uni() * 10000, 'P', P3(0, 0, 0));
  return eye;
}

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

CPelkanView::CPelkanView(view::ViewWindow* window) : window_(window) {
  // The four displays with distinct codes, so the shaded test is exact.
  mode_.Set(kModeWire, ID_DRAW_WIREFRAME, 0);
  mode_.Set(kModeShade, ID_DRAW_OPENGL, 1);
  mode_.Set(kModeHide, ID_DRAW_HIDE, 2);
  mode_.Set(kModeHideDot, ID_DRAW_HIDE_DOT, 3);
  mode_.SelectId(ID_DRAW_OPENGL);
  eye_.SetEye(DefaultEye());
  if (window_) eye_.Init(window_, eye_.Get());
}

void CPelkanView::SetModels(const PartsA* parts, const d3D_PgonsA* mesh) {
  parts_ = parts;
  mesh_ = mesh;
}

void CPelkanView::OnInitialUpdate() {
  visible_.Clear();
  hidden_.Clear();
  if (!parts_ || !mesh_) return;
  const E6 extent = parts_->GetExtent();
  eye_.SetExtent(extent);
  if (parts_->GetCount() > 0 && (extent.W() == 0 || extent.D() == 0 || extent.H() == 0)) {
    const EyeKind kind = extent.H() == 0 ? 'n' : extent.D() == 0 ? 'f' : 'r';
    Eye eye = PresetEye(kind);
    eye.SetTarget(extent.M());
    eye_.SetEye(eye);
    SelectMode(ID_DRAW_WIREFRAME);
    eye_.SetExtent(mesh_->GetExtent());
  } else if (mesh_->GetCount() == 0) {
    SelectMode(ID_DRAW_WIREFRAME);  // a drawing without faces shows its lines
  }
  eye_.Set_MouseEyeChange(parts_->GetCount() > 0 ? 1 : 0);
  Repaint();
}

void CPelkanView::SelectMode(int command) {
  mode_.SelectId(command);
  if (command == ID_DRAW_HIDE || command == ID_DRAW_HIDE_DOT) MakeHiddenLines();
  Repaint();
}

void CPelkanView::MakeHiddenLines() {
  visible_.Clear();
  hidden_.Clear();
  if (!parts_ || parts_->GetCount() == 0) return;
  PartsA source = *parts_;
  PartsCnvA cnv;
  const PartsA both = PartsA_Project2D(cnv, source, Prj(eye_.Get()), 0);
  // A flat drawing is laid into the plane as it is: all of it visible.
  if (cnv.GetCount() == 0) {
    visible_ = both;
    return;
  }
  // The hidden lines' parts come first, one per part, then the visible ones.
  const int n = cnv.GetCount();
  const auto& list = both.PartList();
  for (int i = 0; i < int(list.size()); ++i) (i < n ? hidden_ : visible_).Add(list[i]);
}

void CPelkanView::Repaint() {
  if (window_) window_->Invalidate(false);
}

int CPelkanView::OnMessage(const view::ViewMsg& msg) {
  if (msg.kind == view::MsgKind::Command && msg.command >= ID_DRAW_WIREFRAME &&
      msg.command <= ID_DRAW_HIDE_DOT) {
    SelectMode(msg.command);
    return 1;
  }
  if (!window_) return 0;
  const int taken = eye_.Event(msg);
  if (eye_.IsChanged()) {
    if (mode_.GetName() == kModeHide || mode_.GetName() == kModeHideDot) MakeHiddenLines();
    Repaint();
  }
  return taken;
}

int CPelkanView::OnUpdateUI(view::CommandUi& ui) {
  if (ui.Id() >= ID_DRAW_WIREFRAME && ui.Id() <= ID_DRAW_HIDE_DOT) {
    ui.SetRadio(mode_.IsId(ui.Id()) != 0);
    return 1;
  }
  return window_ ? eye_.UpdateUI(ui) : 0;
}

CPelkanView::Content CPelkanView::CurrentContent() const {
  Content content;
  const std::wstring mode = mode_.GetName();
  if (mode == kModeShade) {
    content.shaded = true;
    content.eye = eye_.Get();
  } else if (mode == kModeHide) {
    content.parts = visible_;
    content.eye = PresetEye('f');
  } else if (mode == kModeHideDot) {
    content.parts = hidden_;
    content.parts += visible_;
    content.eye = PresetEye('f');
  } else {
    if (parts_) content.parts = *parts_;
    content.eye = eye_.Get();
  }
  return content;
}

void CPelkanView::OnDraw(platform::DC& dc) {
  // A report left open by an earlier failure must not hide later progress.
  Message::SetLevel(0);
  platform::Rect rect;
  dc.GetClipBox(&rect);
  if (window_) rect = window_->ClientRect();
  dc.FillSolidRect(rect, kBackground);
  if (!parts_ || !mesh_) return;
  const std::wstring mode = mode_.GetName();
  if (mode == kModeShade && mesh_->GetCount() > 0) {
    const q_DIB picture = ShadedPicture(rect);
    if (!picture.IsEmpty()) StretchDIBits(dc, rect, picture);
  } else if (mode == kModeHide) {
    DrawPartsLines(dc, visible_, PresetEye('f'), rect, kLineColour);
  } else if (mode == kModeHideDot) {
    DrawPartsLayers(dc, hidden_, visible_, PresetEye('f'), rect);
  } else {
    DrawPartsLines(dc, *parts_, eye_.Get(), rect, kLineColour);
  }
}

q_DIB CPelkanView::ShadedPicture(const platform::Rect& rect) const {
  if (!mesh_ || mesh_->GetCount() == 0) return {};
  return PgonsA_Draw_DC(*mesh_, rect, Prj(ShadedEye(eye_.Get(), mesh_->GetExtent())), kBackground);
}
