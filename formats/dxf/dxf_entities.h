// The entities of a DXF drawing as plain values that mirror the file: LINE,
// POINT, CIRCLE, ARC, SOLID, 3DFACE, TEXT, POLYLINE with its VERTEX and
// SEQEND records, INSERT, and the ENDBLK record of a block, each with the
// group values it keeps; and DxfEntities, the entities of the ENTITIES
// section or of one block in one list per kind. Fields carry the names of the
// group values; the setters take a group value as its text. Every copy is
// deep: an entity owns its texts and a polyline its vertices.
//
// GetParts and GetPartsA turn entities into the drawing model (Parts,
// PartsA); they live in dxf_to_parts.cpp, so that this folder is the only
// one that knows both models. Draw draws an entity as a wire frame on a
// drawing context (dxf_draw.cpp): model points go through the projection to
// 2D and through the scale to device pixels. With nopPen 0 an entity draws
// in a solid one-pixel pen (and a text in a text colour) of its own colour
// and restores the context's afterwards; otherwise it draws with what the
// context holds. Every Draw returns 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geometry/point.h"

class Parts;
class PartsA;
class Prj;
class Scale;
struct DxfBlocks;
struct DxfInsert;
namespace platform {
class DC;
}

// The colour and layer of the last line (or 3D face) a conversion turned
// into a part of its own: the next one with both equal joins that part. One
// for the lines and one for the 3D faces of each conversion.
struct DxfPartRun {
  std::uint32_t color = 0xFFFFFFFF;  // no entity's colour
  std::wstring layer;
};

// What every entity has. Colour 256 is "by layer" and 0 "by block"; neither
// is resolved here.
struct DxfCommon {
  std::wstring layer = L"0";  // 8
  std::wstring ltype;         // 6
  int color = 256;            // 62
  std::wstring handle;        // 5
  P3 normal{0.0, 0.0, 1.0};   // 210/220/230, the extrusion direction
  double thick = 0.0;         // 39

  void SetLayer(std::wstring_view value) { layer = value; }
  void SetLType(std::wstring_view value) { ltype = value; }
  void SetColor(std::wstring_view value);
  void SetHandle(std::wstring_view value) { handle = value; }
  void SetNormalX(std::wstring_view value);
  void SetNormalY(std::wstring_view value);
  void SetNormalZ(std::wstring_view value);
  void SetThick(std::wstring_view value);

  // The RGB colour (COLORREF) of the colour number's low 16 bits taken as a
  // signed number; the layer's colour is not consulted.
  std::uint32_t GetColor() const;
  std::wstring GetLayer() const { return layer; }
  // A point of the entity's own coordinate system in world coordinates, by
  // the arbitrary axis rule of DXF with the extrusion direction as stored.
  P3 GetWCS(const P3& ecs) const;
  // Draws nothing; so do the SEQEND and ENDBLK records.
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
           const DxfInsert& insert) const;
};

struct DxfPoint : DxfCommon {
  P3 point;  // 10/20/30

  void SetPoint1X(std::wstring_view value);
  void SetPoint1Y(std::wstring_view value);
  void SetPoint1Z(std::wstring_view value);
  P3 GetPoint() const { return point; }
  // Both corners of the entity's extent: its point.
  void GetExtents(P3& extMin, P3& extMax) const;
  // A line from the point along the extrusion direction by the thickness;
  // nothing without a thickness. The insertion is not applied.
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
           const DxfInsert& insert) const;
};

// `point` is the centre.
struct DxfCircle : DxfPoint {
  double r = 0.0;  // 40

  void SetR(std::wstring_view value);
  // 36 points of the circle in world coordinates joined by lines; with a
  // thickness also the top circle and the lines between the two. The
  // insertion is not applied. 1.
  int GetParts(Parts* parts, const DxfInsert& insert) const;
  // The same in a part of its own (colour, layer, faces not drawn) appended
  // to partsA. 1.
  int GetPartsA(PartsA* partsA, const DxfInsert& insert) const;
  // A closed polygon of 36 sides in world coordinates; with a thickness
  // also the raised ring (open between its last and first point) and the
  // lines between the two. The insertion is not applied.
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
           const DxfInsert& insert) const;
};

