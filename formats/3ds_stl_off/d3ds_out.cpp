/*
 * Writes a mesh as a binary 3DS file by building a tree of chunks in memory and then storing it in
 * one pass. PgonsA_To3DS adds a material for each part, triangulates the parts, and puts them into
 * one object or into one or more objects per part. Each chunk holds its own data and its children,
 * and the d3dsOut functions encode the single chunk kinds. Lengths are not kept up to date while
 * the tree grows; they are counted from the leaves up just before writing, so the tree must be
 * complete by then. List counts and vertex numbers are 16-bit, which is why large meshes are
 * split.
 */
#include "formats/3ds_stl_off/d3ds_out.h"

#include <array>

#include "formats/3ds_stl_off/byte_io.h"
#include "formats/3ds_stl_off/chunk_ids_3ds.h"
#include "formats/3ds_stl_off/object_split.h"
#include "formats/support/chunk_encoding.h"
#include "formats/support/texture_path.h"
#include "foundation/progress.h"
#include "foundation/time_text.h"
#include "model/mesh_convert.h"
#include "model/mesh_read.h"

namespace {

void Append(std::vector<std::uint8_t>* data, const std::vector<std::uint8_t>& more) {
  data->insert(data->end(), more.begin(), more.end());
}

// Coordinates are narrowed from double to the four-byte float that D3dsIn reads back with Get_F32.
void PutFloat(std::vector<std::uint8_t>* data, double v) {
  char bytes[4];
  Put_F32(bytes, float(v));
  data->insert(data->end(), bytes, bytes + 4);
}

// Low byte first: 0x1234 is stored as 34 12.
void PutWord(std::vector<std::uint8_t>* data, std::uint16_t w) {
  data->push_back(std::uint8_t(w & 0xFF));
  data->push_back(std::uint8_t(w >> 8));
}

D3sChunkOut WithData(std::uint16_t id, std::vector<std::uint8_t>&& data) {
  D3sChunkOut chunk(id);
  chunk.SetData(std::move(data));
  return chunk;
}

// The numbers 0 to n - 1, for a group that holds every face of its object. They are 16-bit, so n
// has to stay within that range.
std::vector<std::uint16_t> Numbers(std::size_t n) {
  std::vector<std::uint16_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = std::uint16_t(i);
  return v;
}

// The face list chunk: the faces' data and one group per (name, face
// numbers).
D3sChunkOut FaceList(
    const std::vector<Vector4<std::uint16_t>>& faces,
    const std::vector<std::pair<std::wstring, std::vector<std::uint16_t>>>& groups) {
  std::vector<std::uint16_t> words;
  words.reserve(faces.size() * 4);
  // The three corners and a fourth word of 0, which makes the eight bytes per face that the reader
  // steps by.
  for (const auto& f : faces) words.insert(words.end(), {f.x, f.y, f.z, 0});
  std::vector<std::uint8_t> data;
  // The count is passed explicitly because the list has four words per face: two faces give the
  // count 2 and then 8 words, 18 bytes in all.
  d3dsOut::SetDataWA(words, &data, faces.size());
  if (faces.empty()) data = {0, 0};
  D3sChunkOut facel = WithData(id3ds::FACEL, std::move(data));
  // The groups are children of the face list, so they are stored right behind its faces, and
  // D3dsIn knows the faces before it meets a group that numbers them.
  for (const auto& [name, numbers] : groups) facel.AddChild(d3dsOut::TRI_MATERIAL(name, numbers));
  return facel;
}

// The points have to come before the face list: D3dsIn checks a group's triangles against the
// vertices read up to then. The pairs belong to the points by position, so both lists need the
// same length.
D3sChunkOut Object(const std::wstring& name, const std::vector<P3>& points,
                   const std::vector<P2>& pairs, D3sChunkOut&& facel) {
  D3sChunkOut trimesh(id3ds::TRIMESH);
  trimesh.AddChild(d3dsOut::TRI_VERTEXL(points));
  trimesh.AddChild(d3dsOut::TRI_MAPPINGCOORS(pairs));
  trimesh.AddChild(d3dsOut::TRI_LOCAL());
  trimesh.AddChild(std::move(facel));
  D3sChunkOut object = WithData(id3ds::OBJECT, To_v_u__8(name));
  object.AddChild(std::move(trimesh));
  return object;
}

}  // namespace

