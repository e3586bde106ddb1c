// The model converter's view: the view chain's 2D OpenGL view over the
// document's two models. A model with a mesh opens shaded from the
// standard left eye; a flat drawing opens in the plan view and is not
// turned with the mouse.
#pragma once

#include "view/opgl_2d_view.h"

class CCorvelDoc;

inline constexpr int ID_DRAW_SHADE = 40932;

class CCorvelView : public view::VOpGL2DView {
 public:
  // The document outlives the view.
  CCorvelView(view::ViewWindow* window, CCorvelDoc* doc);

  void OnInitialUpdate() override;

  CCorvelDoc* GetDocument() const { return doc_; }

 private:
  CCorvelDoc* doc_;
};
