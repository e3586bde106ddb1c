/*
 * Subdivides a mesh: each level gives every face, ridge and vertex a new point, then cuts each
 * face of at least three corners into one quad per corner. The mask passes compute the points and
 * store only their position numbers, so the old mesh stays readable until the next one is built
 * from it. That building is done either by CCS_FDivMove in one pass, or by CCS_FaceDiv,
 * CCS_EdgeMove and CCS_VertMove, which cut first and then move ridge midpoints and old vertices.
 * Both ways collect faces apart from vertices and ridges, merge them without duplicates and finish
 * with MakeEdge.
 */
#include "model/face_subdivision.h"

#include <algorithm>
#include <optional>
#include <span>
#include <unordered_set>
#include <utility>
#include <vector>

#include "geometry/exact_index.h"
#include "model/parallel_steps.h"
#include "settings/profile.h"

namespace {

// Positions exactly equal as keys, numbered in the order first seen.
class PointKeys {
 public:
  // The number of p, and whether it was new.
  std::pair<std::int32_t, bool> Insert(const P3& p) {
    // A new key takes the table's old size as its number, so comparing the two tells new from
    // known. A negative number is never reported as new, which keeps lists filled only on new keys
    // in step with the numbers.
    const std::int32_t before = m_table.Size();
    const std::int32_t n = m_table.Insert(KeyOf(p));
    return {n, n >= 0 && n == before};
  }
  // Callers take a negative result as not found.
  std::int32_t Find(const P3& p) const { return m_table.Find(KeyOf(p)); }

 private:
  ExactTable m_table{3};
};

// The points of a face in order, closed by its first point unless the last
// equals it, then extended by its second, so that every corner has the
// points before and after it.
std::vector<P3> ClosedAndExtended(const P3A& pts) {
  // For corners p0 p1 p2 p3 this gives p0 p1 p2 p3 p0 p1, so a loop over j = 1 to 4 visits p1, p2,
  // p3, p0, each with both neighbours. The list must not be empty, since front and back are read
  // at once; callers leave out faces of fewer than three points.
  std::vector<P3> v(pts.GetData(), pts.GetData() + pts.GetCount());
  if (v.back() != v.front()) v.push_back(v.front());
  v.push_back(v[1]);
  return v;
}

// A face's ridge number k, or its first one when k is beyond the list.
std::int32_t EdgeOrFirst(std::span<const std::int32_t> edgeNo, std::size_t k) {
  if (edgeNo.empty()) return -1;
  // Ridge k runs from corner k to corner k + 1. In a square with four ridges the last visited
  // corner asks for ridges 3 and 4, and 4 wraps to ridge 0.
  return k < edgeNo.size() ? edgeNo[k] : edgeNo[0];
}

P3A ToP3A(const std::vector<P3>& v) {
  P3A a;
  for (const P3& p : v) a.Add(p);
  return a;
}

// The second half of Parts__CCS_VertEdgeCopy but for the ridge information:
// the vertices of s at positions not yet copied and the ridges of s on pairs
// of positions not yet copied.
void CopyVerticesAndEdges(Parts* out, const Parts& s) {
  {
    LargeStepBar steps(L"VertexCopy ...", s.GetVertexCount(), 1000, BarRgb(128, 0, 0));
    PointKeys copied;
    for (int i = 0; i < s.GetVertexCount(); ++i) {
      steps.Inc();
      const P3 p = s.GetPVertex(i);
      // A position that is not a number never equals a copied one.
      const auto [number, fresh] = copied.Insert(p);
      // The first vertex at a position decides its sharpness here; later ones at the same position
      // are passed over.
      if (fresh || number < 0) out->SetVertex(p, s.Vertices().Elements()[std::size_t(i)].IsSharp());
    }
  }
  {
    LargeStepBar steps(L"EdgeCopy ...", s.GetEdgeCount(), 2000, BarRgb(128, 128, 0));
    ExactTable pairs(2);
    for (int i = 0; i < s.GetEdgeCount(); ++i) {
      steps.Inc();
      const Edge1& e = s.Edges().Elements()[std::size_t(i)];
      // Ordering the two position numbers makes a ridge and its reverse one key: 7 to 3 and 3 to 7
      // both give (3, 7).
      const std::int32_t lo = std::min(e.GetLineS(), e.GetLineE());
      const std::int32_t hi = std::max(e.GetLineS(), e.GetLineE());
      const std::int32_t before = pairs.Size();
      // Only a new pair returns the old table size, so the first ridge on a pair passes on its
      // type and sharpness and later ones are skipped.
      if (pairs.Insert(ExactKey<2>{double(lo), double(hi)}) != before) continue;
      out->SetEdge(s.GetPEdgeS(i), s.GetPEdgeE(i), e.GetType(), -1, -1, e.IsSharp());
    }
  }
}

// The combined pass is used unless the setting is 0.
bool UseFDivMove() { return Profile(L"").GetInt(L"Debug", L"Parts::CCS_FDivMove", 1) != 0; }

}  // namespace

