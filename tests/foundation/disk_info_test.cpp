/*
 * Checks what DiskInfo reports for a path, which comes from two sources: the mount table gives
 * drive types and file system names, and the real file system gives sizes and the serial number.
 * ScopedMountTable puts a made-up table in place for a scope, so drive types can be tested on a
 * machine without such devices. For the real temporary folder the expected figures come from a
 * statvfs call the test makes itself, and a made-up table must not change them.
 */
#include "foundation/disk_info.h"

#include "foundation/size_text.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A machine with a container root, a home disk, network shares, a USB stick
// and a CD under the desktop's media folders, and memory file systems.
const char* const kMounts =
    "overlay / overlay rw,relatime 0 0\n"
    "proc /proc proc rw,nosuid 0 0\n"
    "/dev/sda2 /home ext4 rw,relatime 0 0\n"
    "srv:/export /mnt/nfs nfs4 rw 0 0\n"
    "//srv/pub /mnt/smb cifs rw 0 0\n"
    "user@host:/ /mnt/ssh fuse.sshfs rw 0 0\n"
    "/dev/sdb1 /media/u/My\\040Disk vfat rw 0 0\n"
    "/dev/sr0 /run/media/u/CD iso9660 ro 0 0\n"
    "tmpfs /dev/shm tmpfs rw 0 0\n"
    "share /mnt/9 9p rw 0 0\n"
    "short line\n"
    "\n"
    "/dev/sdc1 /home xfs rw 0 0\n";

// Opens the inherited DriveType to the tests, so that type numbers can be tried with no path or
// mount behind them.
class TypedDisk : public DiskInfo {
 public:
  void set_type(std::uint32_t type) { DriveType = type; }
};

}  // namespace

TEST(MountTable, FieldsEscapesOptionsAndShortLines) {
  const std::vector<MountEntry> mounts = ParseMountTable(kMounts);
  // The table has 13 lines; the one with two fields and the empty one give no entry, which leaves
  // 11. The second mount on /home is kept as an entry of its own, since choosing between the two
  // is left to the lookup.
  ASSERT_EQ(mounts.size(), 11u);
  // The table writes special characters as a backslash and three octal digits: \040 is 32, a
  // space. The last field of an entry is true for a mount with the option ro.
  EXPECT_EQ(mounts[6], (MountEntry{L"/dev/sdb1", L"/media/u/My Disk", L"vfat", false}));
  EXPECT_EQ(mounts[7], (MountEntry{L"/dev/sr0", L"/run/media/u/CD", L"iso9660", true}));
  // \134 is octal for 92, a backslash, whereas \0 lacks two digits and stays as written. The line
  // also shows that four fields are enough, without the two closing numbers.
  EXPECT_EQ(ParseMountTable("a\\134b /x\\0 t ro,noatime")[0].device,
            L"a\\b");  // a cut escape stays
  EXPECT_EQ(ParseMountTable("a\\134b /x\\0 t ro,noatime")[0].mount_point, L"/x\\0");
}

TEST(DiskInfo, DriveTypeOfTheMountHoldingThePath) {
  ScopedMountTable table(kMounts);
  struct Case {
    const wchar_t* path;
    std::uint32_t type;
    const char* text;
  };
  // The mount point closest to the path decides: /etc/passwd is below no mount but the root, while
  // /mnt/nfs/a/b belongs to the share. The disc under /run/media is a CDROM because its file
  // system counts for more than the media folder. Windows, UNC and relative paths are on no mount,
  // not even the root, although //srv/pub appears in the table as a device.
  const Case cases[] = {
      {L"/etc/passwd", DRIVE_FIXED, "FIXED       "},
      {L"/home/u/x.txt", DRIVE_FIXED, "FIXED       "},
      {L"/homework", DRIVE_FIXED, "FIXED       "},  // not below /home
      {L"/mnt/nfs/a/b", DRIVE_REMOTE, "REMOTE      "},
      {L"/mnt/smb", DRIVE_REMOTE, "REMOTE      "},
      {L"/mnt/ssh/x", DRIVE_REMOTE, "REMOTE      "},
      {L"/mnt/9/x", DRIVE_REMOTE, "REMOTE      "},
      {L"/media/u/My Disk/f.txt", DRIVE_REMOVABLE, "REMOVABLE   "},
      {L"/run/media/u/CD/x", DRIVE_CDROM, "CDROM       "},
      {L"/dev/shm/x", DRIVE_RAMDISK, "RAMDISK     "},
      {L"C:\\Windows\\notepad.exe", DRIVE_NO_ROOT_DIR, "NO_ROOT_DIR "},
      {L"\\\\srv\\pub\\dir\\file.txt", DRIVE_NO_ROOT_DIR, "NO_ROOT_DIR "},
      {L"//srv/pub/file.txt", DRIVE_NO_ROOT_DIR, "NO_ROOT_DIR "},
      {L"relative/x", DRIVE_NO_ROOT_DIR, "NO_ROOT_DIR "},
  };
  for (const Case& c : cases) {
    DiskInfo disk(c.path);
    EXPECT_EQ(disk.GetDriveTypeW(), c.type) << platform::to_utf8(c.path);
    EXPECT_EQ(platform::to_utf8(disk.GetDriveTypeStr()), c.text) << platform::to_utf8(c.path);
  }
  // The later of two mounts on /home is the one in use.
  EXPECT_EQ(DiskInfo(L"/home/u").GetFileSystemName(), L"xfs");
}

