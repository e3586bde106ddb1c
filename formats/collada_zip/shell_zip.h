// The archive services this process runs itself, when the archiver program
// is missing or a job of it failed: the same zip code as the archiver's,
// called directly. Members never leave the output folder (zip_archive.h).
#pragma once

class S_zip {
 public:
  S_zip() = delete;

  // The entries of a folder, or the top-level entries of an archive (a
  // member "a/b.txt" counts as the folder "a"); -1 when it cannot be read.
  static int GetCount(const wchar_t* path);
  // Packs a folder's entries (or a single file) into the archive, which may
  // have any extension and whose folder is made when missing; true when the
  // archive was written whole.
  static bool Create(const wchar_t* src, const wchar_t* zipName);
  // Builds the archive in a work folder of its own, removed afterwards, and
  // copies it to zipName; true when the copy is there.
  static bool CreateTemp(const wchar_t* src, const wchar_t* zipName);
  // Unpacks a zip-format file of any extension into the output folder (made
  // when missing; false when it exists as a file); true when every member
  // was unpacked into it.
  static bool Extract(const wchar_t* zipName, const wchar_t* outFolder);
};
