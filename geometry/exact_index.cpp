#include "geometry/exact_index.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <memory>

#include <omp.h>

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

// ---------------------------------------------------------------------------
// ExactNumbers

namespace {

// Lists below this length are numbered on the calling thread.
constexpr std::size_t kShareOut = 1 << 15;
// Entries per bucket on average: a bucket's slots stay in the cache.
constexpr std::size_t kBucketEntries = 4096;
// Contiguous pieces of the list for the passes in list order; a fixed
// number, so that the work does not depend on the threads.
constexpr std::size_t kPieces = 64;

template <typename V>
bool SameValue(const V& a, const V& b) {
  const auto ka = KeyOf(a);
  const auto kb = KeyOf(b);
  return SameKey(ka.data(), kb);
}

template <typename V>
ExactNumbering NumberInOrder(std::span<const V> values) {
  ExactNumbering out;
  out.numbers.resize(values.size());
  ExactTable table(KeyOf(V()).size());
  table.Reserve(values.size());
  // Table number to list number: the two differ once a NaN took a number.
  std::vector<std::int32_t> numberOf;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const std::int32_t t = table.Insert(KeyOf(values[i]));
    if (t >= 0 && std::size_t(t) < numberOf.size()) {
      out.numbers[i] = numberOf[std::size_t(t)];
      continue;
    }
    if (t >= 0) numberOf.push_back(out.count);
    out.numbers[i] = out.count++;
  }
  return out;
}

