// Character classes and case mapping with fixed tables, the same under every
// locale the user interface may set. White space includes the ideographic
// space U+3000; case mapping touches only the letters A to Z.
#pragma once

namespace platform {

bool is_space(wchar_t c);
bool is_digit(wchar_t c);   // '0' to '9'
bool is_xdigit(wchar_t c);  // '0' to '9', 'a' to 'f', 'A' to 'F'
bool is_upper(wchar_t c);   // 'A' to 'Z'
bool is_lower(wchar_t c);   // 'a' to 'z'
bool is_alpha(wchar_t c);   // ASCII letters
bool is_alnum(wchar_t c);
bool is_punct(wchar_t c);  // ASCII punctuation
bool is_cntrl(wchar_t c);  // C0 controls and DEL

wchar_t to_lower(wchar_t c);  // only 'A' to 'Z' change
wchar_t to_upper(wchar_t c);  // only 'a' to 'z' change

}  // namespace platform
