// Opens that wait while another of the suite's programs holds the file: the
// class-library layer's way to open the files that several programs read and
// write at the same time (settings, lists, caches, exported models).
#pragma once

#include "platform/shared_file.h"

#include <cstdint>
#include <string>

// Open flags of the class-library layer's file object, as its callers pass
// them. Writing with create and without no-truncate replaces the file as a
// whole (see platform/shared_file.h); the share bits are the advisory lock
// every open takes, shared to read and exclusive to write.
inline constexpr std::uint32_t file_mode_read = 0x0000;
inline constexpr std::uint32_t file_mode_write = 0x0001;
inline constexpr std::uint32_t file_mode_read_write = 0x0002;
inline constexpr std::uint32_t file_share_exclusive = 0x0010;
inline constexpr std::uint32_t file_share_deny_write = 0x0020;
inline constexpr std::uint32_t file_mode_create = 0x1000;
inline constexpr std::uint32_t file_mode_no_truncate = 0x2000;

// The access that flags of the class-library layer ask for.
platform::FileAccess FileAccessOf(std::uint32_t flag);

class FileWait {
 public:
  // 1 when `file` was opened on filePath, 0 when not (then `file` is
  // closed). A missing file is opened once; a file locked by another open
  // is tried up to 100 times, 100 ms apart, with the wait shown in the
  // progress reporter; any other failure ends the wait at once.
  static int WaitOpenRead(const wchar_t* filePath, platform::SharedFile* file, std::uint32_t flag);
  // The same for writing; a missing file that cannot be made at the first
  // try is waited for as well.
  static int WaitOpenWrite(const wchar_t* filePath, platform::SharedFile* file, std::uint32_t flag);
};

// Whether the file could be opened now (after waiting as above); the file is
// closed again. CheckOpenWrite never truncates, and removes a file that it
// had to create.
int CheckOpenRead(const std::wstring& name, std::uint32_t flags);
int CheckOpenWrite(const std::wstring& name, std::uint32_t flags);
