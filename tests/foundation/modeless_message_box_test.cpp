#include "foundation/modeless_message_box.h"

#include "platform/text_codec.h"
#include "tests/platform/fake_host.h"
#include "tests/support/captured_stderr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::wstring kDots(42, L'.');
const std::wstring kCopied = L"\r\n全ての情報はクリップボードにコピーしました\r\n";

std::string utf8(const std::wstring& text) { return platform::to_utf8(text); }

TEST(LessMsgBox, TextsAndTheEmptyMessage) {
  LessMsgBox box(L"");
  EXPECT_EQ(box.GetMessage(), L"");
  EXPECT_EQ(box.SetMessage(L""), 0);
  EXPECT_EQ(box.SetMessage(L"kept"), 1);
  EXPECT_EQ(box.SetMessage(L""), 0);
  EXPECT_EQ(box.GetMessage(), L"kept");

  platform::FakeHost host;
  platform::ScopedHost scoped(host);
  CapturedStderr err;
  EXPECT_EQ(LessMsgBox(L"").Show(L""), 1);
  EXPECT_EQ(ModelessMessageBox(L"hello"), 1);
  EXPECT_EQ(err.text(), "LessMsgBox\nMessage is Empty\nhello\n");
  EXPECT_TRUE(host.boxes.empty());
}

TEST(LessMsgBox, LongMessagesAreCutAndCopiedWhole) {
  platform::FakeHost host;
  platform::ScopedHost scoped(host);
  const std::wstring message = std::wstring(10000, L'a') + L"b";
  {
    CapturedStderr err;
    EXPECT_EQ(ModelessMessageBox(message), 1);
    EXPECT_EQ(err.text(), utf8(std::wstring(10000, L'a') + L"\r\n\r\n" + kDots + L"\r\n" + kCopied + L"\n"));
  }
  EXPECT_EQ(host.clipboard, message);

  host.clipboard_open = false;
  CapturedStderr err;
  EXPECT_EQ(ModelessMessageBox(message), 1);
  EXPECT_EQ(err.text(), utf8(std::wstring(10000, L'a') + L"\r\n\r\n" + kDots + L"\r\n\n"));
  EXPECT_EQ(host.beeps, std::vector<std::uint32_t>{platform::beep_default});
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, L"ERROR: Cannot access the Clipboard!");
  EXPECT_EQ(host.boxes[0].type, platform::mb_icon_warning);

  // Exactly 10000 characters are shown as they are.
  host.boxes.clear();
  CapturedStderr exact;
  ModelessMessageBox(std::wstring(10000, L'c'));
  EXPECT_EQ(exact.text(), std::string(10000, 'c') + "\n");
}

// The logged message box, which without a main window answers at once and
// keeps the whole text, uncut, on standard error.
TEST(LessMsgBox, WithoutMainWindowTheLoggedBoxTakesIt) {
  platform::FakeHost host;
  platform::ScopedHost scoped(host);
  host.main_window = false;
  CapturedStderr err;
  EXPECT_EQ(ModelessMessageBox(std::wstring(10001, L'x')), 1);
  EXPECT_EQ(err.text(), std::string(10001, 'x') + "\n");
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_FALSE(host.clipboard.has_value());
}

}  // namespace
