// The preview cache shared by the suite's programs: where the prepared form
// of a source file (a metafile preview or a copy) lives, and whether it is
// still current, judged by modification times. The cache is "Cache.tmp" of
// the suite's private temporary folder; its layout is the same for every
// program, so they share one cache.
#pragma once

#include "foundation/file_status.h"

#include <string>

class CacheFile {
 public:
  CacheFile() = default;
  virtual ~CacheFile() = default;

  // Reads the status of srcName when it differs from the last source given;
  // nonzero when the status could be read. An empty name on a new object
  // reads nothing and gives 0.
  virtual int SetSrcFile(const std::wstring& srcName);
  // Deletes a writable cache file whose modification time lies more than 5
  // seconds before or after its source's. 1 when the source has a status and
  // nothing failed; 0 when it has none (a writable cache file is then deleted)
  // or the deletion failed.
  virtual int DelOldCache(const std::wstring& cf_Name, const std::wstring& srcName);
  virtual int IsExist(const std::wstring& cf_Name);
  // Copies the source over the cache file and gives the copy the source's
  // modification time, writable; 1 when done.
  virtual int MakeCopy(const std::wstring& cf_Name, const std::wstring& srcName);
  // Gives the existing cache file its source's modification time; 1 when done.
  virtual int UpdateTime(const std::wstring& cf_Name, const std::wstring& srcName);

  // The cache file of a source: raster images by extension and preview width
  // (10 or less counts as 256), metafiles and other files by extension.
  // The folders made on the way are removed at the program's end when empty.
  // Empty when the folder cannot be made private to the user.
  static std::wstring GetCF_Name(const wchar_t* srcName, unsigned dibWidth);
  // <suite temp>/<base>/<sub1>/.../<sub4>/ (empty subs left out), made when
  // missing and checked private to the user; empty when it is not.
  static std::wstring GetFolder(const std::wstring& base, const std::wstring& sub1 = {},
                                const std::wstring& sub2 = {}, const std::wstring& sub3 = {},
                                const std::wstring& sub4 = {});
  static int FileIsDIB(const wchar_t* srcName);
  static int FileIs_MF(const wchar_t* srcName);
  // The path as the key of its cache file: whole up to 100 characters and
  // 100 bytes in code page 932, else its last three, two or one components.
  static std::wstring CutPathName(const wchar_t* srcName);
  // The path with every character that cannot stand in a file name replaced.
  static std::wstring ChangeSeparator(const wchar_t* name);

 private:
  std::wstring srcName;
  F_Stat srcStatus{L""};
  int hasStatus = 0;
};
