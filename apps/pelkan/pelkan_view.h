// The converter's view: the view chain's 2D OpenGL view over the document's
// two models (lines, shaded mesh, the hidden-line drawings made from the
// drawing model), with what the converter adds: a flat drawing is turned
// toward the viewer in wireframe when it is opened, and the document's 2D
// outputs read its display mode, eye and hidden-line drawings.
#pragma once

#include "geometry/eye.h"
#include "geometry/scale.h"
#include "image/q_dib.h"
#include "model/parts_array.h"
#include "model/pgons.h"
#include "platform/rect.h"
#include "view/opgl_2d_view.h"

#include <cstdint>
#include <string>
#include <vector>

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

// The pictures Copy makes. A drawing is projected in parallel from the
// eye's direction toward the centre of its extent, the eye standing the
// extent's diagonal times its offset away; an empty rectangle stands for
// 256 x 256 pixels.
Prj Clip_Projection(const PartsA& parts, const Eye& eye);
// Fits the drawing as projected into the rectangle's size with its own
// aspect: the rectangle becomes (0, 0, u, v), the longer side of the
// projection taking the rectangle's side along it (a size of 0 x 0 counts
// as 100 x 100, a side below 10 takes the other side's length, each side of
// the result stays within 10 .. 10000), and the scale maps the projection
// onto it with y upward.
void Clip_FitScale(Scale& scale, const PartsA& parts, const Eye& eye, platform::Rect& rect);
// The drawing on white in a bitmap of the rectangle's size. Drawing changes
// the parts, so they are taken by value: a caller done with them moves them in.
q_DIB Clip_PartsBitmap(PartsA parts, const Eye& eye, platform::Rect rect, const Scale& scale);
// The drawing recorded as a WMF whose placeable header gives the
// rectangle's size; no background.
std::vector<std::uint8_t> Clip_PartsMetaFile(PartsA parts, const Eye& eye, platform::Rect rect,
                                             const Scale& scale);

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

  // The current display on the clipboard: in the shaded display the
  // mesh's bitmap, its WMF and its EMF; in the others the drawing's bitmap
  // and WMF, fitted into the window's size with the drawing's aspect until
  // the user zoomed, else at the view's scale.
  int OnEditCopy() override;

  // What the 2D outputs and Copy take in the current display: the drawing
  // and the eye it is seen with, or the mesh in the shaded display.
  struct Content {
    bool shaded = false;
    PartsA parts;
    Eye eye;
  };
  Content CurrentContent();
};
