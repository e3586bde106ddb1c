// The SVG file of a drawing model: a header of comment lines, the drawing
// mirrored in Y, moved to the origin and scaled to a diagonal of 1000 units,
// and one group per part with its pen; fills, hatches, dashes and texts come
// from the SvgOut builders.
#include <cmath>

#include "document/xml_writer.h"
#include "draw2d/conversions.h"
#include "draw2d/parts_render.h"
#include "draw2d/svg_out.h"
#include "foundation/number_text.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "geometry/spline.h"
#include "settings/profile.h"

namespace {

std::wstring N15(double v) { return ToString(v, 15); }

// A C library date text ("Dec 17 2026", "Thu Dec 17 13:00:00 2026") in fmt.
std::wstring Reformat(const std::wstring& text, const wchar_t* fmt) {
  return Time_Format(ParseTime(text.c_str()), fmt);
}

// Every line ends in CR LF, because the caller appends the scale line and the search text directly
// behind it and Lines cuts the whole at those marks.
std::wstring HeaderText(const std::wstring& size, const std::wstring& outName) {
  const std::wstring exe = GetModuleFileNameW();
  std::wstring h;
  // The empty wide literal in front of each macro makes the joined literal wide. __TIMESTAMP__ is
  // the last change of this source file, while __DATE__ and __TIME__ below give the moment of
  // compilation.
  h += L"SVG Exporter \t1.10\t" + Reformat(L"" __TIMESTAMP__, L"%Y/%m/%d %H:%M:%S") + L"\t" +
       Path_GetName(L"" __FILE__) + L"\r\n";
  h += L"EXE          \t    \t" + Reformat(L"" __DATE__, L"%Y/%m/%d") + L" " +
       Reformat(L"" __TIME__, L"%H:%M:%S") + L"\t" + exe + L"\r\n";
  h += L"Time         \t    \t" + Now_Format(L"%Y/%m/%d %H:%M:%S") + L"\r\n";
  h += L"Size         \t" + size + L"\r\n";
  h += L"Save         \t" + outName + L"\r\n";
  // The contact line is optional: without the setting the default is empty and no line is written.
  const std::wstring contact =
      Profile(Profile::GetReg_Common().c_str()).GetStr(L"Convert3D", L"HeaderContact", L"");
  if (!contact.empty()) h += contact + L"\r\n";
  h += L"変換精度\t" + std::to_wstring(SvgOut::GetPrecision()) + L"\r\n";
  h += L"UNICODE \t" + exe + L"\r\n";
  return h;
}

// The lines of a text cut at CR LF; a last line without one only when it
// is not empty.
std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::size_t at = 0;
  // "a\r\n\r\nb" gives "a", an empty line and "b"; "a\r\n" gives only "a", since at then equals
  // the size.
  for (std::size_t end; (end = text.find(L"\r\n", at)) != std::wstring::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  if (at < text.size()) lines.push_back(text.substr(at));
  return lines;
}

// Default band width and step of the decorated pen styles.
P2 DefaultBand(int penStyle) {
  // x stands in for the width and y for the length in ElementStyle.
  switch (penStyle) {
    case 11:
    case 14:
      return {6, 6};
    case 12:
      return {3, 6};
    case 13:
      return {6, 3};
    default:
      return {3, 3};
  }
}

// The part's pen and hatch values fitted to the mirrored and scaled drawing. The incline changes
// sign because mirroring in Y reverses the sense of angles, and the lengths are multiplied by the
// drawing's scale s.
MetricPBH ElementStyle(const Parts1& part, double s) {
  MetricPBH m = part.GetPBH();
  m.SetIncline(-part.GetIncline());
  m.SetUWidth(part.GetUWidth() * s);
  m.SetULength(part.GetULength() * s);
  m.SetInterval(part.GetInterval() * s);
  const P2 band = DefaultBand(m.GetPStyle());
  // The limits are tested after scaling, so unset and tiny values both get a default. With s = 4
  // and style 13, a width of 2 becomes 8, is below 10 and is replaced by 6; an interval of 2
  // becomes 8 and is raised to 10.
  if (m.GetUWidth() < 10) m.SetUWidth(band.x);
  if (m.GetULength() < 10) m.SetULength(band.y);
  if (m.GetInterval() < 10) m.SetInterval(10);
  return m;
}

P3A Flat(const P2A& points) {
  P3A pa;
  for (int i = 0; i < points.GetSize(); ++i) pa.Add(P3(points[i].x, points[i].y, 0));
  return pa;
}

// SVG paints in document order, so lines lie over the filled shapes and texts over both. Changing
// the order of these loops changes what covers what.
void AddElements(Xml_E* layer, const Parts1& part, const MetricPBH& m) {
  const bool noPen = part.GetPStyle() == 5;
  // With pen style 5 a shape without paint would show nothing, so it is left out. The test applies
  // to faces and circles only; lines and texts are added whatever the pen style.
  auto skipped = [&](const Face& f) { return f.GetCount() == 0 || (noPen && f.IsPaint() == 0); };
  for (int i = 0; i < part.GetSplineCount(); ++i) {
    const Face& f = part.Splines()[i];
    if (skipped(f)) continue;
    P2A curve;
    // The spline is turned into a list of points and written as a polyline, so the SVG holds no
    // curve commands for it.
    Spline1(part.GetPASpline(i)).GetVertex(&curve, 20);
    layer->AddChild(SvgOut::Polyline(Flat(curve), f.IsPaint(), m));
  }
  for (int i = 0; i < part.GetPolylineCount(); ++i) {
    const Face& f = part.Polylines()[i];
    if (!skipped(f)) layer->AddChild(SvgOut::Polyline(part.GetPAPolyline(i), f.IsPaint(), m));
  }
  for (int i = 0; i < part.GetFaceCount(); ++i) {
    const Face& f = part.Faces()[i];
    if (!skipped(f)) layer->AddChild(SvgOut::Polygon(part.GetPAFace(i), f.IsPaint(), m));
  }
  for (int i = 0; i < part.GetCircleCount(); ++i) {
    const ::Circle& c = part.Circles()[i];
    if (noPen && c.IsPaint() == 0) continue;
    const P3 centre = part.GetPosition(c.GetCenter());
    const P3 s = part.GetPosition(c.GetArcS());
    const P3 e = part.GetPosition(c.GetArcE());
    // Positions are compared, not point numbers: two different numbers at the same place also make
    // a full circle.
    layer->AddChild(s == e ? SvgOut::Circle(centre, c.GetRadius(), c.IsPaint(), m)
                           : SvgOut::Chord(centre, c.GetRadius(), s, e, c.IsPaint(), m));
  }
  for (int i = 0; i < part.GetLineCount(); ++i) {
    // The widths come from m, not from the part, so that the line gets the scaled and defaulted
    // values.
    layer->AddChild(SvgOut::NoSolidLine(part.GetPLineS(i), part.GetPLineE(i), m.GetPStyle(),
                                        m.GetPWidth(), m.GetUWidth(), m.GetULength()));
  }
  for (int i = 0; i < part.GetTextCount(); ++i) {
    const P3 p = part.GetPText(i);
    // This element sets neither fill nor stroke, so it inherits the drawing's fill of none and the
    // layer's stroke colour.
    Xml_E text(L"text", SvgOut::XmlChars(part.Texts()[i].GetText()).c_str());
    text.AddAttribute(L"x", N15(p.x));
    text.AddAttribute(L"y", N15(p.y));
    text.AddAttribute(L"text-anchor", L"middle");
    layer->AddChild(std::move(text));
  }
  for (int i = 0; i < part.GetTextHCount(); ++i) {
    const TextH& t = part.TextsH()[i];
    const std::wstring font = t.GetFont();
    // A face name starting with "@" is the Windows form for vertical writing, so such a horizontal
    // text goes out as a vertical one with its angles converted: IncX 0 and IncY 10 become 100 and
    // -10.
    const bool tate = !font.empty() && font[0] == L'@';
    const double incX = tate ? t.GetIncX() + 90 + t.GetIncY() : t.GetIncX();
    const double incY = tate ? -t.GetIncY() : t.GetIncY();
    layer->AddChild(SvgOut::Text(part.GetPTextH(i), t.GetText().c_str(), tate ? 1 : 0,
                                 t.GetHeight(), t.GetWidth(), incX, incY, font.c_str()));
  }
  for (int i = 0; i < part.GetTextVCount(); ++i) {
    const TextV& t = part.TextsV()[i];
    // A vertical text is passed with its own angles, without the conversion above.
    layer->AddChild(SvgOut::Text(part.GetPTextV(i), t.GetText().c_str(), 1, t.GetHeight(),
                                 t.GetWidth(), t.GetIncX(), t.GetIncY(), t.GetFont().c_str()));
  }
}

}  // namespace

