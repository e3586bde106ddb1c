#include "formats/obj_mqo_ply_ac3d/obj_writer.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <vector>

#include "formats/obj_mqo_ply_ac3d/format_common.h"
#include "formats/obj_mqo_ply_ac3d/text_out.h"
#include "formats/support/texture_path.h"
#include "foundation/file_ops.h"
#include "foundation/number_text.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "foundation/string_edit.h"
#include "foundation/string_split.h"
#include "foundation/time_text.h"
#include "foundation/trace_log.h"
#include "geometry/normal.h"
#include "model/mesh_read.h"
#include "model/vector_search.h"

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

const WriterStamp kVectorStamp{L"Wed Jul  7 16:40:10 2021", L"fe_obj"};
const WriterStamp kArrayStamp{L"Wed Jun 21 17:19:20 2017", L"P_A_OBJ"};

// One counter per writer for the material files of titles that are not
// 7-bit text.
std::atomic<unsigned> g_vectorCounter{0};
std::atomic<unsigned> g_arrayCounter{0};

std::wstring MaterialFileName(const std::wstring& outPath, std::atomic<unsigned>* counter) {
  if (Path_GetExtLow(outPath) != L"obj") return Path_GetName(outPath);
  std::wstring name = Path_GetTitle(outPath) + L".mtl";
  if (String_IsOnly7bit(name)) return name;
  const std::wstring folder = Path_AddLastSP(Path_GetDir(outPath));
  // The first free name: two models written in the same minute must not
  // share one material file.
  for (int tries = 0; tries < 1000; ++tries) {
    name = Now_Format(L"%H%M") + L"_" + u32to0t(++*counter % 1000, 10, 3) + L".mtl";
    if (!File_IsExist(folder + name, false)) break;
  }
  return name;
}

std::wstring MaterialFilePath(const std::wstring& outPath, const std::wstring& name) {
  return Path_AddLastSP(Path_GetDir(outPath)) + name;
}

const char* const kVertexSection = "#\t-------------------- vertex ---------------------";
const char* const kTextureSection = "#\t-------------------- texture --------------------";
const char* const kNormalSection = "#\t-------------------- normal ---------------------";
const char* const kFaceSection = "#\t-------------------- face -----------------------";

void CountLine(TextOut& out, std::size_t count, const std::wstring& name) {
  (out << "#\t").Int(std::int64_t(count)) << '\t';
  out.Wide(name).End();
}

// "p/t/n" with empty fields for missing numbers, then four blanks.
void Corner(TextBuffer& out, std::int32_t p, std::int32_t t, std::int32_t n, std::int64_t P,
            std::int64_t T, std::int64_t N) {
  if (p >= 0) out.Int(p + P + 1);
  out << '/';
  if (t >= 0) out.Int(t + T + 1);
  out << '/';
  if (n >= 0) out.Int(n + N + 1);
  out << "    ";
}

// The number text of the array-mesh writer (15 significant digits).
void Significant(TextBuffer& out, double v) { out.Wide(ToString(v, 15)); }

std::wstring FixedTriple(std::uint32_t c) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%f %f %f", (c & 0xFF) / 255.0,
                              ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
  return std::wstring(text, text + n);
}

std::wstring TrimmedTriple(std::uint32_t c) {
  return To_tstring_rz((c & 0xFF) / 255.0, 0, 15) + L" " +
         To_tstring_rz(((c >> 8) & 0xFF) / 255.0, 0, 15) + L" " +
         To_tstring_rz(((c >> 16) & 0xFF) / 255.0, 0, 15);
}

// The material text: the header block, "#", one block per part followed by
// an empty line.
void PutMaterials(TextOut& out, const std::vector<std::wstring>& header,
                  const std::vector<std::wstring>& blocks) {
  PutLines(out, header);
  out << "#";
  out.End();
  for (const std::wstring& block : blocks) out.Wide(block).End();
}

// Writes the OBJ file and, for an "obj" file, its material file.
template <typename WriteBody>
bool WriteFiles(const std::wstring& outPath, const std::wstring& mtlName,
                const std::vector<std::wstring>& header, const std::vector<std::wstring>& blocks,
                WriteBody writeBody) {
  const std::wstring mtlPath = MaterialFilePath(outPath, mtlName);
  bool ok = true;
  if (mtlPath != outPath) {
    TextOut mtl(mtlPath, true);
    PutMaterials(mtl, header, blocks);
    ok = mtl.Close();
  }
  TextOut out(outPath, true);
  PutLines(out, header);
  out << "#";
  out.End() << "mtllib  ";
  out.Wide(LineSafe(mtlName, false)).End() << "#";
  out.End();
  writeBody(out);
  PutMaterials(out, header, blocks);
  return out.Close() && ok;
}

}  // namespace

std::wstring OBJ_MaterialFileName(const std::wstring& outPath) {
  return MaterialFileName(outPath, &g_vectorCounter);
}