// splitmix64's finaliser.
std::uint64_t Mix64(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// A 64-bit hash of a key under the same equality.
// Every coordinate is mixed in whole (splitmix64's finaliser): a lighter
// mix let mirrored values such as (x, y, z) and (-x, -y', z) of a symmetric
// model meet with one hash, and a list of them then took the slow merge.
template <std::size_t N>
std::uint64_t WideHash(const ExactKey<N>& key) {
  std::uint64_t h = 0x9E3779B97F4A7C15ull;
  for (double d : key) h = Mix64(h ^ std::bit_cast<std::uint64_t>(d + 0.0));
  return h;
}

constexpr std::uint32_t kNaNEntry = 0x80000000u;

// Runs each(i) for the entries of every piece, pieces shared out.
template <typename Each>
void ForPieces(std::size_t n, Each each) {
  const std::size_t piece = (n + kPieces - 1) / kPieces;
#pragma omp parallel for schedule(dynamic, 1)
  for (std::size_t c = 0; c < kPieces; ++c) {
    for (std::size_t i = c * piece; i < std::min(n, (c + 1) * piece); ++i) each(c, i);
  }
}

struct HashSlot {
  std::uint64_t hash = 0;
  std::int32_t entry = -1;  // -1: empty
};

// Hands each(k, f) every entry k in [begin, end) of one bucket (entries in
// list order, kNaNEntry marking those with NaN) with f the first entry of
// its 64-bit hash: itself when new or holding NaN. The table is sized for
// a bucket of distinct values up to the size of a core's cache and grows
// past it only with the distinct values, so that one value repeated all
// over a long list (one bucket) takes no table the size of the list.
template <typename Each>
void FirstsInBucket(const std::uint64_t* hashes, const std::uint32_t* entries, std::size_t begin,
                    std::size_t end, std::vector<HashSlot>* slots, Each each) {
  constexpr std::size_t kFirstSlots = std::size_t(1) << 16;
  slots->assign(std::min(std::bit_ceil(2 * (end - begin) + 1), kFirstSlots), HashSlot());
  std::size_t used = 0;
  for (std::size_t k = begin; k < end; ++k) {
    const std::uint32_t i = entries[k] & ~kNaNEntry;
    if (entries[k] & kNaNEntry) {
      each(k, i);
      continue;
    }
    if (2 * (used + 1) > slots->size()) {
      RehashProbed(
          *slots, 2 * slots->size(), [](const HashSlot& s) { return s.entry < 0; },
          [](const HashSlot& s) { return s.hash; });
    }
    const std::uint64_t hash = hashes[k];
    const std::size_t mask = slots->size() - 1;
    std::size_t s = hash & mask;
    HashSlot* slot = slots->data();
    while (slot[s].entry >= 0 && slot[s].hash != hash) s = (s + 1) & mask;
    if (slot[s].entry < 0) {
      slot[s] = HashSlot{hash, std::int32_t(i)};
      ++used;
    }
    each(k, std::uint32_t(slot[s].entry));
  }
}

// For every entry, the first entry holding its value (itself for a first
// one and for one with NaN), taken as the first of equal 64-bit hashes:
// the entries of one bucket are visited in list order, and buckets never
// read the values themselves. False when two different values met with one
// hash, which the caller then numbers the slow way.
template <typename V>
bool FirstEntries(std::span<const V> values, std::vector<std::int32_t>* first) {
  const std::size_t n = values.size();
  const int bits = std::clamp(int(std::bit_width(n / kBucketEntries)), 1, 16);
  const std::size_t buckets = std::size_t(1) << bits;
  std::vector<std::size_t> cursor(kPieces * buckets, 0);  // by piece, then bucket
  std::vector<std::size_t> bucketStart(buckets + 1, 0);
  const auto bucketOf = [bits](std::uint64_t hash) { return std::size_t(hash >> (64 - bits)); };

  ForPieces(n, [&](std::size_t c, std::size_t i) {
    ++cursor[c * buckets + bucketOf(WideHash(KeyOf(values[i])))];
  });
  std::size_t at = 0;
  for (std::size_t b = 0; b < buckets; ++b) {
    bucketStart[b] = at;
    for (std::size_t c = 0; c < kPieces; ++c) {
      const std::size_t count = cursor[c * buckets + b];
      cursor[c * buckets + b] = at;
      at += count;
    }
  }
  bucketStart[buckets] = at;
  // The entries by bucket, in list order within each.
  std::vector<std::uint64_t> hashes(n);
  std::vector<std::uint32_t> entries(n);
  ForPieces(n, [&](std::size_t c, std::size_t i) {
    const auto key = KeyOf(values[i]);
    const std::uint64_t hash = WideHash(key);
    const std::size_t k = cursor[c * buckets + bucketOf(hash)]++;
    hashes[k] = hash;
    entries[k] = std::uint32_t(i) | (HasNaN(key) ? kNaNEntry : 0);
  });

  first->resize(n);
#pragma omp parallel
  {
    std::vector<HashSlot> slots;
#pragma omp for schedule(dynamic, 1)
    for (std::size_t b = 0; b < buckets; ++b) {
      FirstsInBucket(hashes.data(), entries.data(), bucketStart[b], bucketStart[b + 1], &slots,
                     [&](std::size_t k, std::uint32_t f) {
                       (*first)[entries[k] & ~kNaNEntry] = std::int32_t(f);
                     });
    }
  }
  // Equal values lie close together in most lists, so this pass mostly
  // reads what it has just read.
  std::atomic<bool> same{true};
  ForPieces(n, [&](std::size_t, std::size_t i) {
    const std::size_t j = std::size_t((*first)[i]);
    if (j != i && !SameValue(values[i], values[j])) same.store(false, std::memory_order_relaxed);
  });
  return same.load();
}

template <typename V>
ExactNumbering NumberShared(std::span<const V> values) {
  std::vector<std::int32_t> first;
  if (!FirstEntries(values, &first)) return NumberInOrder(values);
  const std::size_t n = values.size();
  ExactNumbering out;
  out.numbers.resize(n);
  std::vector<std::int32_t> firsts(kPieces + 1, 0);
  ForPieces(n, [&](std::size_t c, std::size_t i) { firsts[c + 1] += first[i] == std::int32_t(i); });
  for (std::size_t c = 0; c < kPieces; ++c) firsts[c + 1] += firsts[c];
  out.count = firsts[kPieces];
  // First entries take the next numbers; every other entry then copies its
  // first entry's, which lies before it and is numbered by now.
  ForPieces(n, [&](std::size_t c, std::size_t i) {
    if (first[i] == std::int32_t(i)) out.numbers[i] = firsts[c]++;
  });
  ForPieces(n, [&](std::size_t, std::size_t i) {
    if (first[i] != std::int32_t(i)) out.numbers[i] = out.numbers[std::size_t(first[i])];
  });
  return out;
}

template <typename V>
ExactNumbering Numbers(std::span<const V> values) {
  if (values.size() < kShareOut) return NumberInOrder(values);
  return NumberShared(values);
}

// A number appears first where it exceeds every number before it.
template <typename V>
std::vector<V> DistinctInOrder(std::span<const V> values, const ExactNumbering& numbering) {
  std::vector<V> out(std::size_t(numbering.count));
  std::int32_t next = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (numbering.numbers[i] == next) out[std::size_t(next++)] = values[i];
  }
  return out;
}

