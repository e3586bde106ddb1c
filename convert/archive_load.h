// Loading packed models: a ZAE package (a zip holding a COLLADA document and
// its manifest) or a zip holding a model of any readable type. The archive
// unpacks into a fresh work folder owned by the load's scope (see
// load_dispatch.h); the members directly in that folder are then tried by a
// fixed order of types, the first member of each type only, through the
// load dispatch. An archive inside the archive is never opened. When the
// member the search would read is the archive's one STL file at its root,
// it is read in memory instead, and nothing is unpacked.
#pragma once

#include <string>

#include "convert/load_dispatch.h"
#include "model/gons.h"

// The model of a ZAE file, or of a folder holding an unpacked one; empty
// when nothing was read.
GonsA ZAE_ToGonsA(const std::wstring& path);
GonsA ZAE_ToGonsA(const std::wstring& path, LoadScope& scope);
// The same for a zip file of a model.
GonsA ZIP_ToGonsA(const std::wstring& path);
GonsA ZIP_ToGonsA(const std::wstring& path, LoadScope& scope);
// The searches of an unpacked folder: "dae" members only for ZAE; for zip
// "qmo", "dae", "3ds", "obj", "x3d", "x3dv", "ply", "ac", "mqo", "nxr",
// "qx3", "wrl", "amf", "3mf", "model", "stl", "dxf", "qpx", "mbl", "mba".
GonsA unzae_ToGonsA(const std::wstring& folder, LoadScope& scope);
GonsA unzip_ToGonsA(const std::wstring& folder, LoadScope& scope);

// Writes "manifest.xml" beside the COLLADA document; true when written.
bool ZAE_manifest(const std::wstring& daePath);

// Unpacks a zip-format file into a fresh folder that `scope` then owns; the
// folder's path, or empty for a file that is no zip archive, an archive
// inside an unpacked one, one whose members would pass the scope's byte
// budget, or one that could not be unpacked whole.
std::wstring Unpack_ForLoad(const std::wstring& archive, LoadScope& scope);
