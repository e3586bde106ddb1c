/*
 * Converts integers, strings, times and triangles in functions that stand alone; those filling a
 * caller's object through a pointer test it for null and replace its old content.
 */
#include "draw2d/conversions.h"

#include <algorithm>

#include "document/utf8_text.h"
#include "foundation/number_text.h"
#include "foundation/time_text.h"

std::wstring ToString_0B(unsigned long value, int radix, int len) {
  radix = std::clamp(radix, 2, 36);
  // Only the low 32 bits count: 0xFFFFFFFF reads as -1 in radix 10.
  const std::wstring digits = i32tot(std::int32_t(std::uint32_t(value)), radix);
  // Zeros before a minus sign would give "00-5", so -5 at len 4 is padded with blanks, while 5
  // becomes "0005".
  const wchar_t pad = radix == 10 && digits.find(L'-') != std::wstring::npos ? L' ' : L'0';
  if (len <= 0 || digits.size() >= std::size_t(len)) return digits;
  return std::wstring(std::size_t(len) - digits.size(), pad) + digits;
}

unsigned ToStringUTF8(std::string* mbStr, const wchar_t* strP) {
  if (mbStr == nullptr) return 0;
  *mbStr = ToUtf8(strP);
  return unsigned(mbStr->size());
}

bool ToStringArray(const std::vector<std::wstring>& srcAry, std::vector<std::wstring>* dstAry) {
  if (dstAry == nullptr) return false;
  *dstAry = srcAry;
  return true;
}

std::wstring Time_Format(std::int64_t tim_v, const wchar_t* fmt) {
  const auto t = static_cast<time_t>(tim_v);
  std::tm broken{};
  if (localtime_r(&t, &broken) == nullptr) return {};
  return Time_Format(broken, fmt);
}

P3A ToP3A(const Gon3& tri) {
  P3A pa;
  for (const Vector3<double>& v : {tri.a, tri.b, tri.c}) pa.Add(P3(v.x, v.y, v.z));
  return pa;
}
