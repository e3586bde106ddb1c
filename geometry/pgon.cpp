#include "geometry/pgon.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/number_text.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "foundation/time_text.h"
#include "geometry/array_convert.h"
#include "geometry/eye.h"
#include "geometry/intersection.h"
#include "geometry/triangulation.h"
#include "geometry/vector.h"
#include "settings/debug_dump.h"
#include "settings/env.h"

namespace {

// A full turn less 0.001 degrees: the winding sum of a point inside a loop.
constexpr double kInsideWinding = 6.283167853887067;
// 181 degrees: an edge seen under more than this is measured the other way.
constexpr double kWideEdge = 3.159045946109736;

double Degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// The projection onto the plane of a unit normal. Faces of a model share
// few normals (a box's six), and making a projection costs more than the
// rest of a convexity test: the last ones made on this thread are kept,
// found by the normal's exact bits.
const Prj& PlaneProjection(const P3& normal) {
  constexpr std::size_t kKept = 16;
  thread_local std::array<P3, kKept> normals;
  thread_local std::array<std::optional<Prj>, kKept> projections;
  thread_local std::size_t count = 0;
  thread_local std::size_t next = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (std::memcmp(&normals[i], &normal, sizeof normal) == 0) return *projections[i];
  }
  const std::size_t i = count < kKept ? count++ : std::exchange(next, (next + 1) % kKept);
  normals[i] = normal;
  projections[i].emplace(normal, 'P', P3());
  return *projections[i];
}

// A vertex is convex when its angle lies strictly between 0 and 179.9
// degrees: a spike and a nearly straight vertex both count as not convex.
bool NotConvexAngle(double degrees) { return !(degrees > 0.0 && degrees < 179.9); }

// The angle at o from p1 to p2, counter-clockwise, in degrees.
double AngleAt(const P2& o, const P2& p1, const P2& p2) { return Degrees(o.Angle(p1, p2)); }

template <typename V>
auto& Entry(V& v, int index) {
  if (index < 0 || std::size_t(index) >= v.size()) {
    throw std::invalid_argument("Pgon: index outside the table");
  }
  return v[std::size_t(index)];
}

// The pieces cover the face when their summed fan normal is as long as the
// face's; lengths above 1 are compared relative to the face.
bool AreaCovered(double la, double ls) {
  if (la > 1.0) {
    ls /= la;
    la = 1.0;
  }
  return ls == la || std::fabs(ls - la) < 1e-7;
}

// Contribution of the edge a-b to the winding sum about t.
double Winding(const P2& t, const P2& a, const P2& b) {
  if (t == a || t == b) return 0.0;
  const double ang = t.Angle(a, b);
  if (ang <= kWideEdge) return ang;
  const P2 xAxis = t + P2(1.0, 0.0);
  return t.Angle(xAxis, b) - t.Angle(xAxis, a);
}

std::wstring Number(double v, int decimals) { return To_tstring_rz(v, 0, decimals); }

std::wstring Corner(const P3& p) {
  return Number(p.x, 15) + L" " + Number(p.y, 15) + L" " + Number(p.z, 15);
}

// Inspection files a process writes at most: a model with many faces that
// cannot be divided must not fill the temporary folder.
constexpr std::uint32_t kMaxInspections = 100;

// Writes the face as a polygon list of one polyline and one face record
// into the dated temporary folder, for whoever looks into a face that
// could not be divided. Failing to write is not the division's concern.
void WriteInspection(const P3A& points) {
  static std::atomic<std::uint32_t> counter{0};
  const std::uint32_t number = counter.fetch_add(1);
  if (number >= kMaxInspections) return;
  const std::wstring path =
      Get_Quenta_tmp_date() + Now_Format(L"%H%M%S") + L"_" + u32to0t(number, 10, 4) + L".qpl";
  const E6 ext = points.GetExtent();
  const P3 size = ext.max - ext.min;
  std::wstring sizeText = L"W = " + Number(size.x, 6) + L"\tD = " + Number(size.y, 6) + L"\tH = " +
                          Number(size.z, 6) + L"\tsize= 1\t";
  if (ext.min != P3()) sizeText += L"Extent= " + Corner(ext.min) + L"\t" + Corner(ext.max) + L"\t";
  std::vector<std::wstring> lines = {
      L"#\t",
      L"#\t\tQPL exporter \t1.02\t",
      L"#\t\tEXE          \t    \t" + Get_module_name(),
      L"#\t\tTime         \t    \t" + Now_Format(L"%Y/%m/%d %H:%M:%S"),
      L"#\t\tSize         \t    \t" + sizeText,
      L"#\t\tRead         \t    \t",
      L"#\t\tSave         \t    \t" + path,
      L"",
      L"#\t",
  };
  for (const wchar_t* type : {L"L", L"F"}) {
    lines.emplace_back(type);
    for (int i = 0; i < points.GetSize(); ++i) {
      const P3 p = points[i];
      lines.push_back(Number(p.x, 15) + L"," + Number(p.y, 15) + L"," + Number(p.z, 15) + L",1");
    }
    lines.emplace_back();
  }
  SaveUTF8(path.c_str(), lines, false);
}

