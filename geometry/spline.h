// Curves turned into polylines: the spline element of the drawing model (an
// interpolating cubic through its control points, natural at the ends of an
// open curve, periodic for a closed one), and one quadratic segment of a
// glyph outline. Only x and y take part in the curves.
#pragma once

#include <cstdint>

#include "geometry/point.h"
#include "geometry/point_array.h"

class Spline1 {
 public:
  Spline1() = default;
  // The points in order, leaving out a point exactly equal (x, y and z) to
  // the one kept before it; z is 0 for the 2D form.
  explicit Spline1(const P2A& points);
  explicit Spline1(const P3A& points);

  int GetCount() const { return points.GetCount(); }
  // A copy of the control point; (0, 0, 0) for a bad index.
  P3 operator[](int index) const { return points[index]; }

  // Fills p2a with the polyline of the curve, divCount output steps per
  // span between control points: the first control point, then the curve at
  // (count - 1) x divCount + 1 evenly spread parameters over the chord
  // length. A curve of one or two points, or with divCount below 1, gives
  // its points as they are. 0 (p2a untouched) without points.
  int GetVertex(P2A* p2a, int divCount) const;

 private:
  P3A points;
};

// The tables of a natural cubic spline through the N knots (x[i], y[i]),
// x ascending: z[i] is one sixth of the second derivative at knot i. With
// fewer than three knots the curve is the straight line (z all 0).
void S__maketable(const double* x, const double* y, double* z, int N);
// The spline at t; outside the knots the first or last piece goes on.
double S__spline(double t, const double* x, const double* y, const double* z, int N);
// The same for the periodic spline through the knots 0 .. N (arrays of
// N + 1 entries) with y[N] = y[0]; t is first brought into one period.
void PS__maketable(const double* x, const double* y, double* z, int N);
double PS__spline(double t, const double* x, const double* y, const double* z, int N);

// The open parametric spline through the N points (x[i], y[i]): p receives
// the chord-length parameter from 0 to 1, a and b the tables of x and y.
void S2__maketable2(double* p, const double* x, const double* y, double* a, double* b, int N);
void S2__spline2(double t, double* px, double* py, const double* p, const double* x,
                 const double* y, const double* a, const double* b, int N);
// The closed parametric spline through the points 0 .. N, the last one
// repeating the first (arrays of N + 1 entries).
void PS2_maketable2(double* p, const double* x, const double* y, double* a, double* b, int N);
void PS2_spline2(double t, double* px, double* py, const double* p, const double* x,
                 const double* y, const double* a, const double* b, int N);

// A point of a glyph outline: x then y, each 16.16 fixed point (a signed
// integer part in the high 16 bits).
struct POINTFX {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// Appends to lpptPolygon the points of the quadratic Bezier segment given by
// the three points at lppfSpline (start, control, end), without the start
// point and ending with the end point; returns their number (2 to 20 by the
// segment's size, 30 for larger ones).
int QSpline2Polyline(P2A* lpptPolygon, const POINTFX* lppfSpline);