TEST(DiskInfo, NoPathOrNoDriveLeavesEverythingEmpty) {
  DiskInfo none(nullptr);
  EXPECT_EQ(none.GetPathName(), L"");
  // No path at all gives the unknown type; a path that is on no drive gives DRIVE_NO_ROOT_DIR, as
  // in the test above.
  EXPECT_EQ(none.GetDriveTypeW(), DRIVE_UNKNOWN);
  EXPECT_EQ(none.GetDriveType_(nullptr), 0);
  EXPECT_EQ(none.GetVolumeInformationW(nullptr), 0);
  EXPECT_EQ(none.GetDiskFreeSpaceW(nullptr), 0);

  ScopedMountTable table(kMounts);
  // The first three paths have no drive to query. The fourth matches a table entry, but its mount
  // point does not exist here, so the table alone must not supply a file system name.
  for (const wchar_t* path : {L"C:\\Windows", L"\\\\srv", L"x.txt", L"/media/u/My Disk/f.txt"}) {
    DiskInfo disk(path);
    EXPECT_EQ(disk.GetVolumeInformationW(nullptr), 0) << platform::to_utf8(path);
    EXPECT_EQ(disk.GetVolumeName(), L"");
    EXPECT_EQ(disk.GetFileSystemName(), L"");  // the stick is not there
    EXPECT_EQ(disk.GetDiskFreeSpaceW(nullptr), 0);
    EXPECT_EQ(disk.GetTotalString(), ToStringX(0));
  }
}

TEST(DiskInfo, DriveTypeNamesAreTwelveCharacters) {
  // The position in the list is the type number, 0 to 6 for the known types. 7 is one past them
  // and must give the question marks at the same width, so that columns stay aligned.
  const char* const names[] = {"UNKNOWN     ", "NO_ROOT_DIR ", "REMOVABLE   ", "FIXED       ",
                               "REMOTE      ", "CDROM       ", "RAMDISK     ", "??????????  "};
  for (std::uint32_t type = 0; type < 8; ++type) {
    TypedDisk disk;
    disk.set_type(type);  // without a path the type is not queried anew
    EXPECT_EQ(platform::to_utf8(disk.GetDriveTypeStr()), names[type]);
    EXPECT_EQ(disk.GetDriveTypeStr().size(), 12u);
  }
}

TEST(DiskInfo, DriveNames) {
  struct Case {
    const wchar_t* path;
    const wchar_t* drive;
  };
  // A share counts as a drive only with a backslash after its name: \\srv\pub\a gives \\srv\pub,
  // but \\srv\pub alone gives the placeholder, as do Linux paths and a letter without a colon.
  const Case cases[] = {
      {L"C:\\data\\x.txt", L"C:"},
      {L"C:x.txt", L"C:"},
      {L"\\\\srv\\pub\\a", L"\\\\srv\\pub"},
      {L"\\\\srv\\pub", L"?:"},
      {L"\\\\srv", L"?:"},
      {L"/home/u", L"?:"},
      {L"C", L"?:"},
      {L"", L"?:"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DiskInfo::GetDriveName(c.path), c.drive) << platform::to_utf8(c.path);
  }
  EXPECT_EQ(DiskInfo::GetDriveName(nullptr), L"?:");
  EXPECT_EQ(GetFileDrive(L"D:"), L"D:");
  EXPECT_EQ(GetFileDrive(L"x"), L"?:");
}

// What the file system holding the folder says of itself.
struct FolderVolume {
  std::wstring total;
  std::uint32_t serial = 0;
};

FolderVolume volume_of(const std::string& folder) {
  struct statvfs vfs {};
  // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. After a failure
  // the zeroed structure goes on to give a total of 0.
  EXPECT_EQ(::statvfs(folder.c_str(), &vfs), 0) << folder;
  // f_blocks counts units of f_frsize; f_bsize stands in where a file system leaves that at 0.
  // With 1000 blocks of 4096 bytes the total is 4096000.
  const std::uint64_t block = vfs.f_frsize != 0 ? vfs.f_frsize : vfs.f_bsize;
  return {ToStringX(static_cast<std::int64_t>(vfs.f_blocks * block)),
          static_cast<std::uint32_t>(vfs.f_fsid)};
}