// A negative value, the default, means no limit on the levels.
int Parts::GetCCS_DivMax() { return int(Profile(L"").GetInt(L"Parts", L"CCS_Div_Max_", -1)); }

int Parts::SetCCS_DivMax(int divM) { return Profile(L"").SetInt(L"Parts", L"CCS_Div_Max_", divM); }

Parts* Parts::GetCCS(Parts* out, std::int32_t divCount) const {
  if (out == nullptr) return nullptr;
  const int m = GetCCS_DivMax();
  // The setting can only lower the request: with 5 levels asked for, a limit of 2 gives 2, a limit
  // of -1 gives 5 and a limit of 0 gives 0.
  const std::int32_t n = (m >= 0 && m < divCount) ? m : divCount;
  *out = *this;
  // With no levels left the faces are still cut once into quads, but no ridge or vertex point is
  // made, so the old corners and ridge midpoints stay where they are.
  if (n <= 0) {
    out->CCS_FaceMask();
    Parts divided;
    out->CCS_FaceDiv(&divided);
    *out = std::move(divided);
    return out;
  }
  const bool combined = UseFDivMove();
  // The order of the masks matters: ridge points average face points, and vertex points read both.
  // Each level starts from the previous result, so a square becomes 4 quads, then 16.
  for (std::int32_t level = 0; level < n; ++level) {
    out->CCS_FaceMask();
    out->CCS_EdgeMask();
    out->CCS_VertMask();
    Parts next;
    if (combined) {
      out->CCS_FDivMove(&next);
    } else {
      Parts f;
      Parts e;
      out->CCS_FaceDiv(&f);
      out->CCS_EdgeMove(&e, f);
      out->CCS_VertMove(&next, e);
    }
    *out = std::move(next);
  }
  return out;
}

int Parts::CCS_FaceMask() {
  LargeStepBar steps(L"Parts__CCS_FaceMask ...", GetFaceCount(), 1000, BarRgb(0, 128, 0));
  for (int i = 0; i < GetFaceCount(); ++i) {
    steps.Inc();
    const P3A pts = GetPAFace(i);
    int count = pts.GetCount();
    // A closing point equal to the first would count that corner twice and pull the average
    // towards it.
    if (count >= 2 && pts.GetData()[count - 1] == pts.GetData()[0]) --count;
    P3 sum;
    for (int k = 0; k < count; ++k) sum = sum + pts.GetData()[k];
    // The face point is the mean of the corners: (0,0,0), (2,0,0), (2,2,0), (0,2,0) give (1,1,0).
    const std::int32_t at = Search_Add(sum / double(count), 1);
    faces.elements[std::size_t(i)].SetMPntNo(at);
  }
  return 1;
}

