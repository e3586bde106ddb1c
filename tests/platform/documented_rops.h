// The ternary raster operations as the metafile formats document them, to
// check blits against: each code with its operation in reverse Polish
// notation (P pattern, S source, D destination; a and, o or, x exclusive or,
// n not; 0 and 1 the constants).
#pragma once

#include <cstdint>
#include <vector>

namespace platform::documented {

struct Rop {
  std::uint32_t code;
  const char* rpn;
};

inline constexpr Rop kRops[] = {
    {0x00000042, "0"},    {0x001100A6, "DSon"},  {0x00220326, "DSna"},   {0x00330008, "Sn"},
    {0x00440328, "SDna"}, {0x00550009, "Dn"},    {0x005A0049, "DPx"},    {0x00660046, "DSx"},
    {0x008800C6, "DSa"},  {0x00960169, "DPSxx"}, {0x00A000C9, "DPa"},    {0x00B8074A, "PSDPxax"},
    {0x00BB0226, "DSno"}, {0x00C000CA, "PSa"},   {0x00CC0020, "S"},      {0x00E20746, "DSPDxax"},
    {0x00EE0086, "DSo"},  {0x00F00021, "P"},     {0x00FB0A09, "DPSnoo"}, {0x00FF0062, "1"},
};

// Pattern, source and destination values whose bits meet in all eight ways,
// grey so that the order of the colour channels plays no part.
inline constexpr std::uint32_t kPattern = 0xF0F0F0;
inline constexpr std::uint32_t kSource = 0xCCCCCC;
inline constexpr std::uint32_t kDestination = 0xAAAAAA;

// The operation on 24-bit values.
inline std::uint32_t Evaluate(const char* rpn, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  std::vector<std::uint32_t> stack;
  auto pop = [&stack] {
    const std::uint32_t v = stack.back();
    stack.pop_back();
    return v;
  };
  for (const char* c = rpn; *c != 0; ++c) {
    switch (*c) {
      case 'P':
        stack.push_back(p);
        break;
      case 'S':
        stack.push_back(s);
        break;
      case 'D':
        stack.push_back(d);
        break;
      case '0':
        stack.push_back(0);
        break;
      case '1':
        stack.push_back(0xFFFFFF);
        break;
      case 'n':
        stack.push_back(~pop() & 0xFFFFFF);
        break;
      case 'a':
        stack.push_back(pop() & pop());
        break;
      case 'o':
        stack.push_back(pop() | pop());
        break;
      case 'x':
        stack.push_back(pop() ^ pop());
        break;
      default:
        break;
    }
  }
  return stack.empty() ? 0 : stack.back();
}

}  // namespace platform::documented
