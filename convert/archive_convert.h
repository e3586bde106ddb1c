// Loading an archive through Convert3D: the member is read as the converter
// opens a file (textured formats read again with the array-mesh readers),
// chosen by a preference list of its own and found in any folder of the
// unpacked archive. A ZAE package is read like any zip.
#pragma once

#include <string>

#include "convert/load_dispatch.h"
#include "model/pgons.h"

// The model of a zip archive of any extension; empty when the file is no
// zip archive or nothing was read. The unpacked folder goes to `scope`
// (the plain form removes it before it returns).
d3D_PgonsA Zxx_ToPgonsA(const std::wstring& path, LoadScope& scope);
d3D_PgonsA Zxx_ToPgonsA(const std::wstring& path);
// Searches an unpacked folder and its subfolders, by type in the order
// "dae", "3ds", "obj", "x3d", "x3dv", "ply", "ac", "mqo", "nxr", "qmo",
// "qx3", "wrl", "amf", "3mf", "model", "stl", "dxf", "qpx", "mbl", "mba";
// the first member of a type is tried, and the first that imports is read.
d3D_PgonsA ZIP_ToPgonsA(const std::wstring& folder, LoadScope& scope);
