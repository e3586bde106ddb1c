// SVG output of drawings: the element builders that turn geometry, pens,
// brushes, hatches and texts into elements of an Xml_E tree, and the writer
// of a whole drawing model as one SVG file. Coordinates are written as they
// are given (SVG's y axis points down; the writer mirrors the drawing
// first). Names and texts may hold anything: the XML writer escapes them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "document/xml_element.h"
#include "geometry/metric_pbh.h"
#include "geometry/point.h"
#include "geometry/point_array.h"
#include "model/parts_array.h"

class SvgOut {
 public:
  SvgOut() = delete;

  // ---- Numbers and texts

  // Significant digits of coordinates: the suite-wide setting "Dec" /
  // "SvgOut::Precision" (15), read again at most every 11 seconds.
  static int GetPrecision();
  static std::wstring _ToStringP(double v);
  // "x,y " per point; z is not written.
  static std::wstring PointsToString(const P3A& pa);
  // "#rrggbb" of a 0x00BBGGRR colour.
  static std::wstring RGB_ToString(std::uint32_t col);
  // text without the characters XML 1.0 cannot hold (control characters
  // but TAB, CR and LF, U+FFFE, U+FFFF, surrogate halves), which a file
  // must not carry and which no reader would show.
  static std::wstring XmlChars(std::wstring_view text);
  static Xml_E MakeComment(const wchar_t* str);
  static Xml_E MakeComment(const std::wstring& str) { return MakeComment(str.c_str()); }
  // The rotation and flags of the arc about c from s to e: "0 1,0" when it
  // turns more than 180 degrees clockwise (y up), else "0 0,0".
  static std::wstring GetArcLargeOrSmall(const P3& c, const P3& s, const P3& e);

  // ---- Element builders. A painted shape (paint non-zero) becomes a group
  // of its outline, its clip path and its fill or hatch clipped to it.

  static Xml_E Line(const P3& s, const P3& e);
  static Xml_E Arc(const P3& c, double r, const P3& s, const P3& e, const MetricPBH& mpbh);
  static Xml_E Chord(const P3& c, double r, const P3& s, const P3& e, int paint,
                     const MetricPBH& mpbh);
  static Xml_E Circle(const P3& p, double r, int paint, const MetricPBH& mpbh);
  static Xml_E Polyline(const P3A& pa, int paint, const MetricPBH& mpbh);
  static Xml_E Polygon(const P3A& pa, int paint, const MetricPBH& mpbh);
  // radii are the corner radii.
  static Xml_E Rect(const R4& rect, const P2& radii, int paint, const MetricPBH& mpbh);
  static Xml_E Rect(const P2& s, const P2& e, const P2& radii, int paint, const MetricPBH& mpbh);
  // clipP unchanged when paint is 0; otherwise the group described above,
  // the fill drawn over rect.
  static Xml_E ClipPath(const Xml_E& clipP, int paint, const R4& rect, const MetricPBH& mpbh,
                        long dummy);
  // Clip paths are numbered "Clip-Path-0001" on within a document: each
  // written file starts again (and so can a test).
  static void ResetClipPathCounter();

  // ---- Dashes, decorated lines and hatches

  // "stroke-dasharray" of the dashed pen styles 1 to 4; "0" for others.
  static std::wstring GetDashString(long penStyle, double penWidth);
  // The hatch code's name padded to 14 characters, a TAB, and a picture of
  // the device hatches.
  static std::wstring GetHatchString(long lbHatch);
  // A "line", or a "g" of the pieces of a decorated pen style (10 to 14)
  // along the line.
  static Xml_E NoSolidLine(const P3& moveP, const P3& lineP, long penStyle, double penWidth,
                           double usrWidth, double usrLength);
  static Xml_E NoSolidLine(const P3& moveP, const P3& lineP, const MetricP& mp);
  // The brush of mpbh over rect: hatch lines, marks or a solid rectangle.
  // A hatch interval that is not a positive finite number, or one that
  // would take more than PBH::kMaxHatchLines lines, draws no lines.
  static Xml_E DrawHatch(const R4& rect, const MetricPBH& mpbh);
  // The same on given hatch lines (pairs of end points).
  static Xml_E DrawHatch(const P2A& points, const MetricPBH& mpbh);
  // The short-line counter of NoSolidLine back to 0, for tests.
  static void ResetCounters();

  // ---- Texts

  // How a text in the drawing font `font` sits in SVG where our pictures
  // draw it: the family of the face they draw it in, and the font size and
  // the baseline's distance below the middle of the text's box, both per
  // unit of character height (which our pictures take as the face's cell).
  struct TextFit {
    std::wstring family;
    double size = 0.9;
    double baseline = 1.0 / 3;
  };
  static TextFit FitText(const wchar_t* font);
  // The drawing font that an SVG family stands for: the four Japanese
  // system fonts by the ASCII names the writer gives them; empty for others.
  static std::wstring FontOfFamily(std::wstring_view family);

  // A "text" centred on pnt as our pictures centre it: tate non-zero writes
  // vertically, chrH is the character height, incX_ the direction and incY_
  // the slant in degrees. The four Japanese system fonts get ASCII family
  // names, followed by the family of the face our pictures draw in.
  static Xml_E Text(const P3& pnt, const wchar_t* txt, int tate, double chrH, double chrW,
                    double incX_, double incY_, const wchar_t* font);
};

// "(x,y,z)" with each number in 15 digits right-aligned to width.
std::wstring ToString(const P3& p, int width);

// Writes pa as the SVG file outName (through a temporary file renamed over
// it); searchText, possibly null, adds header comment lines. pa is not
// changed. 1 when the file was written, else 0.
int PartsA_ToSVG(const PartsA& partsAry, const wchar_t* outName, const wchar_t* searchText);
