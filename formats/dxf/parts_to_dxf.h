// The drawing model written as DXF through DxfOut: the export of a whole
// drawing by file name (what PartsA_C3D::ExportDXF does), and the
// conversions of a drawing, of one part and of each kind of element.
//
// These are the drawing model's CnvDxfOut, CnvDxfName, ... members, made
// free functions named <class>_<member> that take the model first: the
// model must not know any file format, and only this folder knows both.
#pragma once

#include <string>

class DxfOut;
class Parts;
class PartsA;
class Scale;

// 0 when the extension of pathName is not "dxf" (in any case). Else the
// drawing's display form, as a 2D file when the drawing has no extent in z
// (in the parts' 2D coordinates) or as a 3D one, one layer per part in the
// part's colour; the result is what DxfOut::Close reports (1 written, 0
// not, an older file then left as it was). The drawing is not changed.
int PartsA_ExportDXF(const PartsA& drawing, const std::wstring& pathName);

// Every part in its layer (an empty name: the number of its colour) and
// colour. The layer is set before the colour, so a layer new to the writer
// takes the colour of the part before (7 for the first). 1.
int PartsA_CnvDxfOut(PartsA& drawing, DxfOut& dxf);
int PartsA_CnvDxfOut(PartsA& drawing, DxfOut& dxf, const Scale& scale);

// The part's names, lines, polylines, splines, circles and arcs, faces,
// texts, horizontal and vertical texts in the writer's current layer and colour; for a 2D writer
// in the part's 2D coordinates, made first when they are missing. 1.
int Parts_CnvDxfOut(Parts& part, DxfOut& dxf);
// The same but faces, on paper: the 2D coordinates through the scale. 0
// for a 3D writer or when the paper coordinates cannot be made, else 1.
int Parts_CnvDxfOut(Parts& part, DxfOut& dxf, const Scale& scale);
// The part alone (names, lines and faces) in the 3D file outName + ".dxf",
// layer "0", colour 7; what DxfOut::Close reports.
int Parts_CnvDxfOut(const Parts& part, const std::wstring& outName);

// One kind of element each, at paper coordinates when scale is not null,
// else in the writer's kind. 1.
//
// Names and plain texts are TEXT of height 10.
int Parts_CnvDxfName(const Parts& part, DxfOut& dxf, const Scale* scale);
int Parts_CnvDxfText(const Parts& part, DxfOut& dxf, const Scale* scale);
int Parts_CnvDxfLine(const Parts& part, DxfOut& dxf, const Scale* scale);
// Each polyline as a LINE per pair of consecutive corners, so that a drawing
// of polylines (an SVG import, say) does not come out empty.
int Parts_CnvDxfPolyline(const Parts& part, DxfOut& dxf, const Scale* scale);
// Each spline as a LINE per step of its curve (Spline1, 20 steps a span, in
// the plane written), the polyline the drawing shows for it. In a 3D file
// the curve's height follows its control points.
int Parts_CnvDxfSpline(const Parts& part, DxfOut& dxf, const Scale* scale);
// A circle whose start and end positions are one is a CIRCLE, else an ARC
// whose angles are the directions from the centre to those positions in
// the plane written (the 2D coordinates, or x and y in a 3D file).
int Parts_CnvDxfCircle(const Parts& part, DxfOut& dxf, const Scale* scale);
// 3DFACE at the 3D positions in every kind of file: triangles and quads as
// they are, larger faces cut into convex triangles; a face of fewer than
// three corners is left out.
int Parts_CnvDxfFace(const Parts& part, DxfOut& dxf, const Scale* scale);
// TEXT at the lower left corner of the text's box (turned and slanted), in
// the 2D coordinates or, in a 3D file, in the plane z of its position; the
// width factor is width / height, the oblique angle the slant with its sign
// turned (as the reader takes both back).
int Parts_CnvDxfTextH(const Parts& part, DxfOut& dxf, const Scale* scale);
// TEXT in the style VTEXT (plain TEXT in a 3D file) at the middle of the
// top of the column, laid out as the horizontal ones.
int Parts_CnvDxfTextV(const Parts& part, DxfOut& dxf, const Scale* scale);
