// Runs of numbers as the text readers meet them: the bytes read number by
// number in place, and the same text, decoded, read into vectors and lists.
// The plain-decimal shortcut must give ttod's value and end wherever it
// takes a number. Every nine bytes give a double (the first eight) and a
// precision (the ninth): the writers' fixed-notation formatter must write
// the general one's text.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "formats/support/fixed_text.h"
#include "formats/support/number_runs.h"
#include "formats/support/vector_parse.h"
#include "foundation/number_text.h"
#include "platform/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* p = reinterpret_cast<const char*>(data);
  const char* const last = p + size;
  while (p < last) {
    const char* end = p;
    const double value = ttod(p, last, &end);
    double fast = 0;
    if (const char* const stop = Decimal_FastRun(p, last, &fast);
        stop != nullptr &&
        (stop != end || std::bit_cast<std::uint64_t>(fast) != std::bit_cast<std::uint64_t>(value)))
      std::abort();
    p = end == p ? p + 1 : end;
  }
  for (std::size_t at = 0; at + 9 <= size; at += 9) {
    double v;
    std::memcpy(&v, data + at, sizeof v);
    const int precision = int(data[at + 8] % (kPutRzMaxPrecision + 2)) - 1;
    char fast[kPutRzRoom];
    char general[kPutRzRoom];
    const std::string_view a(fast, std::size_t(Put_rz_fast(fast, v, precision) - fast));
    const std::string_view b(general, std::size_t(Put_rz(general, v, precision) - general));
    if (a != b) std::abort();
  }
  const std::wstring text =
      platform::from_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
  String_ToVd3A(text, L" ,\t\r\n");
  String_To_v_long(text, L" ,");
  String_ToVl3(text, L" ");
  D3_PointAry_ToP3A(text);
  return 0;
}
