#include "formats/3mf_amf/zipped_document.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "formats/collada_zip/zip_archive.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_enum.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/text_file.h"
#include "platform/text_codec.h"

namespace {

// Model parts are XML, which packs well, but not a thousandfold.
constexpr std::uint64_t kMaxRatio = 200;

}  // namespace

std::wstring ZippedDocument::Keep(const std::wstring& file) {
  if (!unpacked || unpacked->Path().empty()) return file;
  const std::wstring folder = Path_AddLastSP(unpacked->Path());
  if (!file.starts_with(folder) || !F_Stat(file).IsRegular()) return file;
  if (const auto found = kept.find(file); found != kept.end()) return found->second;
  if (keptFolder.empty()) keptFolder = Get_convert_tmp(L"read.textures");
  if (keptFolder.empty()) return {};
  namespace fs = std::filesystem;
  const std::wstring target = Path_AddLastSP(keptFolder) + file.substr(folder.size());
  std::error_code error;
  fs::create_directories(fs::path(platform::to_utf8(target)).parent_path(), error);
  fs::rename(platform::to_utf8(file), platform::to_utf8(target), error);
  if (error) return {};
  DelFF_AE_Add(target);
  return kept[file] = target;
}

ZippedDocument ZippedDocument_Open(const std::wstring& file, const wchar_t* extension) {
  ZippedDocument document;
  if (!File_Is_ZIP(file.c_str())) {
    document.path = document.basePath = file;
    return document;
  }
  document.unpacked = std::make_unique<ScopedWorkFolder>(file.c_str());
  const std::wstring& folder = document.unpacked->Path();
  if (folder.empty()) return document;
  ZipLimits limits;
  limits.maxRatio = kMaxRatio;
  if (!Zip_Extract(file, folder, limits)) return document;
  const std::vector<std::wstring> found =
      ExtractFiles(EnumFilesTree1(folder.c_str()), std::wstring(L"*") + extension);
  if (found.empty()) return document;
  document.path = found.front();
  document.basePath = Path_GetDir(found.front());
  return document;
}
