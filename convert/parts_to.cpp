/*
 * Hands the model to free functions that draw it or write it to a file, refusing null names first
 * and, for the picture and the text, empty ones. The text export also makes a metafile preview. A
 * debug dump builds its path from the day, the prefix and a counter shared by the whole run, then
 * ends in that text export.
 */
#include "convert/parts_to.h"

#include "draw2d/parts_preview.h"
#include "draw2d/parts_render.h"
#include "formats/native/qpx_text.h"
#include "foundation/cache_file.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_enum.h"
#include "foundation/file_ops.h"
#include "foundation/file_ops_older.h"
#include "foundation/number_text.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"

#include <ctime>
#include <vector>

namespace {

// The number of the last debug dump of the run.
int dumpCounter = 0;

// The local time by a strftime format; empty when it cannot be read.
std::wstring LocalTime(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return {};
  char text[32] = {};
  // strftime gives 0 when the text does not fit, so the result is then empty as well.
  const std::size_t n = std::strftime(text, sizeof text, format, &local);
  return std::wstring(text, text + n);
}

}  // namespace

PartsA_To& PartsA_To::operator=(const PartsA& other) {
  PartsA::operator=(other);
  return *this;
}

int PartsA_To::Draw(platform::DC* dc, const platform::Rect& client) {
  return PartsA_DrawFitted(*this, dc, client);
}

int PartsA_To::ToPelkan(const wchar_t* dibName, const Eye& eye, platform::Size outSize) {
  if (dibName == nullptr || *dibName == 0) return 0;
  return PartsA_ToPelkan(*this, dibName, eye, outSize);
}

int PartsA_To::ToEMF(const wchar_t* emfName, const Eye& eye, platform::Size outSize) {
  if (emfName == nullptr) return 0;
  return PartsA_ToEMF(*this, emfName, eye, outSize);
}

int PartsA_To::ToDark(unsigned short maxV, short rValue) {
  return PartsA_ToDark(*this, maxV, rValue);
}

int PartsA_To::ToQPX(const wchar_t* qpxName) {
  if (qpxName == nullptr || *qpxName == 0) return 0;
  std::vector<char> bytes;
  // The text is complete in memory before the file is touched, so a failed export leaves an old
  // file as it was.
  if (!PartsA_ExportTxtBytes(*this, GetModuleFileNameW(), bytes)) return 0;
  if (!v_c_Save(qpxName, bytes)) return 0;
  const std::wstring preview = CacheFile::GetCF_Name(qpxName, 0);
  // A preview that fails does not change the result, since the text is already saved. The time is
  // copied last because writing the preview gives it a time of its own.
  if (!preview.empty() && ToEMF(preview.c_str(), Eye(PartsA_PreviewEye(qpxName, *this)), {}) != 0) {
    FileSetSameMTime(preview.c_str(), qpxName);
  }
  return 1;
}

int PartsA_To::DumpDebug(const wchar_t* pre) { return DumpDebug(1, pre); }

std::wstring PartsA_To::DumpName(const std::wstring& pre, const std::wstring& hhmm, int counter) {
  // Both stems are five characters long: "ab" gives "ab___", "abcdefg" gives "abcde", and no
  // prefix at 14:05 gives "1405_".
  const std::wstring stem = pre.empty() ? hhmm + L"_" : (pre.substr(0, 5) + L"_____").substr(0, 5);
  return stem + u32to0t(std::uint32_t(counter), 10, 2) + L".qpx";
}

int PartsA_To::DumpDebug(int delFE, const wchar_t* pre) {
  // Counted before use: the first dump is 01, and 99 is followed by 00.
  dumpCounter = (dumpCounter + 1) % 100;
  std::wstring folder = Get_Quenta_tmp();
  if (!folder.empty() && folder.back() != L'/') folder += L'/';
  folder += LocalTime("%Y%m%d");
  Folder_Create(folder);
  const std::wstring path =
      folder + L"/" + DumpName(pre != nullptr ? pre : L"", LocalTime("%H%M"), dumpCounter);
  // The paths are registered before anything is written, so the list holds them even when ToQPX
  // fails.
  if (delFE != 0) {
    DelFF_AE_Add(path);
    const std::wstring preview = CacheFile::GetCF_Name(path.c_str(), 0);
    if (!preview.empty()) DelFF_AE_Add(preview);
    const std::wstring tmp = Get_Quenta_tmp_Path();
    if (Folder_IsExist(tmp)) {
      DelFF_AE_Add(EnumFoldersTree(tmp.c_str()));
      DelFF_AE_Add(tmp);
    }
  }
  return ToQPX(path.c_str());
}

int PartsA_Fnc_DebugDump(const PartsA& partsAry, const wchar_t* pre) {
  PartsA_To dump(partsAry);
  return dump.DumpDebug(1, pre);
}
