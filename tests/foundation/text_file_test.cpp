/*
 * Exercises loading, saving, converting and probing of text files against real files in a scratch
 * folder, comparing raw bytes as well as decoded text. Fixture files hold one text in several
 * encodings, and the loaders must agree on it while the writers must reproduce those files byte
 * for byte. A host object records the requested pauses instead of waiting, so retry behaviour can
 * be checked by counting them. The last tests limit the file size or mount a tiny file system, to
 * prove that a failed write leaves the old content in place and no extra file behind.
 */
#include "foundation/text_file.h"

#include "foundation/progress.h"
#include "tests/foundation/file_size_limit.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/foundation/waiting_host.h"
#include "tests/platform/lock_holder.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// The two constants describe the same content: kText keeps its CR LF ends and kLines drops them.
// The final CR LF ends the second line and does not start an empty third one.
const std::wstring kText = L"日本語のテキスト\r\nline 2: ｶﾀｶﾅ and ASCII\r\n";
const std::vector<std::wstring> kLines = {L"日本語のテキスト", L"line 2: ｶﾀｶﾅ and ASCII"};

std::string native(const std::wstring& path) { return platform::to_utf8(path); }

std::wstring fixture(const char* name) {
  return platform::from_utf8(std::string(quenta_test::test_data_folder) + "/text/" + name);
}

