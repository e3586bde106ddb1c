// The conversion classes of hidden-line removal: preparing a part's work
// data for a projection, typing its outline ridges, and the drivers that
// cut every ridge to draw, a part alone or all parts of a drawing together.
#include "model/hidden_lines.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <exception>
#include <thread>
#include <unordered_map>

#include "foundation/progress.h"
#include "model/parallel_steps.h"

namespace {

// The mark of a ridge already converted or drawn.
constexpr std::uint32_t kDone = 17;
constexpr double kFrontLimit = -1e-6;
// Ridges handed out to a thread at a time: their costs differ widely.
constexpr int kRidgeChunk = 64;
// Ridges between two updates of the progress bar.
constexpr std::int64_t kProgressBlock = 1024;
// Chunks whose results wait for the calling thread at most.
constexpr std::int64_t kRingChunks = 128;

// Pens of the hidden view (style, width in device pixels, colour 0x00BBGGRR).
struct Pen {
  int style;
  double width;
  std::uint32_t color;
};
constexpr Pen kFaceOutlinePen{0, 1, 0xFFFFFF};
constexpr Pen kCutRidgePen{0, 2, 0x0000FF};
constexpr Pen kWholeSegmentPen{0, 3, 0x0000C0};
constexpr std::uint32_t kPieceColor = 0x800080;
constexpr std::uint32_t kKnownRidgeColor = 0xFF0080;
constexpr std::uint32_t kNewRidgeColor = 0x00FF00;

// Lines drawn with a pen, as parts of a drawing: a line joins the last part
// while the pen stays the same, so that the order of drawing is kept.
void DrawLine(PartsA* drawn, const Pen& pen, const P3& a, const P3& b) {
  if (drawn == nullptr) return;
  const int last = drawn->GetCount() - 1;
  const bool samePen = last >= 0 && (*drawn)[last].GetPStyle() == pen.style &&
                       (*drawn)[last].GetPWidth() == pen.width &&
                       (*drawn)[last].GetPColor() == pen.color;
  if (!samePen) {
    Parts1 part;
    part.SetPStyle(pen.style);
    part.SetPWidth(pen.width);
    part.SetPColor(pen.color);
    drawn->Add(std::move(part));
  }
  (*drawn)[drawn->GetCount() - 1].SetLine(a, b);
}

// into += (a part of these lines): lines straight into a part that holds at
// least as many positions as they can bring, which is what the addition
// does then; otherwise the addition itself, which may merge the other way.
void AppendLines(Parts* into, const std::vector<std::pair<P3, P3>>& lines) {
  if (lines.empty()) return;
  if (into->IsExist() && std::size_t(into->GetPositionCount()) >= 2 * lines.size()) {
    for (const auto& [s, e] : lines) into->SetLine(s, e);
    return;
  }
  Parts part;
  for (const auto& [s, e] : lines) part.SetLine(s, e);
  *into += part;
}

Parts1 LinesPart(std::uint32_t color, int style) {
  Parts1 part;
  part.SetPColor(color);
  part.SetPStyle(style);
  return part;
}

// The faces on the two sides of a pair of positions: for each direction the
// first face whose first side joining the two runs that way.
class SideFaces {
 public:
  explicit SideFaces(const FaceA& faces) {
    const std::vector<Face>& fs = faces.Elements();
    m_map.reserve(fs.size() * 3);
    for (std::size_t f = 0; f < fs.size(); ++f) {
      const std::span<const std::int32_t> v = fs[f].VertNos();
      for (std::size_t i = 0; i < v.size(); ++i) {
        const std::int32_t a = v[i];
        const std::int32_t b = v[(i + 1) % v.size()];
        if (a == b) continue;
        Entry& entry = m_map[Key(a, b)];
        if (entry.lastFace == std::int32_t(f)) continue;
        entry.lastFace = std::int32_t(f);
        std::int32_t& slot = a < b ? entry.up : entry.down;
        if (slot < 0) slot = std::int32_t(f);
      }
    }
  }

  // The face with the side a-b and the face with b-a (-1 for none).
  void Find(std::int32_t a, std::int32_t b, std::int32_t* left, std::int32_t* right) const {
    *left = *right = -1;
    const auto it = m_map.find(Key(a, b));
    if (it == m_map.end()) return;
    *left = a < b ? it->second.up : it->second.down;
    *right = a < b ? it->second.down : it->second.up;
  }

