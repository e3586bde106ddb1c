// The set of files a browser needs to show a model once uploaded: the model
// in the qmo form, a three.js viewer page for it and a preview picture, in
// today's work folder. The model's textures are uploaded at once, as the
// copies the shipping rule made (texture_export.h: a texture that is no
// picture is not sent); the other files are returned for the caller to
// upload and list. Every file is deleted at the program's end.
#pragma once

#include <functional>
#include <string>
#include <vector>

class GonsA;
class d3D_PgonsA;

// Draws the preview of a mesh and saves it at the path; false when it could
// not. The program passes its renderer; no step of the export depends on
// its success.
using PreviewMaker = std::function<bool(const d3D_PgonsA& mesh, const std::wstring& path)>;

// The qmo model (a 7-bit file name), the page (the source's own title with
// "htm") and the preview (the model's title with "emf"); with an outName
// also copies of the preview and of the page under that name.
std::vector<std::wstring> GonsA_upload(const GonsA& model, const std::wstring& sourcePath,
                                       const std::wstring& outName,
                                       const PreviewMaker& makePreview);
