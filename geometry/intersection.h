// Crossings of lines, segments, rectangles and circles in the plane, arcs
// through three points or of a given radius in space, and the crossing of a
// line with a plane. Results are 1 for a result and 0 for none; where an
// output pointer is null the result is still computed and then discarded.
#pragma once

#include "geometry/point.h"

// The crossing of the infinite lines through the two segments (not tested to
// lie on either segment). A segment that is a single point gives that point,
// and 1 only when it lies within the other segment's x and y range.
int edit_get_X(double x1s, double y1s, double x1e, double y1e, double x2s, double y2s, double x2e,
               double y2e, double* Xx, double* Xy);
int GetLineX(const P2& l1s, const P2& l1e, const P2& l2s, const P2& l2e, P2* X);

// 1 with a point inside the rectangle when the segment's line crosses one of
// its diagonals there; 0 at once when the segment's box lies beside it.
int edit_chk_X(double xs, double ys, double xe, double ye, double l, double b, double r, double t,
               double* Xx, double* Xy);
int CheckLineX(const P2& s, const P2& e, const R4 r, P2* X);
// As above, and 1 also for a point segment inside the rectangle.
int CheckLineX(const P2& s, const P2& e, const R4 r);

// The foot of the perpendicular from pp on the line ls-le.
int GetPerpendicularX(const P2& ls, const P2& le, const P2& pp, P2* x);
// The two crossings of a line and a circle, the one nearer to ls first; a
// tangent line gives 0.
int GetLineCircleX(const P2& ls, const P2& le, const P2& cc, double r, P2* x1, P2* x2);
// The two crossings of two circles; x1 = c1 and x2 = c2 when there are none.
int GetCircleX(const P2& c1, double r1, const P2& c2, double r2, P2* x1, P2* x2);
// 1 when p0 lies on the segment p1-p2. The start point of a segment that is
// neither horizontal nor vertical is not on it; polygon code walking closed
// outlines meets every corner as the end of one side.
int PointOnLine(P2 p0, P2 p1, P2 p2);

// The arc with ends p1 and p2 through p3, running counter-clockwise from
// *arcS to *arcE; returns its radius, 0 (nothing written) for collinear
// points or a null output. Two coinciding points give a full circle.
double GetArcPoints2D(P2 p1, P2 p2, P2 p3, P2* arcC, P2* arcS, P2* arcE);
// The arc of radius r from ps to pe turning counter-clockwise about the unit
// normal lsn, of at most half a turn: its central angle, centre, unit start
// direction and unit start tangent.
int GetArcInfo(double r, const P3& ps, const P3& pe, const P3& lsn, double* aAngle, P3* aPc,
               P3* aLs, P3* aTs);
// The point at angle theta of the arc (theta 0: the start).
P3 GetArcPoint(const P3& pc, const P3& ls, const P3& ts, double r, double theta);
P3 GetArcPoint(double r, const P3& ps, const P3& pe, const P3& lsn, double theta);

// The parameter t of the crossing ls + t (le - ls) with the plane through fp
// with normal fnv (not limited to 0..1); 0 and t = 0 for a parallel line.
int GetLineFaceX(const P3& ls, const P3& le, const P3& fnv, const P3& fp, double* t);
