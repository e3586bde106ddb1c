// Reading a list of numbers in place: each run of the text between
// separators read in one pass where it starts a number.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "foundation/number_text.h"

// The end of the run of the text that starts at p: the first character
// before end that is_separator accepts, else end.
template <typename IsSeparator>
const char* Number_RunEnd(const char* p, const char* end, IsSeparator is_separator) {
  while (p < end && !is_separator(*p)) ++p;
  return p;
}

// Calls read(first, end) for each run of the text between separators
// (is_separator accepts them); read takes a number from first on and gives
// back where the number stopped, which is never past the run, as no number
// holds a separator. The rest of the run is passed over: a run that is all
// number is gone through once.
template <typename IsSeparator, typename Read>
void For_EachNumberRun(std::string_view text, IsSeparator is_separator, Read read) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    while (p < end && is_separator(*p)) ++p;
    if (p == end) return;
    p = Number_RunEnd(read(p, end), end, is_separator);
  }
}

// ttod of the run of a list's text at first (up to the first character
// before end that is_separator accepts, which must accept no character a
// number is written with) into *value; where the reading stopped, never
// past the run. A run that starts with a digit, a sign or a point is read
// where it stands, in one pass; others within the run's bounds, as ttod
// would pass over white space of its own at their start.
template <typename IsSeparator>
const char* ttod_run(const char* first, const char* end, IsSeparator is_separator, double* value) {
  const char c = *first;
  if ((c < '0' || c > '9') && c != '-' && c != '+' && c != '.') {
    const char* const last = Number_RunEnd(first, end, is_separator);
    *value = ttod(first, last, nullptr);
    return last;
  }
  const char* stop = first;
  *value = ttod(first, end, &stop);
  return stop;
}

// The decimal integer at p (an optional sign, then digits), held to the
// 32-bit range (0 when there is none) into *value; where its digits end.
inline const char* ttoi4_run(const char* p, const char* end, std::int32_t* value) {
  const bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  std::int64_t magnitude = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p)
    magnitude = std::min<std::int64_t>(magnitude * 10 + (*p - '0'), std::int64_t{1} << 32);
  *value = std::int32_t(std::clamp<std::int64_t>(negative ? -magnitude : magnitude,
                                                 std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
  return p;
}
