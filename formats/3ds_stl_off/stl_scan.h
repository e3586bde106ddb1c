// The two STL parsers as walks over a file's bytes that hand every facet to
// a visitor, so that a solid and a mesh are both built in one pass. Shared
// by the vector-mesh functions and the drawing-model reader.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "geometry/vector.h"

template <typename T>
struct BasicStlFacet {
  Vector3<T> normal;
  std::array<Vector3<T>, 3> vertex;
  std::uint16_t color = 0;
};
// A facet in double precision, as the text walk reads it.
using StlFacet = BasicStlFacet<double>;

// A facet normal that is zero or not finite (many writers put 0 0 0 in
// every facet) is no normal: the facet's own, the unit normal of its corners
// in their order, takes its place (zero still for a facet without area).
template <typename T>
void STL_MendNormal(BasicStlFacet<T>* facet);

// The ASCII walk of the vector-mesh reader: "solid" opens a block, "facet"
// (with "normal" and three numbers) a facet, "outer loop" its loop, whose
// first three "vertex" lines are the corners, and "endloop" hands the facet
// over, its normal mended (STL_MendNormal); "endfacet" and "endsolid" close
// their levels. Keywords are whole tokens in any case; numbers read as far
// as they go.
// True when the text ends outside every solid ("endsolid" closed the last
// one), false for a text cut off inside one.
template <typename Visit>
bool STL_ScanASCII(std::string_view text, std::uint16_t color, Visit&& visit);

// One 50-byte record of a binary file: in single precision as stored, or
// widened to double; its normal mended (STL_MendNormal).
template <typename T>
void STL_DecodeRecord(const char* record, BasicStlFacet<T>* facet);

// The binary records after the header: at most the declared count of whole
// 50-byte records.
template <typename Visit>
void STL_ScanBinary(std::string_view bytes, Visit&& visit);
// The whole 50-byte records of a block of them (a rest is left alone), each
// as a BasicStlFacet<T>.
template <typename T = double, typename Visit>
void STL_ScanRecords(std::string_view records, Visit&& visit);

#include "formats/3ds_stl_off/stl_scan_impl.h"
