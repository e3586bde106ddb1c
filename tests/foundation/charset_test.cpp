#include "foundation/charset.h"
#include "tests/support/test_data.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<char> bytes(std::string_view s) { return std::vector<char>(s.begin(), s.end()); }

std::vector<char> read_fixture(const std::string& name) {
  std::ifstream in(std::string(quenta_test::test_data_folder) + "/charset/" + name,
                   std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string text_of(const std::vector<char>& v) { return std::string(v.begin(), v.end()); }

TEST(Charset, CodeFromByteOrderMark) {
  struct Case {
    std::string_view in;
    std::int32_t code;
    std::string_view left;  // the buffer afterwards: mark removed, terminator appended
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"\xEF\xBB\xBF"
       "A"sv,
       8, "A\0"sv},
      {"\xFF\xFE"
       "A\0"sv,
       16, "A\0\0\0"sv},
      {"\xFF\xFE\0\0"
       "A\0\0\0"sv,
       32, "A\0\0\0\0\0\0\0"sv},
      {"\xFF\xFE\0"sv, 16, "\0\0\0"sv},  // three bytes: UTF-16, not UTF-32
      {"\xFE\xFF\0A"sv, 17, "\0A\0\0"sv},
      {"\0\0\xFE\xFF\0\0\0A"sv, 33, "\0\0\0A\0\0\0\0"sv},
      {"\0\0\xFE"sv, 0, "\0\0\xFE\0"sv},  // too short for a UTF-32 mark: guessed (FE leads nothing)
      {"abc"sv, 65, "abc\0"sv},
      {""sv, 65, "\0"sv},
  };
  for (const auto& c : cases) {
    std::vector<char> v = bytes(c.in);
    EXPECT_EQ(get_char_code(&v), c.code) << c.in.size() << " bytes";
    EXPECT_EQ(text_of(v), c.left);
  }
  EXPECT_EQ(get_char_code(nullptr), 0);
}

TEST(Charset, CodeGuessedFromBytes) {
  struct Case {
    std::string_view in;
    std::int32_t code;
  };
  const Case cases[] = {
      {"abc", 65},
      {"\x82\xA0", 74},     // hiragana a in Shift_JIS
      {"\xE3\x81\x82", 8},  // the same in UTF-8
      {"a\xB1"
       "b",
       0},                              // a lone half-width katakana: undetermined
      {"\xC3\x41", 0},                  // a lead without continuation: no sequence
      {"\xB1", 65},                     // fewer than two bytes
      {"ab\xE3", 0},                    // a high byte at the end still counts as met
      {"\xE6\x97\xA5\xE6\x9C\xAC", 8},  // 日本 in UTF-8
      {"\x93\xFA\x96\x7B", 74},         // 日本 in Shift_JIS
      {"caf\xC3\xA9", 8},
      {"\xFE\x41\x42", 0},          // FE cannot lead
      {"\xF8\x88\x80\x80\x80", 8},  // an old five-byte form still counts
  };
  for (const auto& c : cases) EXPECT_EQ(get_char_code_mb(bytes(c.in)), c.code) << c.in;
  EXPECT_EQ(get_char_code_mb(read_fixture("shift_jis.txt")), 74);
}

TEST(Charset, DecodesByteBuffersOfEveryEncoding) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view in;
    std::wstring expected;
  };
  const Case cases[] = {
      {"\xFE\xFF\0A\0B"sv, L"AB"},
      {""sv, L""},
      {"\xEF\xBB\xBF\xE5\x9B\xB3\xE9\x9D\xA2"sv, L"図面"},
      {"\xE5\x9B\xB3\xE9\x9D\xA2"sv, L"図面"},  // UTF-8 without mark
      {"\x90\x7D\x96\xCA"sv, L"図面"},          // Shift_JIS
      {"\xB6\xC5"sv, L"ｶﾅ"},  // half-width katakana: undetermined, read as code page 932
      {"\xFF\xFE"
       "A\0\0\0B\0"sv,
       L"A"},  // UTF-16 ends at its first NUL
      {"\xFF\xFE"
       "A\0B"sv,
       L"AB"},                                   // an odd last byte pairs with the terminator
      {"\xFF\xFE=\xD8\0\xDE"sv, L"\U0001F600"},  // surrogate pair in UTF-16LE
      {"\xFF\xFE\0\0"
       "A\0\0\0\0\x30\0\0"sv,
       L"A\u3000"},
      {"\0\0\xFE\xFF\0\0\0A\0\0\x65\xE5"sv, L"A日"},
      // Beyond U+FFFF: one character, not two units with the high half lost.
      {"\xFF\xFE\0\0\0\xF6\x01\0"sv, L"\U0001F600"},
      {"\0\0\xFE\xFF\0\x01\xF6\0\0\0\0B"sv, L"\U0001F600B"},
      {"abc\0def"sv, L"abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(to_tstring_msc(bytes(c.in)), c.expected) << c.in.size() << " bytes";
    EXPECT_EQ(To_tstring(bytes(c.in)), c.expected);
  }
  EXPECT_EQ(to_tstring_msc(read_fixture("shift_jis.txt")), L"図面データ ｶﾀｶﾅ\r\n二行目\r\n");
}

