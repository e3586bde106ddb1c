// A host for tests: a main window with a status bar (both switchable) that
// records everything drawn, shown, sounded or slept instead of doing it.
#pragma once

#include "platform/host.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Stands in for the real platform so that code written against Host can run without a screen,
// clipboard or waiting. A test first sets the plain public fields that queries and dialogs answer
// from, then runs the code and reads the recorded vectors and counters. Drawing calls are recorded
// in call order even when the status bar is switched off, so a test can catch drawing that should
// not have happened.
class FakeHost : public Host {
 public:
  struct Box {
    std::wstring text;
    std::wstring caption;
    std::uint32_t type = 0;
  };

  // What the test sets up.
  bool ui_thread = true;
  bool main_window = true;
  bool status_bar = true;
  Rect pane{0, 2, 400, 22};
  Rect client{0, 0, 800, 24};
  int answer = 0;  // 0: the default button's answer
  std::wstring title = L"Main";
  bool clipboard_open = true;  // false: the clipboard cannot be opened
  // Must keep at least one entry, because primary_monitor() takes the front without checking.
  std::vector<Monitor> monitors{{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}}};  // primary first
  std::optional<std::vector<std::wstring>> chosen_files;                    // nothing: cancelled
  std::optional<std::wstring> chosen_folder;                                // nothing: cancelled

  // What the code under test did.
  std::vector<Box> boxes;
  std::vector<std::wstring> titles;
  std::vector<std::wstring> status_texts;
  std::vector<RoundRectFill> fills;
  std::vector<std::uint32_t> beeps;
  std::vector<std::uint32_t> sleeps;
  int invalidations = 0;
  int pumps = 0;
  std::optional<std::wstring> clipboard;
  std::vector<FileChooserRequest> file_requests;
  std::vector<FolderChooserRequest> folder_requests;

  static constexpr std::uint32_t face_color = 0x00C0C0C0;

  // Everything drawn into the status bar or the title since the last call.
  void clear_drawing() {
    titles.clear();
    status_texts.clear();
    fills.clear();
    invalidations = 0;
    pumps = 0;
  }

  int message_box(const std::wstring& text, const std::wstring& caption,
                  std::uint32_t type) override {
    boxes.push_back({text, caption, type});
    // A nonzero answer is returned whatever buttons the type asks for; with 0 the result depends
    // on the type passed in.
    return answer != 0 ? answer : default_answer(type);
  }
  bool is_ui_thread() const override { return ui_thread; }
  bool has_main_window() const override { return main_window; }
  std::wstring main_window_title() const override { return title; }
  void set_main_window_title(const std::wstring& t) override {
    // Updating the title as well lets a later main_window_title() read back what was set, while
    // titles keeps each step.
    title = t;
    titles.push_back(t);
  }
  // A status bar needs its window: with main_window false this is false even if status_bar is
  // still true.
  bool has_status_bar() const override { return main_window && status_bar; }
  Rect status_pane_rect() const override { return pane; }
  Rect status_bar_client_rect() const override { return client; }
  void set_status_text(const std::wstring& text) override { status_texts.push_back(text); }
  void fill_status_bar(const RoundRectFill& fill) override { fills.push_back(fill); }
  void invalidate_status_bar() override { ++invalidations; }
  std::uint32_t button_face_color() const override { return face_color; }
  void pump_messages() override { ++pumps; }
  void beep(std::uint32_t type) override { beeps.push_back(type); }
  void sleep(std::uint32_t milliseconds) override { sleeps.push_back(milliseconds); }
  // One and a half times the usual 96, so a length of 10 scales to 15 and code that forgets to
  // scale gives a different result.
  int dpi() const override { return 144; }
  int monitor_count() const override { return static_cast<int>(monitors.size()); }
  Monitor primary_monitor() const override { return monitors.front(); }
  Monitor nearest_monitor(int x, int y) const override { return nearest_of(monitors, x, y); }
  std::optional<std::vector<std::wstring>> choose_files(
      const FileChooserRequest& request) override {
    file_requests.push_back(request);
    // The request is recorded before the answer is given, so a cancelled chooser still leaves its
    // entry.
    return chosen_files;
  }
  std::optional<std::wstring> choose_folder(const FolderChooserRequest& request) override {
    folder_requests.push_back(request);
    return chosen_folder;
  }
  bool set_clipboard_text(const std::wstring& text) override {
    // A failed open leaves the earlier text in place, as nothing has been written.
    if (!clipboard_open) return false;
    clipboard = text;
    return true;
  }
  std::optional<std::wstring> clipboard_text() override {
    // Nothing comes back both when the clipboard cannot be opened and when no text was ever set.
    return clipboard_open ? clipboard : std::nullopt;
  }
};

}  // namespace platform
