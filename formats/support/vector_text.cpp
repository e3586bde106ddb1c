/*
 * Builds the text of numbers, vectors and vector lists by appending to one growing string. The
 * append overloads pick the decimals by the component's type and format into a stack buffer, which
 * append_bytes widens onto the result. The join and point helpers put separators between
 * components, and the public functions select the helper for their type. The last To_tstring
 * bypasses append because its caller sets width and precision.
 */
#include "formats/support/vector_text.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <type_traits>

#include "foundation/number_text.h"

namespace {

constexpr int kDoubleDecimals = 15;
constexpr int kFloatDecimals = 7;

// The byte texts are ASCII, so widening is a plain copy; made in place,
// since append(first, last) of another character type builds a temporary
// string first.
void append_bytes(std::wstring& out, const char* first, const char* last) {
  // The old length has to be noted before the resize, as it marks where the new characters begin.
  const std::size_t at = out.size();
  out.resize(at + std::size_t(last - first));
  std::copy(first, last, out.begin() + std::ptrdiff_t(at));
}

void append(std::wstring& out, double v, int precision = kDoubleDecimals) {
  char text[kPutRzRoom];
  // Put_rz returns the end of what it wrote, so the buffer is used by range and needs no closing
  // zero.
  append_bytes(out, text, Put_rz(text, v, precision));
}

// A float is widened first; 7 decimals hide its noise beyond them.
void append(std::wstring& out, float v) { append(out, double(v), kFloatDecimals); }

template <typename Int>
requires std::is_integral_v<Int>
void append(std::wstring& out, Int v) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars has room for
  // any integer of up to 64 bits and its error code needs no check.
  char text[24];
  append_bytes(out, text, std::to_chars(text, text + sizeof text, v).ptr);
}

template <typename T>
std::wstring join2(T x, T y, std::wstring_view sp) {
  // T selects the append overload, and with it the number of decimals, so float components must
  // arrive here as float and not already widened to double.
  std::wstring out;
  append(out, x);
  out += sp;
  append(out, y);
  return out;
}

template <typename T>
void append3(std::wstring& out, T x, T y, T z, std::wstring_view sp) {
  append(out, x);
  out += sp;
  append(out, y);
  out += sp;
  append(out, z);
}

template <typename T>
std::wstring join3(T x, T y, T z, std::wstring_view sp) {
  std::wstring out;
  append3(out, x, y, z, sp);
  return out;
}

template <typename T>
void append_point(std::wstring& out, const Vector2<T>& p, std::wstring_view sp) {
  append(out, p.x);
  out += sp;
  append(out, p.y);
}

template <typename T>
void append_point(std::wstring& out, const Vector3<T>& p, std::wstring_view sp) {
  append3(out, p.x, p.y, p.z, sp);
}

template <typename Point>
std::wstring point_lines(const std::vector<Point>& points, std::wstring_view sp,
                         std::wstring_view lineEnd) {
  std::wstring out;
  // The points (1,2) and (3,4) with a blank and "\n" give "1 2\n3 4\n".
  for (const Point& p : points) {
    append_point(out, p, sp);
    out += lineEnd;
  }
  return out;
}

}  // namespace

std::wstring V2_To_tstring(const Vector2<double>& v, std::wstring_view sp) {
  return join2(v.x, v.y, sp);
}
std::wstring V2_To_tstring(const P2& v, std::wstring_view sp) { return join2(v.x, v.y, sp); }
// The float 0.1 widens to about 0.100000001490116; 7 decimals turn that into 0.1000000, and
// dropping the zeros gives "0.1". With 15 decimals the noise would show.
std::wstring V2_To_tstring(const Vector2<float>& v, std::wstring_view sp) {
  return join2(v.x, v.y, sp);
}
std::wstring V2_To_tstring(const Vector2<std::int32_t>& v, std::wstring_view sp) {
  return join2(v.x, v.y, sp);
}

std::wstring V3_To_tstring(const Vector3<double>& v, std::wstring_view sp) {
  return join3(v.x, v.y, v.z, sp);
}
std::wstring V3_To_tstring(const P3& v, std::wstring_view sp) { return join3(v.x, v.y, v.z, sp); }
std::wstring V3_To_tstring(const Vector3<float>& v, std::wstring_view sp) {
  return join3(v.x, v.y, v.z, sp);
}
std::wstring V3_To_tstring(const Vector3<std::int32_t>& v, std::wstring_view sp) {
  return join3(v.x, v.y, v.z, sp);
}

// join3 covers three components; the fourth is added by hand with its own separator. The 16-bit
// values are written as numbers, not as characters.
std::wstring V4_To_tstring(const Vector4<std::uint16_t>& v, std::wstring_view sp) {
  std::wstring out = join3(v.x, v.y, v.z, sp);
  out += sp;
  append(out, v.w);
  return out;
}

// Adds nothing before or after the vector, so the caller must separate neighbours: (1,2) and (3,4)
// appended with a blank as sp read "1 23 4".
void V2_Append(std::wstring& out, const Vector2<float>& v, std::wstring_view sp) {
  append_point(out, v, sp);
}

void V3_Append(std::wstring& out, const Vector3<float>& v, std::wstring_view sp) {
  append_point(out, v, sp);
}

void Vx_Append(std::wstring& out, std::int64_t v) { append(out, v); }

std::wstring Vx_To_tstring(const std::vector<std::int32_t>& v, std::wstring_view sp) {
  std::wstring out;
  // {1, 2, 3} with "," gives "1,2,3,", so a caller that wants no closing separator has to remove
  // it.
  for (std::int32_t value : v) {
    append(out, value);
    out += sp;
  }
  return out;
}

std::wstring V2_To_tstring(const std::vector<Vector2<double>>& v, std::wstring_view sp,
                           std::wstring_view lineEnd) {
  return point_lines(v, sp, lineEnd);
}

std::wstring V3_To_tstring(const std::vector<Vector3<double>>& v, std::wstring_view sp,
                           std::wstring_view lineEnd) {
  return point_lines(v, sp, lineEnd);
}

// The decimals come from the caller here, so the same point can read differently than through
// V3_To_tstring.
std::wstring To_tstring(const P3& p, std::wstring_view sp, int width, int precision) {
  std::wstring out = To_tstring_rz(p.x, width, precision);
  out += sp;
  out += To_tstring_rz(p.y, width, precision);
  out += sp;
  out += To_tstring_rz(p.z, width, precision);
  return out;
}
