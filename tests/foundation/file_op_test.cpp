/*
 * Exercises copying, moving, deleting, recycling and creating through FileOp objects on real files
 * in a scratch folder. Steps that would destroy something need a yes from the user, so many tests
 * run twice: first without a host, where nobody can agree and the files must stay, then with a
 * FakeHost that answers and records the boxes shown. The host has to be installed before the
 * operation runs, and ScopedHost ties it to the enclosing block. The recycling tests also replace
 * the mount table and the data folder, because these decide whether an entry goes to the Trash and
 * where that is.
 */
#include "foundation/file_op.h"

#include "foundation/disk_info.h"
#include "platform/text_codec.h"
#include "scratch_folder.h"
#include "tests/foundation/file_size_limit.h"
#include "tests/platform/fake_host.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text, so a comparison with expected contents fails
// without an exception.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The scratch folder's mount is a fixed disk unless a test says otherwise.
constexpr const char* kFixedRoot = "/dev/sda1 / ext4 rw 0 0\n";

// A Trash of its own for each test, in place of the user's.
class ScopedDataHome {
 public:
  // The environment belongs to the whole process, so the old value is kept and put back when the
  // object goes out of scope. The object must therefore outlive the operations that look for the
  // Trash.
  explicit ScopedDataHome(const std::string& folder) {
    if (const char* old = std::getenv("XDG_DATA_HOME")) previous_ = old;
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  ~ScopedDataHome() {
    // An empty previous_ stands for a variable that was not set, so it is removed again and not
    // set to empty text.
    if (previous_.empty()) {
      ::unsetenv("XDG_DATA_HOME");
    } else {
      ::setenv("XDG_DATA_HOME", previous_.c_str(), 1);
    }
  }

 private:
  std::string previous_;
};

// Counts the boxes that ask whether to go on. Both the type and the closing line must fit, so
// plain reports with an OK button are not counted.
int question_count(const platform::FakeHost& host) {
  int n = 0;
  for (const auto& box : host.boxes) {
    if (box.type == (platform::mb_yes_no | platform::mb_icon_question) &&
        box.text.ends_with(L"\r\n継続しますか")) {
      ++n;
    }
  }
  return n;
}

}  // namespace

TEST(FileOp, CopyOntoAnExistingFileReplacesItOnlyAfterYes) {
  ScratchFolder dir;
  const std::wstring src = dir.file("a.txt", "new");
  const std::wstring dst = dir.file("b.txt", "old");

  // Headless: nobody can agree, so nothing is replaced.
  FileOp headless(src);
  EXPECT_EQ(headless.Copy(dst), 0);
  EXPECT_EQ(read(dir.native("b.txt")), "old");
  EXPECT_TRUE(headless.IsError());
  EXPECT_NE(headless.GetError().find(L"CopyFile"), std::wstring::npos);

  // No comes first because it leaves "old" in b.txt for the second round; after a yes the file
  // already holds "new". The host is made afresh in each round, so its box count starts at zero.
  for (const int answer : {platform::id_no, platform::id_yes}) {
    platform::FakeHost host;
    host.answer = answer;
    platform::ScopedHost scoped(host);
    FileOp op(src);
    EXPECT_EQ(op.Copy(dst), answer == platform::id_yes ? 1 : 0);
    EXPECT_EQ(read(dir.native("b.txt")), answer == platform::id_yes ? "new" : "old");
    EXPECT_EQ(question_count(host), 1);
    // The question opens with the destination and the error of the first attempt, so the
    // replacement is offered after a plain copy has failed.
    EXPECT_TRUE(host.boxes.front().text.starts_with(dst + L"\r\nError("));
  }
}

TEST(FileOp, AFailedCopyOrMoveLeavesTheFileItWouldReplace) {
  ScratchFolder dir;
  // The file is four times the limit of 16 KiB set below, so the copy breaks off after it has
  // begun writing.
  const std::wstring big = dir.file("big.txt", std::string(64 * 1024, 'n'));
  const std::wstring dst = dir.file("b.txt", "old");
  platform::FakeHost host;
  host.answer = platform::id_yes;
  platform::ScopedHost scoped(host);

  // The disk fills up in the middle of the agreed copy.
  EXPECT_EQ(with_file_size_limit(16 * 1024, [&] { return FileOp(big).Copy(dst); }), 0);
  // A half-written copy would start with a run of n, so eight characters are enough to tell it
  // from "old".
  EXPECT_EQ(read(dir.native("b.txt")).substr(0, 8), "old");

  // The source is gone by the time of the agreed move, so the move fails.
  const std::wstring gone = dir.file("gone.txt", "new");
  // The object is made while the file still exists and the file is removed afterwards, so the
  // failure comes from the move itself and not from a missing name at the start.
  FileOp move(gone);
  fs::remove(dir.native("gone.txt"));
  EXPECT_EQ(move.Move(dst), 0);
  EXPECT_EQ(read(dir.native("b.txt")), "old");
  EXPECT_NE(move.GetError().find(L"FO_MOVE"), std::wstring::npos);
  // The two entries are big.txt and b.txt. A temporary or set-aside file from either failed
  // attempt would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.native("")), {}), 2);  // nothing left over
}

