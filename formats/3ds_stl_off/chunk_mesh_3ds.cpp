#include "formats/3ds_stl_off/chunk_mesh_3ds.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <numeric>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>

#include "formats/3ds_stl_off/byte_io.h"
#include "formats/3ds_stl_off/chunk_ids_3ds.h"
#include "formats/3ds_stl_off/chunk_reader_3ds.h"
#include "formats/3ds_stl_off/object_split.h"
#include "formats/support/chunk_encoding.h"
#include "formats/support/texture_path.h"
#include "foundation/progress.h"
#include "model/mesh_triangulation.h"
#include "model/unique_name.h"
#include "model/vector_mesh_ops.h"

namespace {

constexpr std::uint32_t kDefaultColor = 0xC0C0C0;

// The first node of that identifier, the node itself first, then depth
// first.
const Chunk_3DS* FindFirst(const Chunk_3DS& node, std::uint16_t id) {
  if (node.is(id)) return &node;
  for (const Chunk_3DS& child : node.Children()) {
    if (const Chunk_3DS* found = FindFirst(child, id)) return found;
  }
  return nullptr;
}

Vector3<double> Widened(const Vector3<float>& v) { return {v.x, v.y, v.z}; }
Vector2<double> Widened(const Vector2<float>& v) { return {v.x, v.y}; }

Material DefaultMaterial() {
  Material mat;
  mat.SetColor(kDefaultColor);
  return mat;
}

// The values of all that the corners' member `which` refers to (widened to
// T), each distinct value once in order of first use, the corners renumbered to
// them; a value holding NaN is a new one at every corner, and a corner
// without one keeps -1. The numbers of Gons_Pack, in one pass. The table
// holds numbers into the values taken, which it compares with; it starts
// small and doubles when half full, so that it stays in the cache for the
// many corners that share a few values. A value taken is kept as its number
// in all (-1 for the zero value of a number outside it) until the count is
// known, so that the values are widened once into a list of that size.
// Where the corners are at least half as many as the list's entries (the
// numbers kept take a word an entry), each entry is looked up once: its
// number is kept for the other corners of the same vertex (about six in a
// closed mesh of shared vertices).
template <typename T, typename Stored>
std::vector<T> TakeUsed(std::span<const Stored> all, PolyList* polys,
                        std::int32_t Vector3<std::int32_t>::*which) {
  std::vector<std::int32_t> taken;
  const auto valueAt = [all](std::int32_t at) {
    return at >= 0 ? Widened(all[std::size_t(at)]) : T();
  };
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t entry = -1;  // -1: empty
  };
  const auto free = [](const Slot& s) { return s.entry < 0; };
  const auto hashOf = [](const Slot& s) { return s.hash; };
  std::vector<Slot> slots(1024);
  std::size_t mask = slots.size() - 1;
  std::size_t held = 0;
  std::size_t corners = 0;
  for (const auto& poly : *polys) corners += poly.size();
  std::vector<std::int32_t> numberOf(2 * corners >= all.size() ? all.size() : 0, -1);
  for (auto& poly : *polys) {
    for (Vector3<std::int32_t>& corner : poly) {
      std::int32_t& i = corner.*which;
      if (i < 0) continue;
      const std::int32_t at = std::size_t(i) < all.size() ? i : -1;
      std::int32_t* const known =
          at >= 0 && !numberOf.empty() ? &numberOf[std::size_t(at)] : nullptr;
      if (known != nullptr && *known >= 0) {
        i = *known;
        continue;
      }
      const T value = valueAt(at);
      const auto key = KeyOf(value);
      if (HasNaN(key)) {
        i = std::int32_t(taken.size());
        taken.push_back(at);
        continue;
      }
      const std::uint32_t hash = ExactHash(key);
      std::size_t s = hash & mask;
      while (slots[s].entry >= 0 &&
             !(slots[s].hash == hash && valueAt(taken[std::size_t(slots[s].entry)]) == value))
        s = (s + 1) & mask;
      if (slots[s].entry < 0) {
        i = std::int32_t(taken.size());
        taken.push_back(at);
        slots[s] = Slot{hash, i};
        if (2 * ++held > slots.size()) {
          RehashProbed(slots, 2 * slots.size(), free, hashOf);
          mask = slots.size() - 1;
        }
      } else {
        i = slots[s].entry;
      }
      if (known != nullptr) *known = i;
    }
  }
  std::vector<T> used;
  used.reserve(taken.size());
  for (const std::int32_t at : taken) used.push_back(valueAt(at));
  return used;
}