 private:
  struct Entry {
    std::int32_t up = -1;
    std::int32_t down = -1;
    std::int32_t lastFace = -1;
  };
  static std::uint64_t Key(std::int32_t a, std::int32_t b) {
    const std::uint32_t lo = std::uint32_t(std::min(a, b));
    const std::uint32_t hi = std::uint32_t(std::max(a, b));
    return (std::uint64_t(lo) << 32) | hi;
  }
  std::unordered_map<std::uint64_t, Entry> m_map;
};

// Runs body(i, slot) for i in [0, n) on all threads, kRidgeChunk at a time
// as each thread is free, and has the calling thread take the slots in
// order (take(i, slot)) and move the bar on between its own chunks. The slots
// form a ring of kRingChunks chunks: a thread waits for a chunk's slots to
// be taken before it fills them again, and the calling thread waits only
// for the last chunks at the end, so that no thread waits for a block of
// them all to end. Slots are emptied before each body.
template <typename Slot, typename Body, typename Take>
void RidgeLoop(std::int64_t n, MessageMFC* bar, std::int64_t* done, std::vector<Slot>* slots,
               Body&& body, Take&& take) {
  if (n <= 0) return;
  const std::int64_t chunks = (n + kRidgeChunk - 1) / kRidgeChunk;
  const std::int64_t ring = std::min(chunks, kRingChunks);
  slots->resize(std::size_t(ring * kRidgeChunk));
  // The chunk whose results a place in the ring holds, -1 for none yet.
  std::vector<std::atomic<std::int64_t>> ready(static_cast<std::size_t>(ring));
  for (std::atomic<std::int64_t>& r : ready) r.store(-1, std::memory_order_relaxed);
  std::atomic<std::int64_t> next{0};
  // Chunks taken so far, only ever by the calling thread.
  std::atomic<std::int64_t> taken{0};
  std::int64_t reported = *done;
  // The calling thread takes the chunks ready in order, waiting for the
  // next one when asked to.
  auto takeReady = [&](bool wait) {
    for (;;) {
      const std::int64_t c = taken.load(std::memory_order_relaxed);
      if (c >= chunks) return;
      if (ready[std::size_t(c % ring)].load(std::memory_order_acquire) != c) {
        if (!wait) return;
        std::this_thread::yield();
        continue;
      }
      const std::int64_t start = c * kRidgeChunk;
      const std::int64_t end = std::min(n, start + kRidgeChunk);
      const Slot* const in = slots->data() + (c % ring) * kRidgeChunk;
      for (std::int64_t i = start; i < end; ++i) take(i, in[i - start]);
      taken.store(c + 1, std::memory_order_release);
      *done += end - start;
      if (*done - reported >= kProgressBlock || c + 1 == chunks) {
        bar->SetBarCount(ProgressMaxOf(std::size_t(*done)));
        reported = *done;
      }
    }
  };
  // A part of a few ridges wakes no other thread: waking it would cost more.
#pragma omp parallel if (n > kRidgeChunk)
  {
    const bool caller = omp_get_thread_num() == 0;
    for (;;) {
      const std::int64_t c = next.fetch_add(1, std::memory_order_relaxed);
      if (c >= chunks) break;
      // The chunk's places in the ring are free once the chunk a ring
      // before it is taken; the chunk the calling thread waits for is
      // being cut by another thread.
      while (c >= taken.load(std::memory_order_acquire) + ring) {
        if (caller) {
          takeReady(false);
        } else {
          std::this_thread::yield();
        }
      }
      const std::int64_t start = c * kRidgeChunk;
      const std::int64_t end = std::min(n, start + kRidgeChunk);
      Slot* const out = slots->data() + (c % ring) * kRidgeChunk;
      for (std::int64_t i = start; i < end; ++i) {
        Slot& slot = out[i - start];
        slot.Clear();
        body(i, &slot);
      }
      ready[std::size_t(c % ring)].store(c, std::memory_order_release);
      if (caller) takeReady(false);
    }
    if (caller) takeReady(true);
  }
}

}  // namespace

// ---- PartsCnv: construction

PartsCnv::PartsCnv() = default;

PartsCnv::PartsCnv(const Parts1& parts) : Parts1(parts) {}

PartsCnv::PartsCnv(const PartsCnv& other)
    : Parts1(other),
      useGrid(other.useGrid),
      visibleStyle(other.visibleStyle),
      hiddenStyle(other.hiddenStyle) {}

