// The file-open marker: while one of the suite's programs writes an archive
// it records in the user registry (Software\<key base>\Quenta\FileWait) that
// it is writing that file, so that another program can ask whether some
// file of the suite is being written. The waiting opens are FileWait's own.
#pragma once

#include "foundation/file_wait.h"

#include <string>

class FileOpenMarker : public FileWait {
 public:
  // Marks the file when storing is set (the archive is being written).
  FileOpenMarker(const std::wstring& filePath, bool storing);
  // Term.
  virtual ~FileOpenMarker();
  FileOpenMarker(const FileOpenMarker&) = delete;
  FileOpenMarker& operator=(const FileOpenMarker&) = delete;

  // Remembers the file (0 for an empty path); marks it as being written when
  // it exists and flag is 1. Returns 1 otherwise.
  virtual int Init(const std::wstring& filePath, unsigned flag);
  // Clears the marker this object set (another program's stays) and forgets
  // the file. Returns 1.
  virtual int Term();

  // The marker's "Open_WriteMode" (0 when none is set).
  static int IsOpenedWrite();
  // "Software\<key base>\Quenta\" (the marker's key without "FileWait").
  static std::wstring GetSubKey();

  const std::wstring& GetFilePath() const { return FilePath; }

 private:
  std::wstring FilePath;
  bool marked_ = false;
};
