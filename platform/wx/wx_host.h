// The wxWidgets back end of the host, which the applications install at
// start: message boxes, the main frame's title and status bar, beeps, the
// displays, the choosers and the clipboard. Only the applications link it.
#pragma once

#include "platform/host.h"

#include <wx/frame.h>
#include <wx/statusbr.h>
#include <wx/weakref.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class wxDialog;

namespace platform {

// A window as the host's opaque handle, and back.
Window* window_of(wxWindow* window);
wxWindow* wx_window_of(Window* window);

Rect rect_of(const wxRect& r);
wxRect wx_rect_of(const Rect& r);
// 96 at the display's normal scale; the main display's without a window.
int dpi_of(const wxWindow* window);

// The default extension added to a saved name typed without one, as the
// system's save dialog does; an empty or wildcard extension adds nothing.
std::wstring with_default_extension(const std::wstring& path, const std::wstring& extension);

// A status bar that also paints what the progress reporter fills into it.
// A frame makes it its bar from an override of wxFrame::OnCreateStatusBar;
// into any other bar the host only writes texts, since GTK draws nothing
// outside a paint event.
class ProgressStatusBar : public wxStatusBar {
 public:
  explicit ProgressStatusBar(wxWindow* parent, wxWindowID id = wxID_ANY,
                             long style = wxSTB_DEFAULT_STYLE);

  // Kept until the bar is erased, and painted in the order given.
  void add_fill(const RoundRectFill& fill);
  void clear_fills();
  const std::vector<RoundRectFill>& fills() const { return fills_; }

 protected:
  void DrawField(wxDC& dc, int i, int textHeight) override;

 private:
  std::vector<RoundRectFill> fills_;
};

class WxHost : public Host {
 public:
  // The main window (a frame, or the dialog of a dialog program) may be set
  // later; a window that has been destroyed reads as none.
  explicit WxHost(wxTopLevelWindow* main_frame = nullptr);
  void set_main_frame(wxTopLevelWindow* frame);
  wxTopLevelWindow* main_frame() const;

  // Off the UI thread no box can be shown: the box is answered as the
  // headless host does.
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
  // Repaints what is pending; user input stays queued for the main loop.
  void pump_messages() override;
  // One sound for every type: the desktop has no per-icon sounds.
  void beep(std::uint32_t type) override;
  void sleep(std::uint32_t milliseconds) override;
  // 96 at the display's normal scale.
  int dpi() const override;
  int monitor_count() const override;
  Monitor primary_monitor() const override;
  Monitor nearest_monitor(int x, int y) const override;
  // A save dialog appends the default extension to a name typed without
  // one; a dialog accepted without a path counts as cancelled. Folders: the
  // chooser lists no files, whatever the request's hint.
  std::optional<std::vector<std::wstring>> choose_files(const FileChooserRequest& request) override;
  std::optional<std::wstring> choose_folder(const FolderChooserRequest& request) override;
  bool set_clipboard_text(const std::wstring& text) override;
  std::optional<std::wstring> clipboard_text() override;

 protected:
  // Runs a prepared dialog modally and returns its wxID_* answer; tests
  // answer it instead of showing it.
  virtual int show_modal(wxDialog& dialog);

 private:
  wxStatusBar* status_bar() const;
  wxWindow* owner(Window* requested) const;

  wxWeakRef<wxTopLevelWindow> main_;
};

}  // namespace platform