// The work data belongs to the content it was made from: kept for another
// content it would be taken as current while eye and counts agree.
PartsCnv& PartsCnv::operator=(const PartsCnv& other) {
  if (this == &other) return *this;
  Parts1::operator=(other);
  useGrid = other.useGrid;
  visibleStyle = other.visibleStyle;
  hiddenStyle = other.hiddenStyle;
  ClearWorkData();
  return *this;
}

PartsCnv::~PartsCnv() = default;

PartsCnv& PartsCnv::SetParts(const Parts1& parts) {
  Parts::operator=(static_cast<const Parts&>(parts));
  visibleStyle = 0;
  hiddenStyle = 2;
  ClearWorkData();
  return *this;
}

void PartsCnv::TakeDrawForm() {
  CheckMakeParts();
  if (GetDrawPartsP() != nullptr) {
    Parts form = GetDrawParts();
    Parts::operator=(std::move(form));
  }
  visibleStyle = 0;
  hiddenStyle = 2;
  ClearWorkData();
}

void PartsCnv::ClearWorkData() {
  marks.clear();
  extent2d = E6();
  faceBox.clear();
  faceWork.clear();
  facePoints.clear();
  frontFaces.clear();
  grid.Clear();
  sides.clear();
  sidesReady = false;
}

void PartsCnv::ClearMarks() { marks.assign(std::size_t(GetEdgeCount()), 0); }

// ---- Preparation

int PartsCnv::Project(const Prj& prj) {
  ClearWorkData();
  return Make2d(prj);
}

int PartsCnv::ResetEdgeMarks(const Prj& prj) {
  if (prj.GetEye() == eye && marks.size() == std::size_t(GetEdgeCount())) return 1;
  ClearMarks();
  return 1;
}

int PartsCnv::MakeFaceData(const Prj& prj) { return PrepareFaceData(prj, useGrid); }

int PartsCnv::PrepareFaceData(const Prj& prj, bool withGrid) {
  sidesReady = false;
  const std::vector<Face>& fs = faces.Elements();
  const std::size_t n = fs.size();
  const bool current = prj.GetEye() == eye && faceWork.size() == n;
  if (!current) {
    const P3A& projected = positions2D;
    faceBox.resize(n);
    faceWork.assign(n, FaceWork());
    std::int64_t total = 0;
    for (std::size_t f = 0; f < n; ++f) {
      faceWork[f].points = total;
      faceWork[f].count = fs[f].GetCountV();
      total += faceWork[f].count;
    }
    facePoints.resize(std::size_t(total));
    ParallelSteps(std::int64_t(n), nullptr, [&](std::int64_t f) {
      const std::span<const std::int32_t> v = fs[std::size_t(f)].VertNos();
      FaceWork& w = faceWork[std::size_t(f)];
      P3* q = facePoints.data() + w.points;
      for (std::size_t i = 0; i < v.size(); ++i) q[i] = v[i] < 0 ? P3() : projected[v[i]];
      const E6 ext = P3_GetExtent(q, int(v.size()));
      faceBox[std::size_t(f)] = R4(ext.min.x, ext.min.z, ext.max.x, ext.max.z);
      w.nearest = ext.min.y;
      w.farthest = ext.max.y;
      w.normal = P3_GetFaceNormal(q, int(v.size())).Uni();
      w.front = w.normal.y < kFrontLimit;
    });
    // The extent of the faces' smallest and largest corners.
    E6 mins, maxs;
    frontFaces.clear();
    grid.Clear();
    for (std::size_t f = 0; f < n; ++f) {
      const FaceWork& w = faceWork[f];
      const R4& b = faceBox[f];
      const P3 lo(b.l, w.nearest, b.b), hi(b.r, w.farthest, b.t);
      if (f == 0) {
        mins = E6(lo, lo);
        maxs = E6(hi, hi);
      } else {
        mins.Extent(lo);
        maxs.Extent(hi);
      }
      if (w.front) frontFaces.push_back(std::int32_t(f));
    }
    extent2d = E6(mins.min.ExtMin(maxs.min), mins.max.ExtMax(maxs.max));
  }
  if (withGrid) grid.Get([this](BoxGrid* into) { BuildGrid(into); });
  return 1;
}

void PartsCnv::BuildGrid(BoxGrid* into) const {
  std::vector<R4> boxes;
  std::vector<double> nearest;
  boxes.reserve(frontFaces.size());
  nearest.reserve(frontFaces.size());
  for (const std::int32_t f : frontFaces) {
    boxes.push_back(faceBox[std::size_t(f)]);
    nearest.push_back(faceWork[std::size_t(f)].nearest);
  }
  into->Build(boxes, frontFaces, nearest);
}

