#include "foundation/modeless_message_box.h"

#include "platform/text_codec.h"
#include "tests/foundation/child_process.h"
#include "tests/platform/fake_host.h"
#include "tests/platform/stand_in_programs.h"
#include "tests/support/captured_stderr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::wstring kDots(42, L'.');
const std::wstring kCopied = L"\r\n全ての情報はクリップボードにコピーしました\r\n";
const char kProgram[] = "quenta-message-box";

std::string utf8(const std::wstring& text) { return platform::to_utf8(text); }

// A main window on this thread and a message-box program on PATH that
// records how many arguments it got and its first one byte for byte. The
// process-wide request starts afresh, so that each test finds its own
// stand-in.
class MessageBoxProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    LessMsgBox::SeMsgBox = ShellExec();
    programs.add(kProgram);
    std::ofstream(programs.bin() / kProgram)
        << "#!/bin/sh\n"
        << "printf '%s\\n' \"$#\" > '" << programs.record_path(kProgram).string() << "'\n"
        << "printf '%s' \"$1\" >> '" << programs.record_path(kProgram).string() << "'\n"
        << "printf done > '" << (programs.root() / (std::string(kProgram) + ".done")).string()
        << "'\n";
  }
  void TearDown() override { LessMsgBox::SeMsgBox = ShellExec(); }

  // The one argument the program was started with; empty when it did not
  // run or got another number of arguments.
  std::optional<std::wstring> shown() {
    if (!programs.wait_for(kProgram)) return std::nullopt;
    std::ifstream in(programs.record_path(kProgram), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!bytes.starts_with("1\n")) return std::nullopt;
    return platform::from_utf8(bytes.substr(2));
  }

  StandInPrograms programs;
  platform::FakeHost host;
  platform::ScopedHost scoped{host};
};

TEST_F(MessageBoxProgram, TheTextIsTheProgramsOneArgument) {
  const std::wstring texts[] = {L"hello",
                                L"two  words\tand a tab",
                                L"say \"hi\" and \\\"more\\\"",
                                L"C:\\Temp\\ends in a backslash\\",
                                L"line\r\nbreak\nand more",
                                L"日本語のメッセージ",
                                L"-n"};
  for (const std::wstring& text : texts) {
    EXPECT_EQ(ModelessMessageBox(text), 1);
    EXPECT_EQ(shown(), text) << utf8(text);
  }
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(MessageBoxProgram, TextsAndTheEmptyMessage) {
  LessMsgBox box(L"");
  EXPECT_EQ(box.GetMessage(), L"");
  EXPECT_EQ(box.SetMessage(L""), 0);
  EXPECT_EQ(box.SetMessage(L"kept"), 1);
  EXPECT_EQ(box.SetMessage(L""), 0);
  EXPECT_EQ(box.GetMessage(), L"kept");
  EXPECT_EQ(box.Show(L""), 1);
  EXPECT_EQ(shown(), L"kept");

  EXPECT_EQ(LessMsgBox(L"").Show(L""), 1);
  EXPECT_EQ(shown(), L"LessMsgBox\nMessage is Empty");
  // Show's own message replaces the box's text.
  EXPECT_EQ(LessMsgBox(L"old").Show(L"new"), 1);
  EXPECT_EQ(shown(), L"new");
}

TEST_F(MessageBoxProgram, LongMessagesAreCutAndCopiedWhole) {
  const std::wstring message = std::wstring(10000, L'a') + L"b";
  const std::wstring cut = std::wstring(10000, L'a') + L"\r\n\r\n" + kDots + L"\r\n";
  EXPECT_EQ(ModelessMessageBox(message), 1);
  EXPECT_EQ(shown(), cut + kCopied);
  EXPECT_EQ(host.clipboard, message);

  host.clipboard_open = false;
  EXPECT_EQ(ModelessMessageBox(message), 1);
  EXPECT_EQ(shown(), cut);
  EXPECT_EQ(host.beeps, std::vector<std::uint32_t>{platform::beep_default});
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, L"ERROR: Cannot access the Clipboard!");
  EXPECT_EQ(host.boxes[0].type, platform::mb_icon_warning);

  // Exactly 10000 characters are shown as they are.
  ModelessMessageBox(std::wstring(10000, L'c'));
  EXPECT_EQ(shown(), std::wstring(10000, L'c'));
}

// The start's failure is explained, then the logged message box shows the
// text itself.
TEST_F(MessageBoxProgram, WithoutTheProgramTheLoggedBoxShowsTheText) {
  fs::remove(programs.bin() / kProgram);
  EXPECT_EQ(ModelessMessageBox(L"still seen"), 1);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_NE(host.boxes[0].text.find(L"File=\"quenta-message-box\""), std::wstring::npos);
  EXPECT_EQ(host.boxes[1].text, L"still seen");
  EXPECT_EQ(host.boxes[1].type, platform::mb_ok);
}

// Without a main window the logged message box answers at once and keeps
// the whole text, uncut, on standard error; no program is started.
TEST_F(MessageBoxProgram, WithoutMainWindowTheLoggedBoxTakesIt) {
  host.main_window = false;
  CapturedStderr err;
  EXPECT_EQ(ModelessMessageBox(std::wstring(10001, L'x')), 1);
  EXPECT_EQ(err.text(), std::string(10001, 'x') + "\n");
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_FALSE(host.clipboard.has_value());
  EXPECT_FALSE(fs::exists(programs.record_path(kProgram)));
}

// Boxes made on several threads at once agree on the one program found.
TEST_F(MessageBoxProgram, BoxesOfSeveralThreadsShareTheRequest) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([i] { LessMsgBox box(std::to_wstring(i)); });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(LessMsgBox::SeMsgBox.GetFile(), StandInPrograms::wide(programs.bin() / kProgram));
  EXPECT_EQ(ModelessMessageBox(L"after the threads"), 1);
  EXPECT_EQ(shown(), L"after the threads");
}

// The suite's programs are installed side by side: the message-box program
// beside the running program wins over one on PATH; one in the current
// folder is never taken, nor does it hide the others.
TEST_F(MessageBoxProgram, TheProgramBesideTheRunningOneComesFirst) {
  const fs::path suite = programs.root() / "suite";
  fs::create_directories(suite);
  fs::copy_file(quenta_test::child_program, suite / "quenta_child");
  const auto found = [&] {
    Child child({"msgbox-program"}, (suite / "quenta_child").string());
    return child.read_line();
  };
  EXPECT_EQ(found(), (programs.bin() / kProgram).string());
  programs.add(kProgram, suite);
  EXPECT_EQ(found(), (suite / kProgram).string());

  programs.add(kProgram, programs.work());
  fs::current_path(programs.work());
  EXPECT_EQ(found(), (suite / kProgram).string());
  fs::remove(programs.bin() / kProgram);
  fs::remove(suite / kProgram);
  EXPECT_EQ(found(), kProgram);
}

}  // namespace
