/*
 * Turns a mesh into an XML tree shaped like a 3DS file and exports it, by two routes. The vector
 * mesh first becomes a Chunk_3DS tree, and Ch3_to_xml then renders each chunk with its identifier,
 * length and values. The array mesh is triangulated part by part and its elements are built
 * directly, without identifiers or lengths, so there the element names alone tell what a node is.
 * Both routes put the header comment first under the root and hand the finished tree to Xml_Out in
 * one call.
 */
#include "formats/3ds_stl_off/qx3_writer.h"

#include <array>
#include <charconv>
#include <string_view>
#include <vector>

#include "document/xml_writer.h"
#include "formats/3ds_stl_off/chunk_ids_3ds.h"
#include "formats/3ds_stl_off/chunk_mesh_3ds.h"
#include "formats/3ds_stl_off/object_split.h"
#include "formats/support/chunk_encoding.h"
#include "formats/support/export_header.h"
#include "formats/support/texture_path.h"
#include "foundation/number_text.h"
#include "foundation/progress.h"
#include "model/mesh_convert.h"

namespace {

const WriterStamp kVectorStamp{L"Wed Jul  7 17:01:43 2021", L"ga_qx3"};
const WriterStamp kArrayStamp{L"Fri Jul  3 13:54:46 2015", L"P_A_qx3"};

// The four hexadecimal digits after the underscore repeat the identifier, and get_qx3_chunk falls
// back on them when an element has no "qx3_id", as in the array-mesh route. They must stay in step
// with the id of their case.
std::string_view ElementName(std::uint16_t id) {
  switch (id) {
    case id3ds::COL_TRU:
      return "_0011_COL_TRU";
    case id3ds::EDIT3DS:
      return "_3D3D_EDIT3DS";
    case id3ds::OBJECT:
      return "_4000_OBJECT";
    case id3ds::TRIMESH:
      return "_4100_TRIMESH";
    case id3ds::VERTEXL:
      return "_4110_VERTEXL";
    case id3ds::FACEL:
      return "_4120_FACEL";
    case id3ds::FACE_MATERIAL:
      return "_4130_MATERIAL";
    case id3ds::MAPPINGCOORS:
      return "_4140_MAPPINGCOORS";
    case id3ds::MAIN3DS:
      return "_4D4D_MAIN3DS";
    case id3ds::MAT_NAME01:
      return "_A000_MAT_NAME01";
    case id3ds::MAT_DIFFUSE:
      return "_A020_MAT_DIFFUSE";
    case id3ds::MAT_TEXMAP:
      return "_A200_MAT_TEXMAP";
    case id3ds::MAT_MAPNAME:
      return "_A300_MAT_MAPNAME";
    case id3ds::MATERIAL:
      return "_AFFF_MATERIAL";
    case id3ds::KEYF3DS:
      return "_B000_KEYF3DS";
    case id3ds::KEYF_OBJDES:
      return "_B002_KEYF_OBJDES";
    case id3ds::KEYF_OBJHIERARCH:
      return "_B010_KEYF_OBJHIERARCH";
    default:
      // This name holds no identifier, so for such a chunk "qx3_id" is the one place that keeps
      // it.
      return "qx3_unk";
  }
}

// Builds element texts in place: numbers with to_chars, reals with a fixed
// count of decimals and their trailing zeros removed.
class Text {
 public:
  Text& Real(double v, int digits) {
    char buf[kPutRzRoom];
    m_s.append(buf, Put_rz(buf, v, digits));
    return *this;
  }
  template <typename Integer>
  Text& Int(Integer v) {
    char buf[24];
    m_s.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    return *this;
  }
  Text& Sep(char c) {
    m_s.push_back(c);
    return *this;
  }
  std::string Take() { return std::move(m_s); }