int PartsCnv::MakeFaceEdge() {
  sidesReady = false;
  return Parts::MakeFaceEdge();
}

int PartsCnv::MakeOutline(PartsA* drawn) {
  sidesReady = false;
  const std::vector<Face>& fs = faces.Elements();
  LargeStepBar bar(L"輪郭線生成中．．．", std::int64_t(fs.size()), 2500, 0x80FF80);
  std::unique_ptr<SideFaces> sides;
  bool added = false;
  for (std::size_t f = 0; f < fs.size(); ++f) {
    bar.Inc();
    if (!IsFrontFace(int(f))) continue;
    const std::span<const std::int32_t> v = fs[f].VertNos();
    const std::span<const std::int32_t> en = fs[f].EdgeNos();
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::int32_t e = i < en.size() ? en[i] : -1;
      if (e >= GetEdgeCount()) continue;
      if (e >= 0) {
        Edge1 ridge = GetEdge(e);
        const std::int32_t type = ridge.GetType();
        if (type != 'N' && type != 'e') {
          const bool oneFront = IsFrontFace(ridge.GetFaceNoL()) != IsFrontFace(ridge.GetFaceNoR());
          const std::int32_t t = oneFront ? 'w' : 'h';
          if (t != type) {
            ridge.SetType(t);
            SetEdge(e, ridge);
          }
        }
        const std::int32_t t = ridge.GetType();
        DrawLine(drawn, Pen{t == 'h' ? 2 : 0, t == 'w' ? 2.0 : 1.0, kKnownRidgeColor},
                 GetPositions2D()[ridge.GetLineS()], GetPositions2D()[ridge.GetLineE()]);
        continue;
      }
      const std::int32_t a = v[i];
      const std::int32_t b = v[(i + 1) % v.size()];
      if (a == b) continue;
      if (!sides) sides = std::make_unique<SideFaces>(faces);
      std::int32_t left, right;
      sides->Find(a, b, &left, &right);
      std::int32_t t = IsFrontFace(left) != IsFrontFace(right) ? 'w' : 'h';
      if (left < 0 || right < 0) {
        t = 'e';
      } else if (t == 'h' && GetFaceNormal2d(left) == GetFaceNormal2d(right)) {
        t = 'e';
      }
      SetEdge(GetEdgeCount(), Edge1(a, b, t, left, right, 0));
      added = true;
      DrawLine(drawn, Pen{t == 'h' ? 2 : 0, t == 'w' ? 2.0 : 1.0, kNewRidgeColor},
               GetPositions2D()[a], GetPositions2D()[b]);
    }
  }
  if (added) MakeFaceEdge();
  return 1;
}

// ---- Work data

bool PartsCnv::IsFrontFace(int face) const {
  const FaceWork* w = Work(face);
  return w != nullptr && w->front;
}

P3A PartsCnv::GetFacePoints2d(int face) const {
  P3A out;
  const FaceWork* w = Work(face);
  if (w == nullptr) return out;
  for (std::int32_t k = 0; k < w->count; ++k) out.Add(PointsOf(*w)[k]);
  return out;
}

P3 PartsCnv::GetFaceNormal2d(int face) const {
  const FaceWork* w = Work(face);
  return w != nullptr ? w->normal : P3();
}

R4 PartsCnv::GetFaceBox2d(int face) const {
  const FaceWork* w = Work(face);
  return w != nullptr ? faceBox[std::size_t(face)] : R4();
}

double PartsCnv::GetFaceDepth(int face, bool nearest) const {
  const FaceWork* w = Work(face);
  if (w == nullptr) return nearest ? -FLT_MAX : FLT_MAX;
  return nearest ? w->nearest : w->farthest;
}

R4 PartsCnv::GetExtent2d() const {
  return R4(extent2d.min.x, extent2d.min.z, extent2d.max.x, extent2d.max.z);
}

double PartsCnv::GetDepth(bool nearest) const { return nearest ? extent2d.min.y : extent2d.max.y; }

void PartsCnv::EdgeEnds(int edge, P3* p1, P3* p2) const {
  const Edge1 e = GetEdge(edge);
  *p1 = positions2D[e.GetLineS()];
  *p2 = positions2D[e.GetLineE()];
}

