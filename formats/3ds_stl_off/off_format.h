// OFF and COFF files as the drawing model reads and writes them: the
// vertices, and the faces with the vertex numbers of their corners and the
// colour their line gives. The drawing model's reader makes one part per run
// of faces of one colour; its writer gives every face its part's colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/support/export_header.h"
#include "geometry/point.h"
#include "model/parts_array.h"

struct OFF_Face {
  std::vector<std::uint32_t> corners;  // vertex numbers, all in the list
  // 0x00BBGGRR of the line's colour; none without one.
  std::optional<std::uint32_t> color;
};

struct OFF_Model {
  std::vector<P3> vertices;
  std::vector<OFF_Face> faces;
  std::uint32_t edgeCount = 0;
};

// The text of a file (UTF-16 with a mark, else the bytes as they are): the
// keyword line "OFF" or "COFF" with the counts on it or on the next line
// that has three, then vertex lines (the first three numbers; a line with
// fewer adds none) and face lines ("n" and n vertex numbers, then maybe a
// colour). Comment lines ("#" first) and empty lines are passed over. A
// colour of whole numbers is read as 0-255, one written with a point or an
// exponent as 0-1 (each clamped); one or two values (a colour map index)
// give none. A vertex number outside the list drops that corner; a
// negative corner count drops the line.
OFF_Model OFF_Read(std::string_view bytes);
OFF_Model OFF_Read(const wchar_t* pathName);

// "OFF", the comment header of the request (HeaderRow::PartsA_ToOFF), the
// counts, the vertices (15 significant digits, below 1 in fixed notation
// with trailing zeros removed), and per face "n", a tab, the vertex numbers,
// a tab and the colour as red, green, blue and alpha from 0 to 1 with six
// decimals (alpha 1; a face without colour is grey 0x7F7F7F). Lines end
// with CR LF; code page 932, or UTF-16LE with a mark when a character of
// the header does not fit it. False when the file could not be written.
bool OFF_Write(const OFF_Model& model, const HeaderRequest& header, const std::wstring& pathName);

// A coordinate as the OFF writer writes it (ToString with precision 15).
char* Put_ToString15(char* out, double v);

// The drawing model of an OFF file: a new part wherever the face colour
// changes (the first part has the default pen colour 0x7F7F7F), finished
// as every 3D import is (PartsA_Fnc_MakeEdge: convex faces, ridges, face
// paint cleared) when it has faces, no edges and depth on all three axes;
// empty when the file cannot be read.
PartsA OFF_ToPartsA(const wchar_t* pathName);
PartsA OFF_ToPartsA(const OFF_Model& off);
// The display copy of the model as an OFF file: every part's positions,
// its faces in its pen colour. Non-zero when the file was written.
int PartsA_ToOFF(const PartsA& pa_, const wchar_t* pathName);
