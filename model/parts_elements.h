// The element records of a drawing part (Parts) and the arrays that hold
// them by value. Elements refer to the part's positions, faces and edges by
// number (-1: none); no element stores coordinates, except the 2D outline of
// a laid-out text. The arrays find the faces on both sides of an edge and the
// edge between two positions through indexes kept beside them, so that the
// many look-ups of ridge building stay linear.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "geometry/point_array.h"
#include "model/number_list.h"

class Parts;

class Line1 {
 public:
  Line1() = default;
  Line1(std::int32_t s, std::int32_t e) : lineS(s), lineE(e) {}

  std::int32_t GetLineS() const { return lineS; }
  std::int32_t GetLineE() const { return lineE; }
  int SetLineS(std::int32_t s);
  int SetLineE(std::int32_t e);

 private:
  std::int32_t lineS = -1;
  std::int32_t lineE = -1;
};

// A full circle starts and ends at one rim position; an arc has two.
class Circle {
 public:
  Circle() = default;
  Circle(std::int32_t i, double r, int p, std::int32_t s, std::int32_t e)
      : center(i), radius(r), paint(p), arcS(s), arcE(e) {}

  std::int32_t GetCenter() const { return center; }
  double GetRadius() const { return radius; }
  int IsPaint() const { return paint; }
  std::int32_t GetArcS() const { return arcS; }
  std::int32_t GetArcE() const { return arcE; }
  int SetCenter(std::int32_t c);
  int SetRadius(double r);
  int SetPaint(int p);
  int SetArcS(std::int32_t s);
  int SetArcE(std::int32_t e);

 private:
  std::int32_t center = -1;
  double radius = 0.0;
  std::int32_t paint = 0;
  std::int32_t arcS = -1;
  std::int32_t arcE = -1;
};

// A loop of positions: a polyline, a spline's control points or a face.
// Edge number i is the ridge from vertex i to vertex i + 1 (the last one
// closes the loop); every constructor gives one edge number per vertex.
class Face {
 public:
  Face() = default;
  Face(std::int32_t p1, std::int32_t p2, std::int32_t p3);
  Face(std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t p4);
  Face(std::span<const std::int32_t> pvi, int paint);

  int GetCount() const { return int(vertNo.size()); }
  int GetCountV() const { return GetCount(); }
  int GetCountE() const { return int(edgeNo.size()); }
  // std::invalid_argument outside the list.
  std::int32_t GetVertNo(std::int32_t index) const;
  std::int32_t GetEdgeNo(std::int32_t index) const;
  // Past the end the list first grows with zeros; nothing for a negative
  // index (which returns 0).
  int SetVertNo(std::int32_t index, std::int32_t no);
  int SetEdgeNo(std::int32_t index, std::int32_t no);
  std::int32_t GetMPntNo() const { return mPntNo; }
  int SetMPntNo(std::int32_t no);
  int IsPaint() const { return paint; }
  int SetPaint(int p);

  // Reverses the loop; each edge number stays with the two vertices it
  // joins. std::invalid_argument for fewer than three vertices or fewer
  // edge numbers than vertices.
  int Inverse();
  // Whether the loop runs from edgeS to edgeE (*lfFound set) or back
  // (*rfFound set) at its first side joining the two; the flags are only
  // ever set, so that a caller can carry them across faces. 1 for such a
  // side, and also once both flags are set.
  int Search(std::int32_t edgeS, std::int32_t edgeE, int* lfFound, int* rfFound) const;

  // The lists themselves, for reading without copies.
  std::span<const std::int32_t> VertNos() const { return vertNo.span(); }
  std::span<const std::int32_t> EdgeNos() const { return edgeNo.span(); }

 private:
  friend class Parts;

  std::int32_t paint = 1;
  NumberList vertNo;
  NumberList edgeNo;
  std::int32_t mPntNo = -1;
};

// A ridge: the line from lineS to lineE, with the face that runs the same
// way on its left and the face that runs back on its right.
class Edge1 : public Line1 {
 public:
  Edge1() = default;
  Edge1(std::int32_t s, std::int32_t e, std::int32_t t, std::int32_t l, std::int32_t r,
        int sharp = 0)
      : Line1(s, e), type(t), faceNoL(l), faceNoR(r), sharp(sharp) {}

