/*
 * Builds the SVG elements of single shapes and texts as Xml_E values that the caller puts into its
 * own tree. The closed shapes, chords and polylines first make their bare element and then hand it
 * with a bounding rectangle to ClipPath, which returns it as it is or wraps it with a fill from
 * DrawHatch. Coordinates pass through _ToStringP, so the cached precision setting governs them.
 * The clip path counter belongs to the thread while the precision cache is shared by all threads
 * behind a lock. Texts take their size and baseline from the metrics of the face, through FitText.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <numbers>

#include "draw2d/conversions.h"
#include "draw2d/svg_out.h"
#include "foundation/number_text.h"
#include "foundation/time_text.h"
#include "platform/text_codec.h"
#include "platform/text_engine.h"
#include "settings/profile.h"

namespace {

// Each thread writes its own documents, so each numbers its own clip paths.
thread_local int clipPathCounter = 0;

R4 Ordered(const P2& a, const P2& b) {
  return R4(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

R4 SquareAround(const P3& c, double r) {
  return Ordered(P2(c.x - r, c.y - r), P2(c.x + r, c.y + r));
}

// Starts from the first point, not from an empty rectangle, so that the origin is not drawn into
// the extent of a shape far from it. No points give a default R4.
R4 Extent2D(const P3A& pa) {
  if (pa.GetSize() == 0) return {};
  R4 rect(pa[0].x, pa[0].y, pa[0].x, pa[0].y);
  for (int i = 1; i < pa.GetSize(); ++i) rect.Extent(P2(pa[i].x, pa[i].y));
  return rect;
}

std::wstring ArcPath(const P3& c, double r, const P3& s, const P3& e) {
  const std::wstring rr = SvgOut::_ToStringP(r);
  return L"M" + SvgOut::_ToStringP(s.x) + L"," + SvgOut::_ToStringP(s.y) + L" A" + rr + L"," + rr +
         L" " + SvgOut::GetArcLargeOrSmall(c, s, e) + L" " + SvgOut::_ToStringP(e.x) + L"," +
         SvgOut::_ToStringP(e.y);
}

struct FontFamily {
  const wchar_t* font;
  const wchar_t* family;
};
// Each plain name stands before its "@" form because both share a family and FontOfFamily returns
// the first match.
constexpr FontFamily kFontFamilies[] = {
    {L"ＭＳ ゴシック", L"MS-Gothic"},   {L"@ＭＳ ゴシック", L"MS-Gothic"},
    {L"ＭＳ 明朝", L"MS-Mincho"},       {L"@ＭＳ 明朝", L"MS-Mincho"},
    {L"ＭＳ Pゴシック", L"MS-PGothic"}, {L"@ＭＳ Pゴシック", L"MS-PGothic"},
    {L"ＭＳ P明朝", L"MS-PMincho"},     {L"@ＭＳ P明朝", L"MS-PMincho"},
};

}  // namespace

std::wstring SvgOut::XmlChars(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (const wchar_t c : text) {
    const auto u = std::uint32_t(c);
    const bool allowed = u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) ||
                         (u >= 0xE000 && u <= 0xFFFD) || (u >= 0x10000 && u <= 0x10FFFF);
    if (allowed) out += c;
  }
  return out;
}

int SvgOut::GetPrecision() {
  static std::mutex lock;
  static ElapseTick tick;
  static int cached = -1;
  const std::lock_guard<std::mutex> hold(lock);
  // The -1 marks a value not read yet. A negative setting therefore never counts as cached and is
  // read again on each call.
  if (tick.GetElapse() < 11000 && cached >= 0) return cached;
  tick.Reset();
  cached = int(Profile(Profile::GetReg_Common().c_str()).GetInt(L"Dec", L"SvgOut::Precision", 15));
  return cached;
}

std::wstring SvgOut::_ToStringP(double v) { return ToString(v, GetPrecision()); }

std::wstring SvgOut::PointsToString(const P3A& pa) {
  std::wstring text;
  for (int i = 0; i < pa.GetSize(); ++i) {
    const P3 p = pa[i];
    text += _ToStringP(p.x) + L"," + _ToStringP(p.y) + L" ";
  }
  return text;
}

std::wstring SvgOut::RGB_ToString(std::uint32_t col) {
  wchar_t text[8];
  // The low byte is red, so 0x000000FF gives "#ff0000"; the top byte is ignored. Eight characters
  // hold "#", six digits and the terminator.
  std::swprintf(text, 8, L"#%02x%02x%02x", col & 0xFF, (col >> 8) & 0xFF, (col >> 16) & 0xFF);
  return text;
}

Xml_E SvgOut::MakeComment(const wchar_t* str) {
  Xml_E comment;
  comment.SetComment(XmlChars(str != nullptr ? str : L""));
  return comment;
}

std::wstring SvgOut::GetArcLargeOrSmall(const P3& c, const P3& s, const P3& e) {
  // The angles are negated so that they grow clockwise with y up, the direction that the sweep
  // flag 0 draws. An end below the start is lifted by one turn: from 0 to 90 degrees
  // counterclockwise, a_s is 0 and a_e is -90, then 270, which is over 180 and gives the large
  // arc. Exactly 180 counts as small.
  const double a_s = -P2(c.x, c.y).Incline(P2(s.x, s.y)) * 180 / std::numbers::pi;
  double a_e = -P2(c.x, c.y).Incline(P2(e.x, e.y)) * 180 / std::numbers::pi;
  if (a_s > a_e) a_e += 360;
  return a_e - a_s > 180 ? L"0 1,0" : L"0 0,0";
}

Xml_E SvgOut::Line(const P3& s, const P3& e) {
  Xml_E line(L"line");
  line.AddAttribute(L"x1", _ToStringP(s.x));
  line.AddAttribute(L"y1", _ToStringP(s.y));
  line.AddAttribute(L"x2", _ToStringP(e.x));
  line.AddAttribute(L"y2", _ToStringP(e.y));
  return line;
}

Xml_E SvgOut::Arc(const P3& c, double r, const P3& s, const P3& e, const MetricPBH& /*mpbh*/) {
  Xml_E path(L"path");
  path.AddAttribute(L"d", ArcPath(c, r, s, e));
  return path;
}

