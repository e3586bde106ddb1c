/*
 * Turns a model into text in one forward pass: header lines, a material chunk, then an object
 * chunk per part with its points followed by its faces. Both writers first obtain a list of part
 * texts (name, colour, texture) and index it with the same j as the parts, so a part's position in
 * that list is also its material number. Start, Materials and FaceLine hold the layout the two
 * share, while the loops over points and faces are written out per mesh type. All output goes
 * through one TextOut, whose Close gives the result.
 */
#include "formats/obj_mqo_ply_ac3d/mqo_writer.h"

#include <vector>

#include "formats/obj_mqo_ply_ac3d/format_common.h"
#include "formats/support/text_out.h"
#include "formats/support/texture_path.h"
#include "model/mesh_read.h"
#include "model/vector_search.h"

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;

const WriterStamp kVectorStamp{L"Wed Jul  7 16:44:37 2021", L"ga_mqo"};
const WriterStamp kArrayStamp{L"Mon Apr 17 17:44:20 2023", L"PgA_MQO"};

void Start(TextOut& out, const HeaderRequest& header) {
  out << "Metasequoia Document";
  out.End() << "Format Text Ver 1.0";
  // The first End finishes the format line, the second leaves an empty line before the comment
  // lines.
  out.End().End();
  PutLines(out, Header_CommentLines(header));
}

// The material chunk. The fourth "col" number is the opacity, always 1.
void Materials(TextOut& out, const std::vector<PartText>& parts) {
  (out << "Material ").Int(std::int64_t(parts.size())) << " {";
  out.End();
  for (const PartText& p : parts) {
    // A textured part is written white, its own colour being dropped. The lowest byte goes out
    // first: 0x00FF8000 gives 0, 128/255 and 1.
    const std::uint32_t c = p.texture.empty() ? p.color : 0xFFFFFFFFu;
    out << "\t\"";
    out.Wide(p.name) << "\" col(";
    out.Rz((c & 0xFF) / 255.0, 6) << ' ';
    out.Rz(((c >> 8) & 0xFF) / 255.0, 6) << ' ';
    out.Rz(((c >> 16) & 0xFF) / 255.0, 6) << " 1) dif(1.0) ";
    if (!p.texture.empty()) {
      out << "tex(\"";
      out.Wide(p.texture) << "\")";
    }
    out.End();
  }
  out << "}";
  out.End();
}

// One face line: corners in reverse order, -1 for a corner without
// position, texture coordinates (0, 0) where the corner has none, v flipped.
template <typename GetUV>
void FaceLine(TextOut& out, const std::vector<std::int32_t>& positions,
              const std::vector<std::int32_t>& textures, std::size_t j, int digits, GetUV uv) {
  (out << "\t\t").Int(std::int64_t(positions.size())) << "  V(";
  // The test comes before the decrement, so the unsigned k stops after 0 and an empty list writes
  // nothing. Positions 4, 7, 9 come out as "9 7 4".
  for (std::size_t k = positions.size(); k-- > 0;) {
    out.Int(positions[k] < 0 ? -1 : positions[k]);
    if (k > 0) out << ' ';
  }
  (out << ") M(").Int(std::int64_t(j)) << ") UV(";
  // Must run in the same direction as the loop above, or coordinates would land on the wrong
  // corners.
  for (std::size_t k = textures.size(); k-- > 0;) {
    const V2 t = uv(textures[k]);
    out.Rz(t.x, digits) << ' ';
    // A v of 0.25 is written as 0.75, and a corner without coordinates as 0 and 1.
    out.Rz(1.0 - t.y, digits);
    if (k > 0) out << ' ';
  }
  out << ")";
  out.End();
}

}  // namespace

