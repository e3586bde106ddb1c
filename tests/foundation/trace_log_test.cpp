/*
 * Writes to the hourly trace log through its entry points and checks the file that results, as raw
 * bytes where the encoding matters and as lines otherwise. Most tests freeze the clock in an hour
 * of their own and remove that hour's file, so that their first write has to create it with mark
 * and header. Expected lines are built from the same frozen clock, so they must be composed while
 * it is still in place. The message box tests choose the answering path through the installed
 * host, then look up the log entry. The last test runs on the real clock, because it deals with
 * the age of files.
 */
#include "foundation/trace_log.h"

#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "platform/error_stream.h"
#include "platform/host.h"
#include "platform/text_codec.h"
#include "platform/time_now.h"
#include "tests/platform/fake_host.h"
#include "tests/support/captured_stderr.h"
#include "trace_reader.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// 2031-03-14 00:00 UTC; each test writes in an hour of its own, so that it
// starts a file of its own.
constexpr std::int64_t kBase = 1931212800;

// `n` counts hours from midnight UTC: hour(2) is 1931212800 + 7200 = 1931220000. The tests below
// use 1 to 10, so a new one needs another number or it would share a file with an existing test.
std::int64_t hour(int n) { return kBase + n * 3600; }

std::wstring program_name() { return Path_GetName(Get_module_name()); }

// Resolves to seconds, so it equals the stamp in the file only while the clock is frozen.
std::wstring stamp() { return Now_Format(L"%Y/%m/%d %H:%M:%S"); }

// The header has no program name column as the entries do. Its fields after the first are each
// followed by two tabs, the last one too.
std::wstring header() {
  return stamp() + L"\t" + Get_user_name() + L"\t\t" + GetTmpPath() + L"\t\t" + GetCWD() + L"\t\t" +
         Get_module_name() + L"\t\t";
}

// Earlier runs of the tests leave their files behind.
void start_fresh_file() { std::filesystem::remove(platform::to_utf8(current_trace_file())); }

TEST(TraceLog, NewFileBeginsWithMarkAndHeaderThenOneLinePerText) {
  // Ten minutes and ten seconds into the hour: the file's name depends on the hour alone, while
  // the stamps must show the rest.
  platform::ScopedTimeSource clock([] { return hour(1) + 610; });
  start_fresh_file();
  ASSERT_TRUE(LogMessage(L"first"));
  ASSERT_TRUE(LogMessage(L"a\r\nb\nc\r"));
  // The explicit wstring selects the text overload; the vector<char> overload writes its bytes
  // without stamp or program name.
  ASSERT_TRUE(q_Trace(std::wstring(L"ends in a break\r\n")));

  const std::string bytes = read_trace_bytes();
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // The length has to be passed, since the literal holds zero bytes and would otherwise end after
  // the CR. The four bytes are CR LF in UTF-16LE.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));

  const std::vector<std::wstring> lines = read_trace_lines();
  // The header and three entries. The break at the end of the third text became tabs, so it adds
  // no empty fifth line.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], header());
  const std::wstring lead = stamp() + L"\t" + program_name() + L"\t";
  EXPECT_EQ(lines[1], lead + L"first");
  // CR LF is two tabs, a lone LF or CR one: the entry stays one line.
  EXPECT_EQ(lines[2], lead + L"a\t\tb\tc\t");
  EXPECT_EQ(lines[3], lead + L"ends in a break\t\t");
}

TEST(TraceLog, SeveralTextsAreTheLinesThatOneTextAtATimeGives) {
  platform::ScopedTimeSource clock([] { return hour(9); });
  start_fresh_file();
  ASSERT_TRUE(LogMessages({}));  // nothing to write: no file
  EXPECT_FALSE(std::filesystem::exists(platform::to_utf8(current_trace_file())));
  ASSERT_TRUE(LogMessage(L"one"));
  ASSERT_TRUE(LogMessage(L"two\r\nlines"));
  const std::string single = read_trace_bytes();
  // Without this the second round would append to the first, and the byte comparison would fail.
  // The frozen clock gives both rounds the same stamps.
  start_fresh_file();
  ASSERT_TRUE(LogMessages({L"one", L"two\r\nlines"}));
  EXPECT_EQ(read_trace_bytes(), single);
}

