// Fixed-notation number texts for writers of large files: the exact text
// of Put_rz (foundation/number_text.h), made with integer arithmetic for
// the magnitudes that models hold and by Put_rz itself for the rest; and
// the decimal text of the counts and numbers of their lines.
#pragma once

#include <cstdint>

// At most kPutRzRoom bytes at `out`, some of them past the end of the text
// it returns.
char* Put_rz_fast(char* out, double v, int p);

// Room for Put_uint_fast.
inline constexpr int kPutUintRoom = 20;
// The decimal text of v as std::to_chars makes it, eight digits at a time
// below 10^8. At most kPutUintRoom bytes at `out`, some of them past the
// end of the text it returns.
char* Put_uint_fast(char* out, std::uint64_t v);
