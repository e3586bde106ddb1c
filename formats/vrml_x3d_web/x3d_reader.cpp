#include "formats/vrml_x3d_web/x3d_reader.h"

#include <string_view>
#include <utility>

#include "document/utf8_text.h"
#include "document/xml_reader.h"
#include "formats/support/vector_parse.h"
#include "formats/vrml_x3d_web/number_lists.h"
#include "formats/vrml_x3d_web/vrml_values.h"
#include "foundation/quoting.h"
#include "model/mesh_normals.h"
#include "model/vector_mesh_ops.h"

namespace {

// An url field: the first quoted file name of a list, its escapes resolved;
// an unquoted value as it stands.
std::wstring first_url(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
    const char quote = value.front();
    std::size_t close = 1;
    while (close < value.size() && value[close] != quote) close += value[close] == '\\' ? 2 : 1;
    if (close < value.size()) return FromUtf8(VRML_UnquotedText(value.substr(1, close - 1)));
  }
  return QuotM_Del_All(FromUtf8(value));
}

// The first element of that name below a shape, depth first, never inside
// a shape nested in it: a geometry belongs to its innermost shape alone, so
// that shapes nested in shapes read each geometry once.
const Xml_E* find_in_shape(const Xml_E& element, std::string_view name) {
  for (const Xml_E& child : element.GetChildren()) {
    if (child.GetNameUtf8() == name) return &child;
    if (child.GetNameUtf8() == "Shape") continue;
    if (const Xml_E* found = find_in_shape(child, name)) return found;
  }
  return nullptr;
}

const Xml_E& in_shape(const Xml_E& shape, std::string_view name) {
  static const Xml_E none;
  const Xml_E* found = find_in_shape(shape, name);
  return found != nullptr ? *found : none;
}

}  // namespace

Gons1 X3D_Shape_To_(const Xml_E& shape) {
  Gons1 part;
  const Xml_E& coordinate = in_shape(shape, "Coordinate");
  if (coordinate.IsEmpty()) return part;
  std::vector<Vector3<double>> positions = List_Triples(coordinate.GetAttributeUtf8("point"));
  std::vector<Vector3<double>> normals =
      List_Triples(in_shape(shape, "Normal").GetAttributeUtf8("vector"));
  std::vector<Vector2<double>> texUVs =
      List_Pairs(in_shape(shape, "TextureCoordinate").GetAttributeUtf8("point"));
  part.SetName(FromUtf8(shape.GetAttributeUtf8("DEF")));
  if (const Xml_E& material = in_shape(shape, "Material"); !material.IsEmpty()) {
    const Vector3<double> c =
        String_ToVd3(FromUtf8(material.GetAttributeUtf8("diffuseColor")), L" \t\r\n");
    part.SetColor(Color_Channel(c.x) | Color_Channel(c.y) << 8 | Color_Channel(c.z) << 16);
  }
  if (const Xml_E& texture = in_shape(shape, "ImageTexture"); !texture.IsEmpty()) {
    part.SetTexture(first_url(texture.GetAttributeUtf8("url")));
  }
  if (const Xml_E& ifs = in_shape(shape, "IndexedFaceSet"); !ifs.IsEmpty()) {
    part.SetPoly(Faces_Nested(Index_Faces(List_Integers(ifs.GetAttributeUtf8("coordIndex")),
                                          List_Integers(ifs.GetAttributeUtf8("texCoordIndex")),
                                          {positions.size(), normals.size(), texUVs.size()})));
  }
  if (const Xml_E& ils = in_shape(shape, "IndexedLineSet"); !ils.IsEmpty()) {
    part.SetLine(Index_Lines(List_Integers(ils.GetAttributeUtf8("coordIndex")), positions.size()));
  }
  if (!positions.empty()) part.SetPosition(std::move(positions));
  if (!normals.empty()) part.SetNormal(std::move(normals));
  if (!texUVs.empty()) part.SetTexUV(std::move(texUVs));
  if (part.GetCountNormal() == 0) Gons_CalcNormal(&part, 30);
  return part;
}

bool X3D_ToGonsA(GonsA& gonsA, const Xml_E& element) {
  if (element.GetNameUtf8() == "Shape") gonsA.push_back(X3D_Shape_To_(element));
  for (const Xml_E& child : element.GetChildren()) X3D_ToGonsA(gonsA, child);
  return true;
}

GonsA X3D_ToGonsA(const Xml_E& root) {
  GonsA model;
  if (root.GetNameUtf8() != "X3D") return model;
  const Xml_E& scene = root.GetElement(std::string_view("Scene"));
  for (const Xml_E& child : scene.GetChildren()) X3D_ToGonsA(model, child);
  return GonsA_Scale(GonsA_Rotate(std::move(model), kFromFileAxes),
                     {kFromMetres, kFromMetres, kFromMetres});
}

GonsA X3D_ToGonsA(const wchar_t* path) {
  const Xml_E root = Load_xml_2018_12(path);
  if (root.GetNameUtf8() != "X3D") return GonsA();
  GonsA model = X3D_ToGonsA(root);
  model.SetName(path);
  model.SetVisible(true);
  Resolve_Textures(model, path);
  return model;
}