// As DistinctInOrder, each piece starting from the largest number of the
// pieces before it.
template <typename V>
std::vector<V> Distinct(std::span<const V> values, const ExactNumbering& numbering) {
  const std::vector<std::int32_t>& numbers = numbering.numbers;
  if (values.size() < kShareOut) return DistinctInOrder(values, numbering);
  std::vector<V> out(std::size_t(numbering.count));
  std::vector<std::int32_t> next(kPieces + 1, 0);
  ForPieces(values.size(), [&](std::size_t c, std::size_t i) {
    next[c + 1] = std::max(next[c + 1], numbers[i] + 1);
  });
  for (std::size_t c = 0; c < kPieces; ++c) next[c + 1] = std::max(next[c + 1], next[c]);
  ForPieces(values.size(), [&](std::size_t c, std::size_t i) {
    if (numbers[i] == next[c]) out[std::size_t(next[c]++)] = values[i];
  });
  return out;
}

// A value of either width as the merge hands it out.
Vector3<double> Widened(const Vector3<double>& v) { return v; }
Vector3<double> Widened(const Vector3<float>& v) { return {v.x, v.y, v.z}; }

// The hash by which MergeByTable places a value, shifted up by one bit
// that tells a value with NaN. A float's 96 bits take two rounds of the
// mix where three doubles take three.
std::uint64_t EntryHash(const Vector3<double>& v) {
  const ExactKey<3> key = KeyOf(v);
  return WideHash(key) << 1 | std::uint64_t(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
}
std::uint64_t EntryHash(const Vector3<float>& v) {
  // Adding 0.0f turns -0.0f into 0.0f, as == already treats them.
  const auto bits = [](float f) { return std::uint64_t(std::bit_cast<std::uint32_t>(f + 0.0f)); };
  const std::uint64_t hash = Mix64(Mix64(bits(v.x) | bits(v.y) << 32) ^ bits(v.z));
  return hash << 1 | std::uint64_t(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
}

template <typename V>
ExactMerged MergeInOrder(std::span<const V> values) {
  ExactNumbering numbering = NumberInOrder(values);
  ExactMerged out;
  out.distinct.resize(std::size_t(numbering.count));
  std::int32_t next = 0;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (numbering.numbers[i] == next) out.distinct[std::size_t(next++)] = Widened(values[i]);
  }
  out.numbers = std::move(numbering.numbers);
  return out;
}

// ExactMerge of a long list, one pass in list order.
template <typename V>
ExactMerged MergeByTable(std::span<const V> values) {
  ExactMerger merger(values.size());
  ExactMerged out;
  out.numbers.resize(values.size());
  merger.Add(values, out.numbers.data());
  out.distinct = std::move(merger).TakeDistinct();
  return out;
}

template <typename V>
ExactMerged Merge(std::span<const V> values) {
  return values.size() < kShareOut ? MergeInOrder(values) : MergeByTable(values);
}

}  // namespace

ExactMerged ExactMerge(std::span<const Vector3<double>> values) { return Merge(values); }
ExactMerged ExactMerge(std::span<const Vector3<float>> values) { return Merge(values); }

ExactNumbering ExactNumbers(std::span<const Vector2<double>> values) { return Numbers(values); }
ExactNumbering ExactNumbers(std::span<const Vector3<double>> values) { return Numbers(values); }

std::vector<Vector2<double>> ExactDistinct(std::span<const Vector2<double>> values,
                                           const ExactNumbering& numbering) {
  return Distinct(values, numbering);
}
std::vector<Vector3<double>> ExactDistinct(std::span<const Vector3<double>> values,
                                           const ExactNumbering& numbering) {
  return Distinct(values, numbering);
}

// ---------------------------------------------------------------------------
// ExactMerger
//
// A table of eight-byte slots (the hash's low half and the number) whose
// keys are the distinct values found so far, so that the table is all it
// adds. It starts small and doubles as it fills; once the first entries of
// a long list show their share of distinct values (an STL file's corners
// are about one in six distinct, its normals nearly all) the table and the
// distinct values are sized for the whole list, and grow from there only
// if the rest shows more. Sized so, a table is three quarters full once
// the count expected is reached, its size no power of two: a probe starts
// at the hash's share of the table. The slot of an entry some entries
// ahead is asked for while this one is looked up, so that a table larger
// than the cache costs little more waiting than one inside it. An entry
// equal to one of the few just before it takes that one's number without
// the table: a mesh's facets come in strips and fans, where two of a
// triangle's three corners are most often those of the triangle before.

