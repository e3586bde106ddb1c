// Element builders of the COLLADA 1.4.1 writers: each returns one new
// subtree with its attributes in the order in which they are written. The
// dae_out family serves the writer of the vector mesh; DaeOut::MakeURI is
// shared with the writers of the array mesh and the drawing model. Text
// arguments that are null count as empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/xml_element.h"
#include "geometry/vector.h"

namespace dae_out {

// "asset": "created" and "modified" with the UTC time now (each read from
// the clock), "unit" name="meter" meter="1", "up_axis" "Y_UP".
Xml_E asset();
// "effect" id=id holding "profile_COMMON": for a textured effect the surface
// and sampler parameters of the image and the technique sampling it with the
// texture-coordinate symbol; otherwise a technique sid="t0" holding the
// phong shading of the colour.
Xml_E effect(const wchar_t* id, bool textured, const wchar_t* imageId,
             const wchar_t* texCoordSymbol, std::uint32_t col);
// "image" id=id holding init_from(texPath); with an empty path the
// init_from is empty and the comment "texPath ... empty" follows it.
Xml_E image(const wchar_t* id, const wchar_t* texPath);
Xml_E init_from(const wchar_t* text);
// "source" id=srcName holding a float_array (id srcName + "_A", count n x 3
// or n x 2, each point's values TAB-separated and followed by two TABs) and
// "technique_common" with its accessor; an empty list adds the comment
// "source - count == 0" after them.
Xml_E source(const wchar_t* srcName, const std::vector<Vector3<double>>& points);
Xml_E source(const wchar_t* srcName, const std::vector<Vector2<double>>& points);
// "float_array" id=aryName count=count, with the text.
Xml_E float_array(const wchar_t* aryName, std::int64_t count, const std::wstring& text);
// "accessor" count, source=uri, stride 3 (2), with a float "param" X, Y, Z
// (S, T).
Xml_E accessor_XYZ(std::int64_t count, const wchar_t* uri);
Xml_E accessor_ST(std::int64_t count, const wchar_t* uri);
// "#" and the element's "id" ("#" alone without one).
std::wstring GetURI(const Xml_E& element);

// The pieces of an effect. "newparam" sid="surface" holding "surface"
// type="2D" holding init_from(imageId).
Xml_E newparam_surface(const wchar_t* imageId);
// "newparam" sid="sampler" holding "sampler2D" holding "source" "surface".
Xml_E newparam_sampler();
// "technique" sid="t0" holding "phong", "diffuse", and "texture"
// texture="sampler" texcoord=texCoordSymbol.
Xml_E technique(const wchar_t* texCoordSymbol);
// "phong" holding "diffuse" holding "color": red, green and blue of
// 0x00BBGGRR each over 255, and 0, separated by blanks.
Xml_E phong(std::uint32_t col);

}  // namespace dae_out

namespace DaeOut {

// "#" + id + sub1 + sub2.
std::wstring MakeURI(const wchar_t* id, const wchar_t* sub1, const wchar_t* sub2);

}  // namespace DaeOut
