// Conversions between wide text and byte text (code page 932, UTF-8,
// UTF-16, UTF-32), detection of the encoding of a byte buffer or of the
// first lines of a text, and base64.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encoding codes returned by the detectors and consumed by to_tstring_msc.
enum : std::int32_t {
  kCharCodeUnknown = 0,  // decoded as code page 932
  kCharCodeUtf8 = 8,
  kCharCodeUtf16LE = 16,
  kCharCodeUtf16BE = 17,
  kCharCodeUtf32LE = 32,
  kCharCodeUtf32BE = 33,
  kCharCodeAscii = 65,
  kCharCodeShiftJis = 74,
};

// Code page 932. Characters without a form there become "__".
std::wstring ts_toWCs(const char* m_Str);
std::string ts_toMBs(const wchar_t* w_Str);
std::wstring ToStringTC(const char* strP);

// UTF-8 without mark or terminator. len -1 takes the NUL-terminated text;
// UTF8_ToString stops at the first NUL in any case.
std::string To_UTF8(const wchar_t* strP);
std::wstring UTF8_To_ws(const char* utf8, int len);
std::wstring UTF8_ToString(const char* utf8, int len);

std::wstring To_tstring(const wchar_t* w_Str);
std::wstring To_tstring(const std::vector<char>& v_chr);
// Decodes a byte buffer in the encoding its mark or its bytes show.
std::wstring to_tstring_msc(const std::vector<char>& vchr);

// The code from a byte-order mark, which is removed; without a mark, the
// guess of get_char_code_mb. Appends a zero terminator of the unit's size.
std::int32_t get_char_code(std::vector<char>* v_chr);
// 65 (7-bit only), 74 (Shift_JIS pairs), 8 (valid UTF-8) or 0.
std::int32_t get_char_code_mb(const std::vector<char>& v_chr);
// 8, 16, 74 or 0 as declared by an XML, HTML, VRML or X3D header within the
// first ten lines.
std::int32_t String_GetCharCode(const std::vector<std::wstring>& strAry);
std::int32_t String_GetCharCode(const wchar_t* txtStr);
// The XML step alone: 8, 16, 74 or 0 as named by the first of the first ten
// lines that holds "xml" and after it "encoding".
std::int32_t String_GetXmlCharCode(const std::vector<std::wstring>& strAry);

// Leading U+FEFF removed, unless the text holds nothing else.
std::wstring WString_Del_BOM(const std::wstring& w_str);

std::vector<char> To_v_char(const std::string& m_str);
// UTF-16LE bytes, surrogate pairs beyond U+FFFF.
std::vector<char> To_v_char(const std::wstring& w_str);

// UTF-32LE bytes to UTF-16LE bytes: U+0000 characters are dropped, characters
// beyond U+FFFF become surrogate pairs. An incomplete last unit is dropped.
std::vector<char> MSC_32_16(const std::vector<char>& v_chr);

// Padded base64 without line breaks.
std::vector<char> base64_encode(const unsigned char* bin, unsigned len);
// White space between the characters is skipped (wrapped base64 decodes) and
// a NUL ends the text. Any other character outside the alphabet, padding in
// the middle, or a lone last character makes the text invalid: the result is
// empty and *ok (when given) false. Missing padding is accepted.
std::vector<char> base64_decode(const std::vector<char>* str, bool* ok = nullptr);
