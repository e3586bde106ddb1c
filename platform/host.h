// The user-interface host: what library code below the views may ask of the
// program's user interface (message boxes, the main window's title and status
// bar, beeps, pauses). Each application installs its window back end at start;
// until then, and in tests and batch runs, the headless back end answers.
#pragma once

#include "platform/rect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// A window of the application, as an opaque handle: only the back end that
// made it knows its type. Null means no window.
class Window;

// A rectangle painted in `color` (0x00BBGGRR) with a border of `edge_width` by
// `edge_height` shaded from lighter to darker tones of the colour (edge kind 5
// is raised: lighter at the top and left) and corners rounded to
// `corner_width` by `corner_height`, capped at the rectangle's size (0 gives
// square corners). With `face` the inside is one plain colour, else it is
// shaded as well.
struct RoundRectFill {
  Rect rect;
  std::uint32_t color = 0;
  int edge_kind = 0;
  int edge_width = 0;
  int edge_height = 0;
  int corner_width = 0;
  int corner_height = 0;
  bool face = false;

  bool operator==(const RoundRectFill&) const = default;
};

// Message-box types combine one button set, one icon and one default button;
// the values are those the suite's callers pass and its trace log decodes.
inline constexpr std::uint32_t mb_ok = 0x0;
inline constexpr std::uint32_t mb_ok_cancel = 0x1;
inline constexpr std::uint32_t mb_abort_retry_ignore = 0x2;
inline constexpr std::uint32_t mb_yes_no_cancel = 0x3;
inline constexpr std::uint32_t mb_yes_no = 0x4;
inline constexpr std::uint32_t mb_retry_cancel = 0x5;
inline constexpr std::uint32_t mb_button_mask = 0xF;
inline constexpr std::uint32_t mb_icon_error = 0x10;
inline constexpr std::uint32_t mb_icon_question = 0x20;
inline constexpr std::uint32_t mb_icon_warning = 0x30;
inline constexpr std::uint32_t mb_icon_information = 0x40;
inline constexpr std::uint32_t mb_icon_mask = 0xF0;
inline constexpr std::uint32_t mb_default_button2 = 0x100;
inline constexpr std::uint32_t mb_default_button3 = 0x200;
inline constexpr std::uint32_t mb_default_mask = 0xF00;

// Answers of a message box.
inline constexpr int id_ok = 1;
inline constexpr int id_cancel = 2;
inline constexpr int id_abort = 3;
inline constexpr int id_retry = 4;
inline constexpr int id_ignore = 5;
inline constexpr int id_yes = 6;
inline constexpr int id_no = 7;

// The answer of the default button of a box of `type`. A default button the
// set does not have means its first button; an unknown set is taken as OK.
int default_answer(std::uint32_t type);

// Beep types: the default sound and the icon sounds of the message boxes.
inline constexpr std::uint32_t beep_default = 0x0;
inline constexpr std::uint32_t beep_error = mb_icon_error;
inline constexpr std::uint32_t beep_question = mb_icon_question;
inline constexpr std::uint32_t beep_warning = mb_icon_warning;
inline constexpr std::uint32_t beep_information = mb_icon_information;

// A display: its whole area and the part that windows may use (without
// panels and docks), in screen coordinates.
struct Monitor {
  Rect area;
  Rect work_area;

  bool operator==(const Monitor&) const = default;
};

// The monitor of `monitors` (not empty) holding the point, else the one
// whose area is nearest to it; the first of equals.
const Monitor& nearest_of(const std::vector<Monitor>& monitors, int x, int y);

// What the file chooser is asked to show. The filter is pairs of a
// description and its patterns, all separated by "|" ("Text (*.txt)|*.txt");
// patterns within a pair are separated by ";".
struct FileChooserRequest {
  Window* owner = nullptr;
  bool open = true;  // false: a save dialog
  std::wstring title;
  std::wstring folder;     // where it opens
  std::wstring file_name;  // the name it proposes
  std::wstring default_extension;
  std::wstring filter;
  bool multiple = false;           // open only: several files may be chosen
  bool must_exist = false;         // open only: the chosen files must exist
  bool confirm_overwrite = false;  // save only: ask before replacing a file

  bool operator==(const FileChooserRequest&) const = default;
};

struct FolderChooserRequest {
  Window* owner = nullptr;
  std::wstring title;
  std::wstring folder;      // preselected
  bool show_files = false;  // a hint: files are listed too where the chooser can

  bool operator==(const FolderChooserRequest&) const = default;
};

class Host {
 public:
  virtual ~Host() = default;

  // Modal box; returns one of the id_* answers.
  virtual int message_box(const std::wstring& text, const std::wstring& caption,
                          std::uint32_t type) = 0;

