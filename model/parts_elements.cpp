/*
 * Implements the element records of a drawing part, the arrays that hold them, and the look-up
 * indexes behind the face and edge searches. Records store the numbers they are given without
 * checking them against other elements; ArrayRules picks, per record type, what a bad array index
 * does. The first search on a FaceA with faces, or on an EdgeA, builds its index through GetIndex;
 * AppendIndexed then extends it, while SetSize, Clear, assignment and the writing operator[] drop
 * it. FaceA::Search also reads and moves g_lastFace, so its answer can depend on earlier searches.
 * Only the first build is locked, so changes to an array must not overlap with searches on it.
 */
#include "model/parts_elements.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "geometry/exact_index.h"

namespace {

[[noreturn]] void ThrowBadIndex() { throw std::invalid_argument("element index out of range"); }

// The number lists of a record: past the end the list grows with zeros.
template <typename List>
int SetListEntry(List* list, std::int32_t index, std::int32_t no) {
  if (index < 0) return 0;
  // Writing index 5 of a three-entry list makes it six long, with entries 3 and 4 set to 0. The
  // filler is 0, not the -1 that stands for none.
  if (std::size_t(index) >= list->size()) list->resize(std::size_t(index) + 1, 0);
  (*list)[std::size_t(index)] = no;
  return 1;
}

std::int32_t GetListEntry(std::span<const std::int32_t> list, std::int32_t index) {
  if (index < 0 || std::size_t(index) >= list.size()) ThrowBadIndex();
  return list[std::size_t(index)];
}

// The key of the two positions of a side or ridge, either way round.
ExactKey<2> PairKey(std::int32_t a, std::int32_t b) {
  // Ordering the two numbers makes 8-3 and 3-8 the same key (3, 8). A double holds each 32-bit
  // integer exactly, so different pairs never share a key.
  return {double(std::min(a, b)), double(std::max(a, b))};
}

// Face number where the next FaceA::Search starts, shared by all FaceA objects. It is a lone
// number that guards no other data, so relaxed atomic access is enough.
std::atomic<std::int32_t> g_lastFace{0};

// What each array writes at a new index and how it treats a bad one.
template <typename R>
struct ArrayRules {
  static constexpr bool kLenient = true;
  static R Fill() { return R(); }
};
template <>
struct ArrayRules<Line1> {
  static constexpr bool kLenient = false;
  static Line1 Fill() { return Line1(-1, -1); }
};
template <>
struct ArrayRules<Circle> {
  static constexpr bool kLenient = false;
  static Circle Fill() { return Circle(); }
};
template <>
struct ArrayRules<Edge1> {
  static constexpr bool kLenient = false;
  // Type is 0 here, whereas a default Edge1 has '-'. A ridge written past the end therefore
  // differs from the default ones that fill the gap before it.
  static Edge1 Fill() { return Edge1(-1, -1, 0, -1, -1); }
};
template <>
struct ArrayRules<Face> {
  static constexpr bool kLenient = true;
  static Face Fill() { return Face(-1, -1, -1); }
};

}  // namespace

// ---------------------------------------------------------------------------
// Records

int Line1::SetLineS(std::int32_t s) {
  // Stored as given, with no range check, as in the other single-value setters. They answer 1
  // throughout; only the list setters can answer 0.
  lineS = s;
  return 1;
}

int Line1::SetLineE(std::int32_t e) {
  lineE = e;
  return 1;
}

int Circle::SetCenter(std::int32_t c) {
  center = c;
  return 1;
}

int Circle::SetRadius(double r) {
  radius = r;
  return 1;
}

int Circle::SetPaint(int p) {
  paint = p;
  return 1;
}

int Circle::SetArcS(std::int32_t s) {
  arcS = s;
  return 1;
}

int Circle::SetArcE(std::int32_t e) {
  arcE = e;
  return 1;
}

