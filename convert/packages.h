// Outputs that are packages rather than single files, built from the array
// mesh: a ZAE package (a COLLADA document with its manifest and textures),
// a zip of the model in several formats at once, and the "ncs" package of
// an outside 3D sharing service (an OBJ model with its material file and
// JPEG textures, scaled to a printable size and standing on the origin).
//
// Each package is assembled in fresh work folders of its own, removed when
// the call returns; only the output archive remains. The caller's model and
// files are never changed or removed. Textures go in only as the JPEG
// copies the shipping rule made (texture_export.h): a texture that is no
// picture is left out, and the package forms without it. Textures larger
// than 256 x 256 are shrunk. The members get no preview of their own: they
// live only until the archive is zipped, and the caller previews the
// package.
#pragma once

#include <string>
#include <vector>

#include "model/parts_array.h"
#include "model/pgons.h"

// Each returns 1 when the archive was written to outPath, else 0.
int PgonsA_ToZAE(const d3D_PgonsA& model, const std::wstring& outPath);
// Members: title.dae, title.3ds, title.stl, title.dxf, title.obj with
// title.mtl, title.qmo and the JPEG textures; the title is the output's
// when it is 7-bit text, else the local time as "%Y%m%d_%H%M%S".
int PgonsA_ToZIP(const d3D_PgonsA& model, const std::wstring& outPath);
// The packager's zip: title.dae with its JPEG textures, then each format of
// `others` in order ("3ds", "obj" with its material file, "x3d", "stl",
// "dxf", "wrl") written from the mesh and the drawing model (made from the
// mesh when empty); the title as for PgonsA_ToZIP.
int PgonsA_ToZIP(const d3D_PgonsA& model, const PartsA& drawing, const std::wstring& outPath,
                 const std::vector<std::wstring>& others);
int PgonsA_ToNocsi(const d3D_PgonsA& model, const std::wstring& outPath);

// The factor the "ncs" package scales a model by, from the length of its
// extent's diagonal: 1 up to 10, then a tenth for each further power of
// ten (each bound exclusive), at least 0.000001.
double Nocsi_Scale(double diagonal);
