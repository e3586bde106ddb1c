// A list whose equal values (exactly equal, as geometry/exact_index.h
// compares them) are stored once: the readers and writers merge positions,
// normals and (position, coordinate) pairs through it in constant time per
// value. A value holding NaN equals nothing and is always a new entry.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/exact_index.h"

template <std::size_t N>
class ExactEntries {
 public:
  // Room for n distinct values without growing the index.
  void Reserve(std::size_t n) { m_table.Reserve(n); }
  // The entry holding the value; *added tells whether it was new, in which
  // case the caller appends the value to its list as that entry.
  std::int32_t Find_Add(const std::array<double, N>& key, bool* added) {
    const std::int32_t size = m_table.Size();
    const std::int32_t n = HasNaN(key) ? -1 : m_table.Insert(key);
    if (n >= 0 && n < size) {
      *added = false;
      return m_entryOf[std::size_t(n)];
    }
    *added = true;
    if (n >= 0) m_entryOf.push_back(m_count);
    return m_count++;
  }
  // Starts loading what a Find_Add of the key will read first (see
  // ExactTable::Prefetch).
  void Prefetch(const std::array<double, N>& key) const { m_table.Prefetch(key); }
  void Clear() {
    m_table.Clear();
    m_entryOf.clear();
    m_count = 0;
  }

 private:
  ExactTable m_table{N};
  std::vector<std::int32_t> m_entryOf;  // by number in the table
  std::int32_t m_count = 0;
};
