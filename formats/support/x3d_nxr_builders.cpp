/*
 * Builds small XML subtrees by value: a builder fills an element, moves its children into it and
 * hands it to the caller. The array mesh builders forward to those of the vector mesh, except
 * geometry, which first converts its lists. Both geometry builders meet in one helper that turns
 * the texts into named children. A model points to its geometry and material by name only, so
 * callers must pass the same names to all the builders of one scene.
 */
#include "formats/support/x3d_nxr_builders.h"

#include <utility>

#include "formats/support/nxr_geometry.h"
#include "formats/support/vector_text.h"
#include "geometry/array_convert.h"

namespace {

// The place of a text in the vector picks its child's name, so the caller must deliver coords,
// normals, texcoords and indices in that order and no more than four texts. The strings are moved
// into the children, so the vector is of no further use to the caller.
Xml_E geometry_of(const std::wstring& name, std::vector<std::string>&& texts) {
  Xml_E e(L"geometry");
  e.AddAttribute(L"name", name);
  e.AddAttribute(L"type", L"polymesh");
  const char* const names[] = {"coords", "normals", "texcoords", "indices"};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    Xml_E child{std::string_view(names[i])};
    child.SetTextUtf8(std::move(texts[i]));
    e.AddChild(std::move(child));
  }
  return e;
}

// The first corner of the first polygon has no texture coordinate.
bool lacks_texture_coordinates(const d3D_Polygons& pgons) {
  const std::vector<Pi3A>& polys = pgons.Polys();
  // The two size tests must come before the read of corner 0. A mesh without polygons, or with an
  // empty first polygon, yields false and is written without computing anything. Only this one
  // corner is looked at, so it decides for the whole mesh.
  return !polys.empty() && polys.front().GetCount() > 0 && polys.front()[0].z < 0;
}

}  // namespace

namespace X3dOut {

Xml_E Appearance(const Vector3<float>& diffuseColor) {
  Xml_E material(L"Material");
  material.AddAttribute(L"diffuseColor", V3_To_tstring(diffuseColor, L" "));
  Xml_E e(L"Appearance");
  e.AddChild(std::move(material));
  return e;
}

Xml_E Coordinate(const std::vector<Vector3<double>>& points) {
  Xml_E e(L"Coordinate");
  // The lines joined as String_Join_Line joins them: no points still give
  // one line end.
  e.AddAttribute(L"point",
                 L"\r\n" + (points.empty() ? L"\r\n" : V3_To_tstring(points, L"\t", L"\r\n")));
  return e;
}

}  // namespace X3dOut

namespace NxrOut {

Xml_E nxr() { return nxr_out::nxr(); }

Xml_E material(const std::wstring& name, bool lambert, const std::wstring& texture,
               const Vector3<float>& color) {
  return nxr_out::material(name, lambert, texture, color);
}

Xml_E geometry(const std::wstring& name, const d3D_Polygons& pgons) {
  // Serves the given mesh and the textured copy alike, so both are converted the same way. The
  // name is captured by reference, which holds because the lambda does not outlive this call.
  const auto texts = [&name](const d3D_Polygons& p) {
    return geometry_of(name, nxr_out::GeometryUtf8(ToVd3A(p.Positions()), ToVd3A(p.Normals()),
                                                   ToVd2A(p.TexUVs()), To_v_Vl3A(p.Polys())));
  };
  if (!lacks_texture_coordinates(pgons)) return texts(pgons);
  // The caller's mesh is const, so the coordinates are computed on a copy; meshes that already
  // have them returned above and skip its cost.
  d3D_Polygons textured = pgons;
  textured.CalcTexUV(P2(100, 100));
  return texts(textured);
}

Xml_E group(const std::wstring& groupName, const std::wstring& modelName,
            const std::wstring& geometryName, const std::wstring& materialName) {
  return nxr_out::group(groupName, modelName, geometryName, materialName);
}

Xml_E model(const std::wstring& modelName, const std::wstring& geometryName,
            const std::wstring& materialName) {
  return nxr_out::model(modelName, geometryName, materialName);
}

}  // namespace NxrOut

namespace nxr_out {

Xml_E nxr() {
  Xml_E e(L"nxr");
  e.AddAttribute(L"version", L"1.0");
  e.AddAttribute(L"type", L"scene");
  return e;
}

Xml_E material(const std::wstring& name, bool lambert, const std::wstring& texture,
               const Vector3<float>& color) {
  Xml_E e(L"material");
  e.AddAttribute(L"name", name);
  if (lambert) {
    e.AddAttribute(L"type", L"lambert");
  } else {
    e.AddAttribute(L"type", L"clearcoat");
    e.AddAttribute(L"operation", L"Decal");
    e.AddChild(Xml_E(L"specular", V3_To_tstring(Vector3<float>(1, 1, 1), L" ").c_str()));
    e.AddChild(Xml_E(L"specularRollOff", L"1"));
    e.AddChild(Xml_E(L"eccentricity", L"0.1"));
  }
  // An empty reference selects the plain colour and ends here. With a texture the color argument
  // is ignored: a fixed grey is written instead, followed by the texture and its projection.
  if (texture.empty()) {
    e.AddChild(Xml_E(L"diffuse", V3_To_tstring(color, L" ").c_str()));
    return e;
  }
  e.AddChild(Xml_E(L"diffuse", L"0.8 0.8 0.8"));
  Xml_E map(L"texture");
  map.AddAttribute(L"type", L"diffuse");
  map.AddAttribute(L"url", texture);
  e.AddChild(std::move(map));
  Xml_E projection(L"projection0");
  projection.AddAttribute(L"type", L"uv");
  e.AddChild(std::move(projection));
  return e;
}

// Unlike the array mesh builder, this one computes no texture coordinates, so a part without them
// is written that way.
Xml_E geometry(const std::wstring& name, const Gons1& part) {
  return geometry_of(name,
                     GeometryUtf8(part.Positions(), part.Normals(), part.TexUVs(), part.Polys()));
}

Xml_E group(const std::wstring& groupName, const std::wstring& modelName,
            const std::wstring& geometryName, const std::wstring& materialName) {
  Xml_E e(L"group");
  e.AddAttribute(L"name", groupName);
  e.AddChild(model(modelName, geometryName, materialName));
  return e;
}

Xml_E model(const std::wstring& modelName, const std::wstring& geometryName,
            const std::wstring& materialName) {
  Xml_E geometryRef(L"geometry");
  // The reference is a fixed prefix plus the name, so "g1" becomes "/geometry/g1". It resolves
  // only if a geometry element carries exactly that name.
  geometryRef.AddAttribute(L"ref", L"/geometry/" + geometryName);
  Xml_E materialRef(L"material");
  materialRef.AddAttribute(L"ref", L"/material/" + materialName);
  Xml_E shape(L"shape");
  shape.AddChild(std::move(geometryRef));
  shape.AddChild(std::move(materialRef));
  Xml_E e(L"model");
  e.AddAttribute(L"name", modelName);
  e.AddChild(std::move(shape));
  return e;
}

}  // namespace nxr_out
