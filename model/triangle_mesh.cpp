// Splitting the polygons of an array mesh into triangles whose corners carry
// one number into all three value lists.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "geometry/exact_index.h"
#include "geometry/pgon.h"
#include "model/mesh_convert.h"
#include "model/mesh_read.h"

namespace {

ExactKey<5> KeyOf(const P3& p, const P2& t) { return {{p.x, p.y, p.z, t.x, t.y}}; }
ExactKey<6> KeyOf(const P3& p, const P3& n) { return {{p.x, p.y, p.z, n.x, n.y, n.z}}; }
ExactKey<8> KeyOf(const P3& p, const P3& n, const P2& t) {
  return {{p.x, p.y, p.z, n.x, n.y, n.z, t.x, t.y}};
}

// The result's three lists and, for each combination a corner may ask for,
// the first number holding it. Positions are never shorter than the other
// two lists; a list is padded with zero values up to the positions when a
// corner needs it, so that one number means one vertex in all lists.
class VertexTable {
 public:
  std::int32_t Vertex(const P3& p, const P3* n, const P2* t) {
    if (n != nullptr) PadNormals();
    if (t != nullptr) PadTex();
    std::int32_t k = -1;
    if (n != nullptr && t != nullptr) {
      k = m_pnt.First(KeyOf(p, *n, *t));
    } else if (n != nullptr) {
      k = m_pn.First(KeyOf(p, *n));
    } else if (t != nullptr) {
      k = m_pt.First(KeyOf(p, *t));
    } else {
      k = m_p.First(::KeyOf(p));
    }
    if (k >= 0) return k;
    k = positions.Add(p);
    m_p.Add(::KeyOf(p));
    if (n != nullptr) {
      normals.Add(*n);
      m_pn.Add(KeyOf(p, *n));
    }
    if (t != nullptr) {
      tex.Add(*t);
      m_pt.Add(KeyOf(p, *t));
    }
    if (n != nullptr && t != nullptr) m_pnt.Add(KeyOf(p, *n, *t));
    return k;
  }

  P3A positions;
  P3A normals;
  P2A tex;

 private:
  void PadNormals() {
    for (int k = normals.GetSize(); k < positions.GetSize(); k = normals.GetSize()) {
      normals.Add(P3());
      const P3 p = std::as_const(positions)[k];
      m_pn.Add(KeyOf(p, P3()));
      if (k < tex.GetSize()) m_pnt.Add(KeyOf(p, P3(), std::as_const(tex)[k]));
    }
  }
  void PadTex() {
    for (int k = tex.GetSize(); k < positions.GetSize(); k = tex.GetSize()) {
      tex.Add(P2());
      const P3 p = std::as_const(positions)[k];
      m_pt.Add(KeyOf(p, P2()));
      if (k < normals.GetSize()) m_pnt.Add(KeyOf(p, std::as_const(normals)[k], P2()));
    }
  }

  ExactIndex m_p{3};
  ExactIndex m_pn{6};
  ExactIndex m_pt{5};
  ExactIndex m_pnt{8};
};

Pi3A Triangle(std::int32_t a, std::int32_t b, std::int32_t c, bool normals, bool tex) {
  Pi3A t;
  for (std::int32_t k : {a, b, c}) t.Add(Pi3(k, normals ? k : -1, tex ? k : -1));
  return t;
}

// For every point, the first number holding exactly that point (-1 for a
// point with NaN, which equals nothing). Faces are mostly small, where a scan
// is cheapest; large ones go through a table.
std::vector<std::int32_t> FirstEqualNumbers(const P3A& pts) {
  const int n = pts.GetSize();
  std::vector<std::int32_t> first(std::size_t(n), -1);
  if (n <= 32) {
    for (int i = 0; i < n; ++i) {
      const P3 p = pts[i];
      for (int k = 0; k <= i; ++k) {
        if (pts[k] == p) {
          first[std::size_t(i)] = k;
          break;
        }
      }
    }
    return first;
  }
  ExactTable table(3);
  table.Reserve(std::size_t(n));
  std::vector<std::int32_t> firstOfKey;
  for (int i = 0; i < n; ++i) {
    const std::int32_t key = table.Insert(::KeyOf(pts[i]));
    if (key < 0) continue;
    if (std::size_t(key) == firstOfKey.size()) firstOfKey.push_back(i);
    first[std::size_t(i)] = firstOfKey[std::size_t(key)];
  }
  return first;
}

}  // namespace

