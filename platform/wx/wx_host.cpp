#include "platform/wx/wx_host.h"

#include <wx/app.h>
#include <wx/arrstr.h>
#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
// After the toolkit's own box, whose base it needs.
#include <wx/generic/msgdlgg.h>
#include <wx/settings.h>
#include <wx/thread.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform {

Rect rect_of(const wxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }
wxRect wx_rect_of(const Rect& r) { return {r.left, r.top, r.width(), r.height()}; }

int dpi_of(const wxWindow* window) {
  const double scale =
      window != nullptr ? window->GetDPIScaleFactor() : wxDisplay().GetScaleFactor();
  return static_cast<int>(std::lround(96.0 * scale));
}

namespace {

// Every window of the tree that is to be shown is on the screen: none was
// made since the loop last laid the tree out.
bool laid_out(const wxWindow* window) {
  if (!window->IsShownOnScreen()) return false;
  for (const wxWindow* child : window->GetChildren())
    if (child->IsShown() && !child->IsTopLevel() && !laid_out(child)) return false;
  return true;
}

// Fills kept at most per bar; a reporter's fills cover each other, so only
// a long run of partial fills ever reaches it.
constexpr std::size_t max_fills = 64;

wxColour colour_of(std::uint32_t bgr) {
  return wxColour(static_cast<unsigned char>(bgr & 0xFF),
                  static_cast<unsigned char>((bgr >> 8) & 0xFF),
                  static_cast<unsigned char>((bgr >> 16) & 0xFF));
}

std::uint32_t bgr_of(const wxColour& colour) {
  return static_cast<std::uint32_t>(colour.Red()) |
         static_cast<std::uint32_t>(colour.Green()) << 8 |
         static_cast<std::uint32_t>(colour.Blue()) << 16;
}

bool contains(const Rect& outer, const Rect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

Monitor monitor_of(const wxDisplay& display) {
  return {rect_of(display.GetGeometry()), rect_of(display.GetClientArea())};
}

// A rounded rectangle with a shaded border: lighter at the top for a raised
// edge, darker all round; an unshaded face is one plain colour, else its
// upper half is lighter.
void paint_fill(wxDC& dc, const RoundRectFill& fill) {
  const wxRect rect = wx_rect_of(fill.rect);
  const wxColour colour = colour_of(fill.color);
  const double radius = std::min(
      {fill.corner_width / 2.0, fill.corner_height / 2.0, rect.width / 2.0, rect.height / 2.0});
  const int edge = std::max(fill.edge_width, fill.edge_height);
  dc.SetBrush(wxBrush(colour));
  dc.SetPen(edge > 0 ? wxPen(colour.ChangeLightness(60), edge) : *wxTRANSPARENT_PEN);
  dc.DrawRoundedRectangle(rect, radius);
  if (!fill.face && rect.height > 2) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(colour.ChangeLightness(125)));
    const wxRect upper(rect.x + edge, rect.y + edge, rect.width - 2 * edge, rect.height / 2 - edge);
    dc.DrawRoundedRectangle(upper, std::max(0.0, radius - edge));
  }
  constexpr int raised = 5;
  if (fill.edge_kind == raised && edge > 0 && rect.width > 2 * radius) {
    dc.SetPen(wxPen(colour.ChangeLightness(160), edge));
    const int x0 = rect.x + static_cast<int>(radius);
    dc.DrawLine(x0, rect.y, rect.x + rect.width - static_cast<int>(radius), rect.y);
  }
}

// The class library's filter ("Text (*.txt)|*.txt||") as a wildcard of the
// dialog: the closing bars go, and "*.*" means every file, not only those
// whose name has a dot.
wxString wildcard_of(const std::wstring& filter) {
  std::wstring text = filter;
  while (!text.empty() && text.back() == L'|') {
    text.pop_back();
  }
  if (text.empty()) {
    return wxFileSelectorDefaultWildcardStr;
  }
  wxArrayString fields = wxSplit(text, '|', '\0');
  for (std::size_t i = 1; i < fields.size(); i += 2) {
    wxArrayString patterns = wxSplit(fields[i], ';', '\0');
    for (wxString& pattern : patterns) {
      if (pattern == "*.*") {
        pattern = "*";
      }
    }
    fields[i] = wxJoin(patterns, ';', '\0');
  }
  return wxJoin(fields, '|', '\0');
}

