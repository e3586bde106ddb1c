/*
 * Turns messages into one-line entries and appends them to the hourly trace file. LogMessage and
 * LogMessages take the named mutex and then call q_Trace, whose byte form does the work: it makes
 * the folder, opens the file, and writes a header if the file is empty, then any pending notice,
 * then the caller's bytes. LogMessageBox and the diagnostic sink both go through those two locked
 * functions. The only state kept here between calls is ClearYet, which limits the clearing of old
 * files to the first append of a run.
 */
#include "foundation/trace_log.h"

#include "foundation/charset.h"
#include "foundation/deferred_delete.h"
#include "foundation/locks.h"
#include "foundation/open_file.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/string_split.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "platform/error_stream.h"
#include "platform/host.h"
#include "platform/shared_file.h"
#include "platform/temp_folders.h"

#include <atomic>
#include <cstdint>

namespace {

constexpr int kOpenWaitSeconds = 10;
constexpr std::int32_t kKeepDays = 10;

// Set until the first append of the run has cleared out old trace files.
std::atomic<bool> ClearYet{true};

std::wstring line_time() { return Now_Format(L"%Y/%m/%d %H:%M:%S"); }

// Line breaks become tabs so that every entry stays one line of the file.
std::wstring one_line(const std::wstring& text) { return String_CrLfToSP(text, L"\t\t"); }

// The start of an entry: the time and the program, each followed by a tab.
std::wstring entry_lead() { return line_time() + L"\t" + Path_GetName(Get_module_name()) + L"\t"; }

// One entry of the log: time, program and the text on one line.
std::vector<char> entry_line(const std::wstring& lead, const std::wstring& text) {
  // The closing CR LF is added after one_line has run; inside its argument it would become tabs
  // too, and entries would run together.
  return To_v_char(lead + one_line(text) + L"\r\n");
}

std::vector<char> entry_line(const std::wstring& text) { return entry_line(entry_lead(), text); }

// The byte-order mark is put in as two raw bytes ahead of the converted text. one_line also turns
// the line breaks that join the fields into tabs, so the header stays a single line.
std::vector<char> header_line() {
  const std::vector<std::wstring> fields{Get_user_name(), GetTmpPath(), GetCWD(),
                                         Get_module_name()};
  const std::wstring values = String_Join_Line(fields);
  std::vector<char> bytes{'\xFF', '\xFE'};
  const std::vector<char> line = To_v_char(line_time() + L"\t" + one_line(values) + L"\r\n");
  bytes.insert(bytes.end(), line.begin(), line.end());
  return bytes;
}

// The mask drops the button and default-button bits, so a combined nType can be passed as it is.
// Each tag is five characters wide to keep the columns of the log aligned.
const wchar_t* icon_tag(unsigned type) {
  switch (type & platform::mb_icon_mask) {
    case platform::mb_icon_error:
      return L"Stop ";
    case platform::mb_icon_question:
      return L"(?)  ";
    case platform::mb_icon_warning:
      return L"(!)  ";
    case platform::mb_icon_information:
      return L"(i)  ";
    default:
      return L"---- ";
  }
}

// Tags are padded to 16 characters, the unknown button set included, so that the next column
// starts at the same place.
const wchar_t* buttons_tag(unsigned type) {
  switch (type & platform::mb_button_mask) {
    case platform::mb_ok:
      return L"OK              ";
    case platform::mb_ok_cancel:
      return L"OK Cancel       ";
    case platform::mb_abort_retry_ignore:
      return L"AbortRetryInore ";
    case platform::mb_yes_no_cancel:
      return L"Yes No Cancel   ";
    case platform::mb_yes_no:
      return L"Yes No          ";
    case platform::mb_retry_cancel:
      return L"Retry Cancel    ";
    default:
      return L"                ";
  }
}

// The first button has no flag of its own, so a masked value of 0 means Button1.
const wchar_t* default_tag(unsigned type) {
  switch (type & platform::mb_default_mask) {
    case 0:
      return L"Button1  ";
    case platform::mb_default_button2:
      return L"Button2  ";
    case platform::mb_default_button3:
      return L"Button3  ";
    default:
      return L"Non  (1) ";
  }
}

const wchar_t* answer_tag(int answer) {
  switch (answer) {
    case platform::id_ok:
      return L"[OK]    \t";
    case platform::id_cancel:
      return L"[CANCEL]\t";
    case platform::id_abort:
      return L"[Abort] \t";
    case platform::id_retry:
      return L"[Retry] \t";
    case platform::id_ignore:
      return L"[Innore]\t";
    case platform::id_yes:
      return L"[Yes]   \t";
    case platform::id_no:
      return L"[No]    \t";
    default:
      return L"Bug...  \t";
  }
}

}  // namespace

