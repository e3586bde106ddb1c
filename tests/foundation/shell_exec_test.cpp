#include "foundation/shell_exec.h"

#include "foundation/program_lookup.h"
#include "tests/platform/fake_host.h"
#include "tests/platform/stand_in_programs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Paths = StandInPrograms;

std::string utf8(const std::wstring& text) { return platform::to_utf8(text); }

TEST(ShellArguments, QuotedArgumentsSplitBackIntoThemselves) {
  // The empty argument belongs here because an empty text splits into no arguments at all; it
  // survives only if quoting turns it into a pair of marks.
  const std::wstring cases[] = {L"plain",     L"a b",    L"\"q\"", L"back\\",
                                L"a\\\"b",    L"-x",     L"",      L"\\\\server\\share dir\\",
                                L"tab\there", L"日本 語"};
  for (const auto& argument : cases) {
    EXPECT_EQ(SplitArguments(QuoteArgument(argument)), std::vector<std::wstring>{argument})
        << utf8(argument);
  }
  // The backslash before the inner mark is doubled and the mark gets one of its own, making three.
  // The last backslash is doubled as well, or it would escape the closing mark.
  EXPECT_EQ(QuoteArgument(L"a\\\"b c\\"), L"\"a\\\\\\\"b c\\\\\"");
}