 private:
  std::string m_s;
};

std::string CountText(std::size_t n) { return Text().Int(n).Take(); }

Xml_E Value(std::string_view name, std::string text) {
  Xml_E e(name);
  e.SetTextUtf8(std::move(text));
  return e;
}

// The lowest byte comes first and the top byte is dropped: 0x00FF8040 gives "64 128 255".
std::string ColorText(std::uint32_t rgb) {
  return Text()
      .Int(rgb & 0xFF)
      .Sep(' ')
      .Int((rgb >> 8) & 0xFF)
      .Sep(' ')
      .Int((rgb >> 16) & 0xFF)
      .Take();
}

// The header comment of a writer's row for the model, as the root's first
// child.
template <typename Model>
Xml_E Qx3Root(const HeaderWriter& row, const WriterStamp& stamp, const Model& model,
              const std::wstring& outPath) {
  Xml_E root(L"q_xml_3DS");
  root.AddChild(Header_Comment(Header_Request(row, stamp, model, outPath)));
  return root;
}

// --- the array-mesh writer's elements ---

Xml_E Named(std::string_view name, const std::wstring& text) {
  Xml_E e(name);
  e.SetText(text);
  return e;
}

// The name written here returns as the Name of the part's "_4130_MATERIAL" face group, which ties
// the faces to their colour and texture. Without a texture the "_A200_MAT_TEXMAP" element is left
// out altogether.
Xml_E MaterialElement(const std::wstring& name, std::uint32_t color, const std::wstring& texture) {
  Xml_E mat("_AFFF_MATERIAL");
  mat.AddChild(Named("_A000_MAT_NAME01", name));
  Xml_E diffuse("_A020_MAT_DIFFUSE");
  diffuse.AddChild(Value("_0011_COL_TRU", ColorText(color)));
  mat.AddChild(std::move(diffuse));
  if (!texture.empty()) {
    Xml_E texmap("_A200_MAT_TEXMAP");
    texmap.AddChild(Named("_A300_MAT_MAPNAME", texture));
    mat.AddChild(std::move(texmap));
  }
  return mat;
}

// The object elements of vertices (by the mesh's numbers) and faces: the
// vertex and coordinate lists, the faces, and one group per entry of
// groups (name and the object's face numbers it holds).
struct Group {
  std::wstring name;
  std::vector<std::uint32_t> faces;
};

// The faces count within vertices, not within the mesh: with vertices {7, 9, 4}, a face (0, 1, 2)
// joins mesh vertices 7, 9 and 4. positions and texUV are the full mesh lists, and texUV must
// reach as far as positions, because both are read at the same index without a check.
Xml_E ObjectElement(const std::wstring& objectName, const std::vector<P3>& positions,
                    const std::vector<P2>& texUV, const std::vector<std::uint32_t>& vertices,
                    const std::vector<Vector4<std::uint16_t>>& faces,
                    const std::vector<Group>& groups) {
  Xml_E vertexl("_4110_VERTEXL");
  Xml_E mapping("_4140_MAPPINGCOORS");
  for (std::uint32_t v : vertices) {
    const P3& p = positions[v];
    vertexl.AddChild(Value(
        "vPosition", Text().Real(p.x, 15).Sep('\t').Real(p.y, 15).Sep('\t').Real(p.z, 15).Take()));
    const P2& t = texUV[v];
    mapping.AddChild(Value("tPosition", Text().Real(t.x, 15).Sep('\t').Real(t.y, 15).Take()));
  }
  vertexl.AddAttributeUtf8("Count", CountText(vertices.size()));
  mapping.AddAttributeUtf8("Count", CountText(vertices.size()));
  Xml_E facel("_4120_FACEL");
  for (const auto& f : faces) {
    facel.AddChild(Value(
        "vIndex",
        Text().Int(f.x).Sep('\t').Int(f.y).Sep('\t').Int(f.z).Sep('\t').Int(0).Sep('\t').Take()));
  }
  // The groups become children beside the "vIndex" elements, yet the "Count" set after them covers
  // the faces alone.
  for (const Group& g : groups) {
    Text text;
    for (std::uint32_t f : g.faces) text.Int(f).Sep('\t');
    Xml_E group("_4130_MATERIAL");
    group.AddAttribute(L"Name", g.name);
    group.AddAttributeUtf8("Count", CountText(g.faces.size()));
    group.SetTextUtf8(text.Take());
    facel.AddChild(std::move(group));
  }
  facel.AddAttributeUtf8("Count", CountText(faces.size()));
  Xml_E trimesh("_4100_TRIMESH");
  trimesh.AddChild(std::move(vertexl));
  trimesh.AddChild(std::move(mapping));
  trimesh.AddChild(std::move(facel));
  Xml_E object("_4000_OBJECT");
  object.AddAttribute(L"Name", objectName);
  object.AddChild(std::move(trimesh));
  return object;
}

std::vector<std::uint32_t> Sequence(std::size_t first, std::size_t n) {
  std::vector<std::uint32_t> s(n);
  for (std::size_t i = 0; i < n; ++i) s[i] = std::uint32_t(first + i);
  return s;
}

}  // namespace

