/*
 * Runs zip jobs inside this process: counting entries, packing and unpacking. Path arguments may
 * be null and become empty strings, which the checks then turn away. The work itself is done by
 * the Zip_ functions; when packing or unpacking fails, the reason is logged and the caller gets
 * false.
 */
#include "formats/collada_zip/shell_zip.h"

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "formats/collada_zip/zip_archive.h"
#include "formats/support/work_folder.h"
#include "foundation/file_enum.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/trace_log.h"
#include "platform/text_codec.h"

namespace {

std::wstring text_of(const wchar_t* text) { return text != nullptr ? text : L""; }

bool reported(const ZipResult& result, const std::wstring& what) {
  if (!result) LogMessage((L"S_zip: " + what + L": " + result.error).c_str());
  return result.ok;
}

}  // namespace

int S_zip::GetCount(const wchar_t* path) {
  const std::wstring target = Path_DelLastSP(text_of(path));
  const F_Stat st(target);
  if (st.IsDirectory()) return int(EnumFiles(target.c_str(), true).size());
  if (!st.IsRegular()) return -1;
  const ZipListing listing = Zip_List(target);
  if (!listing.result) return -1;
  // The set keeps each first name component once: "a/b.txt", "a/c.txt" and "d.txt" count as 2. A
  // name without a slash goes in whole.
  std::set<std::wstring> top;
  for (const ZipMember& member : listing.members)
    top.insert(member.name.substr(0, member.name.find(L'/')));
  return int(top.size());
}

bool S_zip::Create(const wchar_t* src, const wchar_t* zipName) {
  return CreateTemp(Path_DelLastSP(text_of(src)).c_str(), zipName);
}

bool S_zip::CreateTemp(const wchar_t* src, const wchar_t* zipName) {
  const std::wstring source = Path_DelLastSP(text_of(src));
  const std::wstring archive = text_of(zipName);
  if (source.empty() || archive.empty() || !File_IsExist(source)) return false;
  if (!Folder_Create(Path_GetDir(archive))) return false;
  const std::wstring work = Get_convert_tmp(archive.c_str());
  if (work.empty()) return false;
  const std::wstring temporary = Path_AddLastSP(work) + Path_GetName(archive);
  // The copy is tried only after the archive was made whole, so a failed packing does not touch
  // zipName.
  const bool made =
      reported(Zip_Create(source, temporary), archive) && File_Copy(temporary, archive, false);
  // Runs whether or not the copy worked; an error here is dropped, so the result speaks for the
  // archive alone.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(platform::to_utf8(work)), ignored);
  return made;
}

bool S_zip::Extract(const wchar_t* zipName, const wchar_t* outFolder) {
  const std::wstring archive = text_of(zipName);
  const std::wstring folder = Path_DelLastSP(text_of(outFolder));
  if (!F_Stat(archive).IsRegular() || folder.empty()) return false;
  return reported(Zip_Extract(archive, folder), archive);
}
