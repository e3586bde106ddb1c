// Element builders of the X3D writer of the array mesh (X3dOut) and of the
// NXR writers (NxrOut for the array mesh, nxr_out for the vector mesh): each
// returns one new subtree with its attributes in the order in which they
// are written.
#pragma once

#include <string>
#include <vector>

#include "document/xml_element.h"
#include "geometry/vector.h"
#include "model/gons.h"
#include "model/pgons.h"

namespace X3dOut {

// "Appearance" holding a "Material" whose "diffuseColor" is the colour's
// red, green and blue (0..1) separated by blanks.
Xml_E Appearance(const Vector3<float>& diffuseColor);
// "Coordinate" whose "point" is CR LF and then every point, its values
// TAB-separated, ended by CR LF; CR LF CR LF without points.
Xml_E Coordinate(const std::vector<Vector3<double>>& points);

}  // namespace X3dOut

namespace NxrOut {

// "nxr" version="1.0" type="scene", the root of the document.
Xml_E nxr();
// "material" name=name: type="lambert" with the lambert flag; otherwise
// type="clearcoat" operation="Decal" with "specular" 1 1 1,
// "specularRollOff" 1 and "eccentricity" 0.1. Then "diffuse" holding the
// colour's red, green and blue (0..1) separated by blanks, or, with a
// texture reference, "diffuse" 0.8 0.8 0.8 followed by "texture"
// type="diffuse" url=texture and "projection0" type="uv".
Xml_E material(const std::wstring& name, bool lambert, const std::wstring& texture,
               const Vector3<float>& color);
// "geometry" name=name type="polymesh" holding "coords", "normals",
// "texcoords" and "indices" with the texts of Geometry (nxr_geometry.h). A
// set whose first corner has no texture coordinate gets them computed for
// the size 100 x 100 first (on a copy).
Xml_E geometry(const std::wstring& name, const d3D_Polygons& pgons);
// "group" name=groupName holding model(modelName, geometryName,
// materialName).
Xml_E group(const std::wstring& groupName, const std::wstring& modelName,
            const std::wstring& geometryName, const std::wstring& materialName);
// "model" name=modelName holding "shape", which holds "geometry"
// ref="/geometry/<geometryName>" and "material" ref="/material/<materialName>".
Xml_E model(const std::wstring& modelName, const std::wstring& geometryName,
            const std::wstring& materialName);

}  // namespace NxrOut

namespace nxr_out {

// The same elements for a part of the vector mesh, whose lists are written
// as they are.
Xml_E nxr();
Xml_E material(const std::wstring& name, bool lambert, const std::wstring& texture,
               const Vector3<float>& color);
Xml_E geometry(const std::wstring& name, const Gons1& part);
Xml_E group(const std::wstring& groupName, const std::wstring& modelName,
            const std::wstring& geometryName, const std::wstring& materialName);
Xml_E model(const std::wstring& modelName, const std::wstring& geometryName,
            const std::wstring& materialName);

}  // namespace nxr_out
