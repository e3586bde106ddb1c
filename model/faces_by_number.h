// Faces added to a part by the numbers of another list's positions, in the
// place of Parts::SetFace of their points: where no two of those positions
// are equal, the look-up of each corner among the part's positions can only
// find the one position that a corner of the same number added, so the
// numbers are mapped instead of looked up. The mesh conversion and the face
// operations rebuild large parts this way.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/point_array.h"
#include "model/parts.h"

class FacesByNumber {
 public:
  // Whether faces numbered by the positions of `from` may be added this way
  // to a part that has no positions yet: no two positions equal, none NaN,
  // and a look-up that reaches every position the part will have.
  static bool Fits(const P3A& from);

  // to: a part without positions; from: the positions the numbers name,
  // which must outlive this object.
  FacesByNumber(Parts* to, const P3A& from);
  // Leaves the search direction where the look-ups would have left it.
  ~FacesByNumber();
  FacesByNumber(const FacesByNumber&) = delete;
  FacesByNumber& operator=(const FacesByNumber&) = delete;

  // Room for that many faces in the part.
  void Reserve(std::size_t faces);
  // SetFace of the points with these numbers (each below from's count).
  void Add(std::span<const std::int32_t> numbers, int paint);

 private:
  Parts* m_to;
  const P3A& m_from;
  // The part's number of each of from's positions, -1 until a face uses it.
  std::vector<std::int32_t> m_renumbered;
  std::vector<std::int32_t> m_face;
  bool m_backward;
};
