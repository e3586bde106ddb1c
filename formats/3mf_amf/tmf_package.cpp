/*
 * Assembles a 3MF package in a work folder and zips it into the output file. Both model types run
 * through one template: textures are copied into the folder, the model part is written from the
 * model that points at those copies, a thumbnail may be drawn, and then the content types and
 * relationships are added and the folder is zipped. The order matters, because the relationships
 * name the files that the earlier steps produced. A failed step returns false before the zip is
 * made.
 */
#include "formats/3mf_amf/tmf_package.h"

#include <algorithm>
#include <optional>

#include "document/xml_writer.h"
#include "formats/3mf_amf/tmf_model_writer.h"
#include "formats/collada_zip/zip_archive.h"
#include "formats/support/texture_export.h"
#include "formats/support/work_folder.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/time_text.h"
#include "foundation/trace_log.h"
#include "model/gons.h"
#include "model/pgons.h"

namespace {

constexpr wchar_t kContentTypes[] = L"http://schemas.openxmlformats.org/package/2006/content-types";
constexpr wchar_t kRelationships[] =
    L"http://schemas.openxmlformats.org/package/2006/relationships";
constexpr wchar_t kModelType[] = L"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel";
constexpr wchar_t kThumbnailType[] =
    L"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail";
constexpr wchar_t kTextureType[] =
    L"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dtexture";

// The target is cut to its file name, so the work folder's path stays out of the package:
// "C:/work/_3MF_101500.model" gives "_3MF_101500.model". The id starts with letters because an XML
// ID may not start with a digit, and its number comes from the counter that also numbers the
// resources.
Xml_E relationship(const std::wstring& target, const wchar_t* type) {
  Xml_E element(L"Relationship");
  element.AddAttribute(L"Target", Path_GetName(target).empty() ? target : Path_GetName(target));
  element.AddAttribute(L"Id", L"rel" + tMF_GetID());
  element.AddAttribute(L"Type", type);
  return element;
}

bool failed(const wchar_t* step, const std::wstring& outPath) {
  LogMessage((L"GonsA_To3MF: " + std::wstring(step) + L": " + outPath).c_str());
  return false;
}

// Assembles the package of an already written model part and its textures
// in work and zips it into outName.
bool make_package(const std::wstring& work, const std::wstring& modelPath,
                  const std::wstring& thumbPath, const std::vector<std::wstring>& textures,
                  const std::wstring& outName) {
  // The first part that cannot be written stops the rest, and the output file has not been touched
  // by then.
  if (!tMF_Make_Content_Types(work) || !tMF_Make_rels(work, modelPath, thumbPath) ||
      !tMF_Make_model_rels(work, modelPath, textures)) {
    return failed(L"the package parts were not written", outName);
  }
  // The model part of a large model is tens of megabytes of XML: packed at
  // the fastest level, a few times sooner for a third more bytes.
  const ZipResult zipped = Zip_Create(work, outName, {}, 1);
  if (!zipped) return failed((L"the package was not zipped: " + zipped.error).c_str(), outName);
  return true;
}

// The model whose textures that are pictures point at copies in work, each
// under a name of its own (two textures of one file name stay two), and
// those copies: the package holds nothing else of the user's.
GonsA with_copies(const GonsA& model, const std::wstring& work,
                  std::vector<std::wstring>* textures) {
  return GonsA_Copy_texture(model, Path_AddLastSP(work) + L"package.3mf", textures);
}

d3D_PgonsA with_copies(const d3D_PgonsA& model, const std::wstring& work,
                       std::vector<std::wstring>* textures) {
  // PgonsA_CopyTexture changes the model it is given, so it works on a copy and the caller's
  // texture paths stay as they were.
  d3D_PgonsA copy = model;
  PgonsA_CopyTexture(&copy, work, nullptr, textures);
  return copy;
}

// Takes any list of parts that have a texture. The array mesh has an overload of its own that
// passes its part list on to this one, so the package template can ask either model the same way.
template <typename Parts>
bool has_texture(const Parts& parts) {
  return std::any_of(parts.begin(), parts.end(),
                     [](const auto& part) { return !part.GetTexture().empty(); });
}
bool has_texture(const d3D_PgonsA& model) { return has_texture(model.PartList()); }

template <typename Model>
bool write_package(const Model& model, const wchar_t* outName,
                   bool (*writeModel)(const Model&, const wchar_t*),
                   const tMF_ThumbnailMaker* thumbnails) {
  const std::wstring out = outName != nullptr ? outName : L"";
  // Has to stay in scope until the zip is made, since the parts below are all written into its
  // folder.
  const ScopedWorkFolder work(out.c_str());
  if (work.Path().empty()) return failed(L"no work folder", out);
  std::vector<std::wstring> textures;
  // Without textures the copy would be the model itself: none is made.
  std::optional<Model> copy;
  if (has_texture(model)) copy.emplace(with_copies(model, work.Path(), &textures));
  // The model part and the thumbnail are both made from this one, so they use the same texture
  // files.
  const Model& packed = copy ? *copy : model;
  // The name holds the time of day, so it is asked for once and the path handed on; a second call
  // could give another name, and the relationships would then point at a file that does not exist.
  const std::wstring modelPath = Path_AddLastSP(work.Path()) + tMF_ModelName();
  if (!writeModel(packed, modelPath.c_str())) return false;
  // An empty path is no failure: the package then simply goes without a thumbnail relationship.
  const std::wstring thumb =
      thumbnails != nullptr ? thumbnails->Make(packed, work.Path(), modelPath) : std::wstring();
  return make_package(work.Path(), modelPath, thumb, textures, out);
}

}  // namespace