// The braces list the positions, while the parentheses give a count and a fill: three edge numbers
// of -1, since no ridge is known yet. Paint keeps its default of 1.
Face::Face(std::int32_t p1, std::int32_t p2, std::int32_t p3) : vertNo{p1, p2, p3}, edgeNo(3, -1) {}

Face::Face(std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t p4)
    : vertNo{p1, p2, p3, p4}, edgeNo(4, -1) {}

// In paint(paint) the outer name is the member and the inner one the parameter. An empty span
// gives a face without sides, which the searches pass over.
Face::Face(std::span<const std::int32_t> pvi, int paint)
    : paint(paint), vertNo(pvi), edgeNo(pvi.size(), -1) {}

std::int32_t Face::GetVertNo(std::int32_t index) const {
  return GetListEntry(vertNo.span(), index);
}
std::int32_t Face::GetEdgeNo(std::int32_t index) const {
  return GetListEntry(edgeNo.span(), index);
}

int Face::SetVertNo(std::int32_t index, std::int32_t no) {
  return SetListEntry(&vertNo, index, no);
}

int Face::SetEdgeNo(std::int32_t index, std::int32_t no) {
  return SetListEntry(&edgeNo, index, no);
}

int Face::SetMPntNo(std::int32_t no) {
  mPntNo = no;
  return 1;
}

int Face::SetPaint(int p) {
  paint = p;
  return 1;
}

int Face::Inverse() {
  const std::size_t n = vertNo.size();
  // Checked before anything moves, so a throw leaves the face as it was. Edge numbers beyond the
  // first n are allowed and stay where they are.
  if (n < 3 || edgeNo.size() < n) ThrowBadIndex();
  // For example, vertices 10, 11, 12, 13 with edges 5, 6, 7, 8 become 13, 12, 11, 10 with edges 7,
  // 6, 5, 8. Edge 7 still joins 12 and 13, and the closing edge 8 still joins 13 and 10.
  std::reverse(vertNo.begin(), vertNo.end());
  // New edge i joins new vertices i and i + 1, the old n - 1 - i and
  // n - 2 - i: old edge n - 2 - i. The closing edge stays.
  std::reverse(edgeNo.begin(), edgeNo.begin() + std::ptrdiff_t(n - 1));
  return 1;
}

int Face::Search(std::int32_t edgeS, std::int32_t edgeE, int* lfFound, int* rfFound) const {
  if (lfFound == nullptr || rfFound == nullptr || vertNo.empty()) return 0;
  const std::size_t n = vertNo.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t a = vertNo[i];
    // The remainder wraps the last vertex to the first. In the loop 4, 7, 9, a search from 9 to 4
    // hits at i = 2 and sets the left flag; one from 7 to 4 hits at i = 0 and sets the right flag.
    const std::int32_t b = vertNo[(i + 1) % n];
    bool hit = false;
    if (a == edgeS && b == edgeE) {
      *lfFound = 1;
      hit = true;
    }
    if (a == edgeE && b == edgeS) {
      *rfFound = 1;
      hit = true;
    }
    // The second test also ends the scan when the caller came in with both flags set from earlier
    // faces, even if this face lacks the edge.
    if (hit || (*lfFound != 0 && *rfFound != 0)) return 1;
  }
  return 0;
}

int Edge1::SetType(std::int32_t t) {
  type = t;
  return 1;
}

int Edge1::SetFaceNoL(std::int32_t no) {
  faceNoL = no;
  return 1;
}

int Edge1::SetFaceNoR(std::int32_t no) {
  faceNoR = no;
  return 1;
}

int Edge1::SetSharp(int s) {
  sharp = s;
  return 1;
}

int Edge1::SetMPntNo(std::int32_t no) {
  mPntNo = no;
  return 1;
}

int Point::SetNo(std::int32_t pNo) {
  pntNo = pNo;
  return 1;
}

int Point::SetSharp(int s) {
  sharp = s;
  return 1;
}

