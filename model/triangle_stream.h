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
};
