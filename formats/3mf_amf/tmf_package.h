// 3MF packages: the model part with its content types, relationships and
// texture files, assembled in a work folder and zipped into the output.
// The output is replaced only by a whole package: the zip is written
// through a temporary file renamed into place, and any failed step answers
// false and leaves the old output (or none) as it was.
//
// The package's thumbnail is a picture of the model that the caller's
// thumbnail maker draws (the model's preview, in the programs); without a
// maker, or when it makes none, the package has no thumbnail.
#pragma once

#include <string>
#include <vector>

class GonsA;
class d3D_PgonsA;

// What draws a package's thumbnail: a picture file of the model in the
// package's work folder, beside the model part already written at
// modelPath; its path, or empty when none could be made. The package holds
// only the file returned, so a maker may leave others in the work folder.
class tMF_ThumbnailMaker {
 public:
  virtual ~tMF_ThumbnailMaker() = default;
  virtual std::wstring Make(const GonsA& model, const std::wstring& work,
                            const std::wstring& modelPath) const = 0;
  virtual std::wstring Make(const d3D_PgonsA& model, const std::wstring& work,
                            const std::wstring& modelPath) const = 0;
};

// The package's model part name, "_3MF_<HHMMSS>.model".
std::wstring tMF_ModelName();

bool GonsA_To3MF(const GonsA& gonsA, const wchar_t* outName,
                 const tMF_ThumbnailMaker* thumbnails = nullptr);
bool PgonsA_To3MF(const d3D_PgonsA& pgonsA, const wchar_t* outName,
                  const tMF_ThumbnailMaker* thumbnails = nullptr);

// Makes the folder (and its "_rels" folder) when missing; the folder, or
// its parent when the path is no folder.
std::wstring tMF_MakeOutFolder(const std::wstring& folder);
// "[Content_Types].xml" of the package folder.
bool tMF_Make_Content_Types(const std::wstring& folder);
// "_rels/.rels": the model part and, when thumbPath is not empty, the
// thumbnail.
bool tMF_Make_rels(const std::wstring& folder, const std::wstring& modelPath,
                   const std::wstring& thumbPath);
// "_rels/<model file name>.rels": one texture relationship per file.
bool tMF_Make_model_rels(const std::wstring& folder, const std::wstring& modelPath,
                         const std::vector<std::wstring>& textures);
