// DXF entities to the drawing model: lines, faces and horizontal texts in
// world coordinates, one part per circle, arc, text and polyline, one part
// per run of lines (or 3D faces) of one colour and layer.
#include "formats/dxf/dxf_to_parts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>

#include "formats/dxf/dxf_document.h"
#include "formats/dxf/dxf_in.h"
#include "foundation/display_width.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "foundation/trace_log.h"
#include "model/parts_array.h"
#include "platform/error_stream.h"

namespace {

// Circles are drawn in steps of 10 degrees, arcs in as many such steps as
// their span needs.
constexpr int kCircleSteps = 36;
constexpr double kStepDegrees = 360.0 / kCircleSteps;

double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// The point of the circle at the angle (degrees) and height z, in world
// coordinates.
P3 rim(const DxfCircle& circle, double degrees, double z) {
  const double a = radians(degrees);
  return circle.GetWCS(
      P3(circle.point.x + circle.r * std::cos(a), circle.point.y + circle.r * std::sin(a), z));
}

// Lines from point to point of the circle at the angles, back to the first
// when closed; with a thickness the same on top and a line up from each
// point (the one up from the first twice when closed).
void ring(Parts* parts, const DxfCircle& circle, std::span<const double> angles, bool closed) {
  const bool thick = circle.thick != 0.0;
  const double bottom = circle.point.z;
  const double top = bottom + circle.thick;
  P3 first, firstTop, last, lastTop;
  for (std::size_t i = 0; i < angles.size(); ++i) {
    const P3 p = rim(circle, angles[i], bottom);
    const P3 t = thick ? rim(circle, angles[i], top) : P3();
    if (i == 0) {
      first = p;
      firstTop = t;
    } else {
      parts->SetLine(last, p);
      if (thick) parts->SetLine(lastTop, t);
    }
    if (thick) parts->SetLine(p, t);
    last = p;
    lastTop = t;
  }
  if (!closed || angles.empty()) return;
  parts->SetLine(last, first);
  if (thick) {
    parts->SetLine(lastTop, firstTop);
    parts->SetLine(first, firstTop);
  }
}

// The counter-clockwise span from the start to the end angle, in (0, 360]
// for different angles (a whole turn or more is the full circle), 0 for
// equal ones and for angles that are no finite numbers.
double arc_span(double start, double end) {
  double span = std::fmod(end - start, 360.0);
  if (!std::isfinite(span)) return 0.0;
  if (span < 0.0) span += 360.0;
  if (span == 0.0 && end != start) span = 360.0;
  return span;
}

// Lines through the vertices numbered at(0) .. at(count - 1), the first of
// them from the first vertex to itself.
template <class Number>
void chain(Parts* parts, const std::vector<DxfVertex>& vertices, std::size_t count, Number at) {
  for (std::size_t i = 0; i < count; ++i) {
    parts->SetLine(vertices[at(i == 0 ? 0 : i - 1)].point, vertices[at(i)].point);
  }
}

// A polygon mesh: rows of n vertices, m of them, then the columns.
int mesh_lines(Parts* parts, const std::vector<DxfVertex>& vertices, int m, int n) {
  if (m <= 0 || n <= 0 ||
      static_cast<unsigned long long>(m) * static_cast<unsigned long long>(n) > vertices.size()) {
    return 0;
  }
  const std::size_t rows = static_cast<std::size_t>(m);
  const std::size_t columns = static_cast<std::size_t>(n);
  for (std::size_t r = 0; r < rows; ++r) {
    chain(parts, vertices, columns, [&](std::size_t i) { return r * columns + i; });
  }
  for (std::size_t c = 0; c < columns; ++c) {
    chain(parts, vertices, rows, [&](std::size_t i) { return i * columns + c; });
  }
  return 1;
}

// A polyface mesh: `positions` vertices of points, then `faces` face
// records whose corners (71-74) number those points from 1, negative for an
// invisible edge, 0 for none. A record naming a point that is not there is
// dropped; one of two corners is a line.
int polyface(Parts* parts, const std::vector<DxfVertex>& vertices, int positions, int faces) {
  if (positions < 0 || faces < 0 ||
      static_cast<unsigned long long>(positions) + static_cast<unsigned long long>(faces) >
          vertices.size()) {
    return 0;
  }
  const std::size_t first = static_cast<std::size_t>(positions);
  for (std::size_t f = first; f < first + static_cast<std::size_t>(faces); ++f) {
    const DxfVertex& record = vertices[f];
    std::array<P3, 4> corners;
    std::size_t count = 0;
    bool valid = true;
    for (const int index : {record.index1, record.index2, record.index3, record.index4}) {
      const long long number = std::llabs(static_cast<long long>(index));
      if (number == 0) continue;
      if (number > positions) {
        valid = false;
        break;
      }
      corners[count++] = vertices[static_cast<std::size_t>(number - 1)].point;
    }
    if (!valid) continue;
    if (count == 4) {
      parts->SetFace(corners[0], corners[1], corners[2], corners[3]);
    } else if (count == 3) {
      parts->SetFace(corners[0], corners[1], corners[2]);
    } else if (count == 2) {
      parts->SetLine(corners[0], corners[1]);
    }
  }
  return 1;
}

// A horizontal text of the entity in the font given (empty: the drawing
// model's default).
void add_text(const DxfText& text, Parts* parts, const DxfInsert& insert,
              const std::wstring& font) {
  const DxfText::Placement p = text.Place();
  parts->SetTextH(insert.InsertPoint(P3(p.centre.x, p.centre.y, 0.0)), text.text,
                  p.height * p.width, p.height, p.rotate, -text.italic, font, 1);
}

// One conversion into the drawing model. It reads what the conversion takes
// of the settings once rather than once per entity (each reading parses the
// settings file): the colours of the colour numbers met so far, and the
// drawing model's default font for horizontal texts, as the first text
// found it.
class Conversion {
 public:
  // DxfCommon::GetColor.
  std::uint32_t ColorOf(const DxfCommon& entity) {
    const auto [at, added] = colors_.try_emplace(entity.color & 0xFFFF, 0);
    if (added) at->second = entity.GetColor();
    return at->second;
  }