TEST(FileOp, CopyIntoAFolderAndCopyOfAFolder) {
  ScratchFolder dir;
  const std::wstring src = dir.file("a.txt", "data");
  const std::wstring folder = dir.folder("out");
  // The trailing slash names a folder as the destination, and the copy keeps the file name of the
  // source.
  EXPECT_EQ(FileOp(src).Copy(folder + L"/"), 1);
  EXPECT_EQ(read(dir.native("out/a.txt")), "data");

  // A folder is no plain file: the fuller copy takes it with its contents
  // and the first attempt's error stays.
  dir.folder("tree/sub");
  dir.file("tree/sub/x.txt", "x");
  FileOp tree(dir.path("tree"));
  // The contents land directly under the new name, as copy/sub and not copy/tree/sub. The result
  // is 1 although an error stays recorded, so IsError alone does not tell whether the copy was
  // made.
  EXPECT_EQ(tree.Copy(dir.path("copy")), 1);
  EXPECT_EQ(read(dir.native("copy/sub/x.txt")), "x");
  EXPECT_TRUE(tree.IsError());
  EXPECT_NE(tree.GetError().find(L"CopyFile"), std::wstring::npos);
}

TEST(FileOp, RequestsWithoutNameOrOntoItselfAreRefusedAndShown) {
  ScratchFolder dir;
  const std::wstring src = dir.file("a.txt", "data");
  platform::FakeHost host;
  platform::ScopedHost scoped(host);
  struct Case {
    int (*run)(FileOp&, const std::wstring&);
    std::wstring name;
    std::wstring arg;
    std::wstring message;
  };
  // Lambdas without captures convert to the plain function pointer in Case. Those for Delete and
  // Create take the second argument unused, so that the four share one signature.
  const auto copy = [](FileOp& op, const std::wstring& d) { return op.Copy(d); };
  const auto move = [](FileOp& op, const std::wstring& d) { return op.Move(d); };
  const auto del = [](FileOp& op, const std::wstring&) { return op.Delete(); };
  const auto create = [](FileOp& op, const std::wstring&) { return op.Create(); };
  // Messages begin with the object's name, so those for an object without a name begin with the
  // line break.
  const Case cases[] = {
      {copy, L"", L"x", L"\r\n複写元のファイルが指定されていません"},
      {copy, src, L"", src + L"\r\n複写先が指定されていません"},
      {copy, src, src, src + L"\r\n同じファイルに複写することはできません"},
      {move, L"", L"x", L"\r\n移動元のファイルが指定されていません"},
      {move, src, L"", src + L"\r\n移動先が指定されていません"},
      {move, src, src, src + L"\r\n同じファイルに移動することはできません"},
      {del, L"", L"", L"\r\n削除対象のファイルが指定されていません"},
      {create, L"", L"", L"\r\n生成対象のフォルダが指定されていません"},
      {create, src, L"", src + L"\r\n生成対象のフォルダが既に存在します"},
      {create, L"/", L"", L"/\r\nルートフォルダを作成しようとしました"},
  };
  for (const Case& c : cases) {
    // The host is shared by the cases, so the boxes of the previous case must go before the count
    // of one can mean anything.
    host.boxes.clear();
    FileOp op(c.name);
    EXPECT_EQ(c.run(op, c.arg), 0) << platform::to_utf8(c.message);
    EXPECT_EQ(op.GetError(), c.message);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0].text, c.message);
    EXPECT_EQ(host.boxes[0].type, platform::mb_ok);
  }
  // Copying or moving a file onto itself could have emptied or removed it; its contents must have
  // survived the whole table.
  EXPECT_EQ(read(dir.native("a.txt")), "data");
}

