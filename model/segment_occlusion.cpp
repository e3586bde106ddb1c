// How one segment of a projected drawing is cut where it crosses the
// outlines and planes of front faces, and how each piece between two cuts
// is found visible or hidden by one test at its midpoint.
#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/intersection.h"
#include "model/hidden_lines.h"

namespace {

R4 SegmentBox(const P3& p1, const P3& p2) {
  return R4(std::min(p1.x, p2.x), std::min(p1.z, p2.z), std::max(p1.x, p2.x), std::max(p1.z, p2.z));
}

P3 PointAt(const P3& p1, const P3& p2, double t) { return p1 + (p2 - p1) * t; }

bool NearXZ(const P3& a, const P3& b) {
  return std::fabs(a.x - b.x) < kGeomTolerance && std::fabs(a.z - b.z) < kGeomTolerance;
}

// Every piece hidden; a cut without pieces hides nothing.
bool AllHidden(const CutFlags& flags) {
  if (flags.size() < 2) return false;
  return std::all_of(flags.begin(), flags.end() - 1, [](std::int32_t f) { return f == 0; });
}

// Flags short of one per parameter are padded with copies of the last (1
// for none) rather than read past their end.
void PadFlags(CutFlags* flags, std::size_t n) {
  while (flags->size() < n) flags->push_back(flags->empty() ? 1 : flags->back());
}

std::int32_t FlagAt(const CutFlags& flags, std::size_t i) {
  if (i < flags.size()) return flags[i];
  return flags.empty() ? 1 : flags.back();
}

// Whether p ascends without a NaN or a negative zero: of two such lists
// every sort of the two together gives the same bits, as equal entries are
// equal to the bit. thinned, when given, tells whether no entry is within
// the tolerance of the one before it, so that thinning keeps them all.
bool AscendsPlainly(const CutParams& p, bool* thinned = nullptr) {
  bool apart = true;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const double v = p[i];
    if (v != v || (v == 0.0 && std::signbit(v)) || (i > 0 && v < p[i - 1])) return false;
    if (i > 0 && std::fabs(v - p[i - 1]) < kGeomTolerance) apart = false;
  }
  if (thinned != nullptr) *thinned = apart;
  return true;
}

// Whether an ascending list holds a negative zero, which can only stand
// among its first entries.
bool LeadsWithNegativeZero(const CutParams& p) {
  for (const double v : p) {
    if (v > 0.0) return false;
    if (std::signbit(v)) return true;
  }
  return false;
}

// SortAndThin of merged and params together, for two lists that ascend
// plainly: merged while thinned, in one pass.
void MergeAndThin(const CutParams& params, CutParams* merged) {
  if (merged->empty() && params.empty()) return;
  // Merged into a buffer that only grows, then copied back.
  thread_local CutParams out;
  if (out.size() < params.size() + merged->size()) out.resize(params.size() + merged->size());
  const double* a = merged->data();
  const double* const aEnd = a + merged->size();
  const double* b = params.data();
  const double* const bEnd = b + params.size();
  double* const first = out.data();
  double* o = first;
  *o++ = a == aEnd || (b != bEnd && *b < *a) ? *b++ : *a++;
  auto keep = [&o](double v) {
    if (!(std::fabs(v - o[-1]) < kGeomTolerance)) *o++ = v;
  };
  while (a != aEnd && b != bEnd) keep(*b < *a ? *b++ : *a++);
  while (a != aEnd) keep(*a++);
  while (b != bEnd) keep(*b++);
  merged->assign(first, o);
}

// Ascending, dropping every entry within the tolerance of the one kept
// before it.
void SortAndThin(CutParams* p) {
  std::sort(p->begin(), p->end());
  if (p->empty()) return;
  std::size_t kept = 0;
  for (std::size_t i = 1; i < p->size(); ++i) {
    if (std::fabs((*p)[i] - (*p)[kept]) < kGeomTolerance) continue;
    (*p)[++kept] = (*p)[i];
  }
  p->resize(kept + 1);
}

// A face that the segment does not cross gives just 0 and 1.
bool IsBareCut(const CutParams& p) {
  return p.size() == 2 && p[0] == 0.0 && !std::signbit(p[0]) && p[1] == 1.0;
}

