// Reading SVG files into the drawing model: one drawing part per shape
// (line, polyline, polygon, rect, circle, ellipse, text, path), with the pen
// and brush that its presentation attributes and "style", inherited down
// the tree, give. Coordinates are kept as they stand: transforms are not
// applied. Nothing outside the file is loaded (the XML reader skips a
// document type declaration whole and expands no entity of it).
#pragma once

#include <cstdint>

#include "document/xml_element.h"
#include "geometry/metric_pbh.h"
#include "model/parts_array.h"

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
  static bool ToPartsA(PartsA* pa, const Xml_E& e, const MetricPBH& inherited);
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
  // when that has the same style, and returns 1.
  static int SVG(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh);
  static int Line(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh);
  static int Polyline(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh);
  static int Polygon(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh);
  static int Rect(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh);
  static int Circle(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh);
  static int Ellipse(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh);
  static int Text(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh);
  // Path data: M, L, H, V, C, A and Z drawn (relative forms too); S, Q and
  // T move the current point without drawing.
  static int Path(PartsA* pa, const Xml_E& e, const MetricPBH& mpbh);
};

// The drawing of an SVG file as the model's import makes it: the parts of
// one style bound together, mirrored in y and moved to the origin, in
// place of out's parts. 0 (out untouched) when the file holds no SVG.
int SVG_ToPartsA(const wchar_t* fileName, PartsA* out);