// Needs the face points of CCS_FaceMask, which it reads through the faces' stored numbers.
int Parts::CCS_EdgeMask() {
  LargeStepBar steps(L"Parts__CCS_EdgeMask ...", GetEdgeCount(), 2000, BarRgb(128, 128, 0));
  auto hasFace = [&](std::int32_t f) { return f >= 0 && f < GetFaceCount(); };
  auto facePoint = [&](std::int32_t f) {
    return GetPosition(faces.elements[std::size_t(f)].GetMPntNo());
  };
  for (int i = 0; i < GetEdgeCount(); ++i) {
    steps.Inc();
    const Edge1 e = edges.elements[std::size_t(i)];
    const P3 s = GetPosition(e.GetLineS());
    const P3 t = GetPosition(e.GetLineE());
    P3 point;
    // A border or sharp ridge takes its plain midpoint, so the faces beside it cannot pull it off
    // its line.
    if (!hasFace(e.GetFaceNoL()) || !hasFace(e.GetFaceNoR()) || e.IsSharp() != 0) {
      point = (s + t) * 0.5;
    } else {
      // With both ends at height 0 and face points at heights 1 and 3, the ridge point lies at
      // height 1.
      point = (s + t + facePoint(e.GetFaceNoL()) + facePoint(e.GetFaceNoR())) * 0.25;
    }
    edges.elements[std::size_t(i)].SetMPntNo(Search_Add(point, 1));
  }
  return 1;
}

int Parts::CCS_VertMask() {
  LargeStepBar steps(L"Parts__CCS_VertMask ...", GetVertexCount(), 1000, BarRgb(128, 0, 0));
  // Every vertex's ridge list exists before the first vertex point is made:
  // making the lists sets all vertex points to none again.
  const std::vector<Point>& vs = vertices.elements;
  if (std::any_of(vs.begin(), vs.end(), [](const Point& v) { return v.GetCountE() == 0; })) {
    MakeVertEdge();
  }
  auto hasFace = [&](std::int32_t f) { return f >= 0 && f < GetFaceCount(); };
  auto facePoint = [&](std::int32_t f) {
    return hasFace(f) ? GetPosition(faces.elements[std::size_t(f)].GetMPntNo()) : P3();
  };
  std::vector<std::int32_t> adjacent;
  std::unordered_set<std::int32_t> seen;
  for (int i = 0; i < GetVertexCount(); ++i) {
    steps.Inc();
    const Point vertex = vertices.elements[std::size_t(i)];
    const P3 v = GetPosition(vertex.GetPntNo());
    P3 point = v;
    // A sharp vertex keeps its position, whatever its ridges are.
    if (vertex.IsSharp() == 0) {
      // Creases are ridges that are sharp or lack a face on either side. Three or more hold the
      // vertex in place, two let it slide along their line only, and fewer leave it to the smooth
      // rule.
      std::vector<Edge1> creases;
      for (std::int32_t n : vertex.EdgeNos()) {
        const Edge1 e = GetEdge(n);
        if (e.IsSharp() != 0 || !hasFace(e.GetFaceNoL()) || !hasFace(e.GetFaceNoR())) {
          creases.push_back(e);
        }
      }
      if (creases.size() >= 3) {
        point = v;
      } else if (creases.size() == 2) {
        auto farEnd = [&](const Edge1& e) {
          return GetPosition(e.GetLineS() == vertex.GetPntNo() ? e.GetLineE() : e.GetLineS());
        };
        // The faces have no say here. With the vertex at 0 and the far ends at 8 and 0 on one
        // axis, the point moves to 1.
        point = v * (6.0 / 8.0) + (farEnd(creases[0]) + farEnd(creases[1])) / 8.0;
      } else {
        P3 r;
        adjacent.clear();
        seen.clear();
        // Each face once, in the order first met (the sum's order).
        auto addFace = [&](std::int32_t f) {
          if (f < 0) return;
          if (adjacent.size() < 32) {
            if (std::find(adjacent.begin(), adjacent.end(), f) != adjacent.end()) return;
          } else {
            // Up to 32 faces a linear search does; from then on the set takes over, filled once
            // with those already met. It must be emptied for each vertex, or faces of an earlier
            // one would be taken as seen.
            if (seen.empty()) seen.insert(adjacent.begin(), adjacent.end());
            if (!seen.insert(f).second) return;
          }
          adjacent.push_back(f);
        };
        for (std::int32_t n : vertex.EdgeNos()) {
          const Edge1 e = GetEdge(n);
          const P3 s = GetPosition(e.GetLineS());
          const P3 t = GetPosition(e.GetLineE());
          // Adds the ridge's other end, found by comparing positions rather than numbers. Where
          // neither end equals the vertex, the ridge point stands in, so CCS_EdgeMask has to run
          // first.
          r = r + (s == v ? t : t == v ? s : GetPosition(e.GetMPntNo()));
          addFace(e.GetFaceNoL());
          addFace(e.GetFaceNoR());
        }
        if (!adjacent.empty()) {
          P3 f;
          for (std::int32_t face : adjacent) f = f + facePoint(face);
          const double k = double(adjacent.size());
          // With k faces and k ridges the weights add up to 1. At the corner (1,1,1) of a cube
          // from -1 to 1, k is 3 and f and r are both (1,1,1), so the point is 1/3 + 2/9 = 5/9 on
          // each axis.
          point = v * ((k - 2.0) / k) + (f + r) / (k * k);
        }
      }
    }
    vertices.elements[std::size_t(i)].SetMPntNo(Search_Add(point, 1));
  }
  return 1;
}