TEST(FileOp, MoveEmptiesTheObjectAndAsksBeforeReplacing) {
  ScratchFolder dir;
  const std::wstring src = dir.file("a.txt", "a");
  FileOp op(src);
  EXPECT_EQ(op.Move(dir.path("moved.txt")), 1);
  // After a successful move the object no longer names a file, so IsExist gives 0 even though the
  // file lives on under its new name.
  EXPECT_EQ(op.GetFileName(), L"");
  EXPECT_EQ(op.IsExist(), 0);
  EXPECT_EQ(read(dir.native("moved.txt")), "a");

  const std::wstring other = dir.file("b.txt", "b");
  FileOp refused(other);
  // No host is installed yet, so the question cannot be answered and both files stay as they were.
  EXPECT_EQ(refused.Move(dir.path("moved.txt")), 0);
  EXPECT_EQ(read(dir.native("moved.txt")), "a");
  EXPECT_EQ(read(dir.native("b.txt")), "b");

  platform::FakeHost host;
  host.answer = platform::id_yes;
  platform::ScopedHost scoped(host);
  FileOp agreed(other);
  EXPECT_EQ(agreed.Move(dir.path("moved.txt")), 1);
  EXPECT_EQ(read(dir.native("moved.txt")), "b");
  EXPECT_FALSE(fs::exists(dir.native("b.txt")));

  // Onto an existing folder the entry goes inside it.
  const std::wstring third = dir.file("c.txt", "c");
  dir.folder("into");
  EXPECT_EQ(FileOp(third).Move(dir.path("into")), 1);
  EXPECT_EQ(read(dir.native("into/c.txt")), "c");
}

TEST(FileOp, DeleteAsksForReadOnlyFilesAndFoldersWithContents) {
  ScratchFolder dir;
  const std::wstring plain = dir.file("plain.txt", "p");
  // A writable file goes without a question, even with no host to ask.
  EXPECT_EQ(FileOp(plain).Delete(), 1);
  EXPECT_FALSE(fs::exists(dir.native("plain.txt")));

  const std::wstring locked = dir.file("locked.txt", "l");
  // Taking away the owner's write permission is what makes the file count as read-only.
  fs::permissions(dir.native("locked.txt"), fs::perms::owner_write, fs::perm_options::remove);
  dir.folder("full");
  dir.file("full/x.txt", "x");
  // Headless: neither goes.
  EXPECT_EQ(FileOp(locked).Delete(), 0);
  EXPECT_TRUE(fs::exists(dir.native("locked.txt")));
  EXPECT_EQ(FileOp(dir.path("full")).Delete(), 0);
  EXPECT_TRUE(fs::exists(dir.native("full/x.txt")));

  platform::FakeHost host;
  host.answer = platform::id_yes;
  platform::ScopedHost scoped(host);
  EXPECT_EQ(FileOp(locked).Delete(), 1);
  EXPECT_FALSE(fs::exists(dir.native("locked.txt")));
  EXPECT_EQ(FileOp(dir.path("full")).Delete(), 1);
  EXPECT_FALSE(fs::exists(dir.native("full")));
  // One question for the read-only file and one for the whole folder; the file inside the folder
  // does not raise a third.
  EXPECT_EQ(question_count(host), 2);
}

TEST(FileOp, RecyclePutsTheEntryIntoTheTrashWithItsInfo) {
  ScratchFolder dir;
  ScopedDataHome data(platform::to_utf8(dir.path("data")));
  // With a fixed disk mounted at / the scratch folder qualifies for the Trash; on other mounts
  // Recycle turns into a deletion.
  ScopedMountTable table(kFixedRoot);
  // The space and the percent sign show the two spellings at work: the stored file keeps its name,
  // while the path in the info file is percent-encoded.
  const std::wstring first = dir.file("a b%.txt", "1");
  ASSERT_EQ(FileOp(first).Recycle(), 1);
  EXPECT_FALSE(fs::exists(dir.native("a b%.txt")));
  const fs::path trash = dir.native("data/Trash");
  EXPECT_EQ(read(trash / "files/a b%.txt"), "1");
  const std::string info = read(trash / "info/a b%.txt.trashinfo");
  // The space becomes %20 and the percent sign %25, while the slashes stay as they are.
  const std::string encoded = platform::to_utf8(dir.path()) + "/a%20b%25.txt";
  const std::string head = "[Trash Info]\nPath=" + encoded + "\nDeletionDate=";
  ASSERT_TRUE(info.starts_with(head)) << info;
  const std::string date = info.substr(head.size());
  // A d stands for a digit and the other characters for themselves, so 2023-12-31T23:59:58 with a
  // line break fits. Equal length also rules out text after the date, and it is asserted first
  // because the loop indexes date by the positions of shape.
  const std::string shape = "dddd-dd-ddTdd:dd:dd\n";
  ASSERT_EQ(date.size(), shape.size()) << info;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    // The cast is needed because std::isdigit is undefined for negative char values.
    EXPECT_TRUE(shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(date[i])) != 0
                                : date[i] == shape[i])
        << info;
  }

  // The same name again gets a numbered one; a folder goes whole.
  dir.file("a b%.txt", "2");
  ASSERT_EQ(FileOp(dir.path("a b%.txt")).Recycle(), 1);
  // The number goes in front of the extension, and the info file takes the same numbered name,
  // which keeps the pair together.
  EXPECT_EQ(read(trash / "files/a b%.2.txt"), "2");
  EXPECT_TRUE(fs::exists(trash / "info/a b%.2.txt.trashinfo"));
  dir.folder("tree");
  dir.file("tree/x", "x");
  ASSERT_EQ(FileOp(dir.path("tree")).Recycle(), 1);
  EXPECT_EQ(read(trash / "files/tree/x"), "x");
}

