// Indexes from exact coordinate values to the entries of a list that hold
// them. Equal means == on every coordinate, so -0.0 and 0.0 are one key and
// a key holding NaN is never stored nor found.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/point.h"
#include "geometry/vector.h"

template <std::size_t N>
using ExactKey = std::array<double, N>;

inline ExactKey<2> KeyOf(const Vector2<double>& p) { return {p.x, p.y}; }
inline ExactKey<3> KeyOf(const Vector3<double>& p) { return {p.x, p.y, p.z}; }
inline ExactKey<3> KeyOf(const Vector3<float>& p) { return {p.x, p.y, p.z}; }
inline ExactKey<2> KeyOf(const P2& p) { return {p.x, p.y}; }
inline ExactKey<3> KeyOf(const P3& p) { return {p.x, p.y, p.z}; }

inline bool HasNaN(std::span<const double> key) {
  for (double d : key) {
    if (std::isnan(d)) return true;
  }
  return false;
}
// The hash of a key under this equality (-0.0 and 0.0 hash alike). Inline:
// the tables hash every key they meet.
inline std::uint32_t ExactHash(std::span<const double> key) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (double d : key) {
    // Adding 0.0 turns -0.0 into 0.0, as == already treats them.
    h = (h ^ std::bit_cast<std::uint64_t>(d + 0.0)) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
  }
  h = (h ^ (h >> 33)) * 0xFF51AFD7ED558CCDull;
  return std::uint32_t(h ^ (h >> 33));
}

// Open addressing with linear probing over a power-of-two vector of slots,
// for the tables below and the position index of P3A: free(slot) tells an
// empty slot, hash(slot) the hash that places it.

// Empties slot i; later slots of its probe run move back over the hole, so
// that look-ups need no tombstones.
template <typename Slot, typename Free, typename Hash>
void EraseProbed(std::vector<Slot>& slots, std::size_t i, Free free, Hash hash) {
  const std::size_t mask = slots.size() - 1;
  for (std::size_t j = (i + 1) & mask; !free(slots[j]); j = (j + 1) & mask) {
    const std::size_t home = hash(slots[j]) & mask;
    const bool stays = (i <= j) ? (i < home && home <= j) : (i < home || home <= j);
    if (!stays) {
      slots[i] = slots[j];
      i = j;
    }
  }
  slots[i] = Slot();
}

// The slots placed again in a table of size (a power of two).
template <typename Slot, typename Free, typename Hash>
void RehashProbed(std::vector<Slot>& slots, std::size_t size, Free free, Hash hash) {
  std::vector<Slot> old(size);
  old.swap(slots);
  const std::size_t mask = slots.size() - 1;
  for (const Slot& s : old) {
    if (free(s)) continue;
    std::size_t i = hash(s) & mask;
    while (!free(slots[i])) i = (i + 1) & mask;
    slots[i] = s;
  }
}

// The distinct keys of one width, numbered densely from 0 in the order they
// were added. Open addressing with linear probing: a slot is eight bytes
// (hash and number) so that large tables stay in the cache; the keys sit in
// one flat array beside it.
class ExactTable {
 public:
  explicit ExactTable(std::size_t width);

  void Clear();
  // Room for n keys without growing: a caller that knows the count saves
  // the rehashing on the way there.
  void Reserve(std::size_t n);
  std::int32_t Size() const { return std::int32_t(m_keys.size() / m_width); }
  // The number of key, or -1.
  std::int32_t Find(std::span<const double> key) const;
  // The number of key, added as Size() when new; -1 for a key with NaN.
  std::int32_t Insert(std::span<const double> key);
  // Asks the processor to start loading what a Find or Insert of key will
  // read first: a caller going through many keys issues this some keys
  // ahead, so that a large table costs less waiting on memory.
  void Prefetch(std::span<const double> key) const;
  // Removes key and returns its number (or -1 when absent): the last key
  // takes that number, so a caller keeping data per number moves its last
  // element there too.
  std::int32_t Erase(std::span<const double> key);

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t number = -1;  // -1: empty
  };
  static auto FreeSlot() {
    return [](const Slot& s) { return s.number < 0; };
  }
  static auto SlotHash() {
    return [](const Slot& s) { return s.hash; };
  }

  const double* KeyAt(std::int32_t number) const;
  std::size_t Locate(std::span<const double> key, std::uint32_t hash) const;
  void Grow();
  void Rehash(std::size_t slots);  // slots: a power of two

  std::size_t m_width;
  std::vector<double> m_keys;
  std::vector<Slot> m_slots;
};

