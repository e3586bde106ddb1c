// The lists an OBJ file is read into: positions, normals, texture
// coordinates and the corners of its faces, as the file numbers them, and
// the small rules in which the two readers differ. Shared by the OBJ
// reader's units; not for other readers.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "formats/obj_mqo_ply_ac3d/text_scan.h"
#include "geometry/vector.h"

namespace obj {

using V2 = Vector2<double>;
using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

// The two readers differ in small rules; each difference is one flag here.
struct Flavour {
  bool vectorMesh;
};

// Up to three numbers after a keyword, from the words nextWord() gives
// (empty at the end). The vector mesh takes a statement with fewer as the
// origin; the array mesh reads what is there.
template <typename V, std::size_t N, typename NextWordOf>
V ReadNumbers(NextWordOf nextWord, const Flavour& f) {
  std::array<double, N> v{};
  std::size_t n = 0;
  for (; n < N; ++n) {
    const std::string_view word = nextWord();
    if (word.empty()) break;
    v[n] = text_scan::ReadDouble(word);
  }
  if (n < N && f.vectorMesh) return V();
  if constexpr (N == 2) {
    return V(v[0], v[1]);
  } else {
    return V(v[0], v[1], v[2]);
  }
}

// The file's number of an item counted back when negative, then from 0.
inline std::int32_t FromFileNumber(std::int32_t v, std::size_t count) {
  const std::int64_t n = v < 0 ? std::int64_t(count) + v + 1 : v;
  return std::int32_t(std::clamp<std::int64_t>(n - 1, -2, 0x7FFFFFFF));
}

inline std::int32_t WithinOrNone(std::int32_t i, std::size_t count) {
  return i >= 0 && std::size_t(i) < count ? i : -1;
}

// The corners of the file's faces: (position, normal, texture coordinate)
// each, or the position alone in a file without normals and texture
// coordinates, where no corner can name one (a third of the room). Made
// unfilled, so that the pieces' reading on all processors touches its
// pages first.
class CornerList {
 public:
  CornerList() = default;
  CornerList(std::size_t count, bool positionsOnly)
      : m_width(positionsOnly ? 1 : 3),
        m_numbers(std::make_unique_for_overwrite<std::int32_t[]>(count * m_width)),
        m_size(count) {}

  std::size_t size() const { return m_size; }
  // Corners of a list of positions alone name no normal or texture
  // coordinate (-1).
  VL3 operator[](std::size_t k) const {
    const std::int32_t* const c = m_numbers.get() + k * m_width;
    return m_width == 1 ? VL3(c[0], -1, -1) : VL3(c[0], c[1], c[2]);
  }
  void Set(std::size_t k, const VL3& corner) {
    std::int32_t* const c = m_numbers.get() + k * m_width;
    c[0] = corner.x;
    if (m_width == 1) return;
    c[1] = corner.y;
    c[2] = corner.z;
  }
  // Moves count corners from `from` down to `to`.
  void MoveDown(std::size_t from, std::size_t count, std::size_t to) {
    std::copy_n(m_numbers.get() + from * m_width, count * m_width, m_numbers.get() + to * m_width);
  }
  // Keeps the first count corners.
  void Shorten(std::size_t count) { m_size = std::min(m_size, count); }

 private:
  std::size_t m_width = 3;
  std::unique_ptr<std::int32_t[]> m_numbers;
  std::size_t m_size = 0;
};

// Corners [first, first + size) of a list, numbered from 0.
class CornerSpan {
 public:
  CornerSpan(const CornerList& list, std::size_t first, std::size_t size)
      : m_list(&list), m_first(first), m_size(size) {}
  std::size_t size() const { return m_size; }
  VL3 operator[](std::size_t k) const { return (*m_list)[m_first + k]; }

 private:
  const CornerList* m_list;
  std::size_t m_first;
  std::size_t m_size;
};

// The file-wide lists, each piece's entries in their own place: the
// pieces are read into them side by side.
struct FileLists {
  std::vector<V3> positions;
  std::vector<V3> normals;
  std::vector<V2> texUV;
  CornerList corners;
  std::vector<std::uint32_t> faceEnds;
};

}  // namespace obj
