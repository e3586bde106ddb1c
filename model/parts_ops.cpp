#include "model/parts_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "foundation/number_text.h"
#include "foundation/progress.h"
#include "foundation/trace_log.h"
#include "geometry/array_convert.h"
#include "geometry/exact_index.h"
#include "geometry/pgon.h"
#include "model/faces_by_number.h"

namespace {

using Points = std::vector<P3>;

std::span<const P3> AsSpan(const P3A& pa) {
  return std::span<const P3>(pa.GetData(), std::size_t(pa.GetCount()));
}

P3A ToP3A(std::span<const P3> points) {
  P3A out;
  for (const P3& p : points) out.Add(p);
  return out;
}

// The positions of face f in order, into scratch.
std::span<const P3> FacePoints(const Parts& parts, int f, Points* scratch) {
  scratch->clear();
  const P3A& positions = parts.Positions();
  for (std::int32_t n : parts.Faces().Elements()[std::size_t(f)].VertNos()) {
    scratch->push_back(positions[n]);
  }
  return *scratch;
}

P3 UnitNormal(std::span<const P3> points) {
  return P3_GetFaceNormal(points.data(), int(points.size())).Uni();
}

// The corners of face outlines in the face operations. PointCorners are the
// points themselves and serve any part. NumberCorners are position numbers
// of a part in which no two positions are equal and none is NaN: equal
// numbers then mean equal points, so every comparison gives what the points
// give, while an outline takes a sixth of the memory and the rebuilt store
// takes its positions by number instead of looking each corner up.
struct PointCorners {
  using Corner = P3;
  const P3& At(const P3& c) const { return c; }
  std::span<const P3> PointsOf(std::span<const P3> outline, Points* /*scratch*/) const {
    return outline;
  }
};

struct NumberCorners {
  using Corner = std::int32_t;
  const P3* positions = nullptr;
  const P3& At(std::int32_t n) const { return positions[n]; }
  std::span<const P3> PointsOf(std::span<const std::int32_t> outline, Points* scratch) const {
    scratch->clear();
    for (const std::int32_t n : outline) scratch->push_back(positions[n]);
    return *scratch;
  }
};

template <typename Corners>
P3 UnitNormal(const Corners& corners, std::span<const typename Corners::Corner> outline,
              Points* scratch) {
  return UnitNormal(corners.PointsOf(outline, scratch));
}

// The outlines of faces one after another, with their paint flags: the face
// operations work on these, so that the merging as a whole builds the
// part's element store once.
template <typename Corner>
class FaceList {
 public:
  int Count() const { return int(paint.size()); }
  std::span<const Corner> Outline(int f) const {
    const std::size_t from = std::size_t(start[std::size_t(f)]);
    return std::span<const Corner>(corners).subspan(from,
                                                    std::size_t(start[std::size_t(f) + 1]) - from);
  }
  int Paint(int f) const { return paint[std::size_t(f)]; }
  void Add(std::span<const Corner> outline, int p) {
    corners.insert(corners.end(), outline.begin(), outline.end());
    start.push_back(std::int64_t(corners.size()));
    paint.push_back(p);
  }
  void Reserve(std::size_t faces, std::size_t cornerCount) {
    corners.reserve(cornerCount);
    start.reserve(faces + 1);
    paint.reserve(faces);
  }
  std::size_t CornerCount() const { return corners.size(); }