long message_style(std::uint32_t type) {
  long style = 0;
  switch (type & mb_button_mask) {
    case mb_ok_cancel:
    case mb_retry_cancel:
      style = wxOK | wxCANCEL;
      break;
    case mb_abort_retry_ignore:
    case mb_yes_no_cancel:
      style = wxYES_NO | wxCANCEL;
      break;
    case mb_yes_no:
      style = wxYES_NO;
      break;
    default:
      style = wxOK;
      break;
  }
  switch (type & mb_icon_mask) {
    case mb_icon_error:
      style |= wxICON_ERROR;
      break;
    case mb_icon_question:
      style |= wxICON_QUESTION;
      break;
    case mb_icon_warning:
      style |= wxICON_WARNING;
      break;
    case mb_icon_information:
      style |= wxICON_INFORMATION;
      break;
    default:
      style |= wxICON_NONE;
      break;
  }
  switch (default_answer(type)) {
    case id_yes:
    case id_abort:
      style |= wxYES_DEFAULT;
      break;
    case id_no:
      style |= wxNO_DEFAULT;
      break;
    case id_retry:
      style |= (type & mb_button_mask) == mb_retry_cancel ? wxOK_DEFAULT : wxNO_DEFAULT;
      break;
    case id_cancel:
    case id_ignore:
      style |= wxCANCEL_DEFAULT;
      break;
    default:
      style |= wxOK_DEFAULT;
      break;
  }
  return style;
}

// The sets the dialog lacks are shown on the buttons it has.
void label_buttons(wxMessageDialogBase& dialog, std::uint32_t type) {
  switch (type & mb_button_mask) {
    case mb_abort_retry_ignore:
      dialog.SetYesNoCancelLabels(_("&Abort"), _("&Retry"), _("&Ignore"));
      break;
    case mb_retry_cancel:
      dialog.SetOKCancelLabels(_("&Retry"), wxID_CANCEL);
      break;
    default:
      break;
  }
}

int answer_of(int wx_answer, std::uint32_t type) {
  const std::uint32_t set = type & mb_button_mask;
  switch (wx_answer) {
    case wxID_YES:
      return set == mb_abort_retry_ignore ? id_abort : id_yes;
    case wxID_NO:
      return set == mb_abort_retry_ignore ? id_retry : id_no;
    case wxID_OK:
      return set == mb_retry_cancel ? id_retry : id_ok;
    case wxID_CANCEL:
      return set == mb_abort_retry_ignore ? id_ignore : id_cancel;
    default:
      return default_answer(type);
  }
}

}  // namespace

std::wstring with_default_extension(const std::wstring& path, const std::wstring& extension) {
  if (extension.empty() || extension.find_first_of(L"*?") != std::wstring::npos) {
    return path;
  }
  const std::size_t slash = path.rfind(L'/');
  const std::size_t name = slash == std::wstring::npos ? 0 : slash + 1;
  if (path.find(L'.', name) != std::wstring::npos || name == path.size()) {
    return path;
  }
  return path + L'.' + extension;
}

Window* window_of(wxWindow* window) { return reinterpret_cast<Window*>(window); }
wxWindow* wx_window_of(Window* window) { return reinterpret_cast<wxWindow*>(window); }

ProgressStatusBar::ProgressStatusBar(wxWindow* parent, wxWindowID id, long style)
    : wxStatusBar(parent, id, style) {}

void ProgressStatusBar::add_fill(const RoundRectFill& fill) {
  std::erase_if(
      fills_, [&fill](const RoundRectFill& earlier) { return contains(fill.rect, earlier.rect); });
  if (fills_.size() == max_fills) {
    fills_.erase(fills_.begin());
  }
  fills_.push_back(fill);
  RefreshRect(wx_rect_of(fill.rect), false);
}

void ProgressStatusBar::clear_fills() { fills_.clear(); }

