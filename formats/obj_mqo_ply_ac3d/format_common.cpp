#include "formats/obj_mqo_ply_ac3d/format_common.h"

#include <algorithm>

#include <omp.h>

#include "formats/support/texture_path.h"
#include "model/mesh_read.h"

#include "foundation/file_ops.h"
#include "foundation/file_status.h"

std::wstring ExistingTexture(TextureResolver& textures, const std::wstring& reference,
                             bool firstInTree) {
  if (reference.empty()) return {};
  const std::wstring path = firstInTree ? textures.FullPath(reference) : textures.Path(reference);
  return File_IsExist(path, false) && !F_Stat::IsDirectory(path.c_str()) ? path : std::wstring();
}

std::vector<std::wstring> UniquePartNames(const GonsA& model, bool quoted) {
  std::vector<std::wstring> out;
  for (const std::wstring& name : GonsA_UniqueNames(model)) out.push_back(LineSafe(name, quoted));
  return out;
}

std::vector<PartText> PartTexts(const GonsA& model, const std::wstring& outName) {
  const std::vector<std::wstring> names = UniquePartNames(model, true);
  std::vector<PartText> parts;
  for (std::size_t i = 0; i < model.size(); ++i) {
    parts.push_back({names[i], LineSafe(GetSaveTexturePath(outName, model[i].GetTexture()), true),
                     model[i].GetColor()});
  }
  return parts;
}

d3D_PgonsA ArrayForWriting(const d3D_PgonsA& model, const std::wstring& outName,
                           std::vector<PartText>* parts) {
  d3D_PgonsA copy = model;
  copy.Rotate(P3(kTurnOut.x, kTurnOut.y, kTurnOut.z));
  copy.SetUniqueName();
  parts->clear();
  for (int i = 0; i < copy.GetCount(); ++i) {
    d3D_Pgons1& part = copy[i];
    GiveDefaultTexUV(&part);
    parts->push_back({LineSafe(part.GetName(), true),
                      LineSafe(GetSaveTextureName(outName, part.GetTexture()), true),
                      part.GetColor()});
  }
  return copy;
}

void PutLines(TextOut& out, const std::vector<std::wstring>& lines) {
  for (const std::wstring& line : lines) out.Wide(line).End();
}

namespace {

// The merged number of entry i of a part's list, looked up once per entry.
template <typename V, std::size_t W>
class ListMerge {
 public:
  explicit ListMerge(const std::vector<V>& list) : m_list(list), m_number(list.size(), -1) {}
  std::int32_t operator()(std::int32_t i) {
    if (i < 0) return -1;
    if (std::size_t(i) >= m_list.size()) return m_merge.Take(V());
    std::int32_t& n = m_number[std::size_t(i)];
    if (n < 0) n = m_merge.Take(m_list[std::size_t(i)]);
    return n;
  }
  std::vector<V> Release() { return m_merge.Release(); }

 private:
  const std::vector<V>& m_list;
  std::vector<std::int32_t> m_number;
  ValueMerge<V, W> m_merge;
};

// Whether the corners name their normals in non-decreasing order, as the
// normals computed for a part do (one per corner, or one per polygon).
bool NormalsInCornerOrder(const PolyList& polys) {
  std::int32_t last = -1;
  for (const auto& poly : polys) {
    for (const Vector3<std::int32_t>& c : poly) {
      if (c.y < 0) continue;
      if (c.y < last) return false;
      last = c.y;
    }
  }
  return true;
}

// Equal normals merged inside their own list: with the corners naming them
// in non-decreasing order, an entry is read before the merged list can
// reach it, so the list is rewritten in place. (Smoothed normals, one per
// corner, are the largest list a part has.)
class NormalsInPlace {
 public:
  explicit NormalsInPlace(std::vector<Vector3<double>> normals) : m_normals(std::move(normals)) {}

  std::int32_t operator()(std::int32_t n) {
    if (n < 0) return -1;
    if (std::size_t(n) >= m_normals.size()) return Add(Vector3<double>());
    if (n == m_lastSource) return m_lastMerged;
    m_lastSource = n;
    m_lastMerged = Add(m_normals[std::size_t(n)]);
    return m_lastMerged;
  }
  std::vector<Vector3<double>> Release() {
    m_normals.resize(m_count);
    m_normals.shrink_to_fit();
    return std::move(m_normals);
  }

 private:
  std::int32_t Add(const Vector3<double>& v) {
    const std::int32_t t = m_table.Insert(KeyOf(v));
    if (t >= 0 && std::size_t(t) < m_merged.size()) return m_merged[std::size_t(t)];
    if (t >= 0) m_merged.push_back(std::int32_t(m_count));
    if (m_count < m_normals.size()) {
      m_normals[m_count] = v;
    } else {
      m_normals.push_back(v);
    }
    return std::int32_t(m_count++);
  }