 private:
  std::vector<Corner> corners;
  std::vector<std::int64_t> start{0};
  std::vector<std::int32_t> paint;
};

using PointFaces = FaceList<P3>;
using NumberFaces = FaceList<std::int32_t>;

PointFaces FacesOf(const Parts& parts) {
  PointFaces out;
  Points scratch;
  for (int f = 0; f < parts.GetFaceCount(); ++f) {
    out.Add(FacePoints(parts, f, &scratch), parts.Faces().Elements()[std::size_t(f)].IsPaint());
  }
  return out;
}

// Whether every corner names one of the part's positions. A read file's
// faces may hold any number; only the merging by points tolerates one
// outside (it takes the origin there).
bool CornersInRange(const Parts& parts) {
  const std::int32_t count = parts.Positions().GetCount();
  return std::ranges::all_of(parts.Faces().Elements(), [count](const Face& f) {
    return std::ranges::all_of(f.VertNos(),
                               [count](std::int32_t n) { return n >= 0 && n < count; });
  });
}

NumberFaces FaceNumbersOf(const Parts& parts) {
  NumberFaces out;
  std::size_t corners = 0;
  for (const Face& f : parts.Faces().Elements()) corners += f.VertNos().size();
  out.Reserve(parts.Faces().Elements().size(), corners);
  for (const Face& f : parts.Faces().Elements()) out.Add(f.VertNos(), f.IsPaint());
  return out;
}

// The unit normal of every face, with the progress of the normal table.
template <typename OutlineOf>
std::vector<P3> FaceNormals(int count, OutlineOf outlineOf) {
  std::vector<P3> normals(std::size_t(std::max(count, 0)));
  Message bar;
  bar.SetBar(L"面の法線ベクトル ...", count, 100, 0x80C0C0);
  for (int f = 0; f < count; ++f) {
    bar.SetBarInc();
    normals[std::size_t(f)] = UnitNormal(outlineOf(f));
  }
  return normals;
}

std::vector<P3> FaceNormals(const Parts& parts) {
  Points scratch;
  return FaceNormals(parts.GetFaceCount(), [&](int f) { return FacePoints(parts, f, &scratch); });
}

// The element store that replaces the part's after a face operation: the
// new faces, the part's names, then its elements other than faces and
// ridges. Building it again from its own faces gives the same store.
void ReplaceStore(Parts1* parts, Parts&& store) {
  store += parts->ExtractName();
  store.AppendNonFace(*parts);
  *parts = std::move(store);
}

void ReplaceStore(Parts1* parts, const PointFaces& faces) {
  Parts store;
  for (int f = 0; f < faces.Count(); ++f) store.SetFace(faces.Outline(f), faces.Paint(f));
  ReplaceStore(parts, std::move(store));
}

// The same from faces numbered by the part's own positions.
void ReplaceStore(Parts1* parts, const NumberFaces& faces) {
  Parts store;
  {
    FacesByNumber add(&store, parts->Positions());
    add.Reserve(std::size_t(faces.Count()));
    for (int f = 0; f < faces.Count(); ++f) add.Add(faces.Outline(f), faces.Paint(f));
  }
  ReplaceStore(parts, std::move(store));
}

// Faces of fewer than three points and triangles with two equal corners
// left out, a quadrilateral closed on its first point cut to a triangle.
template <typename Corner>
FaceList<Corner> WithoutLineFaces(const FaceList<Corner>& faces, std::uint32_t barColor) {
  Message bar;
  bar.SetBar(L"線になる面の除去中 ...", faces.Count(), 100, barColor);
  FaceList<Corner> kept;
  kept.Reserve(std::size_t(faces.Count()), faces.CornerCount());
  for (int f = 0; f < faces.Count(); ++f) {
    bar.SetBarInc();
    std::span<const Corner> p = faces.Outline(f);
    if (p.size() < 3) continue;
    if (p.size() == 4 && p[3] == p[0]) p = p.first(3);
    if (p.size() == 3 && (p[1] == p[0] || p[2] == p[1] || p[2] == p[0])) continue;
    kept.Add(p, 0);
  }
  return kept;
}

// The faces grouped by the direction of their normals, and the normals in
// the new order.
template <typename Corners>
FaceList<typename Corners::Corner> SortedByNormal(const Corners& corners,
                                                  const FaceList<typename Corners::Corner>& faces,
                                                  std::vector<P3>* sortedNormals) {
  static constexpr std::array<int, 26> kOrder = {
      50,     49,     18,     17,     34,     33,     0x8211, 0x8212, 0x8221,
      0x8222, 0x8311, 0x8312, 0x8321, 0x8322, 0x8111, 0x8112, 0x8121, 0x8122,
      0xF111, 0xF112, 0xF121, 0xF122, 0xF211, 0xF212, 0xF221, 0xF222};
  const int count = faces.Count();
  Points scratch;
  const std::vector<P3> normals =
      FaceNormals(count, [&](int f) { return corners.PointsOf(faces.Outline(f), &scratch); });
  std::vector<std::uint8_t> bucket(normals.size());
  std::array<std::int64_t, kOrder.size() + 2> firstOf{};
  Message bar;
  bar.SetBar(L"面のソート ...", count, 100, 0x80C0C0);
  for (int f = 0; f < count; ++f) {
    bar.SetBarInc();
    const int code = normals[std::size_t(f)].GetDirection();
    bucket[std::size_t(f)] =
        std::uint8_t(std::find(kOrder.begin(), kOrder.end(), code) - kOrder.begin());
    ++firstOf[std::size_t(bucket[std::size_t(f)]) + 1];
  }
  for (std::size_t b = 1; b < firstOf.size(); ++b) firstOf[b] += firstOf[b - 1];
  std::vector<std::int32_t> order(normals.size());
  for (int f = 0; f < count; ++f) order[std::size_t(firstOf[bucket[std::size_t(f)]]++)] = f;
  FaceList<typename Corners::Corner> sorted;
  sorted.Reserve(std::size_t(count), faces.CornerCount());
  if (sortedNormals != nullptr) sortedNormals->clear();
  for (const std::int32_t f : order) {
    sorted.Add(faces.Outline(f), 0);
    if (sortedNormals != nullptr) sortedNormals->push_back(normals[std::size_t(f)]);
  }
  return sorted;
}

// ---- Joining outlines

template <typename Corner>
std::vector<Corner> Closed(std::span<const Corner> pa) {
  std::vector<Corner> out(pa.begin(), pa.end());
  if (out.size() >= 2 && out.back() != out.front()) out.push_back(out.front());
  return out;
}

template <typename Corner>
void Open(std::vector<Corner>* pa) {
  if (pa->size() >= 2 && pa->back() == pa->front()) pa->pop_back();
}

// The first index i >= 1 of closed at which the side from i - 1 to i runs
// from e to s, or -1.
template <typename Corner>
long FindSide(std::span<const Corner> closed, const Corner& s, const Corner& e) {
  for (std::size_t i = 1; i < closed.size(); ++i) {
    if (closed[i] == s && closed[i - 1] == e) return long(i);
  }
  return -1;
}

ExactKey<6> SideKey(const P3& from, const P3& to) {
  return {from.x, from.y, from.z, to.x, to.y, to.z};
}

// FindSide over one closed outline for many sides: a scan for short
// outlines, an index of the sides for long ones, so that joining large
// merged faces stays linear in their size.
template <typename Corners>
class SideFinder {
 public:
  using Corner = typename Corners::Corner;

