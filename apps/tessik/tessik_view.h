// The packager's picture area as a view of the view chain: the mesh shaded
// (drawn again only when the eye or the model changed), a line picture of
// the drawing model while the left button turns it (the mesh shaded while
// the drawing model is still to come), the preview picture of
// a 2D drawing or of the last output when there is no mesh, and the drop
// prompt when nothing is loaded. The mouse turns and zooms it through the
// chain's eye and zoom controllers; the eye dialog repaints through EyeChg.
#pragma once

#include "apps/tessik/tessik_session.h"
#include "apps/tessik/view_helpers.h"
#include "view/opgl_view.h"

// What the picture area says while it is empty.
extern const wchar_t kTessikDropPrompt[];

class TessikView : public view::VOpGLView {
 public:
  TessikView(view::ViewWindow* wnd, TessikSession& session);

  // After a load or a new preview: the eye takes the model's extent, the
  // zoom starts again and the picture is drawn anew.
  void ModelChanged();

  void OnInitialUpdate() override;
  int OnMessage(const view::ViewMsg& msg) override;
  using VOpGLView::OnDraw;
  void OnDraw(platform::DC* pDC) override;

 private:
  TessikSession& session_;
  EyeChg eye_;
  bool dragging_ = false;
  // Cleared for good when OpenGL could not draw: lines from then on.
  bool shaded_ = true;
};
