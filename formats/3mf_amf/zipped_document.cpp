#include "formats/3mf_amf/zipped_document.h"

#include <vector>

#include "formats/collada_zip/zip_archive.h"
#include "formats/support/work_folder.h"
#include "foundation/file_enum.h"
#include "foundation/path.h"
#include "foundation/text_file.h"
#include "image/folder_tree_delete.h"

ZippedDocument ZippedDocument_Open(const std::wstring& file, const wchar_t* extension) {
  if (!File_Is_ZIP(file.c_str())) return {file, file};
  const std::wstring folder = Get_convert_tmp(file.c_str());
  if (folder.empty()) return {};
  DelFF_AE_FilesTree(folder);
  if (!Zip_Extract(file, folder)) return {};
  const std::vector<std::wstring> found =
      ExtractFiles(EnumFilesTree1(folder.c_str()), std::wstring(L"*") + extension);
  if (found.empty()) return {};
  return {found.front(), Path_GetDir(found.front())};
}