  SideFinder(const Corners& corners, std::span<const Corner> closed, std::size_t lookups)
      : corners(corners), closed(closed) {
    if (closed.size() * lookups <= kScanLimit) return;
    index = std::make_unique<ExactIndex>(6);
    for (std::size_t i = 1; i < closed.size(); ++i) {
      index->Add(SideKey(corners.At(closed[i - 1]), corners.At(closed[i])));
    }
  }

  long Find(const Corner& s, const Corner& e) const {
    if (!index) return FindSide(closed, s, e);
    const std::int32_t side = index->First(SideKey(corners.At(e), corners.At(s)));
    return side < 0 ? -1 : long(side) + 1;
  }

 private:
  static constexpr std::size_t kScanLimit = 256;
  const Corners& corners;
  std::span<const Corner> closed;
  std::unique_ptr<ExactIndex> index;
};

template <typename Corners>
int Join(const Corners& corners, std::span<const typename Corners::Corner> q,
         std::span<const typename Corners::Corner> r, std::vector<typename Corners::Corner>* out) {
  using Corner = typename Corners::Corner;
  const std::vector<Corner> qc = Closed(q);
  const std::vector<Corner> rc = Closed(r);
  out->clear();
  const SideFinder<Corners> sides(corners, std::span<const Corner>(rc), qc.size());
  for (std::size_t i = 1; i < qc.size(); ++i) {
    const Corner s = qc[i - 1];
    const Corner e = qc[i];
    out->push_back(s);
    const long k = sides.Find(s, e);
    if (k < 0) continue;
    // r turned to start at s (its own order when the match is its closing
    // side): its points strictly between the shared ends.
    const long rn = long(r.size());
    for (long m = 1; m <= rn - 2; ++m) out->push_back(r[std::size_t((k + m) % rn)]);
    out->push_back(e);
    out->insert(out->end(), q.begin() + long(std::min(i, q.size())), q.end());
    if (out->size() >= 3) {
      out->erase(std::unique(out->begin(), out->end()), out->end());
      Open(out);
    }
    return 0;
  }
  return 1;
}

bool FlatAndConvex(std::span<const P3> outline) {
  const Pgon pgon(ToP3A(outline));
  return pgon.IsTwist() == 0 && pgon.IsConvex() != 0;
}

// ---- Merging neighbouring faces

// The faces of a part as a list in face order, merged pass by pass as the
// single pass defines it. A pass can only merge a pair with a face made by
// the pass before (any other neighbours were tried then and nothing about
// them has changed), so each pass after the first looks at those pairs
// alone, in list order, and the whole run stays near linear.
template <typename Corners>
class MergeRun {
 public:
  using Corner = typename Corners::Corner;