int Point::SetMPntNo(std::int32_t no) {
  mPntNo = no;
  return 1;
}

std::int32_t Point::GetEdgeNo(std::int32_t index) const { return GetListEntry(edgeNo, index); }

int Point::SetEdgeNo(std::int32_t index, std::int32_t no) {
  return SetListEntry(&edgeNo, index, no);
}

int Text::SetPoint(std::int32_t i) {
  point = i;
  return 1;
}

int Text::SetText(const std::wstring& t) {
  text = t;
  return 1;
}

int TextH::SetWidth(double w) {
  width = w;
  return 1;
}

int TextH::SetHeight(double h) {
  height = h;
  return 1;
}

int TextH::SetSize(const P2& s) {
  width = s.x;
  height = s.y;
  return 1;
}

int TextH::SetIncX(double x) {
  incX = x;
  return 1;
}

int TextH::SetIncY(double y) {
  incY = y;
  return 1;
}

int TextH::SetInc(const P2& i) {
  incX = i.x;
  incY = i.y;
  return 1;
}

int TextH::SetFont(const std::wstring& f) {
  font = f;
  return 1;
}

int TextH::SetChangeScale(int c) {
  changeScale = c;
  return 1;
}

int TextH::SetExtent(const P2A& e) {
  // The other setters leave the outline alone, so after a change of text, size, angle or font the
  // old one stays until it is set again.
  extent = e;
  return 1;
}

// ---------------------------------------------------------------------------
// PartsArray

template <typename R>
PartsArray<R>::PartsArray(int newSize, int growBy)
    : autoGrow(growBy > 0 ? 1 : 0), elements(std::size_t(std::max(newSize, 0))) {}

template <typename R>
void PartsArray<R>::SetSize(int newSize, int /*growBy*/) {
  elements.resize(std::size_t(std::max(newSize, 0)));
}

template <typename R>
int PartsArray<R>::Clear() {
  elements.clear();
  return 1;
}

template <typename R>
R PartsArray<R>::operator[](int index) const {
  // Returns a copy of the record, lists and strings included. Loops over many records are cheaper
  // through Elements().
  if (index >= 0 && index < GetCount()) return elements[std::size_t(index)];
  if (!ArrayRules<R>::kLenient) ThrowBadIndex();
  return R();
}

// The language picks this overload for any [] on a non-const array, even one that only reads. To
// look without growing the array, go through a const reference or Elements().
template <typename R>
R& PartsArray<R>::operator[](int index) {
  if (index < 0) {
    if (!ArrayRules<R>::kLenient) ThrowBadIndex();
    static R scratch;
    return scratch;
  }
  if (index >= GetCount()) {
    // With auto-grow off, a write past the end throws for lenient record types too.
    if (autoGrow == 0) ThrowBadIndex();
    // Only the record at the index gets the fill; the gap before it gets default records. Writing
    // index 5 of an array of two makes 2, 3 and 4 defaults and puts the fill at 5.
    elements.resize(std::size_t(index));
    elements.push_back(ArrayRules<R>::Fill());
  }
  return elements[std::size_t(index)];
}

// Appending ignores autoGrow, which governs indexed writes only. The result is the new record's
// number, by which other elements can refer to it.
template <typename R>
int PartsArray<R>::Append(const R& r) {
  elements.push_back(r);
  return GetCount() - 1;
}

template <typename R>
int PartsArray<R>::Append(R&& r) {
  elements.push_back(std::move(r));
  return GetCount() - 1;
}

// The member templates are defined in this source file and not in the header, so each record type
// needs its instantiation here. A new one without it would fail to link.
template class PartsArray<Line1>;
template class PartsArray<Circle>;
template class PartsArray<Face>;
template class PartsArray<Edge1>;
template class PartsArray<Point>;
template class PartsArray<Text>;
template class PartsArray<TextH>;
template class PartsArray<TextV>;