  // The entity's GetParts.
  template <class Entity>
  int Add(const Entity& entity, Parts* parts, const DxfInsert& insert) {
    if constexpr (std::is_same_v<Entity, DxfText>) {
      add_text(entity, parts, insert, font_);
      if (font_.empty()) font_ = parts->TextsH().Elements().back().GetFont();
      return 1;
    } else {
      return entity.GetParts(parts, insert);
    }
  }

  // The entity in a new part of its colour and layer, faces not drawn,
  // appended to partsA.
  template <class Entity>
  int Own(const Entity& entity, PartsA* partsA, const DxfInsert& insert) {
    Parts1 part;
    part.SetColor(ColorOf(entity));
    part.SetLayer(entity.layer);
    part.SetDrawFace(0);
    const int result = Add(entity, &part, insert);
    partsA->Add(std::move(part));
    return result;
  }

  // The entity added to the last part when run names its colour and layer,
  // else in a part of its own, which run then names.
  template <class Entity>
  int Run(const Entity& entity, PartsA* partsA, const DxfInsert& insert, DxfPartRun& run) {
    const std::uint32_t color = ColorOf(entity);
    if (color == run.color && entity.layer == run.layer && !partsA->IsEmpty()) {
      return Add(entity, &(*partsA)[partsA->GetSize() - 1], insert);
    }
    run.color = color;
    run.layer = entity.layer;
    return Own(entity, partsA, insert);
  }