bool GonsA_ToMQO(const GonsA& gnsa, const std::wstring& outName) {
  const std::vector<PartText> parts = PartTexts(gnsa, outName);
  TextOut out(outName, false);
  Start(out, Header_Request(HeaderRow::GonsA_ToMQO, kVectorStamp, gnsa, outName));
  Materials(out, parts);
  std::vector<std::int32_t> positions;
  std::vector<std::int32_t> textures;
  for (std::size_t j = 0; j < gnsa.size(); ++j) {
    const Gons1& part = gnsa[j];
    out << "Object \"";
    out.Wide(parts[j].name) << "\" {";
    out.End();
    // A turned copy; the part's own points stay as they are.
    const std::vector<V3> points = V3_Rotate(part.Positions(), kTurnOut);
    (out << "\tvertex ").Int(std::int64_t(points.size())) << " {";
    out.End();
    for (const V3& p : points) {
      out << "\t\t";
      out.Rz(p.x, 15) << ' ';
      out.Rz(p.y, 15) << ' ';
      out.Rz(p.z, 15).End();
    }
    out << "\t}";
    out.End();
    (out << "\tface ").Int(std::int64_t(part.Polys().size())) << " {";
    out.End();
    const std::vector<V2>& uvs = part.TexUVs();
    for (const auto& poly : part.Polys()) {
      // Both lists are reused from face to face, so they are emptied here or earlier corners would
      // be written again.
      positions.clear();
      textures.clear();
      for (const auto& c : poly) {
        // x is the corner's position index and z its texture coordinate index; y is not written.
        positions.push_back(c.x);
        textures.push_back(c.z);
      }
      FaceLine(out, positions, textures, j, 15, [&uvs](std::int32_t t) {
        // An index outside the list counts as no coordinate.
        return t >= 0 && std::size_t(t) < uvs.size() ? uvs[std::size_t(t)] : V2();
      });
    }
    out << "\t}";
    out.End() << "}";
    out.End();
  }
  return out.Close();
}

bool PgonsA_ToMQO(const d3D_PgonsA& pgonsAry, const std::wstring& outName) {
  std::vector<PartText> parts;
  // This call also fills parts, so it has to come before Materials. Geometry is taken from the
  // returned model, whereas the header is still made from the caller's.
  const d3D_PgonsA model = ArrayForWriting(pgonsAry, outName, &parts);
  TextOut out(outName, false);
  Start(out, Header_Request(HeaderRow::PgonsA_ToMQO, kArrayStamp, pgonsAry, outName));
  Materials(out, parts);
  std::vector<std::int32_t> positions;
  std::vector<std::int32_t> textures;
  const std::vector<d3D_Pgons1>& list = model.PartList();
  for (std::size_t j = 0; j < list.size(); ++j) {
    const d3D_Pgons1& part = list[j];
    out << "Object \"";
    out.Wide(parts[j].name) << "\" {";
    out.End();
    const P3A& points = part.Positions();
    (out << "\tvertex ").Int(points.GetSize()) << " {";
    out.End();
    for (int k = 0; k < points.GetSize(); ++k) {
      const P3 p = points[k];
      out << "\t\t";
      out.Rz(p.x, 6) << ' ';
      out.Rz(p.y, 6) << ' ';
      out.Rz(p.z, 6).End();
    }
    out << "\t}";
    out.End();
    (out << "\tface ").Int(std::int64_t(part.Polys().size())) << " {";
    out.End();
    const P2A& uvs = part.TexUVs();
    for (const Pi3A& poly : part.Polys()) {
      positions.clear();
      textures.clear();
      for (int k = 0; k < poly.GetSize(); ++k) {
        positions.push_back(poly[k].x);
        textures.push_back(poly[k].z);
      }
      FaceLine(out, positions, textures, j, 6, [&uvs](std::int32_t t) {
        const P2 p = uvs[t];
        // FaceLine calculates in V2, so the point is converted here.
        return V2(p.x, p.y);
      });
    }
    out << "\t}";
    out.End() << "}";
    out.End();
  }
  return out.Close();
}
