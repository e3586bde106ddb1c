#include "formats/3mf_amf/tmf_reader.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "document/utf8_text.h"
#include "document/xml_reader.h"
#include "formats/3mf_amf/part_pack.h"
#include "formats/3mf_amf/zipped_document.h"
#include "formats/support/texture_path.h"
#include "model/vector_mesh_ops.h"

namespace {

std::wstring attribute(const Xml_E& e, std::string_view name) {
  return FromUtf8(e.GetAttributeUtf8(name));
}

double unit_factor(const std::string& unit) {
  if (unit == "centimeter") return 10.0;
  if (unit == "meter") return 1000.0;
  if (unit == "inch") return 25.4;
  if (unit == "foot") return 304.8;
  if (unit == "micron") return 0.001;
  return 1.0;
}

std::uint32_t hex_pair(std::string_view text, std::size_t at, std::uint32_t missing) {
  if (at >= text.size()) return missing;
  std::uint32_t v = 0;
  bool any = false;
  for (std::size_t i = at; i < std::min(at + 2, text.size()); ++i) {
    const char c = text[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) break;
    v = v * 16 + std::uint32_t(d);
    any = true;
  }
  return any ? v & 0xFF : 0;
}

std::vector<tMF_Color> numbered_colors(const Xml_E& group, std::string_view child,
                                       std::string_view attr) {
  std::vector<tMF_Color> colors;
  for (const Xml_E& c : group.GetChildren()) {
    if (c.GetNameUtf8() != child) continue;
    const std::string& value = c.GetAttributeUtf8(attr);
    if (value.empty() || value[0] != '#') continue;
    tMF_Color color;
    color.SetColor(tMF_color_To(std::string_view(value).substr(1)));
    color.SetID(std::to_wstring(colors.size()));
    colors.push_back(color);
  }
  return colors;
}

void set_look(Gons1& part, const tMF_Color& color) {
  part.SetColor(color.GetColor());
  part.SetTexture(color.GetTexture());
}

}  // namespace

std::uint32_t tMF_color_To(std::string_view text) {
  const std::uint32_t r = hex_pair(text, 0, 0);
  const std::uint32_t g = hex_pair(text, 2, 0);
  const std::uint32_t b = hex_pair(text, 4, 0);
  const std::uint32_t a = hex_pair(text, 6, 255);
  return a << 24 | b << 16 | g << 8 | r;
}

tMF_Texture tMF_texture_To(const Xml_E& texture) {
  tMF_Texture t;
  t.SetID(attribute(texture, "id"));
  t.SetTexture(attribute(texture, "path"));
  return t;
}

tMF_Color tMF_color_To(const Xml_E& color, const std::vector<tMF_Texture>& textures) {
  tMF_Color c;
  c.SetID(attribute(color, "id"));
  const std::string& value = color.GetAttributeUtf8("value");
  if (value.empty()) return c;
  if (value[0] == '#') {
    c.SetColor(tMF_color_To(std::string_view(value).substr(1)));
    return c;
  }
  // "tex(<id>)": the id between the brackets.
  std::string_view id = std::string_view(value).substr(std::min<std::size_t>(3, value.size()));
  while (!id.empty() && (id.front() == '(' || id.front() == ' ')) id.remove_prefix(1);
  while (!id.empty() && (id.back() == ')' || id.back() == ' ')) id.remove_suffix(1);
  const std::wstring wid = FromUtf8(id);
  for (const tMF_Texture& t : textures)
    if (t.GetID() == wid) {
      c.SetTexture(t.GetTexture());
      break;
    }
  return c;
}

std::vector<tMF_Color> tMF_colorgroup_To(const Xml_E& group) {
  if (group.GetNameUtf8() == "basematerials") return numbered_colors(group, "base", "displaycolor");
  return numbered_colors(group, "m:color", "color");
}

tMF_Material tMF_material_To(const Xml_E& material) {
  tMF_Material m;
  m.SetID(attribute(material, "id"));
  m.SetColorID(attribute(material, "colorid"));
  m.SetName(attribute(material, "name"));
  return m;
}

