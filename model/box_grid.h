// A uniform grid over rectangles of the drawing plane, for finding the few
// faces (or parts) whose boxes may meet a segment's box without walking
// them all. A look-up gives a superset of the boxes that meet the box asked
// for, in ascending number, so that callers run their own exact tests in
// the same order as a walk over every number would.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/point.h"

// Inclusive overlap of two rectangles (l, b, r, t); touching counts.
inline bool BoxesMeet(const R4& a, const R4& b) {
  return a.l <= b.r && b.l <= a.r && a.b <= b.t && b.b <= a.t;
}

class BoxGrid {
 public:
  BoxGrid() = default;

  // Indexes boxes[k] under the number ids[k]; ids ascend.
  void Build(std::span<const R4> boxes, std::span<const std::int32_t> ids);
  void Clear();
  bool IsBuilt() const { return m_built; }

  // Every number whose box may meet box, ascending and without repeats.
  // Each number whose box meets box is among them. The list is the grid's
  // own while one cell holds them all, else it is made in buffer.
  std::span<const std::int32_t> Find(const R4& box, std::vector<std::int32_t>* buffer) const;

 private:
  int CellX(double x) const;
  int CellZ(double z) const;

  bool m_built = false;
  double m_x0 = 0.0;
  double m_z0 = 0.0;
  double m_invX = 0.0;
  double m_invZ = 0.0;
  int m_nx = 1;
  int m_nz = 1;
  // Cell c holds m_items[m_start[c] .. m_start[c + 1]), ascending.
  std::vector<std::int64_t> m_start;
  std::vector<std::int32_t> m_items;
  // Boxes over too many cells, or not finite: candidates of every look-up.
  std::vector<std::int32_t> m_wide;
};
