// The ZAE package: a zip archive holding a COLLADA document, the textures it
// uses and "manifest.xml", which names the document. All entries stand at
// the archive's root; the document refers to the textures by their names.
#pragma once

#include <string>

#include "model/gons.h"

// Writes the vector mesh as a ZAE package at outPath (named <title>.dae
// inside): triangulated, with normals where a part has none, its textures
// copied beside the document under 7-bit names. The package is assembled in
// a work folder and zipped; true only when the document, the manifest, the
// archive and its copy to outPath were all written. A failed step leaves an
// older file at outPath as it was.
bool GonsA_ToZAE(const GonsA& gonsA, const wchar_t* outPath);

namespace DaeOut {

// Writes "manifest.xml" beside the COLLADA file daePath, UTF-8 without
// byte-order mark: the XML declaration and "<dae_root>", the file's name,
// "</dae_root>", each line ended by CR LF. The manifest's path, or empty when
// it could not be written.
std::wstring MakeManifestZAE(const wchar_t* daePath);

}  // namespace DaeOut