TEST(ShellArguments, ParameterTextsSplitAsProgramsSplitThem) {
  // Backslashes are special only before a quote mark: a\\b keeps both, \"c yields a literal mark,
  // and in "d:\dir\\" the pair becomes one backslash and the mark closes. A doubled mark inside
  // quotes gives one mark, quotes can open in mid-word, and an unclosed quote runs to the end of
  // the text.
  const struct {
    std::wstring text;
    std::vector<std::wstring> arguments;
  } cases[] = {
      {L"", {}},
      {L"  a   b\t c ", {L"a", L"b", L"c"}},
      {L"a \"b c\" d", {L"a", L"b c", L"d"}},
      {L"x\"y z\"w", {L"xy zw"}},
      {L"\"\"", {L""}},
      {L"\"a\"\"b\"", {L"a\"b"}},
      {L"a\\\\b \\\"c", {L"a\\\\b", L"\"c"}},
      {L"\"d:\\dir\\\\\" next", {L"d:\\dir\\", L"next"}},
      {L"\"open end", {L"open end"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitArguments(c.text), c.arguments) << utf8(c.text);
  }
}

class ShellRequest : public ::testing::Test {
 protected:
  ShellRequest() : installed(host) {}

  std::wstring document(const std::string& name, const std::string& content = "text",
                        bool executable = false) {
    const auto file = programs.work() / name;
    std::ofstream(file) << content;
    if (executable) std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return Paths::wide(file);
  }

  StandInPrograms programs;
  platform::FakeHost host;
  platform::ScopedHost installed;
};

TEST_F(ShellRequest, DocumentsGoToTheDesktopHandlerAsOneIntactArgument) {
  programs.add("xdg-open");
  // A command line pieced together for a shell would split this name at its blanks, drop its
  // quotes and expand $x; the single recorded argument shows that none of this happened.
  const std::wstring doc = document("-my \"doc\" 'file' $x.txt");
  ShellExec request;
  EXPECT_EQ(request.SetFile(doc), 1);
  EXPECT_EQ(request.Execute(), 1);
  EXPECT_EQ(programs.wait_for("xdg-open"), std::vector<std::string>{utf8(doc)});
  EXPECT_TRUE(host.boxes.empty());
}

TEST_F(ShellRequest, AnExecuteBitDoesNotMakeADocumentAProgram) {
  programs.add("xdg-open");
  const std::wstring doc = document("notes.txt", "echo I ran\n", true);
  ShellExec request;
  request.SetFile(doc);
  // The handler receives the document alone; these parameters do not reach it.
  request.SetParamaters(L"-x");
  EXPECT_EQ(request.Execute(), 1);
  EXPECT_EQ(programs.wait_for("xdg-open"), std::vector<std::string>{utf8(doc)});
}

TEST_F(ShellRequest, ARelativeDocumentIsHandedOverWithItsFullPath) {
  programs.add("xdg-open");
  document("-rel.txt");
  std::filesystem::current_path(programs.work());
  S_Exec request;
  // Passed on as written, the leading dash would look like an option to the handler, which the
  // full path avoids.
  request.SetFile(L"-rel.txt");
  EXPECT_TRUE(request.Execute());
  EXPECT_EQ(programs.wait_for("xdg-open"),
            std::vector<std::string>{(programs.work() / "-rel.txt").string()});
}

TEST_F(ShellRequest, ADocumentOfTheCurrentFolderWinsOverAProgramOfItsName) {
  programs.add("xdg-open");
  // Same name on PATH and in the current folder: the document is chosen, and it goes to the
  // handler instead of the program being run.
  programs.add("readme");
  document("readme");
  std::filesystem::current_path(programs.work());
  ShellExec request;
  EXPECT_EQ(request.SetFile(L"readme"), 1);
  EXPECT_EQ(request.Execute(), 1);
  EXPECT_EQ(programs.wait_for("xdg-open"),
            std::vector<std::string>{(programs.work() / "readme").string()});
}

TEST_F(ShellRequest, ProgramsFoundOnPathGetTheirParametersAsArguments) {
  const auto tool = programs.add("tool");
  ShellExec request;
  EXPECT_EQ(request.SetFile(L"tool"), 1);
  EXPECT_EQ(request.GetFile(), Paths::wide(tool));
  // By default the whole text becomes one quoted argument with its inner marks escaped, so the
  // tool sees a single string, blanks included.
  request.SetParamaters(L"-x \"a b\" it's");
  EXPECT_EQ(request.GetParamaters(), L"\"-x \\\"a b\\\" it's\"");
  EXPECT_EQ(request.Execute(), 1);
  EXPECT_EQ(programs.wait_for("tool"), std::vector<std::string>{"-x \"a b\" it's"});

  ShellExec unquoted;
  // Set before SetParamaters, because the stored text already shows whether quotes were added.
  // Without them the text is split, here into three arguments.
  unquoted.SetNon2QMark(1);
  unquoted.SetFile(L"tool.exe");  // a Windows program name finds the same program
  EXPECT_EQ(unquoted.GetFile(), Paths::wide(tool));
  unquoted.SetParamaters(L"-x \"a b\" c");
  EXPECT_EQ(unquoted.GetParamaters(), L"-x \"a b\" c");
  EXPECT_EQ(unquoted.Execute(), 1);
  EXPECT_EQ(programs.wait_for("tool"), (std::vector<std::string>{"-x", "a b", "c"}));
}

TEST_F(ShellRequest, AProgramOfTheCurrentFolderIsNeverRunByItsBareName) {
  programs.add("local", programs.work());
  std::filesystem::current_path(programs.work());
  ShellExec request;
  request.SetFile(L"local");
  EXPECT_EQ(request.Execute(), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, L"ファイルが見つかりませんでした\nFile=\"local\"\nParamaters=\"\"");

  // S_Exec refuses the same name but reports it in English and with an Operation line, so the two
  // message texts are not interchangeable.
  S_Exec newer;
  newer.SetFile(L"local");
  EXPECT_FALSE(newer.Execute());
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[1].text,
            L"The specified file was not found.\nOperation=\"\"\nFile=\"local\"\nParamaters=\"\"");
}

TEST_F(ShellRequest, AMissingFileIsNotReplacedByOneNearby) {
  programs.add("xdg-open");
  document("x.txt");
  std::filesystem::create_directories(programs.work() / "sub");
  const std::wstring missing = Paths::wide(programs.work() / "sub" / "x.txt");
  ShellExec request;
  // A failed search returns 0 and stores the text exactly as given, with its blanks and quotes;
  // the x.txt one folder up is not picked instead.
  EXPECT_EQ(request.SetFile(L"  \"" + missing + L"\" "), 0);
  EXPECT_EQ(request.GetFile(), L"  \"" + missing + L"\" ");
  EXPECT_EQ(request.Execute(), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text.find(L"ファイルが見つかりませんでした\nFile="), 0u);
}

