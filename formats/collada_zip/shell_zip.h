// The archive services this process runs itself, when the archiver program
// is missing or a job of it failed: the same zip code as the archiver's,
// called directly. Members never leave the output folder (zip_archive.h).
#pragma once

class S_zip {
 public:
  S_zip() = delete;

  // Packs a folder's entries (or a single file) into the archive, which may
  // have any extension; true when the archive was written whole.
  static bool Create(const wchar_t* src, const wchar_t* zipName);
  // Unpacks a zip-format file of any extension into the output folder (made
  // when missing; false when it exists as a file); true when every member
  // was unpacked into it.
  static bool Extract(const wchar_t* zipName, const wchar_t* outFolder);
};
