// A vector mesh of triangles handed to a drawing as a TriangleStream: its
// picture then needs neither the array mesh nor normals kept beside the
// model. A part without normals gets those GonsA_CalcNormal would give it,
// made for the time the part is handed over.
#pragma once

#include <vector>

#include "model/gons.h"
#include "model/triangle_stream.h"

class GonsA_TriangleStream : public TriangleStream {
 public:
  // The model is the caller's, and outlives the stream.
  explicit GonsA_TriangleStream(const GonsA& model) : m_model(model) {}

  // The model draws through a stream as the array mesh made of it draws:
  // untextured parts of triangles without polylines, whose corners number
  // positions and normals that are there.
  static bool Fits(const GonsA& model);

  E6 GetExtent() const override;
  bool ForEachBatch(const std::function<void(const TriangleBatch&)>& take) override;
  // Places each position once, however many triangles share it, and hands
  // over only the triangles kept.
  bool ForEachSeenBatch(const TriangleSieve& sieve,
                        const std::function<void(const TriangleBatch&)>& take) override;

 private:
  // The batches, without the triangles a sieve drops when one is given.
  bool Hand(const TriangleSieve* sieve, const std::function<void(const TriangleBatch&)>& take);

  const GonsA& m_model;
};