tMF_Texture2d tMF_texture2dgroup_To(const Xml_E& group, const std::vector<tMF_Texture>& textures) {
  tMF_Texture2d t;
  std::vector<Vector2<double>> uv;
  for (const Xml_E& c : group.GetChildren()) {
    if (c.GetNameUtf8() != "m:tex2coord") continue;
    uv.push_back({MF_LeadingDouble(c.GetAttributeUtf8("u")),
                  MF_LeadingDouble(c.GetAttributeUtf8("v"))});
  }
  t.SetID(attribute(group, "id"));
  t.SetUV(uv);
  const std::wstring texid = attribute(group, "texid");
  for (const tMF_Texture& tex : textures)
    if (tex.GetID() == texid) {
      t.SetTexture(tex.GetTexture());
      break;
    }
  return t;
}

std::vector<Vector3<double>> tMF_vertices_To(const Xml_E& vertices) {
  std::vector<Vector3<double>> points;
  points.reserve(vertices.GetChildren().size());
  for (const Xml_E& v : vertices.GetChildren()) {
    if (v.GetNameUtf8() != "vertex") continue;
    points.push_back({MF_LeadingDouble(v.GetAttributeUtf8("x")),
                      MF_LeadingDouble(v.GetAttributeUtf8("y")),
                      MF_LeadingDouble(v.GetAttributeUtf8("z"))});
  }
  return points;
}

std::vector<Vector2<double>> tMF_t_vertices_To(const Xml_E& texturevertices) {
  std::vector<Vector2<double>> uv;
  uv.reserve(texturevertices.GetChildren().size());
  for (const Xml_E& v : texturevertices.GetChildren()) {
    if (v.GetNameUtf8() != "texturevertex") continue;
    uv.push_back({MF_LeadingDouble(v.GetAttributeUtf8("u")),
                  MF_LeadingDouble(v.GetAttributeUtf8("v"))});
  }
  return uv;
}

GonsA tMF_triangles_To(const Xml_E& triangles, const std::vector<Vector3<double>>& points,
                       const std::vector<Vector2<double>>& texUVs,
                       const tMF_Materials& materials) {
  GonsA parts;
  const std::vector<Vector3<double>> noNormals;
  PartPack pack(points, noNormals);
  const tMF_Texture2d group = materials.GetTexture2d();
  const std::vector<Vector2<double>> groupUVs = group.GetUV();
  Gons1 look;  // colour and texture carry over from one part to the next
  std::string prevPid, prevP1, prevP2;
  bool pending = false;
  const auto finish = [&](const std::string& p1, const std::string& p2) {
    set_look(look, materials.GetColor(FromUtf8(p1)));
    if (!p2.empty()) look.SetTexture(group.GetTexture());
    if (!pack.Empty()) {
      Gons1 part;
      part.SetMaterial(look.GetMaterial());
      pack.Take(part);
      parts.push_back(std::move(part));
    }
    pending = false;
  };
  for (const Xml_E& t : triangles.GetChildren()) {
    if (t.GetNameUtf8() != "triangle") continue;
    std::string_view v[3], cv[3], p[3];
    std::string pid;
    for (const Xml_Attribute& a : t.GetAttributes()) {
      const std::string& n = a.GetNameUtf8();
      const std::string& value = a.GetValueUtf8();
      if (n.size() == 2 && n[0] == 'v' && n[1] >= '1' && n[1] <= '3') v[n[1] - '1'] = value;
      else if (n.size() == 3 && n[0] == 'c' && n[1] == 'v' && n[2] >= '1' && n[2] <= '3')
        cv[n[2] - '1'] = value;
      else if (n.size() == 2 && n[0] == 'p' && n[1] >= '1' && n[1] <= '3') p[n[1] - '1'] = value;
      else if (n == "colorid") p[0] = value;
      else if (n == "pid") pid = value;
    }
    const std::string p1(p[0]), p2(p[1]);
    const bool continues = pid == prevPid && (!p2.empty() || p1 == prevP1);
    if (!continues && pending) finish(prevP1, prevP2);
    prevPid = pid;
    prevP1 = p1;
    prevP2 = p2;
    std::array<std::int64_t, 3> pos{-1, -1, -1};
    std::array<std::int64_t, 3> uv{-1, -1, -1};
    for (int c = 0; c < 3; ++c) {
      if (!v[c].empty()) pos[c] = MF_LeadingIndex(v[c]);
      if (!cv[c].empty()) uv[c] = MF_LeadingIndex(cv[c]);
    }
    if (!p2.empty()) {
      for (int c = 0; c < 3; ++c)
        if (!p[c].empty()) uv[c] = MF_LeadingIndex(p[c]);
    }
    pack.Add(pos, uv, p2.empty() ? texUVs : groupUVs);
    pending = true;
  }
  if (pending) finish(prevP1, prevP2);
  return parts;
}

