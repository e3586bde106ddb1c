#include "formats/obj_mqo_ply_ac3d/ply_writer.h"

#include <vector>

#include "formats/obj_mqo_ply_ac3d/format_common.h"
#include "formats/obj_mqo_ply_ac3d/text_out.h"
#include "formats/support/texture_path.h"
#include "foundation/progress.h"
#include "model/mesh_convert.h"
#include "model/mesh_read.h"

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;

const WriterStamp kVectorStamp{L"Wed Jul  7 16:46:46 2021", L"ga_ply"};
const WriterStamp kArrayStamp{L"Mon Apr 17 17:45:18 2023", L"PgA_PLY"};

// The texture lines and every part's texture number.
struct Numbering {
  std::vector<std::wstring> textures;
  std::vector<std::int32_t> numbers;

  void Add(std::size_t i, const std::wstring& reference) {
    if (reference.empty()) {
      numbers.push_back(-std::int32_t(i + 1));
    } else {
      numbers.push_back(std::int32_t(textures.size()));
      textures.push_back(LineSafe(reference, false));
    }
  }
};

std::uint32_t VertexColor(const Material& m) {
  return m.GetTexture().empty() ? (m.GetColor() & 0x00FFFFFFu) | 0xFF000000u : 0xFFFFFFFFu;
}

void Head(TextOut& out, const HeaderRequest& header, const Numbering& n, std::size_t vertices,
          std::size_t faces) {
  out << "ply";
  out.End() << "format ascii 1.0";
  out.End();
  PutLines(out, Header_CommentLines(header));
  for (const std::wstring& t : n.textures) {
    out << "comment TextureFile ";
    out.Wide(t).End();
  }
  out << "comment";
  out.End() << "element vertex ";
  out.Int(std::int64_t(vertices)).End();
  for (const char* p : {"float x", "float y", "float z", "float nx", "float ny", "float nz",
                        "int flags", "uchar red", "uchar green", "uchar blue", "uchar alpha"}) {
    out << "property " << p;
    out.End();
  }
  out << "comment";
  out.End() << "element face ";
  out.Int(std::int64_t(faces)).End();
  for (const char* p : {"list uchar int vertex_indices", "int flags", "list uchar float texcoord",
                        "int texnumber"}) {
    out << "property " << p;
    out.End();
  }
  out << "comment";
  out.End() << "end_header";
  out.End();
}

void VertexLine(TextBuffer& out, const V3& p, const V3& n, std::uint32_t col) {
  out.Rz(p.x, 15) << ' ';
  out.Rz(p.y, 15) << ' ';
  out.Rz(p.z, 15) << "     ";
  out.Rz(n.x, 15) << ' ';
  out.Rz(n.y, 15) << ' ';
  out.Rz(n.z, 15) << "     0     ";
  for (int shift = 0; shift < 32; shift += 8) out.Int((col >> shift) & 0xFF) << ' ';
  out.End();
}

// One face line of `corners` corners numbered from `first`, with their
// texture coordinates from uv(k).
template <typename UV>
void FaceLine(TextBuffer& out, std::size_t corners, std::int64_t first, std::int32_t texNumber,
              UV uv) {
  out.Int(std::int64_t(corners)) << ' ';
  for (std::size_t k = 0; k < corners; ++k) out.Int(first + std::int64_t(k)) << ' ';
  (out << "     0     ").Int(std::int64_t(2 * corners)) << ' ';
  for (std::size_t k = 0; k < corners; ++k) {
    const V2 t = uv(k);
    out.Rz(t.x, 15) << ' ';
    out.Rz(t.y, 15) << "  ";
  }
  (out << "     ").Int(texNumber) << ' ';
  out.End();
}

template <typename T>
T At(const std::vector<T>& list, std::int32_t i) {
  return i >= 0 && std::size_t(i) < list.size() ? list[std::size_t(i)] : T();
}

}  // namespace

bool GonsA_ToPLY(const GonsA& gnsa, const std::wstring& outName) {
  Numbering n;
  std::size_t vertices = 0;
  std::size_t faces = 0;
  for (std::size_t i = 0; i < gnsa.size(); ++i) {
    n.Add(i, GetSaveTexturePath(outName, gnsa[i].GetTexture()));
    faces += gnsa[i].Polys().size();
    for (const auto& poly : gnsa[i].Polys()) vertices += poly.size();
  }
  MessageMFC progress(L"GonsA_ToPLY ...", std::uint32_t(gnsa.size()));
  TextOut out(outName, false);
  Head(out, Header_Request(HeaderRow::GonsA_ToPLY, kVectorStamp, gnsa, outName), n, vertices,
       faces);
  for (const Gons1& part : gnsa) {
    progress.SetBarInc();
    const std::uint32_t col = VertexColor(part);
    out.Items(part.Polys().size(), [&](TextBuffer& b, std::size_t f) {
      for (const auto& c : part.Polys()[f])
        VertexLine(b, At(part.Positions(), c.x), At(part.Normals(), c.y), col);
    });
  }
  std::int64_t first = 0;
  std::vector<std::int64_t> firsts;
  for (std::size_t i = 0; i < gnsa.size(); ++i) {
    const Gons1& part = gnsa[i];
    // The first vertex number of every polygon, so that lines can be made
    // in any order.
    firsts.clear();
    for (const auto& poly : part.Polys()) {
      firsts.push_back(first);
      first += std::int64_t(poly.size());
    }
    out.Items(part.Polys().size(), [&](TextBuffer& b, std::size_t f) {
      const auto& poly = part.Polys()[f];
      FaceLine(b, poly.size(), firsts[f], n.numbers[i],
               [&](std::size_t k) { return At(part.TexUVs(), poly[k].z); });
    });
  }
  return out.Close();
}

bool PgonsA_ToPLY(const d3D_PgonsA& pgonsAry, const std::wstring& outName) {
  Numbering n;
  std::vector<d3D_Polygons> meshes;
  std::size_t vertices = 0;
  std::size_t faces = 0;
  const std::vector<d3D_Pgons1>& parts = pgonsAry.PartList();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    n.Add(i, GetSaveTextureName(outName, parts[i].GetTexture()));
    d3D_Polygons mesh = Pgons_ToTriangle(parts[i]);
    GiveDefaultTexUV(&mesh);
    faces += mesh.Polys().size();
    for (const Pi3A& poly : mesh.Polys()) vertices += std::size_t(poly.GetSize());
    meshes.push_back(std::move(mesh));
  }
  MessageMFC progress(L"PgonsA_ToPLY ...", std::uint32_t(parts.size()));
  TextOut out(outName, false);
  Head(out, Header_Request(HeaderRow::PgonsA_ToPLY, kArrayStamp, pgonsAry, outName), n, vertices,
       faces);
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    progress.SetBarInc();
    const std::uint32_t col = VertexColor(parts[i]);
    for (const Pi3A& poly : meshes[i].Polys()) {
      for (int k = 0; k < poly.GetSize(); ++k) {
        const P3 p = meshes[i].Positions()[poly[k].x];
        const P3 nv = meshes[i].Normals()[poly[k].y];
        VertexLine(out, V3(p.x, p.y, p.z), V3(nv.x, nv.y, nv.z), col);
      }
    }
  }
  std::int64_t first = 0;
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    for (const Pi3A& poly : meshes[i].Polys()) {
      FaceLine(out, std::size_t(poly.GetSize()), first, n.numbers[i], [&](std::size_t k) {
        const P2 t = meshes[i].TexUVs()[poly[int(k)].z];
        return V2(t.x, t.y);
      });
      first += poly.GetSize();
    }
  }
  return out.Close();
}
