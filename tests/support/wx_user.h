// A user at the display of a window test: real pointer and key events
// through the X server (XTest), so that the toolkit's own handling runs,
// pop-up menus included.
#pragma once

#include "tests/support/peer_programs.h"
#include "tests/support/wx_environment.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <filesystem>
#include <functional>
#include <string>

namespace quenta_test {

// Lets the display and the toolkit catch up with what was sent.
inline void Wait(int rounds = 20) {
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
}

// A window manager on the test's display for as long as this lives, as
// a user's desktop has one: windows get frames and are placed by its rules.
class WindowManager {
 public:
  WindowManager() {
    const std::wstring program = platform::find_program(L"openbox");
    if (program.empty()) {
      ADD_FAILURE() << "openbox is not installed (tools/dev deps)";
      return;
    }
    const std::string path = platform::to_utf8(program);
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) pid_ = -1;
    wxMilliSleep(500);  // it takes over the display
  }
  ~WindowManager() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 private:
  pid_t pid_ = -1;
};

// What the display shows where the window stands, menus and boxes over it
// included, as the display's own screenshot tool takes it; kept as a PNG
// at `keep` (the build folder's screenshots).
inline wxImage DisplayShot(const wxWindow& window, const std::string& keep) {
  const wxRect area = window.GetScreenRect();
  std::filesystem::create_directories(std::filesystem::path(keep).parent_path());
  const std::string crop = std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                           std::to_string(area.x) + "+" + std::to_string(area.y);
  const PeerRun run = RunPeer(L"import", {L"-window", L"root", L"-crop", platform::from_utf8(crop),
                                          platform::from_utf8(keep)});
  EXPECT_EQ(run.status, 0) << run.output;
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  return wxImage(keep, wxBITMAP_TYPE_PNG);
}

// Right-clicks the window at a client point. While the menu that opens is
// up (the pop-up runs a loop of its own), `whileOpen` runs (a screenshot),
// then `key` is typed: an item's mnemonic chooses it, Escape closes the
// menu. Returns once the menu has closed and its choice has been handled.
inline void ChooseFromContextMenu(wxWindow& window, const wxPoint& client, int key,
                                  const std::function<void()>& whileOpen = {}) {
  wxUIActionSimulator user;
  user.MouseMove(window.ClientToScreen(client));
  Wait(5);
  // The menu tells its window when it has opened and closed.
  bool open = false, closed = false;
  const auto opened = [&](wxMenuEvent& event) {
    open = true;
    event.Skip();
  };
  const auto done = [&](wxMenuEvent& event) {
    closed = open;
    event.Skip();
  };
  window.Bind(wxEVT_MENU_OPEN, opened);
  window.Bind(wxEVT_MENU_CLOSE, done);
  wxTimer chooser;
  bool chosen = false;
  chooser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!open || chosen) return;
    chosen = true;
    if (whileOpen) whileOpen();
    user.Char(key);
  });
  chooser.Start(250);
  user.MouseClick(wxMOUSE_BTN_RIGHT);
  // The menu shows, is chosen from and closes while this waits.
  for (int i = 0; i < 500 && !closed; ++i) Wait(1);
  chooser.Stop();
  window.Unbind(wxEVT_MENU_OPEN, opened);
  window.Unbind(wxEVT_MENU_CLOSE, done);
  EXPECT_TRUE(closed) << "the context menu did not open and close";
  Wait();
}

}  // namespace quenta_test