// Angles in degrees, counter-clockwise from the start to the end.
struct DxfArc : DxfCircle {
  double angleS = 0.0;  // 50
  double angleE = 0.0;  // 51

  void SetAngleS(std::wstring_view value);
  void SetAngleE(std::wstring_view value);
  // As for the circle, with one step per 10 degrees of the span and the
  // last step ending at the end angle; no closing line.
  int GetParts(Parts* parts, const DxfInsert& insert) const;
  int GetPartsA(PartsA* partsA, const DxfInsert& insert) const;
  // 36 points in steps of 10 degrees from the start angle, each past the
  // end held at the end angle (so at most 350 degrees), without a closing
  // line; a thickness as for the circle.
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
           const DxfInsert& insert) const;
};

// index1..index4 are the corner numbers (from 1, negative for an invisible
// edge) of a polyface mesh's face record.
struct DxfVertex : DxfPoint {
  int flag = 0;    // 70
  int index1 = 0;  // 71
  int index2 = 0;  // 72
  int index3 = 0;  // 73
  int index4 = 0;  // 74

  void SetFlag(std::wstring_view value);
  void SetIndex1(std::wstring_view value);
  void SetIndex2(std::wstring_view value);
  void SetIndex3(std::wstring_view value);
  void SetIndex4(std::wstring_view value);
  P3 GetPoint1() const { return point; }
  // Draws nothing (the polyline holds the vertices).
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
           const DxfInsert& insert) const;
};

// A reference to a block; `point` is the insertion point.
struct DxfInsert : DxfPoint {
  std::wstring name;    // 2, the block's name
  int attrib = 0;       // 66, attributes follow
  double scaleX = 1.0;  // 41
  double scaleY = 1.0;  // 42
  double scaleZ = 1.0;  // 43
  double rotate = 0.0;  // 50, degrees

  void SetName(std::wstring_view value) { name = value; }
  void SetAttrib(std::wstring_view value);
  void SetScaleX(std::wstring_view value);
  void SetScaleY(std::wstring_view value);
  void SetScaleZ(std::wstring_view value);
  void SetRotate(std::wstring_view value);
  // A point of the block in world coordinates: turned about the z axis,
  // scaled per axis, then moved to the insertion point. A new insert leaves
  // every point as it is.
  P3 InsertPoint(const P3& p) const;
  // Block references are not expanded: both add nothing and, when the block
  // exists, write "Block(<name>) No Support" to the standard output. 1.
  int GetParts(Parts* parts, const DxfBlocks& blocks) const;
  int GetPartsA(PartsA* partsA, const DxfBlocks& blocks) const;
  // Block references are not drawn either.
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
           const DxfBlocks& blocks) const;
};

struct DxfLine : DxfCommon {
  P3 point1;  // 10/20/30
  P3 point2;  // 11/21/31

  void SetPoint1X(std::wstring_view value);
  void SetPoint1Y(std::wstring_view value);
  void SetPoint1Z(std::wstring_view value);
  void SetPoint2X(std::wstring_view value);
  void SetPoint2Y(std::wstring_view value);
  void SetPoint2Z(std::wstring_view value);
  // The box of point1 and point2.
  void GetExtents(P3& extMin, P3& extMax) const;
  // The line through the insertion; with a thickness also the other three
  // sides of the extruded rectangle (not through the insertion). 1.
  int GetParts(Parts* parts, const DxfInsert& insert) const;
  // Added to the last part of partsA when run (the last line's colour and
  // layer) matches, else in a new part appended to partsA, which run then
  // names. 1.
  int GetPartsA(PartsA* partsA, const DxfInsert& insert, DxfPartRun& run) const;
  // The line through the insertion; with a thickness also the closed
  // outline of the base line and the line raised along the extrusion
  // direction (the raised end points not through the insertion).
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
           const DxfInsert& insert) const;
};