TEST_F(ShellRequest, SetFileCleansBlanksAndQuotesUnlessTold) {
  const std::wstring doc = document("a b.txt");
  // With nonSearch set, SetFile stores the text untouched and returns 0 even though the document
  // exists, so 0 does not by itself mean a missing file.
  const struct {
    std::wstring given;
    int nonSearch;
    int result;
    std::wstring stored;
  } cases[] = {
      {L"  \"" + doc + L"\"  ", 0, 1, doc},
      {L" " + doc + L" ", 0, 1, doc},
      {L"\"" + doc + L"\"", 1, 0, L"\"" + doc + L"\""},
      {L"tool", 1, 0, L"tool"},
      {L"", 0, 0, L""},
  };
  for (const auto& c : cases) {
    ShellExec request;
    request.SetNonSearch(c.nonSearch);
    EXPECT_EQ(request.SetFile(c.given), c.result) << utf8(c.given);
    EXPECT_EQ(request.GetFile(), c.stored) << utf8(c.given);
  }
}

TEST_F(ShellRequest, ParametersBeforeAFileSetTheFile) {
  const std::wstring doc = document("first.txt");
  ShellExec request;
  // No file is set yet, so this text becomes the file and the parameters stay empty. Callers that
  // mean parameters must call SetFile first.
  EXPECT_EQ(request.SetParamaters(doc), 1);
  EXPECT_EQ(request.GetFile(), doc);
  EXPECT_EQ(request.GetParamaters(), L"");
}

TEST_F(ShellRequest, WithoutAHandlerTheRequestIsExplained) {
  const std::wstring doc = document("model.stl");
  ShellExec request;
  request.SetFile(doc);
  EXPECT_EQ(request.Execute(), 0);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text,
            L"指定されたファイル拡張子に関連付けされたプログラムがありません\nFile=\"" + doc +
                L"\"\nParamaters=\"\"");
  EXPECT_EQ(host.boxes[0].type, platform::mb_ok);
}

TEST_F(ShellRequest, PrintGoesToTheSpoolerOnlyWithoutParameters) {
  programs.add("lp");
  programs.add("tool");
  const std::wstring doc = document("page.txt");
  ShellExec request;
  request.SetFile(doc);
  EXPECT_EQ(request.Print(), 1);
  EXPECT_EQ(request.GetOperation(), L"open");
  EXPECT_EQ(programs.wait_for("lp"), std::vector<std::string>{utf8(doc)});

  ShellExec withParameters;
  withParameters.SetFile(L"tool");
  withParameters.SetParamaters(L"p");
  // A result of 0 does not mean that nothing ran: with parameters present the spooler is passed
  // over, and the tool is still started with p.
  EXPECT_EQ(withParameters.Print(), 0);
  EXPECT_EQ(withParameters.GetOperation(), L"open");
  EXPECT_EQ(programs.wait_for("tool"), std::vector<std::string>{"p"});
}

TEST_F(ShellRequest, ApplicationNamesComeFromTheTableAndTheSettings) {
  programs.add("tool");
  ShellExec request;
  EXPECT_EQ(request.SearchAppName(L"Message Box", cnvAppNameTable), L"quenta-message-box");
  // Names are matched with their letter case, and a miss gives an empty text.
  EXPECT_EQ(request.SearchAppName(L"message box", cnvAppNameTable), L"");

  // The reader gets the key and a default and may replace the program name; returning the default
  // keeps it.
  ShellExec::SetAppSettingReader([](const std::wstring& key, const std::wstring& def) {
    return key == L"Message Box" ? std::wstring(L"tool") : def;
  });
  EXPECT_EQ(request.SetAppName(L"Message Box"), 1);
  // The reader is shared by the whole class, so it is taken out again before later tests can see
  // it. The EXPECT above does not leave the test on failure, so this line is still reached.
  ShellExec::SetAppSettingReader(nullptr);
  EXPECT_EQ(request.GetFile(), Paths::wide(programs.bin() / "tool"));
  // The row's no-quote flag came along.
  request.SetParamaters(L"two words");
  EXPECT_EQ(request.GetParamaters(), L"two words");
}