// ---------------------------------------------------------------------------
// The side index of FaceA

namespace {

// How the first side of a face that joins two positions runs: from the
// lower number to the higher, back, or from a position to itself.
enum class Dir : std::uint32_t { kUp = 0, kDown = 1, kBoth = 2 };

Dir DirOf(std::int32_t a, std::int32_t b) {
  return a == b ? Dir::kBoth : (a < b ? Dir::kUp : Dir::kDown);
}

// A face number and a direction in one word.
std::uint32_t FaceDir(std::int32_t face, Dir dir) {
  // The low two bits hold the direction and the rest the face: face 5 running down packs to 5 * 4
  // + 1 = 21, and 21 >> 2 gives 5 back. Face numbers must stay below 2^30 to survive the shift.
  return std::uint32_t(face) << 2 | std::uint32_t(dir);
}
std::int32_t FaceOf(std::uint32_t faceDir) { return std::int32_t(faceDir >> 2); }
Dir DirOfEntry(std::uint32_t faceDir) { return Dir(faceDir & 3); }

// Calls visit(a, b) for every side of f in order, the last closing the loop.
template <typename Visit>
void ForEachSide(const Face& f, Visit visit) {
  const std::span<const std::int32_t> v = f.VertNos();
  // Three vertices give the sides 0-1, 1-2 and 2-0. A single vertex gives one side from itself to
  // itself, and an empty face never reaches the remainder, so there is no division by zero.
  for (std::size_t i = 0; i < v.size(); ++i) visit(v[i], v[(i + 1) % v.size()]);
}

// The sides of the faces there were when it was made, bucketed by the lower
// position number (direct addressing) and sorted by the higher one and the
// face: one eight-byte entry per side. Pairs with a number outside the
// range sit in a sorted side list.
class BulkSides {
 public:
  // A counting sort in two walks over the sides: the first sizes the buckets, the second places
  // the entries. Each bucket is then sorted by its higher number, stripped of repeats and packed
  // to the front of m_entries.
  explicit BulkSides(const std::vector<Face>& faces) : m_faceCount(std::int32_t(faces.size())) {
    std::int64_t sides = 0;
    std::int32_t top = -1;
    for (const Face& f : faces) {
      sides += std::int64_t(f.GetCountV());
      for (std::int32_t n : f.VertNos()) top = std::max(top, n);
    }
    // A stale huge number must not size the buckets.
    m_range = std::int32_t(std::min<std::int64_t>(std::int64_t(top) + 1, 2 * sides + 16));
    // Two triangles on positions 0 to 3 have top 3 and 6 sides, so the range is min(4, 28) = 4. If
    // one position were 1000000, the range would be 28 and the sides touching it would go to
    // m_outside. The extra slot lets bucket b run from start[b] to start[b + 1].
    std::vector<std::int64_t> start(std::size_t(m_range) + 1, 0);
    // Lo and hi are ordered, so these two tests bound both. Sides with a -1 vertex, as in the fill
    // face, fail the first and go to the outside list.
    auto inside = [&](std::int32_t lo, std::int32_t hi) { return lo >= 0 && hi < m_range; };
    for (const Face& f : faces) {
      ForEachSide(f, [&](std::int32_t a, std::int32_t b) {
        const std::int32_t lo = std::min(a, b);
        // Counting one slot further on makes the running sum below yield bucket beginnings: counts
        // of 2 and 3 give 0, 2, 5.
        if (inside(lo, std::max(a, b))) ++start[std::size_t(lo) + 1];
      });
    }
    for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
    m_entries.resize(std::size_t(start.back()));
    // A separate write cursor per bucket. The boundaries in start must stay unchanged, because the
    // packing loop reads them again.
    std::vector<std::int64_t> next(start.begin(), start.end() - 1);
    for (std::size_t face = 0; face < faces.size(); ++face) {
      ForEachSide(faces[face], [&](std::int32_t a, std::int32_t b) {
        const std::int32_t lo = std::min(a, b);
        const std::int32_t hi = std::max(a, b);
        const std::uint32_t fd = FaceDir(std::int32_t(face), DirOf(a, b));
        if (inside(lo, hi)) {
          m_entries[std::size_t(next[std::size_t(lo)]++)] = Entry{hi, fd};
        } else {
          m_outside.push_back(Outside{lo, hi, fd});
        }
      });
    }
    // Each bucket by the higher number, faces and sides kept in order; then
    // only the first side of a face on a pair.
    auto byHigh = [](const Entry& l, const Entry& r) { return l.high < r.high; };
    auto sameFace = [](const Entry& l, const Entry& r) {
      return l.high == r.high && FaceOf(l.faceDir) == FaceOf(r.faceDir);
    };
    m_start.assign(std::size_t(m_range) + 1, 0);
    std::size_t kept = 0;
    for (std::size_t b = 0; b < std::size_t(m_range); ++b) {
      const auto first = m_entries.begin() + start[b];
      const auto last = m_entries.begin() + start[b + 1];
      // The sort must be stable: entries arrive by ascending face and in side order, and unique
      // keeps the first of equal neighbours. A two-vertex face 3, 8 has sides up and then down,
      // and only the up one may stay, as Face::Search stops at its first hit.
      if (last - first > 1) std::stable_sort(first, last, byHigh);
      const auto end = std::unique(first, last, sameFace);
      kept = std::size_t(std::move(first, end, m_entries.begin() + std::ptrdiff_t(kept)) -
                         m_entries.begin());
      // Dropped repeats shift all later buckets, so the final boundaries are recorded here from
      // the packed count and not taken from start.
      m_start[b + 1] = std::int64_t(kept);
    }
    m_entries.resize(kept);
    m_entries.shrink_to_fit();
    std::stable_sort(m_outside.begin(), m_outside.end(), [](const Outside& l, const Outside& r) {
      return std::tie(l.low, l.high) < std::tie(r.low, r.high);
    });
    m_outside.erase(std::unique(m_outside.begin(), m_outside.end(),
                                [](const Outside& l, const Outside& r) {
                                  return l.low == r.low && l.high == r.high &&
                                         FaceOf(l.faceDir) == FaceOf(r.faceDir);
                                }),
                    m_outside.end());
  }

