#include "formats/obj_mqo_ply_ac3d/format_common.h"

#include <algorithm>
#include "formats/support/texture_path.h"

#include "foundation/file_ops.h"
#include "foundation/file_status.h"

std::wstring ExistingTexture(const std::wstring& docPath, const std::wstring& reference,
                             bool firstInTree) {
  if (reference.empty()) return {};
  const std::wstring path =
      firstInTree ? GetTextureFullPath(docPath, reference) : GetTexturePath(docPath, reference);
  return File_IsExist(path, false) && !F_Stat::IsDirectory(path.c_str()) ? path : std::wstring();
}

std::vector<std::wstring> UniquePartNames(const GonsA& model, bool quoted) {
  // Only the names are made unique: a model of empty parts does it without
  // copying the geometry.
  GonsA names;
  for (const Gons1& part : model) {
    Gons1 named;
    named.SetName(part.GetName());
    names.push_back(std::move(named));
  }
  std::vector<std::wstring> out;
  for (const Gons1& part : GonsA_SetUniqueName(names))
    out.push_back(LineSafe(part.GetName(), quoted));
  return out;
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

}  // namespace

void PackPart(Gons1* part) {
  ListMerge<Vector3<double>, 3> position(part->Positions());
  ListMerge<Vector3<double>, 3> normal(part->Normals());
  ListMerge<Vector2<double>, 2> tex(part->TexUVs());
  // Corners on one position mostly carry equal normals (one per corner
  // after smoothing): the normal last merged at the position is tried
  // before the index of all normals.
  const std::vector<Vector3<double>>& normals = part->Normals();
  std::vector<std::pair<std::int32_t, std::int32_t>> lastAt;  // (source, merged) by position
  const auto normalAt = [&](std::int32_t p, std::int32_t n) {
    if (n < 0 || p < 0 || std::size_t(n) >= normals.size()) return normal(n);
    if (std::size_t(p) >= lastAt.size()) lastAt.resize(std::size_t(p) + 1, {-1, -1});
    auto& [source, merged] = lastAt[std::size_t(p)];
    if (source < 0 || !(normals[std::size_t(source)] == normals[std::size_t(n)])) {
      source = n;
      merged = normal(n);
    }
    return merged;
  };
  std::vector<std::vector<Vector3<std::int32_t>>> polys = part->TakePoly();
  for (auto& poly : polys) {
    for (Vector3<std::int32_t>& c : poly) {
      const std::int32_t p = position(c.x);
      c = {p, normalAt(p, c.y), tex(c.z)};
    }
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
  part->SetNormal(normal.Release());
  part->SetTexUV(tex.Release());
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
