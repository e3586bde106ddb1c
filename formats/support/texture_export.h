// Texture files of an exported model: the writers that produce a
// self-contained output (packages, web pages, uploads, mail, the formats of
// the array mesh) list the texture files a model really uses, copy them
// next to the output under 7-bit file names and point the model's parts at
// the copies.
//
// Every copy follows the one shipping rule (Texture_ShipBytes): a model that
// names any other file of the user's as its texture does not ship it.
// Textures of one name from different folders get different copy names
// ("wood.png", "wood_1.png"); a name already in use by a texture lying in
// the output folder is not given to another. A copy never replaces a file
// that the export did not make: a name held by another file takes the next
// free one, unless that file already holds the very bytes of the copy (the
// copy of an earlier export), which then serves. A texture that already is
// its copy is neither copied over itself nor encoded again. Parts are
// matched to copies by their whole texture path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GonsA;
class d3D_PgonsA;

// The one rule of every export that ships textures (copies beside an
// output, packages, uploads, mail): a texture leaves only as the pixels the
// image readers decoded from it, encoded again by the image writers. A file
// that does not decode as a picture (a text file named like one, a key, a
// folder, a device) is left out: nothing of it is written anywhere and the
// trace log names it. A link counts as the file it leads to, so a link to a
// key is left out and a link to a picture ships that picture's pixels, as
// a picture outside the model's folder does.
//
// The bytes of the texture's copy named copyName: the file read once, its
// pixels encoded in the format of copyName's extension, one the image
// writers write (Texture_ShipName gives such a name). Empty when the
// texture is left out or cannot be encoded so.
std::vector<std::uint8_t> Texture_ShipBytes(const std::wstring& texture,
                                            const std::wstring& copyName);
// Texture_ShipBytes written at copy, through a temporary file beside it;
// false, nothing written, when there are none or the write failed.
bool Texture_Ship(const std::wstring& texture, const std::wstring& copy);
// The name of a shipped copy of the file: its file name in 7-bit
// characters, with the extension "png" in place of one the image writers
// do not write ("wood.pcx" ships as "wood.png").
std::wstring Texture_ShipName(const std::wstring& file);
// Whether the file is a regular file that decodes as a picture.
bool Texture_IsShippable(const std::wstring& file);

// Vector mesh.

// The distinct texture paths of the parts that are regular files, in the
// order the parts first use them.
std::vector<std::wstring> GonsA_ExtractTexture(const GonsA& gnsa);
// A copy of the model whose textures point at copies in the folder of
// saveName, each in the format of its own extension (Texture_ShipName). A
// TGA texture with a PNG, JPEG or BMP file of the same title beside it
// ships that file instead. Textures that are missing or no pictures keep
// their reference. With `shipped`, that becomes the copies the model's
// textures now have, each once: all of its textures that a package may
// take.
GonsA GonsA_Copy_texture(const GonsA& ga_, const std::wstring& saveName,
                         std::vector<std::wstring>* shipped = nullptr);
// The same for the web page and upload export, where a TGA texture without
// such a sibling arrives as a BMP file ("<name>.tga.bmp"). The copies this
// call made are deleted at its next call, or at the program's end; files
// that were there before, the user's textures among them, are never
// deleted. With `shipped`, that becomes the copies the model's textures
// now have, each once: all of its textures that an upload may send. Calls
// must not overlap.
GonsA GonsA_Change_texture_name(const GonsA& ga_, const std::wstring& saveName,
                                std::vector<std::wstring>* shipped = nullptr);

// Array mesh.

// texFiles becomes the distinct texture files of the parts with at least one
// polygon, a texture that is gone replaced by the drawable copy the texture
// table names for it; 1.
int PgonsA_ExtractTexture(const d3D_PgonsA& pgsa, std::vector<std::wstring>* texFiles);
// At least one part has a polygon.
bool PgonsA_IsExistFace(const d3D_PgonsA& pgsa);
// Copies the textures of the parts with polygons into the output folder
// (the folder of fileName, or fileName itself when it is a folder) and
// points those parts at the copies. With a texture type (an extension the
// image writers write, such as "png" or "jpg", any letter case) each copy is
// written in that format under the texture's title; without one in the
// format of its own name (Texture_ShipName). With `shipped`, that becomes
// the copies the model's textures now have, each once: all of its textures
// that a package or a mail may take. 0, nothing changed, when the output
// folder does not exist; else 1.
int PgonsA_CopyTexture(d3D_PgonsA* pgsa, const std::wstring& fileName, const wchar_t* texType,
                       std::vector<std::wstring>* shipped = nullptr);
// Whether a file of the output's format names textures: STL, OFF, DXF and
// SVG name none.
bool Texture_FormatHolds(const std::wstring& fileName);
// By the extension of fileName: nothing for a format that names no texture
// (Texture_FormatHolds); "amf" makes 32-bit BMP textures of at most
// 256 x 256 pixels in a fresh work folder of this call below the minute's
// folder in the program's temporary folder ("Export.AMF/yymmdd/HHMM/...")
// and answers 1; "3mf" makes PNG textures in such a folder below
// "Export.png/yymmdd/HHMM"; any other makes PNG textures beside fileName.
// The work folders are removed at the program's end; 0 when none can be
// made.
int PgonsA_CopyTexture(d3D_PgonsA* pgsa, const std::wstring& fileName);
// Shrinks to fit size x size every picture file in the folder daePath whose
// width plus height exceeds twice size, writing it back in its own format;
// 1.
int PgonsA_ResizeDIB(const std::wstring& daePath, std::int32_t size);