// Cuts the faces without moving any old corner; only the face points must have been made. Faces go
// straight into out, vertices and ridges into work, and the final copy joins them.
Parts* Parts::CCS_FaceDiv(Parts* out) const {
  if (out == nullptr) return nullptr;
  Parts work;
  P3A sharp;
  P3A smooth;
  for (int i = 0; i < GetVertexCount(); ++i) {
    (vertices.elements[std::size_t(i)].IsSharp() != 0 ? sharp : smooth).Add(GetPVertex(i));
  }
  work.SetVertex(sharp, 1);
  work.SetVertex(smooth, 0);
  out->SetPoint(sharp);
  for (int i = 0; i < GetFaceCount(); ++i) {
    const Face& face = faces.elements[std::size_t(i)];
    const P3A pts = GetPAFace(i);
    if (pts.GetCount() < 3) continue;
    const std::vector<P3> loop = ClosedAndExtended(pts);
    const P3 fp = GetPosition(face.GetMPntNo());
    work.SetVertex(fp, 0);
    // Each corner b yields one quad from b over the next midpoint and the face point to the
    // previous midpoint. A triangle gives three quads, a square four.
    for (std::size_t j = 1; j + 1 < loop.size(); ++j) {
      const P3& a = loop[j - 1];
      const P3& b = loop[j];
      const P3& c = loop[j + 1];
      const P3 mAB = a.M(b);
      const P3 mBC = b.M(c);
      out->SetFace(ToP3A({b, mBC, fp, mAB}), 0);
      work.SetVertex(mAB, 0);
      work.SetEdge(fp, mAB, 'h', -1, -1, 0);
      const std::int32_t e1 = EdgeOrFirst(face.EdgeNos(), j - 1);
      const std::int32_t e2 = EdgeOrFirst(face.EdgeNos(), j);
      // The two halves at this corner inherit the sharpness of the old ridge, so a crease stays a
      // crease at the next level. The far halves are set when the loop reaches the neighbouring
      // corners.
      if (e1 >= 0) work.SetEdge(b, mAB, 'N', -1, -1, GetEdge(e1).IsSharp());
      if (e2 >= 0) work.SetEdge(b, mBC, 'N', -1, -1, GetEdge(e2).IsSharp());
    }
  }
  return Parts__CCS_VertEdgeCopy(out, *out, work);
}