  std::int32_t FaceCount() const { return m_faceCount; }

  // visit(faceDir) for the faces on the pair lo-hi, ascending.
  template <typename Visit>
  void ForEach(std::int32_t lo, std::int32_t hi, Visit visit) const {
    // The same test as in the constructor, so a pair is looked for in the place where it was
    // stored. The caller must pass lo no greater than hi.
    if (lo >= 0 && hi < m_range) {
      const auto first = m_entries.begin() + m_start[std::size_t(lo)];
      const auto last = m_entries.begin() + m_start[std::size_t(lo) + 1];
      auto it = std::lower_bound(first, last, hi,
                                 [](const Entry& e, std::int32_t h) { return e.high < h; });
      for (; it != last && it->high == hi; ++it) visit(it->faceDir);
      return;
    }
    auto it =
        std::lower_bound(m_outside.begin(), m_outside.end(), std::pair(lo, hi),
                         [](const Outside& e, const std::pair<std::int32_t, std::int32_t>& k) {
                           return std::tie(e.low, e.high) < std::tie(k.first, k.second);
                         });
    for (; it != m_outside.end() && it->low == lo && it->high == hi; ++it) visit(it->faceDir);
  }

 private:
  struct Entry {
    std::int32_t high;
    std::uint32_t faceDir;
  };
  struct Outside {
    std::int32_t low;
    std::int32_t high;
    std::uint32_t faceDir;
  };

