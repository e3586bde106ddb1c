/*
 * Maps hatch codes to line kinds, mark shapes and lattice angles, and computes positions for
 * marks, bands and turned copies. Each code table stands alone: MarkOf and LatticeOf answer false
 * for a code they do not hold and leave the output untouched. LineKind has no such answer, so its
 * code must first pass IsLineGroupHatch.
 */
#include "draw2d/hatch_kinds.h"

#include <cmath>
#include <numbers>

#include "draw2d/pbh.h"

// The line kinds of the grouped hatches by line index: 'S' solid, 'D'
// dashed, '-' not drawn.
char LineKind(long code, int k) {
  switch (code) {
    case 21:
      return k % 2 == 0 ? 'S' : 'D';
    case 22:
      return k % 2 == 0 ? 'S' : '-';
    case 23:
      return k % 2 == 0 ? 'D' : '-';
    default:
      break;
  }
  // Columns for k mod 4 = 0, 1, 2, 3.
  static constexpr const char* kGroups[13] = {"-SSS", "--SS", "---S", "-DSS", "-DDS",
                                              "--DS", "-SSD", "--SD", "---D", "-DSD",
                                              "-DDD", "--DD", "-SDS"};
  // Needs a code from 41 to 53 and k not negative, as the index is not checked. Code 44 with k = 5
  // reads column 1 of "-DSS", a 'D'.
  return kGroups[code - 41][k % 4];
}

bool IsLineGroupHatch(long code) {
  return (code >= 21 && code <= 23) || (code >= 41 && code <= 53);
}

bool MarkOf(long code, MarkShape* mark) {
  switch (code) {
    case 81:
    case 120:
      *mark = {false, 1.0};
      return true;
    case 82:
    case 110:
      *mark = {false, 0.5};
      return true;
    case 83:
    case 107:
      *mark = {false, 1.0 / 3};
      return true;
    case 84:
    case 105:
      *mark = {false, 0.25};
      return true;
    case 85:
      *mark = {true, 1.0 / 3};
      return true;
    case 86:
      *mark = {true, 0.25};
      return true;
    case 87:
    case 88:
    case 89:
      *mark = {false, 0};
      return true;
    case 114:
      *mark = {false, 1 / std::numbers::sqrt2};
      return true;
    default:
      return false;
  }
}

// The lattice hatches' tangent of their half angle.
bool LatticeOf(long code, double* x) {
  switch (code) {
    case 150:
      *x = 1.0;
      return true;
    case 152:
      *x = 0.8;
      return true;
    case 155:
      *x = 2.0 / 3;
      return true;
    case 157:
      *x = 4.0 / 7;
      return true;
    case 160:
      *x = 0.5;
      return true;
    case 165:
      *x = 0.4;
      return true;
    case 170:
      *x = 1.0 / 3;
      return true;
    default:
      return false;
  }
}

bool LatticeCopies(const P2A& points, long code, P2A* first, P2A* second) {
  double x = 0;
  if (!LatticeOf(code, &x)) return false;
  // Degrees: code 150 gives 45, code 160 about 26.57. The copies get opposite signs about one
  // shared origin.
  const double angle = std::atan(x) * 180 / std::numbers::pi;
  const P2 origin = points.GetExtent().M();
  *first = points;
  *second = points;
  PBH_RotateHatch(first, origin, angle);
  PBH_RotateHatch(second, origin, -angle);
  return true;
}

LineBand BandOf(const P2& m, const P2& l, double half) {
  const double direction = m.Incline(l);
  return {m.Spin(m + P2(0, half), direction), l.Spin(l + P2(0, half), direction),
          m.Spin(m + P2(0, -half), direction), l.Spin(l + P2(0, -half), direction)};
}

BandCell LineBand::Cell(int c, int n) const {
  // Cell c ends at the fraction where c + 1 starts, so neighbours share an edge: c = 1, n = 4
  // spans 0.25 to 0.5. n must not be 0.
  const double f0 = double(c) / n;
  const double f1 = double(c + 1) / n;
  return {t0 + (t1 - t0) * f0, t0 + (t1 - t0) * f1, b0 + (b1 - b0) * f0, b0 + (b1 - b0) * f1};
}

bool MarkCentres(const P2A& lines, double a, std::vector<P2>* centres) {
  centres->clear();
  if (!(a > 0) || !std::isfinite(a)) return false;
  const int count = lines.GetSize() / 2;
  double total = 0;
  for (int k = 0; k < count; ++k) total += std::ceil(lines[2 * k].Distance(lines[2 * k + 1]) / a);
  // Checked before anything is reserved; written negated so that a NaN total is refused too.
  if (!(total <= PBH::kMaxHatchLines)) return false;
  centres->reserve(std::size_t(total));
  for (int k = 0; k < count; ++k) {
    const P2 s = lines[2 * k];
    const P2 e = lines[2 * k + 1];
    const double n = s.Distance(e) / a;
    // n stays fractional to keep the spacing at exactly a: length 10 with a = 4 gives n = 2.5 and
    // centres at 2, 6 and 10, matching the ceil above. A line of length zero gets none.
    for (int t = 0; t < n; ++t) centres->push_back(s + (e - s) * ((t + 0.5) / n));
  }
  return true;
}