// Whether merging 0 and 1 into a merged list leaves it as it is: the list
// is sorted and thinned (what merging makes), starts with +0 and ends with
// 1 or within the tolerance below it, where the new ends are thinned away.
// Most faces near a ridge do not cross it, and this spares their sorts.
bool AbsorbsBareCut(const CutParams& merged) {
  if (merged.empty() || merged.front() != 0.0 || std::signbit(merged.front())) return false;
  return merged.back() == 1.0 || 1.0 - merged.back() < kGeomTolerance;
}

// m on the side a-b of a fan triangle (all in x and z), by the slope rules
// of the inside test.
bool OnFanSide(double mx, double mz, const P3& a, const P3& b) {
  if (mx < std::min(a.x, b.x) || mx > std::max(a.x, b.x)) return false;
  if (mz < std::min(a.z, b.z) || mz > std::max(a.z, b.z)) return false;
  const bool vertical = a.x == b.x;
  const bool horizontal = a.z == b.z;
  if (vertical) return mx == a.x;
  if (horizontal) return mz == a.z;
  if (mx == a.x || mz == a.z) return false;
  const double side = (b.z - a.z) / (b.x - a.x);
  const double toM = (mz - a.z) / (mx - a.x);
  return side == toM || std::fabs(side - toM) < kGeomTolerance;
}

}  // namespace

std::span<const std::int32_t> PartsCnv::FacesNear(const R4& box, double farther,
                                                  std::vector<std::int32_t>* buffer) const {
  if (!useGrid) return frontFaces;
  // After a conversion of the whole drawing, which finds faces through a
  // grid of its own, the part's grid is made here.
  const BoxGrid& g = grid.Get([this](BoxGrid* into) { BuildGrid(into); });
  // Faces whose boxes miss the segment's, or that lie wholly behind it, are
  // skipped by every caller.
  return g.Find(box, farther, buffer, [&](std::int32_t f) { return MayCut(f, box, farther); });
}

bool PartsCnv::MayHide(const R4& box, double farther) const {
  return BoxesMeet(GetExtent2d(), box) && !(GetDepth(true) > farther);
}

void PartsCnv::MergeIntoMerged(const CutParams& params, CutParams* merged, bool paramsPlain) const {
  if (merged->empty() || params.empty() || (params.size() == 2 && merged->size() == 2)) {
    MergeParams(params, merged);
    return;
  }
  if (LeadsWithNegativeZero(*merged) || !(paramsPlain || AscendsPlainly(params))) {
    MergeParams(params, merged);
    return;
  }
  if (IsBareCut(params) && merged->front() == 0.0 && merged->back() <= 1.0 &&
      1.0 - merged->back() < kGeomTolerance) {
    return;
  }
  MergeAndThin(params, merged);
}

int PartsCnv::MergeParams(const CutParams& params, CutParams* merged) const {
  if (merged->empty()) {
    *merged = params;
    return 1;
  }
  if (params.size() == 2 && merged->size() == 2) return 1;
  if (&params == merged) {
    SortAndThin(merged);
    return 1;
  }
  bool thinned = false;
  if (AscendsPlainly(*merged, &thinned)) {
    // Nothing, or 0 and 1 that the ends of merged absorb, leaves a merged
    // list as it is.
    if (thinned && params.empty()) return 1;
    if (thinned && IsBareCut(params) && merged->front() == 0.0 && merged->back() <= 1.0 &&
        1.0 - merged->back() < kGeomTolerance) {
      return 1;
    }
    if (AscendsPlainly(params)) {
      MergeAndThin(params, merged);
      return 1;
    }
  }
  merged->insert(merged->end(), params.begin(), params.end());
  SortAndThin(merged);
  return 1;
}

// The ends of a face's side as cuts are made against it: the ends of the
// side's ridge where it has one (of either direction), else the outline's.
template <typename Visit>
void PartsCnv::ForEachSide(int face, Visit&& visit) const {
  const Face& f = faces.Elements()[std::size_t(face)];
  const std::span<const std::int32_t> v = f.VertNos();
  const std::span<const std::int32_t> en = f.EdgeNos();
  const P3* q = PointsOf(faceWork[std::size_t(face)]);
  const std::vector<Edge1>& ridges = edges.Elements();
  const P3* projected = positions2D.GetData();
  const std::int32_t count = positions2D.GetCount();
  auto at = [&](std::int32_t n) { return n >= 0 && n < count ? projected[n] : P3(); };
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::int32_t e = i < en.size() ? en[i] : -1;
    P3 s = q[i];
    P3 t = q[(i + 1) % v.size()];
    if (e >= 0) {
      const bool known = std::size_t(e) < ridges.size();
      s = known ? at(ridges[std::size_t(e)].GetLineS()) : P3();
      t = known ? at(ridges[std::size_t(e)].GetLineE()) : P3();
    }
    visit(Side{s.x, s.z, t.x, t.z});
  }
}

