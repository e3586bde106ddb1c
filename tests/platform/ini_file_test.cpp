/*
 * Pins down how settings files are read and edited: how names match, what is trimmed, where values
 * are cut, which writes are refused, and which bytes stand in the file afterwards. Most tests
 * write a file into a scratch folder, call the ini functions on its path, and compare the value
 * read back or the whole file. The functions get the path on every call and no handle passes
 * between them, so a read after a write checks what really reached the file. The encoding tests
 * start from ready-made files and copy them before writing.
 */
#include "platform/ini_file.h"

#include "file_test_support.h"
#include "platform/text_codec.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::ini_delete_key;
using platform::ini_delete_section;
using platform::ini_get_int;
using platform::ini_get_string;
using platform::ini_set_string;
using platform::ini_write;
using test_support::read_bytes;
using test_support::ScratchFolder;
using test_support::utf16_file;
using test_support::write_bytes;

// Room for the ordinary values here to come back whole. The 12000 characters in the test of cuts
// are longer, so even this size shortens them.
constexpr std::size_t kBuffer = 10000;

// The order of the lines matters. [alpha] comes back after [ Beta ] to continue [Alpha], so
// `later` must be found there, while its `Key=shadowed` must lose to the earlier `Key=plain`.
const wchar_t* const kSemantics =
    L"; comment=not a key\r\n"
    L"top=outside any section\r\n"
    L"[Alpha]\r\n"
    L"Key=plain\r\n"
    L"MixedCase = Value With Spaces   \r\n"
    L"quoted=\"  inside quotes  \"\r\n"
    L"single='single'\r\n"
    L"mismatched=\"open\r\n"
    L"lonequote=\"\r\n"
    L"empty=\r\n"
    L"noequals line\r\n"
    L"dup=first\r\n"
    L"dup=second\r\n"
    L"\t spaced key \u3000=\u3000x \t\r\n"
    L"remark=value ; not a comment\r\n"
    L"[ Beta ]\r\n"
    L"k=beta\r\n"
    L"[alpha]\r\n"
    L"later=from the second part\r\n"
    L"Key=shadowed\r\n"
    L"[Position\\MainFrame]\r\n"
    L"Iconic=1\r\n"
    L"[\u00C4rger]\r\n"
    L"k=umlaut\r\n";

// One lookup and its answer. An expected "<default>" means that the key must not be found; an
// expected empty string means that it is found with nothing after the equals sign.
struct ReadCase {
  const wchar_t* section;
  const wchar_t* key;
  const wchar_t* expected;
};

TEST(IniFile, ReadsWithTheWindowsRules) {
  ScratchFolder folder;
  const auto file = folder.file("semantics.ini");
  write_bytes(file, utf16_file(kSemantics));
  const ReadCase cases[] = {
      {L"Alpha", L"Key", L"plain"},
      {L"ALPHA", L"kEY", L"plain"},                    // case of A-Z ignored
      {L"  Alpha ", L"\tKey ", L"plain"},              // names trimmed
      {L"alpha", L"mixedcase", L"Value With Spaces"},  // value trimmed, inner spaces kept
      {L"Alpha", L"quoted", L"  inside quotes  "},     // one pair of quotes removed
      {L"Alpha", L"single", L"single"},
      {L"Alpha", L"mismatched", L"\"open"},
      {L"Alpha", L"lonequote", L"\""},
      {L"Alpha", L"empty", L""},  // present but empty: not the default
      {L"Alpha", L"noequals line", L"<default>"},
      {L"Alpha", L"dup", L"first"},     // first of two wins
      {L"Alpha", L"spaced key", L"x"},  // U+3000 and tabs are white space
      {L"Alpha", L"remark", L"value ; not a comment"},
      {L"Beta", L"k", L"beta"},                       // header trimmed
      {L"Alpha", L"later", L"from the second part"},  // a repeated section continues
      {L"Position\\MainFrame", L"ICONIC", L"1"},      // backslash in a section name
      {L"\u00C4rger", L"k", L"umlaut"},
      {L"\u00E4rger", L"k", L"<default>"},  // only A-Z fold
      {L"Gamma", L"Key", L"<default>"},
      {L"", L"top", L"<default>"},  // lines before the first header
      {L"Alpha", L"; comment", L"<default>"},
  };
  for (const auto& c : cases) {
    // The default is a text that no value in the file has, so a key that was not found cannot pass
    // for one that was.
    EXPECT_EQ(ini_get_string(file, c.section, c.key, L"<default>", kBuffer), c.expected)
        << "[" << platform::to_utf8(c.section) << "] " << platform::to_utf8(c.key);
  }
}