// Expects in fParts the result of CCS_FaceDiv on this same mesh, and in this mesh the points of
// CCS_EdgeMask.
Parts* Parts::CCS_EdgeMove(Parts* out, const Parts& fParts) const {
  if (out == nullptr) return nullptr;
  LargeStepBar steps(L"EdgeMove ...", fParts.GetFaceCount(), 1000, BarRgb(128, 128, 0));
  // The first ridge of each midpoint.
  PointKeys midpoints;
  std::vector<std::int32_t> ridgeOf;
  for (int i = 0; i < GetEdgeCount(); ++i) {
    // Adding to ridgeOf only for a new midpoint keeps ridgeOf[m] the ridge of key m. The look-up
    // is exact, so midpoints here and in CCS_FaceDiv must be computed alike to the last bit.
    if (midpoints.Insert(GetPEdgeS(i).M(GetPEdgeE(i))).second) ridgeOf.push_back(i);
  }
  Parts work;
  for (int i = 0; i < fParts.GetFaceCount(); ++i) {
    steps.Inc();
    P3A pts = fParts.GetPAFace(i);
    P3A moved;
    for (int k = 0; k < pts.GetCount(); ++k) {
      P3 p = pts.GetData()[k];
      const std::int32_t m = midpoints.Find(p);
      if (m >= 0) {
        const Edge1& e = edges.elements[std::size_t(ridgeOf[std::size_t(m)])];
        const P3 ep = GetPosition(e.GetMPntNo());
        const std::int32_t kind = e.IsSharp() != 0 ? 'N' : 'h';
        // Both halves still start at the old ends; CCS_VertMove moves those afterwards.
        work.SetEdge(GetPosition(e.GetLineS()), ep, kind, -1, -1, e.IsSharp());
        work.SetEdge(GetPosition(e.GetLineE()), ep, kind, -1, -1, e.IsSharp());
        p = ep;
      }
      moved.Add(p);
    }
    out->SetFace(moved, fParts.faces.elements[std::size_t(i)].IsPaint());
  }
  return Parts__CCS_VertEdgeCopy(out, *out, work);
}

// The last of the three separate steps: moves the corners of eParts that lie at old vertex
// positions to the points of CCS_VertMask, and leaves the others as they are.
Parts* Parts::CCS_VertMove(Parts* out, const Parts& eParts) const {
  if (out == nullptr) return nullptr;
  LargeStepBar steps(L"VertexMove ...", eParts.GetFaceCount(), 1000, BarRgb(128, 0, 0));
  PointKeys vertexAt;  // the first vertex of each position
  std::vector<std::int32_t> vertexOf;
  for (int i = 0; i < GetVertexCount(); ++i) {
    if (vertexAt.Insert(GetPVertex(i)).second) vertexOf.push_back(i);
  }
  PointKeys outVertices;
  // Vertices already in out count as met, so none is set twice at one position.
  for (int i = 0; i < out->GetVertexCount(); ++i) outVertices.Insert(out->GetPVertex(i));
  Parts work;
  for (int i = 0; i < eParts.GetFaceCount(); ++i) {
    steps.Inc();
    const Face& face = eParts.faces.elements[std::size_t(i)];
    const P3A pts = eParts.GetPAFace(i);
    if (pts.GetCount() <= 2) continue;
    std::vector<P3> moved;
    for (int k = 0; k < pts.GetCount(); ++k) {
      P3 p = pts.GetData()[k];
      int sharp = 0;
      const std::int32_t v = vertexAt.Find(p);
      if (v >= 0) {
        const Point& vertex = vertices.elements[std::size_t(vertexOf[std::size_t(v)])];
        const std::int32_t vp = vertex.GetMPntNo();
        // Without a valid vertex point the corner stays where it was, but still takes the vertex's
        // sharpness.
        if (vp >= 0 && vp < GetPositionCount()) p = GetPosition(vp);
        sharp = vertex.IsSharp();
      }
      if (outVertices.Insert(p).second) out->SetVertex(p, sharp);
      moved.push_back(p);
    }
    out->SetFace(ToP3A(moved), face.IsPaint());
    for (std::size_t k = 0; k < moved.size(); ++k) {
      if (k >= face.EdgeNos().size() || face.EdgeNos()[k] < 0) continue;
      const Edge1 e = eParts.GetEdge(face.EdgeNos()[k]);
      // Ridges are set again between the moved corners; the remainder closes the loop, so ridge 3
      // of a quad runs from corner 3 to corner 0.
      work.SetEdge(moved[k], moved[(k + 1) % moved.size()], e.GetType(), -1, -1, e.IsSharp());
    }
  }
  return Parts__CCS_VertEdgeCopy(out, *out, work);
}