struct DxfSolid : DxfLine {
  P3 point3;  // 12/22/32
  P3 point4;  // 13/23/33

  void SetPoint3X(std::wstring_view value);
  void SetPoint3Y(std::wstring_view value);
  void SetPoint3Z(std::wstring_view value);
  void SetPoint4X(std::wstring_view value);
  void SetPoint4Y(std::wstring_view value);
  void SetPoint4Z(std::wstring_view value);
  // Draws nothing.
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
           const DxfInsert& insert) const;
};

struct Dxf3dface : DxfSolid {
  int edge = 0;  // 70, invisible-edge flags

  void SetEdge(std::wstring_view value);
  // The box of the four corners.
  void GetExtents(P3& extMin, P3& extMax) const;
  // A face of the corners through the insertion (none when fewer than three
  // distinct corners remain). 1.
  int GetParts(Parts* parts, const DxfInsert& insert) const;
  // Merged into runs as for lines, with the run of the 3D faces.
  int GetPartsA(PartsA* partsA, const DxfInsert& insert, DxfPartRun& run) const;
  // The closed outline of the four corners through the insertion; edge
  // flags and thickness are not used.
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
           const DxfInsert& insert) const;
};

// point1 is the first alignment point, point2 the second.
struct DxfText : DxfLine {
  std::wstring text;    // 1
  int horPos = 0;       // 72, horizontal justification
  int verPos = 0;       // 73, vertical justification
  double height = 0.0;  // 40
  double width = 0.0;   // 41, relative width factor; 0 when the file gave none
  double rotate = 0.0;  // 50, degrees
  double italic = 0.0;  // 51, oblique angle in degrees

  void SetText(std::wstring_view value) { text = value; }
  void SetHorPos(std::wstring_view value);
  void SetVerPos(std::wstring_view value);
  void SetHeight(std::wstring_view value);
  void SetWidth(std::wstring_view value);
  void SetRotate(std::wstring_view value);
  void SetItalic(std::wstring_view value);
  // Where the justification puts the text's box (`height` tall from the
  // baseline up, height x width factor (half the height without one) a
  // character cell wide), in the entity's x and y before the rotation.
  // Left and baseline (72 and 73 both 0) hold point1; aligned and fit (72 =
  // 3 or 5, 73 = 0) run from point1 to point2, turned their way, an aligned
  // text growing in height and a fitted one in width; every other
  // justification holds point2: 72 the box's left, centre or right (1 and
  // 4 centre), 73 its baseline, the bottom of descenders (0.285 of the
  // height below the baseline), its middle or its top, and "middle" (72 =
  // 4, 73 = 0) the middle of lower-case letters (0.75 of the height tall),
  // the proportions of the sans-serif face drawings fall back on.
  struct Placement {
    P2 anchor;      // the point the justification holds
    P2 centre;      // the box's centre, turned about the anchor
    double rotate;  // degrees
    double height;
    double width;   // the width factor; 0 when the file gave none
    double length;  // the box's width
    int side;       // the box's side at the anchor: -1 left, 0 centre, 1 right
    double top;     // the box's top above the anchor, before turning
  };
  Placement Place() const;
  // A horizontal text centred on its box as Place() puts it: characters of
  // height `height` and width height x width (0 when the file gave no width
  // factor), turned by the rotation; z and extrusion are not used. 1.
  int GetParts(Parts* parts, const DxfInsert& insert) const;
  int GetPartsA(PartsA* partsA, const DxfInsert& insert) const;
  // The text in a font of the scaled height (the cell height; width by the
  // width factor, turned by the rotation, the oblique angle as the
  // characters' orientation), the top of its cell at the top of the box
  // that Place() puts through the insertion, held at the side the
  // justification holds; on a transparent background, which stays set.
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
           const DxfInsert& insert) const;
};

// The record that ends a polyline's vertices.
struct DxfSeqend : DxfCommon {};

// The record that ends a block.
struct DxfEndblk : DxfCommon {};

