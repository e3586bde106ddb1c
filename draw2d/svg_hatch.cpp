// Pens and brushes of the suite in SVG: dash arrays, the decorated line
// styles as groups of lines and arcs, and the hatches as groups of lines,
// marks and rectangles, with the geometry of the device drawing in drawing
// units.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "draw2d/hatch_kinds.h"
#include "draw2d/pbh.h"
#include "draw2d/svg_out.h"
#include "foundation/number_text.h"

namespace {

// Each thread writes its own documents, so each keeps its own turn.
thread_local int shortSegment = 0;

P3 To3(const P2& p) { return P3(p.x, p.y, 0); }

// The arc through m0 and m1 that rises `half` from their chord, its centre
// on the left of m0 -> m1.
Xml_E CellArc(const P2& m0, const P2& m1, double half, const MetricPBH& mpbh) {
  const double chord = m0.Distance(m1);
  // Coinciding ends give no direction to set a centre beside and would divide by zero below, so
  // the result is an empty element.
  if (chord == 0) return {};
  // The sagitta formula: a chord of 8 and a half of 2 give 64 / 16 + 1 = 5, with the centre 5 - 2
  // = 3 off the chord's middle, so the circle rises 2 beyond the chord on the other side.
  const double radius = chord * chord / (8 * half) + half / 2;
  const P2 left(-(m1.y - m0.y) / chord, (m1.x - m0.x) / chord);
  const P2 centre = m0.M(m1) + left * (radius - half);
  return SvgOut::Arc(To3(centre), radius, To3(m0), To3(m1), mpbh);
}

// Adds the line pairs as (decorated) lines of the pen.
void AddLines(Xml_E* group, const P2A& lines, const MetricP& pen) {
  // Points go in pairs; a last odd one is passed over.
  for (int k = 0; k + 1 < lines.GetSize(); k += 2) {
    group->AddChild(SvgOut::NoSolidLine(To3(lines[k]), To3(lines[k + 1]), pen));
  }
}

Xml_E LineGroupHatch(Xml_E group, const P2A& points, long code, const MetricPBH& mpbh) {
  Xml_E solid(L"g");
  Xml_E dashed(L"g");
  MetricP dashPen = mpbh.GetP();
  dashPen.SetPStyle(1);
  // The dash array sits on the group and its lines inherit it. dashPen has style 1, below 10, so
  // NoSolidLine draws those lines plain, while the solid ones keep the pen's own style and may
  // come out decorated.
  dashed.AddAttribute(L"stroke-dasharray", SvgOut::GetDashString(1, mpbh.GetPWidth()));
  bool anySolid = false;
  bool anyDashed = false;
  for (int k = 0; 2 * k + 1 < points.GetSize(); ++k) {
    const char kind = LineKind(code, k);
    if (kind == '-') continue;
    const P3 s = To3(points[2 * k]);
    const P3 e = To3(points[2 * k + 1]);
    if (kind == 'S') {
      solid.AddChild(SvgOut::NoSolidLine(s, e, mpbh.GetP()));
      anySolid = true;
    } else {
      dashed.AddChild(SvgOut::NoSolidLine(s, e, dashPen));
      anyDashed = true;
    }
  }
  // A group without lines is left out, and solid comes before dashed whatever the order of the
  // points.
  if (anySolid) group.AddChild(std::move(solid));
  if (anyDashed) group.AddChild(std::move(dashed));
  return group;
}

Xml_E MarkHatch(Xml_E group, const P2A& points, long code, const MarkShape& mark,
                const MetricPBH& mpbh) {
  const double a = mpbh.GetInterval();
  std::vector<P2> centres;
  if (!MarkCentres(points, a, &centres)) return group;

  if (mpbh.GetPStyle() != 0) group.AddAttribute(L"stroke-dasharray", L"0");
  double radius = std::max(1.0, a * mark.radius);
  // These codes replace the radius after the lower limit of 1 has been applied, which is how 0.6
  // and 0.3 can stand below it.
  if (code == 87) radius = 1;
  if (code == 88) radius = 0.6;
  if (code == 89) radius = 0.3;
  for (const P2& c : centres) {
    if (mark.square) {
      group.AddChild(SvgOut::Rect(c - P2(radius), c + P2(radius), P2(0, 0), 0, mpbh));
    } else {
      group.AddChild(SvgOut::Circle(To3(c), radius, 0, mpbh));
    }
  }
  return group;
}

}  // namespace