// Does the work of the three separate steps at once. It finds moved points through position,
// vertex and ridge numbers instead of matching coordinates, so all three masks must have run. Here
// work collects the faces, and out the vertices and ridges.
Parts* Parts::CCS_FDivMove(Parts* out) const {
  if (out == nullptr) return nullptr;
  LargeStepBar steps(L"Parts__CCS_FDivMove ...", GetFaceCount(), 1000, BarRgb(0, 128, 0));
  auto validPoint = [&](std::int32_t n) { return n >= 0 && n < GetPositionCount(); };
  Parts work;
  P3A sharp;
  P3A smooth;
  // The first vertex at each position number.
  std::vector<std::int32_t> vertexAt(std::size_t(GetPositionCount()), -1);
  for (int i = 0; i < GetVertexCount(); ++i) {
    const Point& v = vertices.elements[std::size_t(i)];
    const P3 p = GetPosition(validPoint(v.GetMPntNo()) ? v.GetMPntNo() : v.GetPntNo());
    (v.IsSharp() != 0 ? sharp : smooth).Add(p);
    // Several vertices may share a position number; the first one decides, as in CCS_VertMove.
    if (validPoint(v.GetPntNo()) && vertexAt[std::size_t(v.GetPntNo())] < 0) {
      vertexAt[std::size_t(v.GetPntNo())] = i;
    }
  }
  out->SetVertex(sharp, 1);
  out->SetVertex(smooth, 0);
  work.SetPoint(sharp);
  // Falls back to the plain midpoint when the ridge or its point is missing.
  auto edgePoint = [&](std::int32_t e, const P3& mid) {
    if (e < 0 || e >= GetEdgeCount()) return mid;
    const std::int32_t n = edges.elements[std::size_t(e)].GetMPntNo();
    return validPoint(n) ? GetPosition(n) : mid;
  };
  for (int i = 0; i < GetFaceCount(); ++i) {
    steps.Inc();
    const Face& face = faces.elements[std::size_t(i)];
    const P3A pts = GetPAFace(i);
    if (pts.GetCount() < 3) continue;
    const P3 fp = GetPosition(face.GetMPntNo());
    out->SetVertex(fp, 0);
    const std::vector<P3> loop = ClosedAndExtended(pts);
    std::vector<std::int32_t> edgeNo(face.EdgeNos().begin(), face.EdgeNos().end());
    // A list closed by a missing number gets its first ridge there: 5, 7, 9, -1 becomes 5, 7, 9,
    // 5, so the last corner of a triangle finds ridge 5 on its way back.
    if (edgeNo.size() >= 3 && edgeNo.back() < 0) edgeNo.back() = edgeNo.front();
    const std::span<const std::int32_t> vertNo = face.VertNos();
    for (std::size_t j = 1; j + 1 < loop.size(); ++j) {
      const P3& a = loop[j - 1];
      const P3& b = loop[j];
      const P3& c = loop[j + 1];
      P3 b2 = b;
      // The remainder serves lists with and without a closing entry: for a triangle j = 3 reads
      // entry 0 of three, or entry 3 of four, which repeats the first.
      const std::int32_t bNo = vertNo[j % vertNo.size()];
      if (validPoint(bNo) && vertexAt[std::size_t(bNo)] >= 0) {
        const std::int32_t vp =
            vertices.elements[std::size_t(vertexAt[std::size_t(bNo)])].GetMPntNo();
        if (validPoint(vp)) b2 = GetPosition(vp);
      }
      const std::int32_t e1 = edgeNo.empty() ? -1 : edgeNo[(j - 1) % edgeNo.size()];
      const std::int32_t e2 = edgeNo.empty() ? -1 : edgeNo[j % edgeNo.size()];
      const P3 mAB = edgePoint(e1, a.M(b));
      const P3 mBC = edgePoint(e2, b.M(c));
      work.SetFace(ToP3A({b2, mBC, fp, mAB}), 0);
      out->SetVertex(mAB, 0);
      auto segment = [&](std::int32_t e, const P3& to) {
        if (e < 0 || e >= GetEdgeCount()) return;
        const Edge1& edge = edges.elements[std::size_t(e)];
        // Sharp ridges and those of type 'N' keep their type, smooth 'w' and 'e' ridges become
        // 'h', and other smooth ones set nothing here.
        if (edge.IsSharp() != 0 || edge.GetType() == 'N') {
          out->SetEdge(b2, to, edge.GetType(), -1, -1, edge.IsSharp());
        } else if (edge.GetType() == 'w' || edge.GetType() == 'e') {
          out->SetEdge(b2, to, 'h', -1, -1, edge.IsSharp());
        }
      };
      segment(EdgeOrFirst(edgeNo, j - 1), mAB);
      segment(EdgeOrFirst(edgeNo, j), mBC);
    }
  }
  // The faces and points of the work part, the vertices and ridges of out:
  // the work part is not needed any more, so it is taken over, not copied.
  Parts result = std::move(work);
  CopyVerticesAndEdges(&result, *out);
  *out = Parts();  // its vertices and ridges are copied: room for the ridge building
  // Has to follow the copy, so that it sees the faces together with the ridges carried over.
  result.MakeEdge();
  *out = std::move(result);
  return out;
}