// The switch that keeps a failed division as it is, in the suite-wide or
// the program's own settings.
bool KeepFailedDivision() {
  const wchar_t* section = L"Debug";
  const wchar_t* key = L"Pgon::DividePlural_old_2023";
  return Env(Profile::GetReg_Common().c_str()).GetInt(section, key, 0) != 0 ||
         Profile(L"").GetInt(section, key, 0) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and copies

bool IsClearlyConvex(std::span<const P3> points) {
  const std::size_t n = points.size();
  if (n < 3) return false;
  const P3 normal = P3_GetFaceNormal(points.data(), int(n)).Uni();
  if (normal.Distance() < 0.5) return false;
  auto dot = [](const P3& a, const P3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  // The sides as the face's plane sees them (along the normal).
  auto flat = [&](const P3& v) { return v - normal * dot(v, normal); };
  for (std::size_t i = 0; i < n; ++i) {
    const P3& at = points[i];
    const P3 next = points[(i + 1) % n] - at;
    const P3 prev = points[(i + n - 1) % n] - at;
    const P3 u = flat(next);
    const P3 w = flat(prev);
    const double uu = dot(u, u);
    const double ww = dot(w, w);
    // Sides this short are where the test's tolerances come in.
    if (!(uu > 1e-12 && ww > 1e-12)) return false;
    // The turn from the next corner to the previous one about the normal:
    // its sine times the sides' lengths.
    const P3 cross(next.y * prev.z - next.z * prev.y, next.z * prev.x - next.x * prev.z,
                   next.x * prev.y - next.y * prev.x);
    if (!(dot(cross, normal) > 0.01 * std::sqrt(uu * ww))) return false;
  }
  return true;
}

Pgon::Pgon() = default;

Pgon::Pgon(const P3 p1, const P3 p2, const P3 p3) : sourceCount(3) {
  for (const P3& p : {p1, p2, p3}) points.Add(p);
  CheckFlat();
  CheckConvex();
}

Pgon::Pgon(const P3 p1, const P3 p2, const P3 p3, const P3 p4) : sourceCount(4) {
  for (const P3& p : {p1, p2, p3, p4}) points.Add(p);
  CheckFlat();
  CheckConvex();
}

Pgon::Pgon(const P3A& other) : sourceCount(other.GetSize()), points(other) {
  CheckFlat();
  CheckConvex();
}

Pgon::Pgon(const Pgon& other)
    : sourceCount(other.sourceCount),
      points(other.points),
      normal(other.normal),
      flat(other.flat),
      convex(other.convex),
      points2D(other.points2D),
      divideMax(other.divideMax),
      cvexCounts(other.cvexCounts),
      cvexIndex(other.cvexIndex),
      cvexStarts(other.cvexStarts) {}

Pgon& Pgon::operator=(const Pgon& other) {
  if (this == &other) return *this;
  sourceCount = other.sourceCount;
  points = other.points;
  normal = other.normal;
  flat = other.flat;
  convex = other.convex;
  plural = 0;
  holeMade = 0;
  points2D = other.points2D;
  divideMax = other.divideMax;
  cvexCounts = other.cvexCounts;
  cvexIndex = other.cvexIndex;
  cvexStarts = other.cvexStarts;
  return *this;
}

// ---------------------------------------------------------------------------
// Queries

int Pgon::LoopStart(int pIndex) const { return Entry(loopStarts, pIndex); }
int Pgon::LoopCount(int pIndex) const { return int(Entry(loopCounts, pIndex)); }

int Pgon::GetPCount(int pIndex) const { return LoopCount(pIndex); }
int Pgon::IsPConvex(int pIndex) const { return Entry(loopConvex, pIndex); }

int Pgon::GetPIndex(int pIndex, int vIndex) const {
  return Entry(loopIndex, LoopStart(pIndex) + vIndex);
}

int Pgon::GetConvex(int cIndex, P3A* p3a) const {
  if (p3a == nullptr) return 0;
  p3a->Clear();
  if (cIndex < 0 || cIndex >= GetCvexCount()) return 0;
  for (const std::int32_t number : Piece(cIndex)) p3a->Add(points[number]);
  return 1;
}

int Pgon::GetConvex(int cIndex, std::vector<std::uint32_t>* fvIndex) const {
  if (fvIndex == nullptr) return 0;
  fvIndex->clear();
  if (cIndex < 0 || cIndex >= GetCvexCount()) return 0;
  for (const std::int32_t number : Piece(cIndex)) fvIndex->push_back(std::uint32_t(number));
  return 1;
}

int Pgon::GetVertex(P3A* p3a) const {
  if (p3a != nullptr) *p3a = points;
  return 1;
}

P3 Pgon::GetNormal() {
  if (normal != P3()) return normal;
  if (CalcNormal() == 0) return P3(0, 0, 1);
  return normal;
}

// ---------------------------------------------------------------------------
// Checks

int Pgon::CalcNormal() {
  const int n = points.GetSize();
  if (n == 0) return 0;
  normal = (normal + P3_GetFaceNormal(points.GetData(), n)).Uni();
  return 1;
}

int Pgon::CheckFlat() {
  const P3 n = GetNormal();
  if (points.GetSize() == 0) return 0;
  auto dot = [&n](const P3& p) { return n.x * p.x + n.y * p.y + n.z * p.z; };
  flat = 1;
  const double d = dot(points[0]);
  for (int i = 0; i < points.GetSize(); ++i) {
    if (std::fabs(dot(points[i]) - d) >= 1e-7) {
      flat = 0;
      break;
    }
  }
  return 1;
}

int Pgon::CheckConvex() {
  const P3 nrm = GetNormal();
  if (nrm.Distance() < 0.5) return 0;
  const int n = points.GetSize();
  if (n == 0) return 0;
  if (points2D.GetSize() == n) return 1;
  convex = 1;
  plural = 0;
  holeMade = 0;
  if (n <= 3 || (n == 4 && P3(points[3]) == P3(points[0]))) return 1;

  const Prj& prj = PlaneProjection(nrm);
  points2D.SetSize(n);
  for (int i = 0; i < n; ++i) points2D[i] = prj.P3to2(points[i]);

  const P2A& q = points2D;
  P2 a = q[0];
  P2 b = q[1];
  P2 c = q[n - 2];
  P2 d = q[n - 1];
  if (a.Near(b, kGeomTolerance)) b = q[2];
  if (d.Near(c, kGeomTolerance)) c = q[n - 3];
  if (a.Near(d, kGeomTolerance)) {
    d = c;
    c = q[n - 3];
  }
  if (NotConvexAngle(AngleAt(a, b, d)) || NotConvexAngle(AngleAt(d, a, c))) convex = 0;
  for (int i = 1; i <= n - 2; ++i) {
    if (NotConvexAngle(AngleAt(q[i], q[i + 1], q[i - 1]))) {
      convex = 0;
      break;
    }
  }
  CheckPlural();
  return 1;
}

int Pgon::CheckPlural() {
  const int n = points.GetSize();
  if (n <= 5) return 1;
  const P3 first = points[0];
  for (int i = 1; i <= n - 2; ++i) {
    if (P3(points[i]).Near(first, kGeomTolerance)) {
      plural = 1;
      break;
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Loops and holes

void Pgon::ClearLoops() {
  loopCounts.clear();
  loopConvex.clear();
  loopIndex.clear();
  loopStarts.clear();
}

int Pgon::DividePlural() {
  const int n = points.GetSize();
  // Loop tables left from another polygon (operator= keeps them) must not
  // be divided with these points.
  ClearLoops();
  if (n <= 2) return 0;

  // Loops: a loop ends where its first point recurs.
  loopIndex.resize(std::size_t(n));
  std::uint32_t counter = 0;
  int start = 0;
  P3 first = points[0];
  for (int i = 0; i < n; ++i) {
    loopIndex[std::size_t(i)] = i;
    ++counter;
    const P3 p = points[i];
    if (i != start && p.Near(first, kGeomTolerance)) {
      loopStarts.push_back(int(i + 1 - counter));
      loopCounts.push_back(counter);
      counter = 0;
      if (i + 1 < n) {
        start = i + 1;
        first = points[i + 1];
      }
    }
  }
  if (counter > 0) {
    loopStarts.push_back(int(n - counter));
    loopCounts.push_back(counter);
  }

  // Holes: a loop inside the current outer loop (or holding it) is merged
  // into it; any other loop becomes the outer loop. A merged loop always
  // follows the points of its outer loop, so the starts stay as they are.
  auto allInside = [this](int inner, int outer) {
    const int edges = int(loopCounts[std::size_t(outer)]) - 1;
    if (edges <= 0) return false;
    const int os = loopStarts[std::size_t(outer)];
    const int is = loopStarts[std::size_t(inner)];
    for (int v = 0; v < int(loopCounts[std::size_t(inner)]); ++v) {
      const P2 t = Image(loopIndex[std::size_t(is + v)]);
      double sum = 0.0;
      for (int j = 0; j < edges; ++j) {
        sum += Winding(t, Image(loopIndex[std::size_t(os + j)]),
                       Image(loopIndex[std::size_t(os + j + 1)]));
      }
      if (sum < kInsideWinding) return false;
    }
    return true;
  };
  std::size_t outer = 0;
  for (std::size_t l = 1; l < loopCounts.size(); ++l) {
    if (allInside(int(l), int(outer)) || allInside(int(outer), int(l))) {
      loopCounts[outer] += loopCounts[l];
      loopCounts[l] = 0;
      holeMade = 1;
    } else {
      outer = l;
    }
  }
  // The starts as the sums of the counts before each loop.
  int sum = 0;
  for (std::size_t l = 0; l < loopCounts.size(); ++l) {
    loopStarts[l] = sum;
    sum += int(loopCounts[l]);
  }

  for (std::size_t l = 0; l < loopCounts.size(); ++l) {
    const int count = int(loopCounts[l]);
    if (count == 0) {
      loopConvex.push_back(0);
      continue;
    }
    // A loop of all the points is this polygon, whose flag is known.
    if (count == n && points2D.GetSize() == n) {
      loopConvex.push_back(std::uint16_t(convex));
      continue;
    }
    P3A loop;
    for (int v = 0; v < count; ++v) loop.Add(points[loopIndex[std::size_t(loopStarts[l] + v)]]);
    loopConvex.push_back(std::uint16_t(Pgon(loop).IsConvex()));
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Division

void Pgon::AddPiece(const std::int32_t* numbers, int count) {
  cvexStarts.push_back(int(cvexIndex.size()));
  cvexCounts.push_back(std::uint32_t(count));
  cvexIndex.insert(cvexIndex.end(), numbers, numbers + count);
}

std::span<const std::int32_t> Pgon::Piece(int cIndex) const {
  const std::size_t k = std::size_t(cIndex);
  return {cvexIndex.data() + cvexStarts[k], cvexCounts[k]};
}

void Pgon::ClearPieces() {
  cvexCounts.clear();
  cvexIndex.clear();
  cvexStarts.clear();
}

P3 Pgon::PiecesNormal() const {
  P3 sum;
  std::vector<P3> piece;
  for (int k = 0; k < GetCvexCount(); ++k) {
    piece.clear();
    for (const std::int32_t number : Piece(k)) piece.push_back(points[number]);
    sum = sum + P3_GetFaceNormal(piece.data(), int(piece.size()));
  }
  return sum;
}

int Pgon::DivideByConvex(int vMax) {
  if (!cvexCounts.empty()) {
    if (vMax == divideMax || (vMax < 3 && divideMax < 0)) return 1;
    if (vMax == 0 || vMax == 1) return 0;
  }
  CheckConvex();
  DividePlural();
  ClearPieces();
  cvexIndex.reserve(std::size_t(points.GetSize()));

  int ok = 1;
  for (int p = 0; p < int(loopCounts.size()); ++p) {
    const int count = LoopCount(p);
    if (count <= 1) continue;  // a merged hole, or a lone point between loops
    const int r = loopConvex[std::size_t(p)] != 0 ? DivideConvex(vMax, p) : DivideConcave(vMax, p);
    if (r == 0) ok = 0;
  }
  divideMax = vMax;

  const P3 area = P3_GetFaceNormal(points.GetData(), points.GetSize());
  const double la = area.Distance();
  if (AreaCovered(la, PiecesNormal().Distance()) && ok == 1) return 1;

  if (la >= 1e-7) WriteInspection(points);
  if (KeepFailedDivision()) return 0;
  ReplaceByTriangles(la);
  return 0;
}

// The ear-clipping triangulation of the whole point list, taken in place of
// the pieces when it covers the face. Equal points share one number, so
// that a closing point closes its outline.
bool Pgon::ReplaceByTriangles(double areaLength) {
  const std::vector<Vector3<double>> v = ToVd3A(points);
  std::vector<std::int32_t> numbers;
  numbers.reserve(v.size());
  for (int i = 0; i < points.GetSize(); ++i) {
    numbers.push_back(P3A_Search(points, points[i], 0xFFFFFFFFu));
  }
  const std::vector<std::vector<std::int32_t>> triangles = V3_Triangulation(v, numbers);
  Vector3<double> sum;
  for (const std::vector<std::int32_t>& t : triangles) sum += V3_GetNormal(ToVxA(v, t));
  if (!AreaCovered(areaLength, sum.Length())) return false;
  ClearPieces();
  for (const std::vector<std::int32_t>& t : triangles) AddPiece(t.data(), int(t.size()));
  return true;
}

int Pgon::DivideConvex(int vMax, int pIndex) {
  const int count = LoopCount(pIndex);
  if (count < 3 || Entry(loopConvex, pIndex) == 0) return 0;
  if (vMax <= 2) {
    AddPiece(&loopIndex[std::size_t(LoopStart(pIndex))], count);
  } else {
    // A fan from the first point; a closed loop's last piece ends with the
    // first point again.
    const std::int32_t f = GetPIndex(pIndex, 0);
    std::vector<std::int32_t> piece;
    for (int v = 0; v < count; ++v) {
      const std::int32_t number = GetPIndex(pIndex, v);
      piece.push_back(number);
      if (int(piece.size()) == vMax) {
        AddPiece(piece.data(), vMax);
        piece = {f, number};
      }
    }
    if (piece.size() >= 3) AddPiece(piece.data(), int(piece.size()));
  }
  divideMax = vMax;
  return 1;
}

int Pgon::DivideConcave(int vMax, int pIndex) {
  const int count = LoopCount(pIndex);
  if (count <= 2) return 0;
  auto image = [&](int v) { return Image(GetPIndex(pIndex, v)); };

  // One reflex point is cut away by a fan of triangles from it.
  int reflex = 0;
  std::int32_t r = -1;
  for (int c = 1; c <= count - 2; ++c) {
    if (NotConvexAngle(AngleAt(image(c), image(c + 1), image(c - 1)))) {
      ++reflex;
      if (reflex > 1) break;
      r = GetPIndex(pIndex, c);
    }
  }
  if (count > 3 && NotConvexAngle(AngleAt(image(0), image(1), image(count - 2)))) {
    if (reflex == 0) r = GetPIndex(pIndex, 0);
    const P3 p0 = points[GetPIndex(pIndex, 0)];
    reflex += p0.Near(points[GetPIndex(pIndex, count - 1)], kGeomTolerance) ? 1 : 2;
  }
  if (reflex != 1) return DivideConcaveN(vMax, pIndex);

  for (int j = 0; j <= count - 2; ++j) {
    const std::int32_t a = GetPIndex(pIndex, j);
    const std::int32_t b = GetPIndex(pIndex, j + 1);
    if (a != r && b != r) {
      const std::int32_t tri[3] = {r, a, b};
      AddPiece(tri, 3);
    }
  }
  divideMax = vMax;
  return 1;
}

int Pgon::DivideConcaveN(int vMax, int pIndex) {
  const int count = LoopCount(pIndex);
  if (count <= 2) return 0;

  // The working outline, closed.
  std::vector<P3> w3;
  std::vector<P2> w2;
  for (int v = 0; v < count; ++v) {
    const std::int32_t number = GetPIndex(pIndex, v);
    w3.push_back(points[number]);
    w2.push_back(Image(number));
  }
  if (w3.back() != w3.front()) {
    w3.push_back(w3.front());
    w2.push_back(w2.front());
  }

  int passes = 0;
  int result = 1;
  // Every pass cuts one or two triangles at the working outline's first
  // point, or turns the outline by one point; a whole round of turns
  // without a cut (three times the points) ends the clipping.
  for (;;) {
    const int w = int(w3.size());
    const int m = w - 1;
    double best = 0.0;
    int e = 1;
    bool emit = false;
    if (w > 3 && (w2[2] == w2[0] || w2[2] == w2[1])) {
      e = 2;
      emit = true;
    } else if (w > 3 && w2[3] == w2[0] && w2[2] == w2[1]) {
      e = 3;
      emit = true;
    } else if (AngleAt(w2[1], w2[2], w2[0]) <= 179.0) {
      int c = e + 1;
      while (e < m) {
        if (w2[c] == w2[1]) break;
        const double ang = AngleAt(w2[0], w2[1], w2[c]);
        bool blocked = false;
        bool reflexMet = false;
        for (int k = c; k <= m - 1 && !blocked; ++k) {
          if (InsideTriangle(w2[k], w2[0], w2[e], w2[c])) {
            blocked = true;
          } else if (!reflexMet && ((w2[k] != w2[c] && PointOnLine(w2[k], w2[0], w2[c])) ||
                                    (w2[k] != w2[e] && PointOnLine(w2[k], w2[0], w2[e])))) {
            blocked = true;
          } else {
            if (!reflexMet && AngleAt(w2[k], w2[k + 1], w2[k - 1]) > 180.0) reflexMet = true;
            if (holeMade == 0 && w2[e] == w2[k] && w2[c] == w2[k - 1]) blocked = true;
          }
        }
        if (blocked || ang < best || ang > 180.0) break;
        best = ang;
        if (c > 3) break;
        e = c;
        ++c;
      }
      emit = e >= 2;
    }

    if (emit) {
      for (int i = 1; i <= e - 1; ++i) {
        const std::int32_t tri[3] = {points.Search(w3[0]), points.Search(w3[std::size_t(i)]),
                                     points.Search(w3[std::size_t(i + 1)])};
        if (tri[0] >= 0 && tri[1] >= 0 && tri[2] >= 0) AddPiece(tri, 3);
      }
      passes = 0;
    } else {
      ++passes;
      e = 1;
    }

    // Drop the points cut off and start the outline at the fan's last point.
    std::vector<P3> n3(w3.begin() + e, w3.begin() + m);
    std::vector<P2> n2(w2.begin() + e, w2.begin() + m);
    n3.push_back(w3[0]);
    n2.push_back(w2[0]);
    n3.push_back(w3[std::size_t(e)]);
    n2.push_back(w2[std::size_t(e)]);
    w3 = std::move(n3);
    w2 = std::move(n2);

    const int left = int(w3.size());
    if (left <= 3) break;
    if (passes >= 3 * left) {
      Dbg dbg(L"Pgon::DivideConcaveN");
      dbg.Dump((L"面\t一部が生成できない\tloopCount=" + std::to_wstring(passes) + L"\twCount=" +
                std::to_wstring(left))
                   .c_str());
      result = 0;
      break;
    }
  }
  divideMax = vMax;
  return result;
}

// ---------------------------------------------------------------------------
// PgonA

namespace {

Pgon ZeroTriangle() { return Pgon(P3(), P3(), P3()); }

}  // namespace

PgonA::PgonA(int newSize, int growBy) : m_autoGrow(growBy > 0 ? 1 : 0) { SetSize(newSize); }

void PgonA::SetSize(int newSize) {
  if (newSize <= 0) {
    m_data.clear();
    return;
  }
  m_data.resize(std::size_t(newSize));
}

int PgonA::Add(const Pgon& pgon) {
  m_data.push_back(pgon);
  return GetSize() - 1;
}

Pgon PgonA::operator[](int index) const { return Entry(m_data, index); }

Pgon& PgonA::operator[](int index) {
  if (index >= GetSize() && m_autoGrow != 0) m_data.resize(std::size_t(index) + 1, ZeroTriangle());
  return Entry(m_data, index);
}