void PartsCnv::MakeSides() {
  sidesReady = false;
  const std::vector<Face>& fs = faces.Elements();
  const std::size_t n = fs.size();
  if (faceWork.size() != n) return;
  sides.clear();
  std::int64_t count = 0;
  for (std::size_t f = 0; f < n; ++f) {
    FaceWork& w = faceWork[f];
    w.sides = -1;
    if (w.points + w.count > std::int64_t(facePoints.size()) ||
        std::int64_t(fs[f].VertNos().size()) != w.count) {
      return;
    }
    if (w.front) count += w.count;
  }
  sides.reserve(std::size_t(count));
  for (std::size_t f = 0; f < n; ++f) {
    // Only front faces cut anything in the drivers.
    if (!faceWork[f].front) continue;
    faceWork[f].sides = std::int64_t(sides.size());
    ForEachSide(int(f), [&](const Side& side) { sides.push_back(side); });
  }
  sidesReady = true;
}

void PartsCnv::AppendCrossings(const P3& p1, const P3& p2, int face, CutParams* params) const {
  const FaceWork* w = Work(face);
  if (w == nullptr || face >= GetFaceCount()) return;
  const P3* q = PointsOf(*w);
  const R4 box = SegmentBox(p1, p2);
  const double dx = p2.x - p1.x;
  const double dz = p2.z - p1.z;
  const std::size_t before = params->size();
  auto cut = [&](const Side& side) {
    const P3 s(side.sx, 0.0, side.sz);
    const P3 t(side.tx, 0.0, side.tz);
    if (!BoxesMeet(box, SegmentBox(s, t))) return;
    if ((NearXZ(s, p1) && NearXZ(t, p2)) || (NearXZ(s, p2) && NearXZ(t, p1))) return;
    const double ex = t.x - s.x;
    const double ez = t.z - s.z;
    const double n = dx * ez - dz * ex;
    if (std::fabs(n) < kGeomTolerance) return;
    const double u = ((p1.z - s.z) * dx - (p1.x - s.x) * dz) / n;
    const double at = ((s.x - p1.x) * ez - (s.z - p1.z) * ex) / n;
    if (0.0 <= u && u <= 1.0 && 0.0 <= at && at <= 1.0) params->push_back(at);
  };
  std::size_t count = 0;
  if (sidesReady && w->sides >= 0) {
    count = std::size_t(w->count);
    for (const Side& side : std::span<const Side>(sides.data() + w->sides, count)) cut(side);
  } else {
    count = faces.Elements()[std::size_t(face)].VertNos().size();
    ForEachSide(face, cut);
  }
  // The passage through the face's plane matters where the segment meets
  // the face: across its outline, or wholly inside it (then no side cuts
  // it, and without the passage a segment piercing the face would be
  // judged whole by its midpoint).
  const bool meets = params->size() > before || (count != 0 && InFace(face, p1.x, p1.z));
  double through = 0.0;
  if (meets && GetLineFaceX(p1, p2, w->normal, q[0], &through) != 0 && 0.0 < through &&
      through < 1.0) {
    params->push_back(through);
  }
}

int PartsCnv::CrossFace(const P3& p1, const P3& p2, int face, CutParams* params) const {
  if (params->empty()) {
    CrossFaceInto(p1, p2, face, params);
    return 1;
  }
  params->insert(params->begin(), 0.0);
  AppendCrossings(p1, p2, face, params);
  params->push_back(1.0);
  return MergeParams(*params, params);
}

