/*
 * Works out where the prepared form of a source file is kept and judges by modification times
 * whether it is current. GetCF_Name picks a folder by kind, extension and width, has GetFolder
 * make it, and turns the source's path into one flat file name with CutPathName and
 * ChangeSeparator. The methods that take a source first call SetSrcFile, which keeps the last
 * source's status in the object, so repeated calls for one source read it once. A cache file must
 * carry its source's time, through MakeCopy or UpdateTime, or DelOldCache will take it for
 * outdated.
 */
#include "foundation/cache_file.h"

#include "foundation/charset.h"
#include "foundation/deferred_delete.h"
#include "foundation/display_width.h"
#include "foundation/file_ops.h"
#include "foundation/file_ops_older.h"
#include "foundation/path.h"
#include "foundation/text_escape.h"
#include "foundation/time_text.h"
#include "platform/char_class.h"
#include "platform/file_attributes.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

// File systems may round times, FAT to two seconds, so equal times are not demanded. A gap of
// exactly 5 still counts as the same.
constexpr std::int64_t kSameTimeSeconds = 5;
constexpr int kKeyLimit = 100;  // characters, and bytes in code page 932
constexpr int kUpperFolderBytes = 30;
constexpr unsigned kSmallestWidth = 10;
constexpr unsigned kDefaultWidth = 256;

// Lower case and without a dot, as FileIsDIB compares them with a lowered extension. The size must
// match the list: a larger one would leave null pointers at the end for that comparison to read.
constexpr std::array<const wchar_t*, 14> kRasterExtensions = {
    L"bmp", L"tga", L"ajp", L"prw", L"jpg", L"pcx", L"ppm",
    L"pgm", L"pbm", L"png", L"tif", L"epx", L"epp", L"itx"};

// Only files: a cache name that turned out to be a folder is left alone.
bool remove_file(const std::wstring& name) {
  return ::unlink(platform::to_utf8(Path_Normalize(name)).c_str()) == 0;
}

// False for a missing file as well as for a read-only one; DelOldCache deletes neither.
bool writable_existing(const std::wstring& name) {
  return FileIsExist(name, 0) && (GetFileAttribute(name) & platform::file_attribute_readonly) == 0;
}

// The source's extension as a folder name: upper case, and "___" for a
// name whose extension is unknown.
std::wstring extension_folder(const std::wstring& src) {
  // An empty extension stays empty, and GetFolder then leaves that level out.
  std::wstring ext = GetFileExt(src);
  if (ext.find(L'?') != std::wstring::npos) return L"___";
  for (wchar_t& c : ext) c = platform::to_upper(c);
  return ext;
}

std::wstring width_folder(unsigned dibWidth) {
  // Width 0 gives "00256" and 640 gives "00640"; a number of more than five digits keeps its full
  // length.
  const unsigned width = dibWidth <= kSmallestWidth ? kDefaultWidth : dibWidth;
  std::wstring digits = std::to_wstring(width);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), L'0');
  return digits;
}

// Folders of cache files go at the program's end when they are empty; the
// cache files themselves stay for the next run.
void register_folder(const std::wstring& folder) {
  // One list for the whole process, made on first use. Its destructor runs at a normal exit, not
  // after an abort.
  static DelFileE dfe;
  dfe.Add(folder.c_str());
}

}  // namespace

int CacheFile::SetSrcFile(const std::wstring& srcName_) {
  // The status is read again only for another name, so a source that changes in the meantime keeps
  // its earlier time in this object.
  if (srcName_ != srcName) {
    srcName = srcName_;
    srcStatus = F_Stat(srcName);
    hasStatus = srcStatus.IsError() ? 0 : 1;
  }
  return hasStatus;
}

int CacheFile::DelOldCache(const std::wstring& cf_Name, const std::wstring& srcName_) {
  if (SetSrcFile(srcName_) == 0) {
    // Without a source status the cache cannot be judged, so it is dropped and not kept on trust.
    if (writable_existing(cf_Name)) remove_file(cf_Name);
    return 0;
  }
  // Nothing to delete is no failure. A result of 1 therefore does not promise that a cache file
  // exists; IsExist tells that.
  if (!writable_existing(cf_Name)) return 1;
  const F_Stat cache(cf_Name);
  if (cache.IsError()) return 0;
  // The gap counts in both directions, since a current cache bears its source's time and not the
  // time it was written. With a source at 1000, a cache at 1005 stays and one at 1006 is deleted.
  if (std::llabs(cache.GetMTime() - srcStatus.GetMTime()) <= kSameTimeSeconds) return 1;
  return remove_file(cf_Name) ? 1 : 0;
}

int CacheFile::IsExist(const std::wstring& cf_Name) { return FileIsExist(cf_Name, 0) ? 1 : 0; }

int CacheFile::MakeCopy(const std::wstring& cf_Name, const std::wstring& srcName_) {
  if (SetSrcFile(srcName_) == 0 || cf_Name.empty()) return 0;
  if (!File_Copy(srcName, cf_Name, false)) return 0;
  // A read-only flag on the copy would make DelOldCache pass it over from then on, so it is
  // cleared. The time is set last and only if that worked; on failure the copy stays in place and
  // the result is 0.
  F_Attribute attribute(cf_Name);
  const bool writable = attribute.Clear_Flag(platform::file_attribute_readonly);
  return writable && F_Time(cf_Name).SetMTime(srcStatus.GetMTime()) ? 1 : 0;
}