int Pgons_ToTriangle(P3A* pta, P3A* nva, P2A* uva, std::vector<Pi3A>* d_pia) {
  if (pta == nullptr || d_pia == nullptr) return 0;
  const P3A& pts = *pta;
  const int n = pts.GetSize();
  if (n < 3) return 0;
  const bool normals = nva != nullptr && nva->GetSize() > 0;
  const bool tex = uva != nullptr && uva->GetSize() > 0;
  if (n == 3 || (n == 4 && pts[3] == pts[0])) {
    d_pia->push_back(Triangle(0, 1, 2, normals, tex));
    return 1;
  }
  // The face is cut into convex pieces of three points; every corner takes
  // the first number holding its point, so a closing point is number 0.
  Pgon pgon(pts);
  pgon.DivideByConvex(3);
  const std::vector<std::int32_t> first = FirstEqualNumbers(pts);
  std::vector<std::uint32_t> piece;
  for (int k = 0; k < pgon.GetCvexCount(); ++k) {
    pgon.GetConvex(k, &piece);
    std::int32_t corner[3] = {-1, -1, -1};
    for (std::size_t v = 0; v < 3 && v < piece.size(); ++v) corner[v] = first[piece[v]];
    d_pia->push_back(Triangle(corner[0], corner[1], corner[2], normals, tex));
  }
  return 1;
}

d3D_Polygons Pgons_ToTriangle(const d3D_Polygons& polygons) {
  d3D_Polygons result;
  if (polygons.GetCount() == 0) return result;
  std::optional<d3D_Polygons> holder;
  const d3D_Polygons& mesh = MeshWithTexUV(polygons, &holder);
  // Reads only: a number outside a list gives the zero value.
  const P3A& positions = mesh.Positions();
  const P3A& normals = mesh.Normals();
  const P2A& texUV = mesh.TexUVs();
  const Pi2A& lines = mesh.Lines();

  VertexTable table;
  std::vector<Pi3A> triangles;
  for (const Pi3A& poly : mesh.Polys()) {
    // One entry per corner that has a position, in step: a corner without a
    // normal or texture coordinate holds a zero value there and a flag.
    P3A lp;
    P3A ln;
    P2A lt;
    std::vector<bool> hasN;
    std::vector<bool> hasT;
    bool anyN = false;
    bool anyT = false;
    for (int k = 0; k < poly.GetSize(); ++k) {
      const Pi3 c = poly[k];
      if (c.x < 0) continue;
      lp.Add(positions[c.x]);
      ln.Add(normals[c.y]);
      lt.Add(texUV[c.z]);
      hasN.push_back(c.y >= 0);
      hasT.push_back(c.z >= 0);
      anyN = anyN || c.y >= 0;
      anyT = anyT || c.z >= 0;
    }
    if (!anyN) ln.Clear();
    if (!anyT) lt.Clear();
    std::vector<Pi3A> pieces;
    if (lp.GetSize() < 3 || Pgons_ToTriangle(&lp, &ln, &lt, &pieces) == 0) continue;
    for (const Pi3A& piece : pieces) {
      Pi3A tri;
      for (int k = 0; k < piece.GetSize(); ++k) {
        const Pi3 c = piece[k];
        const bool n = c.y >= 0 && c.y < int(hasN.size()) && hasN[std::size_t(c.y)];
        const bool t = c.z >= 0 && c.z < int(hasT.size()) && hasT[std::size_t(c.z)];
        const P3 nv = std::as_const(ln)[c.y];
        const P2 tv = std::as_const(lt)[c.z];
        const std::int32_t v =
            table.Vertex(std::as_const(lp)[c.x], n ? &nv : nullptr, t ? &tv : nullptr);
        tri.Add(Pi3(v, n ? v : -1, t ? v : -1));
      }
      triangles.push_back(std::move(tri));
    }
  }
  result.m_positions = std::move(table.positions);
  result.m_normals = std::move(table.normals);
  result.m_texUV = std::move(table.tex);
  result.m_polys = std::move(triangles);
  for (int i = 0; i < lines.GetSize(); ++i) {
    result.AddLine(positions[lines[i].x], positions[lines[i].y]);
  }
  return result;
}