  // normals: the faces' unit normals when the caller has them, else empty.
  MergeRun(const Corners& corners, const FaceList<Corner>& faces, std::vector<P3> normals)
      : corners(corners), normal(std::move(normals)) {
    const int count = faces.Count();
    const bool known = normal.size() == std::size_t(count);
    if (!known) normal.clear();
    pool.reserve(faces.CornerCount());
    for (int f = 0; f < count; ++f) {
      const std::span<const Corner> outline = faces.Outline(f);
      start.push_back(std::int64_t(pool.size()));
      size.push_back(std::int32_t(outline.size()));
      pool.insert(pool.end(), outline.begin(), outline.end());
      if (!known) normal.push_back(UnitNormal(corners, outline, &scratch));
      paint.push_back(faces.Paint(f));
    }
    used.assign(std::size_t(count), 0);
    live = count;
    // A part without faces has an empty list.
    if (count == 0) first = -1;
    for (int s = 0; s < count; ++s) {
      prev.push_back(s - 1);
      next.push_back(s + 1 < count ? s + 1 : -1);
      made.push_back(s);
    }
  }

  int Count() const { return live; }

  // One pass; true when a pair was merged.
  bool Pass(std::uint32_t barColor) {
    if (live <= 1) return false;
    const std::vector<std::int32_t> lefts = Candidates();
    ++pass;
    made.clear();
    Message bar;
    bar.SetBar(L"面を結合中 ...", int(lefts.size()), 100, barColor);
    bool merged = false;
    for (const std::int32_t a : lefts) {
      bar.SetBarInc();
      const std::int32_t b = next[std::size_t(a)];
      if (b < 0 || used[std::size_t(a)] == pass) continue;
      if (!normal[std::size_t(a)].Near(normal[std::size_t(b)], kGeomTolerance)) continue;
      if (Join(corners, Outline(a), Outline(b), &joined) != 0) continue;
      if (!FlatAndConvex(corners.PointsOf(joined, &scratch))) continue;
      Open(&joined);
      const int paint = joined.size() > 4 ? 1 : 0;
      SetSlot(a, joined, paint);
      Unlink(b);
      used[std::size_t(a)] = used[std::size_t(b)] = pass;
      made.push_back(a);
      merged = true;
    }
    return merged;
  }

  // The faces in list order.
  FaceList<Corner> Result() const {
    FaceList<Corner> out;
    out.Reserve(std::size_t(live), pool.size());
    for (std::int32_t s = first; s >= 0; s = next[std::size_t(s)]) {
      out.Add(Outline(s), paint[std::size_t(s)]);
    }
    return out;
  }

 private:
  // The left faces of the pairs to try: every face in the first pass, then
  // the neighbours of the faces the last pass made.
  std::vector<std::int32_t> Candidates() const {
    std::vector<std::int32_t> lefts;
    for (const std::int32_t s : made) {
      const std::int32_t before = prev[std::size_t(s)];
      if (pass > 0 && before >= 0 && (lefts.empty() || lefts.back() != before)) {
        lefts.push_back(before);
      }
      if (next[std::size_t(s)] >= 0) lefts.push_back(s);
    }
    return lefts;
  }

  std::span<const Corner> Outline(std::int32_t s) const {
    return std::span<const Corner>(pool).subspan(std::size_t(start[std::size_t(s)]),
                                                 std::size_t(size[std::size_t(s)]));
  }

  void SetSlot(std::int32_t s, std::span<const Corner> outline, int p) {
    start[std::size_t(s)] = std::int64_t(pool.size());
    size[std::size_t(s)] = std::int32_t(outline.size());
    pool.insert(pool.end(), outline.begin(), outline.end());
    normal[std::size_t(s)] = UnitNormal(corners, outline, &scratch);
    paint[std::size_t(s)] = p;
  }

  void Unlink(std::int32_t s) {
    const std::int32_t before = prev[std::size_t(s)];
    const std::int32_t after = next[std::size_t(s)];
    if (before >= 0) next[std::size_t(before)] = after;
    if (after >= 0) prev[std::size_t(after)] = before;
    if (first == s) first = after;
    --live;
  }

