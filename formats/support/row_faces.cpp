/*
 * Joins each pair of neighbouring point rows into faces: rows of equal length become a strip of
 * cells, and a single point against a longer row becomes a fan.
 */
#include "formats/support/row_faces.h"

#include <cstddef>

namespace {

using V3 = Vector3<double>;

// Both rows must have the same length. Swapping them flips the winding: prev (0,0),(1,0) and next
// (0,1),(1,1) face +z with is_ccw, otherwise -z.
void add_cells(std::vector<RowFace>& faces, const PointRow& prev, const PointRow& next, bool is_ccw,
               bool div) {
  const PointRow& first = is_ccw ? prev : next;
  const PointRow& second = is_ccw ? next : prev;
  for (std::size_t k = 1; k < prev.size(); ++k) {
    const V3 a = first[k - 1];
    const V3 b = first[k];
    const V3 c = second[k];
    const V3 d = second[k - 1];
    const V3 n1 = (b - a).Cross(c - a).Normalize();
    const V3 n2 = (c - a).Cross(d - a).Normalize();
    if (!div || V3_is_near(n1, n2, 1e-7)) {
      faces.push_back({a, b, c, d});
      continue;
    }
    // A bent cell is split around its centre, each triangle keeping the winding of a, b, c, d.
    const V3 m = (a + b + c + d) * 0.25;
    faces.push_back({m, a, b});
    faces.push_back({m, b, c});
    faces.push_back({m, c, d});
    faces.push_back({m, d, a});
  }
}

// Triangles (pole, row[k], row[k-1]), or the other winding with reversed.
void add_fan(std::vector<RowFace>& faces, const V3& pole, const PointRow& row, bool reversed) {
  for (std::size_t k = 1; k < row.size(); ++k) {
    if (reversed) {
      faces.push_back({pole, row[k - 1], row[k]});
    } else {
      faces.push_back({pole, row[k], row[k - 1]});
    }
  }
}

}  // namespace

std::vector<RowFace> BuildFace(const std::vector<PointRow>& rows, bool is_ccw, bool div) {
  std::vector<RowFace> faces;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const PointRow& prev = rows[r - 1];
    const PointRow& next = rows[r];
    if (prev.empty() || next.empty()) continue;
    // Tested before the poles, so two single points yield nothing. Unequal rows without a pole
    // also add no faces.
    if (prev.size() == next.size()) {
      add_cells(faces, prev, next, is_ccw, div);
    } else if (prev.size() == 1) {
      add_fan(faces, prev[0], next, !is_ccw);
    } else if (next.size() == 1) {
      // A row closed against the later pole runs the other way round.
      add_fan(faces, next[0], prev, is_ccw);
    }
  }
  return faces;
}
