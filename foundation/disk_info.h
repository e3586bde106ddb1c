// What kind of drive holds a path (fixed, removable, network...), its volume
// and its free and total space, with short texts for display. Space, serial
// number and flags are those of the file system that holds the absolute path
// itself; the mount table's line for it gives the drive type and the names.
// Drive-letter and network-share paths have no drive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Drive types.
inline constexpr std::uint32_t DRIVE_UNKNOWN = 0;
inline constexpr std::uint32_t DRIVE_NO_ROOT_DIR = 1;
inline constexpr std::uint32_t DRIVE_REMOVABLE = 2;
inline constexpr std::uint32_t DRIVE_FIXED = 3;
inline constexpr std::uint32_t DRIVE_REMOTE = 4;
inline constexpr std::uint32_t DRIVE_CDROM = 5;
inline constexpr std::uint32_t DRIVE_RAMDISK = 6;

// One line of the mount table.
struct MountEntry {
  std::wstring device;
  std::wstring mount_point;
  std::wstring type;
  bool read_only = false;

  bool operator==(const MountEntry&) const = default;
};

// The lines of a table in the form of /proc/self/mounts: device, mount
// point, type and options separated by blanks, with octal escapes ("\040")
// for blanks and backslashes inside a field. Lines of fewer fields are
// skipped.
std::vector<MountEntry> ParseMountTable(std::string_view text);

// Network file systems are remote, CD and DVD file systems CD-ROM, memory
// file systems RAM disks, anything mounted under /media or /run/media
// removable, the rest fixed.
std::uint32_t MountDriveType(const MountEntry& mount);

// Answers with `text` in place of the system's mount table while it lives;
// for tests.
class ScopedMountTable {
 public:
  explicit ScopedMountTable(std::string text);
  ~ScopedMountTable();
  ScopedMountTable(const ScopedMountTable&) = delete;
  ScopedMountTable& operator=(const ScopedMountTable&) = delete;

 private:
  std::string text_;
  const std::string* previous_;
};

class DiskInfo {
 public:
  // Runs all three queries on the path; a null path leaves everything empty
  // and 0.
  explicit DiskInfo(const wchar_t* path = nullptr);
  virtual ~DiskInfo() = default;

  // Always 1.
  virtual int SetPathName(const wchar_t* path);
  virtual std::wstring GetPathName() const;
  // The getters query the held path anew, except the serial number, which
  // is that of the last volume query.
  virtual std::uint32_t GetDriveTypeW();
  virtual std::wstring GetVolumeName();
  virtual std::uint32_t GetVolumeSerialNumber() const;
  virtual std::wstring GetFileSystemName();
  virtual std::wstring GetFreeAString();
  virtual std::wstring GetTotalString();
  // Twelve characters: "FIXED       ", "??????????  " for an unknown type.
  virtual std::wstring GetDriveTypeStr();
  // The queries store a non-null path first and answer 0 for an empty one.
  // A failed query leaves its fields cleared.
  virtual int GetDriveType_(const wchar_t* path);
  virtual int GetVolumeInformationW(const wchar_t* path);
  virtual int GetDiskFreeSpaceW(const wchar_t* path);

  // "C:" of a drive-letter path, "\\server\share" of a network path, else
  // "?:".
  static std::wstring GetDriveName(const wchar_t* path);
  // One line per drive (mounted device, network share and the root), by
  // mount point: root, free and total size texts, file system, volume name
  // and drive type. Always 1.
  static int GetDriveInfo(std::vector<std::wstring>& driveInfo);

 protected:
  std::wstring PathName;
  std::uint32_t DriveType = 0;
  std::wstring VolumeName;
  std::uint32_t VolumeSerialNumber = 0;
  std::uint32_t MaximumComponentLength = 0;
  std::uint32_t FileSystemFlags = 0;
  std::wstring FileSystemName;
  std::uint64_t FreeBytesAvailable = 0;
  std::uint64_t TotalNumberOfBytes = 0;
  std::uint64_t TotalNumberOfFreeBytes = 0;
  std::uint32_t SectorsPerCluster = 0;
  std::uint32_t BytesPerSector = 0;
  std::uint32_t NumberOfFreeClusters = 0;
  std::uint32_t TotalNumberOfClusters = 0;
};

// The first two characters when the second is a colon, else "?:".
std::wstring GetFileDrive(const std::wstring& pathName);
