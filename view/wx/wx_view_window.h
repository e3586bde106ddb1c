// A view shown in a plain wxWindow: the window turns wx input (both wheel
// axes and the extra buttons included) into view messages, asks the view
// for command states, and paints the view's picture, figures over it, onto
// its Cairo context. The view core talks to the window through Port().
//
//   auto* window = new WxViewWindow(frame);
//   window->SetView(std::make_unique<MyView>(&window->Port()));
#pragma once

#include "view/view_painter.h"
#include "view/view_window.h"
#include "view/wx/wx_clipboard.h"

#include <wx/timer.h>
#include <wx/window.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class WxViewWindow : public wxWindow {
 public:
  WxViewWindow(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize);
  ~WxViewWindow() override;

  // What the view core holds of the window.
  view::ViewWindow& Port();
  // The view shown; it was made with Port() and goes with the window.
  void SetView(std::unique_ptr<view::ViewHandler> view);
  view::ViewHandler* View() const { return view_.get(); }

  // Hands a message to the view as the window's own input would, then shows
  // what it changed; nonzero when the view took it.
  int Dispatch(const view::ViewMsg& msg);
  // The picture as last painted (model and figures), for copies and tests.
  const platform::Bitmap& Picture() const { return painter_.Frame(); }
  // Paints now into the picture, without waiting for the window's paint.
  const platform::Bitmap& PaintPicture();
  const view::ViewPainter& Painter() const { return painter_; }
  // Runs the work once the window has next painted, after that paint: work
  // that the picture does not need waits until it shows. Dropped when the
  // window goes first.
  void CallAfterPaint(std::function<void()> work);

  // A menu command or its update (identifiers as view/wx/command_id.h
  // gives them) handed to the view; skipped when the view does not take
  // it. Frames route their menus' events for the view here.
  void OnCommand(wxCommandEvent& event);
  void OnUpdateUi(wxUpdateUIEvent& event);

 private:
  class WindowPort;
  friend class WindowPort;

  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMouse(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnCaptureLost(wxMouseCaptureLostEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnSetCursor(wxSetCursorEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  // Repaints when the view toggled figures without invalidating the picture.
  void ShowChanges();

  std::unique_ptr<WindowPort> port_;
  std::unique_ptr<view::ViewHandler> view_;
  view::ViewPainter painter_;
  view::FigureOverlay figures_;
  long paintedToggles_ = 0;
  // The frame was drawn on outside the paint: shown as it is.
  bool frameDrawn_ = false;
  std::map<int, std::unique_ptr<wxTimer>> timers_;
  std::vector<std::function<void()>> afterPaint_;
  WxClipboard clipboard_;
};

// Hands the menu commands `first` to `last` (suite numbers) that reach
// `handler` (a document view: the framework routes the frame's menus to the
// active one), and their updates, to the window `shown` gives; skipped while
// it gives none (the view is closed or not yet shown).
void ForwardViewCommands(wxEvtHandler& handler, int first, int last,
                         std::function<WxViewWindow*()> shown);