std::wstring tMF_ModelName() { return L"_3MF_" + Now_Format(L"%H%M%S") + L".model"; }

bool GonsA_To3MF(const GonsA& gonsA, const wchar_t* outName, const tMF_ThumbnailMaker* thumbnails) {
  return write_package(gonsA, outName, GonsA_To_model, thumbnails);
}

bool PgonsA_To3MF(const d3D_PgonsA& pgonsA, const wchar_t* outName,
                  const tMF_ThumbnailMaker* thumbnails) {
  return write_package(pgonsA, outName, PgonsA_To_model, thumbnails);
}

std::wstring tMF_MakeOutFolder(const std::wstring& folder) {
  if (!Folder_IsExist(folder)) Folder_Create(folder);
  // Tests the folder again because the result of creating it is not looked at. A folder that could
  // not be made raises no error here; it shows when the caller fails to write its file.
  const std::wstring result = Folder_IsExist(folder) ? folder : Path_GetDir(folder);
  const std::wstring rels = Path_AddLastSP(folder) + L"_rels";
  if (!Folder_IsExist(rels)) Folder_Create(rels);
  return result;
}

bool tMF_Make_Content_Types(const std::wstring& folder) {
  const std::wstring out = Path_AddLastSP(tMF_MakeOutFolder(folder)) + L"[Content_Types].xml";
  Xml_E types(L"Types");
  types.AddAttribute(L"xmlns", kContentTypes);
  // The package format finds a part's content type by its extension, so a new kind of file in the
  // package needs an entry here. The list is fixed and does not depend on which files are present.
  const wchar_t* const kDefaults[][2] = {
      {L"rels", L"application/vnd.openxmlformats-package.relationships+xml"},
      {L"model", L"application/vnd.ms-package.3dmanufacturing-3dmodel+xml"},
      {L"png", L"image/png"},
      {L"jpg", L"image/jpeg"},
      {L"bmp", L"image/bmp"},
      {L"emf", L"image/x-emf"}};
  for (const auto& [extension, type] : kDefaults) {
    Xml_E entry(L"Default");
    entry.AddAttribute(L"Extension", extension);
    entry.AddAttribute(L"ContentType", type);
    types.AddChild(std::move(entry));
  }
  return Xml_Out::ExportI(types, out.c_str());
}

// A reader of the package finds the model part through this file, which is why the model's own
// name can change from save to save.
bool tMF_Make_rels(const std::wstring& folder, const std::wstring& modelPath,
                   const std::wstring& thumbPath) {
  const std::wstring out = Path_AddLastSP(tMF_MakeOutFolder(folder)) + L"_rels/.rels";
  Xml_E relationships(L"Relationships");
  relationships.AddAttribute(L"xmlns", kRelationships);
  relationships.AddChild(relationship(modelPath, kModelType));
  if (!thumbPath.empty()) relationships.AddChild(relationship(thumbPath, kThumbnailType));
  return Xml_Out::ExportI(relationships, out.c_str());
}

bool tMF_Make_model_rels(const std::wstring& folder, const std::wstring& modelPath,
                         const std::vector<std::wstring>& textures) {
  // The package format ties relationships to a part by this name: those of "_3MF_101500.model" are
  // in "_rels/_3MF_101500.model.rels". Without textures the file is still written, with no
  // relationship in it.
  const std::wstring out =
      Path_AddLastSP(tMF_MakeOutFolder(folder)) + L"_rels/" + Path_GetName(modelPath) + L".rels";
  Xml_E relationships(L"Relationships");
  relationships.AddAttribute(L"xmlns", kRelationships);
  for (const std::wstring& texture : textures)
    relationships.AddChild(relationship(texture, kTextureType));
  return Xml_Out::ExportI(relationships, out.c_str());
}