// Works on a copy, so the caller's model keeps its place and size. The order matters: the original
// size is measured first, then the copy is mirrored, moved and scaled, and only then are the view
// box and stroke widths derived from it. Returns 1 when the export succeeded, otherwise 0.
int PartsA_ToSVG(const PartsA& partsAry, const wchar_t* outName, const wchar_t* searchText) {
  // Must come before any element is built, so that numbering does not carry on from an earlier
  // export.
  SvgOut::ResetClipPathCounter();
  PartsA pa = partsAry;
  const E6 first = pa.GetExtent();
  const std::wstring size = L"W = " + N15(first.W()) + L"\tD = " + N15(first.D());
  std::wstring header = HeaderText(size, outName != nullptr ? outName : L"");

  // The y axis of SVG points down. Mirroring changes the minimum corner, so the extent is taken
  // again for the move to the origin.
  pa.Inverse(Pi3(0, 1, 0));
  pa.Move(P3() - pa.GetExtent().min);
  const E6 moved = pa.GetExtent();
  double d = moved.min.Distance(moved.max);
  // A drawing of a single point has no diagonal; the lower limit keeps the division below finite.
  // Normally a flat drawing of 300 by 400 has d = 500 and s = 2.
  if (std::fabs(d) < 1e-7) d = 1e-7;
  const double s = 1000 / d;
  pa.Zoom(s);
  // Added only here because the factor is not known when the header is built; the size shown is
  // the one before scaling.
  header += L"大きさ補正\t" + ToString(moved.max - moved.min, 6) + L"\t\t" + N15(s) + L"\r\n";

  E6 ext = pa.GetExtent();
  // The view box frames the drawing with its texts and circles whole.
  E6 view = PartsA_PictureExtent(pa);
  // An extent that is a single point grows by one unit each way, so that neither the view box nor
  // the stroke width derived from it is zero.
  for (E6* e : {&ext, &view}) {
    if (e->min.x == e->max.x && e->min.y == e->max.y) {
      e->max.x += 1;
      e->max.y += 1;
    }
  }
  // The view box is origin and size, so that a drawing away from the
  // origin is seen whole.
  Xml_E root(L"svg");
  root.AddAttribute(L"viewBox", N15(view.min.x) + L" " + N15(view.min.y) + L" " + N15(view.W()) +
                                    L" " + N15(view.D()) + L" ");
  root.AddAttribute(L"xmlns", L"http://www.w3.org/2000/svg");

  Xml_E head(L"g");
  if (searchText != nullptr) header += searchText;
  for (const std::wstring& line : Lines(header)) head.AddChild(SvgOut::MakeComment(line));
  root.AddChild(std::move(head));

  // The default stroke follows the scaled drawing: a diagonal of 1000 gives about 0.67.
  const double w0 = ext.min.Distance(ext.max) / 1500;
  Xml_E drawing(L"g");
  drawing.AddAttribute(L"stroke-width", N15(w0));
  drawing.AddAttribute(L"fill", L"none");
  std::wstring dashes[5];
  // Dash strings depend only on style and default width, so they are made once for all parts;
  // entry 0 stays empty.
  for (int style = 1; style <= 4; ++style) dashes[style] = SvgOut::GetDashString(style, w0);

  for (const Parts1& part : pa.PartList()) {
    Xml_E layer(L"g");
    layer.AddAttribute(L"stroke", SvgOut::RGB_ToString(part.GetPColor()));
    // These comments record the pen values as the part holds them, without ElementStyle's changes.
    layer.AddChild(SvgOut::MakeComment(L"Layer  =" + part.GetLayer()));
    layer.AddChild(SvgOut::MakeComment(L"PColor =" + ToString_0B(part.GetPColor(), 16, 8)));
    layer.AddChild(SvgOut::MakeComment(L"PStyle =" + std::to_wstring(part.GetPStyle())));
    layer.AddChild(SvgOut::MakeComment(L"PWidth =" + N15(part.GetPWidth())));
    layer.AddChild(SvgOut::MakeComment(L"UWidth =" + N15(part.GetUWidth())));
    layer.AddChild(SvgOut::MakeComment(L"ULength=" + N15(part.GetULength())));
    layer.AddChild(SvgOut::MakeComment(L"HInt   =" + N15(part.GetInterval())));
    const double width = part.GetPWidth() * 3.543307;
    // A part gets its own stroke width only above 1: a pen width of 1 gives about 3.54, while 0.2
    // gives about 0.71 and inherits the drawing's default.
    if (width > 1) layer.AddAttribute(L"stroke-width", N15(width));
    const int style = part.GetPStyle();
    // The range test also keeps the style a valid index into dashes.
    if (style >= 1 && style <= 4 && !dashes[style].empty()) {
      layer.AddAttribute(L"stroke-dasharray", dashes[style]);
    }
    AddElements(&layer, part, ElementStyle(part, s));
    drawing.AddChild(std::move(layer));
  }
  root.AddChild(std::move(drawing));
  return Xml_Out::ExportI(root, outName) ? 1 : 0;
}