void ProgressStatusBar::DrawField(wxDC& dc, int i, int textHeight) {
  // Plain fills wipe the pane before its text is drawn, as the reporters
  // order them; painted over the text they would hide it for the whole work.
  if (i == 0) {
    for (const RoundRectFill& fill : fills_) {
      if (fill.face) paint_fill(dc, fill);
    }
  }
  wxStatusBar::DrawField(dc, i, textHeight);
  if (i == 0) {
    for (const RoundRectFill& fill : fills_) {
      if (!fill.face) paint_fill(dc, fill);
    }
  }
}

WxHost::WxHost(wxTopLevelWindow* main_frame) : main_(main_frame) {}

void WxHost::set_main_frame(wxTopLevelWindow* frame) { main_ = frame; }

wxTopLevelWindow* WxHost::main_frame() const {
  wxTopLevelWindow* frame = main_.get();
  return frame != nullptr && !frame->IsBeingDeleted() ? frame : nullptr;
}

wxStatusBar* WxHost::status_bar() const {
  auto* frame = dynamic_cast<wxFrame*>(main_frame());
  return frame != nullptr ? frame->GetStatusBar() : nullptr;
}

wxWindow* WxHost::owner(Window* requested) const {
  return requested != nullptr ? wx_window_of(requested) : main_frame();
}

int WxHost::show_modal(wxDialog& dialog) { return dialog.ShowModal(); }

int WxHost::message_box(const std::wstring& text, const std::wstring& caption, std::uint32_t type) {
  if (!is_ui_thread()) {
    return HeadlessHost().message_box(text, caption, type);
  }
  // A box without a caption of its own is titled with the program's name.
  const wxString title =
      !caption.empty() || wxTheApp == nullptr ? wxString(caption) : wxTheApp->GetAppDisplayName();
  // The toolkit's own box leaves its place to the desktop, which may put it
  // in a corner of the screen: this one is centred on its window. It shows
  // the icon asked for, or none.
  long style = message_style(type);
  if (style & wxICON_NONE) style &= ~wxICON_MASK;
  wxGenericMessageDialog dialog(main_frame(), text, title, style);
  // Over its window, which the document frames raise as they are made, and
  // centred on where the window stands once shown: a window shown a moment
  // ago may only now have been placed by the desktop.
  dialog.Bind(wxEVT_SHOW, [&dialog](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) return;
    dialog.CallAfter([&dialog] {
      dialog.CentreOnParent();
      dialog.Raise();
    });
  });
  label_buttons(dialog, type);
  return answer_of(show_modal(dialog), type);
}

bool WxHost::is_ui_thread() const { return wxThread::IsMain(); }
bool WxHost::has_main_window() const { return main_frame() != nullptr; }

std::wstring WxHost::main_window_title() const {
  wxTopLevelWindow* frame = main_frame();
  return frame != nullptr ? frame->GetTitle().ToStdWstring() : std::wstring();
}

void WxHost::set_main_window_title(const std::wstring& title) {
  if (wxTopLevelWindow* frame = main_frame()) {
    frame->SetTitle(title);
  }
}

bool WxHost::has_status_bar() const { return status_bar() != nullptr; }

Rect WxHost::status_pane_rect() const {
  wxRect pane;
  wxStatusBar* bar = status_bar();
  return bar != nullptr && bar->GetFieldRect(0, pane) ? rect_of(pane) : Rect{};
}

Rect WxHost::status_bar_client_rect() const {
  wxStatusBar* bar = status_bar();
  return bar != nullptr ? rect_of(bar->GetClientRect()) : Rect{};
}

void WxHost::set_status_text(const std::wstring& text) {
  if (wxStatusBar* bar = status_bar()) {
    bar->SetStatusText(text, 0);
  }
}

void WxHost::fill_status_bar(const RoundRectFill& fill) {
  if (auto* bar = dynamic_cast<ProgressStatusBar*>(status_bar())) {
    bar->add_fill(fill);
  }
}

void WxHost::invalidate_status_bar() {
  wxStatusBar* bar = status_bar();
  if (bar == nullptr) {
    return;
  }
  if (auto* progress = dynamic_cast<ProgressStatusBar*>(bar)) {
    progress->clear_fills();
  }
  bar->Refresh();
}