std::wstring Material_To_MTL(const Material& material, const std::wstring& outPath) {
  const std::wstring name = LineSafe(material.GetName(), false);
  const std::wstring tex = LineSafe(GetSaveTexturePath(outPath, material.GetTexture()), false);
  const std::uint32_t c = material.GetColor();
  const std::wstring hex = u32to0t(c, 16, 8);
  std::vector<std::wstring> lines{L"newmtl " + name};
  if (name == L"bg" && !tex.empty()) {
    lines.insert(lines.end(), {L"map_Kd " + tex, L"Ks 0.0 0.0 0.0", L"Ns 100", L"illum 2"});
  } else {
    if (tex.empty()) {
      lines.push_back(L"Kd " + TrimmedTriple(c) + L" #" + hex);
    } else {
      lines.push_back(L"map_Kd " + tex);
      lines.push_back(L"#   Kd " + TrimmedTriple(c) + L" #" + hex);
    }
    lines.insert(lines.end(), {L"Ks 0.1 0.1 0.1", L"Ns 100", L"illum 2"});
  }
  lines.push_back(L"#\t");
  return String_Join_Line(lines);
}

std::wstring Pgons1_To_MTL(const d3D_Pgons1& part, const std::wstring& outPath) {
  const std::wstring tex = LineSafe(GetSaveTextureName(outPath, part.GetTexture()), false);
  const std::uint32_t c = part.GetColor();
  std::vector<std::wstring> lines{L"newmtl " + LineSafe(part.GetName(), false)};
  if (tex.empty()) {
    lines.push_back(L"Kd " + FixedTriple(c));
  } else {
    lines.push_back(L"map_Kd " + tex);
    lines.push_back(L"#   Kd " + FixedTriple(c) + L" #" + u32to0t(c, 16, 8));
  }
  lines.insert(lines.end(), {L"Ks 0.1 0.1 0.1", L"Ns 100", L"illum 2", L"#\t"});
  return String_Join_Line(lines);
}

bool GonsA_ToOBJ(const GonsA& gnsa, const std::wstring& outPath) {
  const std::vector<std::wstring> names = UniquePartNames(gnsa, false);
  const std::wstring mtlName = MaterialFileName(outPath, &g_vectorCounter);
  const std::vector<std::wstring> header =
      Header_CommentLines(Header_Request(HeaderRow::GonsA_ToOBJ, kVectorStamp, gnsa, outPath));
  std::vector<std::wstring> blocks;
  for (std::size_t i = 0; i < gnsa.size(); ++i) {
    Material m = gnsa[i].GetMaterial();
    m.SetName(names[i]);
    blocks.push_back(Material_To_MTL(m, outPath));
  }
  MessageMFC progress(L"Export OBJ ...", std::uint32_t(gnsa.size()));

  return WriteFiles(outPath, mtlName, header, blocks, [&](TextOut& out) {
    out << kVertexSection;
    out.End();
    for (std::size_t i = 0; i < gnsa.size(); ++i) {
      const std::vector<V3> positions = V3_Rotate(gnsa[i].Positions(), kTurnOut);
      CountLine(out, positions.size(), names[i]);
      out.Items(positions.size(), [&positions](TextBuffer& b, std::size_t k) {
        const V3& p = positions[k];
        (b << "v   ").Rz(p.x, 15) << "    ";
        b.Rz(p.y, 15) << "    ";
        b.Rz(p.z, 15).End();
      });
      out << "#";
      out.End();
    }
    out << kTextureSection;
    out.End();
    for (std::size_t i = 0; i < gnsa.size(); ++i) {
      CountLine(out, gnsa[i].TexUVs().size(), names[i]);
      const std::vector<V2>& uvs = gnsa[i].TexUVs();
      out.Items(uvs.size(), [&uvs](TextBuffer& b, std::size_t k) {
        (b << "vt  ").Rz(float(uvs[k].x), 7) << "    ";
        b.Rz(float(uvs[k].y), 7).End();
      });
      out << "#";
      out.End();
    }
    out << kNormalSection;
    out.End();
    for (std::size_t i = 0; i < gnsa.size(); ++i) {
      const std::vector<V3> normals = V3_Rotate(gnsa[i].Normals(), kTurnOut);
      CountLine(out, normals.size(), names[i]);
      out.Items(normals.size(), [&normals](TextBuffer& b, std::size_t k) {
        const Vector3<float> f(float(normals[k].x), float(normals[k].y), float(normals[k].z));
        (b << "vn  ").Rz(f.x, 7) << "    ";
        b.Rz(f.y, 7) << "    ";
        b.Rz(f.z, 7) << "# ";
        b.Hex(std::uint32_t(V3_GetDirection(f))).End();
      });
      out << "#";
      out.End();
    }
    out << kFaceSection;
    out.End();
    std::int64_t P = 0;
    std::int64_t T = 0;
    std::int64_t N = 0;
    for (std::size_t i = 0; i < gnsa.size(); ++i) {
      progress.SetBarInc();
      const Gons1& part = gnsa[i];
      out << "#";
      out.End() << "usemtl  ";
      out.Wide(names[i]).End() << "g       ";
      out.Wide(names[i]).End();
      CountLine(out, part.Polys().size(), names[i]);
      out.Items(part.Polys().size(), [&](TextBuffer& b, std::size_t k) {
        const std::vector<VL3>& poly = part.Polys()[k];
        b << (poly.size() < 3 ? "#f  " : "f   ");
        for (const VL3& c : poly) Corner(b, c.x, c.z, c.y, P, T, N);
        b.TrimLineEnd();
        b.End();
      });
      out << "g       ";
      out.Wide(names[i]).End();
      for (const std::vector<std::int32_t>& line : part.Lines()) {
        out << "l   ";
        for (std::size_t k = 0; k + 1 < line.size(); ++k) {
          out.Int(line[k] + P + 1) << "/   ";
          out.Int(line[k + 1] + P + 1) << "/   ";
        }
        out.TrimLineEnd();
        out.End();
      }
      P += part.GetCountPosition();
      T += std::int64_t(part.TexUVs().size());
      N += part.GetCountNormal();
    }
  });
}