TEST(IniFile, DefaultsAndBufferCuts) {
  ScratchFolder folder;
  const auto file = folder.file("cuts.ini");
  // The character fits into one wchar_t where that type has 32 bits, so the string has five
  // elements and substr(0, 3) below cuts between whole characters.
  const std::wstring astral(5, L'\U0001F600');
  write_bytes(file, utf16_file(L"[S]\r\nk=plain\r\nastral=" + astral + L"\r\nlong=" +
                               std::wstring(12000, L'x') + L"\r\n"));
  // A missing file answers like a missing key: with the default.
  EXPECT_EQ(ini_get_string(folder.file("missing.ini"), L"S", L"k", L"def", kBuffer), L"def");
  EXPECT_EQ(ini_get_string(file, L"S", L"none", L"def  ", kBuffer), L"def");  // trailing blanks go
  // A default loses blanks at its end but keeps those at its start, unlike a value from the file,
  // which is trimmed on both sides.
  EXPECT_EQ(ini_get_string(file, L"S", L"none", L"  def", kBuffer), L"  def");
  // The size includes a place for the terminator, so 3 leaves two characters of "plain". The
  // default is cut by the same rule: size 4 turns "default" into "def". Size 0 has no room even
  // for the terminator and must give an empty text, not wrap around to a huge length.
  EXPECT_EQ(ini_get_string(file, L"S", L"k", L"", 3), L"pl");
  EXPECT_EQ(ini_get_string(file, L"S", L"none", L"default", 4), L"def");
  EXPECT_EQ(ini_get_string(file, L"S", L"k", L"", 0), L"");
  EXPECT_EQ(ini_get_string(file, L"S", L"long", L"", 10000), std::wstring(9999, L'x'));
  EXPECT_EQ(ini_get_string(file, L"S", L"long", L"", 4096), std::wstring(4095, L'x'));
  // The buffer counts code points here; Windows would count two units each.
  EXPECT_EQ(ini_get_string(file, L"S", L"astral", L"", 4), astral.substr(0, 3));
}

TEST(IniFile, ReadsIntegersAsWindowsDoes) {
  ScratchFolder folder;
  const auto file = folder.file("ints.ini");
  write_bytes(file, utf16_file(L"[I]\r\nneg=-5\r\ntail=12abc\r\ntext=abc\r\nempty=\r\nplus=+7\r\n"
                               L"max=4294967295\r\nspaced=  8  \r\nquoted=\"9\"\r\n"));
  // "-5" wraps to 2^32 - 5 = 0xFFFFFFFB, and "12abc" stops at the first character that is no
  // digit. Text without digits counts as 0, whereas an empty value gives the default 77, just as a
  // missing key does.
  const struct {
    const wchar_t* key;
    std::uint32_t expected;
  } cases[] = {{L"neg", 0xFFFFFFFBu}, {L"tail", 12},  {L"text", 0},   {L"empty", 77},  {L"plus", 7},
               {L"max", 4294967295u}, {L"spaced", 8}, {L"quoted", 9}, {L"missing", 77}};
  for (const auto& c : cases) {
    EXPECT_EQ(ini_get_int(file, L"I", c.key, 77), c.expected) << platform::to_utf8(c.key);
  }
  // The default passes through the same unsigned result, so -1 comes back as 0xFFFFFFFF. Callers
  // that use -1 for "not there" have to compare with that.
  EXPECT_EQ(ini_get_int(file, L"I", L"missing", -1), 0xFFFFFFFFu);
  EXPECT_EQ(ini_get_int(folder.file("none.ini"), L"I", L"neg", 3), 3u);
}

