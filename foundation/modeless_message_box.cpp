#include "foundation/modeless_message_box.h"

#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/trace_log.h"
#include "platform/host.h"

#include <mutex>

namespace {

constexpr std::size_t kMaxShown = 10000;

// Guards SeMsgBox. A plain mutex is constant-initialised and has nothing to
// destroy: it works for boxes made during start-up and exit as well.
std::mutex seMsgBoxLock;

// The program takes the text from its command line unchanged (the row's
// no-quote flag); one quoted argument carries it there whole, blanks,
// quotes and line breaks included.
std::wstring as_command_line(const std::wstring& text) { return QuoteArgument(text); }

}  // namespace

// Constant-initialised by every compiler that can evaluate the strings'
// constructors at compile time (GCC); clang 14 cannot with this standard
// library, so a constinit here would keep the fuzz build from compiling.
ShellExec LessMsgBox::SeMsgBox;

LessMsgBox::LessMsgBox(const std::wstring& message) {
  SetMessage(message);
  {
    const std::lock_guard guard(seMsgBoxLock);
    if (!SeMsgBox.GetFile().empty()) return;
  }
  // Searched without the lock: the search reads settings, whose failure may
  // show a box, and a box's message loop may make another message box.
  ShellExec found;
  found.SetAppName(L"Message Box");
  found.SetParamaters(as_command_line(message));
  const std::lock_guard guard(seMsgBoxLock);
  if (SeMsgBox.GetFile().empty()) SeMsgBox = found;
}

int LessMsgBox::SetMessage(const std::wstring& message) {
  if (message.empty()) return 0;
  MsgText = message;
  return 1;
}

std::wstring LessMsgBox::GetMessage() { return MsgText; }

int LessMsgBox::Show(const std::wstring& message) {
  SetMessage(message);
  std::wstring text = GetMessage();
  if (text.empty()) text = L"LessMsgBox\nMessage is Empty";
  platform::Host& host = platform::host();
  if (!host.is_ui_thread() || !host.has_main_window()) {
    LogMessageBox(text.c_str(), platform::mb_icon_information);
    return 1;
  }
  if (text.size() > kMaxShown) {
    std::wstring shown = text.substr(0, kMaxShown) + L"\r\n\r\n" + std::wstring(42, L'.') + L"\r\n";
    if (host.set_clipboard_text(GetMessage())) {
      shown += L"\r\n全ての情報はクリップボードにコピーしました\r\n";
    } else {
      host.beep(platform::beep_default);
      host.message_box(L"ERROR: Cannot access the Clipboard!", Path_GetTitle(Get_Self_Original()),
                       platform::mb_icon_warning);
    }
    text = shown;
  }
  // Started from a copy, so that no lock is held while a box explains a
  // failed start (its message loop may show another box).
  ShellExec request;
  {
    const std::lock_guard guard(seMsgBoxLock);
    SeMsgBox.SetParamaters(as_command_line(text));
    request = SeMsgBox;
  }
  if (request.Execute() == 0) LogMessageBox(text.c_str(), platform::mb_ok);
  return 1;
}

int ModelessMessageBox(const std::wstring& message) {
  LessMsgBox box(message);
  return box.Show(L"");
}
