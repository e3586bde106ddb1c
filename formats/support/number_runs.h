// Reading a list of numbers in place: each run of the text between
// separators read in one pass where it starts a number.
#pragma once

#include "foundation/number_text.h"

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
    const char* last = first;
    while (last < end && !is_separator(*last)) ++last;
    *value = ttod(first, last, nullptr);
    return last;
  }
  const char* stop = first;
  *value = ttod(first, end, &stop);
  return stop;
}
