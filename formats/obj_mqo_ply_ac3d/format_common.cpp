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
