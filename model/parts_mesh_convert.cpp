/*
 * Converts models between the drawing form and the array mesh, one part at a time. Toward the
 * drawing form, faces go in by position number where the numbers allow it and by point otherwise,
 * and lines follow. Toward the mesh, each part passes through Parts_ToPolygons, which keeps the
 * position numbering, and texture coordinates and normals are worked out once the whole model is
 * assembled.
 */
#include "model/parts_mesh_convert.h"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "foundation/progress.h"
#include "model/faces_by_number.h"
#include "model/mesh_normals.h"
#include "settings/env.h"

namespace {

// Whether every corner of the mesh names one of its positions.
bool NumbersInRange(const d3D_Polygons& mesh) {
  // With 8 positions the numbers 0 to 7 pass and 8 fails; a mesh without polygons passes. Line
  // ends are not checked here.
  const std::int32_t count = mesh.Positions().GetCount();
  for (const Pi3A& poly : mesh.Polys()) {
    for (int k = 0; k < poly.GetCount(); ++k) {
      const std::int32_t n = poly.GetData()[k].x;
      if (n < 0 || n >= count) return false;
    }
  }
  return true;
}

}  // namespace

PartsA PgonsA_ToPartsA(const d3D_PgonsA& pgsa) {
  PartsA result;
  MessageMFC bar(L"PgonsA_ToPartsA ...", ProgressMaxOf(pgsa.PartList().size()));
  std::vector<P3> corners;
  std::vector<std::int32_t> numbers;
  for (const d3D_Pgons1& mesh : pgsa.PartList()) {
    bar.SetBarInc();
    const P3A& positions = mesh.Positions();
    Parts1 part;
    bar.SetBarMax(ProgressMaxOf(mesh.Polys().size()));
    // One corner out of range sends the whole mesh down the point route, as numbers can no longer
    // stand for its points.
    if (NumbersInRange(mesh) && FacesByNumber::Fits(positions)) {
      FacesByNumber add(&part, positions);
      add.Reserve(mesh.Polys().size());
      for (const Pi3A& poly : mesh.Polys()) {
        if (poly.GetCount() < 3) continue;
        numbers.clear();
        for (int k = 0; k < poly.GetCount(); ++k) numbers.push_back(poly.GetData()[k].x);
        add.Add(numbers, 0);
        bar.SetBarInc();
      }
    } else {
      for (const Pi3A& poly : mesh.Polys()) {
        corners.clear();
        for (int k = 0; k < poly.GetCount(); ++k) corners.push_back(positions[poly.GetData()[k].x]);
        if (corners.size() < 3) continue;
        part.SetFace(std::span<const P3>(corners), 0);
        bar.SetBarInc();
      }
    }
    const Pi2A& lines = mesh.Lines();
    for (int k = 0; k < lines.GetCount(); ++k) {
      const Pi2 l = lines.GetData()[k];
      // Lines are given as points on both routes, because the part numbers its positions itself
      // and need not match the mesh.
      part.SetLine(positions[l.x], positions[l.y]);
    }
    // Dropping an empty part means part indexes can differ between the mesh and the result.
    if (part.IsNothing()) continue;
    part.SetLayer(mesh.GetName());
    part.SetColor(mesh.GetColor());
    result.Add(std::move(part));
  }
  result.SetName(pgsa.GetName().c_str());
  return result;
}

d3D_Polygons Parts_ToPolygons(const Parts& parts) {
  d3D_Polygons mesh;
  // The positions are taken over whole and in order, so the numbers in lines and faces stay valid
  // unchanged.
  mesh.SetPosition(parts.Positions());
  Pi2A lines;
  for (const Line1& l : parts.Lines().Elements()) lines.Add(Pi2(l.GetLineS(), l.GetLineE()));
  for (const Face& f : parts.Polylines().Elements()) {
    const std::span<const std::int32_t> v = f.VertNos();
    for (std::size_t j = 1; j < v.size(); ++j) lines.Add(Pi2(v[j - 1], v[j]));
  }
  mesh.SetLine(lines);
  std::vector<std::uint32_t> numbers;
  for (const Face& f : parts.Faces().Elements()) {
    if (f.GetCountV() <= 2) continue;
    numbers.assign(f.VertNos().begin(), f.VertNos().end());
    mesh.Add(numbers);
  }
  return mesh;
}

d3D_PgonsA PartsA_ToPgonsA(const PartsA& pa_) {
  // The display copy part by part: only subdivided parts differ from it,
  // so no other part is copied.
  d3D_PgonsA result;
  for (const Parts1& part : pa_.PartList()) {
    d3D_Polygons polygons;
    if (part.GetType() == 1) {
      // Dividing changes the part, so it is done on a copy.
      Parts1 divided(part);
      divided.CheckMakeParts();
      polygons = Parts_ToPolygons(divided.GetDrawParts());
    } else {
      polygons = Parts_ToPolygons(part);
    }
    d3D_Pgons1 mesh;
    // Fills only the base part of mesh; name and colour are set separately below.
    static_cast<d3D_Polygons&>(mesh) = std::move(polygons);
    mesh.SetName(part.GetLayer());
    mesh.SetColor(part.GetPColor() != 0 ? part.GetPColor() : part.GetBColor());
    result.Add(std::move(mesh));
  }
  result = PgonsA_CalcTexUV(std::move(result), 0);
  const std::uint32_t angle = Env_GetInt(L"OpenGL", L"SmoothAngle", 30);
  if (angle > 0) result = PgonsA_CalcVertexNormal(std::move(result), double(angle));
  result.SetName(pa_.GetName().c_str());
  return result;
}