bool PartsCnv::CrossFaceInto(const P3& p1, const P3& p2, int face, CutParams* params) const {
  params->push_back(0.0);
  AppendCrossings(p1, p2, face, params);
  const std::size_t n = params->size();
  params->push_back(1.0);
  // Sorting and thinning 0 and 1 leaves them as they are.
  if (n == 1) return true;
  double* p = params->data();
  // The crossings lie in [0, 1] and are not NaN: of the same values every
  // sort gives the same bits, unless a negative zero stands among them.
  for (std::size_t i = 1; i < n; ++i) {
    if (p[i] == 0.0 && std::signbit(p[i])) {
      SortAndThin(params);
      bool thinned = false;
      return AscendsPlainly(*params, &thinned) && thinned;
    }
  }
  for (std::size_t i = 2; i < n; ++i) {
    const double v = p[i];
    std::size_t j = i;
    for (; j > 1 && v < p[j - 1]; --j) p[j] = p[j - 1];
    p[j] = v;
  }
  std::size_t kept = 0;
  for (std::size_t i = 1; i <= n; ++i) {
    if (std::fabs(p[i] - p[kept]) < kGeomTolerance) continue;
    p[++kept] = p[i];
  }
  params->resize(kept + 1);
  return true;
}

int PartsCnv::CrossPart(const P3& p1, const P3& p2, CutParams* params) const {
  const R4 box = SegmentBox(p1, p2);
  const double farther = std::max(p1.y, p2.y);
  if (!MayHide(box, farther)) return 1;
  thread_local std::vector<std::int32_t> near;
  CrossFaces(p1, p2, FacesNear(box, farther, &near), params, false);
  return 1;
}

void PartsCnv::CrossFaces(const P3& p1, const P3& p2, std::span<const std::int32_t> near,
                          CutParams* params, bool paramsMerged) const {
  const R4 box = SegmentBox(p1, p2);
  const double farther = std::max(p1.y, p2.y);
  thread_local CutParams scratch;
  thread_local CutParams fresh;
  scratch.clear();
  // Whether scratch is as merging leaves a list: ascending, thinned and
  // without NaN, so that merging into it need not look it through.
  bool scratchMerged = true;
  for (const std::int32_t f : near) {
    if (!MayCut(f, box, farther)) continue;
    fresh.clear();
    const bool plain = CrossFaceInto(p1, p2, f, &fresh);
    if (IsBareCut(fresh) && AbsorbsBareCut(scratch)) continue;
    if (scratch.empty()) scratchMerged = plain;
    if (scratchMerged) {
      MergeIntoMerged(fresh, &scratch, plain);
    } else {
      MergeParams(fresh, &scratch);
    }
  }
  if (params->empty()) *params = {0.0, 1.0};
  if (paramsMerged) {
    // Merged into 0 and 1, a list as merging leaves it that starts with 0
    // and ends within the tolerance below 1 stays as it is.
    bool thinned = false;
    if (IsBareCut(*params) && scratch.size() > 2 && AbsorbsBareCut(scratch) &&
        scratch.back() <= 1.0 && AscendsPlainly(scratch, &thinned) && thinned) {
      params->swap(scratch);
      return;
    }
    MergeIntoMerged(scratch, params);
  } else {
    MergeParams(scratch, params);
  }
}

bool PartsCnv::IsFaceSide(const P3& p1, const P3& p2, int face) const {
  const FaceWork* w = Work(face);
  if (w == nullptr) return false;
  const P3* q = PointsOf(*w);
  const std::size_t n = std::size_t(w->count);
  for (std::size_t i = 0; i < n; ++i) {
    const P3& a = q[i];
    const P3& b = q[(i + 1) % n];
    if ((a == p1 && b == p2) || (a == p2 && b == p1)) return true;
  }
  return false;
}

int PartsCnv::IsInFace(int face, double x, double z) const {
  const FaceWork* w = Work(face);
  return Work(face) != nullptr && InFace(face, x, z) ? 1 : 0;
}

