// Ridge (edge) information of a part: the ridges between faces with their
// kinds, the faces' ridge numbers and the vertices' ridge lists.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <unordered_map>
#include <vector>

#include "foundation/progress.h"
#include "model/pair_buckets.h"
#include "model/parallel_steps.h"
#include "model/parts.h"

namespace {

// Faces meet in one plane below this angle (degrees) and smoothly below
// the next one.
constexpr double kCoplanarDegrees = 1e-7;
constexpr double kSmoothDegrees = 30.0;

// The sides that faces contribute, in face order and within a face in
// vertex order: from start to end, with the face on the left and, once
// paired, the face running back on the right.
struct Sides {
  std::vector<std::int32_t> start;
  std::vector<std::int32_t> end;
  std::vector<std::int32_t> left;
  std::vector<std::int32_t> right;

  std::int64_t Size() const { return std::int64_t(start.size()); }
  void Resize(std::size_t n) {
    start.resize(n);
    end.resize(n);
    left.resize(n);
    right.assign(n, -1);
  }
};

P3 UnitNormal(const P3A& positions, const Face& f, std::vector<P3>* scratch) {
  scratch->clear();
  for (std::int32_t n : f.VertNos()) scratch->push_back(positions[n]);
  return P3_GetFaceNormal(scratch->data(), int(scratch->size())).Uni();
}

bool IsZeroNormal(const P3& n) { return n.Near(P3(), kGeomTolerance); }

// Pairs the sides of one group of equal position pairs as a single pass in
// list order does: each side still unpaired takes the first later one that
// runs the other way, which drops out. items are ascending.
void PairGroup(std::span<const PairBuckets::Entry> items, Sides* sides, std::vector<char>* dead) {
  if (items.size() < 2) return;
  // Where the search for a partner running up (1) or down (0) goes on: the
  // sides before it are earlier than every side still to come, paired
  // away, or running the other way.
  std::size_t cursor[2] = {0, 0};
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::int32_t a = items[k].Item();
    if ((*dead)[std::size_t(a)]) continue;
    const bool partnerUp = !items[k].Up();
    std::size_t& c = cursor[partnerUp ? 1 : 0];
    while (c < items.size() &&
           (c <= k || items[c].Up() != partnerUp || (*dead)[std::size_t(items[c].Item())])) {
      ++c;
    }
    if (c == items.size()) continue;
    const std::int32_t b = items[c].Item();
    (*dead)[std::size_t(b)] = 1;
    sides->right[std::size_t(a)] = sides->left[std::size_t(b)];
    ++c;
  }
}

}  // namespace