bool LogMessage(const wchar_t* lpszText) {
  // The order of these two matters: hold is destroyed first, while the mutex it points to still
  // exists.
  _MutexS_ mutex(0, L"::LogMessage");
  MutexS hold(&mutex);
  return q_Trace(To_tstring(lpszText));
}

bool LogMessages(const std::vector<std::wstring>& texts) {
  // An empty list counts as success and leaves the mutex and the file untouched.
  if (texts.empty()) return true;
  // The lines of one append share the time and the program's name, which
  // cost a look at the time zone and at the program's file each.
  const std::wstring lead = entry_lead();
  // The bytes are put together before the mutex is taken, so other writers wait only for the
  // append itself.
  std::vector<char> bytes;
  for (const std::wstring& text : texts) {
    const std::vector<char> line = entry_line(lead, To_tstring(text.c_str()));
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  _MutexS_ mutex(0, L"::LogMessage");
  MutexS hold(&mutex);
  return q_Trace(bytes);
}

void UseTraceLogForDiagnostics() {
  platform::set_diagnostic_sink([](std::wstring_view text) {
    // Cuts the text at each LF and drops empty pieces: "a\n\nb" gives the two lines "a" and "b". A
    // last piece without LF ends at the end of the text, and a text of line breaks alone gives an
    // empty list, which LogMessages accepts.
    std::vector<std::wstring> lines;
    for (std::size_t from = 0; from < text.size();) {
      std::size_t end = text.find(L'\n', from);
      if (end == std::wstring_view::npos) end = text.size();
      if (end > from) lines.emplace_back(text.substr(from, end - from));
      from = end + 1;
    }
    LogMessages(lines);
  });
}

bool q_Trace(const std::wstring& tStr_) { return q_Trace(entry_line(tStr_)); }

bool q_Trace(const std::vector<char>& text) {
  const std::wstring stamp = Now_Format(L"%m%d_%H");
  // The exchange reads and clears the flag in one step, so of several threads only one sees true.
  const bool first = ClearYet.exchange(false);
  const std::wstring trace = Get_Quenta_tmp_name(L"_trace_");
  if (trace.empty()) return false;
  const std::wstring traceFolder = Path_AddLastSP(trace);
  const std::wstring folder = traceFolder + L"WC";
  if (!platform::make_suite_temp_folder(folder)) return false;
  if (first) {
    Remove_File_later(traceFolder + L".txt", kKeepDays);
    Remove_File_later(folder + L"/.txt", kKeepDays);
  }

  const std::wstring name = folder + L"/" + stamp + L".txt";
  platform::SharedFile file = Open_File(name.c_str(), L"ab", kOpenWaitSeconds);
  if (!file) return false;
  // The append open holds the file exclusively, so only one writer can see
  // it empty and write the header.
  std::vector<char> bytes;
  // A size that cannot be read counts as 1, that is as not empty, so that no header lands in the
  // middle of an existing file.
  if (file.size().value_or(1) == 0) bytes = header_line();
  // The notice is asked for after the folder has been made and goes in as an entry of its own,
  // after a header but before the caller's text.
  const std::wstring notice = platform::take_suite_temp_notice();
  if (!notice.empty()) {
    const std::vector<char> line = entry_line(notice);
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  bytes.insert(bytes.end(), text.begin(), text.end());
  const bool written = bytes.empty() || file.write(bytes.data(), bytes.size());
  // close stands first so that it runs even when the write failed; the result is true only if both
  // succeeded.
  return file.close() && written;
}

int LogMessageBox(const wchar_t* lpszText, unsigned nType, unsigned /*nIDHelp*/) {
  const std::wstring text = To_tstring(lpszText);
  platform::Host& host = platform::host();
  int answer;
  if (host.has_main_window() && host.is_ui_thread()) {
    answer = host.message_box(text, std::wstring(), nType);
  } else {
    answer = platform::default_answer(nType);
    // Nobody sees a box here; standard error keeps the text in view.
    platform::write_error(text + L"\n");
  }
  // The line breaks around the text become tabs on the way through LogMessage, so box and answer
  // share one line. An information box with only OK, answered OK, starts with "(i)", "OK",
  // "Button1" and "[OK]" in padded columns, then the text.
  const std::wstring entry = std::wstring(icon_tag(nType)) + buttons_tag(nType) +
                             default_tag(nType) + answer_tag(answer) + L"\r\n" + text + L"\r\n";
  // The result is ignored on purpose of the return value: the caller gets the answer even when the
  // log cannot be written.
  LogMessage(entry.c_str());
  return answer;
}
