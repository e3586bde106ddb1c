#include "foundation/disk_info.h"

#include "foundation/size_text.h"
#include "platform/posix_util.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

#include <sys/statvfs.h>

namespace {

std::atomic<const std::string*> mount_table_override{nullptr};

// Octal escapes of the mount table ("\040" is a blank).
std::string unescape_mount_field(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](std::size_t k) { return field[k] >= '0' && field[k] <= '7'; };
    if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                               (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

std::string read_mount_table() {
  if (const std::string* text = mount_table_override.load(std::memory_order_acquire)) {
    return *text;
  }
  std::ifstream in("/proc/self/mounts", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The mount holding an absolute path: the longest mount point that is the
// path or a folder above it; of equal ones the last, which hides the others.
std::optional<MountEntry> mount_of(const std::wstring& path) {
  std::optional<MountEntry> best;
  for (MountEntry& mount : ParseMountTable(read_mount_table())) {
    const std::wstring& point = mount.mount_point;
    const bool holds =
        point == L"/" || path == point ||
        (path.starts_with(point) && path.size() > point.size() && path[point.size()] == L'/');
    if (holds && (!best || point.size() >= best->mount_point.size())) {
      best = std::move(mount);
    }
  }
  return best;
}

// A path of this system's own form; drive letters, network shares and
// relative paths have no root folder here.
bool has_root(const std::wstring& path) {
  return path.starts_with(L"/") && !path.starts_with(L"//");
}

bool is_remote_type(const std::wstring& type) {
  static constexpr std::array<std::wstring_view, 14> remote{
      L"nfs", L"nfs4", L"cifs",  L"smb3", L"smbfs",     L"sshfs", L"fuse.sshfs",
      L"9p",  L"afs",  L"ncpfs", L"ceph", L"glusterfs", L"davfs", L"fuse.glusterfs"};
  return std::find(remote.begin(), remote.end(), type) != remote.end();
}

// The volume label of a device, from the udev links of labelled volumes
// (their names escape bytes as "\x20").
std::wstring label_of(const std::wstring& device) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target = fs::canonical(platform::to_utf8(device), ec);
  if (ec) {
    return {};
  }
  for (const fs::directory_entry& link : fs::directory_iterator("/dev/disk/by-label", ec)) {
    std::error_code link_ec;
    if (fs::canonical(link.path(), link_ec) != target || link_ec) {
      continue;
    }
    const std::string name = link.path().filename().string();
    std::string label;
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
          std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
          std::isxdigit(static_cast<unsigned char>(name[i + 3]))) {
        label += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, 16));
        i += 3;
      } else {
        label += name[i];
      }
    }
    return platform::from_utf8(label);
  }
  return {};
}

struct MountStatus {
  std::optional<MountEntry> mount;
  struct statvfs vfs;
};

// The status of the file system that holds the path itself, asked of the
// path or, for one not made yet, of the nearest folder above it that exists,
// never above the mount point the table names for it; and the table's line
// for that mount. The table gives names and types only: in a container or a
// chroot it may name mount points this process cannot reach, or none at all
// for the path. Nothing when the path has no root here or the file system
// does not answer.
std::optional<MountStatus> mount_status(const std::wstring& path) {
  if (!has_root(path)) return std::nullopt;
  std::optional<MountEntry> mount = mount_of(path);
  const std::size_t top = mount ? platform::to_utf8(mount->mount_point).size() : 1;
  std::string asked = platform::to_utf8(path);
  struct statvfs vfs {};
  while (::statvfs(asked.c_str(), &vfs) != 0) {
    if (asked.size() <= top) return std::nullopt;
    asked = platform::folder_of(asked);
  }
  return MountStatus{std::move(mount), vfs};
}

// A drive of the list: a mounted device, a network share, or the root.
bool is_drive(const MountEntry& mount) {
  return mount.mount_point == L"/" || mount.device.starts_with(L"/dev/") ||
         is_remote_type(mount.type);
}

std::wstring padded(std::wstring text, std::size_t width, bool left) {
  if (text.size() < width) {
    text.insert(left ? text.size() : 0, width - text.size(), L' ');
  }
  return text;
}