int Parts::MakeEdge() {
  if (GetEdgeCount() == 0) {
    for (int i = 0; i < GetLineCount(); ++i) SetEdge(GetPLineS(i), GetPLineE(i), 'l', -1, -1, 1);
  }
  const std::vector<Face>& fs = faces.elements;
  const std::int64_t faceCount = std::int64_t(fs.size());

  std::vector<P3> normals(fs.size());
  {
    LargeStepBar progress(L"稜線情報生成中 ...", faceCount, 1000, BarRgb(192, 128, 192));
    ParallelSteps(faceCount, progress.Get(), [&](std::int64_t f) {
      thread_local std::vector<P3> scratch;
      normals[std::size_t(f)] = UnitNormal(positions, fs[std::size_t(f)], &scratch);
    });
  }

  // The sides of every face with a normal, in face order: counted, then
  // placed, so that the list is the same for any number of threads.
  Sides sides;
  {
    LargeStepBar progress(L"稜線情報生成中 ... L", faceCount, 1000, BarRgb(192, 128, 128));
    std::vector<std::int64_t> firstSide(fs.size() + 1, 0);
    ParallelSteps(faceCount, nullptr, [&](std::int64_t f) {
      const std::span<const std::int32_t> v = fs[std::size_t(f)].VertNos();
      std::int64_t n = 0;
      if (!IsZeroNormal(normals[std::size_t(f)])) {
        for (std::size_t i = 0; i < v.size(); ++i) n += v[i] != v[(i + 1) % v.size()];
      }
      firstSide[std::size_t(f) + 1] = n;
    });
    for (std::size_t f = 0; f < fs.size(); ++f) firstSide[f + 1] += firstSide[f];
    sides.Resize(std::size_t(firstSide.back()));
    ParallelSteps(faceCount, progress.Get(), [&](std::int64_t f) {
      const std::span<const std::int32_t> v = fs[std::size_t(f)].VertNos();
      std::size_t at = std::size_t(firstSide[std::size_t(f)]);
      if (at == std::size_t(firstSide[std::size_t(f) + 1])) return;
      for (std::size_t i = 0; i < v.size(); ++i) {
        const std::int32_t a = v[i];
        const std::int32_t b = v[(i + 1) % v.size()];
        if (a == b) continue;
        sides.start[at] = a;
        sides.end[at] = b;
        sides.left[at] = std::int32_t(f);
        ++at;
      }
    });
  }

  // Pairing: each group of sides on one pair of positions is independent.
  // A side between two numbers that are both below 0 is no live side.
  std::vector<char> dead(std::size_t(sides.Size()), 0);
  for (std::size_t k = 0; k < dead.size(); ++k) dead[k] = sides.start[k] < 0 && sides.end[k] < 0;
  {
    LargeStepBar progress(L"稜線情報生成中 ... R", sides.Size(), 2000, BarRgb(128, 240, 192));
    const PairBuckets groups(sides.Size(), GetPositionCount(), [&](std::int64_t s) {
      return std::pair(sides.start[std::size_t(s)], sides.end[std::size_t(s)]);
    });
    ParallelSteps(groups.BucketCount(), progress.Get(), [&](std::int64_t b) {
      const std::span<const PairBuckets::Entry> bucket = groups.Bucket(b);
      const bool outside = b == groups.BucketCount() - 1;
      std::size_t first = 0;
      for (std::size_t k = 1; k <= bucket.size(); ++k) {
        const bool sameGroup = k < bucket.size() && bucket[k].high == bucket[first].high &&
                               (!outside || groups.OutsideLow(std::int64_t(k)) ==
                                                groups.OutsideLow(std::int64_t(first)));
        if (sameGroup) continue;
        PairGroup(bucket.subspan(first, k - first), &sides, &dead);
        first = k;
      }
    });
  }

  // Sides that are ridges already drop out as well.
  if (GetEdgeCount() > 0) {
    LargeStepBar progress(L"稜線情報生成中 ...", sides.Size(), 2000, BarRgb(128, 192, 192));
    const std::vector<Edge1>& es = edges.elements;
    const PairBuckets existing(std::int64_t(es.size()), GetPositionCount(), [&](std::int64_t e) {
      return std::pair(es[std::size_t(e)].GetLineS(), es[std::size_t(e)].GetLineE());
    });
    ParallelSteps(sides.Size(), progress.Get(), [&](std::int64_t s) {
      if (dead[std::size_t(s)]) return;
      if (existing.First(sides.start[std::size_t(s)], sides.end[std::size_t(s)]) >= 0) {
        dead[std::size_t(s)] = 1;
      }
    });
  }

  // The kind of each side from the angle between its faces, on all threads;
  // then the ridges and lines in list order.
  std::vector<char> kinds(dead.size(), 0);
  ParallelSteps(sides.Size(), nullptr, [&](std::int64_t s) {
    const std::size_t k = std::size_t(s);
    if (dead[k]) return;
    const P3 n1 = sides.left[k] >= 0 ? normals[std::size_t(sides.left[k])] : P3();
    const P3 n2 = sides.right[k] >= 0 ? normals[std::size_t(sides.right[k])] : P3();
    const double x = std::clamp(n1.x * n2.x + n1.y * n2.y + n1.z * n2.z, -1.0, 1.0);
    const double angle = std::fabs(std::acos(x)) * 180.0 / std::numbers::pi;
    kinds[k] = angle < kCoplanarDegrees ? 'e' : angle < kSmoothDegrees ? 'h' : 'N';
  });
  {
    LargeStepBar progress(L"稜線情報生成中 ... E", sides.Size(), 2000, BarRgb(192, 128, 128));
    const std::size_t live = std::size_t(std::count(dead.begin(), dead.end(), 0));
    edges.elements.reserve(edges.elements.size() + live);
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      if (dead[k]) continue;
      edges.AddEdge(Edge1(sides.start[k], sides.end[k], kinds[k], sides.left[k], sides.right[k]));
      if (kinds[k] == 'N') lines.AddLine(Line1(sides.start[k], sides.end[k]));
      progress.Inc();
    }
  }
  MakeFaceEdge();
  MakeVertEdge();
  return 1;
}

