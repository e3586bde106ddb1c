/*
 * Writes a mesh as AC3D text in one forward pass. The head goes out first, because surfaces name
 * their material by its place in the list written there. Each part then gives its object start,
 * counted vertices, counted surfaces with their corners, and an end line. Both entry points
 * prepare the part texts before the head and step through them with the same index as the parts.
 * The vector mesh is turned y-up part by part, the array mesh as one copy beforehand.
 */
#include "formats/obj_mqo_ply_ac3d/ac3d_writer.h"

#include <vector>

#include "formats/obj_mqo_ply_ac3d/format_common.h"
#include "formats/support/text_out.h"
#include "formats/support/texture_path.h"
#include "model/mesh_read.h"
#include "model/vector_search.h"

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;

const WriterStamp kVectorStamp{L"Wed Jul  7 16:41:37 2021", L"ga_ac3"};
const WriterStamp kArrayStamp{L"Mon Apr 17 17:44:56 2023", L"PgA_AC3"};

constexpr const char* kMaterialTail =
    "amb 0.2 0.2 0.2  emis 0 0 0  spec 0.2 0.2 0.2  shi 128  trans 0";

// "White" takes material 0, so part i has material i + 1. A textured part gets its line too,
// although its surfaces do not use it: leaving it out would shift the numbers of all later parts.
void Head(TextOut& out, const HeaderRequest& header, const std::vector<PartText>& parts) {
  out << "AC3Db";
  out.End();
  PutLines(out, Header_CommentLines(header));
  out << "MATERIAL \"White\" rgb 1 1 1 " << kMaterialTail;
  out.End();
  for (const PartText& p : parts) {
    // The lowest byte is red, then green, then blue: an untextured 0x0080FF gives 1, about 0.502
    // and 0.
    const std::uint32_t c = p.texture.empty() ? p.color : 0xFFFFFFFFu;
    out << "MATERIAL \"";
    out.Wide(p.name) << "\" rgb  ";
    out.Rz((c & 0xFF) / 255.0, 6) << ' ';
    out.Rz(((c >> 8) & 0xFF) / 255.0, 6) << ' ';
    out.Rz(((c >> 16) & 0xFF) / 255.0, 6) << ' ' << kMaterialTail;
    out.End();
  }
  out << "#\t";
  out.End() << "#\t";
  out.End() << "OBJECT world";
  // The format has the objects that "kids" counts follow it directly:
  // readers that hold to it take a line between for a broken object.
  out.End() << "kids ";
  // This count must equal the number of ObjectStart calls that follow, so a part without polygons
  // still gets its object.
  out.Int(std::int64_t(parts.size())).End();
}

void ObjectStart(TextOut& out, const PartText& p) {
  out << "OBJECT poly";
  out.End() << "name \"";
  out.Wide(p.name) << '"';
  out.End() << "texture \"";
  out.Wide(p.texture) << '"';
  out.End();
}

void Vertex(TextOut& out, double x, double y, double z) {
  out.Rz(x, 15) << '\t';
  out.Rz(y, 15) << '\t';
  out.Rz(z, 15).End();
}

// The caller must follow this with exactly `corners` calls of Corner, the number given after
// "refs".
void SurfaceStart(TextOut& out, std::size_t material, std::size_t corners) {
  out << "SURF 0x30";
  out.End() << "mat ";
  out.Int(std::int64_t(material)).End() << "refs ";
  out.Int(std::int64_t(corners)).End();
}

void Corner(TextOut& out, std::int32_t position, const V2& uv) {
  out.Int(position) << ' ';
  out.Rz(uv.x, 15) << ' ';
  out.Rz(uv.y, 15).End();
}

// An object's last line: having no children, it leaves the next "OBJECT poly" a child of the
// world.
void ObjectEnd(TextOut& out) {
  out << "kids 0";
  out.End();
}

}  // namespace

bool GonsA_ToAC3(const GonsA& gnsa, const std::wstring& outName) {
  const std::vector<PartText> parts = PartTexts(gnsa, outName);
  TextOut out(outName, false);
  Head(out, Header_Request(HeaderRow::GonsA_ToAC3, kVectorStamp, gnsa, outName), parts);
  for (std::size_t i = 0; i < gnsa.size(); ++i) {
    const Gons1& part = gnsa[i];
    ObjectStart(out, parts[i]);
    // The corners below still name points by their old index, so the turned list has to keep the
    // order of Positions().
    const std::vector<V3> points = V3_Rotate(part.Positions(), kTurnOut);
    (out << "numvert ").Int(std::int64_t(points.size())).End();
    for (const V3& p : points) Vertex(out, p.x, p.y, p.z);
    (out << "numsurf ").Int(std::int64_t(part.Polys().size())).End();
    const std::size_t material = gnsa[i].GetTexture().empty() ? i + 1 : 0;
    const std::vector<V2>& uvs = part.TexUVs();
    for (const auto& poly : part.Polys()) {
      SurfaceStart(out, material, poly.size());
      // Every corner line needs a coordinate pair, so a corner with c.z of -1 or beyond the list
      // writes a default V2().
      for (const auto& c : poly)
        Corner(out, c.x, c.z >= 0 && std::size_t(c.z) < uvs.size() ? uvs[std::size_t(c.z)] : V2());
    }
    ObjectEnd(out);
  }
  // Close gives the result for the whole file; no earlier write is checked.
  return out.Close();
}

bool PgonsA_ToAC3(const d3D_PgonsA& pgonsAry, const std::wstring& outName) {
  std::vector<PartText> parts;
  // Geometry, names and texture coordinates come from this prepared copy, while the header is made
  // from the caller's mesh.
  const d3D_PgonsA model = ArrayForWriting(pgonsAry, outName, &parts);
  TextOut out(outName, false);
  Head(out, Header_Request(HeaderRow::PgonsA_ToAC3, kArrayStamp, pgonsAry, outName), parts);
  const std::vector<d3D_Pgons1>& list = model.PartList();
  for (std::size_t i = 0; i < list.size(); ++i) {
    const d3D_Pgons1& part = list[i];
    ObjectStart(out, parts[i]);
    const P3A& points = part.Positions();
    (out << "numvert ").Int(points.GetSize()).End();
    for (int k = 0; k < points.GetSize(); ++k) {
      const P3 p = points[k];
      Vertex(out, p.x, p.y, p.z);
    }
    (out << "numsurf ").Int(std::int64_t(part.Polys().size())).End();
    const std::size_t material = part.GetTexture().empty() ? i + 1 : 0;
    for (const Pi3A& poly : part.Polys()) {
      SurfaceStart(out, material, std::size_t(poly.GetSize()));
      for (int k = 0; k < poly.GetSize(); ++k) {
        const P2 t = part.TexUVs()[poly[k].z];
        Corner(out, poly[k].x, V2(t.x, t.y));
      }
    }
    ObjectEnd(out);
  }
  return out.Close();
}