bool PartsCnv::InFace(int face, double x, double z) const {
  const FaceWork& w = faceWork[std::size_t(face)];
  const R4& box = faceBox[std::size_t(face)];
  if (box.W() != 0.0 && (x < box.l || x > box.r)) return false;
  if (box.H() != 0.0 && (z < box.b || z > box.t)) return false;
  const P3* q = PointsOf(w);
  const std::size_t n = std::size_t(w.count);
  // The point is in the face when it lies inside one of the fan's
  // triangles or on one of their sides: the cheap inside tests of all
  // triangles come first. A triangle with two corners at one place, or with
  // a corner at the point, never has the point inside it: its determinant
  // is 0, or one of the point's two coordinates in it 0 and the other 1.
  for (std::size_t i = 2; i < n; ++i) {
    const P3& a = q[0];
    const P3& b = q[i - 1];
    const P3& c = q[i];
    const double bx = b.x - a.x, bz = b.z - a.z;
    const double cx = c.x - a.x, cz = c.z - a.z;
    const double mx = x - a.x, mz = z - a.z;
    const double det = bx * cz - bz * cx;
    if (det == 0.0) continue;
    // The coordinates are positive only where their numerators have the
    // determinant's sign: most triangles fail there, before dividing.
    const double along = mx * cz - mz * cx;
    const double across = bx * mz - bz * mx;
    const bool positive = det > 0.0;
    if (!(positive ? along > 0.0 && across > 0.0 : along < 0.0 && across < 0.0)) continue;
    const double alpha = along / det;
    const double beta = across / det;
    if (alpha > 0.0 && beta > 0.0 && alpha + beta < 1.0) return true;
  }
  for (std::size_t i = 2; i < n; ++i) {
    const P3& a = q[0];
    const P3& b = q[i - 1];
    const P3& c = q[i];
    if (OnFanSide(x, z, a, b)) return true;
    if (PointOnLine(P2(x, z), b.XZ(), c.XZ()) || PointOnLine(P2(x, z), c.XZ(), a.XZ())) return true;
  }
  return false;
}

int PartsCnv::IsVisibleAt(int face, const P3& m) const {
  const FaceWork* w = Work(face);
  return Work(face) == nullptr || VisibleAt(face, m) ? 1 : 0;
}

bool PartsCnv::VisibleAt(int face, const P3& m) const {
  const FaceWork& w = faceWork[std::size_t(face)];
  // Faces of fewer than three points hide nothing.
  if (w.count < 3) return true;
  // The depth of the face's plane at m first: where the plane does not
  // pass in front of m, m is visible whether or not it lies in the face.
  const P3 v = PointsOf(w)[0];
  const P3& n = w.normal;
  double d = v.y;
  if (n.y != 0.0) d += ((v.z - m.z) * n.z + (v.x - m.x) * n.x) / n.y;
  if (std::fabs(d - m.y) < kGeomTolerance || d >= m.y) return true;
  return !InFace(face, m.x, m.z);
}

int PartsCnv::HideByFace(const P3& p1, const P3& p2, int face, const CutParams& params,
                         CutFlags* flags) const {
  // Pieces without a flag start in view; the parameter after the last
  // piece repeats the last piece's flag as hiding left it.
  if (params.size() > flags->size() + 1) flags->resize(params.size() - 1, 1);
  thread_local std::vector<P3> mids;
  Midpoints(p1, p2, params, &mids);
  std::ptrdiff_t inView = 0;
  HideMids(face, mids, flags, &inView);
  PadFlags(flags, params.size());
  return 1;
}

int PartsCnv::HideSegment(const P3& p1, const P3& p2, CutParams* params, CutFlags* flags) const {
  const R4 box = SegmentBox(p1, p2);
  const double farther = std::max(p1.y, p2.y);
  if (!MayHide(box, farther)) return 1;
  thread_local std::vector<std::int32_t> near;
  return HideByFaces(p1, p2, FacesNear(box, farther, &near), params, flags);
}

int PartsCnv::HideByFaces(const P3& p1, const P3& p2, std::span<const std::int32_t> near,
                          CutParams* params, CutFlags* flags) const {
  const R4 box = SegmentBox(p1, p2);
  const double farther = std::max(p1.y, p2.y);
  PadFlags(flags, params->size());
  // HideByFace for every face, with the pieces' midpoints made once (at
  // the first face near enough) and the pieces in view (all flags but the
  // last) counted as they go.
  thread_local std::vector<P3> mids;
  mids.clear();
  std::ptrdiff_t inView = -1;
  for (const std::int32_t f : near) {
    if (!MayCut(f, box, farther)) continue;
    if (inView < 0) {
      Midpoints(p1, p2, *params, &mids);
      inView = flags->size() < 2 ? 1
                                 : std::count_if(flags->begin(), flags->end() - 1,
                                                 [](std::int32_t g) { return g != 0; });
    }
    if (HidePieces(p1, p2, f, mids, flags, &inView) && inView == 0) return 0;
  }
  return 1;
}

bool PartsCnv::HidePieces(const P3& p1, const P3& p2, int face, std::span<const P3> mids,
                          CutFlags* flags, std::ptrdiff_t* inView) const {
  const R4& fb = faceBox[std::size_t(face)];
  // The face's box holds all its points: a ridge end outside it is none
  // of them.
  auto outside = [&fb](const P3& p) {
    return p.x < fb.l || p.x > fb.r || p.z < fb.b || p.z > fb.t;
  };
  if (!outside(p1) && !outside(p2) && IsFaceSide(p1, p2, face)) return false;
  HideMids(face, mids, flags, inView);
  return true;
}

