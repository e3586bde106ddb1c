/*
 * Draws lines, polylines, rectangles and circles in the default set's pen style, as a decorated
 * band or as dashes stepped along the pixels. The NoSolid calls read the style from LogPBH and cut
 * a decorated line into cells. The strokes of those cells, like undecorated lines, end in
 * DrawNoSolidLine, which takes its dash style from the pen selected in the context instead, so
 * both have to be set before a call. Two static counters, the dash phase and the turn of short
 * segments, survive between calls, so what a call draws can depend on the one before it.
 */
#include "draw2d/hatch_kinds.h"
#include "draw2d/pbh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using platform::DC;
using platform::LOGPEN;
using platform::Point;
using platform::Rect;

namespace {

Point ToPoint(const P2& p) { return {int(p.x), int(p.y)}; }
P2 ToP2(Point p) { return P2(p.x, p.y); }

double Length(Point a, Point b) { return std::hypot(double(b.x - a.x), double(b.y - a.y)); }

// Whether a decorated cell lies wholly beside a raster display, where
// drawing it would show nothing.
bool CellOffDisplay(const DC* dc, const P2 (&corners)[4]) {
  if (dc->GetDeviceCaps(platform::TECHNOLOGY) != platform::DT_RASDISPLAY) return false;
  const double width = dc->GetDeviceCaps(platform::HORZRES);
  const double height = dc->GetDeviceCaps(platform::VERTRES);
  auto all = [&](auto outside) {
    return std::all_of(std::begin(corners), std::end(corners), outside);
  };
  return all([](const P2& p) { return p.x < 0; }) || all([](const P2& p) { return p.y < 0; }) ||
         all([&](const P2& p) { return p.x > width; }) ||
         all([&](const P2& p) { return p.y > height; });
}

void Segment(DC* dc, const P2& a, const P2& b) { PBH::DrawNoSolidLine(dc, ToPoint(a), ToPoint(b)); }

// The arc through m0 and m1 that rises `half` from their chord, on the right
// of m0 -> m1 (counter-clockwise from m0 to m1 about a centre on the left).
void CellArc(DC* dc, const P2& m0, const P2& m1, double half) {
  const double chord = m0.Distance(m1);
  if (chord == 0) return;
  // With a chord of 8 and a rise of 2 the radius is 64 / 16 + 1 = 5, and the centre lies 5 - 2 = 3
  // left of the chord's middle. A rise above half the chord makes that offset negative and puts
  // the centre on the right.
  const double radius = chord * chord / (8 * half) + half / 2;
  const P2 mid = m0.M(m1);
  const P2 left(-(m1.y - m0.y) / chord, (m1.x - m0.x) / chord);
  const P2 centre = mid + left * (radius - half);
  PBH::DrawNoSolidCirc(dc, ToPoint(centre), ToPoint(m0), ToPoint(m1));
}

// The step of arc points in degrees, kept within [low, high]; a step that is
// not a number (a radius and a band step of 0) takes the largest.
double ClampStep(double step, double low, double high) {
  // Tested first because std::clamp would hand a NaN back; an infinite step is clamped to high as
  // usual.
  if (std::isnan(step)) return high;
  return std::clamp(step, low, high);
}

std::vector<Point> ArcPoints(Point centre, Point start, Point end, double step) {
  P2A arc;
  arc.MakeArc(ToP2(centre), ToP2(start), ToP2(end), step);
  std::vector<Point> points;
  points.reserve(std::size_t(arc.GetSize()));
  for (int i = 0; i < arc.GetSize(); ++i) points.push_back(ToPoint(arc[i]));
  return points;
}

}  // namespace