TEST_F(ShellRequest, ProgramsWorkInTheirOwnFolder) {
  const auto tool = programs.add("tool");
  ShellExec program;
  program.SetFile(L"tool");
  EXPECT_EQ(program.SetExeDirectory(), 1);
  EXPECT_EQ(program.GetDirectory(), Paths::wide(programs.bin()));

  ShellExec windowsName;
  // Keeps SetFile from searching, so the folder is derived from the path text alone. The
  // upper-case .EXE still counts as a program.
  windowsName.SetNonSearch(1);
  windowsName.SetFile(L"/opt/Tools/conv.EXE");
  EXPECT_EQ(windowsName.SetExeDirectory(), 1);
  EXPECT_EQ(windowsName.GetDirectory(), L"/opt/Tools");

  // A document has no program folder to work in: the call returns 0 and the directory stays empty.
  ShellExec doc;
  doc.SetFile(document("d.txt"));
  EXPECT_EQ(doc.SetExeDirectory(), 0);
  EXPECT_EQ(doc.GetDirectory(), L"");
}

TEST_F(ShellRequest, ExplorerOpensTheFolderOfWhatItIsGiven) {
  programs.add("xdg-open");
  const std::wstring doc = document("in folder.txt");
  EXPECT_TRUE(S_Exec::explorer(doc.c_str()));
  EXPECT_EQ(programs.wait_for("xdg-open"), std::vector<std::string>{programs.work().string()});

  std::filesystem::create_directories(programs.work() / "a folder");
  S_Exec request;
  // The switches and quotes in front of the path are dropped. A folder is opened itself, while the
  // file above led to the folder containing it.
  EXPECT_TRUE(request.explorer_(
      (L"/e,/select,\"" + Paths::wide(programs.work() / "a folder") + L"\"").c_str()));
  EXPECT_EQ(programs.wait_for("xdg-open"),
            std::vector<std::string>{(programs.work() / "a folder").string()});
}

TEST_F(ShellRequest, AddressesGoToTheDesktopHandler) {
  programs.add("xdg-open");
  S_Exec request;
  request.SetOperation(L"open");
  // The blank and the quotes must arrive unchanged, and the address must not be turned into a path
  // under the current folder.
  request.SetFile(L"https://example.org/a b?c=\"d\"");
  EXPECT_TRUE(request.Execute());
  EXPECT_EQ(programs.wait_for("xdg-open"),
            std::vector<std::string>{"https://example.org/a b?c=\"d\""});
}

}  // namespace

TEST(S_Exec, ProgramsAreFoundAsFilesOrOnPathAndExistingPathsNormalised) {
  const std::wstring shell = get_which(L"sh");
  ASSERT_FALSE(shell.empty());
  EXPECT_EQ(S_Exec::GetPathEXE(L"sh"), shell);
  EXPECT_EQ(S_Exec::GetPathEXE(shell), shell);
  // A failed lookup returns the name itself and not an empty text, so callers have to use is_which
  // to tell the two apart.
  EXPECT_EQ(S_Exec::GetPathEXE(L"no-such-program-here"), L"no-such-program-here");
  EXPECT_TRUE(is_which(L"sh"));
  EXPECT_FALSE(is_which(L"no-such-program-here"));
  EXPECT_EQ(S_Exec::Normalize(L"/tmp//"), L"/tmp");
  // Only an existing path is tidied; this one comes back as it is, double slash and backslash
  // included.
  EXPECT_EQ(S_Exec::Normalize(L"/no-such//folder\\x"), L"/no-such//folder\\x");
}