std::string temp_folder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr ? tmp : "/tmp";
}

TEST(DiskInfo, SpaceAndVolumeOfTheRealFolder) {
  const std::wstring folder = platform::from_utf8(temp_folder());
  const FolderVolume expected = volume_of(temp_folder());
  DiskInfo disk(folder.c_str());
  EXPECT_EQ(disk.GetDiskFreeSpaceW(nullptr), 1);
  EXPECT_EQ(disk.GetVolumeInformationW(nullptr), 1);
  EXPECT_EQ(disk.GetVolumeSerialNumber(), expected.serial);
  // The total can be compared exactly, unlike the free space, which other programs may change
  // between the two queries.
  EXPECT_EQ(disk.GetTotalString(), expected.total);
  // Guards against both sides agreeing on zero, which would let the comparison above pass without
  // a real query.
  EXPECT_NE(disk.GetTotalString(), ToStringX(0));
  // A file not made yet is on its folder's volume.
  EXPECT_EQ(DiskInfo((folder + L"/not/made/yet.txt").c_str()).GetTotalString(), expected.total);
  // The serial number is that of the last query, not of the path now held.
  disk.SetPathName(L"relative");
  EXPECT_EQ(disk.GetVolumeSerialNumber(), expected.serial);
}

TEST(DiskInfo, TheMountTableGivesOnlyNamesAndTypes) {
  const std::wstring folder = platform::from_utf8(temp_folder());
  const FolderVolume expected = volume_of(temp_folder());
  {
    // As in a container or a chroot: the table names no mount point this
    // process can reach, none that holds the folder.
    ScopedMountTable table("/dev/vda1 /host/only ext4 rw 0 0\n");
    DiskInfo disk(folder.c_str());
    // The space and serial number come from the folder itself, so they are right even though no
    // table entry holds it; just the file system name and the drive type are left without an
    // answer.
    EXPECT_EQ(disk.GetDiskFreeSpaceW(nullptr), 1);
    EXPECT_EQ(disk.GetTotalString(), expected.total);
    EXPECT_EQ(disk.GetVolumeInformationW(nullptr), 1);
    EXPECT_EQ(disk.GetVolumeSerialNumber(), expected.serial);
    EXPECT_EQ(disk.GetFileSystemName(), L"");
    EXPECT_EQ(disk.GetDriveTypeW(), DRIVE_UNKNOWN);
  }
  ScopedMountTable table("tmpfs / tmpfs rw 0 0\n");
  DiskInfo disk(folder.c_str());
  // Now the table claims that the root is a memory file system. Name and type follow the table,
  // while the total remains that of the real disk.
  EXPECT_EQ(disk.GetFileSystemName(), L"tmpfs");
  EXPECT_EQ(disk.GetDriveTypeW(), DRIVE_RAMDISK);
  EXPECT_EQ(disk.GetTotalString(), expected.total);
}

TEST(DiskInfo, DriveListHasOneLinePerDriveByMountPoint) {
  ScopedMountTable table(kMounts);
  // The old entry must be gone afterwards: the list is replaced, not added to.
  std::vector<std::wstring> lines{L"stale"};
  EXPECT_EQ(DiskInfo::GetDriveInfo(lines), 1);
  // Sorted by mount point, not in table order. Of the 11 entries, proc and tmpfs are left out and
  // the two mounts on /home share a line, which leaves 8.
  const std::wstring points[] = {L" /",       L"/home",    L"/media/u/My Disk", L"/mnt/9",
                                 L"/mnt/nfs", L"/mnt/smb", L"/mnt/ssh",         L"/run/media/u/CD"};
  ASSERT_EQ(lines.size(), std::size(points));  // no proc, no tmpfs; "%2s" pads the root
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(lines[i].starts_with(points[i] + L"  ")) << platform::to_utf8(lines[i]);
  }
  // The stick is not there: empty names, zero sizes.
  EXPECT_EQ(lines[2], L"/media/u/My Disk  " + ToStringX(0) + L"B " + ToStringX(0) + L"B " +
                          std::wstring(8, L' ') + L" " + std::wstring(20, L' ') + L" REMOVABLE   ");
  EXPECT_TRUE(lines[0].ends_with(L" FIXED       "));
  // The root exists on the machine running the test, so unlike the stick its line does carry the
  // file system name from the table.
  EXPECT_NE(lines[0].find(L"overlay "), std::wstring::npos);
}