// The lists of one object, as the file stores them.
struct ObjectLists {
  std::span<const Vector3<float>> positions;
  std::span<const Vector2<float>> texUV;
};

// One part of some of the object's faces: only the positions and
// coordinates they use, equal values merged.
Gons1 MakePart(const ObjectLists& lists, PolyList&& polys, const Material& mat) {
  Gons1 part;
  part.SetMaterial(mat);
  part.SetPosition(TakeUsed<Vector3<double>>(lists.positions, &polys, &Vector3<std::int32_t>::x));
  part.SetTexUV(TakeUsed<Vector2<double>>(lists.texUV, &polys, &Vector3<std::int32_t>::z));
  part.SetPoly(std::move(polys));
  return part;
}

void PutFloats(std::vector<std::uint8_t>* data, std::initializer_list<float> values) {
  for (float v : values) {
    char bytes[4];
    Put_F32(bytes, v);
    data->insert(data->end(), bytes, bytes + 4);
  }
}

void PutWords(std::vector<std::uint8_t>* data, std::initializer_list<std::uint16_t> words) {
  for (std::uint16_t w : words) {
    data->push_back(std::uint8_t(w & 0xFF));
    data->push_back(std::uint8_t(w >> 8));
  }
}

std::vector<std::uint8_t> Words(std::initializer_list<std::uint16_t> words) {
  std::vector<std::uint8_t> data;
  PutWords(&data, words);
  return data;
}

// The part names a 3DS file gets: unique, and cut to their last ten
// characters (unique again where one was cut). Only the names are copied.
std::vector<std::wstring> PartNames(const GonsA& model) {
  std::vector<std::wstring> names = GonsA_UniqueNames(model);
  bool cut = false;
  for (std::wstring& name : names) {
    if (name.size() > 10) {
      name = Last10(name);
      cut = true;
    }
  }
  return cut ? Unique_Part_Names(std::move(names)) : names;
}

Chunk_3DS NamedChunk(std::uint16_t id, const std::wstring& name) {
  Chunk_3DS node(id);
  node.SetStr(name);
  node.SetData(To_v_u__8(name));
  return node;
}

}  // namespace

std::vector<Material> Ch3_ToMaterial(const Chunk_3DS& edit) {
  std::vector<Material> list;
  for (const Chunk_3DS& chunk : edit.Children()) {
    if (!chunk.is(id3ds::MATERIAL)) continue;
    Material mat = DefaultMaterial();
    for (const Chunk_3DS& child : chunk.Children()) {
      if (child.is(id3ds::MAT_NAME01)) {
        mat.SetName(child.GetStr());
      } else if (child.is(id3ds::MAT_DIFFUSE)) {
        const Chunk_3DS* col = FindFirst(child, id3ds::COL_TRU);
        if (col == nullptr) col = FindFirst(child, id3ds::COL_RGB);
        if (col != nullptr) mat.SetColor(col->GetRGB());
      } else if (child.is(id3ds::MAT_TEXMAP)) {
        if (const Chunk_3DS* map = FindFirst(child, id3ds::MAT_MAPNAME))
          mat.SetTexture(map->GetStr());
      }
    }
    list.push_back(std::move(mat));
  }
  return list;
}