void PartsCnv::HideMids(int face, std::span<const P3> mids, CutFlags* flags,
                        std::ptrdiff_t* inView) const {
  // A bad number hides nothing.
  if (Work(face) == nullptr) return;
  const R4& area = faceBox[std::size_t(face)];
  const bool anyX = area.W() == 0.0;
  const bool anyZ = area.H() == 0.0;
  CutFlags& shown = *flags;
  for (std::size_t i = 0; i < mids.size(); ++i) {
    if (shown[i] == 0) continue;
    const P3& m = mids[i];
    const bool inX = anyX || (area.l <= m.x && m.x <= area.r);
    const bool inZ = anyZ || (area.b <= m.z && m.z <= area.t);
    if (!(inX && inZ) || VisibleAt(face, m)) continue;
    shown[i] = 0;
    --*inView;
  }
}

void PartsCnv::Midpoints(const P3& p1, const P3& p2, const CutParams& params,
                         std::vector<P3>* mids) {
  mids->clear();
  for (std::size_t i = 0; i + 1 < params.size(); ++i)
    mids->push_back(PointAt(p1, p2, (params[i] + params[i + 1]) / 2));
}

bool PartsCnv::SummarizeCut(std::int32_t part, std::int32_t order, std::size_t first,
                            CutParams* crossings, FaceCut* cut) {
  // Without branches, which would guess wrong about most crossings.
  const std::size_t count = crossings->size() - first;
  double* const begin = crossings->data() + first;
  double* kept = begin;
  bool inner = false;
  double tail = 1.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double v = begin[i];
    const bool low = v < kGeomTolerance;
    const bool high = 1.0 - v < kGeomTolerance;
    *kept = v;
    kept += !low & (v != 1.0);
    inner |= !low & !high;
    tail = std::min(tail, high ? v : 1.0);
  }
  crossings->resize(first + std::size_t(kept - begin));
  *cut = FaceCut{part, order, inner, tail};
  return count <= kFewCrossings;
}

bool PartsCnv::UniteCuts(CutParams* crossings, std::vector<FaceCut>* cuts, CutParams* params) {
  // The crossings within the tolerance above 0 (negative zeros too) are
  // left out already: each list's 0 comes first and stays. Of the end's 1s
  // one stands for all.
  crossings->push_back(1.0);
  std::sort(crossings->begin(), crossings->end());
  params->assign(1, 0.0);
  double first = 0.0;
  double previous = 0.0;
  for (const double v : *crossings) {
    if (params->size() > 1 && std::fabs(v - previous) < kGeomTolerance) {
      if (!(std::fabs(v - first) < kGeomTolerance)) return false;
      previous = v;
      continue;
    }
    params->push_back(v);
    first = previous = v;
  }
  if (params->back() == 1.0) return true;
  // Merged as CrossFaces merges them: a list of two (0 and its end) merged
  // into another list of two leaves that one as it is.
  std::sort(cuts->begin(), cuts->end(),
            [](const FaceCut& a, const FaceCut& b) { return a.order < b.order; });
  struct List {
    bool empty = true;
    bool inner = false;
    double tail = 1.0;
    void Merge(const List& other) {
      if (other.empty) return;
      if (empty) {
        *this = other;
      } else if (inner || other.inner) {
        inner = true;
        tail = std::min(tail, other.tail);
      }
    }
  };
  List all;
  for (std::size_t k = 0; k < cuts->size();) {
    const std::int32_t part = (*cuts)[k].part;
    List scratch;
    for (; k < cuts->size() && (*cuts)[k].part == part; ++k)
      scratch.Merge(List{false, (*cuts)[k].inner, (*cuts)[k].tail});
    all.Merge(List{false, false, 1.0});
    all.Merge(scratch);
  }
  params->back() = all.tail;
  return true;
}

