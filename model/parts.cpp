/*
 * Keeps a drawing as one shared table of positions plus arrays of records that refer to it by
 * number. The coordinate setters turn points into numbers through Search_Add and then append a
 * record. Combining and extracting read coordinates back from the source part and add them again,
 * because a number has meaning only within its own part. Transforms change the shared positions
 * and a stored extent, drop the projected caches and repeat themselves on the display copy. The
 * index setters store records as given, with numbers that must already fit this part.
 */
#include "model/parts.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

#include "settings/env.h"

namespace {

// The appends that the adding operations guard, one lock each for the
// whole process: parallel loops of other units add to a shared part.
std::mutex g_setLineLock;  // "Parts__SetLine"
std::mutex g_setEdgeLock;  // "Parts__SetEdge"
std::mutex g_setFaceLock;  // "Parts__SetFace_P3A"

// The emptied slot of the four-corner face, which takes part in the later
// comparisons like a corner.
const P3 kNoCorner(-100, -100, -100);

// The suite-wide switch that lets += merge the smaller part into the
// larger one; read once per process.
bool UseMerge() {
  // The spelling of the key is part of the stored setting: written differently, it would name
  // another entry and the default of 1 would apply.
  static const bool useMerge = Env_GetInt(L"Debug\\Parts", L"oprator+=...UseMerge", 1) != 0;
  return useMerge;
}

// Resolves the font while the text is being added, so the record holds a concrete name and a later
// change of the setting does not reach texts already stored. The settings are opened only when f
// is empty.
std::wstring FontOrSetting(const std::wstring& f, const wchar_t* key, const wchar_t* fallback) {
  if (!f.empty()) return f;
  Env env(Profile::GetReg_Common().c_str());
  return env.GetStr(L"Parts", key, fallback);
}

// Every point of a through f, in a new array (so that no index is kept up
// to date point by point).
template <typename F>
P3A Mapped(const P3A& a, F f) {
  P3A out;
  const P3* data = a.GetData();
  // The points go over in their old order, since records refer to them by position number.
  for (int i = 0; i < a.GetCount(); ++i) out.Add(f(data[i]));
  return out;
}

// The box of the eight corners of e after f.
template <typename F>
E6 MappedExtent(const E6& e, F f) {
  // The result encloses the mapped box, not the mapped positions, so it can be larger than needed:
  // a 1 by 1 square turned by 45 degrees about z gets a box about 1.41 wide.
  E6 out;
  for (int k = 0; k < 8; ++k) {
    // The bits of k pick the corner: k = 5 (binary 101) takes max x, min y and max z.
    const P3 corner((k & 1) ? e.max.x : e.min.x, (k & 2) ? e.max.y : e.min.y,
                    (k & 4) ? e.max.z : e.min.z);
    const P3 p = f(corner);
    if (k == 0) {
      // The first corner seeds the box, so the empty default extent has no influence on the
      // result.
      out = E6(p, p);
    } else {
      out.Extent(p);
    }
  }
  return out;
}

// Reverses a loop for a mirror. A face of fewer than three positions, or
// with fewer ridge numbers than positions, cannot keep its ridge numbers;
// they are dropped for ridge building to find again.
void ReverseLoop(Face* f) {
  if (f->GetCountV() >= 3 && f->GetCountE() >= f->GetCountV()) {
    f->Inverse();
    return;
  }
  // A loop 4, 7, 9 without ridge numbers becomes 9, 7, 4. The new face is complete before *f is
  // overwritten, because it is built from the numbers of *f.
  Face reversed(std::vector<std::int32_t>(f->VertNos().rbegin(), f->VertNos().rend()),
                f->IsPaint());
  // The constructor takes just the position numbers and the paint flag, so this value has to be
  // carried over separately.
  reversed.SetMPntNo(f->GetMPntNo());
  *f = std::move(reversed);
}

// Stores a record at index as the indexed setters do: 1 for an existing
// element, 0 otherwise; past the end the array grows, and a negative index
// stores nothing.
template <typename A, typename R>
int StoreAt(A* array, int index, const R& r) {
  if (index < 0) return 0;
  // Must be taken before the assignment, which may grow the array. With 3 elements, index 2
  // answers 1, while index 5 is stored as well but answers 0.
  const int existed = index < array->GetCount() ? 1 : 0;
  (*array)[index] = r;
  return existed;
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction, copying, clearing

Parts::Parts() = default;

Parts::Parts(const Parts& other) { CopyFrom(other); }

Parts& Parts::operator=(const Parts& other) {
  // Without this test Clear would empty the source before CopyFrom reads it.
  if (this != &other) {
    Clear();
    CopyFrom(other);
  }
  return *this;
}

Parts::Parts(Parts&& other) noexcept { *this = std::move(other); }

// Arrays and the display copy are moved, while flags, type, count and extent are plain copies. The
// source therefore keeps its old type and extent and needs Clear before it is filled again. A new
// member of the part's content has to be added here, in CopyFrom and in Clear.
Parts& Parts::operator=(Parts&& other) noexcept {
  if (this == &other) return *this;
  realFlags = std::move(other.realFlags);
  positions = std::move(other.positions);
  names = std::move(other.names);
  lines = std::move(other.lines);
  circles = std::move(other.circles);
  polylines = std::move(other.polylines);
  splines = std::move(other.splines);
  faces = std::move(other.faces);
  edges = std::move(other.edges);
  points = std::move(other.points);
  texts = std::move(other.texts);
  textsH = std::move(other.textsH);
  textsV = std::move(other.textsV);
  vertices = std::move(other.vertices);
  drawName = other.drawName;
  drawLine = other.drawLine;
  drawCircle = other.drawCircle;
  drawPolyline = other.drawPolyline;
  drawSpline = other.drawSpline;
  drawFace = other.drawFace;
  calcFace = other.calcFace;
  drawEdge = other.drawEdge;
  drawPoint = other.drawPoint;
  drawText = other.drawText;
  drawTextH = other.drawTextH;
  drawTextV = other.drawTextV;
  drawVertex = other.drawVertex;
  eye = other.eye;
  positions2D = std::move(other.positions2D);
  scale = other.scale;
  positionsDev = std::move(other.positionsDev);
  type = other.type;
  ccsCount = other.ccsCount;
  extent = other.extent;
  drawParts = std::move(other.drawParts);
  return *this;
}

Parts::~Parts() = default;

// Expects a freshly constructed or cleared target; the caller handles self-assignment.
void Parts::CopyFrom(const Parts& other) {
  realFlags = other.realFlags;
  positions = other.positions;
  names = other.names;
  drawName = other.drawName;
  lines = other.lines;
  drawLine = other.drawLine;
  circles = other.circles;
  drawCircle = other.drawCircle;
  polylines = other.polylines;
  drawPolyline = other.drawPolyline;
  splines = other.splines;
  drawSpline = other.drawSpline;
  faces = other.faces;
  drawFace = other.drawFace;
  calcFace = other.calcFace;
  edges = other.edges;
  drawEdge = other.drawEdge;
  points = other.points;
  drawPoint = other.drawPoint;
  texts = other.texts;
  drawText = other.drawText;
  textsH = other.textsH;
  drawTextH = other.drawTextH;
  textsV = other.textsV;
  drawTextV = other.drawTextV;
  vertices = other.vertices;
  drawVertex = other.drawVertex;
  eye = other.eye;
  positions2D = other.positions2D;
  scale = other.scale;
  positionsDev = other.positionsDev;
  type = other.type;
  ccsCount = other.ccsCount;
  extent = other.extent;
  // The display copy is owned by one part, so it is duplicated through the copy constructor, which
  // also duplicates a copy nested inside it.
  drawParts = other.drawParts ? std::make_unique<Parts>(*other.drawParts) : nullptr;
}

int Parts::Clear() {
  positions.Clear();
  realFlags.clear();
  names.Clear();
  lines.Clear();
  circles.Clear();
  polylines.Clear();
  splines.Clear();
  faces.Clear();
  edges.Clear();
  points.Clear();
  texts.Clear();
  textsH.Clear();
  textsV.Clear();
  vertices.Clear();
  drawName = drawLine = drawCircle = drawPolyline = drawSpline = drawFace = drawEdge = 1;
  drawPoint = drawText = drawTextH = drawTextV = drawVertex = 1;
  // The eye and scale stay as they are. With both caches empty, the next Make2d or Make2dS starts
  // at row 0 even when its key matches.
  positions2D.Clear();
  positionsDev.Clear();
  type = 0;
  ccsCount = 0;
  extent = E6();
  drawParts.reset();
  return 1;
}

// ---------------------------------------------------------------------------
// Combining

Parts& Parts::operator+=(const Parts& other) {
  if (&other == this) {
    // Adding a part to itself would read arrays that grow during the loops, so the additions are
    // read from a separate copy.
    const Parts copy(other);
    return *this += copy;
  }
  // An empty plain part takes over the whole of other, including draw flags, extent and display
  // copy, without any position search. A part of type 1 is not empty in this sense even with no
  // elements.
  if (IsNothing() && type == 0) {
    *this = other;
    return *this;
  }
  // Adding 1000 positions to a part of 10 would search 1000 points; merging searches the 10
  // instead. The price is a different order: the elements of other then come first.
  if (IsExist() && type == 0 && GetPositionCount() < other.GetPositionCount() && UseMerge()) {
    Merge(other);
    return *this;
  }
  Append(other);
  return *this;
}

// Chooses the cheaper direction by position count; on a tie this part stays the base. When other
// is the base, its draw flags, extent and type are the ones that remain.
int Parts::Merge(const Parts& other) {
  if (IsNothing() && type == 0) {
    if (&other != this) *this = other;
    return 1;
  }
  if (GetPositionCount() >= other.GetPositionCount()) return Append(other);
  // The bigger part's positions keep their numbers; its elements come first.
  Parts merged(other);
  // The work is done on a separate part, so the records of this one can still be read while they
  // are being added; the move afterwards replaces it.
  merged.Append(*this);
  *this = std::move(merged);
  return 1;
}

// Adds the contents of other by coordinates, so a position that both parts share can be found
// again and not stored twice. Draw flags and type of this part stay unchanged when it was not
// empty.
int Parts::Append(const Parts& other) {
  if (&other == this) {
    const Parts copy(other);
    return Append(copy);
  }
  if (IsNothing() && type == 0) {
    *this = other;
    return 1;
  }
  for (int i = 0; i < other.GetNameCount(); ++i) {
    SetName(other.GetPName(i), other.names.Elements()[std::size_t(i)].GetText());
  }
  AppendLinework(other);
  for (int i = 0; i < other.GetFaceCount(); ++i) {
    SetFace(other.GetPAFace(i), other.faces.Elements()[std::size_t(i)].IsPaint());
  }
  // Edges follow the faces on purpose of order: the face numbers of other do not hold here, so -1
  // is passed and SetEdge searches the faces just added for the neighbours.
  for (const Edge1& e : other.edges.Elements()) {
    SetEdge(other.GetPosition(e.GetLineS()), other.GetPosition(e.GetLineE()), e.GetType(), -1, -1,
            0);
  }
  AppendMarks(other);
  return 1;
}

// Carries lines, circles, polylines, splines, points, texts and vertices; names, faces and edges
// are left out.
int Parts::AppendNonFace(const Parts& other) {
  if (&other == this) {
    const Parts copy(other);
    return AppendNonFace(copy);
  }
  AppendLinework(other);
  AppendMarks(other);
  return 1;
}

void Parts::AppendLinework(const Parts& other) {
  for (int i = 0; i < other.GetLineCount(); ++i) SetLine(other.GetPLineS(i), other.GetPLineE(i));
  // A full circle stores one rim position as both arc ends, so the arc overload carries full
  // circles and arcs alike.
  for (const Circle& c : other.circles.Elements()) {
    SetCircle(other.GetPosition(c.GetCenter()), c.GetRadius(), c.IsPaint(),
              other.GetPosition(c.GetArcS()), other.GetPosition(c.GetArcE()));
  }
  for (int i = 0; i < other.GetPolylineCount(); ++i) {
    SetPolyline(other.GetPAPolyline(i), other.polylines.Elements()[std::size_t(i)].IsPaint());
  }
  for (int i = 0; i < other.GetSplineCount(); ++i) {
    SetSpline(other.GetPASpline(i), other.splines.Elements()[std::size_t(i)].IsPaint());
  }
}

void Parts::AppendMarks(const Parts& other) {
  for (int i = 0; i < other.GetPointCount(); ++i) SetPoint(other.GetPPoint(i));
  for (const Text& t : other.texts.Elements()) {
    SetText(other.GetPosition(t.GetPoint()), t.GetText());
  }
  // The font stored in the record is handed on; the settings are consulted again only if it is
  // empty.
  for (const TextH& t : other.textsH.Elements()) {
    SetTextH(other.GetPosition(t.GetPoint()), t.GetText(), t.GetWidth(), t.GetHeight(), t.GetIncX(),
             t.GetIncY(), t.GetFont(), t.IsChangeScale());
  }
  for (const TextV& t : other.textsV.Elements()) {
    SetTextV(other.GetPosition(t.GetPoint()), t.GetText(), t.GetWidth(), t.GetHeight(), t.GetIncX(),
             t.GetIncY(), t.GetFont(), t.IsChangeScale());
  }
  for (const Point& v : other.vertices.Elements()) {
    SetVertex(other.GetPosition(v.GetPntNo()), v.IsSharp());
  }
}

// ---------------------------------------------------------------------------
// Positions and element building

int Parts::Search_Add(const P3& pos, int real) {
  std::int32_t number = -1;
  Search_Add(std::span<const P3>(&pos, 1), &number, real);
  return number;
}

// Writes one number per point to numbers, which must have room for points.size() entries. A
// nonzero real lets the position widen the box that GetExtent computes.
void Parts::Search_Add(std::span<const P3> points, std::int32_t* numbers, int real) {
  positions.Search_Add(points, numbers, [&](int number) {
    // The flag table may lag behind the positions: for number 7 with 5 flags present it grows to
    // 8, and the entries 5 and 6 start as 0.
    if (realFlags.size() <= std::size_t(number)) realFlags.resize(std::size_t(number) + 1, 0);
    realFlags[std::size_t(number)] = std::uint32_t(real);
  });
}

int Parts::SetName(const P3& p, const std::wstring& name) {
  names.AddText(Text(Search_Add(p, 1), name));
  return 1;
}

int Parts::SetLine(const P3& s, const P3& e) {
  const P3 ends[2] = {s, e};
  std::int32_t n[2];
  // Both numbers are found before the lock is taken, so the lock covers just the append of the
  // record.
  Search_Add(ends, n, 1);
  std::lock_guard<std::mutex> lock(g_setLineLock);
  lines.AddLine(Line1(n[0], n[1]));
  return 1;
}

int Parts::SetCircle(const P3& p, double r, int paint) {
  const std::int32_t center = Search_Add(p, 0);
  // The rim point lies at p plus r along x and serves as both arc ends, which marks a full circle.
  // Centre (2, 0, 0) with radius 3 gives rim (5, 0, 0).
  const std::int32_t rim = Search_Add(p + P3(r, 0, 0), 1);
  circles.AddCircle(Circle(center, r, paint, rim, rim));
  return 1;
}

int Parts::SetCircle(const P3& p, double r, int paint, const P3& arcS, const P3& arcE) {
  // The arc ends go in before the centre. GetExtent seeds its box with position 0 whatever its
  // flag, so in an empty part the seed is the arc's start and not a centre that may lie far from
  // the curve.
  const std::int32_t s = Search_Add(arcS, 1);
  const std::int32_t e = Search_Add(arcE, 1);
  const std::int32_t center = Search_Add(p, 0);
  circles.AddCircle(Circle(center, r, paint, s, e));
  return 1;
}

namespace {

// The span borrows the storage of points, so the array must outlive it and must not grow while it
// is in use.
std::span<const P3> AsSpan(const P3A& points) {
  return std::span<const P3>(points.GetData(), std::size_t(points.GetCount()));
}

}  // namespace

Face Parts::LoopOf(std::span<const P3> points, int paint) {
  // The numbers go straight into the record, which holds short lists itself.
  Face f;
  f.paint = paint;
  // Sized first because Search_Add writes through the raw pointer and does not extend the list.
  f.vertNo.resize(points.size(), 0);
  Search_Add(points, f.vertNo.data(), 1);
  // One -1 per corner makes this list as long as vertNo, the condition under which ReverseLoop can
  // keep the record and call Inverse.
  f.edgeNo.resize(points.size(), -1);
  return f;
}

int Parts::SetPolyline(const P3A& points, int paint) {
  polylines.AddFace(LoopOf(AsSpan(points), paint));
  return 1;
}

// Splines use the same record as polylines; the array that holds the record tells them apart.
int Parts::SetSpline(const P3A& points, int paint) {
  splines.AddFace(LoopOf(AsSpan(points), paint));
  return 1;
}

int Parts::SetFace(const P3A& points, int paint) { return SetFace(AsSpan(points), paint); }

// The record is built outside the lock and then moved in, which keeps the locked section short.
int Parts::SetFace(std::span<const P3> points, int paint) {
  Face f = LoopOf(points, paint);
  std::lock_guard<std::mutex> lock(g_setFaceLock);
  faces.AddFace(std::move(f));
  return 1;
}

// Drops corners that equal a neighbour and stores a triangle or a quadrilateral. The tests run in
// sequence on the shifted corners: A, B, C, A becomes B, C, A at the first test, while A, A, B, B
// shrinks below three and is refused.
int Parts::SetFace(const P3& p1, const P3& p2, const P3& p3, const P3& p4) {
  P3 a = p1;
  P3 b = p2;
  P3 c = p3;
  P3 d = p4;
  int count = 4;
  if (a == d) {
    a = b;
    b = c;
    c = d;
    d = kNoCorner;
    count = 3;
  }
  if (b == a) {
    b = c;
    c = d;
    d = kNoCorner;
    --count;
  }
  // After two removals the emptied slots equal each other and lower count further; that does no
  // harm, since count is already below 3.
  if (c == b) {
    c = d;
    d = kNoCorner;
    --count;
  }
  if (d == c) {
    d = kNoCorner;
    --count;
  }
  // Refused before Search_Add, so a degenerate face leaves no positions behind.
  if (count < 3) return 0;
  const P3 corners[4] = {a, b, c, d};
  std::int32_t n[4];
  Search_Add(std::span<const P3>(corners, std::size_t(count)), n, 1);
  faces.AddFace(count == 3 ? Face(n[0], n[1], n[2]) : Face(n[0], n[1], n[2], n[3]));
  return 1;
}

// The doubled third corner is removed again by the d == c test, which leaves a triangle.
int Parts::SetFace(const P3& p1, const P3& p2, const P3& p3) { return SetFace(p1, p2, p3, p3); }

int Parts::SetEdge(const P3& s, const P3& e, std::int32_t type, std::int32_t l, std::int32_t r,
                   int sharp) {
  // New positions are numbered from the old count on. With 8 positions before, an end that gets
  // number 8 is new and cannot belong to a stored face, so the face search below is skipped.
  const int before = GetPositionCount();
  const P3 ends[2] = {s, e};
  std::int32_t n[2];
  Search_Add(ends, n, 1);
  // One missing side is enough to start the search, and both l and r are handed over for it to
  // fill in.
  if ((l == -1 || r == -1) && n[0] < before && n[1] < before) faces.Search(n[0], n[1], &l, &r);
  std::lock_guard<std::mutex> lock(g_setEdgeLock);
  edges.AddEdge(Edge1(n[0], n[1], type, l, r, sharp));
  return 1;
}

int Parts::SetPoint(const P3& p) {
  // Points and vertices share one record type; a plain point stores 0 where a vertex stores its
  // sharp flag.
  points.AddPoint(Point(Search_Add(p, 1), 0));
  return 1;
}

int Parts::SetPoint(const P3A& p) {
  for (int i = 0; i < p.GetCount(); ++i) SetPoint(p.GetData()[i]);
  return 1;
}

int Parts::SetText(const P3& p, const std::wstring& text) {
  texts.AddText(Text(Search_Add(p, 1), text));
  return 1;
}

int Parts::SetTextH(const P3& p, const std::wstring& text, double w, double h, double rx, double ry,
                    const std::wstring& f, int s) {
  const std::wstring font = FontOrSetting(f, L"横書フェイス名", L"ＭＳ ゴシック");
  textsH.AddTextH(TextH(Search_Add(p, 1), text, w, h, rx, ry, font, s));
  return 1;
}

int Parts::SetTextV(const P3& p, const std::wstring& text, double w, double h, double rx, double ry,
                    const std::wstring& f, int s) {
  // In Windows font names a leading @ selects the variant whose glyphs are turned for vertical
  // writing.
  const std::wstring font = FontOrSetting(f, L"縦書フェイス名", L"@ＭＳ 明朝");
  textsV.AddTextV(TextV(Search_Add(p, 1), text, w, h, rx, ry, font, s));
  return 1;
}

int Parts::SetVertex(const P3& p, int sharp) {
  vertices.AddPoint(Point(Search_Add(p, 1), sharp));
  return 1;
}

int Parts::SetVertex(const P3A& p, int sharp) {
  for (int i = 0; i < p.GetCount(); ++i) SetVertex(p.GetData()[i], sharp);
  return 1;
}

namespace {

// A corner of the box lo-hi: bit 0 picks the high x, bit 1 y, bit 2 z.
P3 Corner(const P3& lo, const P3& hi, int bits) {
  return P3((bits & 1) ? hi.x : lo.x, (bits & 2) ? hi.y : lo.y, (bits & 4) ? hi.z : lo.z);
}

// Corners written as x, y and z picks: 0 low, 1 high.
constexpr int C(int x, int y, int z) { return x | (y << 1) | (z << 2); }

}  // namespace

int Parts::SetBoxFace(const P3& s, const P3& e) {
  // Sorting the coordinates per axis lets s and e be any two opposite corners, and keeps the
  // winding below independent of their order.
  const P3 lo = s.ExtMin(e);
  const P3 hi = s.ExtMax(e);
  if (lo.Near(hi, kGeomTolerance)) return 0;
  const bool flat[3] = {lo.x == hi.x, lo.y == hi.y, lo.z == hi.z};
  const int flats = int(flat[0]) + int(flat[1]) + int(flat[2]);
  // Flat on two axes leaves a segment without area: (0, 0, 0) to (2, 0, 0) is flat in y and z and
  // gives no face.
  if (flats >= 2) return 0;
  auto face = [&](std::array<int, 4> k) {
    SetFace(Corner(lo, hi, k[0]), Corner(lo, hi, k[1]), Corner(lo, hi, k[2]), Corner(lo, hi, k[3]));
  };
  // A box flat on one axis becomes a single rectangle, wound so that its right-hand normal points
  // along the positive flat axis.
  if (flat[0]) {
    face({C(0, 0, 0), C(0, 1, 0), C(0, 1, 1), C(0, 0, 1)});
  } else if (flat[1]) {
    face({C(0, 0, 0), C(0, 0, 1), C(1, 0, 1), C(1, 0, 0)});
  } else if (flat[2]) {
    face({C(0, 0, 0), C(1, 0, 0), C(1, 1, 0), C(0, 1, 0)});
  } else {
    // The corner order makes the right-hand normals point outward. In this low-x face the first
    // side runs along +z and the next along +y, and z cross y is -x. A reordered list would turn
    // the face over.
    face({C(0, 0, 0), C(0, 0, 1), C(0, 1, 1), C(0, 1, 0)});
    face({C(1, 0, 0), C(1, 1, 0), C(1, 1, 1), C(1, 0, 1)});
    face({C(0, 0, 0), C(1, 0, 0), C(1, 0, 1), C(0, 0, 1)});
    face({C(0, 1, 0), C(0, 1, 1), C(1, 1, 1), C(1, 1, 0)});
    face({C(0, 0, 0), C(0, 1, 0), C(1, 1, 0), C(1, 0, 0)});
    face({C(0, 0, 1), C(1, 0, 1), C(1, 1, 1), C(0, 1, 1)});
  }
  return 1;
}

int Parts::SetBoxLine(const P3& s, const P3& e) {
  const P3 lo = s.ExtMin(e);
  const P3 hi = s.ExtMax(e);
  if (lo.Near(hi, kGeomTolerance)) return 0;
  const bool flat[3] = {lo.x == hi.x, lo.y == hi.y, lo.z == hi.z};
  const int flats = int(flat[0]) + int(flat[1]) + int(flat[2]);
  auto line = [&](int a, int b) { SetLine(Corner(lo, hi, a), Corner(lo, hi, b)); };
  // Unlike the face version, a box reduced to a segment still has something to draw: the one line
  // from lo to hi.
  if (flats >= 2) {
    SetLine(lo, hi);
  } else if (flat[0]) {
    line(C(0, 0, 0), C(0, 0, 1));
    line(C(0, 1, 1), C(0, 1, 0));
    line(C(0, 0, 0), C(0, 1, 0));
    line(C(0, 1, 1), C(0, 0, 1));
  } else if (flat[1]) {
    line(C(0, 0, 0), C(1, 0, 0));
    line(C(1, 0, 1), C(0, 0, 1));
    line(C(0, 0, 0), C(0, 0, 1));
    line(C(1, 0, 1), C(1, 0, 0));
  } else if (flat[2]) {
    line(C(0, 0, 0), C(1, 0, 0));
    line(C(1, 1, 0), C(1, 0, 0));
    line(C(1, 1, 0), C(0, 1, 0));
    line(C(0, 0, 0), C(0, 1, 0));
  } else {
    // Each loop names the four corners that are low on one axis and sets that axis bit for the far
    // end: C(0, 1, 1) is 6, and 6 | 1 is 7, the corner high on all axes. Three loops give the 12
    // sides.
    for (int yz : {C(0, 0, 0), C(0, 0, 1), C(0, 1, 0), C(0, 1, 1)}) line(yz, yz | C(1, 0, 0));
    for (int xz : {C(0, 0, 0), C(0, 0, 1), C(1, 0, 0), C(1, 0, 1)}) line(xz, xz | C(0, 1, 0));
    for (int xy : {C(0, 0, 0), C(0, 1, 0), C(1, 0, 0), C(1, 1, 0)}) line(xy, xy | C(0, 0, 1));
  }
  return 1;
}

// The indexed setters take finished records: there is no position search and no lock, so the
// numbers inside a record must already refer to positions of this part.
int Parts::SetName(int index, const Text& name) { return StoreAt(&names, index, name); }
int Parts::SetLine(int index, const Line1& line) { return StoreAt(&lines, index, line); }
int Parts::SetCircle(int index, const Circle& circ) { return StoreAt(&circles, index, circ); }
int Parts::SetPolyline(int index, const Face& plin) { return StoreAt(&polylines, index, plin); }
int Parts::SetSpline(int index, const Face& spln) { return StoreAt(&splines, index, spln); }
int Parts::SetFace(int index, const Face& face) { return StoreAt(&faces, index, face); }
int Parts::SetEdge(int index, const Edge1& edge) { return StoreAt(&edges, index, edge); }
int Parts::SetPoint(int index, const Point& pont) { return StoreAt(&points, index, pont); }
int Parts::SetText(int index, const Text& text) { return StoreAt(&texts, index, text); }
int Parts::SetTextH(int index, const TextH& txtH) { return StoreAt(&textsH, index, txtH); }
int Parts::SetTextV(int index, const TextV& txtV) { return StoreAt(&textsV, index, txtV); }
int Parts::SetVertex(int index, const Point& vert) { return StoreAt(&vertices, index, vert); }

// Unlike the indexed record setters, this answers 1 for a new index too. The flag table is not
// touched, so a position beyond its end reads as 0 in RealFlag.
int Parts::SetPosition(int index, const P3& pnt) {
  if (index < 0) return 0;
  positions.SetAt(index, pnt);
  return 1;
}

int Parts::SetDrawLine(int flag) {
  drawLine = flag;
  return 1;
}

int Parts::SetDrawFace(int flag) {
  drawFace = flag;
  return 1;
}

int Parts::SetDrawPoint(int flag) {
  drawPoint = flag;
  return 1;
}

int Parts::SetCalcFace(int flag) {
  calcFace = flag;
  return 1;
}

// A stored extent that is not empty replaces the computed one in GetExtent; storing an empty one
// brings the computation back.
int Parts::SetExtent(const E6& e) {
  extent = e;
  return 1;
}

int Parts::SetExtent(const P3& min, const P3& max) { return SetExtent(E6(min, max)); }

// Type 1 makes CheckMakeParts build the display copy through GetCCS with this count, and keeps the
// combining operations from treating the part as empty.
int Parts::SetCCS(std::int32_t count) {
  type = 1;
  ccsCount = count;
  return 1;
}

// ---------------------------------------------------------------------------
// Element access

Text Parts::GetName(int index) const { return names[index]; }
// A bad index yields a default record, so callers need no range check of their own.
Line1 Parts::GetLine(int index) const {
  return index >= 0 && index < GetLineCount() ? lines.Elements()[std::size_t(index)] : Line1();
}
Circle Parts::GetCircle(int index) const {
  return index >= 0 && index < GetCircleCount() ? circles.Elements()[std::size_t(index)] : Circle();
}
Face Parts::GetPolyline(int index) const { return polylines[index]; }
Face Parts::GetSpline(int index) const { return splines[index]; }
Face Parts::GetFace(int index) const { return faces[index]; }
Edge1 Parts::GetEdge(int index) const {
  return index >= 0 && index < GetEdgeCount() ? edges.Elements()[std::size_t(index)] : Edge1();
}
Point Parts::GetPoint(int index) const { return points[index]; }
Text Parts::GetText(int index) const { return texts[index]; }
TextH Parts::GetTextH(int index) const { return textsH[index]; }
TextV Parts::GetTextV(int index) const { return textsV[index]; }
Point Parts::GetVertex(int index) const { return vertices[index]; }
P3 Parts::GetPosition(int index) const { return positions[index]; }

namespace {

// The record at index, or nullptr.
template <typename R>
const R* At(const PartsArray<R>& a, int index) {
  return index >= 0 && index < a.GetCount() ? &a.Elements()[std::size_t(index)] : nullptr;
}

}  // namespace

namespace {

// The position that the number of record index names; (0, 0, 0) for a bad
// index or number.
template <typename R, typename Base>
P3 PositionOf(const P3A& positions, const PartsArray<R>& a, int index,
              std::int32_t (Base::*number)() const) {
  const R* r = At(a, index);
  return r ? positions[(r->*number)()] : P3();
}

}  // namespace

P3 Parts::GetPName(int index) const { return PositionOf(positions, names, index, &Text::GetPoint); }
P3 Parts::GetPText(int index) const { return PositionOf(positions, texts, index, &Text::GetPoint); }
// The getter is a member of Text while the record is a TextH; PositionOf takes the getter's class
// as a separate template parameter to allow this.
P3 Parts::GetPTextH(int index) const {
  return PositionOf(positions, textsH, index, &Text::GetPoint);
}
P3 Parts::GetPTextV(int index) const {
  return PositionOf(positions, textsV, index, &Text::GetPoint);
}
P3 Parts::GetPLineS(int index) const {
  return PositionOf(positions, lines, index, &Line1::GetLineS);
}
P3 Parts::GetPLineE(int index) const {
  return PositionOf(positions, lines, index, &Line1::GetLineE);
}
P3 Parts::GetPCircle(int index) const {
  return PositionOf(positions, circles, index, &Circle::GetCenter);
}
// Edges reuse the end getters of Line1 in the same way.
P3 Parts::GetPEdgeS(int index) const {
  return PositionOf(positions, edges, index, &Line1::GetLineS);
}
P3 Parts::GetPEdgeE(int index) const {
  return PositionOf(positions, edges, index, &Line1::GetLineE);
}
P3 Parts::GetPPoint(int index) const {
  return PositionOf(positions, points, index, &Point::GetPntNo);
}
P3 Parts::GetPVertex(int index) const {
  return PositionOf(positions, vertices, index, &Point::GetPntNo);
}

namespace {

P3A LoopPoints(const P3A& positions, const Face* f) {
  P3A out;
  if (f == nullptr) return out;
  // The points come out in loop order, with a position repeated if the loop names it twice.
  for (std::int32_t n : f->VertNos()) out.Add(positions[n]);
  return out;
}

}  // namespace

P3A Parts::GetPAFace(int index) const { return LoopPoints(positions, At(faces, index)); }
P3A Parts::GetPAPolyline(int index) const { return LoopPoints(positions, At(polylines, index)); }
P3A Parts::GetPASpline(int index) const { return LoopPoints(positions, At(splines, index)); }

// Gives two points whatever the index: a bad one yields the origin twice, where the loop getters
// above return an empty array.
P3A Parts::GetPALine(int index) const {
  P3A out;
  out.Add(GetPLineS(index));
  out.Add(GetPLineE(index));
  return out;
}

// The table can be shorter than the positions; a missing entry counts as 0.
std::uint32_t Parts::RealFlag(int index) const {
  return index >= 0 && std::size_t(index) < realFlags.size() ? realFlags[std::size_t(index)] : 0;
}

E6 Parts::GetExtent() const {
  // The stored extent wins, so the positions are scanned only when none has been set.
  if (!extent.IsEmpty()) return extent;
  const int count = GetPositionCount();
  if (count == 0) return E6();
  const P3* data = positions.GetData();
  // Position 0 seeds the box whatever its flag; the others widen it only when flagged. With x
  // values 0, 5 and 9 and flags 1, 1 and 0, the box ends at 5.
  E6 e(data[0], data[0]);
  const int flagged = std::min(count, int(realFlags.size()));
  for (int i = 0; i < flagged; ++i) {
    if (realFlags[std::size_t(i)] != 0) e.Extent(data[i]);
  }
  return e;
}

// ---------------------------------------------------------------------------
// Extraction

Parts Parts::ExtractName() const {
  // As in the other extractions, adding by coordinates to an empty part gives it just the
  // positions its elements use, under new numbers.
  Parts out;
  for (int i = 0; i < GetNameCount(); ++i) {
    out.SetName(GetPName(i), names.Elements()[std::size_t(i)].GetText());
  }
  return out;
}

Parts Parts::ExtractLine() const {
  Parts out;
  for (int i = 0; i < GetLineCount(); ++i) out.SetLine(GetPLineS(i), GetPLineE(i));
  return out;
}

Parts Parts::ExtractPoint() const {
  Parts out;
  for (int i = 0; i < GetPointCount(); ++i) out.SetPoint(GetPPoint(i));
  return out;
}

Parts Parts::ExtractFace() const {
  Parts out;
  for (int i = 0; i < GetFaceCount(); ++i) {
    out.SetFace(GetPAFace(i), faces.Elements()[std::size_t(i)].IsPaint());
  }
  return out;
}

Parts Parts::ExtractEdge() const {
  Parts out;
  for (int i = 0; i < GetEdgeCount(); ++i) {
    const Edge1& e = edges.Elements()[std::size_t(i)];
    // The face numbers of this part mean nothing in out, which holds no faces, so both sides are
    // passed as -1.
    out.SetEdge(GetPEdgeS(i), GetPEdgeE(i), e.GetType(), -1, -1, e.IsSharp());
  }
  return out;
}

Parts Parts::ExtractVertex() const {
  Parts out;
  for (int i = 0; i < GetVertexCount(); ++i) {
    out.SetVertex(GetPVertex(i), vertices.Elements()[std::size_t(i)].IsSharp());
  }
  return out;
}

Parts Parts::ExtractEdge_L_() const {
  Parts out;
  for (int i = 0; i < GetEdgeCount(); ++i) {
    const std::int32_t t = edges.Elements()[std::size_t(i)].GetType();
    // Edges of these three types become plain lines; other types are skipped, and the type itself
    // is not carried over.
    if (t == 'N' || t == 'l' || t == 'w') out.SetLine(GetPEdgeS(i), GetPEdgeE(i));
  }
  return out;
}

// Turns vertices into plain points, which drops their sharp flag.
Parts Parts::ExtractVert_P_() const {
  Parts out;
  for (int i = 0; i < GetVertexCount(); ++i) out.SetPoint(GetPVertex(i));
  return out;
}

// ---------------------------------------------------------------------------
// Transforms

void Parts::ClearProjection() {
  // Needed after a change of coordinates: Make2d and Make2dS compare eye or scale and counts, none
  // of which a transform alters, so old points would pass as current.
  positions2D.Clear();
  positionsDev.Clear();
}

template <typename Transform>
void Parts::FollowTransform(Transform transform) {
  ClearProjection();
  // The display copy runs the same public transform, which clears its own caches and reaches a
  // copy nested in it.
  if (drawParts) transform(*drawParts);
}

// Scales positions per axis; radii and text sizes, which have no axis of their own, are handled by
// the uniform Zoom.
int Parts::Zoom(const P3& ratio) {
  if (ratio == P3(1, 1, 1)) return 1;
  auto zoom = [&](const P3& p) { return p.Zoom(ratio); };
  positions = Mapped(positions, zoom);
  // A stored extent is not derived from the positions, so it has to be mapped along with them.
  if (!extent.IsEmpty()) extent = MappedExtent(extent, zoom);
  FollowTransform([&](Parts& p) { p.Zoom(ratio); });
  return 1;
}

int Parts::Zoom(double ratio) {
  if (ratio == 1.0) return 1;
  auto zoom = [&](const P3& p) { return p * ratio; };
  positions = Mapped(positions, zoom);
  // Radii and text sizes are stored as lengths, not positions, so they are scaled here: radius 3
  // with ratio 2 becomes 6.
  for (Circle& c : circles.elements) c.SetRadius(c.GetRadius() * ratio);
  for (TextH& t : textsH.elements) t.SetSize(P2(t.GetWidth() * ratio, t.GetHeight() * ratio));
  for (TextV& t : textsV.elements) t.SetSize(P2(t.GetWidth() * ratio, t.GetHeight() * ratio));
  if (!extent.IsEmpty()) extent = MappedExtent(extent, zoom);
  FollowTransform([&](Parts& p) { p.Zoom(ratio); });
  return 1;
}

int Parts::Rotate(const P3& rot) {
  if (rot == P3()) return 1;
  positions.Rotate(rot);
  if (!extent.IsEmpty()) {
    extent = MappedExtent(extent, [&](const P3& p) {
      // P3_Rotate works in place on an array, hence the array of one point.
      P3 q[1] = {p};
      P3_Rotate(q, 1, rot);
      return q[0];
    });
  }
  FollowTransform([&](Parts& p) { p.Rotate(rot); });
  return 1;
}

int Parts::Inverse(const Pi3& inv) {
  if (inv == Pi3()) return 1;
  positions.Inverse(inv, 0);
  // Each mirrored axis turns the winding over and a second one turns it back: (1, 1, 0) sums to 2
  // and keeps the loops, (1, 1, 1) sums to 3 and reverses them. The 64-bit sum cannot overflow,
  // and comparing with 0 also catches negative odd sums, whose remainder is -1.
  if ((std::int64_t(inv.x) + inv.y + inv.z) % 2 != 0) {
    // Dropped first because the loop below changes the face records directly in elements.
    faces.DropIndex();
    for (Face& f : faces.elements) ReverseLoop(&f);
  }
  if (!extent.IsEmpty()) {
    extent = MappedExtent(extent, [&](const P3& p) {
      P3 q[1] = {p};
      P3_Inverse(q, 1, inv, 0);
      return q[0];
    });
  }
  FollowTransform([&](Parts& p) { p.Inverse(inv); });
  return 1;
}

// Replaces positions and does not add an offset: position i becomes pos[i]. With 10 positions and
// a list of 4, the first four change and the rest stay.
int Parts::Move(const P3A& pos) {
  const int n = std::min(GetPositionCount(), pos.GetCount());
  for (int i = 0; i < n; ++i) positions.SetAt(i, pos.GetData()[i]);
  // The positions no longer follow one map, so the stored extent gives way
  // to that of the positions.
  extent = E6();
  FollowTransform([&](Parts& p) { p.Move(pos); });
  return 1;
}

int Parts::Move(const P3& mov) {
  if (mov == P3()) return 1;
  positions.Move(mov);
  // A shift keeps the box aligned to the axes, so moving its two corners is enough and the
  // eight-corner mapping is not needed.
  if (!extent.IsEmpty()) extent = E6(extent.min + mov, extent.max + mov);
  FollowTransform([&](Parts& p) { p.Move(mov); });
  return 1;
}

// ---------------------------------------------------------------------------
// Display copy and selection

Parts Parts::GetDrawParts() const { return drawParts ? drawParts->GetDrawParts() : *this; }

// Lets the next CheckMakeParts decide afresh whether a display copy is needed.
int Parts::ClearDrawParts() {
  drawParts.reset();
  return 1;
}

// The index is stored without a range check, and selecting a line twice stores it twice.
int Parts::SelectLine(int index) {
  selectedLines.push_back(std::uint32_t(index));
  return 1;
}
