// The blended normals of the faces meeting at a position where so many
// corners meet that asking every pair of them would cost their number
// squared (a fan's apex, a polygon that comes back to its positions): the
// faces are looked up by their directions instead, in time near linear in
// their number.
#pragma once

#include <cstdint>
#include <span>

#include "geometry/vector.h"

// What blending asks of a face, kept together so that a comparison reads
// one cache line per face.
struct BlendFace {
  Vector3<double> unit;
  int code = 0;
  int axis = 0;

  static BlendFace Of(const Vector3<double>& n);
  // The same direction code or the same axis class, and no further apart
  // than the least cosine allows.
  bool Blends(const BlendFace& b, double leastCos) const {
    return (code == b.code || axis == b.axis) && unit.Dot(b.unit) >= leastCos;
  }
};

// One face at the position: its normal, its blending and how many of the
// position's corners are its own.
struct FaceAtPosition {
  Vector3<double> normal;
  BlendFace blend;
  std::uint32_t corners = 1;
};

// The unit normal of every face at the position into out, one a face: the
// normals of the faces that blend with face h (h among them where it blends
// with itself), face g's weighted by r_g (r_g + r_h) where r counts a face's
// corners at the position, as the pairs of corners there add them; h's own
// normal where that sum is zero. The weights and the faces taken are those
// of every pair asked; the sums are made in another order, so they may
// differ from those in their last bits.
void CrowdedPositionNormals(std::span<const FaceAtPosition> faces, double leastCos,
                            Vector3<double>* out);
