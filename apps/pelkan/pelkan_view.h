// The converter's view: the view chain's 2D OpenGL view over the document's
// two models (lines, shaded mesh, the hidden-line drawings made from the
// drawing model), with what the converter adds: a flat drawing is turned
// toward the viewer in wireframe when it is opened, and the document's 2D
// outputs read its display mode, eye and hidden-line drawings.
#pragma once

#include "geometry/eye.h"
#include "model/parts_array.h"
#include "model/pgons.h"
#include "view/opgl_2d_view.h"

#include <string>

inline constexpr int ID_DRAW_WIREFRAME = 40931;
inline constexpr int ID_DRAW_OPENGL = 40932;
inline constexpr int ID_DRAW_HIDE = 40933;
inline constexpr int ID_DRAW_HIDE_DOT = 40934;

inline constexpr wchar_t kModeWire[] = L"WireFrame";
inline constexpr wchar_t kModeShade[] = L"Open_GL__";
inline constexpr wchar_t kModeHide[] = L"Hide_Non_";
inline constexpr wchar_t kModeHideDot[] = L"Hide_Dot_";

// The eye of the preset kind ('n' plan, 'f' front, 'r' right side),
// parallel, 10000 from its target.
Eye PresetEye(EyeKind kind);

class CPelkanView : public view::VOpGL2DView {
 public:
  explicit CPelkanView(view::ViewWindow* window);

  // The models shown; the document keeps them alive as long as the view.
  void SetModels(PartsA* parts, d3D_PgonsA* mesh);
  // After every open and New: the chain's, then a flat drawing faced from
  // the side where it has extent, in wireframe.
  void OnInitialUpdate() override;
  // Progress left open by an earlier failure must not hide later reports.
  void OnDraw(platform::DC* pDC) override;
  using VOpGL2DView::OnDraw;

  std::wstring DrawModeName() { return GetStatus()->GetName(); }
  Eye GetEye() { return GetEyeChange()->Get(); }
  // The hidden-line drawings for the current eye (in the x-z plane).
  const PartsA& VisibleLines();
  const PartsA& HiddenLines();
  const PartsA* Parts() { return GetParts(); }
  const d3D_PgonsA* Mesh() { return GetPgonsA(); }

  // What the 2D outputs and Copy take in the current display: the drawing
  // and the eye it is seen with, or the mesh in the shaded display.
  struct Content {
    bool shaded = false;
    PartsA parts;
    Eye eye;
  };
  Content CurrentContent();
};