TEST(IniFile, NewFileIsUtf16WithMarkAndCrLf) {
  ScratchFolder folder;
  const auto file = folder.file("new.ini");
  ASSERT_TRUE(ini_set_string(file, L"S", L"k", L"v"));
  // One call on a missing file makes the file, the section header and the entry.
  EXPECT_EQ(read_bytes(file), utf16_file(L"[S]\r\nk=v\r\n"));
}

TEST(IniFile, EditsKeepEverythingElseInPlace) {
  ScratchFolder folder;
  const auto file = folder.file("edit.ini");
  // Section A stands here in two parts, [A] and [a], with an x in both. The steps below depend on
  // that: setting a key changes the first x, deleting reaches both.
  write_bytes(
      file,
      utf16_file(L"; head\r\n[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=2\r\n[a]\r\nx=old twin\r\n"));
  ASSERT_TRUE(ini_set_string(file, L"a", L"X", L"10"));     // stored spelling kept
  // The new line goes in before the blank line, so the blank line and the comment about B stay
  // next to [B]. The blanks around 3 are written as given and fall away on reading.
  ASSERT_TRUE(ini_set_string(file, L"A", L"z", L" 3 "));    // after the last entry of [A]
  // The quotes go into the file unchanged, and reading removes the pair, so a value written with
  // its own quotes comes back without them.
  ASSERT_TRUE(ini_set_string(file, L"C", L"w", L"\"q\""));  // new section at the end
  EXPECT_EQ(read_bytes(file),
            utf16_file(L"; head\r\n[A]\r\nx=10\r\nz= 3 \r\n\r\n; about B\r\n[B]\r\ny=2\r\n[a]\r\n"
                       L"x=old twin\r\n[C]\r\nw=\"q\"\r\n"));
  EXPECT_EQ(ini_get_string(file, L"A", L"z", L"", kBuffer), L"3");
  EXPECT_EQ(ini_get_string(file, L"C", L"w", L"", kBuffer), L"q");

  // Deleting a key reaches every part of the section, so it is gone for good.
  ASSERT_TRUE(ini_delete_key(file, L"A", L"x"));
  // If just the first x had been removed, this read would go on into the [a] part and find "old
  // twin".
  EXPECT_EQ(ini_get_string(file, L"A", L"x", L"gone", kBuffer), L"gone");
  // The names differ in case, and [B] goes with its entry. The comment above its header stays,
  // because it stands in the part that belongs to [A].
  ASSERT_TRUE(ini_delete_section(file, L"b"));
  EXPECT_EQ(read_bytes(file),
            utf16_file(L"; head\r\n[A]\r\nz= 3 \r\n\r\n; about B\r\n[a]\r\n[C]\r\nw=\"q\"\r\n"));
  // Both parts go, and with them the comment about B, which stood between the headers [A] and [a].
  // "; head" comes before the first header and belongs to no section.
  ASSERT_TRUE(ini_delete_section(file, L"A"));
  EXPECT_EQ(read_bytes(file), utf16_file(L"; head\r\n[C]\r\nw=\"q\"\r\n"));

  // Deleting what is not there counts as success, leaves the bytes alone, and does not create a
  // missing file.
  const std::string before = read_bytes(file);
  EXPECT_TRUE(ini_delete_key(file, L"C", L"nothing"));
  EXPECT_TRUE(ini_delete_section(file, L"nothing"));
  EXPECT_TRUE(ini_delete_key(folder.file("missing.ini"), L"C", L"w"));
  EXPECT_EQ(read_bytes(file), before);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "missing.ini"));
}

