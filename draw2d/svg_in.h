// Reading SVG files into the drawing model: one drawing part per shape
// (line, polyline, polygon, rect, circle, ellipse, text, path), with the pen
// and brush that its presentation attributes and "style", inherited down
// the tree, give. Coordinates are mapped by the "transform" of the element
// and of the groups around it. Nothing outside the file is loaded (the XML
// reader skips a document type declaration whole and expands no entity of
// it).
#pragma once

#include <cstdint>
#include <string_view>

#include "document/xml_element.h"
#include "geometry/metric_pbh.h"
#include "model/parts_array.h"

// An affine map of SVG's coordinates: x' = a x + c y + e, y' = b x + d y + f.
struct SvgTransform {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  // The map of a "transform" list (matrix, translate, scale, rotate, skewX,
  // skewY, applied to the coordinates from the last one to the first); the
  // identity for a list that does not parse, as SVG asks.
  static SvgTransform Parse(std::string_view list);
  // `inner` first, then this one: a group's map of its child's coordinates.
  SvgTransform Of(const SvgTransform& inner) const;
  P3 operator()(double x, double y) const { return P3(a * x + c * y + e, b * x + d * y + f, 0); }
  P3 operator()(const P3& p) const { return (*this)(p.x, p.y); }
  double Det() const { return a * d - b * c; }
  // Whether the map keeps angles (and so circles round): a turn, a mirror
  // and one scale for both axes.
  bool IsSimilar() const;
  bool operator==(const SvgTransform&) const = default;
};

class SvgIn {
 public:
  SvgIn() = delete;

  // The root element of the file; empty when it cannot be read. A file in
  // which the XML reader finds no element is read through its edited copy.
  static Xml_E Read(const wchar_t* fileName);
  // The copy of the file with its document type declaration made a comment
  // (between the XML declaration and the root "<svg"), for a file whose
  // declaration the XML reader refuses: in Edit_SVG.tmp of the suite's
  // temporary folder, under the file's name, in a folder for its encoding
  // (UTF-8, UTF-16 and unknown ones are edited; Shift_JIS and others are
  // copied as they are). A copy made earlier in the run is reused; the
  // copies go at the program's end. Empty when no copy could be made.
  static std::wstring GetEditSVG(const wchar_t* fileName);
  // Adds the parts of element e and what lies below it to pa; false when
  // the element is left out (one of our own clipped fills, or a container
  // of definitions, metadata or styles).
  // `ctm` maps the element's coordinates (after its own "transform").
  static bool ToPartsA(PartsA* pa, const Xml_E& e, const MetricPBH& inherited,
                       const SvgTransform& ctm = {});
  // A copy of e with the properties of its "style" appended as attributes,
  // names and values trimmed.
  static Xml_E Style_ToAttributes(const Xml_E& e);
  // Applies stroke, fill, stroke-width and stroke-dasharray of e to style;
  // 1 when that changed it.
  static int Style_ToMPBH(MetricPBH* style, const Xml_E& e);
  // A colour text as 0x00BBGGRR: "#rgb", "#rrggbb", "rgb(r, g, b)" (numbers
  // or percentages) or one of the 147 keywords; 0xFFFFFFFF for "none",
  // white for an unknown word and 0 for an empty text.
  static std::uint32_t String_ToRGB(const wchar_t* value);

  // The shape converters: each appends one part (the path and the root
  // only when they hold geometry), or adds its elements to the last part
  // when that has the same style, and returns 1. `ctm` maps the element's
  // coordinates: a circle or arc that it does not keep round becomes a
  // spline or polyline through its mapped points.
  static int SVG(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm = {});
  static int Line(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm = {});
  static int Polyline(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh,
                      const SvgTransform& ctm = {});
  static int Polygon(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh,
                     const SvgTransform& ctm = {});
  static int Rect(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm = {});
  static int Circle(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh,
                    const SvgTransform& ctm = {});
  static int Ellipse(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh,
                     const SvgTransform& ctm = {});
  // A text centred on its point ("text-anchor" "middle", as our writer puts
  // them) is placed as our pictures centre it, by the metrics of its face.
  static int Text(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm = {});
  // Path data: M, L, H, V, C, A and Z drawn (relative forms too); S, Q and
  // T move the current point without drawing.
  static int Path(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh, const SvgTransform& ctm = {});
};

// The drawing of an SVG file as the model's import makes it: the parts of
// one style bound together, mirrored in y and moved to the origin, in
// place of out's parts. 0 (out untouched) when the file holds no SVG.
int SVG_ToPartsA(const wchar_t* fileName, PartsA* out);
