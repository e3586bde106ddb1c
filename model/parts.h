// One part of a drawing (Parts): one array of 3D positions and thirteen
// kinds of elements that refer to them by number. Every adding operation
// looks its coordinates up among the existing positions first, so that
// elements meeting at a point share one position; ridge building, face
// subdivision and the mesh conversions find neighbours through those shared
// numbers. A part also keeps the caches that drawing needs (projected and
// device coordinates) and its display copy (subdivided or cut into convex
// faces).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "geometry/eye.h"
#include "geometry/point.h"
#include "geometry/point_array.h"
#include "geometry/scale.h"
#include "model/parts_elements.h"

class Parts {
 public:
  Parts();
  // Deep copies. The stored extent is copied; the selected lines are not.
  Parts(const Parts& other);
  Parts& operator=(const Parts& other);
  Parts(Parts&& other) noexcept;
  Parts& operator=(Parts&& other) noexcept;
  virtual ~Parts();

  // Empties positions and elements, switches every draw switch on, drops
  // the caches, the display copy, the division mode and the stored extent;
  // eye, scale and selected lines stay.
  int Clear();

  // The other part's elements added to this one (merging positions), or
  // the smaller part merged into the larger one: see the source.
  Parts& operator+=(const Parts& other);
  int Merge(const Parts& other);
  // Every element of other added through this part's own adding
  // operations; an empty part of division mode 0 becomes a copy instead.
  int Append(const Parts& other);
  // The same for every element but names, faces and ridges: what a part
  // keeps when its faces are rebuilt (its ridges name faces by number and
  // are made anew).
  int AppendNonFace(const Parts& other);

  // ---- Positions and element building

  // The number of the position exactly equal to pos, appended with the real
  // flag when there is none (the search and the append are one step for
  // other threads). real 1: the position counts for the extent.
  int Search_Add(const P3& pos, int real);
  // Search_Add of each point in turn, numbers[i] the number of points[i].
  void Search_Add(std::span<const P3> points, std::int32_t* numbers, int real);

  int SetName(const P3& p, const std::wstring& name);
  int SetLine(const P3& s, const P3& e);
  // A full circle: the centre (real 0), then its rim point p + (r, 0, 0).
  int SetCircle(const P3& p, double r, int paint);
  // An arc: arcS, arcE, then the centre (real 0).
  int SetCircle(const P3& p, double r, int paint, const P3& arcS, const P3& arcE);
  int SetPolyline(const P3A& points, int paint);
  int SetSpline(const P3A& points, int paint);
  int SetFace(const P3A& points, int paint);
  // The same from a plain list of points.
  int SetFace(std::span<const P3> points, int paint);
  // A triangle or quad with repeated corners dropped; 0, and nothing added,
  // when fewer than three corners remain.
  int SetFace(const P3& p1, const P3& p2, const P3& p3, const P3& p4);
  int SetFace(const P3& p1, const P3& p2, const P3& p3);
  // A ridge; between two positions that already existed, the faces on its
  // two sides replace l and r when either is -1.
  int SetEdge(const P3& s, const P3& e, std::int32_t type, std::int32_t l, std::int32_t r,
              int sharp);
  int SetPoint(const P3& p);
  int SetPoint(const P3A& p);
  int SetText(const P3& p, const std::wstring& text);
  // An empty font name takes the suite-wide setting "Parts" / "横書フェイス名"
  // (horizontal) or "縦書フェイス名" (vertical).
  int SetTextH(const P3& p, const std::wstring& text, double w, double h, double rx, double ry,
               const std::wstring& f, int s);
  int SetTextV(const P3& p, const std::wstring& text, double w, double h, double rx, double ry,
               const std::wstring& f, int s);
  int SetVertex(const P3& p, int sharp);
  int SetVertex(const P3A& p, int sharp);
  // The faces or the lines of the axis-aligned box of s and e; 0 for a box
  // without size (and for faces of a segment).
  int SetBoxFace(const P3& s, const P3& e);
  int SetBoxLine(const P3& s, const P3& e);

  // Replace element index: 1 when it existed, 0 otherwise. Past the end the
  // record is still stored, growing the array; a negative index stores
  // nothing. Positions are neither added nor checked.
  virtual int SetName(int index, const Text& name);
  virtual int SetLine(int index, const Line1& line);
  virtual int SetCircle(int index, const Circle& circ);
  virtual int SetPolyline(int index, const Face& plin);
  virtual int SetSpline(int index, const Face& spln);
  virtual int SetFace(int index, const Face& face);
  virtual int SetEdge(int index, const Edge1& edge);
  virtual int SetPoint(int index, const Point& pont);
  virtual int SetText(int index, const Text& text);
  virtual int SetTextH(int index, const TextH& txtH);
  virtual int SetTextV(int index, const TextV& txtV);
  virtual int SetVertex(int index, const Point& vert);
  // 0 for a negative index; past the end the positions grow. The real flag
  // is not touched.
  virtual int SetPosition(int index, const P3& pnt);

