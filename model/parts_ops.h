// Operations that prepare a drawing model read from a 3D file for drawing
// and writing: merging neighbouring faces of one plane into larger convex
// faces, building and retyping ridges, clearing paint flags, wireframe lines
// from faces, binding neighbouring parts of one layer and style, and a part
// as a plain triangle list. The standard finish of a freshly read 3D model
// is PartsA_Fnc_MakeEdge.
#pragma once

#include <vector>

#include "geometry/point.h"
#include "geometry/point_array.h"
#include "model/gons.h"
#include "model/parts_array.h"

// ---- Point lists (points compared exactly)

// The first point appended when the last differs from it; 0 for fewer than
// two points.
int P3A_Close(P3A* pa);
// The last point removed when it equals the first; 0 for fewer than two.
int P3A_Open(P3A* pa);
// Finds in pa1p the first index i >= 1 whose point is p0_ while the point
// before it is p00; pa1p then becomes pa1 rotated to start at index i (pa1
// itself when i is its count), and i is returned. -1, pa1p unchanged, when
// there is none. Callers pass a closed copy of pa1 as pa1p.
long P3A_Sort(P3A* pa1p, const P3A& pa1, const P3& p0_, const P3& p00);
// Joins two outlines at the first side of pa0 that pa1 walks the other
// way: 0 and the joined outline in newPoints; 1 when they share no side,
// newPoints then holding pa0 without a closing point.
int P3A_JoinAdjacent(const P3A& pa0, const P3A& pa1, P3A* newPoints);

// ---- Parts

// The points of each face in fpa and its unit normal in fnv ((0, 0, 0)
// for a face without area); 0 for a part without faces.
int Parts_Fnc_GetNormal(const Parts& parts, std::vector<P3A>* fpa, P3A* fnv);
// One face (paint 0) per point list, in order.
int Parts_SetFace(Parts* parts, const std::vector<P3A>& pntAry);

// The face operations below rebuild the part's element store: the faces
// they keep, then the part's names, then its lines, circles, polylines,
// splines, points, texts and vertices; ridges are dropped (they name faces
// by number), and the draw switches, eye and scale are those of a new part.
// Layer and style stay.

// Drops faces of fewer than three points and triangles with two equal
// corners; a quadrilateral closed on its first point becomes a triangle.
int Parts1_RemoveLineFace(Parts1* parts);
// Faces grouped by the direction of their normals: -z, +z, -x, +x, -y, +y,
// the plane directions, the general ones, then the rest, each group in face
// order; every face gets paint flag 0.
int Parts1_SortNormalVector(Parts1* parts);
// One pass over neighbours in face order: a pair whose normals agree, that
// shares a side and joins into a flat convex outline becomes one face
// (paint 1 when it has more than four points). 1 when a pair was merged.
int Parts1_MakeConvexAdjacent1(Parts1* parts);
// Passes until none merges: the result of repeated single passes (two
// rounds of at most as many passes as the part has faces), reached in time
// near linear in the number of faces.
int Parts1_MakeConvexAdjacentN(Parts1* parts);

// Ridge types changed by chgType: 'N' every ridge sharp; 'h' ridges
// between two faces by the directions and angle of their normals ('e'
// coplanar, 'h' smooth below 30 degrees, 'N'); 'w' smooth ridges that run
// along an axis or plane, or lie between an axis-plane face and a
// quadrilateral, made sharp. Only types change, in the display copy too.
int Parts__Fnc_ChangeEdge(Parts* pParts, const int chgType);
// Paint flag 0 on every face.
int Parts__Fnc_ClearFacePaint(Parts* pParts);
// For a part without lines and ridges, one line per side of every face.
int Parts_Fnc_MakeWire(Parts* parts);
// The part's positions, all of them, with its faces as triangles: a
// triangle (or a quadrilateral closed on its first corner) by its own
// position numbers, any other face cut into triangles.
Gons3 Parts_ToGons3(const Parts& parts);

// ---- Models (every part in order)

// The finish of a 3D model: convex faces, ridges made and retyped ('w'),
// paint flags cleared. Unless force is set, a flat model or one with ridges
// is left as it is (1), and one without faces gives 0.
int PartsA_Fnc_MakeEdge(PartsA* pa, const int force);
// RemoveLineFace, SortNormalVector and MakeConvexAdjacentN on every part,
// the parts side by side on all processors.
int PartsA_Fnc_MakeConvex(PartsA* partsAry);
// Ridges made, then retyped ('h' first for 'w').
int PartsA_Fnc_ChangeEdge(PartsA* partsAry, const int chgType);
// Display copies dropped, ridges made and retyped 'h'.
int PartsA_Fnc_ReMakeEdge(PartsA* partsAry);
int PartsA_Fnc_ClearFacePaint(PartsA* partsAry);
int PartsA_Fnc_MakeWire(PartsA* partsA);

// New models in which each run of neighbouring parts with equal layer and
// style is one part (the extent form also needs their extents to meet);
// parts without positions drop out.
PartsA PartsA_BindSameStyle(const PartsA& pa);
PartsA PartsA_BindSameExtent(const PartsA& pa);

// 1 when the model's extent has a width, depth or height of exactly 0.
int PartsA_Is2D(const PartsA& pa);
int PartsA_Is3D(const PartsA& pa);