std::uint32_t clamp32(std::uint64_t value) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFFu));
}

// Case-sensitive search and case-preserved names, as every native file
// system here has them; read-only volumes say so.
constexpr std::uint32_t case_flags = 0x00000003;
constexpr std::uint32_t read_only_volume = 0x00080000;

}  // namespace

std::vector<MountEntry> ParseMountTable(std::string_view text) {
  std::vector<MountEntry> mounts;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, point, type, options;
    if (!(fields >> device >> point >> type >> options)) {
      continue;
    }
    MountEntry mount;
    mount.device = platform::from_utf8(unescape_mount_field(device));
    mount.mount_point = platform::from_utf8(unescape_mount_field(point));
    mount.type = platform::from_utf8(unescape_mount_field(type));
    std::istringstream option_list(options);
    for (std::string option; std::getline(option_list, option, ',');) {
      mount.read_only = mount.read_only || option == "ro";
    }
    mounts.push_back(std::move(mount));
  }
  return mounts;
}

std::uint32_t MountDriveType(const MountEntry& mount) {
  if (is_remote_type(mount.type)) return DRIVE_REMOTE;
  if (mount.type == L"iso9660" || mount.type == L"udf") return DRIVE_CDROM;
  if (mount.mount_point.starts_with(L"/media/") || mount.mount_point.starts_with(L"/run/media/")) {
    return DRIVE_REMOVABLE;
  }
  if (mount.type == L"tmpfs" || mount.type == L"ramfs") return DRIVE_RAMDISK;
  return DRIVE_FIXED;
}

ScopedMountTable::ScopedMountTable(std::string text)
    : text_(std::move(text)), previous_(mount_table_override.exchange(&text_)) {}

ScopedMountTable::~ScopedMountTable() { mount_table_override.store(previous_); }

std::wstring GetFileDrive(const std::wstring& pathName) {
  return pathName.size() >= 2 && pathName[1] == L':' ? pathName.substr(0, 2) : L"?:";
}

DiskInfo::DiskInfo(const wchar_t* path) {
  if (path != nullptr) {
    SetPathName(path);
  }
  GetDriveType_(path);
  GetVolumeInformationW(path);
  GetDiskFreeSpaceW(path);
}

int DiskInfo::SetPathName(const wchar_t* path) {
  PathName = path != nullptr ? path : L"";
  return 1;
}

std::wstring DiskInfo::GetPathName() const { return PathName; }

std::uint32_t DiskInfo::GetDriveTypeW() {
  GetDriveType_(nullptr);
  return DriveType;
}

std::wstring DiskInfo::GetVolumeName() {
  GetVolumeInformationW(nullptr);
  return VolumeName;
}

std::uint32_t DiskInfo::GetVolumeSerialNumber() const { return VolumeSerialNumber; }

std::wstring DiskInfo::GetFileSystemName() {
  GetVolumeInformationW(nullptr);
  return FileSystemName;
}

std::wstring DiskInfo::GetFreeAString() {
  GetDiskFreeSpaceW(nullptr);
  return ToStringX(static_cast<std::int64_t>(FreeBytesAvailable));
}

std::wstring DiskInfo::GetTotalString() {
  GetDiskFreeSpaceW(nullptr);
  return ToStringX(static_cast<std::int64_t>(TotalNumberOfBytes));
}

std::wstring DiskInfo::GetDriveTypeStr() {
  static constexpr std::array<const wchar_t*, 7> names{
      L"UNKNOWN     ", L"NO_ROOT_DIR ", L"REMOVABLE   ", L"FIXED       ",
      L"REMOTE      ", L"CDROM       ", L"RAMDISK     "};
  const std::uint32_t type = GetDriveTypeW();
  return type < names.size() ? names[type] : L"??????????  ";
}

int DiskInfo::GetDriveType_(const wchar_t* path) {
  if (path != nullptr) SetPathName(path);
  if (PathName.empty()) return 0;
  if (!has_root(PathName)) {
    DriveType = DRIVE_NO_ROOT_DIR;
  } else {
    const std::optional<MountEntry> mount = mount_of(PathName);
    DriveType = mount ? MountDriveType(*mount) : DRIVE_UNKNOWN;
  }
  return 1;
}