  std::vector<Vector3<double>> m_normals;
  std::size_t m_count = 0;  // the merged normals, at the front of the list
  ExactTable m_table{3};
  std::vector<std::int32_t> m_merged;  // merged number of each table number
  std::int32_t m_lastSource = -1;
  std::int32_t m_lastMerged = -1;
};

template <typename NormalOf>
void Renumber(Gons1* part, NormalOf normal) {
  ListMerge<Vector3<double>, 3> position(part->Positions());
  ListMerge<Vector2<double>, 2> tex(part->TexUVs());
  PolyList polys = part->TakePoly();
  for (auto& poly : polys) {
    for (Vector3<std::int32_t>& c : poly) c = {position(c.x), normal(c.y), tex(c.z)};
  }
  std::vector<std::vector<std::int32_t>> lines;
  lines.reserve(part->Lines().size());
  for (const auto& line : part->Lines()) {
    std::vector<std::int32_t> points;
    points.reserve(line.size());
    for (std::int32_t p : line) points.push_back(position(p));
    lines.push_back(std::move(points));
  }
  part->SetPoly(std::move(polys));
  part->SetLine(std::move(lines));
  part->SetPosition(position.Release());
  part->SetTexUV(tex.Release());
}

// Whether the corners (and, for the positions, the polyline points) first
// name the entries of a list in the list's own order, every entry, and
// nothing outside it: then numbering the equal values in list order is
// what merging them along the corners does.
class InListOrder {
 public:
  explicit InListOrder(std::size_t size) : m_size(size) {}
  void Visit(std::int32_t i) {
    if (i < 0) return;
    if (std::size_t(i) == m_next) {
      ++m_next;
    } else if (std::size_t(i) > m_next) {
      m_ok = false;
    }
  }
  bool Ok() const { return m_ok && m_next == m_size; }

 private:
  std::size_t m_size;
  std::size_t m_next = 0;
  bool m_ok = true;
};

std::int32_t NumberOf(const ExactNumbering& n, std::int32_t i) {
  return i < 0 ? -1 : n.numbers[std::size_t(i)];
}

// A large part whose lists are all used in list order is packed by
// numbering each list on all threads and renumbering the corners in place.
bool PackInListOrder(Gons1* part, bool normalsMerged, const ExactNumbering* positionNumbers) {
  constexpr std::size_t kLarge = 1 << 15;
  if (part->Polys().size() < kLarge || omp_in_parallel()) return false;
  InListOrder positions(part->Positions().size());
  InListOrder normals(part->Normals().size());
  InListOrder tex(part->TexUVs().size());
  for (const auto& poly : part->Polys()) {
    for (const Vector3<std::int32_t>& c : poly) {
      positions.Visit(c.x);
      if (!normalsMerged) normals.Visit(c.y);
      tex.Visit(c.z);
    }
  }
  for (const auto& line : part->Lines()) {
    for (std::int32_t p : line) positions.Visit(p);
  }
  if (!positions.Ok() || !(normalsMerged || normals.Ok()) || !tex.Ok()) return false;

  // The normals first: the largest list is given back before the next
  // one is numbered.
  ExactNumbering normal;
  if (!normalsMerged) {
    normal = ExactNumbers(part->Normals());
    part->SetNormal(ExactDistinct(part->Normals(), normal));
  }
  ExactNumbering numbered;
  if (positionNumbers == nullptr) numbered = ExactNumbers(part->Positions());
  const ExactNumbering& position = positionNumbers != nullptr ? *positionNumbers : numbered;
  part->SetPosition(ExactDistinct(part->Positions(), position));
  const ExactNumbering texUV = ExactNumbers(part->TexUVs());
  part->SetTexUV(ExactDistinct(part->TexUVs(), texUV));

  PolyList polys = part->TakePoly();
  const std::int64_t count = std::int64_t(polys.size());
#pragma omp parallel for schedule(dynamic, 4096)
  for (std::int64_t f = 0; f < count; ++f) {
    for (Vector3<std::int32_t>& c : polys[std::size_t(f)])
      c = {NumberOf(position, c.x), normalsMerged ? c.y : NumberOf(normal, c.y),
           NumberOf(texUV, c.z)};
  }
  part->SetPoly(std::move(polys));
  std::vector<std::vector<std::int32_t>> lines = part->Lines();
  for (auto& line : lines) {
    for (std::int32_t& p : line) p = NumberOf(position, p);
  }
  part->SetLine(std::move(lines));
  return true;
}

}  // namespace

void PackPart(Gons1* part, bool normalsMerged, const ExactNumbering* positionNumbers) {
  if (PackInListOrder(part, normalsMerged, positionNumbers)) return;
  if (normalsMerged) {
    Renumber(part, [](std::int32_t n) { return n; });
  } else if (NormalsInCornerOrder(part->Polys())) {
    NormalsInPlace normal(part->TakeNormal());
    Renumber(part, [&normal](std::int32_t n) { return normal(n); });
    part->SetNormal(normal.Release());
  } else {
    ListMerge<Vector3<double>, 3> normal(part->Normals());
    Renumber(part, [&normal](std::int32_t n) { return normal(n); });
    part->SetNormal(normal.Release());
  }
}

std::int32_t Renumbering::Take(std::size_t i) {
  if (i >= m_number.size()) m_number.resize(std::max(i + 1, m_number.size() * 2), -1);
  std::int32_t& n = m_number[i];
  if (n < 0) {
    n = std::int32_t(m_used.size());
    m_used.push_back(std::int32_t(i));
  }
  return n;
}

std::vector<std::int32_t> Renumbering::SortUsed() {
  std::sort(m_used.begin(), m_used.end());
  std::vector<std::int32_t> remap(m_used.size());
  for (std::size_t k = 0; k < m_used.size(); ++k) {
    std::int32_t& n = m_number[std::size_t(m_used[k])];
    remap[std::size_t(n)] = std::int32_t(k);
    n = std::int32_t(k);
  }
  return remap;
}

void Renumbering::Clear() {
  for (std::int32_t i : m_used) m_number[std::size_t(i)] = -1;
  m_used.clear();
}