TEST(TraceLog, DiagnosticLinesOfADesktopProgramGoThereAndNotToTheTerminal) {
  platform::ScopedTimeSource clock([] { return hour(10); });
  start_fresh_file();
  UseTraceLogForDiagnostics();
  CapturedStderr terminal;
  platform::write_error(L"address\terror\n");
  platform::write_output(L"org=\nnew=Pelkan.ini\n");
  // Takes the diagnostics back from the log. The sink outlives the test body, so leaving it set
  // would divert the output of later tests too.
  platform::set_diagnostic_sink(nullptr);
  platform::write_error(L"back on the terminal\n");
  EXPECT_EQ(terminal.text(), "back on the terminal\n");
  const std::vector<std::wstring> lines = read_trace_lines();
  const std::wstring lead = stamp() + L"\t" + program_name() + L"\t";
  // One call with two lines gives two entries, each with its own lead, and the closing break
  // starts no third. A tab inside a text is kept as it is.
  EXPECT_EQ(lines, (std::vector<std::wstring>{header(), lead + L"address\terror", lead + L"org=",
                                              lead + L"new=Pelkan.ini"}));
}

TEST(TraceLog, NameIsMonthDayAndHourOfTheLocalTime) {
  platform::ScopedTimeSource clock([] { return hour(2); });
  ASSERT_TRUE(LogMessage(L"named"));
  const std::wstring name = Path_GetName(current_trace_file());
  EXPECT_EQ(name, Now_Format(L"%m%d_%H") + L".txt");
  // Four digits, an underscore, two digits and ".txt": 4 + 1 + 2 + 4 = 11.
  EXPECT_EQ(name.size(), 11u);
}

TEST(TraceLog, RawBytesAreAppendedAsTheyAre) {
  platform::ScopedTimeSource clock([] { return hour(3); });
  start_fresh_file();
  ASSERT_TRUE(q_Trace(std::vector<char>{}));  // only the mark and header
  // UTF-16LE for "x" and CR LF. The caller supplies the encoding and the line end, so the line
  // reads back without a stamp in front.
  ASSERT_TRUE(q_Trace(std::vector<char>{'x', '\0', '\r', '\0', '\n', '\0'}));
  const std::vector<std::wstring> lines = read_trace_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], L"x");
}

TEST(TraceLog, TwoProcessesWritingAtOnceShareOneFileWithOneHeader) {
  platform::ScopedTimeSource clock([] { return hour(4); });
  start_fresh_file();
  constexpr int kLines = 150;
  const auto write_lines = [](const wchar_t* who) {
    bool ok = true;
    for (int i = 0; i < kLines; ++i) {
      // The call stands left of && so that a failed write does not stop the later ones from being
      // made.
      ok = LogMessage((std::wstring(who) + L" " + std::to_wstring(i)).c_str()) && ok;
    }
    return ok;
  };
  // The child inherits the frozen clock, so both processes aim at the same file. It does not exist
  // yet, and they compete to create it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit keeps the child from returning into the test runner and running the remaining tests, and
  // it skips the exit handlers copied from the parent.
  if (child == 0) ::_exit(write_lines(L"child") ? 0 : 1);
  EXPECT_TRUE(write_lines(L"parent"));
  int status = 0;
  // The child must have ended before the file is read, or its last lines could be absent.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  const std::string bytes = read_trace_bytes();
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  // A second mark would mean that both processes had started the file.
  EXPECT_EQ(bytes.find("\xFF\xFE", 2), std::string::npos);
  const std::vector<std::wstring> lines = read_trace_lines();
  ASSERT_EQ(lines.size(), 1u + 2 * kLines);
  EXPECT_EQ(lines[0], header());
  const std::wstring lead = stamp() + L"\t" + program_name() + L"\t";
  // The two writers may interleave in any order, so texts are looked up in a set. Duplicates
  // cannot hide there: 300 different texts have to fit in exactly 300 entries.
  std::set<std::wstring> texts;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    ASSERT_EQ(lines[i].rfind(lead, 0), 0u) << platform::to_utf8(lines[i]);
    texts.insert(lines[i].substr(lead.size()));
  }
  for (int i = 0; i < kLines; ++i) {
    EXPECT_EQ(texts.count(L"child " + std::to_wstring(i)), 1u);
    EXPECT_EQ(texts.count(L"parent " + std::to_wstring(i)), 1u);
  }
}