std::uint32_t WxHost::button_face_color() const {
  return bgr_of(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

void WxHost::pump_messages() {
  if (wxTopLevelWindow* frame = main_frame()) {
    frame->Update();
    if (wxStatusBar* bar = status_bar()) {
      bar->Update();
    }
    // GTK paints on its frame clock, from its own loop: what the work
    // reported shows only when that loop runs. Paints, sizes and moves only:
    // no input reaches a window in the middle of the work.
    // A window made by the work that has no size yet is left alone until
    // the work returns to the loop, which lays it out first.
    if (is_ui_thread() && laid_out(frame)) {
      const wxEventLoopGuarantor loop;  // a loop of its own before the main one runs
      wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_UI);
      // The yield took the main loop's pending wake-up for idle time: ask
      // again, so that calls queued while it ran (a paint's CallAfter) and
      // the idle work (menus and toolbars following a window the work made)
      // run once the work returns, whether or not an event comes after it.
      wxWakeUpIdle();
    }
  }
}

void WxHost::beep(std::uint32_t) { wxBell(); }
void WxHost::sleep(std::uint32_t milliseconds) { wxMilliSleep(milliseconds); }

int WxHost::dpi() const { return dpi_of(main_frame()); }

int WxHost::monitor_count() const { return static_cast<int>(std::max(1u, wxDisplay::GetCount())); }

Monitor WxHost::primary_monitor() const { return monitor_of(wxDisplay()); }

Monitor WxHost::nearest_monitor(int x, int y) const {
  const int holding = wxDisplay::GetFromPoint(wxPoint(x, y));
  if (holding != wxNOT_FOUND) {
    return monitor_of(wxDisplay(static_cast<unsigned>(holding)));
  }
  std::vector<Monitor> monitors;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
    monitors.push_back(monitor_of(wxDisplay(i)));
  }
  return monitors.empty() ? primary_monitor() : nearest_of(monitors, x, y);
}

std::optional<std::vector<std::wstring>> WxHost::choose_files(const FileChooserRequest& request) {
  if (!is_ui_thread()) {
    return std::nullopt;
  }
  long style = request.open ? wxFD_OPEN : wxFD_SAVE;
  if (request.open && request.multiple) style |= wxFD_MULTIPLE;
  if (request.open && request.must_exist) style |= wxFD_FILE_MUST_EXIST;
  if (!request.open && request.confirm_overwrite) style |= wxFD_OVERWRITE_PROMPT;
  wxFileDialog dialog(owner(request.owner), request.title, request.folder, request.file_name,
                      wildcard_of(request.filter), style);
  if (show_modal(dialog) != wxID_OK) {
    return std::nullopt;
  }
  std::vector<std::wstring> chosen;
  if (style & wxFD_MULTIPLE) {
    wxArrayString paths;
    dialog.GetPaths(paths);
    for (const wxString& path : paths) {
      if (!path.empty()) {
        chosen.push_back(path.ToStdWstring());
      }
    }
  } else if (const std::wstring path = dialog.GetPath().ToStdWstring(); !path.empty()) {
    chosen.push_back(request.open ? path : with_default_extension(path, request.default_extension));
  }
  if (chosen.empty()) {
    return std::nullopt;
  }
  return chosen;
}

std::optional<std::wstring> WxHost::choose_folder(const FolderChooserRequest& request) {
  if (!is_ui_thread()) {
    return std::nullopt;
  }
  wxDirDialog dialog(owner(request.owner), request.title, request.folder, wxDD_DEFAULT_STYLE);
  const std::wstring path = show_modal(dialog) == wxID_OK ? dialog.GetPath().ToStdWstring() : L"";
  if (path.empty()) {
    return std::nullopt;
  }
  return path;
}

bool WxHost::set_clipboard_text(const std::wstring& text) {
  if (!is_ui_thread()) {
    return false;
  }
  wxClipboardLocker lock;
  // The clipboard takes ownership of the data object.
  return !!lock && wxTheClipboard->SetData(new wxTextDataObject(text));
}

std::optional<std::wstring> WxHost::clipboard_text() {
  if (!is_ui_thread()) {
    return std::nullopt;
  }
  wxClipboardLocker lock;
  if (!lock || !wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
    return std::nullopt;
  }
  wxTextDataObject data;
  if (!wxTheClipboard->GetData(data)) {
    return std::nullopt;
  }
  return data.GetText().ToStdWstring();
}

}  // namespace platform