namespace {

// The materials of an EDIT3DS node, found by name.
struct MaterialTable {
  explicit MaterialTable(const Chunk_3DS& edit) : materials(Ch3_ToMaterial(edit)) {
    byName.reserve(materials.size());
    for (std::size_t m = 0; m < materials.size(); ++m) byName.emplace(materials[m].GetName(), m);
  }
  std::vector<Material> materials;
  // A face group finds its material in one look-up (the first of a name).
  std::unordered_map<std::wstring, std::size_t> byName;
};

// Appends the triangle of a face whose vertex numbers lie in the list: each
// corner at its vertex's position and mapping coordinate (none where the
// coordinates end before it). Made in place, corner by corner.
void AddTriangle(PolyList* polys, const Vector4<std::uint16_t>& face, std::size_t coordinates) {
  PolyCorners& poly = polys->emplace_back();
  for (const std::uint16_t v : {face.x, face.y, face.z})
    poly.emplace_back(std::int32_t(v), -1, v < coordinates ? std::int32_t(v) : -1);
}

// The parts of one OBJECT node, appended to gnsa.
void AddObjectParts(const Chunk_3DS& object, const MaterialTable& table, GonsA* gnsa) {
  const Chunk_3DS* trimesh = FindFirst(object, id3ds::TRIMESH);
  if (trimesh == nullptr) return;
  const Chunk_3DS* vertexl = FindFirst(*trimesh, id3ds::VERTEXL);
  const Chunk_3DS* mapping = FindFirst(*trimesh, id3ds::MAPPINGCOORS);
  const Chunk_3DS* facel = FindFirst(*trimesh, id3ds::FACEL);
  if (facel == nullptr) return;

  // Only the values the faces use are widened, in the part.
  ObjectLists lists;
  if (vertexl != nullptr) lists.positions = vertexl->Vf3A();
  if (mapping != nullptr) lists.texUV = mapping->Vf2A();
  const std::span<const Vector3<float>> positions = lists.positions;
  const std::span<const Vector2<float>> texUV = lists.texUV;
  // A face with a vertex number outside the list is none (never copied into
  // a part).
  const std::vector<Vector4<std::uint16_t>>& faces = facel->Vw4A();
  const auto valid = [&positions](const Vector4<std::uint16_t>& face) {
    return face.x < positions.size() && face.y < positions.size() && face.z < positions.size();
  };

  Material mat = DefaultMaterial();
  bool grouped = false;
  for (const Chunk_3DS& group : facel->Children()) {
    if (!group.is(id3ds::FACE_MATERIAL)) continue;
    grouped = true;
    PolyList polys;
    polys.reserve(group.FiwA().size());
    for (std::uint16_t n : group.FiwA()) {
      if (n < faces.size() && valid(faces[n])) AddTriangle(&polys, faces[n], texUV.size());
    }
    if (const auto m = table.byName.find(group.GetStr()); m != table.byName.end())
      mat = table.materials[m->second];
    gnsa->push_back(MakePart(lists, std::move(polys), mat));
  }
  if (!grouped && !faces.empty()) {
    // Faces without any group still make a part, of the default material
    // named after the object.
    PolyList polys;
    polys.reserve(faces.size());
    for (const Vector4<std::uint16_t>& face : faces) {
      if (valid(face)) AddTriangle(&polys, face, texUV.size());
    }
    Material named = DefaultMaterial();
    named.SetName(object.GetStr());
    gnsa->push_back(MakePart(lists, std::move(polys), named));
  }
}

// The number of root's first EDIT3DS child; -1 for a root that is no
// MAIN3DS or has none.
std::int32_t EditIndex(const Chunk_3DS& root) {
  if (!root.is(id3ds::MAIN3DS)) return -1;
  for (std::int32_t i = 0; i < root.GetChildCount(); ++i) {
    if (root.GetChildP(i)->is(id3ds::EDIT3DS)) return i;
  }
  return -1;
}

// The parts of an EDIT3DS node, object by object.
GonsA PartsOf(const Chunk_3DS& edit) {
  GonsA gnsa;
  const MaterialTable table(edit);
  MessageMFC msg(L"3DS to GonsA ...", std::uint32_t(edit.GetChildCount()));
  for (std::size_t i = 0; i < edit.Children().size(); ++i) {
    const Chunk_3DS& object = edit.Children()[i];
    if (!object.is(id3ds::OBJECT)) continue;
    msg.SetBarInc();
    AddObjectParts(object, table, &gnsa);
  }
  return gnsa;
}

// The parts of the EDIT3DS children at those positions of the file's
// bytes, as PartsOf makes them from the tree. Each object is read from the
// bytes only when its parts are made, on two threads where there are, so
// that the file's lists are never held whole; the parts are put in the
// order of the objects.
GonsA PartsAt(std::string_view bytes, const std::vector<std::size_t>& children) {
  Chunk_3DS materials(id3ds::EDIT3DS);
  std::vector<std::size_t> objects;
  for (const std::size_t p : children) {
    const std::uint16_t id = get_3ds_uc2(bytes, p);
    if (id == id3ds::MATERIAL)
      materials.AddChild(get_3ds_e_material(bytes, p));
    else if (id == id3ds::OBJECT)
      objects.push_back(p);
  }
  const MaterialTable table(materials);
  std::vector<GonsA> parts(objects.size());
  MessageMFC msg(L"3DS to GonsA ...", std::uint32_t(children.size()));
  const auto count = std::int64_t(objects.size());
#pragma omp parallel for schedule(dynamic, 1) if (count > 1)
  for (std::int64_t i = 0; i < count; ++i) {
    AddObjectParts(get_3ds_object(bytes, objects[std::size_t(i)]), table, &parts[std::size_t(i)]);
#pragma omp critical(d3ds_progress)
    msg.SetBarInc();
  }
  GonsA gnsa;
  gnsa.reserve(std::accumulate(parts.begin(), parts.end(), std::size_t{0},
                               [](std::size_t n, const GonsA& some) { return n + some.size(); }));
  for (GonsA& some : parts) std::move(some.begin(), some.end(), std::back_inserter(gnsa));
  return gnsa;
}

// The model read from the file pathName: named after it, visible, texture
// names resolved against its folder.
GonsA NamedAfter(GonsA&& gnsa, const std::wstring& pathName) {
  gnsa.SetName(pathName.c_str());
  gnsa.SetVisible(true);
  return GonsA_SetTexturePath(std::move(gnsa));
}

}  // namespace