int PBH::NoSolidLine(DC* dc, Point move, Point line) {
  const LOG_PBH& set = LogPBH;
  const int style = int(set.GetPStyle());
  const int userWidth = set.GetUWidth();
  if (style < 10 || userWidth <= 0 || userWidth < set.GetPWidth()) {
    return DrawNoSolidLine(dc, move, line);
  }
  const double half = std::max(1, userWidth) * 0.5;
  // A cell is never shorter than half the band's width. With a user width of 8 and a length of 10
  // the step is 10, and a line of 45 gets 4 cells.
  const double step = std::max(half, double(std::max(1, set.GetULength())));
  const double length = std::max(1.0, Length(move, line));

  const P2 m = ToP2(move);
  const P2 l = ToP2(line);
  const LineBand band = BandOf(m, l, half);

  const int n = int(length / step);
  // The counter runs on over calls: turns 0 and 3 draw the middle line, the others a stroke
  // between an end of the line and a point of the band, so a run of tiny segments still varies.
  if (n == 0) {
    // Too short for one cell: one of the band's short forms in turn.
    switch (shortSegment++ % 6) {
      case 1:
        Segment(dc, m, band.t1);
        break;
      case 2:
        Segment(dc, band.t0, l);
        break;
      case 4:
        Segment(dc, m, band.b1);
        break;
      case 5:
        Segment(dc, band.b0, l);
        break;
      default:
        Segment(dc, m, l);
        break;
    }
    return 1;
  }
  for (int c = 0; c < n; ++c) {
    const auto [a0, a1, c0, c1] = band.Cell(c, n);
    if (CellOffDisplay(dc, {a0, a1, c0, c1})) continue;
    // Parity comes from the cell's index, so cells skipped off the display do not shift the
    // alternation of styles 12 to 14.
    const bool odd = c % 2 == 1;
    switch (style) {
      case 10:
        Segment(dc, a0, a1);
        Segment(dc, c0, c1);
        break;
      case 11:
        Segment(dc, a0, c1);
        Segment(dc, a1, c0);
        break;
      case 12:
        if (odd) {
          Segment(dc, a0, a1);
        } else {
          Segment(dc, c0, c1);
        }
        Segment(dc, a0, c0);
        Segment(dc, a1, c1);
        break;
      case 13:
        if (odd) {
          Segment(dc, a1, c0);
        } else {
          Segment(dc, a0, c1);
        }
        break;
      case 14:
        // CellArc rises on the right of its direction, so swapping the two ends flips the bulge
        // and the cells alternate as a wave.
        if (odd) {
          CellArc(dc, a0.M(c0), a1.M(c1), half);
        } else {
          CellArc(dc, a1.M(c1), a0.M(c0), half);
        }
        break;
      default:
        Segment(dc, a0.M(c0), a1.M(c1));
        break;
    }
  }
  return 1;
}

int PBH::NoSolidPolyline(DC* dc, const std::vector<Point>& points) {
  for (std::size_t i = 1; i < points.size(); ++i) NoSolidLine(dc, points[i - 1], points[i]);
  return 1;
}

int PBH::NoSolidRectangle(DC* dc, const Rect& rect) {
  return NoSolidPolyline(dc, {{rect.left, rect.top},
                              {rect.left, rect.bottom},
                              {rect.right, rect.bottom},
                              {rect.right, rect.top},
                              {rect.left, rect.top}});
}

int PBH::NoSolidCircle(DC* dc, Point centre, Point start, Point end) {
  if (LogPBH.GetPStyle() == platform::PS_SOLID) {
    // The hollow brush keeps Ellipse from filling the inside; the old brush is put back below.
    const platform::Brush old =
        dc->SelectObject(platform::Brush(platform::LOGBRUSH{platform::BS_HOLLOW, 0, 0}));
    const int r = int(Length(centre, start));
    const int left = centre.x - r;
    const int right = centre.x + r;
    const int top = centre.y + r;
    const int bottom = centre.y - r;
    if (start == end) {
      dc->Ellipse(left, top, right, bottom);
    } else {
      dc->Arc(left, top, right, bottom, end.x, end.y, start.x, start.y);
    }
    dc->SelectObject(old);
    return 1;
  }
  std::vector<Point> points;
  GetCirclePoints(&points, centre, start, end);
  return NoSolidPolyline(dc, points);
}

int PBH::GetCirclePoints(std::vector<Point>* points, Point centre, Point start, Point end) {
  const double r = Length(centre, start);
  // Gives chords of about 2 pi pixels: a radius of 36 takes 10 degrees. Above a radius of 72 the
  // lower bound of 5 degrees takes over.
  double step = r > 1 ? 360 / r : 120;
  // Comes to 120 * length / r degrees, an arc of about two cell lengths: a radius of 100 and a
  // length of 10 give 12 degrees, about 21 pixels.
  if (LogPBH.GetPStyle() >= 10) step = 360 / (3 * r / LogPBH.GetULength());
  *points = ArcPoints(centre, start, end, ClampStep(step, 5, 120));
  return 1;
}

