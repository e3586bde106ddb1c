// The thumbnail maker's dialog without its window: it takes the dropped
// files, runs the watch timer, answers the window's menu and paints the
// client area (the latest preview fitted into it and, while a file is made,
// the progress line at the top left). The toolkit adapter shows it in a
// view window that fills the dialog and forwards drops and the window menu.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "apps/lunbri/thumb_make.h"
#include "apps/lunbri/thumb_session.h"
#include "view/menu.h"
#include "view/view_painter.h"
#include "view/view_window.h"

class LunbriDialog : public view::ViewHandler {
 public:
  static constexpr int kWatchTimer = 20230724;

  // What the dialog's window does beyond its client area; called on the
  // window's thread.
  struct Frame {
    std::function<void()> showAbout;
    // Sinks the window below the others when a drop comes in (false), and
    // brings it to the top again when the drop's files are done (true).
    std::function<void(bool top)> order;
  };

  LunbriDialog(view::ViewWindow& window, ThumbSession::Post post, Frame frame,
               ThumbSession::Maker maker = Thumb_Make,
               ThumbSession::Clock clock = std::chrono::steady_clock::now);

  // Dropped files and folders, in drop order. The pointer shows that the
  // window works until their previews are made.
  void OnDropFiles(const std::vector<std::wstring>& names);
  // A command of the window's menu; true when it was taken (the About box).
  bool OnSysCommand(int id);
  // The window's menu: the About item.
  static view::Menu SystemMenu();

  const ThumbSession& Session() const { return m_session; }
  // The progress line on show; empty once a preview covers it.
  const std::wstring& ProgressLine() const { return m_progress; }

  // The watch timer's ticks and the context menu (the window's menu).
  int OnMessage(const view::ViewMsg& msg) override;
  int OnUpdateUI(view::CommandUi&) override { return 0; }
  void OnDraw(platform::DC& dc) override;

 private:
  // Runs the watch timer when a pass is due, else stops it.
  void SyncTimer();
  void OnDone(bool drop);

  view::ViewWindow& m_window;
  Frame m_frame;
  ThumbSession::Clock m_clock;
  std::wstring m_progress;
  // Last: it goes first, so that nothing it posts reaches the members above
  // once they are gone.
  ThumbSession m_session;
};

// The About box's texts from the program's version table: item 1001 the
// copyright, item 1000 "<description>  Version <file version>" with the
// version dotted.
void Lunbri_SetAboutTexts(const std::function<void(int item, const std::wstring& text)>& setItem);
