// The viewer's model view: the view chain's 2D OpenGL view over the
// document's two models, with what the viewer adds: a dark background for
// models drawn only in light colours, the part selected in the part list
// drawn over the model, the missing model form built when a display mode
// needs it, and the text of the child window's status pane.
#pragma once

#include "foundation/early_message.h"
#include "apps/orvane/orvane_doc.h"
#include "view/opgl_2d_view.h"

#include <string>

inline constexpr int ID_DRAW_WIREFRAME = 40931;
inline constexpr int ID_DRAW_OPENGL = 40932;
inline constexpr int ID_DRAW_HIDE = 40933;
inline constexpr int ID_DRAW_HIDE_DOT = 40934;
// The child window's status pane.
inline constexpr int ID_CHILD_PANE = 13425;

// The background of a model drawn only in light colours.
inline constexpr std::int32_t kDarkBackground = 0x00400000;
// How the selected part is drawn over the model.
inline constexpr std::uint32_t kHighlightColor = 0x008000C0;
inline constexpr int kHighlightStyle = 2;
inline constexpr double kHighlightWidth = 1.5;

// Merges the faces into convex ones and builds the edges of a solid drawing
// model that has none (always with force); 0 when it has no face.
int PrepareEdges(PartsA* parts, int force);

// The status text of a model: "(  W  ,  D  ,  H  )     N    " of the
// drawing model when it has parts, else of the mesh.
std::wstring ModelPaneText(const PartsA& parts, const d3D_PgonsA& mesh);

class COrvaneView : public view::VOpGL2DView {
 public:
  COrvaneView(view::ViewWindow* window, COrvaneDoc* document);

  // Hands the document's models to the chain, picks the background and,
  // for a mesh with faces, the shaded display; a flat drawing is seen from
  // above and not turned by the mouse.
  void OnInitialUpdate() override;
  // The light-model background and the selected part, then the chain's.
  void OnDraw(platform::DC* pDC) override;
  using VOpGL2DView::OnDraw;
  int OnMessage(const view::ViewMsg& msg) override;
  int OnUpdateUI(view::CommandUi& ui) override;

  // After a display-mode command: builds the model form the new display
  // draws when the document lacks it; 1.
  int CompleteModelForMode();
  // The status pane's text: the model's text and the parts' names.
  std::wstring GetPaneText() const;

  bool LightParts() const { return m_lightParts != 0; }
  std::wstring DrawModeName() { return GetStatus()->GetName(); }

 private:
  COrvaneDoc* document_;
  // The viewer's progress reporter, empty until an operation fills it.
  early::Message m_progress;
  int m_lightParts = 1;
};
