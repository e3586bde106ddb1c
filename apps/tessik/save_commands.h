// The packager's output commands without their dialogs: save by extension
// (packages, STL from the drawing model, every format of the conversion
// dispatch), the web page with a WebGL viewer, the package of the outside
// sharing service and the upload of the model with its page.
//
// The dialog asks for the output name; the command asks the dialog (its
// ConfirmReplace) before it replaces a file that is there. Packages and
// single-file outputs are written into a hidden folder beside the output
// and renamed over it, so a failed save leaves the old file whole; formats
// with files beside them are written by writers that do the same per file.
// Work folders are the packages' own and go when the command ends: no user
// file is ever registered for deletion.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "convert/parts_c3d.h"
#include "model/gons.h"
#include "model/pgons.h"
#include "net/upload_export.h"

// The model the dialog loaded last.
struct TessikModel {
  std::wstring path;  // empty when nothing is loaded
  d3D_PgonsA mesh;
  PartsA_C3D drawing;
};

// Whether an existing file may be replaced: the dialog asks the user.
using ConfirmReplace = std::function<bool(const std::wstring& path)>;

struct TessikOutcome {
  enum Result { written, cancelled, nothing, failed };
  Result result = nothing;
  // The preview of the output, for the picture area.
  std::wstring preview;
  // Texts for the logged message box, each the notice and the path.
  std::vector<std::wstring> notices;
};

// The Save button for a chosen name. The extension decides: "zae" a ZAE
// package; "zip" the COLLADA model with its textures and, unless the save
// type is ZIP, its 3DS, OBJ, X3D, STL, DXF and WRL forms; "stl" written
// from the drawing model; any other that the converter saves, through it.
// Nothing happens without a loaded model with parts.
TessikOutcome Tessik_Save(TessikModel& model, const std::wstring& outPath, int saveType,
                          const ConfirmReplace& confirm);
// The web page: the model as qmo beside the page and a three.js viewer page.
TessikOutcome Tessik_SaveWebPage(const TessikModel& model, const std::wstring& outPath,
                                 const ConfirmReplace& confirm);
// The package of the outside sharing service; ".zip" is added to a name of
// another extension.
TessikOutcome Tessik_SaveNocsi(const TessikModel& model, const std::wstring& outPath,
                               const ConfirmReplace& confirm);

// The preview of a written output under its preview-cache name, rendered
// from the mesh; the name, or empty when none was made.
std::wstring MakeTN(const d3D_PgonsA& mesh, const std::wstring& outName);

// Uploads the model's web export (named outName, "<upload user>.htm" when
// empty) with its index page and opens its address. False when the upload
// failed; nothing is opened then.
bool Upload_and_open(const std::wstring& docPath, const GonsA& model, const std::wstring& outName,
                     const PreviewMaker& makePreview);