  std::int32_t GetType() const { return type; }
  std::int32_t GetFaceNoL() const { return faceNoL; }
  std::int32_t GetFaceNoR() const { return faceNoR; }
  int IsSharp() const { return sharp; }
  std::int32_t GetMPntNo() const { return mPntNo; }
  int SetType(std::int32_t t);
  int SetFaceNoL(std::int32_t no);
  int SetFaceNoR(std::int32_t no);
  int SetSharp(int s);
  int SetMPntNo(std::int32_t no);

 private:
  std::int32_t type = '-';
  std::int32_t faceNoL = -1;
  std::int32_t faceNoR = -1;
  std::int32_t sharp = 0;
  std::int32_t mPntNo = -1;
};

// A point element, or a vertex with its sharp flag and the ridges meeting
// there.
class Point {
 public:
  Point() = default;
  Point(std::int32_t pNo, int sharp) : pntNo(pNo), sharp(sharp) {}
  Point(std::int32_t pNo, int sharp, const std::vector<std::int32_t>& vei)
      : pntNo(pNo), sharp(sharp), edgeNo(vei) {}
  Point(std::int32_t pNo, int sharp, std::vector<std::int32_t>&& vei)
      : pntNo(pNo), sharp(sharp), edgeNo(std::move(vei)) {}

  std::int32_t GetPntNo() const { return pntNo; }
  std::int32_t GetNo() const { return pntNo; }
  int SetNo(std::int32_t pNo);
  int IsSharp() const { return sharp; }
  int SetSharp(int s);
  std::int32_t GetMPntNo() const { return mPntNo; }
  int SetMPntNo(std::int32_t no);
  int GetCountE() const { return int(edgeNo.size()); }
  // std::invalid_argument outside the list.
  std::int32_t GetEdgeNo(std::int32_t index) const;
  // Grows like Face::SetEdgeNo.
  int SetEdgeNo(std::int32_t index, std::int32_t no);
  const std::vector<std::int32_t>& EdgeNos() const { return edgeNo; }

 private:
  std::int32_t pntNo = -1;
  std::int32_t sharp = 0;
  std::int32_t mPntNo = -1;
  std::vector<std::int32_t> edgeNo;
};

// A name label or a plain text at one position.
class Text {
 public:
  Text() = default;
  Text(std::int32_t i, const std::wstring& text) : point(i), text(text) {}

  std::int32_t GetPoint() const { return point; }
  std::wstring GetText() const { return text; }
  int SetPoint(std::int32_t i);
  int SetText(const std::wstring& t);

 private:
  std::int32_t point = -1;
  std::wstring text;
};

// A horizontal text: character size, the baseline's angle (incX) and the
// characters' slant (incY) in degrees, the font, and the outline of the laid
// out text in 2D.
class TextH : public Text {
 public:
  TextH() = default;
  TextH(std::int32_t i, const std::wstring& tx, double w, double h, double rx, double ry,
        const std::wstring& f, int s)
      : Text(i, tx), width(w), height(h), incX(rx), incY(ry), font(f), changeScale(s) {}

  double GetWidth() const { return width; }
  double GetHeight() const { return height; }
  double GetIncX() const { return incX; }
  double GetIncY() const { return incY; }
  std::wstring GetFont() const { return font; }
  int IsChangeScale() const { return changeScale; }
  P2A GetExtent() const { return extent; }
  int SetWidth(double w);
  int SetHeight(double h);
  int SetSize(const P2& s);
  int SetIncX(double x);
  int SetIncY(double y);
  int SetInc(const P2& i);
  int SetFont(const std::wstring& f);
  int SetChangeScale(int c);
  int SetExtent(const P2A& e);

 private:
  double width = 3.0;
  double height = 3.0;
  double incX = 0.0;
  double incY = 0.0;
  std::wstring font;
  std::int32_t changeScale = 1;
  P2A extent;
};

class TextV : public TextH {
 public:
  using TextH::TextH;
};

// The storage and access rules of the element arrays: an indexed write past
// the end grows the array (with auto-grow on) and puts the fill record at
// the index; reads never grow it. Lenient arrays hand out a process-wide
// scratch record for a negative write index and a default record for a bad
// read; the others throw std::invalid_argument for both.
template <typename R>
class PartsArray {
 public:
  PartsArray() = default;
  // newSize default records; auto-grow on exactly when growBy > 0.
  PartsArray(int newSize, int growBy);