int CacheFile::UpdateTime(const std::wstring& cf_Name, const std::wstring& srcName_) {
  if (SetSrcFile(srcName_) == 0 || cf_Name.empty() || !FileIsExist(cf_Name, 0)) return 0;
  return FileSetSameMTime(cf_Name.c_str(), srcName.c_str());
}

std::wstring CacheFile::GetCF_Name(const wchar_t* srcName, unsigned dibWidth) {
  const std::wstring src = To_tstring(srcName);
  const std::wstring ext = extension_folder(src);
  // Cut first, flattened second: CutPathName needs the separators to find the path's components.
  const std::wstring key = ChangeSeparator(CutPathName(srcName).c_str());
  if (FileIsDIB(srcName) != 0) {
    const std::wstring width = width_folder(dibWidth);
    const std::wstring folder = GetFolder(L"Cache.tmp", L"CachMF", L"DIB", ext, width);
    if (folder.empty()) return {};
    // A BMP at width 640 ends in "DIB/BMP/00640/<key>.emf". The two folders registered next are
    // the width's and the extension's above it.
    const std::wstring name = folder + key + L".emf";
    register_folder(GetFileDir(name));
    register_folder(GetFileDir(GetFileDir(name)));
    if (FileIsExist(name, 0)) return name;
    // Caches written before the extension had a folder of its own.
    const std::wstring olderFolder = GetFolder(L"Cache.tmp", L"CachMF", L"DIB", width);
    if (olderFolder.empty()) return name;
    // The older layout used the whole path, uncut, as its key. GetFolder has made this folder if
    // it was missing, so it is registered too and goes again when empty. The older name is
    // returned only for an existing file; new caches get the new name.
    const std::wstring older = olderFolder + ChangeSeparator(srcName) + L".emf";
    register_folder(GetFileDir(older));
    return FileIsExist(older, 0) ? older : name;
  }
  const bool metafile = FileIs_MF(srcName) != 0;
  const std::wstring folder = GetFolder(L"Cache.tmp", L"CachMF", metafile ? L"_MF" : L"Other", ext);
  if (folder.empty()) return {};
  // A metafile's key already ends in its own extension. Other sources get a second one, so
  // "plan.dxf" becomes "plan.dxf.emf".
  const std::wstring name = folder + key + (metafile ? L"" : L".emf");
  register_folder(GetFileDir(name));
  return name;
}

std::wstring CacheFile::GetFolder(const std::wstring& base, const std::wstring& sub1,
                                  const std::wstring& sub2, const std::wstring& sub3,
                                  const std::wstring& sub4) {
  std::wstring folder = Path_AddLastSP(platform::suite_temp_folder()) + base;
  for (const std::wstring* sub : {&sub1, &sub2, &sub3, &sub4}) {
    if (!sub->empty()) folder += L"/" + *sub;
  }
  // Checked every time: a folder that is there may be someone else's link.
  return platform::make_suite_temp_folder(folder) ? Path_AddLastSP(folder) : std::wstring();
}

int CacheFile::FileIsDIB(const wchar_t* srcName) {
  const std::wstring ext = GetFileExtLow(srcName);
  for (const wchar_t* raster : kRasterExtensions) {
    if (ext == raster) return 1;
  }
  return 0;
}

int CacheFile::FileIs_MF(const wchar_t* srcName) {
  const std::wstring ext = GetFileExtLow(srcName);
  return ext == L"emf" || ext == L"wmf" ? 1 : 0;
}

std::wstring CacheFile::CutPathName(const wchar_t* srcName) {
  const std::wstring path = To_tstring(srcName);
  if (path.size() <= static_cast<std::size_t>(kKeyLimit) && GetLengthB(path) <= kKeyLimit) {
    return path;
  }
  const std::wstring name = GetFileName(path);
  const std::wstring dir = GetFileDir(path);
  const std::wstring folder = GetFileName(dir);
  std::wstring upper = GetFileName(GetFileDir(dir));
  // Only the upper folder is shortened, so a long name there does not by itself cost the key a
  // level.
  if (GetLengthB(upper) > kUpperFolderBytes) {
    upper = CutString(upper.c_str(), kUpperFolderBytes, L' ');
  }
  // Parts of 30, 40 and 20 bytes sum to 90 and are all kept. With a folder of 60 the sum is 110,
  // so the upper part goes and 80 remain. The backslashes only join the parts here; GetCF_Name
  // flattens them.
  if (GetLengthB(upper) + GetLengthB(folder) + GetLengthB(name) < kKeyLimit) {
    return upper + L"\\" + folder + L"\\" + name;
  }
  if (GetLengthB(folder) + GetLengthB(name) < kKeyLimit) return folder + L"\\" + name;
  return name;
}

std::wstring CacheFile::ChangeSeparator(const wchar_t* name) {
  // Network drive names have no counterpart here, so the path stays as it is
  // before its separators are flattened.
  return ChangeFileSeparator(To_tstring(name));
}
