// The tables of the suite's own hatches that every drawing of them shares
// (the device drawing and the SVG output): which lines of a grouped hatch
// are solid, dashed or left out, the size of the marks of a mark hatch, and
// the angle of a lattice hatch.
#pragma once

#include "geometry/point.h"
#include "geometry/point_array.h"

#include <vector>

// 'S' solid, 'D' dashed, '-' not drawn, for the line of index k of a grouped
// hatch (IsLineGroupHatch).
char LineKind(long code, int k);
bool IsLineGroupHatch(long code);

// The radius (or half side, for squares) of a mark hatch's marks as a
// multiple of the interval; 0 for the fixed-size dots.
struct MarkShape {
  bool square = false;
  double radius = 0;
};
// False for a code that is not a mark hatch.
bool MarkOf(long code, MarkShape* mark);

// The centres of a mark hatch's marks, spaced `a` along each hatch line
// (pairs of end points), centred in their steps. False, and none, when `a`
// is not a positive number or the marks would be more than
// PBH::kMaxHatchLines: a small interval over a large area would make millions.
bool MarkCentres(const P2A& lines, double a, std::vector<P2>* centres);

// The lattice hatches' tangent of their half angle; false for other codes.
bool LatticeOf(long code, double* x);

// The two turned copies of the hatch lines that a lattice hatch draws;
// false (copies untouched) for other codes.
bool LatticeCopies(const P2A& points, long code, P2A* first, P2A* second);

// The band of a decorated line from m to l, half wide on each side: its top
// (t0 to t1) and bottom (b0 to b1) edges.
// Cell c of n along it has the top edge a0 to a1 and the bottom c0 to c1.
struct BandCell {
  P2 a0, a1, c0, c1;
};
struct LineBand {
  P2 t0, t1, b0, b1;
  BandCell Cell(int c, int n) const;
};
LineBand BandOf(const P2& m, const P2& l, double half);
