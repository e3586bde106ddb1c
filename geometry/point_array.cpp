#include "geometry/point_array.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "geometry/exact_index.h"
#include "geometry/intersection.h"
#include "geometry/matrix.h"
#include "platform/tick.h"
#include "settings/env.h"

// ---------------------------------------------------------------------------
// ElementArray

template <typename X>
ElementArray<X>::ElementArray(int newSize, int growBy)
    : m_autoGrow(growBy > 0 ? 1 : 0), m_data(std::size_t(std::max(newSize, 0))) {}

template <typename X>
void ElementArray<X>::SetSize(int newSize, int /*growBy*/) {
  m_data.resize(std::size_t(std::max(newSize, 0)));
}

template <typename X>
X ElementArray<X>::operator[](int index) const {
  if (index < 0 || index >= GetSize()) return X();
  return m_data[std::size_t(index)];
}

template <typename X>
X ElementArray<X>::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) throw std::invalid_argument("array index out of range");
  return m_data[std::size_t(index)];
}

template <typename X>
int ElementArray<X>::SetAt(int index, const X& x) {
  if (index < 0) return 0;
  if (index >= GetSize()) m_data.resize(std::size_t(index) + 1);
  m_data[std::size_t(index)] = x;
  return 1;
}

template <typename X>
int ElementArray<X>::Add(const X& x) {
  m_data.push_back(x);
  return GetSize() - 1;
}

template <typename X>
X& ElementArray<X>::WriteSlot(int index) {
  if (index < 0) return Scratch();
  if (index >= GetSize()) {
    if (!m_autoGrow) throw std::invalid_argument("array index out of range");
    m_data.resize(std::size_t(index) + 1);
  }
  return m_data[std::size_t(index)];
}

template <typename X>
X& ElementArray<X>::Scratch() {
  static X scratch;
  return scratch;
}

template class ElementArray<P2>;
template class ElementArray<P3>;
template class ElementArray<Pi2>;
template class ElementArray<Pi3>;