int d3dsChunk_Base::SetID(std::uint16_t id) {
  m_id = id;
  return 1;
}

int d3dsChunk_Base::SetLen(std::uint32_t len) {
  m_len = len;
  return 1;
}

int D3sChunkOut::SetData(const std::vector<std::uint8_t>& data) {
  m_data = data;
  return 1;
}

int D3sChunkOut::SetData(std::vector<std::uint8_t>&& data) {
  m_data = std::move(data);
  return 1;
}

int D3sChunkOut::AddChild(const D3sChunkOut& chunk) {
  m_children.push_back(chunk);
  return 1;
}

// Stores the chunk as it is at this moment, and no length is updated. The callers here finish a
// child before they hand it over.
int D3sChunkOut::AddChild(D3sChunkOut&& chunk) {
  m_children.push_back(std::move(chunk));
  return 1;
}

// Returns a copy, so changing the result does not change the tree. An index outside the children
// gives an empty chunk with the id 0xFFFF.
D3sChunkOut D3sChunkOut::GetChild(int index) const {
  if (index < 0 || std::size_t(index) >= m_children.size()) return D3sChunkOut(0xFFFF);
  return m_children[std::size_t(index)];
}

// Six header bytes, the data and the full length of every child. A chunk without data that holds
// INT_PERCENTAGE and xA351, each 6 + 2 bytes, counts 6 + 8 + 8 = 22. The recursion stores a length
// in each descendant too, so one call on the root is enough.
std::uint32_t D3sChunkOut::CountLen() {
  std::uint32_t len = 6 + std::uint32_t(m_data.size());
  for (D3sChunkOut& child : m_children) len += child.CountLen();
  SetLen(len);
  return len;
}

// Writes the header, the data and then the children, depth first. It uses the stored lengths, so
// CountLen must have run since the last change to the tree. The return value is 1 in any case;
// whether the file was written is told by Close in the overload below.
int D3sChunkOut::Write(BlockWriter& file) const {
  char* p = file.Reserve(6);
  p = Put_U16(p, GetID());
  file.Commit(Put_U32(p, GetLen()));
  if (!m_data.empty())
    file.Append(std::string_view(reinterpret_cast<const char*>(m_data.data()), m_data.size()));
  for (const D3sChunkOut& child : m_children) child.Write(file);
  return 1;
}

int D3sChunkOut::Write(const wchar_t* fileName) {
  BlockWriter file(fileName == nullptr ? L"" : fileName);
  if (!file.IsOpen()) return 0;
  // Has to come before the write, since a header goes out ahead of the children whose sizes it
  // includes.
  CountLen();
  Write(file);
  return file.Close() ? 1 : 0;
}

D3sChunkOut d3dsOut::MAT_NAME01(const std::wstring& name) {
  return WithData(id3ds::MAT_NAME01, To_v_u__8(name));
}

D3sChunkOut d3dsOut::COL_TRU(std::uint32_t color) {
  return WithData(id3ds::COL_TRU, To_v_u__8(color));
}

D3sChunkOut d3dsOut::MAT_DIFFUSE(std::uint32_t color) {
  D3sChunkOut chunk(id3ds::MAT_DIFFUSE);
  chunk.AddChild(COL_TRU(color));
  return chunk;
}

// The data is the word 100, low byte first.
D3sChunkOut d3dsOut::INT_PERCENTAGE() { return WithData(id3ds::INT_PERCENTAGE, {100, 0}); }

D3sChunkOut d3dsOut::MAT_MAPNAME(const std::wstring& name) {
  return WithData(id3ds::MAT_MAPNAME, To_v_u__8(name));
}

D3sChunkOut d3dsOut::xA351() { return WithData(id3ds::xA351, {0x10, 0}); }

D3sChunkOut d3dsOut::MAT_TEXMAP(const std::wstring& name) {
  D3sChunkOut chunk(id3ds::MAT_TEXMAP);
  chunk.AddChild(INT_PERCENTAGE());
  chunk.AddChild(MAT_MAPNAME(name));
  chunk.AddChild(xA351());
  return chunk;
}