// Bit 1 of `flag` closes the polyline, bit 16 makes it a 3D polygon mesh of
// morV x norS vertices, bit 64 a polyface mesh of morV vertices followed by
// norS face records.
struct DxfPolyline : DxfCommon {
  P3 point;                         // 10/20/30
  int vertexFlag = 0;               // 66, vertices follow
  int flag = 0;                     // 70
  int morV = 0;                     // 71, mesh M count or vertex count
  int norS = 0;                     // 72, mesh N count or face count
  std::vector<DxfVertex> vertices;  // in file order
  DxfSeqend seqend;

  void Clear() { vertices.clear(); }
  void SetPoint1X(std::wstring_view value);
  void SetPoint1Y(std::wstring_view value);
  void SetPoint1Z(std::wstring_view value);
  void SetVertex(DxfVertex vertex) { vertices.push_back(std::move(vertex)); }
  void SetVertex(std::wstring_view value);
  void SetFlag(std::wstring_view value);
  void SetMorV(std::wstring_view value);
  void SetNorS(std::wstring_view value);
  void SetSeqend(const DxfSeqend& value) { seqend = value; }
  // The vertices as stored (no insertion): a 3D polygon mesh as its rows and
  // columns of lines, a polyface mesh as its faces, any other polyline as
  // lines from vertex to vertex (closed when flagged). 0, and nothing
  // added, for mesh counts that do not fit the vertices; else 1.
  int GetParts(Parts* parts, const DxfInsert& insert) const;
  // The same in a part of its own appended to partsA (also when empty).
  int GetPartsA(PartsA* partsA, const DxfInsert& insert) const;
  // Draws nothing.
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
           const DxfInsert& insert) const;
};

// The entities of the ENTITIES section or of one block, one list per kind,
// each in the order the entities were added.
struct DxfEntities {
  std::vector<DxfLine> lines;
  std::vector<DxfPoint> points;
  std::vector<DxfCircle> circles;
  std::vector<DxfArc> arcs;
  std::vector<DxfSolid> solids;
  std::vector<DxfText> texts;
  std::vector<DxfPolyline> polylines;
  std::vector<Dxf3dface> d3faces;
  std::vector<DxfInsert> inserts;

  void Clear();
  // Each adds a copy (or takes over a moved entity) at the end of its list.
  void SetLine(DxfLine line) { lines.push_back(std::move(line)); }
  void SetPoint(DxfPoint point) { points.push_back(std::move(point)); }
  void SetCircle(DxfCircle circle) { circles.push_back(std::move(circle)); }
  void SetArc(DxfArc arc) { arcs.push_back(std::move(arc)); }
  void SetSolid(DxfSolid solid) { solids.push_back(std::move(solid)); }
  void SetText(DxfText text) { texts.push_back(std::move(text)); }
  void SetPolyline(DxfPolyline polyline) { polylines.push_back(std::move(polyline)); }
  void Set3dface(Dxf3dface d3face) { d3faces.push_back(std::move(d3face)); }
  void SetInsert(DxfInsert insert) { inserts.push_back(std::move(insert)); }

  // Every entity as parts of the drawing model, out emptied first: the
  // lines, circles, arcs, texts, polylines and 3D faces in that order, then
  // the inserts; points and solids are not converted. A polyline whose
  // mesh counts do not fit its vertices is left out and noted once in the
  // trace log. Returns out.
  PartsA* GetPartsA(PartsA* out, const DxfBlocks& blocks) const;
  // The same as one part without colours or layers.
  Parts* GetParts(Parts* out, const DxfBlocks& blocks) const;
  // Every entity through its own Draw with an insert in its constructed
  // state (nothing moved): the lines, points, circles, arcs, solids, texts,
  // polylines and 3D faces, then the inserts with blocks.
  int Draw(platform::DC* pDC, const Prj& prj, const Scale& scale, int nopPen,
           const DxfBlocks& blocks) const;
};

// The text without any of its blanks (U+0020), wherever they stand; other
// white space stays.
std::wstring DxfTrimSpace(std::wstring_view text);