namespace {

bool IsOdd(std::int64_t v) { return v % 2 != 0; }

// How many of the newest positions a backward search compares directly
// before it asks the index.
constexpr std::int32_t kRecentPositions = 8;

// The rotation matrix of the drawing model applied to one point as the row
// (x, y, z, 1), summed in the order of the matrix product.
P3 RowTimes(const P3& p, const Matrix& m) {
  P3 out;
  double* dst[3] = {&out.x, &out.y, &out.z};
  for (int c = 0; c < 3; ++c) {
    *dst[c] = p.x * m.Get(0, c) + p.y * m.Get(1, c) + p.z * m.Get(2, c) + m.Get(3, c);
  }
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// P2A

R4 P2A::GetExtent() const {
  if (m_data.empty()) return {};
  P2 mn = m_data.front();
  P2 mx = mn;
  for (const P2& p : m_data) {
    mn = mn.ExtMin(p);
    mx = mx.ExtMax(p);
  }
  return {mn.x, mn.y, mx.x, mx.y};
}

int P2A::Rotate(double rot) {
  if (rot == 0.0) return 1;
  Matrix m;
  m.GetRotate(0.0, 0.0, rot);
  for (P2& p : m_data) p = P2(RowTimes(P3(p), m));
  return 1;
}

int P2A::Inverse(const Pi2& inv, int isFace) {
  if (inv.x == 0 && inv.y == 0) return 1;
  for (P2& p : m_data) {
    if (inv.x != 0) p.x *= -1;
    if (inv.y != 0) p.y *= -1;
  }
  if (isFace != 0 && IsOdd(std::int64_t(inv.x) + inv.y)) {
    std::reverse(m_data.begin(), m_data.end());
  }
  return 1;
}

int P2A::Move(const P2& mov) {
  if (mov == P2()) return 1;
  for (P2& p : m_data) p = p + mov;
  return 1;
}

int P2A::Zoom(const P2& ratio) {
  for (P2& p : m_data) p = p.Zoom(ratio);
  return 1;
}

int P2A::MakeArc(const P2& ac, const P2& as, const P2& ae, double step) {
  const double r = ac.Distance(as);
  double a1 = ac.Incline(as) * 180.0 / std::numbers::pi;
  double a2 = ac.Incline(ae) * 180.0 / std::numbers::pi;
  if (a1 >= a2) a2 += 360.0;
  if (a2 - a1 > 360.0) a2 -= 360.0;
  if (ae == as) {
    a1 = 0.0;
    a2 = 360.0;
  }
  // A step of 0 (or not a number) would never reach the end: choose one.
  if (!(step > 0.0)) {
    const double d = a2 - a1;
    step = d < 5.0 ? d / 5.0 : d < 10.0 ? 2.0 : d < 90.0 ? 3.0 : 5.0;
  }
  auto at = [&](double deg) { return ac + P2(r, 0.0).Spin(deg * std::numbers::pi / 180.0); };
  Add(at(a1));
  if (step > 0.0) {
    for (double a = a1; a <= a2; a += step) Add(at(a));
  }
  Add(at(a2));
  return 1;
}

int P2A::GetCrossPoint(const P2& ls, const P2& le, P2* crossP) const {
  std::vector<P2> ring = m_data;
  if (!ring.empty() && ring.back() != ring.front()) ring.push_back(ring.front());
  const R4 lineBox(ls, le);
  P2 best = le;
  int found = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    P2 x;
    if (!GetLineX(ls, le, ring[i], ring[i + 1], &x)) continue;
    if (!lineBox.InRect(x) || !R4(ring[i], ring[i + 1]).InRect(x)) continue;
    found = 1;
    if (ls.Distance(x) < ls.Distance(best)) best = x;
  }
  if (crossP != nullptr) *crossP = best;
  return found;
}

int P2A::InConvex(const P2& p) const {
  if (GetSize() < 3 || !GetExtent().InRect(p)) return 0;
  const P2& p0 = m_data[0];
  for (std::size_t i = 2; i < m_data.size(); ++i) {
    const P2& a = m_data[i - 1];
    const P2& b = m_data[i];
    if (InsideTriangle(p, p0, a, b) || PointOnLine(p, p0, a) || PointOnLine(p, a, b) ||
        PointOnLine(p, b, p0)) {
      return 1;
    }
  }
  return 0;
}

int InsideTriangle(const P2& p, const P2& a, const P2& b, const P2& c) {
  if (p == a || p == b || p == c || a == b || b == c || c == a) return 0;
  const double d = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (d == 0.0) return 0;
  const double s = ((p.x - a.x) * (c.y - a.y) - (p.y - a.y) * (c.x - a.x)) / d;
  const double t = ((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / (-d);
  return s > 0.0 && t > 0.0 && s + t < 1.0 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// The position index

// The positions of each value in one open-addressing table of eight-byte
// slots: a slot keeps the lowest position of its value and its hash, and
// the value itself is read from the array, where merging mostly finds it
// still in the cache; a look-up of a large array so reads one line of a
// small table. The rare further positions of a value sit in a sorted side
// list keyed by that lowest position. Callers keep the array and the index
// in step: a value is erased while it is still in the array and inserted
// once it is there.
class PositionIndex {
 public:
  // The positions holding one value, ascending: first, then the side list.
  struct Group {
    std::int32_t first = -1;
    const std::vector<std::int32_t>* more = nullptr;
    std::int32_t Last() const { return more == nullptr ? first : more->back(); }
    // The smallest position not below start, or -1.
    std::int32_t FirstFrom(std::int32_t start) const {
      if (first >= start) return first;
      if (more == nullptr) return -1;
      auto it = std::lower_bound(more->begin(), more->end(), start);
      return it == more->end() ? -1 : *it;
    }
  };

  // data: the array's storage, which the index reads the values from.
  explicit PositionIndex(const std::vector<P3>* data) : m_data(data) {
    std::size_t slots = 16;
    while (slots < 2 * data->size() + 2) slots *= 2;
    m_slots.resize(slots);
    for (std::size_t i = 0; i < data->size(); ++i) Insert(std::int32_t(i), (*data)[i]);
  }

  static std::uint32_t HashOf(const P3& p) { return ExactHash(KeyOf(p)) & 0x7FFFFFFFu; }

  // True when no value has a second position.
  bool EveryValueOnce() const { return m_more.empty(); }

  // Asks the processor to start loading the slot of a value and its entry
  // in the recent table.
  void Prefetch(std::uint32_t hash) const {
    __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
    if (!m_recent.empty()) __builtin_prefetch(&m_recent[hash & (m_recent.size() - 1)]);
  }

  // Called under the array's lock, which also guards the note of the
  // positions found last.
  Group Find(const P3& p) const {
    if (HasNaN(KeyOf(p))) return {};
    std::int32_t only = FindNear(p);
    if (only < 0) {
      const std::uint32_t hash = HashOf(p);
      only = FindRecent(p, hash);
      if (only < 0) {
        const Slot& s = m_slots[Locate(p, hash)];
        if (s.first < 0) return {};
        if (s.hasMore) return {s.first, &m_more.find(s.first)->second};
        only = s.first;
      }
    }
    NoteFound(only);
    return {only, nullptr};
  }

  void Insert(std::int32_t pos, const P3& p) {
    if (HasNaN(KeyOf(p))) return;
    if ((m_count + 1) * 2 > m_slots.size()) Rehash(m_slots.size() * 2);
    const std::uint32_t hash = HashOf(p);
    if (!m_recent.empty()) m_recent[hash & (m_recent.size() - 1)] = Recent{pos, hash};
    Slot& s = m_slots[Locate(p, hash)];
    if (s.first < 0) {
      s = Slot{pos, hash, 0};
      ++m_count;
      return;
    }
    std::vector<std::int32_t> more = TakeMore(s);
    if (pos < s.first) {
      more.insert(more.begin(), s.first);
      s.first = pos;
    } else if (more.empty() || pos > more.back()) {
      more.push_back(pos);
    } else {
      more.insert(std::lower_bound(more.begin(), more.end(), pos), pos);
    }
    PutMore(s, std::move(more));
  }

  void Erase(std::int32_t pos, const P3& p) {
    if (HasNaN(KeyOf(p))) return;
    const std::size_t at = Locate(p, HashOf(p));
    Slot& s = m_slots[at];
    if (s.first < 0) return;
    if (!s.hasMore) {
      if (s.first == pos) RemoveSlot(at);
      return;
    }
    std::vector<std::int32_t> more = TakeMore(s);
    if (s.first == pos) {
      s.first = more.front();
      more.erase(more.begin());
    } else {
      auto it = std::lower_bound(more.begin(), more.end(), pos);
      if (it != more.end() && *it == pos) more.erase(it);
    }
    PutMore(s, std::move(more));
  }

 private:
  struct Slot {
    std::int32_t first = -1;  // -1: empty
    std::uint32_t hash : 31 = 0;
    std::uint32_t hasMore : 1 = 0;
  };

  // Tables from this size on keep the recent table.
  static constexpr std::size_t kRecentFrom = 1 << 16;
  static constexpr std::size_t kRecentSize = 1 << 14;

  // The position of p by the recent table: merging mostly meets values
  // added a little earlier, whose slots in a large table are no longer in
  // the cache, while the recent table is. It answers only while every value
  // has one position, so that the position found is the only one; -1 when
  // it cannot answer.
  std::int32_t FindRecent(const P3& p, std::uint32_t hash) const {
    if (m_recent.empty() || !m_more.empty()) return -1;
    const Recent r = m_recent[hash & (m_recent.size() - 1)];
    // Another value under the same entry is told by its hash, without
    // reading the array: in a large array that read would miss the cache.
    if (r.pos < 0 || r.hash != hash || std::size_t(r.pos) >= m_data->size() ||
        !((*m_data)[std::size_t(r.pos)] == p))
      return -1;
    return r.pos;
  }

  // The position of p guessed from the two positions found last: the same,
  // the next, or one stride on. Reading a grid or a strip of faces looks its
  // positions up in such runs, and there the guess reads the array where it
  // is still in the cache instead of a slot of a large table. It answers
  // only while every value has one position, like FindRecent.
  std::int32_t FindNear(const P3& p) const {
    if (!m_more.empty()) return -1;
    const std::int64_t last = m_found[0];
    const std::int64_t before = m_found[1];
    const std::int64_t guesses[4] = {last, before, last + (last - before), last + 1};
    for (const std::int64_t g : guesses) {
      if (g >= 0 && std::size_t(g) < m_data->size() && (*m_data)[std::size_t(g)] == p) {
        return std::int32_t(g);
      }
    }
    return -1;
  }

  void NoteFound(std::int32_t pos) const {
    if (pos == m_found[0]) return;
    m_found[1] = m_found[0];
    m_found[0] = pos;
  }

  // The slot holding p, or the empty slot where it would go.
  std::size_t Locate(const P3& p, std::uint32_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].first >= 0) {
      const Slot& s = m_slots[i];
      if (s.hash == hash && (*m_data)[std::size_t(s.first)] == p) return i;
      i = (i + 1) & mask;
    }
    return i;
  }

  void RemoveSlot(std::size_t i) {
    EraseProbed(m_slots, i, FreeSlot, SlotHash);
    --m_count;
  }

  static bool FreeSlot(const Slot& s) { return s.first < 0; }
  static std::uint32_t SlotHash(const Slot& s) { return s.hash; }

  void Rehash(std::size_t slots) {
    if (slots >= kRecentFrom && m_recent.empty()) m_recent.assign(kRecentSize, Recent{});
    RehashProbed(m_slots, slots, FreeSlot, SlotHash);
  }

  std::vector<std::int32_t> TakeMore(Slot& s) {
    if (!s.hasMore) return {};
    s.hasMore = false;
    auto node = m_more.extract(s.first);
    return std::move(node.mapped());
  }

  void PutMore(Slot& s, std::vector<std::int32_t> more) {
    if (more.empty()) return;
    m_more.emplace(s.first, std::move(more));
    s.hasMore = true;
  }

  const std::vector<P3>* m_data;
  std::vector<Slot> m_slots;  // a power of two, at most half full
  struct Recent {
    std::int32_t pos = -1;
    std::uint32_t hash = 0;
  };
  // The position last inserted under each hash; empty for small tables.
  std::vector<Recent> m_recent;
  // The last two different positions that Find gave alone, the last first.
  mutable std::int32_t m_found[2] = {-1, -1};
  std::size_t m_count = 0;
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> m_more;
};

// ---------------------------------------------------------------------------
// P3A

P3A::P3A() = default;
P3A::P3A(int newSize, int growBy) : ElementArray<P3>(newSize, growBy) {}
P3A::P3A(const P3A& other) : ElementArray<P3>(other) {}
P3A::~P3A() = default;

// The index refers to its own array's storage, so it never travels along.
P3A::P3A(P3A&& other) noexcept : ElementArray<P3>(std::move(other)) { other.DropIndex(); }

P3A& P3A::operator=(const P3A& other) {
  if (this != &other) {
    std::lock_guard<std::mutex> lock(m_lock);
    ElementArray<P3>::operator=(other);
    DropIndex();
  }
  return *this;
}

P3A& P3A::operator=(P3A&& other) noexcept {
  if (this != &other) {
    std::scoped_lock lock(m_lock, other.m_lock);
    ElementArray<P3>::operator=(std::move(other));
    DropIndex();
    other.DropIndex();
  }
  return *this;
}

P3A::Ref::operator P3() const {
  if (m_index < 0) return Scratch();
  return static_cast<const P3A&>(*m_owner)[m_index];
}

P3A::Ref& P3A::Ref::operator=(const P3& p) {
  if (m_index < 0) {
    Scratch() = p;
  } else {
    std::lock_guard<std::mutex> lock(m_owner->m_lock);
    m_owner->WriteAt(m_index, p);
  }
  return *this;
}

P3A::Ref P3A::operator[](int index) {
  if (index >= GetSize()) {
    if (!m_autoGrow) throw std::invalid_argument("array index out of range");
    std::lock_guard<std::mutex> lock(m_lock);
    if (index >= GetSize()) Resize(index + 1);
  }
  return Ref(this, index);
}

void P3A::SetSize(int newSize, int /*growBy*/) {
  std::lock_guard<std::mutex> lock(m_lock);
  Resize(std::max(newSize, 0));
}

int P3A::SetAt(int index, const P3& p) {
  if (index < 0) return 0;
  std::lock_guard<std::mutex> lock(m_lock);
  WriteAt(index, p);
  return 1;
}

int P3A::Add(const P3& p) {
  std::lock_guard<std::mutex> lock(m_lock);
  return AddUnlocked(p);
}

int P3A::AddUnlocked(const P3& p) {
  const int pos = ElementArray<P3>::Add(p);
  if (m_index) m_index->Insert(pos, p);
  return pos;
}

void P3A::Resize(int newSize) {
  const int oldSize = GetSize();
  const bool indexed = m_index != nullptr;
  if (indexed) {
    for (int i = oldSize - 1; i >= newSize; --i) m_index->Erase(i, m_data[std::size_t(i)]);
  }
  m_data.resize(std::size_t(newSize));
  if (indexed) {
    for (int i = oldSize; i < newSize; ++i) m_index->Insert(i, P3());
  }
}

void P3A::WriteAt(int index, const P3& p) {
  if (index >= GetSize()) Resize(index + 1);
  const bool indexed = m_index != nullptr;
  if (indexed) m_index->Erase(index, m_data[std::size_t(index)]);
  m_data[std::size_t(index)] = p;
  if (indexed) m_index->Insert(index, p);
}

const PositionIndex& P3A::Index() const {
  if (!m_index) m_index = std::make_unique<PositionIndex>(&m_data);
  return *m_index;
}

void P3A::DropIndex() { m_index.reset(); }

P3 P3A::GetFaceNormal() const { return P3_GetFaceNormal(m_data.data(), GetSize()); }

E6 P3A::GetExtent() const { return P3_GetExtent(m_data.data(), GetSize()); }

int P3A::Rotate(const P3& rot) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (P3_Rotate(m_data.data(), GetSize(), rot) && rot != P3()) DropIndex();
  return 1;
}

int P3A::Inverse(const Pi3& inv, int isFace) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (P3_Inverse(m_data.data(), GetSize(), inv, isFace) && inv != Pi3()) DropIndex();
  return 1;
}