// The first and the last entry holding one value.
struct ExactSpan {
  std::int32_t first = 0;
  std::int32_t last = 0;
};

// Entries of a growing list, recorded in ascending order; a value keeps its
// first and its last entry, which is all a first-match or two-ended scan
// needs.
class ExactIndex {
 public:
  explicit ExactIndex(std::size_t width) : m_table(width) {}

  void Clear();
  // Number of entries recorded so far, NaN entries included.
  std::int32_t Count() const { return m_count; }
  // Records the next entry; its number is Count().
  void Add(std::span<const double> key);
  const ExactSpan* Find(std::span<const double> key) const;
  // The first entry holding key, or -1.
  std::int32_t First(std::span<const double> key) const;
  // As ExactTable::Prefetch, for a Find or Add of key.
  void Prefetch(std::span<const double> key) const { m_table.Prefetch(key); }

 private:
  ExactTable m_table;
  std::vector<ExactSpan> m_spans;  // by number in m_table
  std::int32_t m_count = 0;
};

// What a scan of n entries finds when step i (i = 0, 1, ... below max)
// compares entry i and then, while i < n - 1 - i, entry n - 1 - i, given
// the first and last entries of the value: -1 when neither is reached.
std::int32_t TwoEndedPick(const ExactSpan& s, std::int64_t n, std::uint32_t max);

// Numbers for the entries of a list under the equality above: equal values
// share one, and the distinct values are numbered 0, 1, ... in the order of
// their first entries, exactly as adding the entries in list order to an
// ExactTable numbers them; an entry holding NaN has a number of its own.
// A long list is shared out over the threads, with the same result: its
// entries go by hash into buckets small enough to stay in the cache, each
// bucket finds the first entry of its values, and one pass in list order
// numbers them.
struct ExactNumbering {
  std::vector<std::int32_t> numbers;  // by entry
  std::int32_t count = 0;             // of distinct values
};
ExactNumbering ExactNumbers(std::span<const Vector2<double>> values);
ExactNumbering ExactNumbers(std::span<const Vector3<double>> values);
// The distinct values of a list that ExactNumbers numbered, in number
// order, each as its first entry holds it (-0.0 and 0.0 being one value).
std::vector<Vector2<double>> ExactDistinct(std::span<const Vector2<double>> values,
                                           const ExactNumbering& numbering);
std::vector<Vector3<double>> ExactDistinct(std::span<const Vector3<double>> values,
                                           const ExactNumbering& numbering);

// The numbers of ExactNumbers and the values of ExactDistinct in one go, on
// the calling thread alone (a reader's other threads are busy beside it):
// one pass in list order through a table keyed by the distinct values
// themselves, whose slots are asked for some entries ahead, so that the
// time grows with the length of the list however many values are distinct.
struct ExactMerged {
  std::vector<std::int32_t> numbers;      // by entry
  std::vector<Vector3<double>> distinct;  // by number
};
ExactMerged ExactMerge(std::span<const Vector3<double>> values);
// The same over single-precision values (a binary file's): two of them are
// equal exactly where their double values are, so the result is that of
// the list widened, without a wide copy of it.
ExactMerged ExactMerge(std::span<const Vector3<float>> values);

// ExactMerge of a list handed over a block at a time, in list order, by a
// reader that never holds the list whole: each block's numbers come back
// as it is added, the distinct values at the end. entries is how many the
// list holds at most (0 when not known), which sizes the table and the
// distinct values once the first entries show how many are distinct.
class ExactMerger {
 public:
  explicit ExactMerger(std::size_t entries = 0);
  // numbers[i] is given the number of values[i].
  void Add(std::span<const Vector3<double>> values, std::int32_t* numbers);
  void Add(std::span<const Vector3<float>> values, std::int32_t* numbers);
  // The distinct values by number; the table goes first.
  std::vector<Vector3<double>> TakeDistinct() &&;

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t number = -1;  // -1: empty
  };
  template <typename V>
  void AddValues(std::span<const V> values, std::int32_t* numbers);
  void Grow(std::size_t slots);

  std::size_t m_entries;
  std::size_t m_seen = 0;
  std::vector<Vector3<double>> m_distinct;
  std::vector<Slot> m_slots;
};