// A 16-bit count and three floats per point: 8 points take 2 + 96 = 98 bytes. The cast would cut a
// larger count without notice, so PgonsA_To3DS keeps the lists short enough beforehand.
D3sChunkOut d3dsOut::TRI_VERTEXL(const std::vector<P3>& points) {
  std::vector<std::uint8_t> data;
  data.reserve(2 + 12 * points.size());
  PutWord(&data, std::uint16_t(points.size()));
  for (const P3& p : points) {
    PutFloat(&data, p.x);
    PutFloat(&data, p.y);
    PutFloat(&data, p.z);
  }
  return WithData(id3ds::VERTEXL, std::move(data));
}

D3sChunkOut d3dsOut::TRI_MAPPINGCOORS(const std::vector<P2>& pairs) {
  std::vector<std::uint8_t> data;
  data.reserve(2 + 8 * pairs.size());
  PutWord(&data, std::uint16_t(pairs.size()));
  for (const P2& p : pairs) {
    PutFloat(&data, p.x);
    PutFloat(&data, p.y);
  }
  return WithData(id3ds::MAPPINGCOORS, std::move(data));
}

D3sChunkOut d3dsOut::TRI_LOCAL() {
  std::vector<std::uint8_t> data;
  // Three unit axes followed by a zero origin, twelve floats without a count: the points are
  // stored in their final coordinates.
  for (double v : {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}) PutFloat(&data, v);
  return WithData(id3ds::TRI_LOCAL, std::move(data));
}

D3sChunkOut d3dsOut::TRI_MATERIAL(const std::wstring& name,
                                  const std::vector<std::uint16_t>& faces) {
  // The list follows the name directly. Its reader finds the start of the list by the zero that
  // closes the name, and nothing here adds one, so the encoded name has to bring it.
  std::vector<std::uint8_t> data = To_v_u__8(name);
  std::vector<std::uint8_t> list;
  SetDataWA(faces, &list, 0);
  if (faces.empty()) list = {0, 0};
  Append(&data, list);
  return WithData(id3ds::FACE_MATERIAL, std::move(data));
}

D3sChunkOut d3dsOut::KEYF_OBJHIERARCH(const std::wstring& name) {
  std::vector<std::uint8_t> data = To_v_u__8(name);
  Append(&data, {0, 0, 0, 0, 0xFF, 0xFF});
  return WithData(id3ds::KEYF_OBJHIERARCH, std::move(data));
}

D3sChunkOut d3dsOut::KEYF_OBJDES(const std::wstring& name) {
  D3sChunkOut chunk(id3ds::KEYF_OBJDES);
  chunk.AddChild(KEYF_OBJHIERARCH(name));
  return chunk;
}

// A count of 0 stands for the number of words; another value is stored instead when one entry
// takes several words. Above kMax3dsList the result is 0 and the output is left empty.
int d3dsOut::SetDataWA(const std::vector<std::uint16_t>& words, std::vector<std::uint8_t>* ba,
                       std::size_t count) {
  ba->clear();
  const std::size_t n = count == 0 ? words.size() : count;
  if (n > kMax3dsList) return 0;
  ba->reserve(2 + 2 * words.size());
  PutWord(ba, std::uint16_t(n));
  for (std::uint16_t w : words) PutWord(ba, w);
  return 1;
}

int d3dsOut::Write(D3sChunkOut* main3ds, const wchar_t* fileName) {
  return main3ds == nullptr ? 0 : main3ds->Write(fileName);
}

