// The converter's view without a window: what it shows of the document's
// two models (the drawing model's lines, the mesh shaded, or the hidden-line
// drawings made from the drawing model), its eye, and how a flat drawing is
// turned toward the viewer when it is opened. The window side shows it in a
// WxViewWindow; the document's 2D outputs read its display mode, eye and
// hidden-line drawings.
#pragma once

#include "geometry/eye.h"
#include "image/q_dib.h"
#include "model/parts_array.h"
#include "model/pgons.h"
#include "view/eye_change.h"
#include "view/mode_registry.h"
#include "view/view_painter.h"
#include "view/view_window.h"

#include <string>

inline constexpr int ID_DRAW_WIREFRAME = 40931;
inline constexpr int ID_DRAW_OPENGL = 40932;
inline constexpr int ID_DRAW_HIDE = 40933;
inline constexpr int ID_DRAW_HIDE_DOT = 40934;

inline constexpr wchar_t kModeWire[] = L"WireFrame";
inline constexpr wchar_t kModeShade[] = L"Open_GL__";
inline constexpr wchar_t kModeHide[] = L"Hide_Non_";
inline constexpr wchar_t kModeHideDot[] = L"Hide_Dot_";

// The eye a solid model is first seen with: obliquely from the front left
// and above, parallel.
Eye DefaultEye();
// The eye of the preset kind ('n' plan, 'f' front, 'r' right side),
// parallel.
Eye PresetEye(EyeKind kind);

class CPelkanView : public view::ViewHandler {
 public:
  // The window may be null (a view used only for outputs).
  explicit CPelkanView(view::ViewWindow* window);

  // The models shown; the document keeps them alive as long as the view.
  void SetModels(const PartsA* parts, const d3D_PgonsA* mesh);
  // After every open and New: the models taken again, a flat drawing faced
  // from the side where it has extent, in wireframe.
  void OnInitialUpdate();

  int OnMessage(const view::ViewMsg& msg) override;
  int OnUpdateUI(view::CommandUi& ui) override;
  void OnDraw(platform::DC& dc) override;

  std::wstring DrawModeName() const { return mode_.GetName(); }
  Eye GetEye() const { return eye_.Get(); }
  view::EyeChange& EyeControl() { return eye_; }
  // The hidden-line drawings of the drawing model as last made (in the x-z
  // plane); made when a hidden-line display is chosen.
  const PartsA& VisibleLines() const { return visible_; }
  const PartsA& HiddenLines() const { return hidden_; }
  const PartsA* Parts() const { return parts_; }
  const d3D_PgonsA* Mesh() const { return mesh_; }

  // What Copy and the 2D outputs take in the current display: the drawing
  // and the eye it is seen with, or the mesh in the shaded display.
  struct Content {
    bool shaded = false;
    PartsA parts;
    Eye eye;
  };
  Content CurrentContent() const;
  // The picture of the mesh as the shaded display shows it.
  q_DIB ShadedPicture(const platform::Rect& rect) const;

 private:
  void SelectMode(int command);
  void MakeHiddenLines();
  void Repaint();

  view::ViewWindow* window_;
  view::Status mode_;
  view::EyeChange eye_;
  const PartsA* parts_ = nullptr;
  const d3D_PgonsA* mesh_ = nullptr;
  PartsA visible_;
  PartsA hidden_;
};
