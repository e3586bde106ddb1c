// The standard questions asked of a path before it is read, overwritten or
// deleted: does it exist, is it a folder, how large, when changed, is it
// read-only; and attributes lifted for a write and put back afterwards.
// Attribute flags follow platform/file_attributes.h: read-only is the owner's
// write bit, hidden a name starting with ".".
#pragma once

#include "platform/file_attributes.h"

#include <cstdint>
#include <string>
#include <utility>

// A snapshot of a file's attribute flags, taken at construction.
class F_Attribute {
 public:
  // The path is normalised and loses one trailing separator; it is kept only
  // when the attributes could be read.
  explicit F_Attribute(std::wstring fileName_);

  bool IsError() const { return attribute == platform::invalid_file_attributes; }
  std::uint32_t GetAttribute() const { return attribute; }
  std::wstring GetFileName() const { return fileName; }
  // Nonzero when any bit of `flag` is set.
  std::uint32_t Is___Flag(std::uint32_t flag) const { return attribute & flag; }
  // Write the snapshot without (with) the bits of `flag` to the file; the
  // snapshot itself keeps its value. False when the system refuses.
  bool ClearFlag(std::uint32_t flag);
  bool Set__Flag(std::uint32_t flag);
  // Read-only, hidden and system together.
  bool ClearForWrite();
  // ClearFlag only when one of the bits is set; otherwise true untouched.
  bool Clear_Flag(std::uint32_t flag);

 private:
  std::wstring fileName;
  std::uint32_t attribute;
};

// Made on the stack around a write: the attributes read at construction are
// put back when the object goes, if they differ by then.
class UndoAttribute : public F_Attribute {
 public:
  explicit UndoAttribute(std::wstring fileName_) : F_Attribute(std::move(fileName_)) {}
  ~UndoAttribute();
  UndoAttribute(const UndoAttribute&) = delete;
  UndoAttribute& operator=(const UndoAttribute&) = delete;

  bool ClearReadOnly() { return Clear_Flag(platform::file_attribute_readonly); }
  bool ClearHidden() { return Clear_Flag(platform::file_attribute_hidden); }
  bool ClearSystem() { return Clear_Flag(platform::file_attribute_system); }
};

// A snapshot of a file's status (symbolic links followed); all zero when the
// path has none.
class F_Stat {
 public:
  // A path holding backslashes is normalised first.
  explicit F_Stat(const wchar_t* file_name_);
  explicit F_Stat(const std::wstring& file_name_) : F_Stat(file_name_.c_str()) {}

  bool IsError() const { return error != 0; }
  std::uint64_t GetSize() const { return size; }
  // Seconds since 1970-01-01 00:00 UTC. The creation time is the birth time
  // where the file system keeps one, else the time of the last status change.
  std::int64_t GetATime() const { return atime; }
  std::int64_t GetMTime() const { return mtime; }
  std::int64_t GetCTime() const { return ctime; }
  std::uint16_t GetMode() const { return mode; }
  bool IsRegular() const { return (mode & 0xF000) == 0x8000; }
  bool IsDirectory() const { return (mode & 0xF000) == 0x4000; }

  static std::uint64_t GetSize(const wchar_t* fileName) { return F_Stat(fileName).GetSize(); }
  static std::int64_t GetMTime(const wchar_t* fileName) { return F_Stat(fileName).GetMTime(); }
  static bool IsDirectory(const wchar_t* fileName) { return F_Stat(fileName).IsDirectory(); }

 private:
  std::uint16_t mode = 0;
  std::uint64_t size = 0;
  std::int64_t atime = 0;
  std::int64_t mtime = 0;
  std::int64_t ctime = 0;
  int error = 0;  // errno of the failed status call
};

// Older layer. A folder counts as an existing file; with needSize set an
// empty file counts as missing.
bool FileIsExist(const std::wstring& fileName, int needSize = 0);
bool FileIsNothing(const std::wstring& fileName, int needSize = 0);
// The attribute flags after one trailing separator is removed; 0 when the
// path has no status.
std::uint32_t GetFileAttribute(const std::wstring& fileName);
std::uint32_t FileIsDirectory(const std::wstring& fileName);
std::uint32_t FileIsReadOnly(const std::wstring& fileName);
bool FolderIsExist(const std::wstring& folderName);
bool FolderIsNothing(const std::wstring& folderName);
// True when the folder holds no entry, also when it cannot be read or does
// not exist; an empty text asks about the current folder.
bool FolderIsEmpty(const wchar_t* folder);
bool FolderIsEmpty(const std::wstring& folder);
