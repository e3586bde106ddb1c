// Vertex normals of both mesh forms under a smoothing angle: every polygon
// corner gets a normal of its own, its face's normal blended with those of
// the faces at the same position that lie within the angle and in a
// compatible direction class (geometry/normal.h).
#pragma once

#include <cstdint>
#include <vector>

#include "model/gons.h"
#include "model/pgons.h"

// A copy of the part with one normal per corner (area-weighted blend), or
// one per polygon when smoothAngle (degrees) is not in (0, 180). A part
// whose first corner has no texture coordinate gets them first.
d3D_Pgons1 CalcVertexNormal(const d3D_Pgons1& pgs1_, double smoothAngle);
// The same on a part it may take over, without copying it.
d3D_Pgons1 CalcVertexNormal(d3D_Pgons1&& pgs1_, double smoothAngle);
// The same on every part that has polygons.
d3D_PgonsA PgonsA_CalcVertexNormal(const d3D_PgonsA& pgsa_, double smoothAngle);
d3D_PgonsA PgonsA_CalcVertexNormal(d3D_PgonsA&& pgsa_, double smoothAngle);
// In place, with every blended face counting alike; one normal per polygon
// for smAngle 0 or from 180 on. False, and the part untouched, without
// polygons or positions.
bool Gons_CalcNormal(Gons* gons_, std::uint16_t smAngle);
// Gons_CalcNormal's smooth normals with equal normals then merged: the
// part's normals are the distinct values of the corners' normals, numbered
// in order of first use along the corners (exactly as Gons_Pack numbers
// them), without the list of one normal a corner. False, and the part
// untouched, for a flat angle (Gons_FlatNormals) as for a part without
// polygons or positions.
bool Gons_CalcPackedNormal(Gons* gons, std::uint16_t smAngle);
// The normals Gons_CalcNormal gives the part, the part left as it is: one a
// corner, in the order of the polygons and their corners, or one a polygon
// where Gons_FlatNormals says so; none without polygons or positions.
std::vector<Vector3<double>> Gons_CornerNormals(const Gons& gons, std::uint16_t smAngle);
// Gons_CornerNormals' normals of only the polygons that dropped (one mark a
// polygon, none for all) leaves at 0: one a corner of those, in order, a
// flat normal given at each of its polygon's corners. Only the corners on
// the positions those stand on are gone through, so a few polygons kept
// of a large part cost little more than one pass over its corners.
std::vector<Vector3<double>> Gons_KeptCornerNormals(const Gons& gons, std::uint16_t smAngle,
                                                    const std::vector<char>& dropped);
bool Gons_FlatNormals(std::uint16_t smAngle);
