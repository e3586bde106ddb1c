#include "geometry/exact_index.h"

#include <algorithm>
#include <bit>
#include <cmath>

std::uint32_t ExactHash(std::span<const double> key) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (double d : key) {
    // Adding 0.0 turns -0.0 into 0.0, as == already treats them.
    h = (h ^ std::bit_cast<std::uint64_t>(d + 0.0)) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
  return std::uint32_t(h ^ (h >> 33));
}

namespace {

// The hash of exact_index.h under the name the tables below use.
std::uint32_t HashOf(std::span<const double> key) { return ExactHash(key); }

bool SameKey(const double* a, std::span<const double> b) {
  for (std::size_t i = 0; i < b.size(); ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

}  // namespace

bool HasNaN(std::span<const double> key) {
  return std::any_of(key.begin(), key.end(), [](double d) { return std::isnan(d); });
}

// ---------------------------------------------------------------------------
// ExactTable

ExactTable::ExactTable(std::size_t width) : m_width(width), m_slots(16) {}

void ExactTable::Clear() {
  m_keys.clear();
  m_slots.assign(16, Slot());
}

void ExactTable::Reserve(std::size_t n) {
  m_keys.reserve(n * m_width);
  // Insert grows once a table is half full.
  std::size_t slots = m_slots.size();
  while (slots < 2 * n) slots *= 2;
  if (slots > m_slots.size()) Rehash(slots);
}

const double* ExactTable::KeyAt(std::int32_t number) const {
  return m_keys.data() + std::size_t(number) * m_width;
}

// The slot holding key, or the empty slot where it would go.
std::size_t ExactTable::Locate(std::span<const double> key, std::uint32_t hash) const {
  const std::size_t mask = m_slots.size() - 1;
  std::size_t i = hash & mask;
  while (m_slots[i].number >= 0) {
    const Slot& s = m_slots[i];
    if (s.hash == hash && SameKey(KeyAt(s.number), key)) return i;
    i = (i + 1) & mask;
  }
  return i;
}

std::int32_t ExactTable::Find(std::span<const double> key) const {
  if (HasNaN(key)) return -1;
  return m_slots[Locate(key, HashOf(key))].number;
}

std::int32_t ExactTable::Insert(std::span<const double> key) {
  if (HasNaN(key)) return -1;
  if ((std::size_t(Size()) + 1) * 2 > m_slots.size()) Grow();
  const std::uint32_t hash = HashOf(key);
  Slot& s = m_slots[Locate(key, hash)];
  if (s.number < 0) {
    s = Slot{hash, Size()};
    m_keys.insert(m_keys.end(), key.begin(), key.end());
  }
  return s.number;
}

void ExactTable::Prefetch(std::span<const double> key) const {
  __builtin_prefetch(&m_slots[HashOf(key) & (m_slots.size() - 1)]);
}

std::int32_t ExactTable::Erase(std::span<const double> key) {
  if (HasNaN(key)) return -1;
  const std::size_t i = Locate(key, HashOf(key));
  const std::int32_t number = m_slots[i].number;
  if (number < 0) return -1;
  EraseProbed(m_slots, i, FreeSlot(), SlotHash());
  const std::int32_t last = Size() - 1;
  if (number != last) {
    const std::span<const double> moved(KeyAt(last), m_width);
    m_slots[Locate(moved, HashOf(moved))].number = number;
    std::copy(moved.begin(), moved.end(),
              m_keys.begin() + std::ptrdiff_t(number) * std::ptrdiff_t(m_width));
  }
  m_keys.resize(m_keys.size() - m_width);
  return number;
}

void ExactTable::Grow() { Rehash(m_slots.size() * 2); }

void ExactTable::Rehash(std::size_t slots) { RehashProbed(m_slots, slots, FreeSlot(), SlotHash()); }

// ---------------------------------------------------------------------------
// ExactIndex

void ExactIndex::Clear() {
  m_table.Clear();
  m_spans.clear();
  m_count = 0;
}

void ExactIndex::Add(std::span<const double> key) {
  const std::int32_t pos = m_count++;
  const std::int32_t number = m_table.Insert(key);
  if (number < 0) return;
  if (std::size_t(number) == m_spans.size()) {
    m_spans.push_back(ExactSpan{pos, pos});
  } else {
    m_spans[std::size_t(number)].last = pos;
  }
}

const ExactSpan* ExactIndex::Find(std::span<const double> key) const {
  const std::int32_t number = m_table.Find(key);
  return number >= 0 ? &m_spans[std::size_t(number)] : nullptr;
}

std::int32_t ExactIndex::First(std::span<const double> key) const {
  const ExactSpan* s = Find(key);
  return s != nullptr ? s->first : -1;
}

std::int32_t TwoEndedPick(const ExactSpan& s, std::int64_t n, std::uint32_t max) {
  // An entry k is met in step min(k, n - 1 - k): from the front (order 2k)
  // in the first half, from the back (order 2(n - 1 - k) + 1) in the second.
  // The lowest equal entry is the earliest from the front, the highest the
  // earliest from the back, so one of the two is the answer.
  auto order = [n](std::int64_t k) { return 2 * k < n ? 2 * k : 2 * (n - 1 - k) + 1; };
  auto step = [n](std::int64_t k) { return std::min(k, n - 1 - k); };
  const std::int64_t best = order(s.first) <= order(s.last) ? s.first : s.last;
  return step(best) < std::int64_t(max) ? std::int32_t(best) : -1;
}