Xml_E Ch3_to_xml(std::uint16_t id, std::uint32_t len) {
  Xml_E e(ElementName(id));
  e.AddAttribute(L"qx3_id", u32to0t(id, 16, 4));
  // The length is that of the chunk as given, not the size of the element's text.
  e.AddAttributeUtf8("qx3_len", CountText(len));
  return e;
}

Xml_E Ch3_to_xml(const Chunk_3DS& chnk) {
  Xml_E e = Ch3_to_xml(chnk.GetID(), chnk.GetLen());
  switch (chnk.GetID()) {
    case id3ds::COL_TRU:
      e.SetTextUtf8(ColorText(chnk.GetRGB()));
      break;
    case id3ds::VERTEXL: {
      // These values are floats, so 7 decimals are written where the array-mesh route writes 15.
      const std::vector<Vector3<float>> v = chnk.GetVf3A();
      for (const auto& p : v)
        e.AddChild(Value("vPosition",
                         Text().Real(p.x, 7).Sep('\t').Real(p.y, 7).Sep('\t').Real(p.z, 7).Take()));
      e.AddAttributeUtf8("Count", CountText(v.size()));
      break;
    }
    case id3ds::MAPPINGCOORS: {
      const std::vector<Vector2<float>> v = chnk.GetVf2A();
      for (const auto& t : v)
        e.AddChild(Value("tPosition", Text().Real(t.x, 7).Sep('\t').Real(t.y, 7).Take()));
      e.AddAttributeUtf8("Count", CountText(v.size()));
      break;
    }
    case id3ds::FACEL: {
      const std::vector<Vector4<std::uint16_t>> v = chnk.GetVw4A();
      for (const auto& f : v)
        e.AddChild(
            Value("vIndex",
                  Text().Int(f.x).Sep('\t').Int(f.y).Sep('\t').Int(f.z).Sep('\t').Int(f.w).Take()));
      e.AddAttributeUtf8("Count", CountText(v.size()));
      break;
    }
    case id3ds::FACE_MATERIAL: {
      const std::vector<std::uint16_t> v = chnk.GetFiwA();
      e.AddAttribute(L"Name", chnk.GetStr());
      Text text;
      for (std::uint16_t w : v) text.Int(w).Sep('\t');
      e.SetTextUtf8(text.Take());
      e.AddAttributeUtf8("Count", CountText(v.size()));
      break;
    }
    case id3ds::KEYF_OBJHIERARCH: {
      e.AddAttribute(L"Name", chnk.GetStr());
      Text text;
      // The words are held unsigned but written as signed: 65535 comes out as -1, in keeping with
      // the "0 0 -1" of the array-mesh route.
      for (std::uint16_t w : chnk.GetFiwA()) text.Int(std::int16_t(w)).Sep('\t');
      e.SetTextUtf8(text.Take());
      break;
    }
    case id3ds::MAT_NAME01:
    case id3ds::MAT_MAPNAME:
      e.SetText(chnk.GetStr());
      break;
    case id3ds::OBJECT:
      e.AddAttribute(L"Name", chnk.GetStr());
      break;
    // Containers such as EDIT3DS and TRIMESH end here with identifier and length alone, since
    // their content lies in their child chunks.
    default:
      break;
  }
  return e;
}

bool GonsA_Toqx3(const GonsA& gonsAry, const std::wstring& outPath) {
  const Chunk_3DS tree = GonsA_ToCh3(gonsAry, outPath);
  Xml_E root = Qx3Root(HeaderRow::GonsA_Toqx3, kVectorStamp, gonsAry, outPath);
  root.AddChild(To_qx3(tree, Ch3_to_xml));
  return Xml_Out::ExportI(root, outPath.c_str());
}