P3A PartsCnv::GetEdgePoints2d(int edge) const {
  P3A out;
  if (edge < 0 || edge >= GetEdgeCount()) return out;
  P3 p1, p2;
  EdgeEnds(edge, &p1, &p2);
  out.Add(p1);
  out.Add(p2);
  return out;
}

bool PartsCnv::IsDrawnEdge(const Edge1& e) const {
  const std::int32_t type = e.GetType();
  if (type == 'a' || type == 'e') return false;
  if (type == 'h' || type == 'w') return IsFrontFace(e.GetFaceNoL()) != IsFrontFace(e.GetFaceNoR());
  return true;
}

// ---- Conversion of the part alone

bool PartsCnv::ConvertEdgeInto(int edge, Pieces* pieces) {
  if (edge < 0 || edge >= GetEdgeCount()) return false;
  if (marks[std::size_t(edge)] == kDone) return false;
  marks[std::size_t(edge)] = kDone;
  CutParams params;
  CutFlags flags;
  CutEdgeBySelf(edge, &params, &flags);
  P3 p1, p2;
  EdgeEnds(edge, &p1, &p2);
  SplitPieces(p1, p2, params, flags, pieces);
  return true;
}

PartsA PartsCnv::ConvertEdge(int edge) {
  // Ridges added since the marks were sized start unmarked.
  if (marks.size() < std::size_t(GetEdgeCount())) marks.resize(std::size_t(GetEdgeCount()), 0);
  Pieces pieces;
  if (!ConvertEdgeInto(edge, &pieces)) return PartsA();
  PartsA out;
  out.Add(Parts1());
  out.Add(Parts1());
  AppendLines(&out[0], pieces.hidden);
  AppendLines(&out[1], pieces.visible);
  return out;
}

PartsA PartsCnv::RemoveHiddenLines() {
  PartsA result;
  result.Add(LinesPart(GetPColor(), GetHiddenStyle()));
  result.Add(LinesPart(GetPColor(), GetVisibleStyle()));
  // Every call converts every ridge: the marks of an earlier one would
  // leave it empty.
  ClearMarks();
  const std::int64_t n = GetEdgeCount();
  MessageMFC bar(L"", 0);
  bar.SetBar(L"隠線消去中．．．", ProgressMaxOf(std::size_t(n)), 0xFF8080);
  std::vector<Pieces> slots;
  std::int64_t done = 0;
  MakeSides();
  RidgeLoop(
      n, &bar, &done, &slots,
      [&](std::int64_t r, Pieces* pieces) {
        if (IsDrawnEdge(edges.Elements()[std::size_t(r)])) ConvertEdgeInto(int(r), pieces);
      },
      [&](std::int64_t, const Pieces& s) {
        AppendLines(&result[0], s.hidden);
        AppendLines(&result[1], s.visible);
      });
  sidesReady = false;
  return result;
}

PartsA PartsCnv::Convert(const Prj& prj) {
  Project(prj);
  ResetEdgeMarks(prj);
  MakeFaceData(prj);
  MakeFaceEdge();
  MakeOutline(nullptr);
  return RemoveHiddenLines();
}

// ---- Styles and the hidden view

int PartsCnv::SetVisibleStyle(int style) {
  visibleStyle = style;
  return 1;
}

int PartsCnv::SetHiddenStyle(int style) {
  hiddenStyle = style;
  return 1;
}

int PartsCnv::DrawHidden(PartsA* drawn, const Prj& prj) {
  if (drawFace == 0 || drawn == nullptr) return 0;
  Make2d(prj);
  ResetEdgeMarks(prj);
  MakeFaceData(prj);
  MakeFaceEdge();
  const int faceCount = GetFaceCount();
  for (int f = 0; f < faceCount; ++f) {
    const FaceWork& w = faceWork[std::size_t(f)];
    const P3* q = PointsOf(w);
    for (std::int32_t k = 1; k < w.count; ++k) DrawLine(drawn, kFaceOutlinePen, q[k - 1], q[k]);
  }
  MakeOutline(drawn);
  ClearMarks();
  MakeSides();
  auto drawRidge = [&](int e) {
    Pieces pieces;
    if (!ConvertEdgeInto(e, &pieces)) return;
    for (const auto& [s, t] : pieces.hidden) DrawLine(drawn, kCutRidgePen, s, t);
    for (const auto& [s, t] : pieces.visible) DrawLine(drawn, kCutRidgePen, s, t);
  };
  const std::vector<Face>& fs = faces.Elements();
  for (int f = 0; f < faceCount; ++f) {
    if (!IsFrontFace(f)) continue;
    for (const std::int32_t e : fs[std::size_t(f)].EdgeNos()) drawRidge(e);
  }
  for (int e = 0; e < GetEdgeCount(); ++e) {
    const Edge1& ridge = edges.Elements()[std::size_t(e)];
    const std::int32_t type = ridge.GetType();
    if (type == 'h' || type == 'w') continue;
    if (IsFrontFace(ridge.GetFaceNoL()) || IsFrontFace(ridge.GetFaceNoR())) drawRidge(e);
  }
  sidesReady = false;
  return 1;
}