std::wstring SvgOut::GetDashString(long penStyle, double penWidth) {
  // Lengths are cut to whole units and carry a trailing blank: a width of 0.5 gives 7 and 2, so
  // style 3 becomes "7 2 2 2 ".
  const std::wstring l = std::to_wstring(long(penWidth * 15)) + L" ";
  const std::wstring s = std::to_wstring(long(penWidth * 5)) + L" ";
  switch (penStyle) {
    case 1:
      return l + l;
    case 2:
      return s + s;
    case 3:
      return l + s + s + s;
    case 4:
      return l + s + s + s + s + s;
    default:
      return L"0";
  }
}

std::wstring SvgOut::GetHatchString(long lbHatch) {
  const std::wstring_view name = PBH::HatchName(lbHatch);
  if (name.empty()) return L"HS_.....      \t" + std::to_wstring(lbHatch);
  std::wstring label(name);
  // Short names are filled to 14 characters so that the tab after them lines up; longer ones stay
  // whole.
  if (label.size() < 14) label.append(14 - label.size(), L' ');
  label += L"\t";
  static constexpr const wchar_t* kPictures[6] = {L"- - - ", L"||||||", L"\\\\\\",
                                                  L"//////", L"++++++", L"xxxxxx"};
  if (lbHatch >= 0 && lbHatch <= 5) label += kPictures[lbHatch];
  return label;
}

Xml_E SvgOut::NoSolidLine(const P3& moveP, const P3& lineP, long penStyle, double penWidth,
                          double usrWidth, double usrLength) {
  // Decoration needs a style of 10 or more and a band at least 1 wide and no narrower than the
  // pen; otherwise the plain line is drawn.
  if (penStyle < 10 || usrWidth < 1 || penWidth > usrWidth) return Line(moveP, lineP);
  const double half = std::max(1.0, usrWidth) * 0.5;
  const double step = std::max(half, std::max(1.0, usrLength));
  const P2 m(moveP.x, moveP.y);
  const P2 l(lineP.x, lineP.y);
  const double length = std::max(1.0, m.Distance(l));
  const double cells = length / step;
  // Beyond the hatch limit a band would only be a grey stripe: a line then.
  if (!(cells <= PBH::kMaxHatchLines)) return Line(moveP, lineP);
  // Rounded down: a length of 10 with a step of 3 makes 3 cells. The limit test is a negated <= so
  // that NaN, from infinite by infinite, also ends as a plain line and does not reach this
  // conversion.
  const int n = int(cells);

  const LineBand band = BandOf(m, l, half);

  Xml_E group(L"g");
  // Too short for one cell. Successive short pieces on a thread share six turns: 0 and 3 draw the
  // axis, the others a stroke between one of its ends and a corner of the band, so a curve cut
  // into short pieces still shows a pattern.
  if (n == 0) {
    switch (shortSegment++ % 6) {
      case 1:
        group.AddChild(Line(To3(band.t1), moveP));
        break;
      case 2:
        group.AddChild(Line(lineP, To3(band.t0)));
        break;
      case 4:
        group.AddChild(Line(To3(band.b1), moveP));
        break;
      case 5:
        group.AddChild(Line(lineP, To3(band.b0)));
        break;
      default:
        group.AddChild(Line(lineP, moveP));
        break;
    }
    return group;
  }
  const MetricPBH style;
  auto segment = [&](const P2& a, const P2& b) { group.AddChild(Line(To3(a), To3(b))); };
  for (int c = 0; c < n; ++c) {
    const auto [a0, a1, c0, c1] = band.Cell(c, n);
    const bool odd = c % 2 == 1;
    switch (penStyle) {
      case 10:
        segment(a0, a1);
        segment(c0, c1);
        break;
      case 11:
        segment(a0, c1);
        segment(a1, c0);
        break;
      case 12:
        if (odd) {
          segment(a0, a1);
        } else {
          segment(c0, c1);
        }
        segment(a0, c0);
        segment(a1, c1);
        break;
      case 13:
        if (odd) {
          segment(a1, c0);
        } else {
          segment(a0, c1);
        }
        break;
      case 14:
        // CellArc puts the centre to the left of its direction, so swapping the ends in alternate
        // cells turns the bulge to the other side and makes a wave.
        if (odd) {
          group.AddChild(CellArc(a0.M(c0), a1.M(c1), half, style));
        } else {
          group.AddChild(CellArc(a1.M(c1), a0.M(c0), half, style));
        }
        break;
      default:
        segment(a0.M(c0), a1.M(c1));
        break;
    }
  }
  return group;
}

