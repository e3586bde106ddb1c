// The constant tables of the conversion dispatch: a key (a lower-case
// extension, an XML root element, a content class) and what it leads to,
// first match winning.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

template <typename Value>
struct DispatchRow {
  std::wstring_view key;
  Value value;
};

// The value of the first row of the key; a value-initialised one (a null
// function) when no row has it.
template <typename Value, std::size_t N>
Value DispatchFind(const std::array<DispatchRow<Value>, N>& table, std::wstring_view key) {
  for (const DispatchRow<Value>& row : table)
    if (row.key == key) return row.value;
  return Value{};
}