int PartsCnv::DrawSegments(PartsA* drawn, const P3& p1, const P3& p2, const CutParams& params,
                           const CutFlags& flags) const {
  if (params.size() == 2 && flags.size() >= 2 && flags[0] == 1 && flags[1] == 1) {
    DrawLine(drawn, kWholeSegmentPen, p1, p2);
    return 1;
  }
  P3 previous = p1;
  for (std::size_t i = 0; i < params.size(); ++i) {
    const P3 point = p1 + (p2 - p1) * params[i];
    if (point.Near(previous, kGeomTolerance)) continue;
    const std::size_t piece = i == 0 ? 0 : i - 1;
    const std::int32_t flag = piece < flags.size() ? flags[piece] : 1;
    DrawLine(drawn, Pen{flag != 0 ? 0 : 2, 1, kPieceColor}, previous, point);
    previous = point;
  }
  return 1;
}

int PartsCnv::DrawEdgeSegments(PartsA* drawn, int edge, const CutParams& params,
                               const CutFlags& flags) const {
  P3 p1, p2;
  EdgeEnds(edge, &p1, &p2);
  return DrawSegments(drawn, p1, p2, params, flags);
}

// ---- PartsCnvA

int PartsCnvA::Clear() {
  parts.clear();
  visibleStyle = 0;
  hiddenStyle = 2;
  return 1;
}

int PartsCnvA::Add(const PartsCnv& part) {
  parts.push_back(part);
  return GetCount() - 1;
}

int PartsCnvA::Add(PartsCnv&& part) {
  parts.push_back(std::move(part));
  return GetCount() - 1;
}

int PartsCnvA::SetVisibleStyle(int style) {
  visibleStyle = style;
  return 1;
}

int PartsCnvA::SetHiddenStyle(int style) {
  hiddenStyle = style;
  return 1;
}