int P3A::Move(const P3& mov) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (P3_Move(m_data.data(), GetSize(), mov) && mov != P3()) DropIndex();
  return 1;
}

// ---------------------------------------------------------------------------
// The process-wide state of P3A::Search

namespace {

// The suite-wide setting; -1 (no limit) when it is not set.
int SettingsSearchLimit() {
  Env env(Profile::GetReg_Common().c_str());
  return int(env.GetInt(L"Parts", L"P3A::Search__MaxSearch", -1));
}

std::atomic<int (*)()> g_maxSearch{&SettingsSearchLimit};
std::atomic<std::int32_t> g_searchLimit{-1};
std::atomic<std::int64_t> g_limitReadAt{0};
std::atomic<bool> g_searchBackward{true};

// The limit, read again from its source when the last reading is more than
// 10 seconds old so that the lookup stays cheap.
std::int32_t SearchLimit() {
  const std::int64_t now = std::int64_t(double(platform::tick_count()) * 0.001);
  const std::int64_t last = g_limitReadAt.load(std::memory_order_relaxed);
  if (now - last > 10 || last - now > 10) {
    g_searchLimit.store(g_maxSearch.load()(), std::memory_order_relaxed);
    g_limitReadAt.store(now, std::memory_order_relaxed);
  }
  return g_searchLimit.load(std::memory_order_relaxed);
}

}  // namespace