 private:
  std::unordered_map<int, std::uint32_t> colors_;
  std::wstring font_;
};

// Calls visit with every entity that is converted, in the order of
// conversion (inserts aside): lines, circles, arcs, texts, polylines, 3D
// faces. Returns how many polylines visit left out (answered 0 for).
template <class Visit>
int each_converted(const DxfEntities& entities, Visit visit) {
  for (const DxfLine& line : entities.lines) visit(line);
  for (const DxfCircle& circle : entities.circles) visit(circle);
  for (const DxfArc& arc : entities.arcs) visit(arc);
  for (const DxfText& text : entities.texts) visit(text);
  int skipped = 0;
  for (const DxfPolyline& polyline : entities.polylines) {
    if (visit(polyline) == 0) ++skipped;
  }
  for (const Dxf3dface& face : entities.d3faces) visit(face);
  return skipped;
}

std::size_t entity_count(const DxfEntities& e) {
  return e.lines.size() + e.circles.size() + e.arcs.size() + e.texts.size() + e.polylines.size() +
         e.d3faces.size() + e.inserts.size();
}

// A header without extents gets those of the converted drawing: $EXTMIN
// equal to $EXTMAX (as when the file had neither), or above it (as other
// programs write "none yet").
void compute_extents(Dxf& dxf) {
  DxfHeader& header = dxf.header;
  const P3& min = header.extmin;
  const P3& max = header.extmax;
  if (min != max && min.x <= max.x && min.y <= max.y && min.z <= max.z) return;
  Parts part;
  const E6 extent = dxf.GetParts(&part)->GetExtent();
  header.SetExtmin(extent.min);
  header.SetExtmax(extent.max);
}

void note_skipped(int skipped) {
  if (skipped == 0) return;
  LogMessage((L"DXF: " + std::to_wstring(skipped) +
              L" polyline mesh(es) whose counts do not fit their vertices left out")
                 .c_str());
}

}  // namespace

int DxfCircle::GetParts(Parts* parts, const DxfInsert&) const {
  std::array<double, kCircleSteps> angles;
  for (int i = 0; i < kCircleSteps; ++i) angles[static_cast<std::size_t>(i)] = i * kStepDegrees;
  ring(parts, *this, angles, true);
  return 1;
}

int DxfCircle::GetPartsA(PartsA* partsA, const DxfInsert& insert) const {
  return Conversion().Own(*this, partsA, insert);
}

int DxfArc::GetParts(Parts* parts, const DxfInsert&) const {
  const double span = arc_span(angleS, angleE);
  // A hair below whole steps, so that a span of 90 takes 9 steps and not 10.
  const int steps =
      std::clamp(static_cast<int>(std::ceil(span / kStepDegrees - 1e-9)), 1, kCircleSteps);
  std::array<double, kCircleSteps + 1> angles;
  for (int i = 0; i < steps; ++i) angles[static_cast<std::size_t>(i)] = angleS + i * kStepDegrees;
  angles[static_cast<std::size_t>(steps)] = angleS + span;
  ring(parts, *this, std::span<const double>(angles.data(), static_cast<std::size_t>(steps) + 1),
       false);
  return 1;
}

int DxfArc::GetPartsA(PartsA* partsA, const DxfInsert& insert) const {
  return Conversion().Own(*this, partsA, insert);
}

int DxfInsert::GetParts(Parts*, const DxfBlocks& blocks) const {
  if (blocks.GetBlock(name) != nullptr) {
    platform::write_output(L"Block(" + name + L") No Support\n");
  }
  return 1;
}

int DxfInsert::GetPartsA(PartsA*, const DxfBlocks& blocks) const {
  return GetParts(nullptr, blocks);
}

int DxfLine::GetParts(Parts* parts, const DxfInsert& insert) const {
  parts->SetLine(insert.InsertPoint(point1), insert.InsertPoint(point2));
  if (thick != 0.0) {
    const P3 d = normal * thick;
    parts->SetLine(point2, point2 + d);
    parts->SetLine(point2 + d, point1 + d);
    parts->SetLine(point1 + d, point1);
  }
  return 1;
}

int DxfLine::GetPartsA(PartsA* partsA, const DxfInsert& insert, DxfPartRun& run) const {
  return Conversion().Run(*this, partsA, insert, run);
}

