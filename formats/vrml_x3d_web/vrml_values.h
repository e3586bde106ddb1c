// Names, texts and colours as the VRML and X3D files hold them.
#pragma once

#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/vector.h"

// A part name as it follows DEF: every character that would end the name or
// break the file (white space and other control characters, quotes, "#",
// ",", brackets, braces, backslash) becomes "_"; an empty name stays empty.
std::wstring VRML_SafeName(std::wstring_view name);
// A text as it stands between the double quotes of a string field: '"' and
// '\' behind a backslash, control characters (a line break would end the
// line) as "_".
std::wstring VRML_QuotedText(std::wstring_view text);
// The inside of a quoted string field read back: every backslash escape is
// the character it escapes.
std::string VRML_UnquotedText(std::string_view text);

// The red, green and blue bytes of a 0x00BBGGRR colour over 255 as floats,
// divided in double precision (the vector-mesh writers) or in single
// precision (the array-mesh writers).
Vector3<float> Color_Channels(std::uint32_t color, bool doublePrecision);

// The system works in millimetres with Z up; VRML and X3D in metres with Y
// up. Writers turn a copy by kToFileAxes ((x, y, z) becomes (x, z, -y)) and
// scale it by kToMetres; readers turn by kFromFileAxes and scale by 1000.
inline const Vector3<double> kToFileAxes{-std::numbers::pi / 2, 0, 0};
inline const Vector3<double> kFromFileAxes{std::numbers::pi / 2, 0, 0};
inline constexpr double kToMetres = 0.001;
inline constexpr double kFromMetres = 1000.0;

class Gons;
class GonsA;

// The part turned to the axes of the files and scaled to metres, in place.
void To_File_Axes(Gons& part);

// Every non-empty texture name of the model turned into a full path
// against the folder of modelPath, in place (GonsA_SetTexturePath without
// a copy of the model).
void Resolve_Textures(GonsA& model, const std::wstring& modelPath);
