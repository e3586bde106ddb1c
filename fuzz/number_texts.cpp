// Runs of numbers as the text readers meet them: the bytes read number by
// number in place, and the same text, decoded, read into vectors and lists.
// The plain-decimal shortcut must give ttod's value and end wherever it
// takes a number.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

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
  const std::wstring text =
      platform::from_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
  String_ToVd3A(text, L" ,\t\r\n");
  String_To_v_long(text, L" ,");
  String_ToVl3(text, L" ");
  D3_PointAry_ToP3A(text);
  return 0;
}