  // True on the thread that owns the main window. The window and status-bar
  // functions below may only be called there.
  virtual bool is_ui_thread() const = 0;

  virtual bool has_main_window() const = 0;
  virtual std::wstring main_window_title() const = 0;
  virtual void set_main_window_title(const std::wstring& title) = 0;

  // The main window's status bar. Rectangles are in the status bar's client
  // coordinates; pane 0 is the pane that shows progress and prompts, and its
  // rectangle is empty when the bar cannot say where it is.
  virtual bool has_status_bar() const = 0;
  virtual Rect status_pane_rect() const = 0;
  virtual Rect status_bar_client_rect() const = 0;
  virtual void set_status_text(const std::wstring& text) = 0;
  virtual void fill_status_bar(const RoundRectFill& fill) = 0;
  // Asks for the whole bar to be erased and repainted.
  virtual void invalidate_status_bar() = 0;
  // The system's colour of button faces and bars (0x00BBGGRR).
  virtual std::uint32_t button_face_color() const = 0;

  // Lets the window system handle what is pending so that drawing shows
  // during long work on the UI thread; takes no input away from the program.
  virtual void pump_messages() = 0;

  virtual void beep(std::uint32_t type) = 0;
  virtual void sleep(std::uint32_t milliseconds) = 0;
  // Dots per inch of the main window's display.
  virtual int dpi() const = 0;

  // The displays: at least one; the primary one is the one at the origin.
  virtual int monitor_count() const = 0;
  virtual Monitor primary_monitor() const = 0;
  // The display holding the point, else the one nearest to it.
  virtual Monitor nearest_monitor(int x, int y) const = 0;

  // Modal choosers: the chosen paths, in the chooser's order, or nothing when
  // the user cancelled.
  virtual std::optional<std::vector<std::wstring>> choose_files(
      const FileChooserRequest& request) = 0;
  virtual std::optional<std::wstring> choose_folder(const FolderChooserRequest& request) = 0;

  // The clipboard's Unicode text. Setting is false, and getting gives
  // nothing, when there is no clipboard or it cannot be opened.
  virtual bool set_clipboard_text(const std::wstring& text) = 0;
  virtual std::optional<std::wstring> clipboard_text() = 0;
};

// No window, no status bar: message boxes answer their default button and
// are written to standard error, drawing goes nowhere, beeps are silent,
// sleeping is real, 96 DPI, one 1920 x 1080 monitor, choosers are
// cancelled, no clipboard. The thread of the process's main function is its
// UI thread. Tests derive from it to record or skip what they need.
class HeadlessHost : public Host {
 public:
  int message_box(const std::wstring& text, const std::wstring& caption,
                  std::uint32_t type) override;
  bool is_ui_thread() const override;
  bool has_main_window() const override;
  std::wstring main_window_title() const override;
  void set_main_window_title(const std::wstring& title) override;
  bool has_status_bar() const override;
  Rect status_pane_rect() const override;
  Rect status_bar_client_rect() const override;
  void set_status_text(const std::wstring& text) override;
  void fill_status_bar(const RoundRectFill& fill) override;
  void invalidate_status_bar() override;
  std::uint32_t button_face_color() const override;
  void pump_messages() override;
  void beep(std::uint32_t type) override;
  void sleep(std::uint32_t milliseconds) override;
  int dpi() const override;
  int monitor_count() const override;
  Monitor primary_monitor() const override;
  Monitor nearest_monitor(int x, int y) const override;
  std::optional<std::vector<std::wstring>> choose_files(const FileChooserRequest& request) override;
  std::optional<std::wstring> choose_folder(const FolderChooserRequest& request) override;
  bool set_clipboard_text(const std::wstring& text) override;
  std::optional<std::wstring> clipboard_text() override;
};

// The calling thread's host, if it has one of its own (see ThreadHost),
// else the process's current host: the one last installed, else a headless
// one.
Host& host();

// Installs `h` (null: the headless one). The caller keeps `h` alive while it
// is installed; returns the host installed before (null for the headless
// one).
Host* set_host(Host* h);

// Installs a host for the guard's lifetime, then restores the previous one.
class ScopedHost {
 public:
  explicit ScopedHost(Host& h) : previous_(set_host(&h)) {}
  ~ScopedHost() { set_host(previous_); }
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  Host* previous_;
};

// Gives the calling thread a host of its own for the guard's lifetime, in
// place of the process's: work done ahead on a worker thread answers to it
// what the program's host would answer only on its own thread.
class ThreadHost {
 public:
  explicit ThreadHost(Host& h);
  ~ThreadHost();
  ThreadHost(const ThreadHost&) = delete;
  ThreadHost& operator=(const ThreadHost&) = delete;

 private:
  Host* previous_;
};

}  // namespace platform
