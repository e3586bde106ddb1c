// The second class of the view chain: the drawing seen through the eye of an
// EyeChange controller in 3D, turned by dragging, by the eye commands, the
// wheels and the extra mouse buttons, and composed offscreen while the eye
// is dragged.
#pragma once

#include "view/eye_change.h"
#include "view/zoom_view.h"

namespace view {

class VEyeChgView : public VZoomView {
 public:
  explicit VEyeChgView(ViewWindow* wnd);

  int OnMessage(const ViewMsg& msg) override;
  int OnUpdateUI(CommandUi& ui) override;
  using VZoomView::OnDraw;
  void OnInitialUpdate() override;
  void OnDraw(platform::DC* pDC) override;
  // Every page holds the drawing fitted into it.
  void OnPrint(platform::DC* pDC, PrintInfo* pInfo) override;
  int SetParts(PartsA* parts) override;
  int DrawImage(platform::DC* pDC, const platform::Rect& rect) override;

  // The drawing is always lines here.
  virtual int IsWireFrame() { return 1; }
  virtual int IsOpenGL() { return 0; }
  virtual int DrawParts3D(platform::DC* pDC, const Prj& prj, Scale* scale);
  // After every eye command and rotation step; 1.
  virtual int OnEyeChanged() { return 1; }
  virtual EyeChange* GetEyeChange() { return pEyeChange_; }
  virtual int SetEyeChange(EyeChange* eyeChange);
  // The background of offscreen painting: the window colour until one is
  // set (-1 goes back to it).
  virtual std::uint32_t GetBackColor();
  virtual int SetBackColor(std::int32_t color);

  // The eye commands this view hands to its controller.
  static bool IsEyeCommand(int id);

 protected:
  // The projected extent of the drawing through prj.
  R4 ProjectedExtent(const Prj& prj);
  // The command that a horizontal wheel step or an extra button posts:
  // negative for the left or the first button.
  static int ExtraInputCommand(int direction, const ViewMsg& msg);

 private:
  EyeChange eyeChange_;
  EyeChange* pEyeChange_ = &eyeChange_;
  std::int32_t backColor_ = -1;
};

}  // namespace view