TEST(TraceLog, LineIsLostWhenTheFileCannotBeOpened) {
  platform::ScopedTimeSource clock([] { return hour(5); });
  start_fresh_file();
  platform::FakeHost host;  // its pauses cost no time
  platform::ScopedHost scoped(host);
  // A file where the hour's file would be: the open fails on every try.
  std::filesystem::create_directories(platform::to_utf8(current_trace_file()));
  EXPECT_FALSE(LogMessage(L"lost"));
  EXPECT_EQ(host.sleeps.size(), 99u);  // 10 seconds of tries, 100 ms apart
  std::filesystem::remove(platform::to_utf8(current_trace_file()));
  // The same hour works again once the obstacle is gone, so a failed write does not turn the log
  // off.
  EXPECT_TRUE(LogMessage(L"kept"));
}

// `type` is a Windows message box style: the lowest hex digit picks the buttons, the next the
// icon, the third the default button. 0x133 is Yes No Cancel, (!) and the second button, so the
// answer is 7, No.
struct BoxCase {
  std::uint32_t type;
  int answer;  // what the box answers without a window: the default button
  const wchar_t* tags;
};

class LogMessageBoxWithoutWindow : public ::testing::TestWithParam<BoxCase> {};

TEST_P(LogMessageBoxWithoutWindow, AnswersTheDefaultButtonAndLogsTheBox) {
  platform::ScopedTimeSource clock([] { return hour(6); });
  const BoxCase& c = GetParam();
  const std::wstring text = L"box " + std::to_wstring(c.type) + L"\nsecond line";
  EXPECT_EQ(LogMessageBox(text.c_str(), c.type, 0), c.answer);
  // The cases share one hour's file, so the number in the text tells their entries apart. The tab,
  // which the line feed turned into, keeps "box 2" from matching "box 258".
  const std::wstring line = last_trace_line_with(L"box " + std::to_wstring(c.type) + L"\t");
  EXPECT_EQ(line, stamp() + L"\t" + program_name() + L"\t" + c.tags + L"\t\t" + L"box " +
                      std::to_wstring(c.type) + L"\tsecond line\t\t");
}

// Some types name a default button that the box lacks: 0x204 asks for the third of Yes and No and
// gets the first, Yes. In 0x156 the button digit 6 matches no set, so that column is blank and the
// answer is OK.
INSTANTIATE_TEST_SUITE_P(
    Types, LogMessageBoxWithoutWindow,
    ::testing::Values(BoxCase{0x24, 6, L"(?)  Yes No          Button1  [Yes]   \t"},
                      BoxCase{0x212, 5, L"Stop AbortRetryInore Button3  [Innore]\t"},
                      BoxCase{0x102, 4, L"---- AbortRetryInore Button2  [Retry] \t"},
                      BoxCase{0x2, 3, L"---- AbortRetryInore Button1  [Abort] \t"},
                      BoxCase{0x133, 7, L"(!)  Yes No Cancel   Button2  [No]    \t"},
                      BoxCase{0x203, 2, L"---- Yes No Cancel   Button3  [CANCEL]\t"},
                      BoxCase{0x301, 1, L"---- OK Cancel       Non  (1) [OK]    \t"},
                      BoxCase{0x201, 1, L"---- OK Cancel       Button3  [OK]    \t"},
                      BoxCase{0x105, 2, L"---- Retry Cancel    Button2  [CANCEL]\t"},
                      BoxCase{0x204, 6, L"---- Yes No          Button3  [Yes]   \t"},
                      BoxCase{0x40, 1, L"(i)  OK              Button1  [OK]    \t"},
                      BoxCase{0x156, 1,
                              L"---- "
                              L"                "
                              L"Button2  [OK]    \t"}));

