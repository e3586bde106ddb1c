// One planar face as a list of 3D points, possibly several closed outlines
// one after another (loops, a loop nested in another becoming its hole), and
// its division into convex pieces or into pieces of at most a given number
// of points. Every test is made in the 2D image of the face seen along its
// own normal.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "geometry/point.h"
#include "geometry/point_array.h"

// Whether Pgon's convexity test finds the polygon convex beyond doubt:
// seen along its normal every corner turns the same way by more than about
// 0.6 and less than 179.4 degrees (the test's limits are 0 and 179.9), and
// no side is shorter than 1e-6. false says nothing. A fraction of the
// test's cost, for the faces that the test would only find convex.
bool IsClearlyConvex(std::span<const P3> points);

class Pgon {
 public:
  Pgon();
  Pgon(const P3 p1, const P3 p2, const P3 p3);
  Pgon(const P3 p1, const P3 p2, const P3 p3, const P3 p4);
  explicit Pgon(const P3A& other);
  // Copies keep the points, their image and the last division's pieces;
  // the loop tables are not copied (operator= keeps its own), and the
  // plural and hole flags start at 0.
  Pgon(const Pgon& other);
  Pgon& operator=(const Pgon& other);
  // Moves keep everything, so that an array of polygons keeps its elements
  // whole when it grows.
  Pgon(Pgon&& other) noexcept = default;
  Pgon& operator=(Pgon&& other) noexcept = default;

  int GetCount() const { return points.GetSize(); }
  // A copy of the point; (0, 0, 0) for a bad index.
  P3 operator[](int index) const { return points[index]; }

  int IsConvex() const { return convex; }
  int IsConcave() const { return convex == 0 ? 1 : 0; }
  int IsTwist() const { return flat == 0 ? 1 : 0; }
  int IsHoleMade() const { return holeMade; }

  // Loops of the last division: std::invalid_argument for a bad index.
  int GetPCount(int pIndex) const;
  int IsPConvex(int pIndex) const;
  int GetPIndex(int pIndex, int vIndex) const;

  int GetCvexCount() const { return int(cvexCounts.size()); }
  // The points (or point numbers) of piece cIndex in order; 0, with the
  // output emptied, when cIndex is not a piece number or the output is null.
  int GetConvex(int cIndex, P3A* p3a) const;
  int GetConvex(int cIndex, std::vector<std::uint32_t>* fvIndex) const;
  int GetVertex(P3A* p3a) const;
  // The unit normal, computed on first use; (0, 0, 1) without points.
  P3 GetNormal();

  // 1 on success, 0 on failure. vMax is the largest number of points of a
  // piece; 2 or less means no limit (convex pieces of any size).
  int CalcNormal();
  int CheckFlat();
  int CheckConvex();
  int CheckPlural();
  int DividePlural();
  // The pieces are there to read even when the result is 0: a division
  // that does not cover the face is replaced by a triangulation when one
  // covers it, and the face is written to the dated temporary folder for
  // inspection.
  int DivideByConvex(int vMax);
  int DivideConvex(int vMax, int pIndex);
  int DivideConcave(int vMax, int pIndex);
  int DivideConcaveN(int vMax, int pIndex);

 private:
  int LoopStart(int pIndex) const;
  int LoopCount(int pIndex) const;
  P2 Image(int pointNumber) const { return points2D[pointNumber]; }
  void AddPiece(const std::int32_t* numbers, int count);
  // The point numbers of piece cIndex (a valid piece number), in order.
  std::span<const std::int32_t> Piece(int cIndex) const;
  void ClearPieces();
  void ClearLoops();
  bool ReplaceByTriangles(double areaLength);
  // The vector sum of the pieces' fan normals.
  P3 PiecesNormal() const;

  std::int32_t sourceCount = 0;
  P3A points;
  P3 normal;
  std::int32_t flat = 0;
  std::int32_t convex = 0;
  std::int32_t plural = 0;
  std::int32_t holeMade = 0;
  // Counts are 32-bit so that a loop or piece of more than 65535 points
  // keeps its true size.
  std::vector<std::uint32_t> loopCounts;
  std::vector<std::uint16_t> loopConvex;
  std::vector<std::int32_t> loopIndex;
  // Where each loop starts in loopIndex (the sum of the counts before it).
  std::vector<std::int32_t> loopStarts;
  P2A points2D;
  std::int32_t divideMax = 0;
  std::vector<std::uint32_t> cvexCounts;
  std::vector<std::int32_t> cvexIndex;
  // Where each piece starts in cvexIndex, so that reading all pieces stays
  // linear.
  std::vector<std::int32_t> cvexStarts;
};

// A growable array of polygons; a write past the end grows it with the
// triangle (0,0,0), (0,0,0), (0,0,0) while auto-grow is on.
class PgonA {
 public:
  PgonA() = default;
  // Auto-grow on exactly when growBy is above 0.
  PgonA(int newSize, int growBy);
  virtual ~PgonA() = default;
  PgonA(const PgonA&) = default;
  PgonA& operator=(const PgonA&) = default;

  int GetSize() const { return int(m_data.size()); }
  int GetCount() const { return GetSize(); }
  // New elements are empty polygons; a size of 0 or less empties the array.
  void SetSize(int newSize);
  int Add(const Pgon& pgon);
  bool GetAutoGrow() const { return m_autoGrow != 0; }
  void SetAutoGrow(bool on) { m_autoGrow = on ? 1 : 0; }

  // std::invalid_argument for an index outside the array; the writable form
  // first grows the array to index + 1 elements when auto-grow is on.
  Pgon operator[](int index) const;
  Pgon& operator[](int index);

 private:
  std::int32_t m_autoGrow = 1;
  std::vector<Pgon> m_data;
};
