// The save dispatch: writes a vector mesh in the format its path's
// lower-case extension names, and the predicates by which the programs
// decide in advance which files they offer to open and to save.
#pragma once

#include <string>

#include "model/gons.h"

// Writes the mesh; false for an extension it does not write (nothing is
// touched then) or when the writer failed. Parts without normals get them
// first, except for STL, whose facet normals come from the positions.
bool GonsA_To(const GonsA& mesh, const std::wstring& path);
// The same on a mesh it may take over, without copying it.
bool GonsA_To(GonsA&& mesh, const std::wstring& path);

// The extension is one that GonsA_To writes: "obj", "wrl", "x3dv", "x3d",
// "ac", "ply", "nxr", "amf", "3mf", "mqo", "3ds", "dae", "zae", "stl",
// "qx3", "qpl", "qmo", "qg3", "htm", "html".
bool GonsA_IsSupportSave(const std::wstring& path);
// The file is a 3D model that the load dispatch reads as a vector mesh. A
// Metasequoia file counts when its first 16 KiB hold "vertex" and not
// "BVertex", a PLY file when its first 1024 bytes hold "ascii".
bool GonsA_IsSupportLoad(const std::wstring& path);
// The same for the types told by the name alone (Metasequoia and PLY files
// are not).
bool GonsA_IsModelName(const std::wstring& path);
// The converter opens the file as a 3D model or as a drawing: the load set
// above, "dxf", "off", "svg" and "qpx".
bool Convert3D_IsSupportOpen(const std::wstring& path);
