// Splitting a triangle list into pieces that fit one 3DS object: at most
// 65535 vertices and 65535 faces each, faces kept in order, every piece
// numbering its own vertices. The 3DS and qx3 writers of both meshes write
// a part that does not fit as several objects of one material instead of
// letting the 16-bit counts and vertex numbers wrap.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "geometry/vector.h"

class d3D_Pgons1;
class d3D_PgonsA;

struct ObjectPiece {
  // The mesh's vertex number of each of the piece's vertices, in the order
  // the piece numbers them.
  std::vector<std::uint32_t> vertices;
  // The faces over the piece's numbers, flags 0.
  std::vector<Vector4<std::uint16_t>> faces;
  // The mesh's number of the piece's first face.
  std::size_t firstFace = 0;
};

// The pieces of the triangles over vertexCount vertices; every vertex
// number must be below vertexCount. One piece (numbered as the mesh) when
// everything fits; none for no triangles.
std::vector<ObjectPiece> Split_3DSObjects(
    const std::vector<std::array<std::uint32_t, 3>>& triangles, std::size_t vertexCount);

// The object name of piece k of a part named name: the name itself for the
// first piece, otherwise the last 10 characters of name + "_" + (k + 1).
std::wstring Piece_Name(const std::wstring& name, std::size_t k);

// A copy whose part names are unique (d3D_PgonsA::SetUniqueName) and, with
// cut, at most 10 characters long (their last 10, made unique again).
d3D_PgonsA Names_3DS(const d3D_PgonsA& model, bool cut);

// The last 10 characters of a name (the longest name 3DS objects and
// materials are given).
std::wstring Last10(const std::wstring& name);

// One part of the array mesh in triangles over vertices that pair position
// i with texture coordinate i (zero where the part has none), as the 3DS
// and qx3 writers of the array mesh write it.
struct PartMesh3DS {
  std::vector<P3> positions;
  std::vector<P2> texUV;
  std::vector<std::array<std::uint32_t, 3>> triangles;
};
// giveTexUV: a part whose first corner has no texture coordinate gets them
// first (size 100 x 100).
PartMesh3DS Triangulate_3DS(const d3D_Pgons1& part, bool giveTexUV);