Xml_E SvgOut::NoSolidLine(const P3& moveP, const P3& lineP, const MetricP& mp) {
  return NoSolidLine(moveP, lineP, mp.GetPStyle(), mp.GetPWidth(), mp.GetUWidth(), mp.GetULength());
}

// Without a reset, the first short piece of a document takes the turn after the thread's last one,
// and the same drawing can give different text from one writing to the next.
void SvgOut::ResetCounters() { shortSegment = 0; }

Xml_E SvgOut::DrawHatch(const R4& rect, const MetricPBH& mpbh) {
  const long code = mpbh.GetBHatch();
  P2A lines = PBH_GetRotateHatch(rect, (unsigned long)code, mpbh.GetIncline(), mpbh.GetInterval());
  if (lines.GetSize() > 0) {
    // Moves the middle of the lines' extent onto the middle of the rectangle; without lines there
    // is no extent to take.
    const P2 shift = rect.M() - lines.GetExtent().M();
    for (int i = 0; i < lines.GetSize(); ++i) lines[i] = lines[i] + shift;
  }
  // The overload for points makes its own group and label, so this has to come before the group
  // below is started.
  if (code > 20) return DrawHatch(lines, mpbh);

  Xml_E group(L"g");
  group.AddChild(MakeComment(GetHatchString(code)));
  const std::wstring colour = RGB_ToString(mpbh.GetBColor());
  if ((code >= 0 && code <= 5) || (code >= 16 && code <= 18)) {
    group.AddAttribute(L"stroke", colour);
    AddLines(&group, lines, mpbh.GetP());
  } else if (code == PBH::HS_Solid) {
    group.AddAttribute(L"stroke", colour);
    group.AddAttribute(L"fill", colour);
    group.AddChild(Rect(rect, P2(0, 0), 0, mpbh));
  } else if (code != PBH::HS_Hollow) {
    group.AddChild(MakeComment(L"lbHatch == " + std::to_wstring(code)));
    AddLines(&group, lines, mpbh.GetP());
  }
  return group;
}

Xml_E SvgOut::DrawHatch(const P2A& points, const MetricPBH& mpbh) {
  // Without points the result is a bare comment, not a group.
  if (points.GetSize() == 0) return MakeComment(L"SvgOut::DrawHatch\tpoints.GetCount()==0");
  const long code = mpbh.GetBHatch();
  Xml_E group(L"g");
  group.AddChild(MakeComment(GetHatchString(code)));
  // The first family that claims the code wins: line groups, then marks, then lattices of two line
  // sets; what is left becomes a filled rectangle over the extent.
  if (IsLineGroupHatch(code)) return LineGroupHatch(std::move(group), points, code, mpbh);
  MarkShape mark;
  if (MarkOf(code, &mark)) return MarkHatch(std::move(group), points, code, mark, mpbh);
  P2A first;
  P2A second;
  if (LatticeCopies(points, code, &first, &second)) {
    AddLines(&group, first, mpbh.GetP());
    AddLines(&group, second, mpbh.GetP());
    return group;
  }
  const std::wstring colour = RGB_ToString(mpbh.GetBColor());
  group.AddAttribute(L"stroke", colour);
  group.AddAttribute(L"fill", colour);
  const R4 e = points.GetExtent();
  // Corners are cut towards zero: -1.5 becomes -1 and 3.7 becomes 3.
  group.AddChild(Rect(R4(std::trunc(e.l), std::trunc(e.b), std::trunc(e.r), std::trunc(e.t)),
                      P2(0, 0), 0, mpbh));
  return group;
}