  int SetDrawLine(int flag);
  int SetDrawFace(int flag);
  int SetDrawPoint(int flag);
  int SetCalcFace(int flag);
  // The draw switch of each kind (0 keeps the kind from being drawn) and
  // the switch that shades painted faces by their angle to the eye.
  int GetDrawName() const { return drawName; }
  int GetDrawLine() const { return drawLine; }
  int GetDrawCircle() const { return drawCircle; }
  int GetDrawPolyline() const { return drawPolyline; }
  int GetDrawSpline() const { return drawSpline; }
  int GetDrawFace() const { return drawFace; }
  int GetDrawEdge() const { return drawEdge; }
  int GetDrawPoint() const { return drawPoint; }
  int GetDrawText() const { return drawText; }
  int GetDrawTextH() const { return drawTextH; }
  int GetDrawTextV() const { return drawTextV; }
  int GetDrawVertex() const { return drawVertex; }
  int GetCalcFace() const { return calcFace; }
  int SetExtent(const E6& extent);
  int SetExtent(const P3& min, const P3& max);

  // ---- Element access

  int GetPositionCount() const { return positions.GetCount(); }
  int GetNameCount() const { return names.GetCount(); }
  int GetLineCount() const { return lines.GetCount(); }
  int GetCircleCount() const { return circles.GetCount(); }
  int GetPolylineCount() const { return polylines.GetCount(); }
  int GetSplineCount() const { return splines.GetCount(); }
  int GetFaceCount() const { return faces.GetCount(); }
  int GetEdgeCount() const { return edges.GetCount(); }
  int GetPointCount() const { return points.GetCount(); }
  int GetTextCount() const { return texts.GetCount(); }
  int GetTextHCount() const { return textsH.GetCount(); }
  int GetTextVCount() const { return textsV.GetCount(); }
  int GetVertexCount() const { return vertices.GetCount(); }
  int IsExist() const { return GetPositionCount() > 0 ? 1 : 0; }
  int IsNothing() const { return GetPositionCount() > 0 ? 0 : 1; }

  // Copies of the records; a default record for a bad index.
  Text GetName(int index) const;
  Line1 GetLine(int index) const;
  Circle GetCircle(int index) const;
  Face GetPolyline(int index) const;
  Face GetSpline(int index) const;
  Face GetFace(int index) const;
  Edge1 GetEdge(int index) const;
  Point GetPoint(int index) const;
  Text GetText(int index) const;
  TextH GetTextH(int index) const;
  TextV GetTextV(int index) const;
  Point GetVertex(int index) const;
  // (0, 0, 0) for a number outside the positions.
  P3 GetPosition(int index) const;

  // The position an element names; (0, 0, 0) for a bad index or number.
  P3 GetPName(int index) const;
  P3 GetPText(int index) const;
  P3 GetPTextH(int index) const;
  P3 GetPTextV(int index) const;
  P3 GetPLineS(int index) const;
  P3 GetPLineE(int index) const;
  P3 GetPCircle(int index) const;
  P3 GetPEdgeS(int index) const;
  P3 GetPEdgeE(int index) const;
  P3 GetPPoint(int index) const;
  P3 GetPVertex(int index) const;
  // The positions of a loop in order; empty for a bad index (a line: two
  // points (0, 0, 0)).
  P3A GetPAFace(int index) const;
  P3A GetPAPolyline(int index) const;
  P3A GetPASpline(int index) const;
  P3A GetPALine(int index) const;

  // The arrays themselves, for reading without copies.
  const P3A& Positions() const { return positions; }
  const TextA& Names() const { return names; }
  const LineA& Lines() const { return lines; }
  const CircleA& Circles() const { return circles; }
  const FaceA& Polylines() const { return polylines; }
  const FaceA& Splines() const { return splines; }
  const FaceA& Faces() const { return faces; }
  const EdgeA& Edges() const { return edges; }
  const PointA& Points() const { return points; }
  const TextA& Texts() const { return texts; }
  const TextHA& TextsH() const { return textsH; }
  const TextVA& TextsV() const { return textsV; }
  const PointA& Vertices() const { return vertices; }
  const std::vector<std::uint32_t>& RealFlags() const { return realFlags; }

  Eye GetEye() const { return eye; }
  // The stored extent when it has a size, else that of the positions whose
  // real flag is set (position 0 always counts).
  E6 GetExtent() const;
  P3 GetExtMin() const { return GetExtent().min; }
  P3 GetExtMax() const { return GetExtent().max; }

  // One kind of element in a new part, positions merged anew.
  virtual Parts ExtractName() const;
  virtual Parts ExtractLine() const;
  virtual Parts ExtractPoint() const;
  virtual Parts ExtractFace() const;
  virtual Parts ExtractEdge() const;
  virtual Parts ExtractVertex() const;
  // Ridges of type 'N', 'l' or 'w' as lines.
  virtual Parts ExtractEdge_L_() const;
  // Vertices as point elements.
  virtual Parts ExtractVert_P_() const;