TEST(FileOp, RecycleOffAFixedDiskDeletesOnlyAfterYes) {
  ScratchFolder dir;
  ScopedDataHome data(platform::to_utf8(dir.path("data")));
  // A tmpfs at / does not count as a fixed disk, so Recycle has to ask before it deletes for good.
  ScopedMountTable table("tmpfs / tmpfs rw 0 0\n");
  const std::wstring file = dir.file("a.txt", "a");
  EXPECT_EQ(FileOp(file).Recycle(), 0);
  EXPECT_TRUE(fs::exists(dir.native("a.txt")));

  platform::FakeHost host;
  host.answer = platform::id_yes;
  platform::ScopedHost scoped(host);
  EXPECT_EQ(FileOp(file).Recycle(), 1);
  EXPECT_FALSE(fs::exists(dir.native("a.txt")));
  // The yes agreed to a deletion, so no copy may turn up in the Trash.
  EXPECT_FALSE(fs::exists(dir.native("data/Trash/files/a.txt")));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find(L"固定ディスク以外のファイルは削除になります"),
            std::wstring::npos);
}

TEST(FileOp, CreateMakesEveryMissingLevel) {
  ScratchFolder dir;
  dir.folder("a");
  // The trailing slash is dropped when the object is made. Folder a exists already, so Create has
  // to add b and then c.
  FileOp op(dir.path("a/b/c/"));
  EXPECT_EQ(op.GetFileName(), dir.path("a/b/c"));
  EXPECT_EQ(op.Create(), 1);
  EXPECT_TRUE(fs::is_directory(dir.native("a/b/c")));

  // A file in the way: the level cannot be made, and nobody agrees to go on.
  dir.file("f", "");
  FileOp blocked(dir.path("f/g"));
  EXPECT_EQ(blocked.Create(), 0);
  EXPECT_NE(blocked.GetError().find(L"フォルダの作成に失敗しました"), std::wstring::npos);
}

TEST(FileOp, TextsOfTheObject) {
  ScratchFolder dir;
  FileOp missing(dir.path("none.txt"));
  EXPECT_EQ(missing.IsExist(), 0);
  EXPECT_EQ(missing.GetFileInfStr(), dir.path("none.txt") + L"\r\nファイルが存在しません\r\n");
  missing.ClearError();
  // GetError returns this OK text when there is no error, so an empty string is not the sign of
  // success; IsError is.
  EXPECT_EQ(missing.GetError(), L"＿＿＿　ＯＫ　＿＿＿");
  EXPECT_EQ(missing.IsError(), 0);

  const std::wstring report = dir.file("report.txt", "12345");
  std::tm when{};
  // std::tm counts years from 1900 and months from 0, so 11 is December.
  when.tm_year = 2023 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 31;
  when.tm_hour = 23;
  when.tm_min = 59;
  when.tm_sec = 58;
  // A negative value lets mktime work out whether summer time applies. The fields are local time,
  // as are the texts expected below.
  when.tm_isdst = -1;
  const std::time_t t = std::mktime(&when);
  const utimbuf times{t, t};
  ASSERT_EQ(::utime(dir.native("report.txt").c_str(), &times), 0);
  FileOp op(report);
  // The modification time goes between the name and its extension, as date and then time of day.
  EXPECT_EQ(op.MakeBackName(), L"report.20231231.235958.txt");
  const std::wstring info = op.GetFileInfStr();
  EXPECT_NE(info.find(L"更新日時　2023/12/31 23:59:58\r\n"), std::wstring::npos)
      << platform::to_utf8(info);
  EXPECT_NE(info.find(L"サイズ　　5\r\n"), std::wstring::npos);
  EXPECT_NE(info.find(L"FullName　" + report + L"\r\n"), std::wstring::npos);
  // A name without an extension still gets the dot that would come before it. The file does not
  // exist, so just the last character is checked.
  EXPECT_EQ(FileOp(dir.path("noext")).MakeBackName().back(), L'.');
}
