/*
 * Keeps the mesh lists of parts and models, and the passes that work on them whole. Data enters
 * through setters that store without checking one list against another, and leaves as copies or
 * through the Take calls, which empty the part's list. Packing sends the corners and then the
 * polylines through one Gons_Packer and rebuilds the part from its lists, while turning and
 * scaling change the lists in place. Gons3 merges equal points through an index that is caught up
 * with the positions on each search.
 */
#include "model/gons.h"

#include <algorithm>
#include <utility>

#include "foundation/progress.h"
#include "foundation/string_edit.h"
#include "model/gons_packer.h"
#include "model/unique_name.h"
#include "model/vector_search.h"

// ---------------------------------------------------------------------------
// Gons

Gons& Gons::operator=(Gons&& other) noexcept {
  // Moving a vector onto itself would leave its contents unspecified, so a self-move must change
  // nothing.
  if (this != &other) {
    m_positions = std::move(other.m_positions);
    m_normals = std::move(other.m_normals);
    m_texUV = std::move(other.m_texUV);
    m_polys = std::move(other.m_polys);
    m_lines = std::move(other.m_lines);
  }
  return *this;
}

bool Gons::SetPosition(const std::vector<Vector3<double>>& pnts) {
  m_positions = pnts;
  return true;
}

bool Gons::SetNormal(const std::vector<Vector3<double>>& nrms) {
  m_normals = nrms;
  return true;
}

bool Gons::SetTexUV(const std::vector<Vector2<double>>& txUV) {
  m_texUV = txUV;
  return true;
}

bool Gons::SetLine(const std::vector<std::vector<std::int32_t>>& lins) {
  m_lines = lins;
  return true;
}

bool Gons::SetPoly(const PolyList& pis) {
  m_polys = pis;
  return true;
}

bool Gons::SetPosition(std::vector<Vector3<double>>&& pnts) {
  m_positions = std::move(pnts);
  return true;
}

bool Gons::SetNormal(std::vector<Vector3<double>>&& nrms) {
  m_normals = std::move(nrms);
  return true;
}

bool Gons::SetTexUV(std::vector<Vector2<double>>&& txUV) {
  m_texUV = std::move(txUV);
  return true;
}

bool Gons::SetLine(std::vector<std::vector<std::int32_t>>&& lins) {
  m_lines = std::move(lins);
  return true;
}

bool Gons::SetPoly(PolyList&& pis) {
  m_polys = std::move(pis);
  return true;
}

// The exchange leaves an empty list behind for certain, where a plain move only promises a valid
// one; the part can be read or set again at once.
PolyList Gons::TakePoly() { return std::exchange(m_polys, {}); }

std::vector<Vector3<double>> Gons::TakePosition() { return std::exchange(m_positions, {}); }

std::vector<Vector3<double>> Gons::TakeNormal() { return std::exchange(m_normals, {}); }

std::int32_t Gons::GetCountPosition() const { return std::int32_t(m_positions.size()); }
std::int32_t Gons::GetCountPoly() const { return std::int32_t(m_polys.size()); }
std::int32_t Gons::GetCountNormal() const { return std::int32_t(m_normals.size()); }
std::int32_t Gons::GetCountLine() const { return std::int32_t(m_lines.size()); }

std::vector<Vector3<double>> Gons::Get(PolyList* polyAry,
                                       std::vector<std::vector<std::int32_t>>* lineAry,
                                       std::vector<Vector3<double>>* normal,
                                       std::vector<Vector2<double>>* texUV) const {
  if (polyAry != nullptr) *polyAry = m_polys;
  if (lineAry != nullptr) *lineAry = m_lines;
  if (normal != nullptr) *normal = m_normals;
  if (texUV != nullptr) *texUV = m_texUV;
  return m_positions;
}

// ---------------------------------------------------------------------------
// Gons1, GonsA

Gons1::Gons1() { SetColor(0xC0C0C0); }

// Moving the base takes only the vector of parts out of other, so its name and flag can still be
// read afterwards. The name is then cleared because a moved-from string may keep its text.
GonsA::GonsA(GonsA&& other) noexcept
    : std::vector<Gons1>(std::move(other)),
      m_name(std::move(other.m_name)),
      m_visible(other.m_visible) {
  other.m_name.clear();
}

GonsA& GonsA::operator=(GonsA&& other) noexcept {
  if (this != &other) {
    std::vector<Gons1>::operator=(std::move(other));
    m_name = std::move(other.m_name);
    m_visible = other.m_visible;
    other.clear();
    other.m_name.clear();
  }
  return *this;
}

std::wstring GonsA::GetName() const { return m_name; }