Parts* Parts__CCS_VertEdgeCopy(Parts* out, const Parts& fdParts, const Parts& sParts) {
  if (out == nullptr) return nullptr;
  // sParts may be out itself, which is about to change.
  std::optional<Parts> sCopy;
  const Parts* s = &sParts;
  // The copy is needed only when out is about to be overwritten by fdParts. The subdivision steps
  // pass out as fdParts, so their faces stay in place and neither part is copied.
  if (&sParts == out && &fdParts != out) s = &sCopy.emplace(sParts);
  if (&fdParts != out) *out = fdParts;
  CopyVerticesAndEdges(out, *s);
  out->MakeEdge();
  return out;
}

// Switches the subdivision flag on and returns 1 only for small meshes of a type other than 0 and
// 1; the limits are inclusive, so 90 faces pass and 91 do not.
int Debug_CCS_Check(Parts& base) {
  if (base.GetType() == 0 || base.GetType() == 1) return 0;
  if (base.GetVertexCount() > 90 || base.GetFaceCount() > 90 || base.GetEdgeCount() > 180) {
    return 0;
  }
  bool smooth = false;
  for (int i = 0; i < base.GetVertexCount() && !smooth; ++i)
    smooth = base.GetVertex(i).IsSharp() == 0;
  for (int i = 0; i < base.GetEdgeCount() && !smooth; ++i) smooth = base.GetEdge(i).IsSharp() == 0;
  // If everything is sharp, vertices would keep their places and ridges their plain midpoints, so
  // there is nothing along them to smooth.
  if (!smooth) return 0;
  base.SetCCS(1);
  return 1;
}
