/*
 * Keeps the names it hands out distinct by appending a zero-padded part number.
 */
#include "model/unique_name.h"

#include <utility>

std::wstring PartNumber3(std::int64_t number) {
  std::wstring digits = std::to_wstring(number);
  if (number >= 0 && digits.size() < 3) digits.insert(0, 3 - digits.size(), L'0');
  return digits;
}

// Taking Box three times with number 7 gives Box, Box_007, Box_007_007.
std::wstring UniqueNames::Take(std::wstring name, std::int64_t partNumber) {
  while (m_taken.count(name) != 0) name += L"_" + PartNumber3(partNumber);
  m_taken.insert(name);
  return name;
}