bool GonsA::SetName(const wchar_t* name) {
  m_name = name != nullptr ? name : L"";
  return SetVisible(true);
}

bool GonsA::IsVisible() const { return m_visible; }

bool GonsA::SetVisible(bool f) {
  m_visible = f;
  return true;
}

// ---------------------------------------------------------------------------
// Gons3

bool Gons3::SetPosition(const std::vector<Vector3<double>>& pnts) {
  m_positions = pnts;
  // The index is only emptied here; the next Search fills it from the new positions. Triangles
  // already added keep their numbers, which from now on name the new points.
  m_index.Clear();
  return true;
}

bool Gons3::Add(const Gon3& t) { return Add(t.a, t.b, t.c); }

bool Gons3::Add(const Vector3<double>& a, const Vector3<double>& b, const Vector3<double>& c) {
  // Separate statements fix the order of the look-ups, which function arguments would leave open.
  // Three new, different points in an empty list get c = 0, b = 1, a = 2, and the triangle is
  // stored as (2, 1, 0).
  const std::int32_t ic = Search(c);
  const std::int32_t ib = Search(b);
  const std::int32_t ia = Search(a);
  return Add(ia, ib, ic);
}

bool Gons3::Add(std::int32_t a, std::int32_t b, std::int32_t c) {
  m_triangles.emplace_back(a, b, c);
  return true;
}

std::int32_t Gons3::Search(const Vector3<double>& p) {
  // The index must hold one key per position, in the same order, for its numbers to be position
  // numbers. After SetPosition with five points it holds none, so keys 0 to 4 are added here; on
  // the next call the loop has nothing to do.
  for (std::size_t i = std::size_t(m_index.Count()); i < m_positions.size(); ++i) {
    m_index.Add(KeyOf(m_positions[i]));
  }
  const std::int32_t found = m_index.First(KeyOf(p));
  if (found >= 0) return found;
  m_positions.push_back(p);
  m_index.Add(KeyOf(p));
  return std::int32_t(m_positions.size()) - 1;
}

std::int32_t Gons3::GetCount() const { return std::int32_t(m_triangles.size()); }

std::vector<Vector3<double>> Gons3::GetPosition() const { return m_positions; }

std::vector<Vector3<std::int32_t>> Gons3::GetIndexes() const { return m_triangles; }

Gon3 Gons3::Get(std::int32_t tIndex) const {
  if (tIndex < 0 || std::size_t(tIndex) >= m_triangles.size()) return {};
  const Vector3<std::int32_t>& t = m_triangles[std::size_t(tIndex)];
  return {V3_get(m_positions, t.x), V3_get(m_positions, t.y), V3_get(m_positions, t.z)};
}

// ---------------------------------------------------------------------------
// Whole-part operations

// The corners are renumbered where they are: packing a large part makes no
// new list per polygon.
bool Gons_Pack(Gons* gons) {
  if (gons == nullptr) return false;
  MessageMFC msg(L"", 0);
  msg.SetMessage(L"Pack ...");
  msg.SetBarMax(std::uint32_t(gons->Polys().size()));
  // Taken after the bar maximum is read, since the part has no polygons from here on. The packer
  // still reads the positions, normals, texture coordinates and polylines from the part, so these
  // must stay until Take.
  PolyList polys = gons->TakePoly();
  Gons_Packer packer(*gons, true);
  for (auto& poly : polys) {
    for (Vector3<std::int32_t>& c : poly) c = packer.Corner(c);
    msg.SetBarInc();
  }
  // Numbered after all corners, so positions that only polylines use come last in the packed list.
  std::vector<std::vector<std::int32_t>> lines = packer.Lines();
  msg.Reset();
  *gons = packer.Take(std::move(polys), std::move(lines));
  return true;
}

Gons Gons_Packed(const Gons& gons) { return Gons_Packed(gons, true); }

Gons Gons_Packed(const Gons& gons, bool withNormals) {
  MessageMFC msg(L"", 0);
  msg.SetMessage(L"Pack ...");
  msg.SetBarMax(std::uint32_t(gons.Polys().size()));
  Gons_Packer packer(gons, withNormals);
  PolyList polys;
  polys.reserve(gons.Polys().size());
  for (const auto& poly : gons.Polys()) {
    // The source is const, so each polygon gets a new corner list, where Gons_Pack overwrites the
    // old one.
    PolyCorners corners;
    corners.reserve(poly.size());
    for (const Vector3<std::int32_t>& c : poly) corners.push_back(packer.Corner(c));
    polys.push_back(std::move(corners));
    msg.SetBarInc();
  }
  std::vector<std::vector<std::int32_t>> lines = packer.Lines();
  msg.Reset();
  return packer.Take(std::move(polys), std::move(lines));
}