TEST(IniFile, NullArgumentsDeleteAndEmptyKeyIsRefused) {
  ScratchFolder folder;
  const auto file = folder.file("nulls.ini");
  write_bytes(file, utf16_file(L"[S]\r\na=1\r\nb=2\r\n[T]\r\nc=3\r\n"));
  const std::string original = read_bytes(file);

  // Names and values that could not be read back as they were written. ";a" would become a comment
  // and "[a" a header, and the line breaks in the long value would add a section line and an entry
  // of their own. Such a write must fail as a whole.
  struct Refused {
    const char* why;
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
  } refused[] = {
      {"empty key", L"S", L"", L"x"},
      {"empty key, null value", L"S", L"", nullptr},
      {"blank key", L"S", L"  ", L"x"},
      {"null section", nullptr, L"a", L"x"},
      {"key with =", L"S", L"a=b", L"x"},
      {"key like a comment", L"S", L";a", L"x"},
      {"key like a header", L"S", L"[a", L"x"},
      {"line break in value", L"S", L"a", L"x\r\n[T]\r\nc=injected"},
      {"line break in section", L"S\n[T]", L"a", L"x"},
      {"line break in key", L"S", L"a\nb", L"x"},
  };
  for (const auto& r : refused) {
    EXPECT_FALSE(ini_write(file, r.section, r.key, r.value)) << r.why;
  }
  // The explicit length keeps the null character inside the string. Without it the text would end
  // at "a", which is a valid key, and the write would succeed.
  EXPECT_FALSE(ini_set_string(file, L"S", std::wstring(L"a\0b", 3), L"x"));
  EXPECT_FALSE(ini_set_string(file, L"S", L"a", std::wstring(L"x\0y", 3)));
  // One comparison after all the refusals is enough, since a byte changed by one of them would
  // still show here.
  EXPECT_EQ(read_bytes(file), original);

  // A null value deletes the one key, so b is still there afterwards; a null key, as used below,
  // deletes the whole section but leaves [T] alone.
  ASSERT_TRUE(ini_write(file, L"S", L"a", nullptr));
  EXPECT_EQ(ini_get_string(file, L"S", L"a", L"gone", kBuffer), L"gone");
  EXPECT_EQ(ini_get_string(file, L"S", L"b", L"", kBuffer), L"2");
  ASSERT_TRUE(ini_write(file, L"S", nullptr, nullptr));
  EXPECT_EQ(ini_get_string(file, L"S", L"b", L"gone", kBuffer), L"gone");
  EXPECT_EQ(ini_get_string(file, L"T", L"c", L"", kBuffer), L"3");
  EXPECT_TRUE(ini_write(file, L"T", L"c", L"4"));
  EXPECT_EQ(ini_get_string(file, L"T", L"c", L"", kBuffer), L"4");
}

TEST(IniFile, ListsSectionsAndKeysOnce) {
  ScratchFolder folder;
  const auto file = folder.file("lists.ini");
  // [one] continues [One], and its b is the B from before, so the name is listed once in its first
  // spelling. The comment line and the line with nothing before the equals sign give no key, which
  // leaves a, B and d.
  write_bytes(
      file, utf16_file(L"[One]\r\na=1\r\nB=2\r\n; c=3\r\n[Two]\r\n[one]\r\nb=4\r\nd=5\r\n=6\r\n"));
  EXPECT_EQ(platform::ini_section_names(file), (std::vector<std::wstring>{L"One", L"Two"}));
  EXPECT_EQ(platform::ini_key_names(file, L"ONE"), (std::vector<std::wstring>{L"a", L"B", L"d"}));
  // A section without keys and one that does not exist both give an empty list; ini_section_names
  // is what tells them apart.
  EXPECT_TRUE(platform::ini_key_names(file, L"Two").empty());
  EXPECT_TRUE(platform::ini_key_names(file, L"Three").empty());
  EXPECT_TRUE(platform::ini_section_names(folder.file("missing.ini")).empty());
}