  std::int32_t m_faceCount;
  std::int32_t m_range = 0;
  std::vector<std::int64_t> m_start;  // m_range + 1 entries
  std::vector<Entry> m_entries;
  std::vector<Outside> m_outside;
};

// The sides of faces appended since the bulk index was made, by pair.
class AppendedSides {
 public:
  void Add(std::int32_t face, const Face& f) {
    ForEachSide(f, [&](std::int32_t a, std::int32_t b) {
      const std::int32_t number = m_pairs.Insert(PairKey(a, b));
      // Relies on Insert numbering new pairs consecutively: a number equal to the group count
      // means a pair not seen before, and each group sits at its pair's number.
      if (std::size_t(number) == m_groups.size()) m_groups.push_back(Group{});
      Group& g = m_groups[std::size_t(number)];
      // Looking at the tail alone is enough, because faces are added one after another: if this
      // face already has an entry on the pair, it is the last one. Its first side is the one kept.
      if (g.tail >= 0 && FaceOf(m_entries[std::size_t(g.tail)].faceDir) == face) return;
      const std::int32_t at = std::int32_t(m_entries.size());
      m_entries.push_back(Entry{FaceDir(face, DirOf(a, b)), -1});
      if (g.tail >= 0) {
        // Entries of one pair are chained by position in m_entries, with -1 as the end. Linking at
        // the tail keeps the faces ascending for ForEach.
        m_entries[std::size_t(g.tail)].next = at;
      } else {
        g.head = at;
      }
      g.tail = at;
    });
    ++m_faces;
  }

  std::int32_t FaceCount() const { return m_faces; }

  template <typename Visit>
  void ForEach(std::int32_t lo, std::int32_t hi, Visit visit) const {
    if (m_faces == 0) return;
    const std::int32_t number = m_pairs.Find(PairKey(lo, hi));
    if (number < 0) return;
    for (std::int32_t at = m_groups[std::size_t(number)].head; at >= 0;
         at = m_entries[std::size_t(at)].next) {
      visit(m_entries[std::size_t(at)].faceDir);
    }
  }

 private:
  struct Entry {
    std::uint32_t faceDir;
    std::int32_t next;
  };
  struct Group {
    std::int32_t head = -1;
    std::int32_t tail = -1;
  };

  std::int32_t m_faces = 0;
  ExactTable m_pairs{2};
  std::vector<Group> m_groups;  // by number in m_pairs
  std::vector<Entry> m_entries;
};

}  // namespace

// For every pair of positions that some face joins by a side, the faces that
// do, ascending, each once with the direction of its first side joining
// them. Faces appended after it was made go to a second, growing index,
// which is folded into the first once it is as large.
class FaceSideIndex {
 public:
  // Keeps a pointer to the array's vector for later rebuilding, so the index must not outlive that
  // vector or pass to another array.
  explicit FaceSideIndex(const std::vector<Face>& faces) : m_faces(&faces), m_bulk(faces) {}

  // The face must already be in the array, since the rebuild reads *m_faces and then discards the
  // appended entries. An index made over 4 faces is rebuilt at the fifth append, over 9 faces, and
  // next at the tenth after that; this growth keeps the total rebuilding cost in proportion to the
  // faces.
  void Add(std::int32_t face, const Face& f) {
    m_appended.Add(face, f);
    if (m_appended.FaceCount() > m_bulk.FaceCount()) {
      m_bulk = BulkSides(*m_faces);
      m_appended = AppendedSides();
    }
  }