GonsA tMF_object_To(const Xml_E& object, const tMF_Materials& materials) {
  GonsA parts;
  if (object.GetNameUtf8() != "object") return parts;
  // Every mesh of the object: some writers put several into one object.
  std::vector<const Xml_E*> meshes;
  for (const Xml_E& c : object.GetChildren())
    if (c.GetNameUtf8() == "mesh") meshes.push_back(&c);
  if (meshes.empty()) {
    const Xml_E& mesh = object.GetElement(std::string_view("mesh"));
    if (mesh.IsEmpty()) return parts;
    meshes.push_back(&mesh);
  }
  for (const Xml_E* mesh : meshes) {
    std::vector<Vector3<double>> points;
    std::vector<Vector2<double>> texUVs;
    const Xml_E* triangles = nullptr;
    for (const Xml_E& c : mesh->GetChildren()) {
      if (c.GetNameUtf8() == "vertices") points = tMF_vertices_To(c);
      else if (c.GetNameUtf8() == "texturevertices") texUVs = tMF_t_vertices_To(c);
      else if (c.GetNameUtf8() == "triangles" && triangles == nullptr) triangles = &c;
    }
    if (triangles == nullptr) continue;
    GonsA found = tMF_triangles_To(*triangles, points, texUVs, materials);
    for (Gons1& part : found) parts.push_back(std::move(part));
  }
  if (parts.size() == 1) {
    if (const std::wstring m = attribute(object, "materialid"); !m.empty())
      set_look(parts[0], materials.GetColor_M(m));
    if (const std::wstring c = attribute(object, "colorid"); !c.empty())
      set_look(parts[0], materials.GetColor(c));
  }
  return GonsA_CalcNormal(std::move(parts), false);
}

GonsA tMF_resources_To(const Xml_E& resources) {
  GonsA parts;
  if (resources.GetNameUtf8() != "resources") return parts;
  std::vector<tMF_Texture> textures;
  std::vector<tMF_Color> colors;
  std::vector<tMF_Material> materialList;
  tMF_Texture2d texture2d;
  for (const Xml_E& c : resources.GetChildren()) {
    const std::string& n = c.GetNameUtf8();
    if (n == "texture" || n == "m:texture2d") textures.push_back(tMF_texture_To(c));
    else if (n == "color") colors.push_back(tMF_color_To(c, textures));
    else if (n == "material") materialList.push_back(tMF_material_To(c));
    else if (n == "m:colorgroup" || n == "basematerials") colors = tMF_colorgroup_To(c);
    else if (n == "m:texture2dgroup") texture2d = tMF_texture2dgroup_To(c, textures);
  }
  tMF_Materials materials;
  materials.SetTexture(textures);
  materials.SetColor(colors);
  materials.SetMaterial(materialList);
  materials.SetTexture2d(texture2d);
  for (const Xml_E& c : resources.GetChildren()) {
    if (c.GetNameUtf8() != "object") continue;
    GonsA found = tMF_object_To(c, materials);
    for (Gons1& part : found) parts.push_back(std::move(part));
  }
  return parts;
}

GonsA tMF_ToGonsA(const Xml_E& element) {
  GonsA parts;
  if (element.GetNameUtf8() == "resources") parts = tMF_resources_To(element);
  for (const Xml_E& child : element.GetChildren()) {
    GonsA found = tMF_ToGonsA(child);
    for (Gons1& part : found) parts.push_back(std::move(part));
  }
  return parts;
}

GonsA tMF_ToGonsA(const wchar_t* path) {
  const std::wstring file = path != nullptr ? path : L"";
  const ZippedDocument document = ZippedDocument_Open(file, L".model");
  if (document.path.empty()) return GonsA();
  const Xml_E root = Load_xml_2018_12(document.path.c_str());
  if (root.GetNameUtf8() != "model") return GonsA();
  GonsA model = tMF_ToGonsA(root);
  for (Gons1& part : model) {
    if (!part.GetTexture().empty())
      part.SetTexture(GetTextureFullPath(document.basePath, part.GetTexture()));
  }
  const double f = unit_factor(root.GetAttributeUtf8("unit"));
  if (f != 1.0) model = GonsA_Scale(std::move(model), {f, f, f});
  model.SetName(file.c_str());
  model.SetVisible(true);
  return model;
}
