#include "foundation/program_lookup.h"

#include "foundation/suite_folders.h"
#include "tests/platform/fake_host.h"
#include "tests/platform/stand_in_programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using Paths = StandInPrograms;

// A file that cannot be opened reads as empty, so a record that was never written fails the
// comparison instead of throwing.
std::string bytes_of(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GetWhich, FindsProgramsOnPathAndNothingInTheCurrentFolder) {
  StandInPrograms programs;
  const auto tool = programs.add("tool");
  programs.add("local", programs.work());
  std::ofstream(programs.work() / "plain.txt") << "x";
  // `local` lies in this folder, so a lookup that tried the current folder would find it and fail
  // its row below.
  std::filesystem::current_path(programs.work());
  // Entries that would stand for the current folder are no help either.
  ::setenv("PATH", (programs.bin().string() + ":.::work").c_str(), 1);

  const struct {
    std::wstring command;
    std::wstring expected;
  } cases[] = {
      {L"tool", Paths::wide(tool)},
      {L"  tool \t", Paths::wide(tool)},
      {L"tool.exe", Paths::wide(tool)},
      {L"TOOL.EXE", L""},
      {L"local", L""},
      {L"missing", L""},
      {L"", L""},
      {L"   ", L""},
      // A command with a folder that exists is its own answer.
      {Paths::wide(programs.work() / "plain.txt"), Paths::wide(programs.work() / "plain.txt")},
      // Named with its folder by the caller: taken as named.
      {L"./local", L"./local"},
      {L"to\"ol", L""},
      // A folder that does not hold it: the name is looked up on PATH.
      {L"nowhere/tool", Paths::wide(tool)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get_which(c.command.c_str()), c.expected) << platform::to_utf8(c.command);
  }
}

TEST(GetBatName, NamesTheRecordAfterTheCommand) {
  const std::wstring folder = Get_Quenta_tmp_name_date(L"cmd_bat");
  // Blank, `>`, `:`, `\` and `/` each become one underscore, the dot stays, and the name is cut at
  // 50 characters before .bat is added: 60 z leave 50. Different commands can therefore share one
  // record name.
  const struct {
    std::wstring cmd;
    std::wstring name;
  } cases[] = {
      {L"a b>c:d", L"a_b_c_d"},
      {L"dir\\sub/x.exe", L"dir_sub_x.exe"},
      {std::wstring(60, L'z'), std::wstring(50, L'z')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get_bat_name(c.cmd.c_str()), folder + L"/" + c.name + L".bat")
        << platform::to_utf8(c.cmd);
  }
  EXPECT_TRUE(std::filesystem::is_directory(platform::to_utf8(folder)));
}

TEST(SaveS_JIS, WritesCodePage932WithUnderscoresForTheRest) {
  platform::FakeHost host;  // the failing write's retries wait on it
  platform::ScopedHost installed(host);
  StandInPrograms scratch;
  const auto file = scratch.work() / "out.bat";
  // These 24 bytes exceed the 9 expected below, so a write that did not shorten the file would
  // leave a visible tail.
  std::ofstream(file) << "older and longer content";
  ASSERT_TRUE(SaveS_JIS(Paths::wide(file).c_str(), L"A日本\U0001F600Z\r\n"));
  EXPECT_EQ(bytes_of(file), "A\x93\xfa\x96\x7b_Z\r\n");
  EXPECT_FALSE(SaveS_JIS(Paths::wide(scratch.root() / "missing" / "x" / "out.bat").c_str(), L"x"));
}

class CommandRun : public ::testing::Test {
 protected:
  // The guard is built from `host`, so `host` must stay declared above `installed`; it then also
  // outlives the guard.
  CommandRun() : installed(host) {}

  StandInPrograms programs;
  platform::FakeHost host;
  platform::ScopedHost installed;
};

TEST_F(CommandRun, RunsTheProgramDirectlyWithTheSameArguments) {
  programs.add("tool");
  // The doubled percent sign arrives as one and %PATH% arrives unexpanded. The text is plain
  // ASCII, so comparing the record with its UTF-8 form also fits code page 932.
  const wchar_t* cmd = L"tool \"a b\" -c \"q\\\"x\" 100%% %PATH%";
  EXPECT_TRUE(c_system(cmd));
  EXPECT_EQ(programs.wait_for("tool"),
            (std::vector<std::string>{"a b", "-c", "q\"x", "100%", "%PATH%"}));
  EXPECT_TRUE(host.boxes.empty());
  // The command stays on record.
  EXPECT_EQ(bytes_of(platform::to_utf8(get_bat_name(cmd))), platform::to_utf8(cmd) + "\r\n");
}

TEST_F(CommandRun, InterpreterSyntaxIsNotRun) {
  programs.add("tool");
  const std::wstring cases[] = {L"tool a > out.txt", L"tool a | tool b", L"tool a & tool b",
                                L"tool\r\ntool b", L"tool < in"};
  for (const auto& cmd : cases) {
    host.boxes.clear();
    // The result is true although nothing ran; the message box is what shows the refusal.
    EXPECT_TRUE(c_system(cmd.c_str()));
    ASSERT_EQ(host.boxes.size(), 1u) << platform::to_utf8(cmd);
    EXPECT_EQ(host.boxes[0].text.find(
                  L"The specified file was not found.\nOperation=\"\"\nFile=\"" + cmd),
              0u);
  }
  // Quoted, the same characters are plain text.
  EXPECT_TRUE(c_system(L"tool \"a > b | c & d\""));
  EXPECT_EQ(programs.wait_for("tool"), std::vector<std::string>{"a > b | c & d"});
}

TEST_F(CommandRun, AMissingProgramIsExplained) {
  programs.add("local", programs.work());
  std::filesystem::current_path(programs.work());
  EXPECT_TRUE(c_system(L"local x"));
  ASSERT_EQ(host.boxes.size(), 1u);
  // The parameter is held as "x" with its marks, and the message adds its own pair around that,
  // hence the doubled ones.
  EXPECT_EQ(
      host.boxes[0].text,
      L"The specified file was not found.\nOperation=\"\"\nFile=\"local\"\nParamaters=\"\"x\"\"");
}

}  // namespace