  // The transforms change positions in place (the scalar zoom also radii
  // and text sizes), follow with the stored extent and the display copy,
  // and empty the projection caches; the identity changes nothing.
  virtual int Zoom(const P3& scale);
  virtual int Zoom(double scale);
  // About x, then y, then z (radians).
  virtual int Rotate(const P3& rot);
  // Mirrors the flagged axes; an odd number of them reverses every face.
  virtual int Inverse(const Pi3& inv);
  // Position i becomes pos[i], for the positions both have.
  virtual int Move(const P3A& pos);
  virtual int Move(const P3& mov);

  virtual Parts* GetDrawPartsP() { return drawParts.get(); }
  // The innermost display copy, or a copy of this part without one.
  virtual Parts GetDrawParts() const;
  virtual int ClearDrawParts();

  int SelectLine(int index);
  // The line numbers selected, in the order of selection.
  const std::vector<std::uint32_t>& SelectedLines() const { return selectedLines; }

  // ---- Ridges (edge information)

  // Adds the missing ridges between faces (and, in a part without ridges,
  // one sharp ridge per line) with their types and faces, a line for every
  // new sharp ridge, then the faces' and vertices' ridge numbers.
  int MakeEdge();
  // Fills the missing ridge numbers of every face.
  int MakeFaceEdge();
  // Rebuilds every vertex record with the ridges that meet there.
  int MakeVertEdge();

  // ---- Face subdivision

  // Division mode 1 (shown subdivided) with count levels.
  int SetCCS(std::int32_t count);
  std::int32_t GetType() const { return type; }
  std::int32_t GetCCS_Count() const { return ccsCount; }
  // The program's setting "Parts" / "CCS_Div_Max_": the largest level, -1
  // for no limit.
  static int GetCCS_DivMax();
  static int SetCCS_DivMax(int divM);
  // The copy subdivided divCount times into out; this part stays as it is.
  Parts* GetCCS(Parts* out, std::int32_t divCount) const;
  // The new points of one level, added to this part's positions: a face
  // point per face, an edge point per ridge, a vertex point per vertex.
  int CCS_FaceMask();
  int CCS_EdgeMask();
  int CCS_VertMask();
  // The division of one level from the new points, into out.
  Parts* CCS_FaceDiv(Parts* out) const;
  Parts* CCS_EdgeMove(Parts* out, const Parts& fParts) const;
  Parts* CCS_VertMove(Parts* out, const Parts& eParts) const;
  Parts* CCS_FDivMove(Parts* out) const;

  // ---- Display copy and 2D forms

  // Builds the display copy when the part is subdivided or has a face that
  // is not convex; 0 when a copy exists or was made by subdivision.
  virtual int CheckMakeParts();
  // The positions projected for prj's eye (x across, y depth, z up); only
  // positions added since are projected again for the same eye.
  int Make2d(const Prj& prj);
  int Check2dCount();
  // The projected positions as device points of scale.
  int Make2dS(const Scale& scale);
  int Check2dSCount();
  int CheckLine() const { return int(selectedLines.size()); }
  const P3A& GetPositions2D() const { return positions2D; }
  const Pi2A& GetPositionsDev() const { return positionsDev; }

 protected:
  friend class PartsMembers;

  // A loop of the points' positions (merged, real) with the paint flag.
  Face LoopOf(std::span<const P3> points, int paint);
  // The real flag of a position (0 without one).
  std::uint32_t RealFlag(int index) const;
  // Emptied projection caches, as after a transform.
  void ClearProjection();
  // Applies a transform to the display copy and the stored extent.
  template <typename Transform>
  void FollowTransform(Transform transform);
  void CopyFrom(const Parts& other);
  // The parts of Append before and after the faces and ridges.
  void AppendLinework(const Parts& other);
  void AppendMarks(const Parts& other);

  P3A positions;
  TextA names;
  LineA lines;
  CircleA circles;
  FaceA polylines;
  FaceA splines;
  FaceA faces;
  EdgeA edges;
  PointA points;
  TextA texts;
  TextHA textsH;
  TextVA textsV;
  PointA vertices;
  Eye eye;
  E6 extent;
  std::vector<std::uint32_t> realFlags;
  std::int32_t type = 0;
  std::int32_t ccsCount = 0;
  P3A positions2D;
  std::int32_t drawName = 1;
  std::int32_t drawLine = 1;
  std::int32_t drawCircle = 1;
  std::int32_t drawPolyline = 1;
  std::int32_t drawSpline = 1;
  std::int32_t drawFace = 1;
  std::int32_t drawEdge = 1;
  std::int32_t drawPoint = 1;
  std::int32_t drawText = 1;
  std::int32_t drawTextH = 1;
  std::int32_t drawTextV = 1;
  std::int32_t drawVertex = 1;
  std::int32_t calcFace = 1;
  Scale scale;
  Pi2A positionsDev;
  std::vector<std::uint32_t> selectedLines;
  std::unique_ptr<Parts> drawParts;
};
