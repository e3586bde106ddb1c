/*
 * Checks the conversions between wide strings and UTF-8, UTF-16LE and the Windows code pages, and
 * the character tables that go with them. Text that fits must come back unchanged, while malformed
 * bytes cost a substitute character and leave their neighbours intact. The expected values take a
 * wide character to be a whole code point, so an emoji counts as one.
 */
#include "platform/text_codec.h"
#include "platform/char_class.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::from_cp932;
using platform::from_utf16le;
using platform::from_utf8;
using platform::to_cp932;
using platform::to_utf16le;
using platform::to_utf8;

TEST(TextCodec, Utf8RoundTripIncludingAstralCharacters) {
  const std::wstring text = L"abc 日本語 \u3000 \U0001F600 end";
  EXPECT_EQ(from_utf8(to_utf8(text)), text);
  EXPECT_EQ(to_utf8(L"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(TextCodec, MalformedUtf8BecomesReplacementWithoutLosingTheRest) {
  EXPECT_EQ(from_utf8("a\xC3"), L"a\uFFFD");
  // E6 97 begins a three-byte sequence that z breaks off: the two bytes together give one U+FFFD,
  // and z is still decoded.
  EXPECT_EQ(from_utf8("a\xE6\x97z"), L"a\uFFFDz");
  EXPECT_EQ(from_utf8("\xC0\x80x"), L"\uFFFDx");  // overlong NUL
  EXPECT_EQ(from_utf8("\xFFok"), L"\uFFFDok");
}

TEST(TextCodec, Utf16leUsesSurrogatePairsBeyondBmp) {
  const std::string bytes = to_utf16le(L"A\U0001F600");
  // U+1F600 less 0x10000 is 0xF600, whose upper ten bits are 0x3D and lower ten 0x200, giving D83D
  // DE00, low byte first. The length is passed because the bytes contain NULs.
  EXPECT_EQ(bytes, std::string("A\0\x3D\xD8\x00\xDE", 6));
  EXPECT_EQ(from_utf16le(bytes), L"A\U0001F600");
  // The literal is split because an A straight after \xD8 would be read as another hex digit.
  EXPECT_EQ(from_utf16le(std::string("\x00\xD8"
                                     "A\0",
                                     4)),
            L"\uFFFDA");                                  // lone high surrogate
  EXPECT_EQ(from_utf16le(std::string("A\0B", 3)), L"A");  // odd trailing byte
}

TEST(TextCodec, Cp932RoundTripOfJapaneseText) {
  const std::wstring text = L"図面 テスト ｶﾅ \u3000全角";
  const auto encoded = to_cp932(text);
  EXPECT_FALSE(encoded.used_default);
  EXPECT_EQ(encoded.bytes.substr(0, 4), "\x90\x7D\x96\xCA");  // 図面
  EXPECT_EQ(from_cp932(encoded.bytes), text);
}

TEST(TextCodec, Cp932SubstitutesWhatDoesNotFit) {
  const auto encoded = to_cp932(L"a\U0001F600b\u00E9", '_');
  EXPECT_TRUE(encoded.used_default);
  EXPECT_EQ(encoded.bytes, "a_b_");
  // The substitute may be longer than one byte and is written whole for each character that does
  // not fit.
  EXPECT_EQ(to_cp932(L"\u00E9\u65E5\U0001F600", "__").bytes, "__\x93\xFA__");
  EXPECT_FALSE(platform::fits_cp932(L"\U0001F600"));
  EXPECT_TRUE(platform::fits_cp932(L"日本"));
}

TEST(TextCodec, BrokenCp932BytesDoNotStopDecoding) {
  // In code page 932 the substitute is the katakana middle dot U+30FB, not the U+FFFD of the other
  // decoders.
  EXPECT_EQ(from_cp932("a\x81"), L"a\u30FB");  // lead byte at the end
  EXPECT_EQ(from_cp932("x\xA0y"), L"x\u30FBy");
}

TEST(TextCodec, OtherCodePagesByTheirIconvName) {
  EXPECT_EQ(platform::from_code_page("caf\xE9 \xB0", "CP1252"), L"caf\u00E9 \u00B0");
  EXPECT_EQ(platform::from_code_page("\xC0\xE1", "CP1251"), L"\u0410\u0431");
  EXPECT_EQ(platform::from_code_page("a\x81", "CP1252"), L"a\uFFFD");  // 0x81 is unassigned
  // An unknown page gives no value at all, which a caller can tell from an empty text.
  EXPECT_EQ(platform::from_code_page("x", "NO-SUCH-PAGE"), std::nullopt);
}

// Every code page that metafile fonts and drawing files name: a text ending
// in a letter that a combining decoder holds back until the end goes there
// and back unchanged.
TEST(TextCodec, EveryNamedCodePageKeepsItsLastCharacter) {
  EXPECT_EQ(platform::from_code_page("\xF9\xEC\xE5\xED", "CP1255"), L"שלום");
  EXPECT_EQ(platform::from_code_page("Vi\xEA\xF2t", "CP1258"), L"Việt");
  // Here the combined letter comes last, so it is lost unless the decoder is flushed when the
  // input ends.
  EXPECT_EQ(platform::from_code_page("Vi\xEA\xF2", "CP1258"), L"Việ");
  // A held letter before a byte that forms nothing stays before its mark.
  EXPECT_EQ(platform::from_code_page("\xF9\xFF", "CP1255"), L"ש\uFFFD");
  struct Case {
    const char* page;
    std::wstring text;
  };
  const Case cases[] = {
      {"CP1250", L"Łódź"},   {"CP1251", L"Москва"},     {"CP1252", L"café"},
      {"CP1253", L"Αθήνα"},  {"CP1254", L"İstanbul ş"}, {"CP1255", L"שלום"},
      {"CP1256", L"سلام"},   {"CP1257", L"Rīga ų"},     {"CP1258", L"Việt"},
      {"CP874", L"ภาษาไทย"}, {"CP932", L"日本語ｶﾅ"},    {"CP936", L"中文字"},
      {"CP949", L"한국어"},  {"CP950", L"中文字體"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    const auto encoded = platform::to_code_page(c.text, c.page, "?");
    EXPECT_FALSE(encoded.used_default);
    EXPECT_EQ(platform::from_code_page(encoded.bytes, c.page), c.text);
    std::vector<std::size_t> ends;
    // Asking for the ends must not change the bytes, and there is one end for each wide character,
    // however many bytes it takes.
    EXPECT_EQ(platform::to_code_page(c.text, c.page, "?", ends).bytes, encoded.bytes);
    EXPECT_EQ(ends.size(), c.text.size());
  }
  EXPECT_EQ(from_cp932(to_cp932(L"図面ｶ").bytes), L"図面ｶ");
}

TEST(TextCodec, CharacterEndsFollowEachCharactersBytes) {
  std::vector<std::size_t> ends;
  const auto encoded = platform::to_code_page(L"a日😀b", "CP932", "?", ends);
  EXPECT_EQ(encoded.bytes, "a\x93\xFA?b");
  // Each end is the offset just past a character: a ends at 1, the two-byte 日 at 3, the one-byte
  // substitute at 4 and b at 5.
  EXPECT_EQ(ends, (std::vector<std::size_t>{1, 3, 4, 5}));
  // With an unknown page every character becomes the substitute, and the ends of the call before
  // are replaced, not added to.
  EXPECT_EQ(platform::to_code_page(L"日本", "NO-SUCH-PAGE", "??", ends).bytes, "????");
  EXPECT_EQ(ends, (std::vector<std::size_t>{2, 4}));
}

TEST(CharClass, FixedTablesIndependentOfLocale) {
  EXPECT_TRUE(platform::is_space(L'\u3000'));
  EXPECT_TRUE(platform::is_space(L'\t'));
  EXPECT_FALSE(platform::is_space(L'a'));
  EXPECT_EQ(platform::to_lower(L'Q'), L'q');
  EXPECT_EQ(platform::to_lower(L'\u00C9'), L'\u00C9');  // only A to Z change
  // Full-width letters and digits are left out of the tables, so this one has no other case and
  // the full-width 1 below is no digit.
  EXPECT_EQ(platform::to_upper(L'ｚ'), L'ｚ');
  EXPECT_FALSE(platform::is_digit(L'１'));
}

}  // namespace
