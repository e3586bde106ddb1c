#include "model/box_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A box over more cells than this is looked at by every look-up instead:
// a few long faces must not fill the grid.
constexpr std::int64_t kWideCells = 256;
// Cells a side at most.
constexpr int kMaxSide = 2048;

bool IsFinite(const R4& b) {
  return std::isfinite(b.l) && std::isfinite(b.b) && std::isfinite(b.r) && std::isfinite(b.t);
}

// Cells per side and their inverse size over [lo, hi].
void Axis(double lo, double hi, int side, int* n, double* inv) {
  const double size = hi - lo;
  if (side > 1 && size > 0.0 && std::isfinite(size)) {
    *n = side;
    *inv = double(side) / size;
  } else {
    *n = 1;
    *inv = 0.0;
  }
}

}  // namespace

// A float box so rounded holds the double one.
float FloatDown(double v) {
  const float f = float(v);
  return double(f) > v ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}

float FloatUp(double v) {
  const float f = float(v);
  return double(f) < v ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

void BoxGrid::Clear() { *this = BoxGrid(); }

void BoxGrid::Build(std::span<const R4> boxes, std::span<const std::int32_t> ids,
                    std::span<const double> nearest) {
  Clear();
  double x0 = 0.0, x1 = 0.0, z0 = 0.0, z1 = 0.0;
  bool any = false;
  for (const R4& b : boxes) {
    if (!IsFinite(b)) continue;
    if (!any) {
      x0 = b.l, x1 = b.r, z0 = b.b, z1 = b.t;
      any = true;
      continue;
    }
    x0 = std::min(x0, b.l), x1 = std::max(x1, b.r);
    z0 = std::min(z0, b.b), z1 = std::max(z1, b.t);
  }
  const int side = std::clamp(int(std::ceil(std::sqrt(double(boxes.size())))), 1, kMaxSide);
  m_x0 = x0;
  m_z0 = z0;
  Axis(x0, x1, side, &m_nx, &m_invX);
  Axis(z0, z1, side, &m_nz, &m_invZ);

  // Each cell's boxes fall in four groups by whether the cell is the first
  // of the box's columns and of its rows (see Group); counted, then placed
  // group by group in number order, so that every group ascends.
  const std::size_t cells = std::size_t(m_nx) * std::size_t(m_nz);
  m_start.assign(kGroups * cells + 1, 0);
  std::vector<char> wide(boxes.size(), 0);
  auto forCells = [&](const R4& b, auto&& visit) {
    const int cx0 = CellX(b.l), cx1 = CellX(b.r), cz0 = CellZ(b.b), cz1 = CellZ(b.t);
    for (int z = cz0; z <= cz1; ++z) {
      for (int x = cx0; x <= cx1; ++x) {
        visit(kGroups * (std::size_t(z) * std::size_t(m_nx) + std::size_t(x)) +
              Group(x == cx0, z == cz0));
      }
    }
  };
  std::uint64_t total = 0;
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    const R4& b = boxes[k];
    const int cx0 = CellX(b.l), cx1 = CellX(b.r), cz0 = CellZ(b.b), cz1 = CellZ(b.t);
    const std::int64_t covered = std::int64_t(cx1 - cx0 + 1) * std::int64_t(cz1 - cz0 + 1);
    if (!IsFinite(b) || covered > kWideCells) {
      wide[k] = 1;
      continue;
    }
    total += std::uint64_t(covered);
    if (total > std::numeric_limits<std::uint32_t>::max()) break;
    forCells(b, [&](std::size_t g) { ++m_start[g + 1]; });
  }
  // Item numbers fit 32 bits, or every box is looked at by every look-up.
  if (total > std::numeric_limits<std::uint32_t>::max()) {
    std::fill(wide.begin(), wide.end(), char(1));
    std::fill(m_start.begin(), m_start.end(), 0);
  }
  for (std::size_t g = 0; g < kGroups * cells; ++g) m_start[g + 1] += m_start[g];
  m_items.resize(std::size_t(m_start.back()));
  // Placed with the starts as cursors, which then stand one group on.
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    if (wide[k]) {
      m_wide.push_back(ids[k]);
      continue;
    }
    const R4& b = boxes[k];
    const float depth =
        k < nearest.size() ? FloatDown(nearest[k]) : -std::numeric_limits<float>::infinity();
    const Item item{FloatDown(b.l), FloatDown(b.b), FloatUp(b.r), FloatUp(b.t), ids[k], depth};
    forCells(b, [&](std::size_t g) { m_items[m_start[g]++] = item; });
  }
  for (std::size_t g = kGroups * cells - 1; g > 0; --g) m_start[g] = m_start[g - 1];
  m_start[0] = 0;
}