TEST(Charset, Utf32ToUtf16Units) {
  using namespace std::string_view_literals;
  struct Case {
    std::string_view in;
    std::string_view out;
  };
  const Case cases[] = {
      {"A\0\0\0B\0\0\0"sv, "A\0B\0"sv},
      {"A\0\0\0\0\0\0\0B\0\0\0"sv, "A\0B\0"sv},    // U+0000 disappears
      {"\0\x30\0\0"sv, "\0\x30"sv},                // a unit whose low byte is zero stays
      {"\0\xF6\x01\0"sv, "\x3D\xD8\0\xDE"sv},      // U+1F600: a surrogate pair
      {"\xFF\xFF\x10\0"sv, "\xFF\xDB\xFF\xDF"sv},  // U+10FFFF
      {"\0\0\x11\0"sv, "\xFD\xFF"sv},              // beyond Unicode: U+FFFD
      {"\0\xD8\0\0"sv, "\xFD\xFF"sv},              // a surrogate code point: U+FFFD
      {"A\0\0\0B\0"sv, "A\0"sv},                   // an incomplete last unit is dropped
      {""sv, ""sv},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text_of(MSC_32_16(bytes(c.in))), c.out) << c.in.size() << " bytes";
}

TEST(Charset, DeclaredEncodingOfTheFirstTenLines) {
  struct Case {
    std::vector<std::wstring> lines;
    std::int32_t code;
  };
  std::vector<std::wstring> eleventh(10, L"<!-- -->");
  eleventh.push_back(L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  const Case cases[] = {
      {{L"<?xml version=\"1.0\" encoding=\"shift_jis\"?>"}, 74},
      {{L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"}, 16},
      {{L"<?xml version=\"1.0\"?>", L"<x/>"}, 0},
      {{L"<?xml version=\"1.0\" encoding=\"EUC-JP\"?>", L"#VRML V2.0 utf8"},
       8},  // xml undecided: go on
      {{L"<html>", L"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">"}, 8},
      {{L"#VRML V2.0 utf8"}, 8},
      {{L"#VRML V1.0 ascii"}, 0},
      {{L"#X3D V3.0 UTF8"}, 8},
      {{L"#vrml V2.0 utf8"}, 0},  // the marker is case-sensitive
      {{L"<?XML encoding=\"UTF-8\"?>"}, 0},
      {{L"xml encoding UTF-8 without an equals sign"}, 8},  // the line's first twenty characters
      {{L"<?xml version=\"1.0\" encoding =     \"UTF-8\"?>"}, 8},
      {{L"<?xml version=\"1.0\" encoding=                     \"UTF-8\"?>"},
       0},  // beyond twenty characters
      {eleventh, 0},
      {{}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(String_GetCharCode(c.lines), c.code) << (c.lines.empty() ? L"" : c.lines[0]).size();
  EXPECT_EQ(String_GetCharCode(L"#VRML V2.0 utf8"), 8);
  EXPECT_EQ(String_GetCharCode(static_cast<const wchar_t*>(nullptr)), 0);
}

TEST(Charset, ByteOrderMarkOfWideText) {
  EXPECT_EQ(WString_Del_BOM(L"\uFEFF\uFEFFa"), L"a");
  EXPECT_EQ(WString_Del_BOM(L"a\uFEFF"), L"a\uFEFF");
  EXPECT_EQ(WString_Del_BOM(L"\uFEFF"), L"\uFEFF");
  EXPECT_EQ(WString_Del_BOM(L""), L"");
}

TEST(Charset, CodePage932RoundTripOfJapaneseText) {
  const std::wstring text = L"図面データ 半角ｶﾀｶﾅ　全角スペース ①";
  const std::string mb = ts_toMBs(text.c_str());
  EXPECT_EQ(mb.substr(0, 4), "\x90\x7D\x96\xCA");
  EXPECT_EQ(ts_toWCs(mb.c_str()), text);
  EXPECT_EQ(ToStringTC(mb.c_str()), text);
  EXPECT_EQ(ts_toWCs(nullptr), L"");
  EXPECT_EQ(ts_toMBs(nullptr), "");
}

TEST(Charset, CodePage932SubstituteForWhatDoesNotFit) {
  struct Case {
    const wchar_t* in;
    std::string out;
  };
  const Case cases[] = {
      {L"a\u00E9b", "a__b"},      // Latin letter with accent
      {L"\u4E02", "__"},          // a CJK ideograph outside the code page
      {L"x\U0001F600y", "x__y"},  // one character beyond U+FFFF: one substitute, not one per unit
      {L"\u65E5\u00E9\u00E9", "\x93\xFA____"},
  };
  for (const auto& c : cases) EXPECT_EQ(ts_toMBs(c.in), c.out);
}

TEST(Charset, Utf8Conversions) {
  EXPECT_EQ(To_UTF8(L"図a"),
            "\xE5\x9B\xB3"
            "a");
  EXPECT_EQ(To_UTF8(L"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(To_UTF8(nullptr), "");
  EXPECT_EQ(UTF8_To_ws("\xE5\x9B\xB3"
                       "abc",
                       -1),
            L"図abc");
  EXPECT_EQ(UTF8_To_ws("\xE5\x9B\xB3"
                       "abc",
                       4),
            L"図a");
  EXPECT_EQ(UTF8_To_ws("ab\0cd", 5), std::wstring(L"ab\0cd", 5));
  EXPECT_EQ(UTF8_ToString("ab\0cd", 5), L"ab");
  EXPECT_EQ(UTF8_To_ws("a\xFF"
                       "b",
                       -1),
            L"a\uFFFDb");
  EXPECT_EQ(UTF8_To_ws(nullptr, 3), L"");
  EXPECT_EQ(To_tstring(L"copy"), L"copy");
  EXPECT_EQ(To_tstring(static_cast<const wchar_t*>(nullptr)), L"");
}

TEST(Charset, StringsToByteVectors) {
  EXPECT_EQ(text_of(To_v_char(std::string("ab"))), "ab");
  EXPECT_EQ(text_of(To_v_char(std::wstring(L"A図"))), std::string("A\0\xF3\x56", 4));
  EXPECT_EQ(text_of(To_v_char(std::wstring(L"\U0001F600"))), std::string("\x3D\xD8\x00\xDE", 4));
  EXPECT_TRUE(To_v_char(std::wstring()).empty());
}

TEST(Charset, Base64) {
  struct Case {
    std::string_view binary;
    std::string_view text;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"M"sv, "TQ=="sv},          {"Ma"sv, "TWE="sv},
      {"Man"sv, "TWFu"sv},        {""sv, ""sv},
      {"\0\xFF\x80"sv, "AP+A"sv}, {"any carnal pleasure."sv, "YW55IGNhcm5hbCBwbGVhc3VyZS4="sv},
  };
  for (const auto& c : cases) {
    const auto* bin = reinterpret_cast<const unsigned char*>(c.binary.data());
    EXPECT_EQ(text_of(base64_encode(bin, static_cast<unsigned>(c.binary.size()))), c.text);
    const auto text = bytes(c.text);
    bool ok = false;
    EXPECT_EQ(text_of(base64_decode(&text, &ok)), c.binary);
    EXPECT_TRUE(ok);
  }
  EXPECT_TRUE(base64_encode(nullptr, 5).empty());
  EXPECT_TRUE(base64_decode(nullptr).empty());
}

TEST(Charset, Base64DecodingSkipsWhiteSpaceAndRefusesOtherCharacters) {
  struct Case {
    std::string_view text;
    bool ok;
    std::string_view binary;
  };
  using namespace std::string_view_literals;
  const Case cases[] = {
      {"TW\r\nFu"sv, true, "Man"sv},
      {" TWE=\n"sv, true, "Ma"sv},
      {"T W E ="sv, true, "Ma"sv},
      {"TWE"sv, true, "Ma"sv},  // missing padding: no zero byte added
      {"TQ"sv, true, "M"sv},
      {"TWFu\0garbage"sv, true, "Man"sv},  // a NUL ends the text
      {"TW*u"sv, false, ""sv},
      {"TWFu-"sv, false, ""sv},
      {"TQ==TWFu"sv, false, ""sv},  // padding in the middle
      {"T"sv, false, ""sv},         // one character carries no byte
      {"TWFuT"sv, false, ""sv},
      {"TQ="sv, false, ""sv},
      {"TWFu===="sv, false, ""sv},
      {"TW\xE3\x81\x82"
       "Fu"sv,
       false, ""sv},
  };
  for (const auto& c : cases) {
    const auto text = bytes(c.text);
    bool ok = !c.ok;
    EXPECT_EQ(text_of(base64_decode(&text, &ok)), c.binary) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
}

// Base64 wrapped at 76 columns by another program, with LF and with CR LF.
TEST(Charset, Base64OfOtherProgramsDecodes) {
  std::string expected;
  for (int twice = 0; twice < 2; ++twice)
    for (int b = 0; b < 256; ++b) expected.push_back(static_cast<char>(b));
  const std::vector<char> wrapped = read_fixture("bytes_0_255_twice.b64");
  ASSERT_FALSE(wrapped.empty());
  bool ok = false;
  EXPECT_EQ(text_of(base64_decode(&wrapped, &ok)), expected);
  EXPECT_TRUE(ok);

  std::vector<char> crlf;
  for (char c : wrapped) {
    if (c == '\n') crlf.push_back('\r');
    crlf.push_back(c);
  }
  EXPECT_EQ(text_of(base64_decode(&crlf, &ok)), expected);
  EXPECT_TRUE(ok);

  const auto* bin = reinterpret_cast<const unsigned char*>(expected.data());
  std::string unwrapped;
  for (char c : wrapped)
    if (c != '\n') unwrapped.push_back(c);
  EXPECT_EQ(text_of(base64_encode(bin, static_cast<unsigned>(expected.size()))), unwrapped);
}

}  // namespace
