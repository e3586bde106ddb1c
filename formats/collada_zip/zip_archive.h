// Zip archives over libzip: a folder or a file packed into an archive, and an
// archive listed and unpacked into a folder. This is the one zip code of the
// suite: the in-process archive services and the archiver program qZIP both
// use it.
//
// Unpacking never trusts the archive. Every member is checked before anything
// is written: its name must stay inside the target folder (no absolute name,
// no drive, no ".."), it must be a plain file or folder (no link, device or
// pipe), not encrypted, and the member count and the total unpacked size are
// bounded. Members are written into a private staging folder beside the
// target, through descriptors that never follow a link, and moved into place
// only when every member came out whole; a refused or broken archive leaves
// nothing behind. Member names are UTF-8, or code page 932 where they are not
// (archives made on Windows); "\" counts as a separator. An archive inside
// the archive is unpacked as the file it is, never opened. Deflated members
// are inflated by libdeflate when read into memory whole (on two threads
// where the member was packed in blocks here) and by ISA-L when unpacked or
// read in pieces (a large member read in pieces a few blocks ahead, on a
// thread of its own), each several times faster than libzip's zlib stream,
// and checked against their CRC.
//
// Packing writes the archive through a temporary file that replaces the
// target only when it is complete (libzip's own way of writing), at deflate
// level 6 as Debian's zip uses by default (or the level asked for), with the
// files' times and permission bits. Links and special files in a packed
// folder are left out.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Bounds of one unpacking.
struct ZipLimits {
  std::uint32_t maxMembers = 100000;
  std::uint64_t maxTotalBytes = std::uint64_t{4} << 30;
  // A member above kZipRatioFloor bytes that unpacks to more than this many
  // times its packed size is refused (a zip bomb); 0 sets no bound.
  std::uint64_t maxRatio = 0;
};

inline constexpr std::uint64_t kZipRatioFloor = std::uint64_t{1} << 20;

// What an archive read as a model may unpack in all, into memory or a
// folder: kZipLoadTimes its own size (a zip bomb unpacks to a thousand
// times), at least kZipLoadFloor (a small archive of plain text may pack
// well), and never more than kZipLoadCeiling or a quarter of the machine's
// memory (0: not known).
inline constexpr std::uint64_t kZipLoadTimes = 32;
inline constexpr std::uint64_t kZipLoadFloor = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kZipLoadCeiling = std::uint64_t{2} << 30;
std::uint64_t Zip_LoadBudget(std::uint64_t archiveBytes, std::uint64_t machineBytes);
// The same for an archive file on this machine.
std::uint64_t Zip_LoadBudget(const std::wstring& archive);

// Unpacking into a folder leaves at least this much of its file system free.
inline constexpr std::uint64_t kZipDiskReserve = std::uint64_t{64} << 20;

// A member as the archive declares it.
struct ZipMember {
  std::wstring name;  // relative, "/"-separated, without a trailing "/"
  bool folder = false;
  std::uint64_t size = 0;        // unpacked
  std::uint64_t packedSize = 0;  // as stored
};

// What an operation reports: ok, or the reason it refused or failed.
struct ZipResult {
  bool ok = false;
  std::wstring error;

  explicit operator bool() const { return ok; }
};

struct ZipListing {
  ZipResult result;
  std::vector<ZipMember> members;  // in archive order; empty unless result.ok
};

// Asked between files and blocks; true stops the operation, which then
// fails and leaves nothing behind.
using ZipStop = std::function<bool()>;

// Debian's zip by default.
inline constexpr int kZipDeflateLevel = 6;

// Packs `source` into `archive` (replaced when it exists): a folder's
// entries at the archive's root, or the single file. An empty folder gives
// an empty archive (the 22-byte end record). A lower deflate level (1 to 9)
// packs large files several times faster into a somewhat larger archive.
ZipResult Zip_Create(const std::wstring& source, const std::wstring& archive,
                     const ZipStop& stop = {}, int deflateLevel = kZipDeflateLevel);

// The members of the archive, each checked as for unpacking.
ZipListing Zip_List(const std::wstring& archive, const ZipLimits& limits = {});

// The bytes of one member (named as Zip_List names it), read into memory
// with every member checked as for unpacking: a refused archive gives
// nothing, and no more than the member's declared size is read.
ZipResult Zip_ReadMember(const std::wstring& archive, const std::wstring& member,
                         const ZipLimits& limits, std::string* bytes);
ZipResult Zip_ReadMember(const std::wstring& archive, const std::wstring& member,
                         const ZipLimits& limits, std::vector<char>* bytes);

// Which members to unpack: every member is checked all the same.
using ZipPick = std::function<bool(const ZipMember&)>;

// Unpacks every member (that `pick` takes) into `folder`, which is made
// with its parents when missing; members already there of the same name
// are replaced. Refused, before anything is written, when the members
// would leave less than kZipDiskReserve free on the folder's file system.
ZipResult Zip_Extract(const std::wstring& archive, const std::wstring& folder,
                      const ZipLimits& limits = {}, const ZipStop& stop = {},
                      const ZipPick& pick = {});

// A member's unpacked bytes in order, in pieces as the reader asks for
// them, checked as they come.
class ZipMemberStream {
 public:
  virtual ~ZipMemberStream() = default;
  // Fills [to, to + size) wholly, or tells why not.
  virtual ZipResult Fill(char* to, std::size_t size) = 0;
  // After the declared size: whether the member ends there, whole (its
  // checksum too).
  virtual ZipResult End() = 0;
};

// An archive opened once, every member checked once as for unpacking, for
// a caller that lists it, reads members and unpacks it: the functions
// above each open the archive anew.
class ZipReader {
 public:
  explicit ZipReader(const std::wstring& archive, const ZipLimits& limits = {});
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  // Ok, or why the archive was refused; a refused one reads nothing.
  const ZipResult& Result() const;
  // As Zip_List gives them.
  const std::vector<ZipMember>& Members() const;
  // As Zip_ReadMember and Zip_Extract.
  ZipResult ReadMember(const std::wstring& member, std::string* bytes);
  ZipResult ReadMember(const std::wstring& member, std::vector<char>* bytes);
  ZipResult Extract(const std::wstring& folder, const ZipStop& stop = {}, const ZipPick& pick = {});
  // A member to read in pieces, for a reader that takes its text as it
  // comes instead of a copy of the whole; null, and why in result, when
  // the member cannot be read. Valid while the reader is.
  std::unique_ptr<ZipMemberStream> OpenMember(const std::wstring& member, ZipResult* result);

  struct Opened;

 private:
  std::unique_ptr<Opened> m_opened;
};