int PartsCnvA::Make2D(PartsA* visible, PartsA* hidden, int, int, const Prj& prj) {
  visible->Clear();
  hidden->Clear();
  const std::int64_t partCount = std::int64_t(parts.size());

  // The front faces of all parts in one grid, numbered by part and within
  // a part by face, so that ascending numbers are the order in which a walk
  // over the parts meets them.
  struct FrontRef {
    std::int32_t part;
    std::int32_t face;
  };
  std::vector<FrontRef> fronts;
  BoxGrid faceGrid;
  auto buildFaceGrid = [&] {
    std::size_t count = 0;
    for (const PartsCnv& p : parts) count += p.frontFaces.size();
    fronts.clear();
    fronts.reserve(count);
    std::vector<R4> boxes;
    std::vector<double> nearest;
    boxes.reserve(count);
    nearest.reserve(count);
    for (std::size_t q = 0; q < parts.size(); ++q) {
      const PartsCnv& p = parts[q];
      for (const std::int32_t f : p.frontFaces) {
        fronts.push_back(FrontRef{std::int32_t(q), f});
        boxes.push_back(p.faceBox[std::size_t(f)]);
        nearest.push_back(p.faceWork[std::size_t(f)].nearest);
      }
    }
    std::vector<std::int32_t> ids(count);
    for (std::size_t g = 0; g < count; ++g) ids[g] = std::int32_t(g);
    faceGrid.Build(boxes, ids, nearest);
  };

  // The parts are prepared in two steps: the faces' data first, then the
  // outline ridges, which read nothing that the grid takes, while one
  // thread builds the grid.
  {
    MessageMFC bar(L"", 0);
    bar.SetBar(L"２次元情報生成中．．．", ProgressMaxOf(parts.size()), 0xC080FF);
    // A part whose faces cannot be prepared (malformed outlines, no
    // memory) neither draws nor hides; an exception must not leave the
    // threads' loop. Such a part is emptied where no other thread reads it.
    std::vector<char> failed(parts.size(), 0);
    auto empty = [&](PartsCnv& p) {
      p.SetParts(Parts1());
      p.Project(prj);
    };
#pragma omp parallel for schedule(dynamic, 1)
    for (std::int64_t i = 0; i < partCount; ++i) {
      PartsCnv& p = parts[std::size_t(i)];
      p.useGrid = useGrid;
      try {
        p.TakeDrawForm();
        p.Project(prj);
        p.ResetEdgeMarks(prj);
        // The drawing's grid of all parts' faces stands in for the part's.
        p.PrepareFaceData(prj, false);
      } catch (const std::exception&) {
        failed[std::size_t(i)] = 1;
        empty(p);
      }
    }
    bool gridBuilt = !useGrid;
    std::atomic<std::int64_t> prepared{0};
#pragma omp parallel
    {
#pragma omp single nowait
      {
        try {
          if (!gridBuilt) buildFaceGrid();
          gridBuilt = true;
        } catch (const std::exception&) {
          // Built again below, on its own.
        }
      }
#pragma omp for schedule(dynamic, 1)
      for (std::int64_t i = 0; i < partCount; ++i) {
        PartsCnv& p = parts[std::size_t(i)];
        if (failed[std::size_t(i)] == 0) {
          try {
            p.MakeFaceEdge();
            p.MakeOutline(nullptr);
            p.MakeSides();
          } catch (const std::exception&) {
            failed[std::size_t(i)] = 2;
          }
        }
        const std::int64_t now = ++prepared;
        if (omp_get_thread_num() == 0) bar.SetBarCount(ProgressMaxOf(std::size_t(now)));
      }
    }
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (failed[i] != 2) continue;
      empty(parts[i]);
      gridBuilt = !useGrid;
    }
    if (!gridBuilt) buildFaceGrid();
  }
  std::int64_t ridgeTotal = 0;
  for (const PartsCnv& p : parts) ridgeTotal += p.GetEdgeCount();
  // The parts in array order, for the plain walk.
  std::vector<std::int32_t> all(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) all[i] = std::int32_t(i);

  MessageMFC bar(L"", 0);
  bar.SetBar(L"隠線消去中．．．．．．．", ProgressMaxOf(std::size_t(ridgeTotal)), 0xFF8000);
  std::int64_t done = 0;
  // The ridges of the parts drawn one after another, so that one loop of
  // all threads cuts them all: ridge r of part q is number first[q] + r.
  // Parts of another pen style count as done at once.
  std::vector<std::int64_t> first(parts.size() + 1, 0);
  for (std::size_t q = 0; q < parts.size(); ++q) {
    const PartsCnv& p = parts[q];
    const bool drawn = p.GetPStyle() == 0;
    first[q + 1] = first[q] + (drawn ? p.GetEdgeCount() : 0);
    if (!drawn) done += p.GetEdgeCount();
  }
  auto partOf = [&](std::int64_t i) {
    return std::size_t(std::upper_bound(first.begin(), first.end(), i) - first.begin() - 1);
  };
  {
    auto cut = [&](std::int64_t i, PartsCnv::Pieces* pieces) {
      const std::size_t q = partOf(i);
      PartsCnv& p = parts[q];
      const std::int64_t r = i - first[q];
      const std::vector<Edge1>& ridges = p.Edges().Elements();
      if (!p.IsDrawnEdge(ridges[std::size_t(r)])) return;
      P3 p1, p2;
      p.EdgeEnds(int(r), &p1, &p2);
      // The faces near the ridge, per part that may hide it: looked up once
      // for both the cutting and the hiding.
      thread_local std::vector<std::int32_t> candidates;
      thread_local std::vector<std::int32_t> nearFaces;
      thread_local std::vector<std::int32_t> faceNumbers;
      thread_local std::vector<std::vector<std::int32_t>> buffers;
      thread_local std::vector<std::pair<std::int32_t, std::span<const std::int32_t>>> reach;
      thread_local CutParams crossings;
      thread_local std::vector<PartsCnv::FaceCut> cuts;
      thread_local CutParams params;
      thread_local CutFlags flags;
      params.clear();
      flags.clear();
      reach.clear();
      const R4 box(std::min(p1.x, p2.x), std::min(p1.z, p2.z), std::max(p1.x, p2.x),
                   std::max(p1.z, p2.z));
      const double farther = std::max(p1.y, p2.y);
      if (useGrid) {
        // Only the faces that meet the ridge's box and reach nearer than
        // its farther end cut or hide it, whichever part they belong to.
        nearFaces.clear();
        for (const std::int32_t g : faceGrid.Near(box, farther, &candidates)) {
          const FrontRef& f = fronts[std::size_t(g)];
          if (parts[std::size_t(f.part)].MayCut(f.face, box, farther)) nearFaces.push_back(g);
        }
        // Every face's crossings at once; where they lie apart, they are
        // what merging them part by part and face by face gives.
        crossings.clear();
        cuts.resize(nearFaces.size());
        bool few = true;
        for (std::size_t k = 0; k < nearFaces.size(); ++k) {
          const FrontRef& f = fronts[std::size_t(nearFaces[k])];
          const std::size_t before = crossings.size();
          parts[std::size_t(f.part)].AppendCrossings(p1, p2, f.face, &crossings);
          few = PartsCnv::SummarizeCut(f.part, nearFaces[k], before, &crossings, &cuts[k]) && few;
        }
        if (!few || !PartsCnv::UniteCuts(&crossings, &cuts, &params)) {
          // Merged part by part as the walk over the parts does.
          params.clear();
          std::sort(nearFaces.begin(), nearFaces.end());
          faceNumbers.resize(nearFaces.size());
          for (std::size_t k = 0; k < nearFaces.size();) {
            const std::int32_t q = fronts[std::size_t(nearFaces[k])].part;
            const std::size_t first = k;
            for (; k < nearFaces.size() && fronts[std::size_t(nearFaces[k])].part == q; ++k) {
              faceNumbers[k] = fronts[std::size_t(nearFaces[k])].face;
            }
            parts[std::size_t(q)].CrossFaces(
                p1, p2, std::span<const std::int32_t>(faceNumbers.data() + first, k - first),
                &params, true);
          }
        }
        // Each piece is hidden where any of the faces hides it, in whatever
        // order they come.
        flags.assign(params.size(), 1);
        if (!nearFaces.empty()) {
          thread_local std::vector<P3> mids;
          PartsCnv::Midpoints(p1, p2, params, &mids);
          std::ptrdiff_t inView = std::ptrdiff_t(mids.size());
          for (const std::int32_t g : nearFaces) {
            const FrontRef& f = fronts[std::size_t(g)];
            parts[std::size_t(f.part)].HidePieces(p1, p2, f.face, mids, &flags, &inView);
            if (inView == 0) break;
          }
        }
      } else {
        if (buffers.size() < all.size()) buffers.resize(all.size());
        for (const std::int32_t q : all) {
          const PartsCnv& other = parts[std::size_t(q)];
          if (!other.MayHide(box, farther)) continue;
          reach.emplace_back(q, other.FacesNear(box, farther, &buffers[reach.size()]));
        }
        for (const auto& [q, faces] : reach)
          parts[std::size_t(q)].CrossFaces(p1, p2, faces, &params, true);
        if (params.empty()) {
          // No part's faces cross the ridge (or no part's box meets it):
          // nothing cuts it.
          params = {0.0, 1.0};
          flags = {1, 1};
        }
        for (const auto& [q, faces] : reach) {
          if (parts[std::size_t(q)].HideByFaces(p1, p2, faces, &params, &flags) == 0) break;
        }
      }
      p.SplitPieces(p1, p2, params, flags, pieces);
    };
    // The lines of each part drawn, one part each in the two drawings.
    std::size_t taking = 0;
    Parts1 k0, k1;
    auto open = [&] {
      if (taking >= parts.size()) return;
      k0 = LinesPart(parts[taking].GetPColor(), hiddenStyle);
      k1 = LinesPart(parts[taking].GetPColor(), parts[taking].GetPStyle());
    };
    auto closeUpTo = [&](std::size_t q) {
      while (taking < q) {
        if (parts[taking].GetPStyle() == 0) {
          hidden->Add(std::move(k0));
          visible->Add(std::move(k1));
        }
        ++taking;
        open();
      }
    };
    open();
    std::vector<PartsCnv::Pieces> slots;
    RidgeLoop(first.back(), &bar, &done, &slots, cut,
              [&](std::int64_t i, const PartsCnv::Pieces& s) {
                closeUpTo(partOf(i));
                AppendLines(&k0, s.hidden);
                AppendLines(&k1, s.visible);
              });
    closeUpTo(parts.size());
  }
  for (PartsCnv& p : parts) p.sidesReady = false;
  return 1;
}