// The materials of all parts go into the edit element first, the objects after them. With objIs1
// set the parts are merged into one object; if that breaks a list limit, the work is done again
// with separate objects.
int PgonsA_To_qx3(const d3D_PgonsA& pgonsAry, const std::wstring& outPath, int objIs1) {
  // Materials, groups and objects below all take their names from this copy, so that they agree
  // whether or not the names were cut.
  const d3D_PgonsA model = Names_3DS(pgonsAry, objIs1 == 0);
  Xml_E root = Qx3Root(HeaderRow::PgonsA_To_qx3, kArrayStamp, model, outPath);
  Xml_E main("_4D4D_MAIN3DS");
  Xml_E edit("_3D3D_EDIT3DS");
  std::vector<std::wstring> names;
  for (const d3D_Pgons1& part : model.PartList()) {
    names.push_back(part.GetName());
    edit.AddChild(MaterialElement(part.GetName(), part.GetColor(),
                                  GetSaveTextureName(outPath, part.GetTexture())));
  }
  MessageMFC msg(L"PgonsA_To_qx3 ...", ProgressMaxOf(model.PartList().size()));
  std::vector<PartMesh3DS> meshes;
  meshes.reserve(model.PartList().size());
  for (const d3D_Pgons1& part : model.PartList()) meshes.push_back(Triangulate_3DS(part, false));

  if (objIs1 != 0) {
    // All parts in one object, one group per part, unless it does not fit.
    PartMesh3DS all;
    std::vector<Group> groups;
    std::wstring objectName;
    for (std::size_t k = 0; k < meshes.size(); ++k) {
      // Both sizes are taken before the part is appended, since they are the shift for its
      // numbers. If the parts before it hold 8 vertices and 12 triangles, its triangle (0, 1, 2)
      // becomes (8, 9, 10) and its group's faces start at 12.
      const std::size_t base = all.positions.size();
      const std::size_t faceBase = all.triangles.size();
      // The single object carries the names of all parts run together, and the hierarchy element
      // below repeats that name.
      objectName += names[k];
      all.positions.insert(all.positions.end(), meshes[k].positions.begin(),
                           meshes[k].positions.end());
      all.texUV.insert(all.texUV.end(), meshes[k].texUV.begin(), meshes[k].texUV.end());
      for (const auto& t : meshes[k].triangles)
        all.triangles.push_back(
            {std::uint32_t(t[0] + base), std::uint32_t(t[1] + base), std::uint32_t(t[2] + base)});
      groups.push_back({names[k], Sequence(faceBase, meshes[k].triangles.size())});
    }
    // Up to this limit the vertex numbers fit the 16-bit faces built below. Beyond it the call
    // starts over from the untouched pgonsAry, so that names are treated as for separate objects,
    // and the elements made so far are dropped. This happens once at most, because objIs1 0 skips
    // this branch.
    if (all.positions.size() > kMax3dsList || all.triangles.size() > kMax3dsList)
      return PgonsA_To_qx3(pgonsAry, outPath, 0);
    std::vector<Vector4<std::uint16_t>> faces;
    for (const auto& t : all.triangles)
      faces.push_back({std::uint16_t(t[0]), std::uint16_t(t[1]), std::uint16_t(t[2]), 0});
    // Key-frame data is written in this branch alone, and it stands before the edit element
    // because main receives that one at the end.
    Xml_E keyf("_B000_KEYF3DS");
    Xml_E objdes("_B002_KEYF_OBJDES");
    Xml_E hier("_B010_KEYF_OBJHIERARCH");
    hier.AddAttribute(L"Name", objectName);
    hier.SetText(L"0 0 -1");
    objdes.AddChild(std::move(hier));
    keyf.AddChild(std::move(objdes));
    main.AddChild(std::move(keyf));
    edit.AddChild(ObjectElement(objectName, all.positions, all.texUV,
                                Sequence(0, all.positions.size()), faces, groups));
  } else {
    for (std::size_t k = 0; k < meshes.size(); ++k) {
      msg.SetBarInc();
      const PartMesh3DS& mesh = meshes[k];
      std::vector<ObjectPiece> pieces = Split_3DSObjects(mesh.triangles, mesh.positions.size());
      // Without this step a part whose split gives nothing would vanish; instead all its vertices
      // go into one object with an empty face list.
      if (pieces.empty()) {
        ObjectPiece& all = pieces.emplace_back();
        all.vertices = Sequence(0, mesh.positions.size());
      }
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        const ObjectPiece& piece = pieces[i];
        // piece.vertices holds mesh numbers, so the full position list is passed along. Each piece
        // gets its object name from Piece_Name, but the group keeps the part's name, so all pieces
        // of a part share one material.
        edit.AddChild(ObjectElement(Piece_Name(names[k], i), mesh.positions, mesh.texUV,
                                    piece.vertices, piece.faces,
                                    {{names[k], Sequence(0, piece.faces.size())}}));
      }
    }
  }
  main.AddChild(std::move(edit));
  root.AddChild(std::move(main));
  return Xml_Out::ExportI(root, outPath.c_str()) ? 1 : 0;
}