GonsA Ch3_ToGonsA(const Chunk_3DS& root) {
  const std::int32_t edit = EditIndex(root);
  return edit < 0 ? GonsA() : GonsA_CalcNormal(PartsOf(*root.GetChildP(edit)), true);
}

GonsA Ch3_ToGonsA(const Chunk_3DS& root, const std::wstring& pathName) {
  return NamedAfter(Ch3_ToGonsA(root), pathName);
}

GonsA d3DS_ToGonsA(const wchar_t* pathName, bool normals) {
  const std::wstring path = pathName == nullptr ? L"" : pathName;
  const std::optional<FileBytes> file = Map_FileBytes(path);
  if (!file) return NamedAfter(GonsA(), path);
  const std::vector<std::size_t> children = get_3ds_edit_children(file->bytes());
  if (children.empty()) return NamedAfter(GonsA(), path);
  GonsA gnsa = PartsAt(file->bytes(), children);
  return NamedAfter(normals ? GonsA_CalcNormal(std::move(gnsa), true) : std::move(gnsa), path);
}

std::int32_t V_3ds_search(const std::vector<Vector3<double>>& pnts,
                          const std::vector<Vector2<double>>& uvs, const Vector3<double>& p,
                          const Vector2<double>& uv) {
  for (std::size_t i = 0; i < pnts.size() && i < uvs.size(); ++i) {
    if (pnts[i] == p && uvs[i] == uv) return std::int32_t(i);
  }
  return -1;
}

std::int32_t V_3ds_search_add(V_3ds_Index* index, std::vector<Vector3<double>>* pnts,
                              std::vector<Vector2<double>>* uvs, const Vector3<double>& p,
                              const Vector2<double>& uv) {
  bool added = false;
  const std::int32_t entry = index->Find_Add({p.x, p.y, p.z, uv.x, uv.y}, &added);
  if (added) {
    pnts->push_back(p);
    uvs->push_back(uv);
  }
  return entry;
}

std::vector<Vector4<std::uint32_t>> to_pnt_uv(const Gons& gons, std::vector<Vector3<double>>* pnts,
                                              std::vector<Vector2<double>>* uvs) {
  const std::vector<Vector3<double>>& positions = gons.Positions();
  const std::vector<Vector2<double>>& texUV = gons.TexUVs();
  std::vector<Vector4<std::uint32_t>> faces;
  faces.reserve(gons.Polys().size());
  V_3ds_Index index;
  index.Reserve(positions.size());
  MessageMFC msg(L"to_pnt_uv ...", ProgressMaxOf(gons.Polys().size()));
  for (const auto& poly : gons.Polys()) {
    if (poly.size() < 3) continue;
    std::array<std::uint32_t, 3> v{};
    for (std::size_t k = 0; k < 3; ++k) {
      const Vector3<std::int32_t>& c = poly[k];
      const Vector3<double> p = c.x >= 0 && std::size_t(c.x) < positions.size()
                                    ? positions[std::size_t(c.x)]
                                    : Vector3<double>();
      const Vector2<double> uv =
          c.z >= 0 && std::size_t(c.z) < texUV.size() ? texUV[std::size_t(c.z)] : Vector2<double>();
      v[k] = std::uint32_t(V_3ds_search_add(&index, pnts, uvs, p, uv));
    }
    faces.push_back({v[0], v[1], v[2], 0});
  }
  return faces;
}

