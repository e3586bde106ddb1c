// What a window shows of a view, and how: the view answers the window's
// messages, command-state questions and paints; the painter keeps the
// view's last model picture so that a figure moving over it (a tracker
// following the pointer) repaints from that picture instead of drawing the
// model again.
#pragma once

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "view/command_ui.h"
#include "view/figures.h"
#include "view/view_msg.h"

namespace view {

class ViewHandler {
 public:
  virtual ~ViewHandler() = default;
  // Nonzero when the view took the message.
  virtual int OnMessage(const ViewMsg& msg) = 0;
  // Nonzero when the view knows the command and set its state.
  virtual int OnUpdateUI(CommandUi& ui) = 0;
  // Draws the whole client area (the model picture, without the figures).
  virtual void OnDraw(platform::DC& dc) = 0;
};

class ViewPainter {
 public:
  // The model picture is drawn again on the next paint.
  void Invalidate() { stale_ = true; }
  bool IsStale() const { return stale_; }
  // The client area of width x height: the model picture (drawn by the view
  // when stale or of another size, else the cached one) with the figures
  // that are on over it. A null bitmap when a side is not positive.
  const platform::Bitmap& Paint(ViewHandler& view, const FigureOverlay& figures, int width,
                                int height);
  // The last painted frame, and the cached model picture under it.
  const platform::Bitmap& Frame() const { return frame_; }
  const platform::Bitmap& ModelPicture() const { return model_; }
  // How many times the model was drawn.
  long ModelPaints() const { return modelPaints_; }

 private:
  platform::Bitmap model_;
  platform::Bitmap frame_;
  bool stale_ = true;
  bool painting_ = false;
  long modelPaints_ = 0;
};

}  // namespace view