bool Gons_Rotate(Gons* gons, const Vector3<double>& rot) {
  if (gons == nullptr) return false;
  if (rot == Vector3<double>(0.0, 0.0, 0.0)) return true;
  // Turned where they are: a large part's lists are not copied.
  const V3_Turn turn(rot);
  // Both lists get the same turn, so normals keep their angle to the faces, and their length needs
  // no repair.
  turn.TurnAll(&gons->m_positions);
  turn.TurnAll(&gons->m_normals);
  return true;
}

bool Gons_Scale(Gons* gons, const Vector3<double>& scale) {
  if (gons == nullptr) return false;
  if (scale == Vector3<double>(1.0, 1.0, 1.0)) return true;
  // Scaled where they are, as a turn is: a copy of a large part's list
  // beside the turned one left the heap 70 MB higher on a large X3D file.
  for (Vector3<double>& p : gons->m_positions) p = p * scale;
  // Each comparison counts as 0 or 1. A scale of (-1, 1, 1) gives 1, a mirror, and the corner
  // order is reversed; (-1, -1, 1) gives 2, which is a half turn, and the order stays.
  const int negatives = (scale.x < 0.0) + (scale.y < 0.0) + (scale.z < 0.0);
  if (negatives % 2 == 1) {
    // Whole corners change places, so each position keeps its own normal and texture numbers.
    for (auto& poly : gons->m_polys) std::reverse(poly.begin(), poly.end());
  }
  // Normals go by the inverse transpose whenever their directions change: a
  // mirror, or unequal factors. A uniform positive scale keeps them as they are.
  const bool uniform = scale.x > 0.0 && scale.x == scale.y && scale.y == scale.z;
  if (!uniform) {
    // Reached by (1, 1, 2) for its unequal factors and by (-1, -1, -1) because the test asks for a
    // positive x; (2, 2, 2) skips it.
    const Vector3<double> cof = V3_NormalScale(scale);
    for (Vector3<double>& n : gons->m_normals) n = (n * cof).Normalize();
  }
  return true;
}

// ---------------------------------------------------------------------------
// Model-wide operations

GonsA GonsA_EmptyLike(const GonsA& gnsa) {
  GonsA out;
  out.SetName(gnsa.GetName().c_str());
  // Must follow SetName, which makes the model visible; the other way round a hidden model would
  // come out visible.
  out.SetVisible(gnsa.IsVisible());
  out.resize(gnsa.size());
  return out;
}

Extent3<double> GonsA_GetExtent(const GonsA& gnsa) {
  Extent3<double> ext;
  bool first = true;
  for (const Gons1& part : gnsa) {
    for (const Vector3<double>& p : part.Positions()) {
      // The first point sets both ends, so the extent does not take in the default value's corners
      // as well.
      if (first) {
        ext = Extent3<double>(p, p);
        first = false;
      } else {
        ext.Extent(p);
      }
    }
  }
  return ext;
}

GonsA GonsA_SetUniqueName(const GonsA& gnsa_) {
  const std::vector<std::wstring> names = GonsA_UniqueNames(gnsa_);
  GonsA out(gnsa_);
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (names[i] != out[i].GetName()) out[i].SetName(names[i]);
  }
  return out;
}

// Empty names are filled from the part's place, so the third part becomes Gons_003. If all were
// empty, the numbers already make them distinct and the list is returned at once. Otherwise a
// filled name may equal one that was given, so filled names go through the unique pass too.
std::vector<std::wstring> Unique_Part_Names(std::vector<std::wstring> names) {
  bool allNamedHere = true;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].empty()) {
      names[i] = L"Gons_" + PartNumber3(std::int64_t(i) + 1);
    } else {
      allNamedHere = false;
    }
  }
  if (allNamedHere) return names;

  // All names are reduced before the first is taken, because names that differ only in other
  // characters can become equal here.
  for (std::wstring& name : names) name = String_Change_7bit(name);

  MessageMFC msg(L"", 0);
  msg.SetMessage(L"unique name ...");
  msg.SetBarMax(std::uint32_t(names.size()));
  UniqueNames taken;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names are taken in part order with the part number counted from 1, so an earlier part has
    // first claim on a name.
    names[i] = taken.Take(std::move(names[i]), std::int64_t(i) + 1);
    msg.SetBarInc();
  }
  return names;
}

std::vector<std::wstring> GonsA_UniqueNames(const GonsA& gnsa) {
  std::vector<std::wstring> names;
  names.reserve(gnsa.size());
  for (const Gons1& part : gnsa) names.push_back(part.GetName());
  return Unique_Part_Names(std::move(names));
}