  // As the scan of Face::Search over the faces from hint to the end and then
  // from the start.
  int Search(std::int32_t edgeS, std::int32_t edgeE, std::int32_t hint, std::int32_t* left,
             std::int32_t* right) const {
    const std::int32_t lo = std::min(edgeS, edgeE);
    const std::int32_t hi = std::max(edgeS, edgeE);
    const Dir leftDir = edgeS < edgeE ? Dir::kUp : Dir::kDown;
    bool done = false;
    // The first pass takes faces from the hint on, the second all of them, filling only what is
    // still -1. With hint 5, left candidates 2 and 7 and right candidate 3, the first pass gives
    // left 7 and the second adds right 3. Both outputs must be -1 on entry.
    for (int pass = 0; pass < 2 && !done; ++pass) {
      auto visit = [&](std::uint32_t faceDir) {
        const std::int32_t face = FaceOf(faceDir);
        if (done || (pass == 0 && face < hint)) return;
        const Dir dir = DirOfEntry(faceDir);
        if ((dir == Dir::kBoth || dir == leftDir) && *left < 0) *left = face;
        if ((dir == Dir::kBoth || dir != leftDir) && *right < 0) *right = face;
        done = *left >= 0 && *right >= 0;
      };
      // Bulk before appended: appended faces have the higher numbers, so this order visits the
      // faces in ascending order.
      m_bulk.ForEach(lo, hi, visit);
      m_appended.ForEach(lo, hi, visit);
    }
    return done ? 1 : 0;
  }

 private:
  const std::vector<Face>* m_faces;
  BulkSides m_bulk;
  AppendedSides m_appended;
};

int FaceA::Search(std::int32_t edgeS, std::int32_t edgeE, std::int32_t* leftFace,
                  std::int32_t* rightFace) const {
  if (leftFace == nullptr || rightFace == nullptr) return 0;
  *leftFace = -1;
  *rightFace = -1;
  // Without faces there is nothing to find, and no index to build: it would
  // be kept up to date, at a cost, while the faces are added afterwards.
  if (elements.empty()) return 0;
  if (!GetIndex().Search(edgeS, edgeE, g_lastFace.load(std::memory_order_relaxed), leftFace,
                         rightFace)) {
    return 0;
  }
  // The hint moves only when both sides were found, so neither value is -1 here. It affects more
  // than speed: where several faces share an edge, it decides which one is reported.
  g_lastFace.store(std::min(*leftFace, *rightFace), std::memory_order_relaxed);
  return 1;
}

std::int32_t FaceA::GetLastFace() { return g_lastFace.load(std::memory_order_relaxed); }
// A hint of 0 makes the next search take the lowest matching faces.
void FaceA::SetLastFace(std::int32_t face) { g_lastFace.store(face, std::memory_order_relaxed); }

// ---------------------------------------------------------------------------
// The end-pair index of EdgeA

// The first ridge of every pair of end positions, either way round.
class EdgePairIndex {
 public:
  explicit EdgePairIndex(const std::vector<Edge1>& edges) {
    m_pairs.Reserve(edges.size());
    for (std::size_t e = 0; e < edges.size(); ++e) Add(std::int32_t(e), edges[e]);
  }

  void Add(std::int32_t at, const Edge1& e) {
    const std::int32_t number = m_pairs.Insert(PairKey(e.GetLineS(), e.GetLineE()));
    // Only a pair not seen before gets a new slot, so the earliest ridge wins. With ridge 0 from 3
    // to 8 and ridge 1 from 8 to 3, both directions find 0.
    if (std::size_t(number) == m_first.size()) m_first.push_back(at);
  }

  std::int32_t Find(std::int32_t vs, std::int32_t ve) const {
    const std::int32_t number = m_pairs.Find(PairKey(vs, ve));
    return number < 0 ? -1 : m_first[std::size_t(number)];
  }

 private:
  ExactTable m_pairs{2};
  std::vector<std::int32_t> m_first;  // by number in m_pairs
};

std::int32_t EdgeA::Search(std::int32_t vs, std::int32_t ve) const {
  // Unlike FaceA::Search, this builds the index even while the array is empty. Ridges added
  // afterwards enter it one by one, so alternating searches and additions never rescan the array.
  return GetIndex().Find(vs, ve);
}

// ---------------------------------------------------------------------------
// IndexedPartsArray

template <typename R, typename Index>
IndexedPartsArray<R, Index>::IndexedPartsArray() = default;