int PartsCnv::MergeCuts(const CutParams& params, const CutFlags& flags, CutParams* merged,
                        CutFlags* mergedFlags) const {
  CutFlags given = flags;
  PadFlags(&given, params.size());
  if (merged->empty()) {
    *merged = params;
    *mergedFlags = given;
    return 1;
  }
  PadFlags(mergedFlags, merged->size());
  if (params.size() == 2 && merged->size() == 2) {
    for (std::size_t k = 0; k < 2; ++k) {
      if (given[k] == 0) (*mergedFlags)[k] = 0;
    }
    return 1;
  }
  CutParams& p = *merged;
  CutFlags& f = *mergedFlags;
  f.resize(p.size());
  p.insert(p.end(), params.begin(), params.end());
  f.insert(f.end(), given.begin(), given.begin() + std::ptrdiff_t(params.size()));
  // The exchange sort itself decides which pairs meet, and so which close
  // parameters pass a hidden flag on to each other.
  for (std::size_t i = 0; i < p.size(); ++i) {
    for (std::size_t j = i + 1; j < p.size(); ++j) {
      if (std::fabs(p[i] - p[j]) < kGeomTolerance && (f[i] == 0 || f[j] == 0)) f[i] = f[j] = 0;
      if (p[j] < p[i]) {
        std::swap(p[i], p[j]);
        std::swap(f[i], f[j]);
      }
    }
  }
  std::size_t kept = 0;
  for (std::size_t i = 1; i < p.size(); ++i) {
    if (p[i] == p[kept]) continue;
    ++kept;
    p[kept] = p[i];
    f[kept] = f[i];
  }
  p.resize(kept + 1);
  f.resize(kept + 1);
  return 1;
}

int PartsCnv::CutBySelf(const P3& p1, const P3& p2, CutParams* params, CutFlags* flags) const {
  *params = {0.0, 1.0};
  *flags = {1, 1};
  const R4 box = SegmentBox(p1, p2);
  std::vector<std::int32_t> near;
  CutParams fp;
  CutFlags ff;
  for (const std::int32_t f : FacesNear(box, std::numeric_limits<double>::infinity(), &near)) {
    if (!BoxesMeet(faceBox[std::size_t(f)], box)) continue;
    if (IsFaceSide(p1, p2, f)) continue;
    fp.clear();
    ff.clear();
    CrossFace(p1, p2, f, &fp);
    HideByFace(p1, p2, f, fp, &ff);
    MergeCuts(fp, ff, params, flags);
  }
  if (AllHidden(*flags)) return 0;
  if (params->size() == 2) return 1;
  return HideSegment(p1, p2, params, flags);
}

int PartsCnv::CutEdgeBySelf(int edge, CutParams* params, CutFlags* flags) const {
  P3 p1, p2;
  EdgeEnds(edge, &p1, &p2);
  return CutBySelf(p1, p2, params, flags);
}

void PartsCnv::SplitPieces(const P3& p1, const P3& p2, const CutParams& params,
                           const CutFlags& flags, Pieces* pieces) const {
  pieces->hidden.clear();
  pieces->visible.clear();
  if (params.size() == 2 && FlagAt(flags, 0) == 1 && FlagAt(flags, 1) == 1) {
    pieces->visible.emplace_back(p1, p2);
    return;
  }
  if (params.empty()) return;
  P3 start = PointAt(p1, p2, params[0]);
  std::int32_t state = FlagAt(flags, 0);
  for (std::size_t i = 1; i < params.size(); ++i) {
    const bool last = i + 1 == params.size();
    if (!last && FlagAt(flags, i) == state) continue;
    const P3 end = PointAt(p1, p2, params[i]);
    (state != 0 ? pieces->visible : pieces->hidden).emplace_back(start, end);
    start = end;
    state = FlagAt(flags, i);
  }
}

PartsA PartsCnv::MakeSegments(const P3& p1, const P3& p2, const CutParams& params,
                              const CutFlags& flags) const {
  Pieces pieces;
  SplitPieces(p1, p2, params, flags, &pieces);
  Parts hidden, visible;
  for (const auto& [s, e] : pieces.hidden) hidden.SetLine(s, e);
  for (const auto& [s, e] : pieces.visible) visible.SetLine(s, e);
  PartsA out;
  out.Add(Parts1(hidden, 0, 2, L""));
  out.Add(Parts1(visible, 0, 2, L""));
  return out;
}

PartsA PartsCnv::MakeEdgeSegments(int edge, const CutParams& params, const CutFlags& flags) const {
  P3 p1, p2;
  EdgeEnds(edge, &p1, &p2);
  return MakeSegments(p1, p2, params, flags);
}
