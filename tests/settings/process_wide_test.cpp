// The objects that live once per process, seen from outside: what they do
// when the program ends. Each case runs in a fresh process of this program
// whose end the runner then looks at; under the sanitizers, a destructor
// that reaches an object already destroyed fails the fresh process.
#include "foundation/deferred_delete.h"
#include "foundation/locks.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "foundation/trace_log.h"
#include "platform/time_now.h"
#include "settings/error_collector.h"
#include "settings/mail.h"
#include "tests/foundation/trace_reader.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/captured_stderr.h"
#include "tests/support/fresh_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using quenta_test::run_in_fresh_process;

// Made when asked for: the runner asks before its fresh process runs.
fs::path send_folder() { return platform::to_utf8(Get_Quenta_tmp_name(L"Send.tmp")); }

// Two moments a day apart, so that each copy gets a dated folder of its own.
constexpr std::int64_t kFirstCopy = 1'700'000'000;
constexpr std::int64_t kSecondCopy = kFirstCopy + 86'400 + 61;

fs::path dated_folder(const fs::path& send, std::int64_t when) {
  const platform::ScopedTimeSource at([when] { return when; });
  return send / platform::to_utf8(Now_Format(L"%Y%m%d")) / platform::to_utf8(Now_Format(L"%H%M%S"));
}

// The trace log, the program's arguments and the trace log's named mutex
// are first used after EM was made, so they are made after it; EM's text
// still reaches the trace log and standard error when EM goes at the end.
TEST(ProcessWideFresh, DISABLED_LeavesTextInEM) {
  QUENTA_FRESH_PROCESS_ONLY();
  {
    Profile own(L"");
    own.SetInt(L"Error", L"ShowMessageBox", 1);
    errno = 0;
    EM.CheckError(L"Start");
    own.SetStr(L"Error", L"ShowMessageBox", nullptr);
  }
  ASSERT_EQ(EM.GetShowBox(), 1);
  EXPECT_TRUE(LogMessage(L"a line before the end"));
  EM.Set(L"left in EM at the end");
}

// Copies for the mail on two days: both dated folders, the copies in them
// and the folder of copies go when the program ends.
TEST(ProcessWideFresh, DISABLED_CopiesForTheMailTwice) {
  QUENTA_FRESH_PROCESS_ONLY();
  settings_test::ScratchFolder scratch;
  const std::wstring attachment = scratch.path("model.obj");
  std::ofstream(platform::to_utf8(attachment)) << "v 0 0 0\n";
  SendMail mail;
  mail.SetPathName(attachment);
  for (const std::int64_t when : {kFirstCopy, kSecondCopy}) {
    const platform::ScopedTimeSource at([when] { return when; });
    const fs::path folder = platform::to_utf8(mail.CopyFile());
    EXPECT_TRUE(fs::exists(folder / "model.obj"));
    EXPECT_EQ(folder.parent_path(), dated_folder(send_folder(), when));
  }
}

// Registers trace files and writes a line, but never copies for the mail.
TEST(ProcessWideFresh, DISABLED_NeverMails) {
  QUENTA_FRESH_PROCESS_ONLY();
  EXPECT_TRUE(LogMessage(L"no mail in this run"));
  DelFF_AE_Add(Get_Quenta_tmp_name(L"never-made.tmp"));
}

TEST(ProcessWide, TextLeftInEMIsFlushedAtTheEnd) {
  CapturedStderr err;
  EXPECT_TRUE(run_in_fresh_process("ProcessWideFresh.DISABLED_LeavesTextInEM"));
  EXPECT_NE(err.text().find("left in EM at the end\n"), std::string::npos);
  bool logged = false;
  for (const std::wstring& line : read_trace_lines()) {
    logged = logged || line.find(L"left in EM at the end") != std::wstring::npos;
  }
  EXPECT_TRUE(logged);
}

TEST(ProcessWide, TheMailCopiesGoAtTheEndAndOnlyWhenMade) {
  const fs::path send = send_folder();
  std::error_code ec;
  fs::remove_all(send, ec);
  EXPECT_TRUE(run_in_fresh_process("ProcessWideFresh.DISABLED_CopiesForTheMailTwice"));
  EXPECT_FALSE(fs::exists(dated_folder(send, kFirstCopy)));
  EXPECT_FALSE(fs::exists(dated_folder(send, kSecondCopy)));
  EXPECT_FALSE(fs::exists(send));

  // A program that never copied has no list for the folder of copies: an
  // empty one left by another run stays.
  fs::create_directories(send);
  EXPECT_TRUE(run_in_fresh_process("ProcessWideFresh.DISABLED_NeverMails"));
  EXPECT_TRUE(fs::is_directory(send));
  fs::remove_all(send, ec);
}

// The named mutexes made at start exist for every program of the suite as
// long as this one runs; "Profile::ProfileCache" is never locked.
TEST(ProcessWide, NamedMutexesMadeAtStart) {
  for (const wchar_t* name : {L"Profile::ProfileCache", L"Dbg::Out&Indent"}) {
    EXPECT_TRUE(W_mutex(name).Is_exist()) << platform::to_utf8(name);
  }
  _MutexS_ cache(0, L"Profile::ProfileCache");
  EXPECT_EQ(cache.Lock(0), 1);
  EXPECT_EQ(cache.Unlock(), 1);
}

}  // namespace