int Parts::MakeFaceEdge() {
  std::vector<Face>& fs = faces.elements;
  MessageMFC bar(L"", 0);
  bar.SetBar(L"面の稜線情報の生成中．．．", ProgressMaxOf(fs.size()), BarRgb(128, 192, 192));
  const std::vector<Edge1>& es = edges.elements;
  const PairBuckets pairs(std::int64_t(es.size()), GetPositionCount(), [&](std::int64_t e) {
    return std::pair(es[std::size_t(e)].GetLineS(), es[std::size_t(e)].GetLineE());
  });
  // Only ridge numbers change: the faces' side index stays right.
  ParallelSteps(std::int64_t(fs.size()), &bar, [&](std::int64_t f) {
    Face& face = fs[std::size_t(f)];
    const std::span<const std::int32_t> v = face.vertNo.span();
    if (v.size() < 2) return;
    if (face.edgeNo.size() < v.size()) face.edgeNo.resize(v.size(), -1);
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::int32_t a = v[i];
      const std::int32_t b = v[(i + 1) % v.size()];
      if (face.edgeNo[i] >= 0 || a == b) continue;
      const std::int32_t e = pairs.First(a, b);
      if (e >= 0) face.edgeNo[i] = e;
    }
  });
  return 1;
}

int Parts::MakeVertEdge() {
  std::vector<Point>& vs = vertices.elements;
  MessageMFC bar(L"", 0);
  bar.SetBar(L"頂点の稜線情報の生成中．．．", ProgressMaxOf(vs.size()), BarRgb(192, 192, 0));
  if (vs.empty()) return 1;
  // The ridges at each position, in ridge order: a ridge from a position to
  // itself is listed once.
  const std::vector<Edge1>& es = edges.elements;
  const std::int32_t range = GetPositionCount();
  std::vector<std::int64_t> start(std::size_t(range) + 1, 0);
  std::unordered_map<std::int32_t, std::vector<std::int32_t>> outside;
  auto ends = [&](const Edge1& e, auto&& visit) {
    visit(e.GetLineS());
    if (e.GetLineE() != e.GetLineS()) visit(e.GetLineE());
  };
  for (const Edge1& e : es) {
    ends(e, [&](std::int32_t p) {
      if (p >= 0 && p < range) ++start[std::size_t(p) + 1];
    });
  }
  for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
  std::vector<std::int32_t> atPosition(std::size_t(start.back()));
  std::vector<std::int64_t> next(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < es.size(); ++i) {
    ends(es[i], [&](std::int32_t p) {
      if (p >= 0 && p < range) {
        atPosition[std::size_t(next[std::size_t(p)]++)] = std::int32_t(i);
      } else {
        outside[p].push_back(std::int32_t(i));
      }
    });
  }
  ParallelSteps(std::int64_t(vs.size()), &bar, [&](std::int64_t i) {
    const std::int32_t p = vs[std::size_t(i)].GetPntNo();
    std::vector<std::int32_t> list;
    if (p >= 0 && p < range) {
      list.assign(atPosition.begin() + start[std::size_t(p)],
                  atPosition.begin() + start[std::size_t(p) + 1]);
    } else if (auto it = outside.find(p); it != outside.end()) {
      list = it->second;
    }
    vs[std::size_t(i)] = Point(p, vs[std::size_t(i)].IsSharp(), std::move(list));
  });
  return 1;
}