// Reads in binary mode so that line ends and marks stay as stored. A file that cannot be opened
// gives an empty string, so this helper alone cannot tell a missing file from an empty one.
std::string bytes_of(const std::wstring& path) {
  std::ifstream in(native(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes a string_view so that a caller can pass an explicit length; a plain literal would end at
// its first zero byte.
std::vector<char> v(std::string_view bytes) {
  return std::vector<char>(bytes.begin(), bytes.end());
}

// The message level is reset through a static call and outlives a single test, so it is reset on
// both sides: a level left by an earlier test cannot change this one, nor can this one affect the
// next.
class TextFile : public ::testing::Test {
 protected:
  TextFile() { MessageBase::ResetLevel(); }
  ~TextFile() override { MessageBase::ResetLevel(); }

  WaitingHost host;  // no real pauses
  ScratchFolder folder;
};

TEST_F(TextFile, EveryEncodingLoadsToTheSameText) {
  struct Case {
    const char* name;
    std::int32_t mark;
    std::int32_t code;
    int wide;
  };
  // The UTF-8 file without a mark and the code page 932 file both report 0 for mark and code. Zero
  // therefore means "not stated", and the loaders must tell the two apart by their bytes.
  const Case cases[] = {
      {"utf8.txt", 0, 0, 0},
      {"utf8_bom.txt", 8, 8, 0},
      {"utf16le_bom.txt", 16, 16, 1},
      {"cp932.txt", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = fixture(c.name);
    EXPECT_EQ(LoadText(path.c_str()), kText);
    EXPECT_EQ(LoadTextFile(path.c_str()), kLines);
    // The overload for a string replaces what it held, while the one for lines appends after the
    // entries already there, as "kept" shows.
    std::wstring text = L"stale";
    EXPECT_EQ(LoadText(path, text), 1);
    EXPECT_EQ(text, kText);
    std::vector<std::wstring> lines = {L"kept"};
    EXPECT_EQ(LoadText(path, lines), 1);
    EXPECT_EQ(lines, (std::vector<std::wstring>{L"kept", kLines[0], kLines[1]}));
    EXPECT_EQ(FileGetCharCodeBOM(path), c.mark);
    EXPECT_EQ(FileGetCharCode(path), c.code);
    EXPECT_EQ(FileIsWideChar(path), c.wide);
    EXPECT_TRUE(File_Is_Text(path.c_str()));
  }
  const std::wstring xml = fixture("declared_utf8.xml");
  EXPECT_EQ(FileGetCharCode(xml), 8);
  std::wstring text;
  EXPECT_EQ(LoadText(xml, text), 1);
  EXPECT_EQ(text, L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<名前>値</名前>\r\n");
}

TEST_F(TextFile, MissingAndEmptyFiles) {
  const std::wstring missing = folder.path("missing.txt");
  EXPECT_EQ(LoadText(missing.c_str()), L"");
  EXPECT_TRUE(host.sleeps.empty());  // no waiting for a missing file
  std::wstring text = L"stale";
  EXPECT_EQ(LoadText(missing, text), 0);
  EXPECT_EQ(text, L"");
  // With nothing to append, the line overload returns 0 and leaves the list alone, whereas the
  // string overload above has cleared its stale text.
  std::vector<std::wstring> lines = {L"kept"};
  EXPECT_EQ(LoadText(folder.file("empty.txt", ""), lines), 0);
  EXPECT_EQ(lines, std::vector<std::wstring>{L"kept"});
  EXPECT_TRUE(ReadHead(missing.c_str(), 10).empty());
  // FileLoadBA returns 0 for a missing file and for an empty one. Only the buffer differs: it
  // keeps its old byte in the first case and is cleared in the second.
  std::vector<std::uint8_t> ba = {1};
  EXPECT_EQ(FileLoadBA(missing, &ba), 0);
  EXPECT_EQ(ba, std::vector<std::uint8_t>{1});
  EXPECT_EQ(FileLoadBA(folder.path("empty.txt"), &ba), 0);
  EXPECT_TRUE(ba.empty());
}

TEST_F(TextFile, DecodingBytes) {
  struct Case {
    std::string_view bytes;
    int loadWC;
    std::wstring text;
  };
  // Literals are split after \xFE and \xBF because a hex escape takes in as many hex digits as
  // follow, and the letter A is one. The explicit lengths keep the zero bytes. With loadWC set to
  // 1 the mark stays in the text: FF FE 41 00 becomes U+FEFF and A, where 0 gives just A.
  const Case cases[] = {
      {std::string_view("\xFE\xFF\0A\0B", 6), 0, L"AB"},
      {std::string_view("\xFF\xFE"
                        "A\0",
                        4),
       0, L"A"},
      {std::string_view("\xFF\xFE"
                        "A\0\0\0B\0",
                        8),
       0, L"A"},  // up to the first zero unit
      {"\xEF\xBB\xBF"
       "A",
       0, L"A"},
      {std::string_view("\xFF\xFE"
                        "A\0",
                        4),
       1, L"\uFEFFA"},
      {"\x93\xFA\x96\x7B", 0, L"日本"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", 0, L"日本"},
      {"", 0, L""},
  };
  for (const auto& c : cases) {
    std::wstring text = L"stale";
    // Decoding returns 1 in all rows, even for no bytes at all, and then the stale text has to be
    // gone.
    EXPECT_EQ(LoadText(v(c.bytes), text, c.loadWC), 1);
    EXPECT_EQ(text, c.text);
  }
}

TEST_F(TextFile, WritersProduceTheExactBytes) {
  struct Case {
    const char* name;
    // Wrapping the call and its success test in one function lets writers that return bool and
    // writers that return 1 share the loop, and lets it run each of them on two paths.
    std::function<bool(const std::wstring&)> write;
    std::string bytes;
  };
  const Case cases[] = {
      {"utf8 with mark",
       [](const std::wstring& p) {
         return SaveUTF8(p.c_str(), {L"a", L"b"}, true);
       },
       "\xEF\xBB\xBF"
       "a\r\nb\r\n"},
      {"utf8 without mark",
       [](const std::wstring& p) {
         // The empty string is a line of its own, so the file ends in two CR LF pairs. An empty
         // list differs: it writes no bytes, not even the mark that was asked for.
         return SaveUTF8(p.c_str(), {L"日本", L""}, false);
       },
       "\xE6\x97\xA5\xE6\x9C\xAC\r\n\r\n"},
      {"utf8 empty list", [](const std::wstring& p) { return SaveUTF8(p.c_str(), {}, true); }, ""},
      {"ansi", [](const std::wstring& p) { return SaveText(p, L"abc", 0) == 1; }, "abc"},
      {"ansi japanese", [](const std::wstring& p) { return SaveText(p, L"日本語", 0) == 1; },
       "\x93\xFA\x96\x7B\x8C\xEA"},
      {"ansi cannot hold", [](const std::wstring& p) { return SaveText(p, L"é", 0) == 1; },
       std::string("\xFF\xFE\xE9\0", 4)},
      {"wide", [](const std::wstring& p) { return SaveText(p, L"ab", 1) == 1; },
       std::string("\xFF\xFE"
                   "a\0b\0",
                   6)},
      {"lines",
       [](const std::wstring& p) {
         // The second line already ends in CR LF and does not get another. In the "ansi cannot
         // hold" row above, é has no place in code page 932, so the file becomes UTF-16 with a
         // mark, FF FE E9 00, although wide output was not requested.
         return SaveText(p, std::vector<std::wstring>{L"a", L"b\r\n"}, 0) == 1;
       },
       "a\r\nb\r\n"},
      {"wide lines",
       [](const std::wstring& p) { return SaveText(p, std::vector<std::wstring>{L"a"}, 1) == 1; },
       std::string("\xFF\xFE"
                   "a\0\r\0\n\0",
                   8)},
      {"bytes",
       [](const std::wstring& p) {
         return FileSaveBA(p, {0, 1, 0xFF}) == 1;
       },
       std::string("\0\1\xFF", 3)},
      {"verified", [](const std::wstring& p) { return v_c_Save(p.c_str(), v("xyz"), 0); }, "xyz"},
      {"verified empty", [](const std::wstring& p) { return v_c_Save(p.c_str(), {}, 0); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The old content is 16 bytes, longer than any expected result, so a writer that fails to cut
    // the file would leave a visible tail.
    const std::wstring path = folder.file("out.txt", "previous content");
    EXPECT_TRUE(c.write(path));
    EXPECT_EQ(bytes_of(path), c.bytes);
    // No writer makes a missing folder: the open fails (at once, or after
    // the waiting open's tries), and nothing is left behind.
    host.sleeps.clear();
    EXPECT_FALSE(c.write(folder.path("new/out.txt")));
    EXPECT_FALSE(std::filesystem::exists(folder.native("new")));
    // This is an upper bound only: a writer that fails at once records no pause and passes too.
    EXPECT_LE(host.sleeps.size(), 99u);
  }
  // A length of -1 takes the whole string; otherwise the number counts characters, so 2 of abc
  // gives ab.
  EXPECT_EQ(ws_To_UTF8(L"aé", -1), "a\xC3\xA9");
  EXPECT_EQ(ws_To_UTF8(L"abc", 2), "ab");
}

TEST_F(TextFile, AVerifiedSaveGivesUpOnAFileThatStaysEmpty) {
  // A null device of our own where one can be made (as root, where a fault
  // here could replace the system's), else a link to the system's, which a
  // fault of an ordinary user cannot replace.
  const std::wstring null_device = folder.path("null");
  if (::mknod(native(null_device).c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
    ASSERT_EQ(::symlink("/dev/null", native(null_device).c_str()), 0);
  }
  // The null device accepts the bytes but keeps none, so checking the result can never succeed.
  // The save must therefore stop after a fixed number of tries and return false, with no pause
  // after the last one.
  EXPECT_FALSE(v_c_Save(null_device.c_str(), v("abc"), 0));
  EXPECT_EQ(host.sleeps, std::vector<std::uint32_t>(11, 10));  // 12 writes, 10 ms apart
}

TEST_F(TextFile, RoundTripsThroughEveryWriter) {
  // The same path is rewritten four times, each time replacing another encoding. The loads at the
  // end depend on the last writer, which leaves UTF-8 without a mark.
  const std::wstring path = folder.path("round.txt");
  ASSERT_EQ(SaveText(path, kText, 0), 1);
  EXPECT_EQ(bytes_of(path), bytes_of(fixture("cp932.txt")));
  EXPECT_EQ(LoadText(path.c_str()), kText);
  ASSERT_EQ(SaveText(path, kText, 1), 1);
  EXPECT_EQ(bytes_of(path), bytes_of(fixture("utf16le_bom.txt")));
  ASSERT_TRUE(SaveUTF8(path.c_str(), kLines, true));
  EXPECT_EQ(bytes_of(path), bytes_of(fixture("utf8_bom.txt")));
  ASSERT_TRUE(SaveUTF8(path.c_str(), kLines, false));
  EXPECT_EQ(bytes_of(path), bytes_of(fixture("utf8.txt")));
  std::vector<std::uint8_t> ba;
  EXPECT_EQ(FileLoadBA(path, &ba), 1);
  EXPECT_EQ(std::string(ba.begin(), ba.end()), bytes_of(fixture("utf8.txt")));
  EXPECT_EQ(FileLoadBA(path, nullptr), 0);
  EXPECT_EQ(v_c_Load(path.c_str()), v(bytes_of(path)));
}

TEST_F(TextFile, ChangingToWideCharacters) {
  const std::wstring path = folder.path("convert.txt");
  // The conversion rewrites its file in place, so it works on a copy and the fixture stays usable
  // for other tests.
  std::filesystem::copy_file(native(fixture("cp932.txt")), native(path));
  EXPECT_EQ(FileChangeWideChar(path), 1);
  EXPECT_EQ(bytes_of(path), bytes_of(fixture("utf16le_bom.txt")));

  const std::string big_endian("\xFE\xFF\0A", 4);
  const std::wstring be = folder.file("be.txt", big_endian);
  // Text that is already wide counts as success and is not touched, even in big-endian order. A
  // result of 1 therefore does not promise a little-endian file.
  EXPECT_EQ(FileChangeWideChar(be), 1);
  EXPECT_EQ(bytes_of(be), big_endian);

  // An empty file gains only the two bytes of the mark.
  EXPECT_EQ(FileChangeWideChar(folder.file("empty.txt", "")), 1);
  EXPECT_EQ(bytes_of(folder.path("empty.txt")), "\xFF\xFE");
}

TEST_F(TextFile, NothingIsConvertedThatCouldNotBeRead) {
  const std::wstring path = folder.file("held.txt", "plain text");
  test_support::LockHolder writer(native(path), true);
  // The lock must be in place before the conversion starts. Without this check a lock that was
  // never taken would look like a conversion that wrongly succeeded.
  ASSERT_TRUE(writer.held());
  EXPECT_EQ(FileChangeWideChar(path), 0);
  writer.release();
  EXPECT_EQ(bytes_of(path), "plain text");
}

TEST_F(TextFile, ChangingText) {
  std::vector<std::wstring> lines = {L"a-a-a", L"none", L"aa"};
  // The search goes on behind the inserted text; starting inside it would find a again and never
  // end. The result is a success flag and not a count: five replacements are made here and it is
  // 1.
  EXPECT_EQ(ChangeText(L"a", L"aXa", lines), 1);  // never inside what was put in
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"aXa-aXa-aXa", L"none", L"aXaaXa"}));
  EXPECT_EQ(ChangeText(L"", L"x", lines), 0);
  // No line contains a lower-case x, so success does not mean that something was found. Only the
  // empty search text above is refused.
  EXPECT_EQ(ChangeText(L"x", L"x", lines), 1);

  const std::wstring src = folder.path("src.txt");
  std::filesystem::copy_file(native(fixture("utf8_bom.txt")), native(src));
  const std::wstring dst = folder.path("dst.txt");
  EXPECT_TRUE(ChangeText(L"ASCII", L"ＡＳＣＩＩ", src, dst));
  EXPECT_EQ(LoadText(dst.c_str()), L"日本語のテキスト\r\nline 2: ｶﾀｶﾅ and ＡＳＣＩＩ\r\n");
  EXPECT_EQ(bytes_of(src), bytes_of(fixture("utf8_bom.txt")));
  // With an empty source name the last argument is both read and written. Its UTF-8 mark is not
  // carried over, because the result is stored in code page 932.
  EXPECT_TRUE(ChangeText(L"line", L"LINE", L"", src));  // in place, code page 932
  EXPECT_EQ(LoadText(src.c_str()), L"日本語のテキスト\r\nLINE 2: ｶﾀｶﾅ and ASCII\r\n");
  EXPECT_FALSE(ChangeText(L"a", L"b", folder.path("missing.txt"), dst));
  EXPECT_FALSE(ChangeText(L"a", L"b", L"", L""));
  EXPECT_FALSE(ChangeText(L"", L"b", src, dst));
}

TEST_F(TextFile, HeadsAndContentTests) {
  const std::wstring three = folder.file("three", "abc");
  std::vector<char> expected(22, '\0');
  expected[0] = 'a';
  expected[1] = 'b';
  expected[2] = 'c';
  // Asking for 10 gives 22 bytes, of which all after the three from the file are zero. The size of
  // the result therefore does not tell how much was read.
  EXPECT_EQ(ReadHead(three.c_str(), 10), expected);

  struct Case {
    const char* name;
    std::string bytes;
    bool zip;
    bool text;
  };
  // Only the signatures PK 03 04 and PK 05 06 at the start make a ZIP; PK 01 02 does not. A zero
  // byte alone does not rule out text: the xml row has one at its end and a control byte in front,
  // yet it passes.
  const Case cases[] = {
      {"a.zip", std::string("PK\x03\x04readable names.txt", 22), true, false},
      {"end.zip", std::string("PK\x05\x06", 4), true, false},
      {"central", std::string("PK\x01\x02", 4), false, true},
      {"empty", "", false, true},
      {"binary", std::string("\x01\0", 2) + std::string(62, '\x80'), false, false},
      {"short binary", std::string("\x01\x02\0\x03\x80\x81\0\0", 8), false,
       true},  // 2 characters for 8 bytes
      {"xml", std::string("\x01<?xml\0", 7), false, true},
      {"ascii", "plain words\r\n", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = folder.file(c.name, c.bytes);
    EXPECT_EQ(File_Is_ZIP(path.c_str()), c.zip);
    EXPECT_EQ(File_Is_Text(path.c_str()), c.text);
  }
  EXPECT_FALSE(File_Is_ZIP(folder.path("missing").c_str()));
  // The marker may stand anywhere in the text, but its case has to match.
  EXPECT_TRUE(String_Is_xml(L"x <?xml"));
  EXPECT_FALSE(String_Is_xml(L"<?XML"));
}

TEST_F(TextFile, OnlyTheHeadOfALargeFileIsProbed) {
  // Text for its first megabyte, then eight megabytes of zeros: the probe
  // judges by the head and never loads the rest.
  std::string line = "a line of plain text\r\n";
  std::string head;
  while (head.size() < (1 << 20)) head += line;
  const std::wstring path = folder.file("large", head);
  // Growing the file this way fills the new part with zeros without writing eight megabytes.
  std::filesystem::resize_file(native(path), head.size() + (8 << 20));
  EXPECT_TRUE(File_Is_Text(path.c_str()));

  std::string binary_head = head;
  // A single zero inside the head is enough to reject the file. This shows that the test above
  // passes because the tail was not examined, and not because zeros go unnoticed.
  binary_head[100] = '\0';
  EXPECT_FALSE(File_Is_Text(folder.file("binary head", binary_head).c_str()));
}

TEST_F(TextFile, DeclaredEncodings) {
  struct Case {
    std::wstring text;
    std::int32_t code;
  };
  // Single or double quotes and either case of the name are accepted. Ten lines stand before the
  // declaration in the row that starts with 1, which is too far down to count. An encoding=
  // without <?xml before it gives 0 as well.
  const Case cases[] = {
      {L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", 16},
      {L"<?xml version=\"1.0\" encoding='shift_jis'?>", 74},
      {L"<?xml version=\"1.0\" encoding=\"utf-8\"?>", 8},
      {L"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n<?xml encoding=\"UTF-8\"?>", 0},
      {L"<?xml encoding=\"latin1\"?>\r\n<?xml encoding=\"UTF-8\"?>", 0},  // the first one decides
      {L"encoding=\"UTF-8\" xml", 0},
      {L"plain", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringGetCharCode(c.text), c.code) << platform::to_utf8(c.text);
  }
}

TEST_F(TextFile, AFullDiskLeavesEveryOldFileIntact) {
  // Files may grow to 16 bytes: every writer below needs more, so its write
  // is cut short and then refused, as on a full disk.
  const std::vector<std::string> names = {"utf8",     "text",   "lines", "bytes",
                                          "verified", "change", "wide"};
  for (const auto& name : names) folder.file(name, "old content");
  const std::string big(100, 'x');
  const std::wstring wide_big(100, L'x');
  // Each writer owns one bit, so the result names the culprits: 5 would mean SaveUTF8 and the
  // SaveText for lines. Even the smallest output, the wide form of "old content", needs 2 + 22 =
  // 24 bytes and so passes the limit of 16.
  const int status = with_file_size_limit(16, [&] {
    int wrong = 0;
    if (SaveUTF8(folder.path("utf8").c_str(), {wide_big}, true)) wrong |= 1;
    if (SaveText(folder.path("text"), wide_big, 0) != 0) wrong |= 2;
    if (SaveText(folder.path("lines"), std::vector<std::wstring>{wide_big}, 1) != 0) wrong |= 4;
    if (FileSaveBA(folder.path("bytes"), std::vector<std::uint8_t>(100, 1)) != 0) wrong |= 8;
    if (v_c_Save(folder.path("verified").c_str(), v(big), 0)) wrong |= 16;
    if (ChangeText(L"old", wide_big, folder.path("change"), L"")) wrong |= 32;
    if (FileChangeWideChar(folder.path("wide")) != 0) wrong |= 64;
    return wrong;
  });
  EXPECT_EQ(status, 0) << "writers that reported success: bit mask";
  for (const auto& name : names) EXPECT_EQ(bytes_of(folder.path(name)), "old content") << name;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.native("")), {}),
            static_cast<std::ptrdiff_t>(names.size()));  // no temporary files left
}

bool write_proc_file(const char* file, const std::string& text) {
  std::ofstream out(file);
  // The flush belongs inside the tested expression: the kernel accepts or refuses the text when it
  // is written, and an error raised only when the stream closes would be lost.
  return static_cast<bool>(out << text << std::flush);
}

// Mounts a 64 KiB tmpfs on `folder` in a mount namespace of the calling
// (child) process only. An ordinary user gets one in a user namespace of its
// own, where it is root over its own user and group only. False when this
// system allows neither.
bool mount_small_tmpfs(const std::string& folder) {
  // Both ids are read before any unshare, because in a new user namespace without a mapping the
  // calls return the overflow id instead of the real one.
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // Files made there need their group mapped too; mapping it needs
    // setgroups refused first.
    if (!write_proc_file("/proc/self/setgroups", "deny") ||
        !write_proc_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !write_proc_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      return false;
    }
  }
  // Making the whole mount tree private comes first; with shared propagation the tmpfs could also
  // appear in the namespace of the parent.
  return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
         ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k") == 0;
}

TEST_F(TextFile, ASmallFileSystemFillsUp) {
  const std::string disk = native(folder.folder("disk"));
  const pid_t child = ::fork();
  // The child leaves through _exit on every path, so it never runs the test framework's reporting
  // or the fixture's destructors, which belong to the parent. Its exit code names the failed step,
  // 1 to 4, and 77 means that the mount was not possible.
  if (child == 0) {
    if (!mount_small_tmpfs(disk)) ::_exit(77);
    const std::wstring path = platform::from_utf8(disk + "/list.txt");
    if (!SaveUTF8(path.c_str(), {L"old"}, false)) ::_exit(1);
    // That is 20000 lines of 24 characters plus CR LF, 520000 bytes against 64 KiB, so the disk
    // fills in the middle of the write.
    const std::vector<std::wstring> many(20000, L"a line that will not fit");
    if (SaveUTF8(path.c_str(), many, true)) ::_exit(2);
    if (bytes_of(path) != "old\r\n") ::_exit(3);
    if (std::distance(std::filesystem::directory_iterator(disk), {}) != 1) ::_exit(4);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The exit code has a meaning only if the child ended normally, so this is checked before the
  // code is read.
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) {
    GTEST_SKIP() << "needs root or user namespaces to mount a small file system";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
