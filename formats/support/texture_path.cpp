#include "formats/support/texture_path.h"

#include <vector>

#include "foundation/file_enum.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "model/gons.h"

namespace {

bool has_folder(const std::wstring& path) {
  return path.find_first_of(L"/\\") != std::wstring::npos;
}

// The model's folder with a final separator; empty (the current folder) for
// a model named without one.
std::wstring doc_folder(const std::wstring& docPath) {
  return has_folder(docPath) ? Path_AddLastSP(Path_GetDir(docPath)) : std::wstring();
}

enum class TreeMatch { only, first };

std::wstring resolve(const std::wstring& docPath, const std::wstring& ref, TreeMatch match) {
  const std::wstring folder = doc_folder(docPath);
  const std::wstring name = Path_GetName(ref);
  const std::wstring beside = folder + name;
  const std::wstring relative = Path_Normalize(folder + ref, L'/');
  for (const std::wstring& candidate :
       {has_folder(ref) ? ref : folder + ref, beside, Path_Normalize(beside, L'/'), relative}) {
    if (File_IsExist(candidate)) return candidate;
  }
  // A model without a folder has no tree of its own to search.
  if (folder.empty()) return relative;
  const std::vector<std::wstring> found =
      ExtractFiles(EnumFilesTree1(Path_DelLastSP(folder).c_str()), name);
  if (found.size() == 1 || (match == TreeMatch::first && !found.empty())) return found.front();
  return relative;
}

std::wstring save_reference(const std::wstring& docPath, const std::wstring& ref) {
  if (ref.empty()) return {};
  const std::wstring folder = doc_folder(docPath);
  if (!folder.empty() && ref.size() > folder.size() && ref.starts_with(folder))
    return Path_Normalize(ref.substr(folder.size()), L'/');
  return ref;
}

template <typename Change>
GonsA with_textures(const GonsA& model, Change change) {
  GonsA out = model;
  for (Gons1& part : out) {
    const std::wstring texture = part.GetTexture();
    if (!texture.empty()) part.SetTexture(change(texture));
  }
  return out;
}

}  // namespace

std::wstring GetTexturePath(const std::wstring& docPath, const std::wstring& tex_Path) {
  return resolve(docPath, tex_Path, TreeMatch::only);
}

std::wstring GetTextureFullPath(const std::wstring& docPath, const std::wstring& tex_Path) {
  return resolve(docPath, tex_Path, TreeMatch::first);
}

std::wstring GetSaveTextureName(const std::wstring& docPath, const std::wstring& tex_Path) {
  return save_reference(docPath, tex_Path);
}

std::wstring GetSaveTexturePath(const std::wstring& docPath, const std::wstring& tex_Path) {
  return save_reference(docPath, tex_Path);
}

GonsA GonsA_SetTexturePath(const GonsA& gnsa_) {
  const std::wstring name = gnsa_.GetName();
  if (name.empty()) return gnsa_;
  return with_textures(gnsa_, [&](const std::wstring& t) { return GetTextureFullPath(name, t); });
}

GonsA GonsA_SetSaveTexturePath(const GonsA& gonsAry, const std::wstring& outName) {
  return with_textures(gonsAry,
                       [&](const std::wstring& t) { return GetSaveTexturePath(outName, t); });
}