int PgonsA_ToOBJ(const d3D_PgonsA& pgonsAry, const std::wstring& outPath) {
  d3D_PgonsA model = pgonsAry;
  model.Rotate(P3(kTurnOut.x, kTurnOut.y, kTurnOut.z));
  model.SetUniqueName();
  const std::wstring mtlName = MaterialFileName(outPath, &g_arrayCounter);
  const std::vector<std::wstring> header =
      Header_CommentLines(Header_Request(HeaderRow::PgonsA_ToOBJ, kArrayStamp, pgonsAry, outPath));
  std::vector<std::wstring> names;
  std::vector<std::wstring> blocks;
  for (int i = 0; i < model.GetCount(); ++i) {
    d3D_Pgons1& part = model[i];
    GiveDefaultTexUV(&part);
    names.push_back(LineSafe(part.GetName(), false));
    blocks.push_back(Pgons1_To_MTL(part, outPath));
  }
  MessageMFC progress(L"Export OBJ ...", std::uint32_t(model.GetCount()));
  q_Trace(L"objAry に連結");
  const std::vector<d3D_Pgons1>& parts = model.PartList();
  const bool written = WriteFiles(outPath, mtlName, header, blocks, [&](TextOut& out) {
    out << kVertexSection;
    out.End();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const P3A& positions = parts[i].Positions();
      CountLine(out, std::size_t(positions.GetSize()), names[i]);
      for (int k = 0; k < positions.GetSize(); ++k) {
        const P3 p = positions[k];
        out << "v   ";
        Significant(out, p.x);
        out << "    ";
        Significant(out, p.y);
        out << "    ";
        Significant(out, p.z);
        out.End();
      }
      out << "#";
      out.End();
    }
    out << kTextureSection;
    out.End();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const P2A& texUV = parts[i].TexUVs();
      CountLine(out, std::size_t(texUV.GetSize()), names[i]);
      for (int k = 0; k < texUV.GetSize(); ++k) {
        out << "vt  ";
        Significant(out, texUV[k].x);
        out << "    ";
        Significant(out, texUV[k].y);
        out.End();
      }
      out << "#";
      out.End();
    }
    out << kNormalSection;
    out.End();
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const P3A& normals = parts[i].Normals();
      CountLine(out, std::size_t(normals.GetSize()), names[i]);
      for (int k = 0; k < normals.GetSize(); ++k) {
        const P3 n = normals[k];
        out << "vn  ";
        Significant(out, n.x);
        out << "    ";
        Significant(out, n.y);
        out << "    ";
        Significant(out, n.z);
        out << "   # ";
        out.Hex(std::uint32_t(n.GetDirection())).End();
      }
      out << "#";
      out.End();
    }
    out << kFaceSection;
    out.End();
    std::int64_t P = 0;
    std::int64_t T = 0;
    std::int64_t N = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      progress.SetBarInc();
      const d3D_Pgons1& part = parts[i];
      out << "#";
      out.End() << "usemtl  ";
      out.Wide(names[i]).End() << "g       ";
      out.Wide(names[i]).End();
      CountLine(out, part.Polys().size(), names[i]);
      for (const Pi3A& poly : part.Polys()) {
        out << "f   ";
        for (int k = 0; k < poly.GetSize(); ++k)
          Corner(out, poly[k].x, poly[k].z, poly[k].y, P, T, N);
        out.TrimLineEnd();
        out.End();
      }
      P += part.GetPositionCount();
      T += part.GetTexUV_Count();
      N += part.GetNormalCount();
    }
  });
  q_Trace(L"新しい SaveUTF8");
  return written ? 1 : 0;
}
