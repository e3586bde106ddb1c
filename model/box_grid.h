// A uniform grid over rectangles of the drawing plane, for finding the few
// faces (or parts) whose boxes may meet a segment's box without walking
// them all. A look-up gives a superset of the boxes that meet the box asked
// for, in ascending number, so that callers run their own exact tests in
// the same order as a walk over every number would.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "geometry/point.h"

// Inclusive overlap of two rectangles (l, b, r, t); touching counts.
inline bool BoxesMeet(const R4& a, const R4& b) {
  return a.l <= b.r && b.l <= a.r && a.b <= b.t && b.b <= a.t;
}

// The float at or below v (a NaN stays NaN).
float FloatDown(double v);
// The float at or above v.
float FloatUp(double v);

class BoxGrid {
 public:
  BoxGrid() = default;

  // Indexes boxes[k] under the number ids[k]; ids ascend. nearest, when
  // given, holds each box's nearest depth, which look-ups can ask to reach.
  void Build(std::span<const R4> boxes, std::span<const std::int32_t> ids,
             std::span<const double> nearest = {});
  void Clear();

  // The numbers whose boxes may meet box and whose nearest depth may reach
  // farther, each once: every one that does (and some that miss by less
  // than a float's rounding), in no particular order. buffer holds them;
  // it only grows.
  std::span<const std::int32_t> Near(const R4& box, double farther,
                                     std::vector<std::int32_t>* buffer) const {
    std::size_t count = 0;
    auto room = [&](std::size_t more) {
      if (buffer->size() < count + more) buffer->resize(2 * (count + more));
    };
    room(m_wide.size());
    for (const std::int32_t n : m_wide) (*buffer)[count++] = n;
    if (m_start.empty()) return std::span<const std::int32_t>(buffer->data(), count);
    const int cx0 = CellX(box.l), cx1 = CellX(box.r), cz0 = CellZ(box.b), cz1 = CellZ(box.t);
    // The boxes are tested without branching, which would guess wrong
    // about every other box: each number is written, and kept by counting
    // it.
    auto take = [&](std::uint32_t from, std::uint32_t to) {
      room(to - from);
      std::int32_t* out = buffer->data() + count;
      for (const Item* it = m_items.data() + from; it != m_items.data() + to; ++it) {
        *out = it->id;
        out += (it->l <= box.r) & (box.l <= it->r) & (it->b <= box.t) & (box.b <= it->t) &
               !(it->nearest > farther);
      }
      count = std::size_t(out - buffer->data());
    };
    // A box over several cells is taken in the first of them that the
    // look-up covers, so that it comes once: in the look-up's first column
    // every box of a cell, further right only those whose first column it
    // is; the same for rows. A cell's groups lie one after another.
    for (int z = cz0; z <= cz1; ++z) {
      const std::size_t row = std::size_t(z) * std::size_t(m_nx);
      for (int x = cx0; x <= cx1; ++x) {
        const std::uint32_t* g = m_start.data() + kGroups * (row + std::size_t(x));
        // Groups 0 and 1 hold the first column's boxes, 1 and 2 the first
        // row's.
        const std::size_t first = z == cz0 ? 0 : 1;
        const std::size_t last = x == cx0 ? (z == cz0 ? kGroups : 3) : 2;
        take(g[first], g[last]);
      }
    }
    return std::span<const std::int32_t>(buffer->data(), count);
  }

  // The numbers of Near that keep(number) accepts, ascending, in buffer;
  // keep tells which of them the caller wants at all, so that only those
  // are sorted.
  template <typename Keep>
  const std::vector<std::int32_t>& Find(const R4& box, double farther,
                                        std::vector<std::int32_t>* buffer, Keep&& keep) const {
    thread_local std::vector<std::int32_t> near;
    buffer->clear();
    bool ascending = true;
    for (const std::int32_t n : Near(box, farther, &near)) {
      if (!keep(n)) continue;
      if (!buffer->empty() && n < buffer->back()) ascending = false;
      buffer->push_back(n);
    }
    if (!ascending) std::sort(buffer->begin(), buffer->end());
    return *buffer;
  }

 private:
  // The groups of a cell's boxes, in this order: the cell is the first of
  // the box's columns but not of its rows, the first of both, the first of
  // its rows only, of neither. The boxes of a first column, and those of a
  // first row, are then one range each.
  static constexpr std::size_t kGroups = 4;
  static std::size_t Group(bool firstColumn, bool firstRow) {
    if (firstColumn) return firstRow ? 1 : 0;
    return firstRow ? 2 : 3;
  }
  // Monotone in v, so that overlapping ranges always share a cell.
  static int CellOf(double v, double origin, double inv, int n) {
    const double c = (v - origin) * inv;
    if (!(c > 0.0)) return 0;
    if (c >= double(n)) return n - 1;
    return int(c);
  }
  int CellX(double x) const { return CellOf(x, m_x0, m_invX, m_nx); }
  int CellZ(double z) const { return CellOf(z, m_z0, m_invZ, m_nz); }

  double m_x0 = 0.0;
  double m_z0 = 0.0;
  double m_invX = 0.0;
  double m_invZ = 0.0;
  int m_nx = 1;
  int m_nz = 1;
  // A number in a cell, with its box rounded outwards to floats (compact,
  // so that a look-up rejects most boxes without reading the caller's
  // data).
  struct Item {
    float l, b, r, t;
    std::int32_t id;
    // Rounded down; -infinity where no depths were given.
    float nearest;
  };
  // Group g of cell c holds m_items[m_start[4c + g] .. m_start[4c + g + 1]),
  // ascending.
  std::vector<std::uint32_t> m_start;
  std::vector<Item> m_items;
  // Boxes over too many cells, or not finite: candidates of every look-up.
  std::vector<std::int32_t> m_wide;
};

// A BoxGrid built where a look-up first needs it: any number of threads may
// ask for it at once, and one of them builds it. Moves take the grid as it
// is; nothing else may use the object while it is moved.
class LazyBoxGrid {
 public:
  LazyBoxGrid() = default;
  LazyBoxGrid(LazyBoxGrid&& other) noexcept
      : m_grid(std::move(other.m_grid)), m_ready(other.m_ready.load()) {}
  LazyBoxGrid& operator=(LazyBoxGrid&& other) noexcept {
    m_grid = std::move(other.m_grid);
    m_ready = other.m_ready.load();
    return *this;
  }

  // The grid, which build(BoxGrid*) makes if it is not there yet.
  template <typename Build>
  const BoxGrid& Get(Build&& build) const {
    if (!m_ready.load(std::memory_order_acquire)) {
      std::lock_guard<std::mutex> lock(m_lock);
      if (!m_ready.load(std::memory_order_relaxed)) {
        build(&m_grid);
        m_ready.store(true, std::memory_order_release);
      }
    }
    return m_grid;
  }
  void Clear() {
    m_grid.Clear();
    m_ready = false;
  }

 private:
  mutable BoxGrid m_grid;
  mutable std::mutex m_lock;
  mutable std::atomic<bool> m_ready{false};
};