TEST(IniFile, TheThreeReadEncodingsGiveTheSameValues) {
  const std::string data = quenta_test::test_data_folder;
  // Two of the files begin with a byte order mark. The plain UTF-8 and code page 932 files have
  // none, so their encoding must be worked out from the content.
  for (const char* name : {"settings_utf16le.ini", "settings_utf8_bom.ini", "settings_utf8.ini",
                           "settings_cp932.ini"}) {
    const std::wstring file = platform::from_utf8(data + "/" + name);
    // The checks below run once for each file, so the trace is what names the file in a failure
    // message.
    SCOPED_TRACE(name);
    EXPECT_EQ(ini_get_string(file, L"general", L"NAME", L"", kBuffer), L"図面 テスト");
    EXPECT_EQ(ini_get_int(file, L"General", L"Count", 0), 42u);
    EXPECT_EQ(ini_get_string(file, L"General", L"path", L"", kBuffer), L"/data/模型/");
    EXPECT_EQ(ini_get_string(file, L"日本語", L"キー", L"", kBuffer), L"値");
    EXPECT_EQ(platform::ini_section_names(file),
              (std::vector<std::wstring>{L"General", L"日本語"}));
  }
}

TEST(IniFile, AWriteKeepsTheEncodingOfTheFile) {
  ScratchFolder folder;
  const std::string data = quenta_test::test_data_folder;
  struct {
    const char* name;
    std::string mark;
    platform::SettingsEncoding encoding;
  } cases[] = {{"settings_utf16le.ini", "\xFF\xFE", platform::SettingsEncoding::utf16le_bom},
               {"settings_utf8_bom.ini", "\xEF\xBB\xBF", platform::SettingsEncoding::utf8_bom},
               {"settings_utf8.ini", "", platform::SettingsEncoding::utf8},
               {"settings_cp932.ini", "", platform::SettingsEncoding::cp932}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = folder.file(c.name);
    // Writes go to a copy, so the shared test data stays as the other tests expect it.
    std::filesystem::copy_file(data + "/" + c.name, test_support::native(file));
    ASSERT_TRUE(ini_set_string(file, L"General", L"Added", L"追加"));
    const std::string bytes = read_bytes(file);
    // With an empty mark this compares two empty strings and always passes. For those files the
    // decoded encoding below is the real check.
    EXPECT_EQ(bytes.substr(0, c.mark.size()), c.mark);
    const auto decoded = platform::decode_settings_text(bytes);
    EXPECT_EQ(decoded.encoding, c.encoding);
    // The text searched for pins two things: the entry lands at the end of [General], before the
    // next header, and the two blanks after the path survive, so lines that were not edited are
    // kept as they were.
    EXPECT_NE(decoded.text.find(L"/data/模型/  \r\nAdded=追加\r\n[日本語]"), std::wstring::npos);
  }
  // Code page 932 cannot hold this value: the file turns into UTF-16LE
  // rather than losing the character.
  const auto file = folder.file("settings_cp932.ini");
  // Goes on with the copy that the loop above left in the folder, so the loop has to run first.
  ASSERT_TRUE(ini_set_string(file, L"General", L"Emoji", L"\U0001F600"));
  EXPECT_EQ(read_bytes(file).substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(ini_get_string(file, L"General", L"Emoji", L"", kBuffer), L"\U0001F600");
  // Values written before the change of encoding must come through it as well.
  EXPECT_EQ(ini_get_string(file, L"日本語", L"キー", L"", kBuffer), L"値");
}

TEST(IniFile, LineFeedOnlyFilesAreWrittenBackWithCrLf) {
  ScratchFolder folder;
  const auto file = folder.file("lf.ini");
  // Mixes line feeds, a blank line, a lone carriage return after [T], and a last line with no line
  // end.
  write_bytes(file, "[S]\na=1\n\n[T]\rb=2");
  EXPECT_EQ(ini_get_string(file, L"T", L"b", L"", kBuffer), L"2");
  ASSERT_TRUE(ini_set_string(file, L"S", L"c", L"3"));
  // One edit rewrites the line ends of the whole file and closes the last line too. The new key
  // goes before the blank line, and no byte order mark is added.
  EXPECT_EQ(read_bytes(file), "[S]\r\na=1\r\nc=3\r\n\r\n[T]\r\nb=2\r\n");
}

}  // namespace
