#include "foundation/modeless_message_box.h"

#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/trace_log.h"
#include "platform/error_stream.h"
#include "platform/host.h"

namespace {

constexpr std::size_t kMaxShown = 10000;

}  // namespace

bool StartMessageBoxProgram(const std::wstring& text) {
  platform::write_error(text + L"\n");
  return true;
}

LessMsgBox::LessMsgBox(const std::wstring& message) { SetMessage(message); }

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
  if (!StartMessageBoxProgram(text)) LogMessageBox(text.c_str(), platform::mb_ok);
  return 1;
}

int ModelessMessageBox(const std::wstring& message) {
  LessMsgBox box(message);
  return box.Show(L"");
}