Xml_E SvgOut::Chord(const P3& c, double r, const P3& s, const P3& e, int paint,
                    const MetricPBH& mpbh) {
  // The clip path closes the open arc with a straight line from e to s, so the fill covers just
  // the segment although its rectangle spans the whole circle.
  return ClipPath(Arc(c, r, s, e, mpbh), paint, SquareAround(c, r), mpbh, 0);
}

Xml_E SvgOut::Circle(const P3& p, double r, int paint, const MetricPBH& mpbh) {
  Xml_E circle(L"circle");
  circle.AddAttribute(L"cx", _ToStringP(p.x));
  circle.AddAttribute(L"cy", _ToStringP(p.y));
  circle.AddAttribute(L"r", _ToStringP(r));
  return ClipPath(circle, paint, SquareAround(p, r), mpbh, 0);
}

Xml_E SvgOut::Polyline(const P3A& pa, int paint, const MetricPBH& mpbh) {
  Xml_E line(L"polyline");
  line.AddAttribute(L"points", PointsToString(pa));
  return ClipPath(line, paint, Extent2D(pa), mpbh, 0);
}

Xml_E SvgOut::Polygon(const P3A& pa, int paint, const MetricPBH& mpbh) {
  Xml_E gon(L"polygon");
  gon.AddAttribute(L"points", PointsToString(pa));
  return ClipPath(gon, paint, Extent2D(pa), mpbh, 0);
}

Xml_E SvgOut::Rect(const R4& rect, const P2& radii, int paint, const MetricPBH& mpbh) {
  // SVG allows no negative width or height, so the corners are put in order first.
  const R4 o = Ordered(rect.LB(), rect.RT());
  Xml_E box(L"rect");
  box.AddAttribute(L"x", _ToStringP(o.l));
  box.AddAttribute(L"y", _ToStringP(o.b));
  box.AddAttribute(L"width", _ToStringP(o.W()));
  box.AddAttribute(L"height", _ToStringP(o.H()));
  if (radii.x != 0 || radii.y != 0) {
    box.AddAttribute(L"rx", _ToStringP(radii.x));
    // A reader takes a missing ry from rx, so equal radii need only one attribute.
    if (radii.y != radii.x) box.AddAttribute(L"ry", _ToStringP(radii.y));
  }
  return ClipPath(box, paint, rect, mpbh, 0);
}

Xml_E SvgOut::Rect(const P2& s, const P2& e, const P2& radii, int paint, const MetricPBH& mpbh) {
  return Rect(Ordered(s, e), radii, paint, mpbh);
}

// The shape is copied twice, once as the visible outline and once inside the clipPath. The fill
// comes last in the group and so is painted over the outline. With paint 0 no number is used up.
Xml_E SvgOut::ClipPath(const Xml_E& clipP, int paint, const R4& rect, const MetricPBH& mpbh,
                       long /*dummy*/) {
  if (paint == 0) return clipP;
  Xml_E group(L"g");
  Xml_E outline(L"g");
  outline.AddChild(clipP);
  // Set on the group around the shape, this reaches the shape by inheritance, as the builders here
  // give it no stroke of its own.
  if (mpbh.GetPStyle() == 5) outline.AddAttribute(L"stroke", L"none");
  group.AddChild(std::move(outline));

  // The fill finds its clip path by this id, so ids must not repeat within a document.
  const std::wstring id = L"Clip-Path-" + ToString_0B(unsigned(++clipPathCounter), 10, 4);
  Xml_E clip(L"clipPath");
  clip.AddAttribute(L"id", id);
  clip.AddChild(clipP);
  group.AddChild(std::move(clip));

  Xml_E fill = DrawHatch(rect, mpbh);
  fill.AddAttribute(L"clip-path", L"url(#" + id + L")");
  group.AddChild(std::move(fill));
  return group;
}

