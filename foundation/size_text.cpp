#include "foundation/size_text.h"

#include <charconv>
#include <cwchar>

namespace {

// "%6.2f X" in the C locale: the quotient in single precision, as the
// byte-size text has it.
std::wstring unit_text(std::int64_t value, float scale, wchar_t unit) {
  const float quotient = static_cast<float>(value) * scale;
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(quotient),
                                    std::chars_format::fixed, 2);
  std::wstring text(buffer, result.ptr);
  if (text.size() < 6) text.insert(0, 6 - text.size(), L' ');
  return text + L' ' + unit;
}

}  // namespace

std::wstring ToStringX(std::int64_t value) {
  constexpr std::int64_t kKilo = 1024;
  constexpr std::int64_t kMega = kKilo << 10;
  constexpr std::int64_t kGiga = kMega << 10;
  constexpr std::int64_t kTera = kGiga << 10;
  constexpr std::int64_t kPeta = kTera << 10;
  if (value > kPeta) return unit_text(value, 0x1p-50f, L'P');
  if (value > kTera) return unit_text(value, 0x1p-40f, L'T');
  if (value < 0 || value <= kKilo) {
    // A negative count shows its low 32 bits, as the 32-bit formatter took it.
    wchar_t buffer[32];
    std::swprintf(buffer, 32, L"%6d  ",
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
    return buffer;
  }
  if (value > kGiga) return unit_text(value, 0x1p-30f, L'G');
  if (value > kMega) return unit_text(value, 0x1p-20f, L'M');
  return unit_text(value, 0x1p-10f, L'K');
}