Chunk_3DS Ch3_mat_name01(const std::wstring& name) { return NamedChunk(id3ds::MAT_NAME01, name); }
Chunk_3DS Ch3_mat_mapname(const std::wstring& texture) {
  return NamedChunk(id3ds::MAT_MAPNAME, texture);
}
Chunk_3DS Ch3_edit_object(const std::wstring& name) { return NamedChunk(id3ds::OBJECT, name); }

Chunk_3DS Ch3_col_tru(std::uint32_t color) {
  Chunk_3DS node(id3ds::COL_TRU);
  node.SetRGB(color);
  node.SetData(To_v_u__8(color));
  return node;
}

Chunk_3DS Ch3_mat_diffuse(std::uint32_t color) {
  Chunk_3DS node(id3ds::MAT_DIFFUSE);
  node.AddChild(Ch3_col_tru(color));
  return node;
}

Chunk_3DS Ch3_int_percentage() {
  Chunk_3DS node(id3ds::INT_PERCENTAGE);
  node.SetData(Words({100}));
  return node;
}

Chunk_3DS Ch3_mat_xA351() {
  Chunk_3DS node(id3ds::xA351);
  node.SetData(Words({16}));
  return node;
}

Chunk_3DS Ch3_mat_texmap(const std::wstring& texture) {
  Chunk_3DS node(id3ds::MAT_TEXMAP);
  node.AddChild(Ch3_int_percentage());
  node.AddChild(Ch3_mat_mapname(texture));
  node.AddChild(Ch3_mat_xA351());
  return node;
}

Chunk_3DS Ch3_edit_material(const std::wstring& name, std::uint32_t color,
                            const std::wstring& texture) {
  Chunk_3DS node(id3ds::MATERIAL);
  node.AddChild(Ch3_mat_name01(name));
  node.AddChild(Ch3_mat_diffuse(color));
  if (!texture.empty()) node.AddChild(Ch3_mat_texmap(texture));
  return node;
}

Chunk_3DS Ch3_tri_vertexl(const std::vector<Vector3<double>>& pnts) {
  Chunk_3DS node(id3ds::VERTEXL);
  std::vector<Vector3<float>> points(pnts.size());
  std::vector<std::uint8_t> data = Words({std::uint16_t(pnts.size())});
  data.reserve(2 + 12 * pnts.size());
  for (std::size_t i = 0; i < pnts.size(); ++i) {
    points[i] = {float(pnts[i].x), float(pnts[i].y), float(pnts[i].z)};
    PutFloats(&data, {points[i].x, points[i].y, points[i].z});
  }
  node.SetU_2(std::uint16_t(pnts.size()));
  node.SetVf3A(points);
  node.SetData(std::move(data));
  return node;
}

Chunk_3DS Ch3_tri_mappingcoors(const std::vector<Vector2<double>>& uvs) {
  Chunk_3DS node(id3ds::MAPPINGCOORS);
  std::vector<Vector2<float>> pairs(uvs.size());
  std::vector<std::uint8_t> data = Words({std::uint16_t(uvs.size())});
  data.reserve(2 + 8 * uvs.size());
  for (std::size_t i = 0; i < uvs.size(); ++i) {
    pairs[i] = {float(uvs[i].x), float(uvs[i].y)};
    PutFloats(&data, {pairs[i].x, pairs[i].y});
  }
  node.SetU_2(std::uint16_t(uvs.size()));
  node.SetVf2A(pairs);
  node.SetData(std::move(data));
  return node;
}

Chunk_3DS Ch3_tri_material(const std::vector<std::uint16_t>& faceNumbers,
                           const std::wstring& name) {
  Chunk_3DS node(id3ds::FACE_MATERIAL);
  std::vector<std::uint8_t> data = To_v_u__8(name);
  const std::vector<std::uint8_t> list = To_v_u__8(faceNumbers);
  data.insert(data.end(), list.begin(), list.end());
  node.SetStr(name);
  node.SetU_2(std::uint16_t(faceNumbers.size()));
  node.SetFiwA(faceNumbers);
  node.SetData(std::move(data));
  return node;
}