int PBH::DrawNoSolidLine(DC* dc, Point move, Point line) {
  if (move == line) return 1;
  Point first = move;
  Point second = line;
  if (line.x < move.x || line.y < move.y) std::swap(first, second);

  const LOGPEN pen = dc->GetCurrentPen().GetLogPen();
  const unsigned style = pen.lopnStyle & platform::PS_STYLE_MASK;
  if (style != platform::PS_SOLID) {
    // A short dashed piece would show no dash: it is drawn longer, unless it
    // falls on an odd multiple of the half millimetre.
    const double length = Length(first, second);
    // At least 1, so the division below never meets 0. With t = 4 a piece starting at x = 9 has k
    // = 2 and is drawn longer; one at x = 5 has k = 1 and stays as it is.
    const int t = std::max(1, MMtoLogPixel(dc, 0.5));
    if (length < 5 || length < t) {
      const int k = first.x / t;
      if (k % 2 != 1) {
        const double l = length == 0 ? 1 : length;
        // A length of 1 is stretched to 4, a length of 4 to 10: up to length 2 the added 3 pixels
        // decide, beyond it the factor 2.5.
        const double f = std::max(2.5, (l + 3) / l);
        second = {int(first.x + (second.x - first.x) * f), int(first.y + (second.y - first.y) * f)};
      }
    }
  }

  const int width = dc->GetDeviceCaps(platform::HORZRES);
  const int height = dc->GetDeviceCaps(platform::VERTRES);
  const Rect area{-width, -height, 2 * width, 2 * height};
  Rect box{std::min(first.x, second.x) - 1, std::min(first.y, second.y) - 1,
           std::max(first.x, second.x) + 1, std::max(first.y, second.y) + 1};
  box.right = std::max(box.right, box.left + 1);
  box.bottom = std::max(box.bottom, box.top + 1);
  const bool meets = box.left < area.right && area.left < box.right && box.top < area.bottom &&
                     area.top < box.bottom;
  // Only the dash styles near the display are stepped below. A metafile gets one line instead of
  // many little strokes, and a far-off line costs no loop.
  if (style < platform::PS_DASH || style > platform::PS_DASHDOTDOT || !meets ||
      dc->GetDeviceCaps(platform::TECHNOLOGY) == platform::DT_METAFILE) {
    if (dc->GetCurrentPosition() != first) dc->MoveTo(first);
    dc->LineTo(second);
    return 1;
  }

  // The pattern is drawn step by step with a solid pen, so that it follows
  // the pixels and carries on from the last segment of a polyline.
  const platform::Pen old =
      dc->SelectObject(platform::Pen(platform::PS_SOLID, pen.lopnWidth.x, pen.lopnColor));
  const int length = int(Length(first, second));
  // Grows with the pen: width 4 gives 2.25 pixels, while width 0 gives 0.75, which is raised to
  // 1.5.
  double step = (pen.lopnWidth.x * 0.75 + 0.5) * 0.5 + 0.5;
  if (step <= 1) step = 1.5;
  if (dc->GetCurrentPosition() != first) {
    dc->MoveTo(first);
    dashPhase = 0;
  }
  for (int i = 0; i < length / step; ++i) {
    const double f = i * step / length;
    const Point p{int(first.x + (second.x - first.x) * f), int(first.y + (second.y - first.y) * f)};
    const int phase = dashPhase++;
    bool draw = false;
    bool move = false;
    // A draw strokes from the last position to p, a move skips to p, and other phases leave the
    // position behind. Counted in steps, a dot is 1 on, 3 off; a dash 5 on (phase 7 across the
    // wrap to 2), 5 off; dash-dot 8 on, 4 off, 1 on, 4 off, 17 in all; dash-dot-dot 7 on, 4 off,
    // then twice 1 on, 4 off, 21 in all.
    switch (style) {
      case platform::PS_DOT:
        draw = phase % 8 == 1 || phase % 8 == 5;
        move = !draw;
        break;
      case platform::PS_DASH:
        draw = phase % 10 == 2 || phase % 10 == 9;
        move = phase % 10 == 7;
        break;
      case platform::PS_DASHDOT:
        draw = phase % 17 == 8 || phase % 17 == 13;
        move = phase % 17 == 0 || phase % 17 == 12;
        break;
      default:
        draw = phase % 21 == 7 || phase % 21 == 12 || phase % 21 == 17;
        move = phase % 21 == 0 || phase % 21 == 11 || phase % 21 == 16;
        break;
    }
    if (draw) dc->LineTo(p);
    if (move) dc->MoveTo(p);
  }
  // The loop stops short of second; this stroke ends on it, so a segment that starts there keeps
  // its phase.
  if (style == platform::PS_DASHDOT || style == platform::PS_DASHDOTDOT) dc->LineTo(second);
  ++dashPhase;
  dc->SelectObject(old);
  return 1;
}

int PBH::DrawNoSolidCirc(DC* dc, Point centre, Point start, Point end) {
  const double r = Length(centre, start);
  double step = ClampStep(r > 1 ? 360 / r : 90, 5, 90);
  if (LogPBH.GetPStyle() == platform::PS_SOLID) step = -1;
  const std::vector<Point> points = ArcPoints(centre, start, end, step);
  // Goes to DrawNoSolidLine, not NoSolidLine: the arcs of style 14 come through here and would
  // otherwise be cut into cells themselves.
  for (std::size_t i = 1; i < points.size(); ++i) DrawNoSolidLine(dc, points[i - 1], points[i]);
  return 1;
}