void P3A_SetMaxSearchReader(int (*reader)()) {
  g_maxSearch.store(reader != nullptr ? reader : &SettingsSearchLimit);
}

bool P3A_SearchBackward() { return g_searchBackward.load(std::memory_order_relaxed); }

void P3A_SetSearchBackward(bool backward) {
  g_searchBackward.store(backward, std::memory_order_relaxed);
}

bool P3A_DirectionAfterHit(bool backward, std::int32_t hit, std::int32_t count) {
  return backward ? hit >= count / 2 : hit > count / 2;
}

std::int32_t P3A_SearchLimit() { return SearchLimit(); }

bool P3A::IsDistinct() const {
  std::lock_guard<std::mutex> lock(m_lock);
  for (const P3& p : m_data) {
    if (HasNaN(KeyOf(p))) return false;
  }
  return Index().EveryValueOnce();
}

int P3A::Search(const P3& p) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return SearchWithin(p, SearchLimit());
}

std::int32_t P3A::CurrentSearchLimit() { return SearchLimit(); }

void P3A::Prefetch(std::span<const P3> points) const {
  if (!m_index || points.size() < 2) return;
  for (const P3& p : points) m_index->Prefetch(PositionIndex::HashOf(p));
}

int P3A::SearchWithin(const P3& p, std::int32_t limit) const {
  const std::int32_t count = GetSize();
  // Only a search that reaches the index hashes p.
  auto find = [&] { return Index().Find(p); };
  const std::int32_t start = (limit >= 0 && limit < count) ? count - limit : 0;
  const bool backward = g_searchBackward.load(std::memory_order_relaxed);
  std::int32_t hit = -1;
  if (backward) {
    // The newest positions first, as the scan itself would look at them:
    // merges mostly hit there, and they are still in the cache.
    const std::int32_t recentEnd = std::max(start, count - kRecentPositions);
    for (std::int32_t i = count - 1; i >= recentEnd && hit < 0; --i) {
      if (m_data[std::size_t(i)] == p) hit = i;
    }
    if (hit < 0 && recentEnd > start) {
      // Otherwise the highest equal position in the window, as the scan
      // from its end would meet it first.
      const PositionIndex::Group g = find();
      if (g.first >= 0 && g.Last() >= start) hit = g.Last();
    }
    if (hit >= 0 && !P3A_DirectionAfterHit(true, hit, count)) {
      g_searchBackward.store(false, std::memory_order_relaxed);
    }
    return hit;
  }
  // Forward: the lowest equal position in the window.
  const PositionIndex::Group g = find();
  if (g.first >= 0) hit = g.FirstFrom(start);
  if (hit >= 0 && P3A_DirectionAfterHit(false, hit, count)) {
    g_searchBackward.store(true, std::memory_order_relaxed);
  }
  return hit;
}