namespace {

constexpr std::size_t kMergeAhead = 16;
constexpr std::size_t kMergeSample = std::size_t(1) << 14;
constexpr std::size_t kLookBack = 3;

// How far before entry i the list holds its value again, within kLookBack
// entries; 0 when it does not (never for a value with NaN).
template <typename V>
std::size_t RepeatDistance(std::span<const V> values, std::size_t i) {
  for (std::size_t k = 1; k <= std::min(i, kLookBack); ++k) {
    if (SameValue(values[i], values[i - k])) return k;
  }
  return 0;
}

// Where the probe of a hash starts in a table of size slots.
std::size_t HomeSlot(std::uint32_t hash, std::size_t size) {
  return std::size_t((std::uint64_t(hash) * size) >> 32);
}

}  // namespace

ExactMerger::ExactMerger(std::size_t entries) : m_entries(entries), m_slots(16) {}

void ExactMerger::Grow(std::size_t slots) {
  std::vector<Slot> old(slots);
  old.swap(m_slots);
  for (const Slot& t : old) {
    if (t.number < 0) continue;
    std::size_t s = HomeSlot(t.hash, slots);
    while (m_slots[s].number >= 0) s = s + 1 == slots ? 0 : s + 1;
    m_slots[s] = t;
  }
}

template <typename V>
void ExactMerger::AddValues(std::span<const V> values, std::int32_t* numbers) {
  const std::size_t n = values.size();
  // For the entries some entries ahead: how far back their value lies
  // again, or else their hash, whose slot is asked for.
  std::size_t back[kMergeAhead];
  std::uint64_t ahead[kMergeAhead];
  const auto lookAhead = [&](std::size_t j) {
    const std::size_t r = j % kMergeAhead;
    back[r] = RepeatDistance(values, j);
    if (back[r] != 0) return;
    ahead[r] = EntryHash(values[j]);
    __builtin_prefetch(&m_slots[HomeSlot(std::uint32_t(ahead[r] >> 1), m_slots.size())]);
  };
  for (std::size_t i = 0; i < std::min(n, kMergeAhead); ++i) lookAhead(i);
  for (std::size_t i = 0; i < n; ++i, ++m_seen) {
    if (m_seen == kMergeSample && m_entries > 0) {
      // An eighth more than the share of distinct values so far, never
      // more than the entries.
      const std::size_t expected =
          std::min(m_entries, m_distinct.size() * (m_entries / kMergeSample) * 9 / 8);
      m_distinct.reserve(expected);
      if (4 * expected > 3 * m_slots.size()) Grow(4 * expected / 3 + 1);
    }
    const std::size_t repeat = back[i % kMergeAhead];
    const std::uint64_t hash = repeat == 0 ? ahead[i % kMergeAhead] : 0;
    if (i + kMergeAhead < n) lookAhead(i + kMergeAhead);
    if (repeat != 0) {
      numbers[i] = numbers[i - repeat];
      continue;
    }
    const std::size_t size = m_slots.size();
    const Vector3<double> value = Widened(values[i]);
    numbers[i] = std::int32_t(m_distinct.size());
    if (hash & 1) {  // NaN: a number of its own
      m_distinct.push_back(value);
      continue;
    }
    const auto low = std::uint32_t(hash >> 1);
    std::size_t s = HomeSlot(low, size);
    for (; m_slots[s].number >= 0; s = s + 1 == size ? 0 : s + 1) {
      const Slot& slot = m_slots[s];
      if (slot.hash == low && SameValue(m_distinct[std::size_t(slot.number)], value)) break;
    }
    if (m_slots[s].number >= 0) {
      numbers[i] = m_slots[s].number;
      continue;
    }
    m_slots[s] = Slot{low, numbers[i]};
    m_distinct.push_back(value);
    if (4 * m_distinct.size() > 3 * m_slots.size()) Grow(2 * m_slots.size());
  }
}

void ExactMerger::Add(std::span<const Vector3<double>> values, std::int32_t* numbers) {
  AddValues(values, numbers);
}

void ExactMerger::Add(std::span<const Vector3<float>> values, std::int32_t* numbers) {
  AddValues(values, numbers);
}

std::vector<Vector3<double>> ExactMerger::TakeDistinct() && {
  std::vector<Slot>().swap(m_slots);
  return std::move(m_distinct);
}
