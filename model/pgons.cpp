/*
 * Holds the list handling and searches of an indexed mesh, and the model that keeps a list of such
 * meshes as parts. Adding polygons or lines by points goes through a search that returns the
 * number of an equal entry or appends a new one, so numbers handed out earlier stay valid. The
 * setters swap a whole list and leave the numbers stored in polygons and lines as they were, so
 * the caller must keep them in step. Model operations walk the parts in order and let each part do
 * the work.
 */
#include "model/pgons.h"

#include <stdexcept>
#include <utility>

#include "model/mesh_read.h"
#include "model/unique_name.h"

namespace {

// The reach for position searches: the largest 32-bit value, above what a signed count can hold,
// so no position lies out of reach.
constexpr std::uint32_t kNoLimit = 0xFFFFFFFF;

}  // namespace

// ---------------------------------------------------------------------------
// d3D_Polygons: lists, access and searches

std::int32_t d3D_Polygons::GetPositionCount() const { return m_positions.GetSize(); }

int d3D_Polygons::SetPosition(const P3A& pnts) {
  m_positions = pnts;
  return 1;
}

int d3D_Polygons::SetPoly(const std::vector<Pi3A>& pis) {
  m_polys = pis;
  return 1;
}

Pi3A d3D_Polygons::GetPoly(std::int32_t pIndex) const {
  if (pIndex < 0 || pIndex >= GetCount()) throw std::invalid_argument("polygon index out of range");
  return m_polys[std::size_t(pIndex)];
}

int d3D_Polygons::Add(const P3A& plyps) {
  Pi3A poly;
  for (int i = 0; i < plyps.GetSize(); ++i) poly.Add(Pi3(Search(plyps[i]), -1, -1));
  // The polygon must be in the list before GetNormal, which works on the last one.
  m_polys.push_back(std::move(poly));
  GetNormal();
  return 1;
}

int d3D_Polygons::Add(const std::vector<std::uint32_t>& pIndexes) {
  Pi3A poly;
  for (std::uint32_t n : pIndexes) poly.Add(Pi3(std::int32_t(n), -1, -1));
  m_polys.push_back(std::move(poly));
  GetNormal();
  return 1;
}

int d3D_Polygons::Add(const Pi3A& pia) {
  m_polys.push_back(pia);
  return 1;
}

std::int32_t d3D_Polygons::Search(const P3& p) {
  const std::int32_t found = P3A_Search(m_positions, p, kNoLimit);
  return found >= 0 ? found : m_positions.Add(p);
}

std::int32_t d3D_Polygons::GetCount() const { return std::int32_t(m_polys.size()); }

P3A d3D_Polygons::Get(std::int32_t pIndex) const {
  if (pIndex < 0 || pIndex >= GetCount()) throw std::invalid_argument("polygon index out of range");
  const Pi3A& poly = m_polys[std::size_t(pIndex)];
  P3A out;
  for (int k = 0; k < poly.GetSize(); ++k) out.Add(m_positions[poly[k].x]);
  return out;
}

P3A d3D_Polygons::Get(std::vector<Pi3A>* polyAry, Pi2A* lineAry, P3A* normal, P2A* texUV) {
  // Comes before the copies, so that they include the coordinates it may add; this is why the call
  // can change the mesh.
  GiveDefaultTexUV(this);
  if (polyAry != nullptr) *polyAry = m_polys;
  if (lineAry != nullptr) *lineAry = m_lines;
  if (normal != nullptr) *normal = m_normals;
  if (texUV != nullptr) *texUV = m_texUV;
  return m_positions;
}

std::int32_t d3D_Polygons::GetLineCount() const { return m_lines.GetSize(); }

int d3D_Polygons::SetLine(const Pi2A& lines) {
  m_lines = lines;
  return 1;
}

int d3D_Polygons::AddLine(const P3& s, const P3& e) {
  // Two statements fix the order: a new start point is numbered before a new end point, which
  // argument evaluation would not guarantee.
  const std::int32_t is = Search(s);
  const std::int32_t ie = Search(e);
  m_lines.Add(Pi2(is, ie));
  return 1;
}

std::int32_t d3D_Polygons::GetNormalCount() const { return m_normals.GetSize(); }

int d3D_Polygons::SetNormal(const P3A& nrms) {
  m_normals = nrms;
  return 1;
}

std::int32_t d3D_Polygons::SearchNormal(const P3& p) {
  const std::int32_t found = P3A_Search(m_normals, p, kSearchReach);
  return found >= 0 ? found : m_normals.Add(p);
}

std::int32_t d3D_Polygons::GetTexUV_Count() const { return m_texUV.GetSize(); }

int d3D_Polygons::SetTexUV(const P2A& texUV) {
  m_texUV = texUV;
  // The index catches up by count alone, so it would not notice a replaced list of equal or
  // greater length and would keep answering from old values.
  m_texIndex.Clear();
  return 1;
}