  const Corners& corners;
  // Outlines of the faces one after another; a merged face is appended and
  // its slot pointed at it.
  std::vector<Corner> pool;
  std::vector<std::int64_t> start;
  std::vector<std::int32_t> size;
  std::vector<P3> normal;
  std::vector<std::int32_t> paint;
  // The pass in which a face was merged away or made.
  std::vector<std::uint32_t> used;
  std::vector<std::int32_t> prev;
  std::vector<std::int32_t> next;
  std::int32_t first = 0;
  int live = 0;
  std::uint32_t pass = 0;
  // The faces the last pass made, in list order.
  std::vector<std::int32_t> made;
  std::vector<Corner> joined;
  Points scratch;
};

// The passes of repeated merging: two rounds, each until a pass merges
// nothing, of at most as many passes as there are faces.
template <typename Corners>
FaceList<typename Corners::Corner> MergedAll(const Corners& corners,
                                             const FaceList<typename Corners::Corner>& faces,
                                             std::vector<P3> normals, std::uint32_t barColor) {
  MergeRun<Corners> run(corners, faces, std::move(normals));
  for (int round = 0; round < 2; ++round) {
    for (int k = 0; k < run.Count(); ++k) {
      if (!run.Pass(barColor)) break;
    }
  }
  return run.Result();
}

// The three face operations of a whole model on one part.
template <typename Corners>
FaceList<typename Corners::Corner> Convex(const Corners& corners,
                                          const FaceList<typename Corners::Corner>& faces,
                                          std::uint32_t color) {
  std::vector<P3> normals;
  const FaceList<typename Corners::Corner> sorted =
      SortedByNormal(corners, WithoutLineFaces(faces, color), &normals);
  return MergedAll(corners, sorted, std::move(normals), color);
}

// ---- Ridge types

constexpr double kCoplanarDegrees = 1e-7;
constexpr double kSmoothDegrees = 30.0;

bool IsAxisCode(int d) {
  return d == 0x11 || d == 0x12 || d == 0x21 || d == 0x22 || d == 0x31 || d == 0x32;
}

bool IsPlaneCode(int d) { return d == 0x81 || d == 0x82 || d == 0x83; }

// The unit normal of each face of a part with its two direction codes, which
// the ridge retyping reads at both sides of every ridge: each face's are
// worked out once. A face number past the faces stands for (0, 0, 0).
class FaceSides {
 public:
  struct Side {
    P3 normal;
    int direction = 0;  // P3::Direction
    int general = 0;    // P3::GetDirection
  };

  // No face: for the retyping that reads none.
  FaceSides() = default;
  explicit FaceSides(const Parts& parts) {
    const std::vector<P3> normals = FaceNormals(parts);
    sides.reserve(normals.size());
    for (const P3& n : normals) sides.push_back(Side{n, n.Direction(), n.GetDirection()});
  }

  const Side& Of(std::int32_t f) const {
    return f < std::int32_t(sides.size()) ? sides[std::size_t(f)] : none;
  }