int DiskInfo::GetVolumeInformationW(const wchar_t* path) {
  if (path != nullptr) SetPathName(path);
  if (PathName.empty()) return 0;
  VolumeName.clear();
  VolumeSerialNumber = 0;
  MaximumComponentLength = 0;
  FileSystemFlags = 0;
  FileSystemName.clear();
  const std::optional<MountStatus> status = mount_status(PathName);
  if (!status) {
    return 0;
  }
  const struct statvfs& vfs = status->vfs;
  if (status->mount) {
    VolumeName = label_of(status->mount->device);
    FileSystemName = status->mount->type;
  }
  VolumeSerialNumber = static_cast<std::uint32_t>(vfs.f_fsid);
  MaximumComponentLength = clamp32(vfs.f_namemax);
  FileSystemFlags = case_flags | ((vfs.f_flag & ST_RDONLY) != 0 ? read_only_volume : 0);
  return 1;
}

int DiskInfo::GetDiskFreeSpaceW(const wchar_t* path) {
  if (path != nullptr) SetPathName(path);
  if (PathName.empty()) return 0;
  FreeBytesAvailable = TotalNumberOfBytes = TotalNumberOfFreeBytes = 0;
  SectorsPerCluster = BytesPerSector = NumberOfFreeClusters = TotalNumberOfClusters = 0;
  const std::optional<MountStatus> status = mount_status(PathName);
  if (!status) {
    return 0;
  }
  const struct statvfs& vfs = status->vfs;
  // A cluster is the file system's block, counted in 512-byte sectors where
  // it divides.
  const std::uint64_t block = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  BytesPerSector = block % 512 == 0 ? 512 : clamp32(block);
  SectorsPerCluster = clamp32(block / BytesPerSector);
  NumberOfFreeClusters = clamp32(vfs.f_bavail);
  TotalNumberOfClusters = clamp32(vfs.f_blocks);
  FreeBytesAvailable = static_cast<std::uint64_t>(vfs.f_bavail) * block;
  TotalNumberOfBytes = static_cast<std::uint64_t>(vfs.f_blocks) * block;
  TotalNumberOfFreeBytes = static_cast<std::uint64_t>(vfs.f_bfree) * block;
  return 1;
}

std::wstring DiskInfo::GetDriveName(const wchar_t* path) {
  const std::wstring text = path != nullptr ? path : L"";
  std::wstring drive = GetFileDrive(text);
  if (drive == L"?:" && text.starts_with(L"\\\\")) {
    const std::size_t server_end = text.find(L'\\', 2);
    const std::size_t share_end =
        server_end == std::wstring::npos ? server_end : text.find(L'\\', server_end + 1);
    if (share_end != std::wstring::npos) {
      drive = text.substr(0, share_end);
    }
  }
  return drive;
}

int DiskInfo::GetDriveInfo(std::vector<std::wstring>& driveInfo) {
  driveInfo.clear();
  std::vector<MountEntry> drives;
  for (MountEntry& mount : ParseMountTable(read_mount_table())) {
    if (!is_drive(mount)) continue;
    // A later mount on the same point hides the earlier one.
    std::erase_if(drives,
                  [&mount](const MountEntry& d) { return d.mount_point == mount.mount_point; });
    drives.push_back(std::move(mount));
  }
  std::sort(drives.begin(), drives.end(),
            [](const MountEntry& a, const MountEntry& b) { return a.mount_point < b.mount_point; });
  for (const MountEntry& drive : drives) {
    DiskInfo info(drive.mount_point.c_str());
    driveInfo.push_back(
        padded(drive.mount_point, 2, false) + L"  " +
        padded(ToStringX(static_cast<std::int64_t>(info.FreeBytesAvailable)), 8, false) + L"B " +
        padded(ToStringX(static_cast<std::int64_t>(info.TotalNumberOfBytes)), 8, false) + L"B " +
        padded(info.FileSystemName, 8, true) + L" " + padded(info.VolumeName, 20, true) + L" " +
        info.GetDriveTypeStr());
  }
  return 1;
}
