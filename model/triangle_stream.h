// A model of triangles handed to a drawing batch by batch, straight from
// where it is kept (a file): a picture of a large model then needs neither
// the model in memory nor a copy of it in the drawing's form.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "geometry/point.h"

// Triangles of one colour in the form a renderer takes them: for each of
// the three corners of every triangle its position, and its normal, as
// x, y, z.
struct TriangleBatch {
  std::uint32_t color = 0;  // 0x00BBGGRR
  std::span<const float> positions;
  std::span<const float> normals;
};

// What a drawing leaves out of a stream: the triangles of which it would
// show nothing. Corners are placed one at a time, so that a stream can place
// a position that several triangles share once.
class TriangleSieve {
 public:
  // Where a corner lands; not known where the sieve cannot tell, and a
  // triangle with such a corner is kept.
  struct Place {
    double x = 0;
    double y = 0;
    bool known = false;
  };
  virtual ~TriangleSieve() = default;
  // The place of the corner at x, y, z.
  virtual Place Locate(const float* xyz) const = 0;
  // Nothing would show of the triangle of the three corners' places.
  virtual bool Drops(const Place* corners) const = 0;
};

// The polygons of a part that the sieve drops, marked 1; a polygon of other
// than three corners (cornerCount(poly)) is kept. Each position is placed
// once, as the float a drawing is handed, and a corner numbering no position
// at the origin, as the positions' own look-up gives it. Each mark is its
// own triangle's alone, so the marks never depend on the number of threads.
template <typename Point, typename Polys, typename CornerCount>
std::vector<char> TriangleSieve_Dropped(const TriangleSieve& sieve, std::span<const Point> points,
                                        const Polys& polys, CornerCount cornerCount);

class TriangleStream {
 public:
  virtual ~TriangleStream() = default;
  // The extent of every corner, as d3D_PgonsA::GetExtent gives it for the
  // same triangles.
  virtual E6 GetExtent() const = 0;
  // Hands every triangle over, in the model's order; neighbouring batches
  // may have the same colour. False when the source failed on the way, and
  // nothing more is handed over.
  virtual bool ForEachBatch(const std::function<void(const TriangleBatch&)>& take) = 0;
  // ForEachBatch without the triangles the sieve drops, the others in the
  // model's order. By default each batch is sieved as it is handed over,
  // on every core.
  virtual bool ForEachSeenBatch(const TriangleSieve& sieve,
                                const std::function<void(const TriangleBatch&)>& take);
};

// Parts below this many positions or polygons are sieved on one core.
inline constexpr std::int64_t kSieveParallelItems = 4096;

template <typename Point, typename Polys, typename CornerCount>
std::vector<char> TriangleSieve_Dropped(const TriangleSieve& sieve, std::span<const Point> points,
                                        const Polys& polys, CornerCount cornerCount) {
  const auto locate = [&](std::size_t i) {
    const Point& p = points[i];
    const float xyz[3] = {float(p.x), float(p.y), float(p.z)};
    return sieve.Locate(xyz);
  };
  const float origin[3] = {0, 0, 0};
  const TriangleSieve::Place originPlace = sieve.Locate(origin);
  std::vector<char> dropped(polys.size(), 0);
  const auto polyCount = std::int64_t(polys.size());
  // With no fewer positions than corners, hardly any position is shared: each
  // corner is placed where it is needed, and no list of places as long as
  // the positions is made (of a large model, as large as the model's own).
  if (points.size() >= 3 * polys.size()) {
#pragma omp parallel for schedule(dynamic, 4096) if (polyCount >= kSieveParallelItems)
    for (std::int64_t f = 0; f < polyCount; ++f) {
      const auto& poly = polys[std::size_t(f)];
      if (cornerCount(poly) != 3) continue;
      TriangleSieve::Place corners[3];
      for (std::size_t k = 0; k < 3; ++k) {
        // A negative number, as any beyond the positions, reads the origin.
        const std::uint32_t n = std::uint32_t(poly[k].x);
        corners[k] = n < points.size() ? locate(n) : originPlace;
      }
      dropped[std::size_t(f)] = sieve.Drops(corners) ? 1 : 0;
    }
    return dropped;
  }
  // One place more, the origin's: a number outside the list reads it. A
  // place is kept as its x and y, and apart whether it is known: 17 B a
  // position where a Place takes 24, each set before it is read.
  const std::size_t placeCount = points.size() + 1;
  const auto xy = std::make_unique_for_overwrite<double[]>(2 * placeCount);
  const auto known = std::make_unique_for_overwrite<bool[]>(placeCount);
  const auto keep = [&](std::size_t i, const TriangleSieve::Place& p) {
    xy[2 * i] = p.x;
    xy[2 * i + 1] = p.y;
    known[i] = p.known;
  };
  keep(points.size(), originPlace);
  const auto pointCount = std::int64_t(points.size());
#pragma omp parallel for schedule(dynamic, 4096) if (pointCount >= kSieveParallelItems)
  for (std::int64_t i = 0; i < pointCount; ++i) keep(std::size_t(i), locate(std::size_t(i)));
  // A negative number turns into one past every position.
  const auto place = [&](std::int32_t n) {
    const std::size_t i = std::min(std::size_t(std::uint32_t(n)), points.size());
    return TriangleSieve::Place{xy[2 * i], xy[2 * i + 1], known[i]};
  };
#pragma omp parallel for schedule(dynamic, 4096) if (polyCount >= kSieveParallelItems)
  for (std::int64_t f = 0; f < polyCount; ++f) {
    const auto& poly = polys[std::size_t(f)];
    if (cornerCount(poly) != 3) continue;
    const TriangleSieve::Place corners[3] = {place(poly[0].x), place(poly[1].x), place(poly[2].x)};
    dropped[std::size_t(f)] = sieve.Drops(corners) ? 1 : 0;
  }
  return dropped;
}