template <typename R, typename Index>
IndexedPartsArray<R, Index>::IndexedPartsArray(int newSize, int growBy)
    : PartsArray<R>(newSize, growBy) {}

// Copies the records and the auto-grow setting; the copy starts with its own mutex and no index. A
// mutex cannot be copied, which is why these members are written out.
template <typename R, typename Index>
IndexedPartsArray<R, Index>::IndexedPartsArray(const IndexedPartsArray& other)
    : PartsArray<R>(other) {}

// The index refers to its own array's records, so it never travels along.
template <typename R, typename Index>
IndexedPartsArray<R, Index>::IndexedPartsArray(IndexedPartsArray&& other) noexcept
    : PartsArray<R>(std::move(other)) {
  // Only the base part was moved from, so the source still has its index, which describes records
  // it no longer holds.
  other.DropIndex();
}

template <typename R, typename Index>
IndexedPartsArray<R, Index>& IndexedPartsArray<R, Index>::operator=(
    const IndexedPartsArray& other) {
  // Assigning an array to itself changes no record, so the index may stay.
  if (this != &other) {
    PartsArray<R>::operator=(other);
    DropIndex();
  }
  return *this;
}

template <typename R, typename Index>
IndexedPartsArray<R, Index>& IndexedPartsArray<R, Index>::operator=(
    IndexedPartsArray&& other) noexcept {
  if (this != &other) {
    PartsArray<R>::operator=(std::move(other));
    DropIndex();
    other.DropIndex();
  }
  return *this;
}

// Defined here because deleting the index through unique_ptr needs its complete type, and the
// header only declares the index classes.
template <typename R, typename Index>
IndexedPartsArray<R, Index>::~IndexedPartsArray() = default;

template <typename R, typename Index>
R& IndexedPartsArray<R, Index>::operator[](int index) {
  // Dropped before the reference goes out, since the caller may change the record through it
  // unseen. Even reading with [] on a non-const array costs the index, so read through Elements()
  // or a const reference between searches.
  DropIndex();
  return PartsArray<R>::operator[](index);
}

template <typename R, typename Index>
void IndexedPartsArray<R, Index>::SetSize(int newSize, int growBy) {
  DropIndex();
  PartsArray<R>::SetSize(newSize, growBy);
}

template <typename R, typename Index>
int IndexedPartsArray<R, Index>::Clear() {
  DropIndex();
  return PartsArray<R>::Clear();
}

template <typename R, typename Index>
int IndexedPartsArray<R, Index>::AppendIndexed(R&& r) {
  const int at = this->Append(std::move(r));
  // The record goes into the array first, because Add may rebuild from the whole array. Without an
  // index nothing is built here, so filling an array before its first search carries no index
  // cost.
  if (m_indexReady.load(std::memory_order_relaxed)) m_index->Add(at, this->elements.back());
  return at;
}

template <typename R, typename Index>
const Index& IndexedPartsArray<R, Index>::GetIndex() const {
  // The acquire load pairs with the release store below: a thread that sees true also sees the
  // finished index and skips the lock. Threads that see false queue on the mutex, and the check of
  // m_index lets only the first of them build.
  if (!m_indexReady.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> lock(m_indexMutex);
    if (!m_index) m_index = std::make_unique<Index>(this->elements);
    m_indexReady.store(true, std::memory_order_release);
  }
  return *m_index;
}

template <typename R, typename Index>
void IndexedPartsArray<R, Index>::DropIndex() {
  // Takes no lock, and a reference from GetIndex dangles after the reset, so no search may be
  // running on this array.
  m_indexReady.store(false, std::memory_order_relaxed);
  m_index.reset();
}

// These come after both index classes are complete, as building and destroying the index require.
// An array with another record or index type needs its own line here.
template class IndexedPartsArray<Face, FaceSideIndex>;
template class IndexedPartsArray<Edge1, EdgePairIndex>;