 private:
  std::vector<Side> sides;
  Side none{P3(), P3().Direction(), P3().GetDirection()};
};

std::int32_t SmoothOrSharp(const FaceSides::Side& l, const FaceSides::Side& r) {
  const P3& nL = l.normal;
  const P3& nR = r.normal;
  const int dL = l.direction;
  const int dR = r.direction;
  if (IsAxisCode(dL) && dL == dR) return 'e';
  if ((IsAxisCode(dL) || IsAxisCode(dR)) && dL != dR) return 'N';
  if (IsPlaneCode(dL) && IsPlaneCode(dR) && dL != dR) return 'N';
  const double dot = std::clamp(nL.x * nR.x + nL.y * nR.y + nL.z * nR.z, -1.0, 1.0);
  const double angle = std::fabs(std::acos(dot)) * 180.0 / std::numbers::pi;
  return angle < kCoplanarDegrees ? 'e' : angle < kSmoothDegrees ? 'h' : 'N';
}

// "(x,y,z)", each coordinate with 15 significant digits right-aligned in 6
// places.
std::wstring NormalText(const P3& p) {
  auto coordinate = [](double v) {
    std::wstring t = ToString(v, 15);
    if (t.size() < 6) t.insert(0, 6 - t.size(), L' ');
    return t;
  };
  return L"(" + coordinate(p.x) + L"," + coordinate(p.y) + L"," + coordinate(p.z) + L")";
}

// The number of points of face f without a closing point; 0 for a bad
// face number.
int OpenCount(const Parts& parts, std::int32_t f) {
  if (f < 0 || f >= parts.GetFaceCount()) return 0;
  const std::span<const std::int32_t> v = parts.Faces().Elements()[std::size_t(f)].VertNos();
  const int n = int(v.size());
  if (n >= 2 && parts.GetPosition(v.front()) == parts.GetPosition(v.back())) return n - 1;
  return n;
}

// A ridge between a quad and a face leaning on two axes is noted in the
// trace log; the notes of one part are written together in `notes`.
std::int32_t WireType(const Parts& parts, std::int32_t k, const Edge1& edge,
                      const FaceSides::Side& l, const FaceSides::Side& r,
                      std::vector<std::wstring>* notes) {
  const std::int32_t type = edge.GetType();
  if (type != 'h' || l.general == r.general) return type;
  if ((parts.GetPEdgeS(k) - parts.GetPEdgeE(k)).Uni().Direction() != 0) return 'N';
  const P3& nL = l.normal;
  const P3& nR = r.normal;
  const int dL = l.direction;
  const int dR = r.direction;
  const bool quad =
      OpenCount(parts, edge.GetFaceNoL()) == 4 || OpenCount(parts, edge.GetFaceNoR()) == 4;
  if (quad && (IsPlaneCode(dL) || IsPlaneCode(dR))) {
    notes->push_back(L"\t" + std::to_wstring(dL) + L"\t" + std::to_wstring(dR) + L"\t" +
                     NormalText(nL) + L"\t" + NormalText(nR) + L"\t");
    return 'N';
  }
  return type;
}

// op on every part of the model, under the model's ridge progress.
template <typename Op>
void EachPartMakingRidges(PartsA* partsAry, Op op) {
  const int count = partsAry->GetCount();
  Message bar;
  bar.SetBar(L"稜線の生成中 ...", count, 10, 0x008000);
  for (int i = 0; i < count; ++i) {
    bar.SetBarInc();
    op((*partsAry)[i]);
  }
}

// ---- Binding

template <typename Bindable>
PartsA Bind(const PartsA& pa, Bindable bindable) {
  PartsA out;
  Parts1 current;
  for (const Parts1& p : pa.PartList()) {
    const bool bound = current.GetLayer() == p.GetLayer() &&
                       static_cast<const MetricPBH&>(current) == static_cast<const MetricPBH&>(p) &&
                       bindable(current, p);
    if (bound) {
      current += p;
      continue;
    }
    if (current.GetPositionCount() > 0) out.Add(std::move(current));
    current = p;
  }
  if (current.GetPositionCount() > 0) out.Add(std::move(current));
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Point lists

int P3A_Close(P3A* pa) {
  if (pa->GetCount() < 2) return 0;
  if (P3((*pa)[pa->GetCount() - 1]) != P3((*pa)[0])) pa->Add((*pa)[0]);
  return 1;
}

int P3A_Open(P3A* pa) {
  if (pa->GetCount() < 2) return 0;
  if (P3((*pa)[pa->GetCount() - 1]) == P3((*pa)[0])) pa->SetSize(pa->GetCount() - 1);
  return 1;
}

long P3A_Sort(P3A* pa1p, const P3A& pa1, const P3& p0_, const P3& p00) {
  const long i = FindSide(AsSpan(*pa1p), p0_, p00);
  if (i < 0) return -1;
  const std::span<const P3> r = AsSpan(pa1);
  const std::size_t from = std::min(std::size_t(i), r.size());
  Points turned(r.begin() + long(from), r.end());
  turned.insert(turned.end(), r.begin(), r.begin() + long(from));
  *pa1p = ToP3A(turned);
  return i;
}

int P3A_JoinAdjacent(const P3A& pa0, const P3A& pa1, P3A* newPoints) {
  Points joined;
  const int result = Join(PointCorners(), AsSpan(pa0), AsSpan(pa1), &joined);
  *newPoints = ToP3A(joined);
  return result;
}

// ---------------------------------------------------------------------------
// Parts

int Parts_Fnc_GetNormal(const Parts& parts, std::vector<P3A>* fpa, P3A* fnv) {
  const int count = parts.GetFaceCount();
  fpa->assign(std::size_t(count), P3A());
  fnv->SetSize(count);
  if (count == 0) return 0;
  const std::vector<P3> normals = FaceNormals(parts);
  for (int f = 0; f < count; ++f) {
    (*fpa)[std::size_t(f)] = parts.GetPAFace(f);
    (*fnv)[f] = normals[std::size_t(f)];
  }
  return 1;
}

int Parts_SetFace(Parts* parts, const std::vector<P3A>& pntAry) {
  Message bar;
  bar.SetBar(L"面のソート ...", int(pntAry.size()), 100, 0x8080C0);
  for (const P3A& points : pntAry) {
    bar.SetBarInc();
    parts->SetFace(points, 0);
  }
  return 1;
}

int Parts1_RemoveLineFace(Parts1* parts) {
  ReplaceStore(parts, WithoutLineFaces(FacesOf(*parts), parts->GetPColor()));
  return 1;
}

int Parts1_SortNormalVector(Parts1* parts) {
  ReplaceStore(parts, SortedByNormal(PointCorners(), FacesOf(*parts), nullptr));
  return 1;
}

int Parts1_MakeConvexAdjacent1(Parts1* parts) {
  if (parts->GetFaceCount() <= 1) return 0;
  const PointCorners corners;
  MergeRun<PointCorners> run(corners, FacesOf(*parts), {});
  const bool merged = run.Pass(parts->GetPColor());
  ReplaceStore(parts, run.Result());
  return merged ? 1 : 0;
}

int Parts1_MakeConvexAdjacentN(Parts1* parts) {
  if (parts->GetFaceCount() <= 1) return 1;
  ReplaceStore(parts, MergedAll(PointCorners(), FacesOf(*parts), {}, parts->GetPColor()));
  return 1;
}

namespace {

// Parts__Fnc_ChangeEdge with the faces' normals and codes of the part given.
void ChangeEdge(Parts* pParts, const int chgType, const FaceSides& faces) {
  const int count = pParts->GetEdgeCount();
  std::vector<std::wstring> notes;
  for (int k = 0; k < count; ++k) {
    Edge1 edge = pParts->Edges().Elements()[std::size_t(k)];
    const std::int32_t l = edge.GetFaceNoL();
    const std::int32_t r = edge.GetFaceNoR();
    std::int32_t type = edge.GetType();
    if (chgType == 'N') {
      type = 'N';
    } else if (l >= 0 && r >= 0 && chgType == 'h') {
      type = SmoothOrSharp(faces.Of(l), faces.Of(r));
    } else if (l >= 0 && r >= 0 && chgType == 'w') {
      type = WireType(*pParts, k, edge, faces.Of(l), faces.Of(r), &notes);
    }
    if (type == edge.GetType()) continue;
    edge.SetType(type);
    pParts->SetEdge(k, edge);
  }
  LogMessages(notes);
  if (Parts* drawParts = pParts->GetDrawPartsP()) Parts__Fnc_ChangeEdge(drawParts, chgType);
}

}  // namespace

int Parts__Fnc_ChangeEdge(Parts* pParts, const int chgType) {
  // Retyping every ridge as 'N' reads no face.
  ChangeEdge(pParts, chgType, chgType == 'N' ? FaceSides() : FaceSides(*pParts));
  return 1;
}

int Parts__Fnc_ClearFacePaint(Parts* pParts) {
  const int count = pParts->GetFaceCount();
  for (int f = 0; f < count; ++f) {
    if (pParts->Faces().Elements()[std::size_t(f)].IsPaint() == 0) continue;
    Face face = pParts->Faces().Elements()[std::size_t(f)];
    face.SetPaint(0);
    pParts->SetFace(f, face);
  }
  return 1;
}

int Parts_Fnc_MakeWire(Parts* parts) {
  if (parts->GetLineCount() > 0 || parts->GetEdgeCount() > 0) return 1;
  const int count = parts->GetFaceCount();
  Message bar;
  if (count > 500) bar.SetBar(L"線情報生成中 ...", count, 100, 0xC08080);
  Points scratch;
  for (int f = 0; f < count; ++f) {
    bar.SetBarInc();
    const Points p = Closed(FacePoints(*parts, f, &scratch));
    for (std::size_t n = 1; n < p.size(); ++n) parts->SetLine(p[n - 1], p[n]);
  }
  return 1;
}

Gons3 Parts_ToGons3(const Parts& parts) {
  Gons3 out;
  if (parts.GetFaceCount() == 0) return out;
  out.SetPosition(ToVd3A(parts.Positions()));
  for (int f = 0; f < parts.GetFaceCount(); ++f) {
    const std::span<const std::int32_t> v = parts.Faces().Elements()[std::size_t(f)].VertNos();
    if (v.size() == 3 || (v.size() == 4 && v[3] == v[0])) {
      out.Add(v[0], v[1], v[2]);
      continue;
    }
    Pgon pgon(parts.GetPAFace(f));
    pgon.DivideByConvex(3);
    P3A piece;
    for (int c = 0; c < pgon.GetCvexCount(); ++c) {
      pgon.GetConvex(c, &piece);
      out.Add(ToVd3(piece[0]), ToVd3(piece[1]), ToVd3(piece[2]));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Models

int PartsA_Fnc_MakeEdge(PartsA* pa, const int force) {
  if (force == 0) {
    if (PartsA_Is2D(*pa) != 0 || pa->GetEdgeCount() > 0) return 1;
    if (pa->GetFaceCount() == 0) return 0;
  }
  PartsA_Fnc_MakeConvex(pa);
  PartsA_Fnc_ChangeEdge(pa, 'w');
  PartsA_Fnc_ClearFacePaint(pa);
  return 1;
}

int PartsA_Fnc_MakeConvex(PartsA* partsAry) {
  const int count = partsAry->GetCount();
  Message bar;
  bar.SetBar(L"面の結合中 ...", count, 10, 0x008000);
  // The reporter counts atomically; each iteration touches its own part. A
  // model of one part starts no threads: the others would only have to be
  // woken and waited for, which costs a time slice when their cores are busy.
#pragma omp parallel for schedule(static) if (count > 1)
  for (int i = 0; i < count; ++i) {
    bar.SetBarInc();
    // The three steps on the faces alone, the element store built once: each
    // step would build it from the faces of the one before, and building
    // from a built store's faces gives the same store.
    Parts1& part = (*partsAry)[i];
    const std::uint32_t color = part.GetPColor();
    if (FacesByNumber::Fits(part.Positions()) && CornersInRange(part)) {
      const NumberCorners corners{part.Positions().GetData()};
      ReplaceStore(&part, Convex(corners, FaceNumbersOf(part), color));
    } else {
      ReplaceStore(&part, Convex(PointCorners(), FacesOf(part), color));
    }
  }
  return 1;
}

int PartsA_Fnc_ChangeEdge(PartsA* partsAry, const int chgType) {
  EachPartMakingRidges(partsAry, [chgType](Parts1& part) {
    part.MakeEdge();
    // Retyping changes no face: both passes read the same normals.
    const FaceSides faces(part);
    if (chgType == 'w') ChangeEdge(&part, 'h', faces);
    ChangeEdge(&part, chgType, faces);
  });
  return 1;
}

int PartsA_Fnc_ReMakeEdge(PartsA* partsAry) {
  EachPartMakingRidges(partsAry, [](Parts1& part) {
    part.ClearDrawParts();
    part.MakeEdge();
    Parts__Fnc_ChangeEdge(&part, 'h');
  });
  return 1;
}

int PartsA_Fnc_ClearFacePaint(PartsA* partsAry) {
  for (int i = 0; i < partsAry->GetCount(); ++i) Parts__Fnc_ClearFacePaint(&(*partsAry)[i]);
  return 1;
}

int PartsA_Fnc_MakeWire(PartsA* partsA) {
  for (int i = 0; i < partsA->GetCount(); ++i) Parts_Fnc_MakeWire(&(*partsA)[i]);
  return 1;
}

PartsA PartsA_BindSameStyle(const PartsA& pa) {
  return Bind(pa, [](const Parts1&, const Parts1&) { return true; });
}

PartsA PartsA_BindSameExtent(const PartsA& pa) {
  return Bind(pa, [](const Parts1& current, const Parts1& p) {
    return current.GetPositionCount() > 0 && current.GetExtent().IsIntersect(p.GetExtent());
  });
}

int PartsA_Is2D(const PartsA& pa) {
  const E6 e = pa.GetExtent();
  return e.W() == 0.0 || e.D() == 0.0 || e.H() == 0.0 ? 1 : 0;
}

int PartsA_Is3D(const PartsA& pa) { return PartsA_Is2D(pa) != 0 ? 0 : 1; }
