// A user at the display of a window test: real pointer and key events
// through the X server (XTest), so that the toolkit's own handling runs,
// pop-up menus included.
#pragma once

#include "tests/support/wx_environment.h"

#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <functional>

namespace quenta_test {

// Lets the display and the toolkit catch up with what was sent.
inline void Wait(int rounds = 20) {
  for (int i = 0; i < rounds; ++i) {
    wxTheApp->Yield(true);
    wxMilliSleep(10);
  }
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
  wxTimer chooser;
  chooser.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (whileOpen) whileOpen();
    user.Char(key);
  });
  chooser.StartOnce(700);
  user.MouseClick(wxMOUSE_BTN_RIGHT);
  // The menu shows, is chosen from and closes while this waits.
  for (int i = 0; i < 150 && chooser.IsRunning(); ++i) Wait(1);
  Wait();
}

}  // namespace quenta_test
