// What the readers and writers of OBJ, Metasequoia, PLY and AC3D share
// beyond bytes in and out: texture references resolved next to the model
// file, the quarter turns between the y-up files and the z-up models, the
// comment header at the top of a written file, and the renumbering that
// builds a part from file-wide lists without copying them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/obj_mqo_ply_ac3d/text_out.h"
#include "formats/support/export_header.h"
#include "geometry/exact_index.h"
#include "geometry/vector.h"
#include "model/gons.h"
#include "model/pgons.h"

// The texture file that a reference in the model file docPath names, as
// GetTextureFullPath (firstInTree) or GetTexturePath resolve it; empty
// when no such file exists, so that the part stays untextured.
std::wstring ExistingTexture(const std::wstring& docPath, const std::wstring& reference,
                             bool firstInTree);

// +90 degrees about x, from a y-up file into the model; -90 degrees back.
inline const Vector3<double> kTurnIn{1.5707963267948966, 0.0, 0.0};
inline const Vector3<double> kTurnOut{-1.5707963267948966, 0.0, 0.0};

// The parts' names as the vector-mesh writers write them: unique among the
// parts (GonsA_SetUniqueName), with control characters (and, for quoted
// names, double quotes) replaced.
std::vector<std::wstring> UniquePartNames(const GonsA& model, bool quoted);

// What the Metasequoia and AC3D writers put into a part's quoted name and
// texture reference, and its colour.
struct PartText {
  std::wstring name;
  std::wstring texture;  // the reference to write
  std::uint32_t color;
};
// The vector mesh's parts: unique names, texture references for outName
// (GetSaveTexturePath).
std::vector<PartText> PartTexts(const GonsA& model, const std::wstring& outName);
// The array mesh as those writers write it: a copy turned y-up, with unique
// names and texture coordinates where the first corner has none; *parts
// receives its texts (references by GetSaveTextureName).
d3D_PgonsA ArrayForWriting(const d3D_PgonsA& model, const std::wstring& outName,
                           std::vector<PartText>* parts);

// The header block's lines, each ended by CR LF.
void PutLines(TextOut& out, const std::vector<std::wstring>& lines);

// Values stored once each, numbered in order of first use, through an
// index of exact values (geometry/exact_index.h). A value holding NaN is
// never equal to another and is stored anew.
template <typename V, std::size_t W>
class ValueMerge {
 public:
  std::int32_t Take(const V& v) {
    const std::int32_t n = m_table.Insert(KeyOf(v));
    if (n >= 0 && std::size_t(n) < m_listIndex.size()) return m_listIndex[std::size_t(n)];
    const std::int32_t at = std::int32_t(m_values.size());
    m_values.push_back(v);
    if (n >= 0) m_listIndex.push_back(at);
    return at;
  }
  // The values taken, leaving the merge empty for the next part.
  std::vector<V> Release() {
    m_table.Clear();
    m_listIndex.clear();
    return std::exchange(m_values, {});
  }

 private:
  ExactTable m_table{W};
  std::vector<std::int32_t> m_listIndex;  // list entry of each table number
  std::vector<V> m_values;
};

// Gons_Pack done through exact-value indexes: the part keeps only the
// values its polygons and polylines use, equal values once, numbered in
// order of first use.
void PackPart(Gons1* part);

// New numbers, in order of first use, for the entries of a file-wide list
// that one part uses: the part takes only those entries. Reused from part
// to part, at a cost proportional to the part.
class Renumbering {
 public:
  // The part's number for file entry i (taken now when new).
  std::int32_t Take(std::size_t i);
  // File entries in the order of their new numbers.
  const std::vector<std::int32_t>& Used() const { return m_used; }
  // Renumbers the entries taken so far in ascending file order; the result
  // maps each earlier number to its new one.
  std::vector<std::int32_t> SortUsed();
  // Forgets the part's numbers.
  void Clear();

 private:
  std::vector<std::int32_t> m_number;  // by file entry; -1 when unused
  std::vector<std::int32_t> m_used;
};