TEST(LogMessageBox, MainWindowShowsTheBoxAndLogsItsAnswer) {
  platform::ScopedTimeSource clock([] { return hour(7); });
  platform::FakeHost host;
  platform::ScopedHost scoped(host);
  host.answer = platform::id_retry;
  EXPECT_EQ(LogMessageBox(L"shown", 0x35, 0), platform::id_retry);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, L"shown");
  EXPECT_EQ(host.boxes[0].type, 0x35u);
  EXPECT_EQ(last_trace_line_with(L"\tshown\t"),
            stamp() + L"\t" + program_name() +
                L"\t(!)  Retry Cancel    Button1  [Retry] \t\t\tshown\t\t");

  host.answer = 42;  // an answer no box has
  // The host's answer reaches the caller unchanged even when the log has no name for it.
  EXPECT_EQ(LogMessageBox(L"odd", 0, 0), 42);
  EXPECT_NE(last_trace_line_with(L"\todd\t").find(L"Bug...  \t\t\todd"), std::wstring::npos);
}

TEST(LogMessageBox, WorkerThreadShowsNothingButLogs) {
  platform::ScopedTimeSource clock([] { return hour(8); });
  platform::FakeHost host;
  platform::ScopedHost scoped(host);
  host.ui_thread = false;
  // 0x124 makes the second of Yes and No the default, so the answer is No, worked out from the
  // type without asking the host.
  EXPECT_EQ(LogMessageBox(L"from a worker", 0x124, 0), platform::id_no);
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_NE(last_trace_line_with(L"from a worker").find(L"[No]    \t"), std::wstring::npos);
}

// Counts back from the file system's own clock, which a ScopedTimeSource does not move.
void set_age(const std::filesystem::path& file, std::int64_t seconds) {
  const auto when = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(seconds);
  std::filesystem::last_write_time(file, when);
}

TEST(TraceLogDeathTest, FirstWriteRemovesTraceFilesOlderThanTenDaysAtExit) {
  // The threadsafe style starts the program anew instead of only forking, so writes by earlier
  // tests do not count as the child's first. The child runs this body again up to EXPECT_EXIT, so
  // the setup must stand being done twice.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path trace = platform::to_utf8(Get_Quenta_tmp_name(L"_trace_"));
  const std::filesystem::path wc = trace / "WC";
  std::filesystem::create_directories(wc);
  const auto put = [](const std::filesystem::path& file, std::int64_t age) {
    std::ofstream(file) << "old";
    set_age(file, age);
  };
  constexpr std::int64_t kDay = 86400;
  // This file lies directly in the trace folder, not in WC where the current files go; old files
  // are removed from both.
  put(trace / "0101_01.txt", 11 * kDay);
  put(wc / "0101_02.txt", 11 * kDay);
  put(wc / "0101_03.txt", 9 * kDay);
  put(wc / "0101_04.log", 30 * kDay);
  put(wc / "0101_05.txt", 30 * kDay);
  std::filesystem::permissions(wc / "0101_05.txt", std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);

  // A fresh process: its first write is the first of its run.
  EXPECT_EXIT(
      {
        q_Trace(std::wstring(L"first of the run"));
        const bool waits = std::filesystem::exists(wc / "0101_02.txt");
        std::exit(waits ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // The child has exited 0, which means that the old file was still there after its write. The
  // removal therefore came at exit and not during the write.
  EXPECT_FALSE(std::filesystem::exists(trace / "0101_01.txt"));
  EXPECT_FALSE(std::filesystem::exists(wc / "0101_02.txt"));
  EXPECT_TRUE(std::filesystem::exists(wc / "0101_03.txt"));
  EXPECT_TRUE(std::filesystem::exists(wc / "0101_04.log"));
  EXPECT_TRUE(std::filesystem::exists(wc / "0101_05.txt"));  // read-only
  // The survivors must go by hand, or they would stay in the real trace folder. The read-only one
  // can be removed because POSIX asks for write permission on the folder, not on the file.
  std::filesystem::remove(wc / "0101_03.txt");
  std::filesystem::remove(wc / "0101_04.log");
  std::filesystem::remove(wc / "0101_05.txt");
}

}  // namespace
