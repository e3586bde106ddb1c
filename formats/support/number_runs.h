// Reading a list of numbers in place: each run of the text between
// separators read in one pass where it starts a number.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <future>
#include <limits>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/number_text.h"
#include "geometry/vector.h"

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

namespace number_runs_detail {

inline bool is_digit(char c) { return unsigned(c - '0') <= 9; }

// Whether the eight characters at p are all digits, and their value: eight
// at once in one 64-bit word, as the bytes stand on a little-endian machine.
inline bool eight_digits(const char* p, std::uint64_t* value) {
  if constexpr (std::endian::native != std::endian::little) {
    return false;
  } else {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if ((((v + 0x4646464646464646) | (v - 0x3030303030303030)) & 0x8080808080808080) != 0)
      return false;
    v -= 0x3030303030303030;
    v = v * 10 + (v >> 8);
    v = (((v & 0x000000FF000000FF) * 0x000F424000000064) +
         (((v >> 16) & 0x000000FF000000FF) * 0x0000271000000001)) >>
        32;
    *value = v;
    return true;
  }
}

}  // namespace number_runs_detail

// The plain decimal at p, "-"? digits ("." digits?)? ("e" sign? digits)?
// with one to 19 digits and no "0x" start, into *value where its value
// w 10^q has w <= 2^53 and |q| <= 22: w and 10^|q| are then exact doubles,
// so that one multiplication or division rounds once, to the correctly
// rounded value that ttod also gives. Where the number ends; nullptr for
// any other text, left to ttod.
inline const char* Decimal_FastRun(const char* p, const char* const end, double* value) {
  using number_runs_detail::is_digit;
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  const char* const start = p;
  // More than 19 digits may wrap w around; such a number is given up below.
  std::uint64_t w = 0;
  for (; p < end && is_digit(*p); ++p) w = w * 10 + unsigned(*p - '0');
  std::ptrdiff_t digits = p - start;
  int q = 0;
  if (p < end && *p == '.') {
    const char* const fraction = ++p;
    std::uint64_t eight = 0;
    while (end - p >= 8 && number_runs_detail::eight_digits(p, &eight)) {
      w = w * 100000000 + eight;
      p += 8;
    }
    for (; p < end && is_digit(*p); ++p) w = w * 10 + unsigned(*p - '0');
    digits += p - fraction;
    q = -int(std::min<std::ptrdiff_t>(p - fraction, 1000));
  } else if (p < end && (*p == 'x' || *p == 'X') && digits == 1 && *start == '0') {
    return nullptr;
  }
  if (digits == 0 || digits > 19) return nullptr;
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negativeExponent = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    if (p == end || !is_digit(*p)) return nullptr;
    int e = 0;
    for (; p < end && is_digit(*p); ++p) {
      if (e > 9999) return nullptr;
      e = e * 10 + (*p - '0');
    }
    q += negativeExponent ? -e : e;
  }
  if (w > (std::uint64_t{1} << 53) || q < -22 || q > 22) {
    if (w != 0) return nullptr;
    q = 0;
  }
  const double v = q < 0 ? double(w) / kPowers[-q] : double(w) * kPowers[q];
  *value = negative ? -v : v;
  return p;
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
  if (const char* const stop = Decimal_FastRun(first, end, value)) return stop;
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

// Numbers kept three to a point, so that a list of coordinates becomes a
// part's points as it stands, without a copy; the last point is filled
// with zeros past the numbers.
class NumberTriples {
 public:
  using value_type = double;
  void reserve(std::size_t numbers) { m_points.reserve(numbers / 3 + (numbers % 3 != 0)); }
  void push_back(double v) {
    switch (m_count++ % 3) {
      case 0:
        m_points.emplace_back(v, 0.0, 0.0);
        break;
      case 1:
        m_points.back().y = v;
        break;
      default:
        m_points.back().z = v;
        break;
    }
  }
  std::size_t size() const { return m_count; }
  double operator[](std::size_t i) const {
    const Vector3<double>& p = m_points[i / 3];
    return i % 3 == 0 ? p.x : i % 3 == 1 ? p.y : p.z;
  }
  // The points, the last one only when it is whole.
  const std::vector<Vector3<double>>& Points() const { return m_points; }
  std::vector<Vector3<double>> TakeWholePoints() {
    if (m_count % 3 != 0) m_points.pop_back();
    m_count = 0;
    return std::exchange(m_points, {});
  }

 private:
  std::vector<Vector3<double>> m_points;
  std::size_t m_count = 0;
};

// The numbers of the text (runs between is_separator's characters, a run
// that is no number reading as 0), appended to *out: a std::vector<double>
// or NumberTriples.
template <typename IsSeparator, typename List>
void Number_ReadList(std::string_view text, IsSeparator is_separator, List* out) {
  For_EachNumberRun(text, is_separator, [&](const char* first, const char* end) {
    double value = 0.0;
    const char* const stop = ttod_run(first, end, is_separator, &value);
    out->push_back(value);
    return stop;
  });
}

// Calls read(part, list) to read the numbers of the text into *out; a long
// text in two halves at once. The second half, from the first separator
// (is_separator) after the middle on, goes into a list of its own on
// another thread and is then appended: as no number holds a separator, the
// numbers are those of one pass, in order. bytesPerNumber guesses the room
// the second list takes.
template <typename IsSeparator, typename List, typename Read>
void Number_ReadInHalves(std::string_view text, IsSeparator is_separator,
                         std::size_t bytesPerNumber, List* out, Read read) {
  constexpr std::size_t kHalvesFrom = std::size_t{1} << 20;
  std::size_t middle = text.size() / 2;
  while (middle < text.size() && !is_separator(text[middle])) ++middle;
  if (text.size() < kHalvesFrom || middle == text.size()) {
    read(text, out);
    return;
  }
  std::vector<typename List::value_type> second;
  second.reserve((text.size() - middle) / bytesPerNumber);
  std::future<void> later;
  try {
    later = std::async(std::launch::async, [&] { read(text.substr(middle), &second); });
  } catch (const std::system_error&) {
    // No thread to be had: the whole text here, in one pass.
    read(text, out);
    return;
  }
  read(text.substr(0, middle), out);
  later.get();
  if constexpr (std::is_same_v<List, std::vector<typename List::value_type>>) {
    out->insert(out->end(), second.begin(), second.end());
  } else {
    for (const auto value : second) out->push_back(value);
  }
}
