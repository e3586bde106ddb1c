/*
 * Checks Archive, which stores or loads a run of bytes in one direction fixed at its creation, and
 * the text functions built on it. Most tests work in memory: they store, take Bytes() and load
 * those again through LoadingOf. One test goes through a real file. A failed read sets a state
 * that the tests query with Failed().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/archive.h"
#include "foundation/text_file.h"

namespace {

Archive LoadingOf(const std::vector<char>& bytes) { return Archive::ForLoading(bytes, L"t.bin"); }

TEST(Archive, StringsInEveryLengthForm) {
  Archive out = Archive::ForStoring(L"t.bin");
  const std::wstring longText(300, L'x');
  const std::wstring hugeText(0x10000, L'y');
  for (const std::wstring& s : {std::wstring(L"A"), longText, hugeText}) out.WriteString(s);
  // A string starts with the tag FF FE FF, then its length in units, then UTF-16LE. One byte holds
  // a length of 1; 300 and 0x10000 are too large for one and two bytes, so they take the longer
  // forms.
  EXPECT_EQ(std::vector<char>(out.Bytes().begin(), out.Bytes().begin() + 6),
            (std::vector<char>{'\xFF', '\xFE', '\xFF', 1, 'A', 0}));
  Archive in = LoadingOf(out.Bytes());
  EXPECT_EQ(in.ReadString(), L"A");
  EXPECT_EQ(in.ReadString(), longText);
  EXPECT_EQ(in.ReadString(), hugeText);
  EXPECT_FALSE(in.Failed());
  // Without the tag the bytes are 8-bit characters.
  Archive narrow = LoadingOf({2, 'o', 'k'});
  EXPECT_EQ(narrow.ReadString(), L"ok");
}

TEST(Archive, ShortOrHostileReadsFail) {
  // Four bytes are asked for and three are there. The read gives 0, and the next one gives 0 too,
  // although a single byte could still be had.
  Archive in = LoadingOf({1, 2, 3});
  EXPECT_EQ(in.ReadI32(), 0);
  EXPECT_TRUE(in.Failed());
  EXPECT_EQ(in.ReadU8(), 0);  // stays failed
  // A string claiming 2^32 - 2 units in a few bytes.
  Archive hostile = LoadingOf(
      {'\xFF', '\xFE', '\xFF', '\xFF', '\xFF', '\xFF', '\xFE', '\xFF', '\xFF', '\xFF', 'a', 0});
  EXPECT_EQ(hostile.ReadString(), L"");
  EXPECT_TRUE(hostile.Failed());
  Archive wrongWay = Archive::ForStoring(L"t.bin");
  wrongWay.ReadU8();
  EXPECT_TRUE(wrongWay.Failed());
}

TEST(Archive, FileRoundTrip) {
  const std::wstring path =
      (std::filesystem::temp_directory_path() / "archive_round_trip.bin").wstring();
  Archive out = Archive::ForStoring(path);
  out.WriteI32(-2);
  out.WriteString(L"\u5C64");
  ASSERT_TRUE(out.Save());
  Archive in = Archive::Load(path);
  EXPECT_EQ(in.GetFilePath(), path);
  // Values carry no type or name, so they must be read in the order they were written.
  EXPECT_EQ(in.ReadI32(), -2);
  EXPECT_EQ(in.ReadString(), L"\u5C64");
  EXPECT_EQ(in.Remaining(), 0u);
  EXPECT_FALSE(in.Save());  // a loading archive stores nothing
  std::filesystem::remove(std::filesystem::path(path));
}

TEST(ArchiveText, LoadAndSaveFollowTheByteForms) {
  Archive out = Archive::ForStoring(L"t.txt");
  SaveText(out, L"abc", 0);
  EXPECT_EQ(out.Bytes(), (std::vector<char>{'a', 'b', 'c'}));
  Archive wide = Archive::ForStoring(L"t.txt");
  SaveText(wide, L"\u20AC", 0);  // two bytes in code page 932
  std::wstring back;
  Archive in = LoadingOf(wide.Bytes());
  LoadText(in, back, 0);
  EXPECT_EQ(back, L"\u20AC");
  // A character code page 932 cannot hold goes as UTF-16LE with mark.
  Archive mark = Archive::ForStoring(L"t.txt");
  SaveText(mark, L"\u00E9", 0);
  EXPECT_EQ(mark.Bytes(), (std::vector<char>{'\xFF', '\xFE', '\xE9', 0}));
}

TEST(ArchiveText, LineForms) {
  std::vector<std::wstring> lines{L"one", L"two"};
  Archive f = Archive::ForStoring(L"t.txt");
  // The direction of the archive decides whether the call stores or loads. Loading here appends to
  // the list, and the count of 1 does not limit it to one line.
  TextAccessF(f, lines, 1);
  std::vector<std::wstring> read{L"kept"};
  Archive fin = LoadingOf(f.Bytes());
  TextAccessF(fin, read, 1);
  EXPECT_EQ(read, (std::vector<std::wstring>{L"kept", L"one", L"two"}));

  // Stored as single bytes without separators; loaded as UTF-16 lines.
  Archive c = Archive::ForStoring(L"t.txt");
  TextAccessC(c, lines, 1);
  EXPECT_EQ(c.Bytes(), (std::vector<char>{'o', 'n', 'e'}));
  Archive cin = LoadingOf({'a', 0, '\r', 0, '\n', 0, 'b', 0});
  // This form replaces the list and fills it up to the count: two lines are there, so the third is
  // empty.
  TextAccessC(cin, read, 3);
  EXPECT_EQ(read, (std::vector<std::wstring>{L"a", L"b", L""}));

  Archive lf = LoadingOf({'a', '\r', '\n', 'b', '\n', 'c'});
  // The lines keep their own ends, CR LF or LF. The result is 1 when the full count was read and 0
  // otherwise.
  EXPECT_EQ(TextAccessLF(lf, read, 2, 0), 1);
  EXPECT_EQ(read, (std::vector<std::wstring>{L"a\r\n", L"b\n"}));
  EXPECT_EQ(TextAccessLF(lf, read, 1, 0), 0);  // "c" has no line end
  EXPECT_TRUE(lf.Failed());
  Archive many = LoadingOf({'\n'});
  // A huge count must end in failure and an empty list, not in room made for 2^31 lines.
  EXPECT_EQ(TextAccessLF(many, read, 0x80000000u, 1), 0);
  EXPECT_TRUE(read.empty());
  Archive wlf = Archive::ForStoring(L"t.txt");
  // Storing writes UTF-16LE with neither mark nor separators, although the load above with the
  // same last argument read 8-bit characters.
  TextAccessLF(wlf, lines, 2, 0);
  EXPECT_EQ(wlf.Bytes(), (std::vector<char>{'o', 0, 'n', 0, 'e', 0, 't', 0, 'w', 0, 'o', 0}));
}

}  // namespace