Chunk_3DS Ch3_tri_facel(const std::vector<Vector4<std::uint16_t>>& faces,
                        const std::wstring& name) {
  Chunk_3DS node(id3ds::FACEL);
  std::vector<std::uint8_t> data = Words({std::uint16_t(faces.size())});
  data.reserve(2 + 8 * faces.size());
  std::vector<std::uint16_t> numbers(faces.size());
  for (std::size_t f = 0; f < faces.size(); ++f) {
    PutWords(&data, {faces[f].x, faces[f].y, faces[f].z, faces[f].w});
    numbers[f] = std::uint16_t(f);
  }
  node.SetU_2(std::uint16_t(faces.size()));
  node.SetVw4A(faces);
  node.SetData(std::move(data));
  node.AddChild(Ch3_tri_material(numbers, name));
  return node;
}

Chunk_3DS Ch3_obj_trimesh(const std::vector<Vector3<double>>& pnts,
                          const std::vector<Vector2<double>>& uvs,
                          const std::vector<Vector4<std::uint16_t>>& faces,
                          const std::wstring& name) {
  Chunk_3DS node(id3ds::TRIMESH);
  node.AddChild(Ch3_tri_vertexl(pnts));
  node.AddChild(Ch3_tri_mappingcoors(uvs));
  node.AddChild(Ch3_tri_facel(faces, name));
  return node;
}

Chunk_3DS Ch3_keyf_objhierarch(const std::wstring& name) {
  Chunk_3DS node(id3ds::KEYF_OBJHIERARCH);
  std::vector<std::uint8_t> data = To_v_u__8(name);
  const std::vector<std::uint8_t> words = Words({0, 0, 0xFFFF});
  data.insert(data.end(), words.begin(), words.end());
  node.SetStr(name);
  node.SetFiwA({0, 0, 0xFFFF});
  node.SetData(std::move(data));
  return node;
}

Chunk_3DS Ch3_keyf_objdes(const std::wstring& name) {
  Chunk_3DS node(id3ds::KEYF_OBJDES);
  node.AddChild(Ch3_keyf_objhierarch(name));
  return node;
}

Chunk_3DS GonsA_ToCh3(const GonsA& gonsAry, const std::wstring& outPath) {
  // A model of triangles is written as it stands, without a copy.
  const bool allTriangles = std::all_of(gonsAry.begin(), gonsAry.end(), Gons_IsTriangulated);
  const GonsA split = allTriangles ? GonsA() : GonsA_Triangulation(GonsA(gonsAry));
  const GonsA& model = allTriangles ? gonsAry : split;
  const std::vector<std::wstring> names = PartNames(model);

  Chunk_3DS main(id3ds::MAIN3DS);
  Chunk_3DS edit(id3ds::EDIT3DS);
  Chunk_3DS keyf(id3ds::KEYF3DS);
  MessageMFC msg(L"GonsA to 3DS ...", ProgressMaxOf(model.size()));
  UniqueNames objectNames;
  for (std::size_t k = 0; k < model.size(); ++k) {
    msg.SetBarInc();
    const Gons1& part = model[k];
    std::wstring name = names[k];
    if (name.empty()) name = std::to_wstring(k);
    edit.AddChild(
        Ch3_edit_material(name, part.GetColor(), GetSaveTexturePath(outPath, part.GetTexture())));
    std::vector<Vector3<double>> pnts;
    std::vector<Vector2<double>> uvs;
    const std::vector<Vector4<std::uint32_t>> faces = to_pnt_uv(part, &pnts, &uvs);
    std::vector<std::array<std::uint32_t, 3>> triangles(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f)
      triangles[f] = {faces[f].x, faces[f].y, faces[f].z};
    std::vector<ObjectPiece> pieces = Split_3DSObjects(triangles, pnts.size());
    if (pieces.empty()) pieces.emplace_back();  // an empty part is an empty object
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const ObjectPiece& piece = pieces[i];
      std::vector<Vector3<double>> piecePnts(piece.vertices.size());
      std::vector<Vector2<double>> pieceUvs(piece.vertices.size());
      for (std::size_t v = 0; v < piece.vertices.size(); ++v) {
        piecePnts[v] = pnts[piece.vertices[v]];
        pieceUvs[v] = uvs[piece.vertices[v]];
      }
      const std::wstring objectName = objectNames.Take(Piece_Name(name, i), std::int64_t(k) + 1);
      Chunk_3DS object = Ch3_edit_object(objectName);
      object.AddChild(Ch3_obj_trimesh(piecePnts, pieceUvs, piece.faces, name));
      edit.AddChild(std::move(object));
      keyf.AddChild(Ch3_keyf_objdes(objectName));
    }
  }
  main.AddChild(std::move(edit));
  main.AddChild(std::move(keyf));
  main.CountLen();
  return main;
}
