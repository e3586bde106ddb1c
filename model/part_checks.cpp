/*
 * Prepares a part for drawing along two separate paths. One decides whether the part can be drawn
 * as it stands or needs a display copy in drawParts. The other keeps two chained caches: positions
 * are projected for an eye, and the projected points are then scaled to device points, so Make2d
 * has to come before Make2dS. A cache whose eye or scale still matches is extended at its tail,
 * not rebuilt.
 */
#include "model/part_checks.h"

#include <algorithm>
#include <vector>

#include "foundation/number_text.h"
#include "foundation/progress.h"
#include "foundation/string_list.h"
#include "foundation/trace_log.h"
#include "geometry/matrix.h"
#include "geometry/pgon.h"
#include "model/face_subdivision.h"
#include "model/parallel_steps.h"
#include "model/parts.h"
#include "settings/env.h"

namespace {

// Rows projected at a time: the matrix of one block stays small whatever
// the size of the part.
constexpr int kProjectBlock = 4096;

}  // namespace

int Parts_CheckConvex() { return int(Env_GetInt(L"Parts", L"CheckConvex", 1)); }

std::wstring Parts_ReadBlock(const std::vector<std::wstring>& strAry, long readIndex) {
  if (readIndex < 0 || std::size_t(readIndex) >= strAry.size()) return L"";
  const long n = ttoi4(strAry[std::size_t(readIndex)]);
  const std::size_t last = std::min(strAry.size(), std::size_t(std::max(readIndex + n + 1, 0L)));
  const std::vector<std::wstring> block(
      strAry.begin() + readIndex,
      strAry.begin() + std::ptrdiff_t(std::max<std::size_t>(last, std::size_t(readIndex))));
  std::wstring text;
  StringArrayToString(block, text, L"\r\n");
  return text;
}

// Returns 0 when a copy already exists or a subdivided one is built, 1 once convexity has been
// settled. An existing copy is kept, so changed elements need ClearDrawParts before a rebuild.
int Parts::CheckMakeParts() {
  Debug_CCS_Check(*this);
  if (drawParts) return 0;
  if (type == 1) {
    drawParts = std::make_unique<Parts>();
    GetCCS(drawParts.get(), ccsCount);
    return 0;
  }
  // A face clearly convex is convex to the full test too, which the quick
  // test spares: a part of such faces needs neither the full test nor the
  // setting that turns it off. The corners as Pgon sees them (a bad
  // number is the origin).
  const P3A& points = positions;
  std::vector<P3> corners;
  auto clearlyConvex = [&](const Face& f) {
    if (f.GetCountV() <= 3) return true;
    corners.clear();
    for (const std::int32_t n : f.VertNos()) corners.push_back(points[n]);
    return IsClearlyConvex(corners);
  };
  int first = 0;
  while (first < GetFaceCount() && clearlyConvex(faces.elements[std::size_t(first)])) ++first;
  if (first == GetFaceCount()) return 1;
  // Read once per process; a later change of the setting takes effect at the next start.
  static const int checkConvex = Parts_CheckConvex();
  if (checkConvex == 0) return 1;
  bool allConvex = true;
  {
    MessageMFC bar(L"", 0);
    bar.SetBar(L"CheckConvex ...", ProgressMaxOf(faces.elements.size()), BarRgb(0, 128, 0));
    for (int i = first; i < GetFaceCount() && allConvex; ++i) {
      bar.SetBarInc();
      if (!clearlyConvex(faces.elements[std::size_t(i)]))
        allConvex = Pgon(GetPAFace(i)).IsConvex() != 0;
    }
  }
  if (allConvex) return 1;

  auto copy = std::make_unique<Parts>();
  *copy += ExtractLine();
  *copy += ExtractPoint();
  {
    MessageMFC bar(L"", 0);
    bar.SetBar(L"Divide Convex ...", ProgressMaxOf(faces.elements.size()), BarRgb(0, 128, 192));
    for (int i = 0; i < GetFaceCount(); ++i) {
      bar.SetBarInc();
      const P3A pts = GetPAFace(i);
      // Three corners cannot form a concave loop, so Pgon is spared.
      if (faces.elements[std::size_t(i)].GetCountV() <= 3) {
        copy->SetFace(pts, 0);
        continue;
      }
      Pgon pgon(pts);
      pgon.DivideByConvex(-1);
      P3A piece;
      for (int c = 0; c < pgon.GetCvexCount(); ++c) {
        pgon.GetConvex(c, &piece);
        copy->SetFace(piece, 0);
      }
    }
  }
  {
    MessageMFC bar(L"", 0);
    bar.SetBar(L"SetEdge ...", ProgressMaxOf(edges.elements.size()), BarRgb(0, 192, 128));
    for (int i = 0; i < GetEdgeCount(); ++i) {
      bar.SetBarInc();
      const Edge1& e = edges.elements[std::size_t(i)];
      // Edges go over by coordinates because the copy numbers its positions anew. With -1 for both
      // sides SetEdge looks the neighbours up among the copy's faces, so the faces must be in
      // place first.
      copy->SetEdge(GetPEdgeS(i), GetPEdgeE(i), e.GetType(), -1, -1, e.IsSharp());
    }
  }
  copy->MakeEdge();
  drawParts = std::move(copy);
  return 1;
}

int Parts::Make2d(const Prj& prj) {
  const int count = GetPositionCount();
  int from = 0;
  if (eye == prj.GetEye()) {
    if (positions2D.GetCount() == count) return 1;
    // Same eye, more positions: with 5000 projected and 6000 present, rows 5000 to 5999 are added.
    // Coordinates changed in place keep the count, so they need ClearProjection to be noticed.
    from = std::min(positions2D.GetCount(), count);
  }
  positions2D.SetSize(count);
  const P3* data = positions.GetData();
  for (int start = from; start < count; start += kProjectBlock) {
    const int rows = std::min(kProjectBlock, count - start);
    const Matrix d3(rows, data + start);
    Matrix d2;
    if (prj.P3to2(d3, &d2) == 0) return 0;
    for (int r = 0; r < rows; ++r) {
      positions2D.SetAt(start + r, P3(d2.Get(r, 0), d2.Get(r, 1), d2.Get(r, 2)));
    }
  }
  eye = prj.GetEye();
  return 1;
}

int Parts::Check2dCount() {
  if (positions2D.GetCount() != GetPositionCount()) Make2d(Prj(eye));
  if (positions2D.GetCount() != GetPositionCount()) {
    LogMessageBox(L"Parts ２次元の生成不正");
    return 0;
  }
  return 1;
}

int Parts::Make2dS(const Scale& s) {
  const int count = positions2D.GetCount();
  int from = 0;
  if (scale == s) {
    if (positionsDev.GetCount() == count) return 1;
    from = std::min(positionsDev.GetCount(), count);
  }
  positionsDev.SetSize(count);
  const P3* data = positions2D.GetData();
  // The device point comes from x and z of the projected point; y takes no part.
  for (int i = from; i < count; ++i) positionsDev[i] = s.Ps(data[i].x, data[i].z);
  scale = s;
  return 1;
}

int Parts::Check2dSCount() {
  // Compared with positions2D, not positions, so Check2dCount belongs before this call.
  if (positionsDev.GetCount() != positions2D.GetCount()) Make2dS(scale);
  if (positionsDev.GetCount() != positions2D.GetCount()) {
    LogMessageBox(L"Parts ２次元表示座標の生成不正");
    return 0;
  }
  return 1;
}
