// The number lists of the VRML and X3D readers, read straight from UTF-8
// text: pieces between commas and white space, a piece that is no number
// reading as 0; and the faces and polylines of their index lists, with every
// number checked against the list it points into.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "geometry/point_array.h"
#include "geometry/poly_corners.h"
#include "geometry/vector.h"

std::vector<double> List_Doubles(std::string_view text);
// Decimal integers, held at the 32-bit limits.
std::vector<std::int32_t> List_Integers(std::string_view text);
// Consecutive triples (pairs); a trailing incomplete group is ignored.
std::vector<Vector3<double>> List_Triples(std::string_view text);
std::vector<Vector2<double>> List_Pairs(std::string_view text);

// The counts of the lists that the indexes point into.
struct IndexLimits {
  std::size_t positions = 0;
  std::size_t normals = 0;  // one normal per face, in face order
  std::size_t texUVs = 0;
};

// Faces as one list of corners and the end of each face in it, so that a
// reader makes the face lists of either mesh form without a list per face
// in between.
struct FlatFaces {
  std::vector<Vector3<std::int32_t>> corners;
  std::vector<std::size_t> ends;
};

// The faces of an index list: -1 closes a face (also an empty one), corners
// after the last -1 form a last face. A corner is (position, normal, texture
// coordinate): the normal is the face's number while there are normals for
// it, the texture number the one at the same place of texIndex, or, without
// a texIndex list but with texture coordinates, the position number itself
// (as VRML and X3D define a missing texture index list). A corner
// whose position is outside the position list is dropped; a texture number
// outside its list reads as none (-1).
FlatFaces Index_Faces(const std::vector<std::int32_t>& coordIndex,
                      const std::vector<std::int32_t>& texIndex, const IndexLimits& limits);
// The faces as the vector mesh and as the array mesh keep them.
PolyList Faces_Nested(const FlatFaces& faces);
// Faces_Nested(Index_Faces(...)) made at once, without the flat list.
PolyList Index_Polys(const std::vector<std::int32_t>& coordIndex,
                     const std::vector<std::int32_t>& texIndex, const IndexLimits& limits);
std::vector<Pi3A> Faces_Pi3A(const FlatFaces& faces);
// The polylines of an index list, split at -1 as faces are; numbers outside
// the position list are dropped.
std::vector<std::vector<std::int32_t>> Index_Lines(const std::vector<std::int32_t>& coordIndex,
                                                   std::size_t positions);
// A colour channel given from 0 to 1: times 255, truncated, its low eight
// bits.
std::uint32_t Color_Channel(double v);