int PgonsA_To3DS(const d3D_PgonsA& pgonsAry, const wchar_t* pathName, int objIs1) {
  const std::wstring path = pathName == nullptr ? L"" : pathName;
  // Material, group and object names below are all taken from this renamed copy, so a group's name
  // matches its material's.
  const d3D_PgonsA model = Names_3DS(pgonsAry, objIs1 == 0);
  D3sChunkOut main(id3ds::MAIN3DS);
  D3sChunkOut edit(id3ds::EDIT3DS);
  std::vector<std::wstring> names;
  // Materials go in ahead of the objects because D3dsIn stores only those it meets before the
  // first object. The names are gathered in part order, so names[k] belongs to meshes[k].
  for (const d3D_Pgons1& part : model.PartList()) {
    const std::wstring texture = GetSaveTextureName(path, part.GetTexture());
    names.push_back(part.GetName());
    D3sChunkOut material(id3ds::MATERIAL);
    material.AddChild(d3dsOut::MAT_NAME01(part.GetName()));
    // A textured part is written white, and its own colour is not stored.
    material.AddChild(d3dsOut::MAT_DIFFUSE(texture.empty() ? part.GetColor() : 0xFFFFFF));
    if (!texture.empty()) material.AddChild(d3dsOut::MAT_TEXMAP(texture));
    edit.AddChild(std::move(material));
  }
  MessageMFC msg(L"PgonsA_To3DS ...", ProgressMaxOf(model.PartList().size()));
  std::vector<PartMesh3DS> meshes;
  meshes.reserve(model.PartList().size());
  for (const d3D_Pgons1& part : model.PartList()) meshes.push_back(Triangulate_3DS(part, true));

  if (objIs1 != 0) {
    std::wstring objectName;
    std::vector<P3> points;
    std::vector<P2> pairs;
    std::vector<Vector4<std::uint16_t>> faces;
    std::vector<std::pair<std::wstring, std::vector<std::uint16_t>>> groups;
    std::size_t vertexCount = 0;
    std::size_t faceCount = 0;
    for (const PartMesh3DS& mesh : meshes) {
      vertexCount += mesh.positions.size();
      faceCount += mesh.triangles.size();
    }
    // A mesh that does not fit one object is written one object per part.
    if (vertexCount > kMax3dsList || faceCount > kMax3dsList)
      return PgonsA_To3DS(pgonsAry, pathName, 0);
    for (std::size_t k = 0; k < meshes.size(); ++k) {
      const PartMesh3DS& mesh = meshes[k];
      const std::size_t base = points.size();
      const std::size_t faceBase = faces.size();
      objectName += names[k];
      points.insert(points.end(), mesh.positions.begin(), mesh.positions.end());
      pairs.insert(pairs.end(), mesh.texUV.begin(), mesh.texUV.end());
      std::vector<std::uint16_t> numbers;
      for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        const auto& t = mesh.triangles[f];
        // Vertex and face numbers continue from the parts before. After a part with 8 points and
        // 12 triangles, the next part's triangle 0 1 2 is stored as 8 9 10 and its group lists it
        // as face 12.
        faces.push_back({std::uint16_t(t[0] + base), std::uint16_t(t[1] + base),
                         std::uint16_t(t[2] + base), 0});
        numbers.push_back(std::uint16_t(faceBase + f));
      }
      groups.emplace_back(names[k], std::move(numbers));
    }
    // The joined part names serve as the object's name up to 10 characters; a longer one gives way
    // to the current date in eight digits. This comes before both uses below, so the object and
    // its keyframe entry carry the same name.
    if (objectName.size() > 10) objectName = Now_Format(L"%Y%m%d");
    edit.AddChild(Object(objectName, points, pairs, FaceList(faces, groups)));
    main.AddChild(std::move(edit));
    D3sChunkOut keyf(id3ds::KEYF3DS);
    keyf.AddChild(d3dsOut::KEYF_OBJDES(objectName));
    main.AddChild(std::move(keyf));
    return main.Write(path.c_str());
  }

  for (std::size_t k = 0; k < meshes.size(); ++k) {
    msg.SetBarInc();
    const PartMesh3DS& mesh = meshes[k];
    std::vector<ObjectPiece> pieces = Split_3DSObjects(mesh.triangles, mesh.positions.size());
    if (pieces.empty()) pieces.emplace_back();  // an object without faces
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const ObjectPiece& piece = pieces[i];
      std::vector<P3> points(piece.vertices.size());
      std::vector<P2> pairs(piece.vertices.size());
      for (std::size_t v = 0; v < piece.vertices.size(); ++v) {
        // A piece numbers its own vertices from 0, and piece.vertices gives the part's vertex
        // behind each number. Point and pair are fetched with the same number, which needs a texUV
        // entry for every position.
        points[v] = mesh.positions[piece.vertices[v]];
        pairs[v] = mesh.texUV[piece.vertices[v]];
      }
      // The object is named by piece, but the group keeps the part's name, so all pieces of a part
      // find the same material.
      edit.AddChild(Object(Piece_Name(names[k], i), points, pairs,
                           FaceList(piece.faces, {{names[k], Numbers(piece.faces.size())}})));
    }
  }
  main.AddChild(std::move(edit));
  return main.Write(path.c_str());
}
