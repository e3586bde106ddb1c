// Conversions between wide text and the byte encodings the suite reads and
// writes: UTF-8, UTF-16LE (surrogate pairs for characters beyond U+FFFF) and
// code page 932. wchar_t is 32 bits here: one wide character, one code point.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string to_utf8(std::wstring_view text);
// Malformed sequences become U+FFFD; never throws.
std::wstring from_utf8(std::string_view bytes);

std::string to_utf16le(std::wstring_view text);
// An odd trailing byte is ignored; a lone surrogate becomes U+FFFD.
std::wstring from_utf16le(std::string_view bytes);

struct Cp932Bytes {
  std::string bytes;
  bool used_default = false;  // some character had no form in code page 932
};

// Characters without a form in code page 932 become `default_char`.
Cp932Bytes to_cp932(std::wstring_view text, char default_char = '?');
// The same with a substitute of any length (none drops the character).
Cp932Bytes to_cp932(std::wstring_view text, std::string_view substitute);
// The same in another code page, by the name iconv knows it by ("CP1252");
// without iconv's table only ASCII is kept.
Cp932Bytes to_code_page(std::wstring_view text, const char* charset, std::string_view substitute);
// The same with the byte end of each character of `text` in `char_ends`.
Cp932Bytes to_code_page(std::wstring_view text, const char* charset, std::string_view substitute,
                        std::vector<std::size_t>& char_ends);
// Bytes that do not form a code page 932 character become U+30FB, as the
// code page does for unmapped double-byte codes.
std::wstring from_cp932(std::string_view bytes);

// Bytes of another code page, by the name iconv knows it by ("CP1252");
// bytes that do not form a character become U+FFFD. Nothing when iconv does
// not know the code page.
std::optional<std::wstring> from_code_page(std::string_view bytes, const char* charset);

// True when every character of `text` has a form in code page 932.
bool fits_cp932(std::wstring_view text);

}  // namespace platform