int Dxf3dface::GetParts(Parts* parts, const DxfInsert& insert) const {
  parts->SetFace(insert.InsertPoint(point1), insert.InsertPoint(point2), insert.InsertPoint(point3),
                 insert.InsertPoint(point4));
  return 1;
}

int Dxf3dface::GetPartsA(PartsA* partsA, const DxfInsert& insert, DxfPartRun& run) const {
  return Conversion().Run(*this, partsA, insert, run);
}

int DxfText::GetParts(Parts* parts, const DxfInsert& insert) const {
  add_text(*this, parts, insert, L"");
  return 1;
}

int DxfText::GetPartsA(PartsA* partsA, const DxfInsert& insert) const {
  return Conversion().Own(*this, partsA, insert);
}

int DxfPolyline::GetParts(Parts* parts, const DxfInsert&) const {
  if (vertices.empty()) return 1;
  if ((flag & 16) != 0) return mesh_lines(parts, vertices, morV, norS);
  if ((flag & 64) != 0) return polyface(parts, vertices, morV, norS);
  chain(parts, vertices, vertices.size(), [](std::size_t i) { return i; });
  if ((flag & 1) != 0) parts->SetLine(vertices.back().point, vertices.front().point);
  return 1;
}

int DxfPolyline::GetPartsA(PartsA* partsA, const DxfInsert& insert) const {
  return Conversion().Own(*this, partsA, insert);
}

PartsA* DxfEntities::GetPartsA(PartsA* out, const DxfBlocks& blocks) const {
  out->Clear();
  Message message;
  message.SetBar(L"DxfEntities::GetPartsA ...", ProgressMaxOf(entity_count(*this)),
                 std::uint32_t{0x008000});
  const DxfInsert neutral;
  Conversion conversion;
  DxfPartRun lineRun;
  DxfPartRun faceRun;
  const int skipped = each_converted(*this, [&](const auto& entity) {
    using Entity = std::decay_t<decltype(entity)>;
    if constexpr (std::is_same_v<Entity, DxfLine>) {
      return conversion.Run(entity, out, neutral, lineRun);
    } else if constexpr (std::is_same_v<Entity, Dxf3dface>) {
      return conversion.Run(entity, out, neutral, faceRun);
    } else {
      return conversion.Own(entity, out, neutral);
    }
  });
  for (const DxfInsert& insert : inserts) insert.GetPartsA(out, blocks);
  note_skipped(skipped);
  return out;
}

Parts* DxfEntities::GetParts(Parts* out, const DxfBlocks& blocks) const {
  out->Clear();
  const DxfInsert neutral;
  Conversion conversion;
  const int skipped = each_converted(
      *this, [&](const auto& entity) { return conversion.Add(entity, out, neutral); });
  for (const DxfInsert& insert : inserts) insert.GetParts(out, blocks);
  note_skipped(skipped);
  return out;
}

PartsA* Dxf::GetPartsA(PartsA* out) const {
  Message message;
  message.SetMessage(std::wstring(L"Dxf::GetPartsA ..."), 0, 0xFFFFFF);
  entities.GetPartsA(out, blocks);
  message.SetMessage(std::wstring(L"Dxf::GetPartsA return"), 0, 0xFFFFFF);
  return out;
}

Parts* Dxf::GetParts(Parts* out) const { return entities.GetParts(out, blocks); }

P3 Dxf::GetExtmin() {
  compute_extents(*this);
  return header.GetExtmin();
}

P3 Dxf::GetExtmax() {
  compute_extents(*this);
  return header.GetExtmax();
}

int PartsA_ImportDXF(const std::wstring& fileName, PartsA* out) {
  if (GetFileExtLow(fileName) != L"dxf") return 0;
  Dxf dxf;
  if (DxfIn().Read(fileName, &dxf) != 1) return 0;
  dxf.GetPartsA(out);
  return 1;
}