std::int32_t P3A_Search(const P3A& pnts, const P3& pos, std::uint32_t max) {
  std::lock_guard<std::mutex> lock(pnts.m_lock);
  const std::int64_t n = pnts.GetSize();
  const PositionIndex::Group g = pnts.Index().Find(pos);
  if (g.first < 0) return -1;
  return TwoEndedPick(ExactSpan{g.first, g.Last()}, n, max);
}

// ---------------------------------------------------------------------------
// Plain buffers of points

E6 P3_GetExtent(const P3* pnts, int count) {
  if (count <= 0) return {};
  E6 e(pnts[0], pnts[0]);
  for (int i = 1; i < count; ++i) e.Extent(pnts[i]);
  return e;
}

P3 P3_GetFaceNormal(const P3* pnts, int count) {
  P3 sum;
  for (int i = 1; i < count; ++i) {
    const P3 a = pnts[i - 1] - pnts[0];
    const P3 b = pnts[i] - pnts[0];
    sum = sum + P3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
  }
  return sum;
}

int P3_Rotate(P3* pnts, int count, const P3& rot) {
  if (count <= 0) return 0;
  if (rot == P3()) return 1;
  Matrix m;
  m.GetRotate(rot.x, rot.y, rot.z);
  for (int i = 0; i < count; ++i) pnts[i] = RowTimes(pnts[i], m);
  return 1;
}

int P3_Inverse(P3* pnts, int count, const Pi3& inv, int isFace) {
  if (count <= 0) return 0;
  if (inv == Pi3()) return 1;
  for (int i = 0; i < count; ++i) {
    if (inv.x != 0) pnts[i].x *= -1;
    if (inv.y != 0) pnts[i].y *= -1;
    if (inv.z != 0) pnts[i].z *= -1;
  }
  if (isFace != 0 && IsOdd(std::int64_t(inv.x) + inv.y + inv.z)) std::reverse(pnts, pnts + count);
  return 1;
}

int P3_Move(P3* pnts, int count, const P3& mov) {
  if (count <= 0) return 0;
  if (mov == P3()) return 1;
  for (int i = 0; i < count; ++i) pnts[i] = pnts[i] + mov;
  return 1;
}
