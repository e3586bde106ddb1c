// A model of triangles handed to a drawing batch by batch, straight from
// where it is kept (a file): a picture of a large model then needs neither
// the model in memory nor a copy of it in the drawing's form.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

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