  int GetCount() const { return int(elements.size()); }
  int GetSize() const { return GetCount(); }
  // New elements are default records; a negative size empties the array.
  // The growth step only tunes memory use, which the storage manages.
  void SetSize(int newSize, int growBy = -1);
  // Room for count records in all, so that adding up to that many moves
  // none of them (and touches no memory twice).
  void Reserve(int count) { elements.reserve(std::size_t(std::max(count, 0))); }
  int Clear();
  bool GetAutoGrow() const { return autoGrow != 0; }
  void SetAutoGrow(bool on) { autoGrow = on ? 1 : 0; }

  R operator[](int index) const;
  R& operator[](int index);

  // The records themselves, for reading without copies.
  const std::vector<R>& Elements() const { return elements; }

 protected:
  int Append(const R& r);
  int Append(R&& r);

  std::int32_t autoGrow = 1;
  std::vector<R> elements;

 private:
  friend class Parts;
};

class LineA : public PartsArray<Line1> {
 public:
  using PartsArray::PartsArray;
  int AddLine(const Line1& l) { return Append(l); }
};

class CircleA : public PartsArray<Circle> {
 public:
  using PartsArray::PartsArray;
  int AddCircle(const Circle& l) { return Append(l); }
};

class PointA : public PartsArray<Point> {
 public:
  using PartsArray::PartsArray;
  int AddPoint(const Point& i) { return Append(i); }
  int AddPoint(Point&& i) { return Append(std::move(i)); }
};

class TextA : public PartsArray<Text> {
 public:
  using PartsArray::PartsArray;
  int AddText(const Text& l) { return Append(l); }
};

class TextHA : public PartsArray<TextH> {
 public:
  using PartsArray::PartsArray;
  int AddTextH(const TextH& l) { return Append(l); }
};

class TextVA : public PartsArray<TextV> {
 public:
  using PartsArray::PartsArray;
  int AddTextV(const TextV& l) { return Append(l); }
};

// An element array with an index of its records, built by the first
// search: appended records keep it up to date, any other change drops it
// until the next search. Index(elements) builds it, Index::Add(number,
// record) takes one record more.
template <typename R, typename Index>
class IndexedPartsArray : public PartsArray<R> {
 public:
  IndexedPartsArray();
  IndexedPartsArray(int newSize, int growBy);
  IndexedPartsArray(const IndexedPartsArray& other);
  IndexedPartsArray(IndexedPartsArray&& other) noexcept;
  IndexedPartsArray& operator=(const IndexedPartsArray& other);
  IndexedPartsArray& operator=(IndexedPartsArray&& other) noexcept;
  ~IndexedPartsArray();

  using PartsArray<R>::operator[];
  R& operator[](int index);
  void SetSize(int newSize, int growBy = -1);
  int Clear();

 protected:
  int AppendIndexed(R&& r);
  const Index& GetIndex() const;
  void DropIndex();

 private:
  friend class Parts;

  // Built once under the mutex, so that searches side by side stay safe.
  mutable std::unique_ptr<Index> m_index;
  mutable std::mutex m_indexMutex;
  mutable std::atomic<bool> m_indexReady{false};
};

// From the two positions of a side to the faces that have it.
class FaceSideIndex;

class FaceA : public IndexedPartsArray<Face, FaceSideIndex> {
 public:
  using IndexedPartsArray::IndexedPartsArray;

  int AddFace(const Face& f) { return AppendIndexed(Face(f)); }
  int AddFace(Face&& f) { return AppendIndexed(std::move(f)); }

  // The faces on the left (running from edgeS to edgeE) and on the right of
  // an edge: for each side, the first face that has the edge in that
  // direction at its first side joining the two positions, looking from the
  // process-wide hint of the last hit to the end, then from the start. 1
  // when both were found (the hint then moves to the lower of the two), 0
  // otherwise, with what was found kept in the outputs (-1 for none).
  int Search(std::int32_t edgeS, std::int32_t edgeE, std::int32_t* leftFace,
             std::int32_t* rightFace) const;

  // Where the searches start; process-wide, as one model's searches run
  // through its faces in order.
  static std::int32_t GetLastFace();
  static void SetLastFace(std::int32_t face);
};

// From the two end positions to the first ridge joining them.
class EdgePairIndex;

class EdgeA : public IndexedPartsArray<Edge1, EdgePairIndex> {
 public:
  using IndexedPartsArray::IndexedPartsArray;

  int AddEdge(const Edge1& e) { return AppendIndexed(Edge1(e)); }

  // The first ridge from vs to ve or from ve to vs, or -1.
  std::int32_t Search(std::int32_t vs, std::int32_t ve) const;
};
