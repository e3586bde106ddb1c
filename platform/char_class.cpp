/*
 * Sorts characters by comparing code values, without asking the C library's locale. is_space
 * covers Unicode spaces, while the other tests build on one another over ASCII ranges.
 */
#include "platform/char_class.h"

namespace platform {

bool is_space(wchar_t c) {
  switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

bool is_digit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool is_xdigit(wchar_t c) {
  return is_digit(c) || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}
bool is_upper(wchar_t c) { return c >= L'A' && c <= L'Z'; }
bool is_lower(wchar_t c) { return c >= L'a' && c <= L'z'; }
bool is_alpha(wchar_t c) { return is_upper(c) || is_lower(c); }
bool is_alnum(wchar_t c) { return is_alpha(c) || is_digit(c); }
bool is_punct(wchar_t c) { return c > 0x20 && c < 0x7F && !is_alnum(c); }
// Where wchar_t is signed, the lower bound keeps negative values out.
bool is_cntrl(wchar_t c) { return (c >= 0 && c < 0x20) || c == 0x7F; }

// The two ASCII cases lie 32 apart: 'A' is 65, 'a' is 97.
wchar_t to_lower(wchar_t c) { return is_upper(c) ? static_cast<wchar_t>(c + 32) : c; }
wchar_t to_upper(wchar_t c) { return is_lower(c) ? static_cast<wchar_t>(c - 32) : c; }

}  // namespace platform