// Resets the calling thread's counter only, so call it on the thread that builds the document.
void SvgOut::ResetClipPathCounter() { clipPathCounter = 0; }

SvgOut::TextFit SvgOut::FitText(const wchar_t* font) {
  // A large cell, so that the whole pixels of the metrics are fine enough.
  constexpr int kCell = 4096;
  platform::LOGFONTW lf;
  lf.lfHeight = kCell;
  lf.SetFaceName(font != nullptr ? font : L"");
  const platform::text::CellMetrics m = platform::text::Metrics(lf);
  TextFit fit;
  fit.family = platform::from_utf8(platform::text::FaceFamily(lf));
  // Without usable metrics the family is kept and the default size and baseline of TextFit stand;
  // this also avoids a division by zero.
  if (m.height <= 0) return fit;
  fit.size = m.em / m.height;
  // The middle of the cell lies height / 2 below its top and the baseline lies ascent below it.
  // With height 4096 and ascent 3072 the baseline is 1024 under the middle, which is 0.25 of the
  // height.
  fit.baseline = (m.ascent - m.height / 2.0) / m.height;
  return fit;
}

// Compares the whole string exactly, so a list of families as Text may write it has to be split by
// the caller first.
std::wstring SvgOut::FontOfFamily(std::wstring_view family) {
  for (const FontFamily& f : kFontFamilies) {
    if (family == f.family) return f.font;
  }
  return {};
}

Xml_E SvgOut::Text(const P3& pnt, const wchar_t* txt, int tate, double chrH, double /*chrW*/,
                   double incX_, double incY_, const wchar_t* font) {
  const std::wstring fontName = font != nullptr ? font : L"";
  std::wstring family;
  for (const FontFamily& f : kFontFamilies) {
    if (fontName == f.font) family = f.family;
  }
  // Viewers without the named font take the face our pictures draw in.
  const TextFit fit = FitText(fontName.c_str());
  if (!fit.family.empty()) family += (family.empty() ? L"" : L", ") + fit.family;
  Xml_E text(L"text", XmlChars(txt != nullptr ? txt : L"").c_str());
  if (tate != 0) text.AddAttribute(L"writing-mode", L"tb");
  text.AddAttribute(L"text-anchor", L"middle");
  text.AddAttribute(L"font-size", _ToStringP(chrH * fit.size));
  if (!family.empty()) text.AddAttribute(L"font-family", family);

  // Moves the baseline down so that the box is centred on pnt: chrH 12 with baseline 0.25 gives 3.
  // Vertical text gets no shift.
  const double dy = tate != 0 ? 0 : chrH * fit.baseline;
  const bool turned = std::fabs(incX_) > 1e-7;
  const bool slanted = std::fabs(incY_) > 1e-7;
  if (turned || slanted) {
    // A transform list acts from last to first: the baseline shift, the slant, the turn, then the
    // move to pnt. The text thus turns about pnt, and its shift turns with it. The angle changes
    // sign because SVG's positive rotation runs clockwise on the screen.
    std::wstring transform = L"translate(" + _ToStringP(pnt.x) + L"," + _ToStringP(pnt.y) + L")\t";
    if (turned) transform += L"rotate(" + _ToStringP(-incX_) + L",0,0)\t";
    if (slanted) transform += L"skewX(" + _ToStringP(incY_) + L")\t";
    if (dy != 0) transform += L"translate(0," + _ToStringP(dy) + L")\t";
    text.AddAttribute(L"transform", transform);
  } else {
    text.AddAttribute(L"x", _ToStringP(pnt.x));
    text.AddAttribute(L"y", _ToStringP(pnt.y + dy));
  }
  return text;
}

std::wstring ToString(const P3& p, int width) {
  auto field = [width](double v) {
    std::wstring s = ToString(v, 15);
    // Pads short numbers only; one longer than width is kept whole, so columns may widen but no
    // digit is lost.
    if (int(s.size()) < width) s.insert(0, std::size_t(width) - s.size(), L' ');
    return s;
  };
  return L"(" + field(p.x) + L"," + field(p.y) + L"," + field(p.z) + L")";
}