// The index first takes in entries the list gained elsewhere: with 5 coordinates and 3 indexed,
// entries 3 and 4 are added. An index longer than the list is rebuilt from nothing.
std::int32_t d3D_Polygons::SearchTexUV(const P2& p) {
  const std::int32_t n = m_texUV.GetSize();
  if (m_texIndex.Count() > n) m_texIndex.Clear();
  for (std::int32_t i = m_texIndex.Count(); i < n; ++i) {
    m_texIndex.Add(KeyOf(std::as_const(m_texUV)[i]));
  }
  if (const ExactSpan* s = m_texIndex.Find(KeyOf(p))) {
    // An equal value beyond the reach does not count: with 5000 entries and the sole match at
    // 2500, the value is appended again as number 5000.
    const std::int32_t found = TwoEndedPick(*s, n, kSearchReach);
    if (found >= 0) return found;
  }
  // Index and list grow together, so the next search has nothing to catch up.
  m_texIndex.Add(KeyOf(p));
  return m_texUV.Add(p);
}

E6 d3D_Polygons::GetExtent() const { return m_positions.GetExtent(); }

// ---------------------------------------------------------------------------
// d3D_Pgons1

d3D_Pgons1::d3D_Pgons1() { SetColor(0xC0C0C0); }

d3D_Pgons1::d3D_Pgons1(const d3D_Polygons& other, std::uint32_t col, const wchar_t* tex,
                       const wchar_t* name)
    : d3D_Polygons(other) {
  SetColor(col);
  SetTexture(tex);
  SetName(name);
}

// ---------------------------------------------------------------------------
// d3D_PgonsA

int d3D_PgonsA::Clear() {
  m_name.clear();
  m_parts.clear();
  return 1;
}

int d3D_PgonsA::IsEmpty() const { return GetCount() == 0 ? 1 : 0; }

std::int32_t d3D_PgonsA::GetCount() const { return std::int32_t(m_parts.size()); }

int d3D_PgonsA::Add(const d3D_Pgons1& pg) {
  m_parts.push_back(pg);
  return 1;
}

int d3D_PgonsA::Add(d3D_Pgons1&& pg) {
  m_parts.push_back(std::move(pg));
  return 1;
}

d3D_Pgons1 d3D_PgonsA::Get(int index) const {
  if (index < 0 || index >= GetCount()) return d3D_Pgons1();
  return m_parts[std::size_t(index)];
}

d3D_Pgons1& d3D_PgonsA::operator[](int index) {
  if (index < 0) {
    static d3D_Pgons1 spare;
    return spare;
  }
  // Growing may move the parts, so references obtained earlier must not be used afterwards.
  if (index >= GetCount()) m_parts.resize(std::size_t(index) + 1);
  return m_parts[std::size_t(index)];
}

int d3D_PgonsA::SetName(const wchar_t* name) {
  m_name = name != nullptr ? name : L"";
  return 1;
}

std::wstring d3D_PgonsA::GetName() const { return m_name; }

E6 d3D_PgonsA::GetExtent() const {
  E6 ext;
  bool first = true;
  for (const d3D_Pgons1& part : m_parts) {
    // A part without positions has no place to add, not the origin.
    if ((part.GetCount() == 0 && part.GetLineCount() == 0) || part.GetPositionCount() == 0) {
      continue;
    }
    // The first counted part sets the box outright, so the initial value of ext does not enter the
    // union.
    if (first) {
      ext = part.GetExtent();
      first = false;
    } else {
      ext.Extent(part.GetExtent());
    }
  }
  if (ext.IsEmpty()) ext = E6(P3(0.0, 0.0, 0.0), P3(1.0, 1.0, 0.0));
  return ext;
}

// The order of the passes matters: empty names are filled first, and spaces are replaced before
// the uniqueness pass, because "a b" and "a_b" only collide once both read "a_b".
int d3D_PgonsA::SetUniqueName() {
  for (std::size_t i = 0; i < m_parts.size(); ++i) {
    if (m_parts[i].GetName().empty()) {
      m_parts[i].SetName(L"Pgons1_" + PartNumber3(std::int64_t(i) + 1));
    }
  }
  for (d3D_Pgons1& part : m_parts) {
    std::wstring name = part.GetName();
    if (name.find(L' ') == std::wstring::npos) continue;
    for (wchar_t& c : name) {
      if (c == L' ') c = L'_';
    }
    part.SetName(name);
  }
  UniqueNames names;
  for (std::size_t i = 0; i < m_parts.size(); ++i) {
    const std::wstring name = m_parts[i].GetName();
    const std::wstring unique = names.Take(name, std::int64_t(i) + 1);
    if (unique != name) m_parts[i].SetName(unique);
  }
  return 1;
}

int d3D_PgonsA::PackPosition() {
  for (d3D_Pgons1& part : m_parts) part.PackPosition();
  return 1;
}

int d3D_PgonsA::Scale(const P3& scale) {
  if (scale == P3(1.0, 1.0, 1.0) || m_parts.empty()) return 1;
  for (d3D_Pgons1& part : m_parts) part.Scale(scale);
  return 1;
}

int d3D_PgonsA::Translate(const P3& mov) {
  if (mov == P3() || m_parts.empty()) return 1;
  for (d3D_Pgons1& part : m_parts) part.Translate(mov);
  return 1;
}

int d3D_PgonsA::Rotate(const P3& rot) {
  if (rot == P3() || m_parts.empty()) return 1;
  for (d3D_Pgons1& part : m_parts) part.Rotate(rot);
  return 1;
}

int d3D_PgonsA::DebugDump() { return 1; }
