#include "formats/collada_zip/zip_archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "document/utf8_text.h"
#include "formats/collada_zip/block_deflate.h"
#include "formats/collada_zip/zip_internal.h"
#include "platform/leftovers.h"
#include "platform/machine_room.h"
#include "platform/shared_file.h"
#include "platform/text_codec.h"
#include "platform/unique_fd.h"

using namespace zip_internal;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlock = std::size_t{1} << 16;
constexpr std::size_t kMaxNameDepth = 256;
// Windows' attribute of a link or junction.
constexpr zip_uint32_t kReparsePoint = 0x400;

// ---------------------------------------------------------------------------
// Checking members

// One member as unpacking will make it.
struct CheckedMember {
  ZipMember member;
  std::vector<std::string> parts;  // the name's components
  zip_uint64_t index = 0;
  std::int64_t mtime = 0;
  mode_t mode = 0644;
};

// The raw name as UTF-8: names that are not UTF-8 come from Windows' own
// zip folders, which write code page 932 here.
std::string decoded_name(std::string raw) {
  if (IsValidUtf8(raw)) return raw;
  return platform::to_utf8(platform::from_cp932(raw));
}

// The components of a member name; false with the reason when the name could
// leave the folder it is unpacked into.
bool split_name(std::string name, std::vector<std::string>* parts, std::wstring* why) {
  std::replace(name.begin(), name.end(), '\\', '/');
  const auto is_letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!name.empty() && name.front() == '/') {
    *why = L"absolute member name";
    return false;
  }
  if (name.size() >= 2 && is_letter(name[0]) && name[1] == ':') {
    *why = L"member name with a drive";
    return false;
  }
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part(name.data() + start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      *why = L"member name leaving the folder";
      return false;
    }
    parts->emplace_back(part);
  }
  if (parts->empty()) {
    *why = L"empty member name";
    return false;
  }
  if (parts->size() > kMaxNameDepth) {
    *why = L"member name nested too deeply";
    return false;
  }
  return true;
}

// The member's kind from its external attributes: false for anything but a
// plain file or folder.
bool plain_kind(zip_t* za, zip_uint64_t index, bool* folder, mode_t* mode) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &system, &attributes) != 0) return true;
  if (system == ZIP_OPSYS_UNIX || system == ZIP_OPSYS_OS_X) {
    const mode_t unix_mode = attributes >> 16;
    const mode_t type = unix_mode & S_IFMT;
    if (type != 0 && type != S_IFREG && type != S_IFDIR) return false;
    if (type == S_IFDIR) *folder = true;
    // Owner read and write stay; set-id and sticky bits never come along.
    if (unix_mode != 0) *mode = (unix_mode & 0777) | 0600;
  } else if (system == ZIP_OPSYS_DOS || system == ZIP_OPSYS_WINDOWS_NTFS ||
             system == ZIP_OPSYS_VFAT) {
    if (attributes & kReparsePoint) return false;
    if (attributes & 0x10) *folder = true;
  }
  return true;
}

// Every member checked, or the reason the archive is refused.
ZipResult check_members(zip_t* za, const ZipLimits& limits, std::vector<CheckedMember>* out) {
  const zip_int64_t count = zip_get_num_entries(za, 0);
  if (count < 0) return failure(L"unreadable archive");
  if (zip_uint64_t(count) > limits.maxMembers) return failure(L"too many members");
  out->reserve(std::size_t(count));
  std::uint64_t total = 0;
  for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW);
    if (raw == nullptr || zip_stat_index(za, i, 0, &st) != 0) {
      return failure(L"unreadable member: " + archive_error(za));
    }
    CheckedMember m;
    m.index = i;
    std::string name = decoded_name(raw);
    m.member.folder = !name.empty() && (name.back() == '/' || name.back() == '\\');
    std::wstring why;
    if (!split_name(name, &m.parts, &why)) return failure(why + L": " + wide(name));
    if (!plain_kind(za, i, &m.member.folder, &m.mode)) {
      return failure(L"member is a link or special file: " + wide(name));
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
      return failure(L"encrypted member: " + wide(name));
    }
    if ((st.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(st.comp_method, 0)) {
      return failure(L"member packed by an unknown method: " + wide(name));
    }
    if (!m.member.folder) {
      m.member.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
      m.member.packedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? st.comp_size : 0;
    }
    if (m.member.size > limits.maxTotalBytes - total) {
      return failure(L"archive unpacks too large: to " + std::to_wstring(total + m.member.size) +
                     L" bytes or more, over the " + std::to_wstring(limits.maxTotalBytes) +
                     L" it may take");
    }
    if (limits.maxRatio != 0 && m.member.size > kZipRatioFloor &&
        m.member.size / std::max<std::uint64_t>(m.member.packedSize, 1) > limits.maxRatio) {
      return failure(L"member unpacks far beyond its packed size: " + wide(name));
    }
    total += m.member.size;
    m.mtime = (st.valid & ZIP_STAT_MTIME) ? std::int64_t(st.mtime) : 0;
    std::string joined;
    for (const std::string& part : m.parts) joined += (joined.empty() ? "" : "/") + part;
    m.member.name = wide(joined);
    out->push_back(std::move(m));
  }
  return success();
}

Archive open_for_reading(const std::wstring& archive, ZipResult* result) {
  int error = 0;
  zip_t* za = zip_open(native(archive).c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (za == nullptr) {
    zip_error_t ze;
    zip_error_init_with_code(&ze, error);
    *result = failure(L"not a readable zip archive: " + wide(zip_error_strerror(&ze)));
    zip_error_fini(&ze);
  }
  return Archive(za);
}

}  // namespace

// An archive open for reading, every member checked once.
struct ZipReader::Opened {
  Archive za;
  std::uint64_t size = 0;  // of the archive file
  std::vector<CheckedMember> checked;
  ZipResult result;
  std::vector<ZipMember> members;
};

namespace {

// The archive opened and every member checked; no archive, with the reason
// in the result, when it is refused.
void open_checked(const std::wstring& archive, const ZipLimits& limits, ZipReader::Opened* o) {
  o->za = open_for_reading(archive, &o->result);
  if (!o->za) return;
  o->result = check_members(o->za.get(), limits, &o->checked);
  std::error_code ec;
  o->size = fs::file_size(native(archive), ec);
  if (o->result && ec) o->result = failure(L"not a readable zip archive: " + wide(ec.message()));
  if (!o->result) {
    o->za.reset();
    o->checked.clear();
    return;
  }
  o->members.reserve(o->checked.size());
  for (const CheckedMember& m : o->checked) o->members.push_back(m.member);
}

// ---------------------------------------------------------------------------
// Reading a member

// Deflate gives at most 1032 bytes from one.
constexpr std::uint64_t kDeflateRatio = 1032;

std::wstring damaged(const CheckedMember& m) { return L"damaged member " + m.member.name; }

ZipResult damaged(const CheckedMember& m, zip_file_t* file) {
  return failure(damaged(m) + L": " + wide(zip_file_strerror(file)));
}

// libzip's own stream, which checks the checksum as it reaches the end.
class StreamSource final : public ZipMemberStream {
 public:
  StreamSource(MemberFile in, const CheckedMember& m) : m_in(std::move(in)), m_member(m) {}

  ZipResult Fill(char* to, std::size_t size) override {
    for (std::size_t got = 0; got < size;) {
      const zip_int64_t n = zip_fread(m_in.get(), to + got, size - got);
      if (n < 0) return damaged(m_member, m_in.get());
      if (n == 0) return failure(L"member shorter than declared: " + m_member.member.name);
      got += std::size_t(n);
    }
    return success();
  }

  ZipResult End() override {
    char extra = 0;
    const zip_int64_t n = zip_fread(m_in.get(), &extra, 1);
    if (n < 0) return damaged(m_member, m_in.get());
    if (n > 0) return failure(L"member larger than declared: " + m_member.member.name);
    return success();
  }

 private:
  MemberFile m_in;
  const CheckedMember& m_member;
};

// A deflated member's packed bytes through ISA-L's inflater, about twice
// as fast as zlib's stream, taken in pieces and checksummed as it goes.
class InflatedSource final : public ZipMemberStream {
 public:
  InflatedSource(MemberFile in, const CheckedMember& m, std::uint32_t crc)
      : m_in(std::move(in)),
        m_member(m),
        m_crc(crc),
        m_packed(std::make_unique_for_overwrite<std::uint8_t[]>(kBlock)),
        m_state(std::make_unique_for_overwrite<inflate_state>()) {
    isal_inflate_init(m_state.get());
    m_state->crc_flag = ISAL_GZIP_NO_HDR;
  }

  ZipResult Fill(char* to, std::size_t size) override {
    std::size_t got = 0;
    if (!Inflate(to, size, &got)) return failure(damaged(m_member));
    if (got < size) return failure(L"member shorter than declared: " + m_member.member.name);
    return success();
  }

  ZipResult End() override {
    char extra = 0;
    std::size_t got = 0;
    if (!Inflate(&extra, 1, &got)) return failure(damaged(m_member));
    if (got > 0) return failure(L"member larger than declared: " + m_member.member.name);
    if (m_state->crc != m_crc) return failure(damaged(m_member) + L": CRC error");
    return success();
  }

 private:
  // Inflates into [to, to + size) until it is full or the stream ends;
  // false for a damaged stream or one cut short.
  bool Inflate(char* to, std::size_t size, std::size_t* got) {
    inflate_state& s = *m_state;
    while (*got < size && s.block_state != ISAL_BLOCK_FINISH) {
      if (s.avail_in == 0 && !m_inputEnd) {
        const zip_int64_t n = zip_fread(m_in.get(), m_packed.get(), kBlock);
        if (n < 0) return false;
        m_inputEnd = n == 0;
        s.next_in = m_packed.get();
        s.avail_in = std::uint32_t(n);
      }
      s.next_out = reinterpret_cast<std::uint8_t*>(to + *got);
      s.avail_out = std::uint32_t(std::min<std::size_t>(size - *got, kMaxOut));
      const std::uint32_t in = s.avail_in;
      const std::uint32_t out = s.avail_out;
      const isal_block_state state = s.block_state;
      if (isal_inflate(&s) < 0) return false;
      *got += out - s.avail_out;
      // Each call goes as far as its input lets it: one that changes
      // nothing never will (a stream cut short, at the input's end).
      if (s.avail_in == in && s.avail_out == out && s.block_state == state) return false;
    }
    return true;
  }

  static constexpr std::size_t kMaxOut = std::numeric_limits<std::uint32_t>::max();

  MemberFile m_in;
  const CheckedMember& m_member;
  std::uint32_t m_crc;
  std::unique_ptr<std::uint8_t[]> m_packed;
  std::unique_ptr<inflate_state> m_state;
  bool m_inputEnd = false;
};

constexpr std::uint64_t kReadAheadFloor = std::uint64_t{4} << 20;

// A large member inflated a few blocks ahead on a thread of its own while
// its reader takes the blocks before, so that inflating, for any archive,
// overlaps with what the reader does with the bytes; the blocks are reused,
// so that the member never stands in memory whole.
class ReadAheadSource final : public ZipMemberStream {
 public:
  ReadAheadSource(std::unique_ptr<ZipMemberStream> in, std::uint64_t size)
      : m_in(std::move(in)), m_size(size) {
    for (Block& block : m_blocks) block.bytes = std::make_unique_for_overwrite<char[]>(kBlock);
  }

  // Starts inflating; false when no thread could be started, and then the
  // member is taken back to be read as it is.
  bool Start() {
    try {
      m_worker = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }
  std::unique_ptr<ZipMemberStream> TakeBack() { return std::move(m_in); }

  ~ReadAheadSource() override {
    if (!m_worker.joinable()) return;
    {
      const std::lock_guard lock(m_mutex);
      m_stop = true;
    }
    m_changed.notify_all();
    m_worker.join();
  }

  ReadAheadSource(const ReadAheadSource&) = delete;
  ReadAheadSource& operator=(const ReadAheadSource&) = delete;

  ZipResult Fill(char* to, std::size_t size) override {
    while (size > 0) {
      Block* block = nullptr;
      {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_made > m_taken || !m_result || m_ended; });
        if (m_made == m_taken) return m_result ? failure(L"member read past its end") : m_result;
        block = &m_blocks[m_taken % kBlocks];
      }
      // The worker leaves a block alone until it is taken.
      const std::size_t n = std::min(size, block->size - m_at);
      std::memcpy(to, block->bytes.get() + m_at, n);
      to += n;
      size -= n;
      m_at += n;
      m_read += n;
      if (m_at == block->size) {
        {
          const std::lock_guard lock(m_mutex);
          ++m_taken;
        }
        m_at = 0;
        m_changed.notify_all();
      }
    }
    return success();
  }

  ZipResult End() override {
    // The worker would wait for room for the blocks not read.
    if (m_read != m_size) return failure(L"member not read to its end");
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_ended || !m_result; });
    return m_result ? m_end : m_result;
  }

 private:
  void Run() {
    for (std::uint64_t made = 0, left = m_size; left > 0; ++made) {
      {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stop || made - m_taken < kBlocks; });
        if (m_stop) return;
      }
      Block& block = m_blocks[made % kBlocks];
      block.size = std::size_t(std::min<std::uint64_t>(left, kBlock));
      ZipResult result = m_in->Fill(block.bytes.get(), block.size);
      left -= block.size;
      {
        const std::lock_guard lock(m_mutex);
        if (result)
          ++m_made;
        else
          m_result = std::move(result);
      }
      m_changed.notify_all();
      if (!m_result) return;
    }
    ZipResult end = m_in->End();
    {
      const std::lock_guard lock(m_mutex);
      m_end = std::move(end);
      m_ended = true;
    }
    m_changed.notify_all();
  }

  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  static constexpr std::size_t kBlocks = 4;

  struct Block {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
  };

  std::unique_ptr<ZipMemberStream> m_in;
  std::uint64_t m_size;
  std::array<Block, kBlocks> m_blocks;
  std::size_t m_at = 0;      // in the block being taken; the reader's alone
  std::uint64_t m_read = 0;  // bytes taken; the reader's alone
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::uint64_t m_made = 0;        // blocks inflated
  std::uint64_t m_taken = 0;       // blocks read wholly
  ZipResult m_result = success();  // a failure stops both sides
  ZipResult m_end;
  bool m_ended = false;
  bool m_stop = false;
  std::thread m_worker;
};

// How a member is packed: deflated with a known checksum, which the fast
// inflaters need, or anything libzip's stream reads, which checks the
// checksum itself. Failure for a deflated member no inflater could give.
ZipResult packing_of(zip_t* za, const CheckedMember& m, std::uint64_t archiveSize, bool* deflated,
                     std::uint32_t* crc) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, m.index, 0, &st) != 0)
    return failure(L"unreadable member: " + archive_error(za));
  *deflated = (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE &&
              (st.valid & ZIP_STAT_CRC);
  *crc = st.crc;
  if (!*deflated) return success();
  if (m.member.packedSize > archiveSize || m.member.size / kDeflateRatio > m.member.packedSize)
    return failure(L"member larger than declared: " + m.member.name);
  return success();
}

// The member's bytes in pieces from the fastest source that checks them.
std::unique_ptr<ZipMemberStream> open_source(zip_t* za, const CheckedMember& m,
                                             std::uint64_t archiveSize, ZipResult* result) {
  bool deflated = false;
  std::uint32_t crc = 0;
  *result = packing_of(za, m, archiveSize, &deflated, &crc);
  if (!*result) return nullptr;
  MemberFile in(zip_fopen_index(za, m.index, deflated ? ZIP_FL_COMPRESSED : 0));
  if (!in) {
    *result = failure(L"cannot read a member: " + archive_error(za));
    return nullptr;
  }
  if (deflated) return std::make_unique<InflatedSource>(std::move(in), m, crc);
  return std::make_unique<StreamSource>(std::move(in), m);
}

// A file member named as Zip_List names it.
const CheckedMember* find_file(const std::vector<CheckedMember>& members,
                               const std::wstring& member, ZipResult* result) {
  const auto at = std::find_if(members.begin(), members.end(), [&](const CheckedMember& m) {
    return !m.member.folder && m.member.name == member;
  });
  if (at == members.end()) {
    *result = failure(L"no such member: " + member);
    return nullptr;
  }
  return &*at;
}

// A deflated member's packed bytes read raw and unpacked by libdeflate,
// faster still than ISA-L's pieces, into exactly the declared size (in two
// halves at once where the suite's own block deflater packed it); then
// checked against the member's CRC.
ZipResult inflate_whole(zip_t* za, const CheckedMember& m, std::uint32_t crc, char* out) {
  const auto packed = std::make_unique_for_overwrite<char[]>(std::size_t(m.member.packedSize));
  {
    const MemberFile in(zip_fopen_index(za, m.index, ZIP_FL_COMPRESSED));
    if (!in) return failure(L"cannot read a member: " + archive_error(za));
    for (std::size_t got = 0; got < m.member.packedSize;) {
      const zip_int64_t n =
          zip_fread(in.get(), packed.get() + got, std::size_t(m.member.packedSize) - got);
      if (n <= 0) return failure(damaged(m));
      got += std::size_t(n);
    }
  }
  const std::size_t size = std::size_t(m.member.size);
  // A member this suite packed inflates on two threads; where that does not
  // give the expected CRC, the inflater of the whole stream says why.
  std::uint32_t split = 0;
  if (BlockInflate(
          {reinterpret_cast<const unsigned char*>(packed.get()), std::size_t(m.member.packedSize)},
          {reinterpret_cast<unsigned char*>(out), size}, &split) &&
      split == crc)
    return success();
  const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (inflater == nullptr) return failure(L"out of memory");
  std::size_t got = 0;
  const libdeflate_result r = libdeflate_deflate_decompress(
      inflater.get(), packed.get(), std::size_t(m.member.packedSize), out, size, &got);
  if (r == LIBDEFLATE_INSUFFICIENT_SPACE)
    return failure(L"member larger than declared: " + m.member.name);
  if (r != LIBDEFLATE_SUCCESS) return failure(damaged(m));
  if (got != size) return failure(L"member shorter than declared: " + m.member.name);
  if (libdeflate_crc32(0, out, size) != crc) return failure(damaged(m) + L": CRC error");
  return success();
}

// The whole member into `bytes` (a std::string or std::vector<char>).
template <typename Bytes>
ZipResult read_whole(const ZipReader::Opened& o, const std::wstring& member, Bytes* bytes) {
  bytes->clear();
  if (!o.result) return o.result;
  ZipResult result;
  const CheckedMember* found = find_file(o.checked, member, &result);
  if (found == nullptr) return result;
  bool deflated = false;
  std::uint32_t crc = 0;
  result = packing_of(o.za.get(), *found, o.size, &deflated, &crc);
  if (!result) return result;
  bytes->resize(std::size_t(found->member.size));
  if (deflated) {
    result = inflate_whole(o.za.get(), *found, crc, bytes->data());
  } else if (const auto source = open_source(o.za.get(), *found, o.size, &result)) {
    result = source->Fill(bytes->data(), bytes->size());
    if (result) result = source->End();
  }
  if (!result) bytes->clear();
  return result;
}

// ---------------------------------------------------------------------------
// Unpacking

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

// The folder of the member's last component, made inside the staging
// folder; folders are opened without following links.
platform::UniqueFd open_parent(int root, const CheckedMember& m, std::size_t depth,
                               std::wstring* why) {
  platform::UniqueFd dir(::fcntl(root, F_DUPFD_CLOEXEC, 0));
  for (std::size_t k = 0; k < depth && dir.valid(); ++k) {
    const char* part = m.parts[k].c_str();
    if (::mkdirat(dir.get(), part, 0755) != 0 && errno != EEXIST) {
      *why = L"cannot make a folder: " + errno_text(errno);
      return {};
    }
    dir = platform::UniqueFd(
        ::openat(dir.get(), part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.valid()) *why = L"member names a file as a folder: " + m.member.name;
  }
  return dir;
}

ZipResult unpack_file(zip_t* za, int root, const CheckedMember& m, std::uint64_t archiveSize,
                      const ZipStop& stop, std::vector<char>& buffer) {
  std::wstring why;
  const platform::UniqueFd dir = open_parent(root, m, m.parts.size() - 1, &why);
  if (!dir.valid()) return failure(why);
  platform::UniqueFd out(::openat(dir.get(), m.parts.back().c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, m.mode));
  if (!out.valid()) {
    return failure(errno == EEXIST ? L"member appears twice: " + m.member.name
                                   : L"cannot write a member: " + errno_text(errno));
  }
  ZipResult result;
  const std::unique_ptr<ZipMemberStream> source = open_source(za, m, archiveSize, &result);
  if (source == nullptr) return result;
  for (std::uint64_t left = m.member.size; left > 0;) {
    if (stop && stop()) return failure(L"stopped");
    const std::size_t n = std::size_t(std::min<std::uint64_t>(left, buffer.size()));
    result = source->Fill(buffer.data(), n);
    if (!result) return result;
    if (!write_all(out.get(), buffer.data(), n)) {
      return failure(L"cannot write a member: " + errno_text(errno));
    }
    left -= n;
  }
  result = source->End();
  if (!result) return result;
  if (m.mtime > 0) {
    const timespec times[2] = {{m.mtime, 0}, {m.mtime, 0}};
    ::futimens(out.get(), times);
  }
  if (!out.close()) return failure(L"cannot write a member: " + errno_text(errno));
  return success();
}

// A private folder beside the target, removed again unless it is kept; a
// work folder of the process until then (platform/leftovers.h).
class Staging {
 public:
  explicit Staging(const fs::path& target) {
    std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX"));
    if (!platform::make_work_folder_like(pattern)) return;
    path_ = pattern;
    fd_ =
        platform::UniqueFd(::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  ~Staging() {
    if (path_.empty()) return;
    // Found by what is open: moved into place as a whole, it is none of
    // the process's work any more, and nothing stands at its name.
    const platform::Leftover registration = fd_.valid()
                                                ? platform::take_work_folder(fd_.get())
                                                : platform::take_work_folder(path_.string());
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;

  bool valid() const { return fd_.valid(); }
  int fd() const { return fd_.get(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
  platform::UniqueFd fd_;
};

// Moves what `from` holds into `to`, folder into folder; files of the same
// name are replaced, and nothing in `to` is followed through a link.
ZipResult merge_into(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(from, ec)) {
    const fs::path target = to / entry.path().filename();
    struct stat existing {};
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    const bool folder = entry.is_directory(ec) && !entry.is_symlink(ec);
    if (exists && folder && S_ISDIR(existing.st_mode)) {
      const ZipResult inner = merge_into(entry.path(), target);
      if (!inner) return inner;
      continue;
    }
    if (exists && (folder || S_ISDIR(existing.st_mode))) {
      return failure(L"a file and a folder of one name: " + wide(target.string()));
    }
    if (::rename(entry.path().c_str(), target.c_str()) != 0) {
      return failure(L"cannot move a member into place: " + errno_text(errno));
    }
  }
  if (ec) return failure(L"cannot read the unpacked folder: " + wide(ec.message()));
  return success();
}

ZipResult move_into_place(const Staging& staging, const fs::path& target) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (::rename(staging.path().c_str(), target.c_str()) == 0) return success();
    return failure(L"cannot make the folder: " + errno_text(errno));
  }
  if (!S_ISDIR(st.st_mode)) return failure(L"the target is not a folder");
  // An empty folder is replaced at once; otherwise the members join it.
  if (::rename(staging.path().c_str(), target.c_str()) == 0) return success();
  if (errno != ENOTEMPTY && errno != EEXIST) {
    return failure(L"cannot fill the folder: " + errno_text(errno));
  }
  return merge_into(staging.path(), target);
}

}  // namespace

std::uint64_t Zip_LoadBudget(std::uint64_t archiveBytes, std::uint64_t machineBytes) {
  const std::uint64_t times = archiveBytes > kZipLoadCeiling / kZipLoadTimes
                                  ? kZipLoadCeiling
                                  : archiveBytes * kZipLoadTimes;
  std::uint64_t budget = std::min(kZipLoadCeiling, std::max(kZipLoadFloor, times));
  if (machineBytes > 0) budget = std::min(budget, machineBytes / 4);
  return budget;
}

std::uint64_t Zip_LoadBudget(const std::wstring& archive) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(native(archive), ec);
  return Zip_LoadBudget(ec ? 0 : std::uint64_t(size), platform::physical_memory());
}

ZipReader::ZipReader(const std::wstring& archive, const ZipLimits& limits)
    : m_opened(std::make_unique<Opened>()) {
  open_checked(archive, limits, m_opened.get());
}

ZipReader::~ZipReader() = default;

const ZipResult& ZipReader::Result() const { return m_opened->result; }

const std::vector<ZipMember>& ZipReader::Members() const { return m_opened->members; }

ZipResult ZipReader::ReadMember(const std::wstring& member, std::string* bytes) {
  return read_whole(*m_opened, member, bytes);
}

ZipResult ZipReader::ReadMember(const std::wstring& member, std::vector<char>* bytes) {
  return read_whole(*m_opened, member, bytes);
}

std::unique_ptr<ZipMemberStream> ZipReader::OpenMember(const std::wstring& member,
                                                       ZipResult* result) {
  const Opened& o = *m_opened;
  *result = o.result;
  if (!o.result) return nullptr;
  const CheckedMember* found = find_file(o.checked, member, result);
  if (found == nullptr) return nullptr;
  std::unique_ptr<ZipMemberStream> source = open_source(o.za.get(), *found, o.size, result);
  // A small member is inflated before a thread would have started.
  if (source == nullptr || found->member.size < kReadAheadFloor) return source;
  auto ahead = std::make_unique<ReadAheadSource>(std::move(source), found->member.size);
  if (!ahead->Start()) return ahead->TakeBack();
  return ahead;
}

ZipResult ZipReader::Extract(const std::wstring& folder, const ZipStop& stop, const ZipPick& pick) {
  const Opened& o = *m_opened;
  if (!o.result) return o.result;
  fs::path target = fs::absolute(native(folder)).lexically_normal();
  if (!target.has_filename()) target = target.parent_path();
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  std::uint64_t bytes = 0;
  for (const CheckedMember& m : o.checked)
    if (!pick || pick(m.member)) bytes += m.member.size;
  const std::optional<std::uint64_t> room =
      platform::free_disk(wide(target.parent_path().string()));
  if (room && (*room < kZipDiskReserve || *room - kZipDiskReserve < bytes)) {
    return failure(L"not enough free disk to unpack: " + std::to_wstring(bytes) + L" bytes, " +
                   std::to_wstring(*room) + L" free");
  }
  const Staging staging(target);
  if (!staging.valid()) return failure(L"cannot make a folder beside " + wide(target.string()));

  std::vector<char> buffer(kBlock);
  for (const CheckedMember& m : o.checked) {
    if (stop && stop()) return failure(L"stopped");
    if (pick && !pick(m.member)) continue;
    if (m.member.folder) {
      std::wstring why;
      if (!open_parent(staging.fd(), m, m.parts.size(), &why).valid()) return failure(why);
      continue;
    }
    const ZipResult result = unpack_file(o.za.get(), staging.fd(), m, o.size, stop, buffer);
    if (!result) return result;
  }
  return move_into_place(staging, target);
}

ZipListing Zip_List(const std::wstring& archive, const ZipLimits& limits) {
  const ZipReader reader(archive, limits);
  return ZipListing{reader.Result(), reader.Members()};
}

ZipResult Zip_ReadMember(const std::wstring& archive, const std::wstring& member,
                         const ZipLimits& limits, std::string* bytes) {
  return ZipReader(archive, limits).ReadMember(member, bytes);
}

ZipResult Zip_ReadMember(const std::wstring& archive, const std::wstring& member,
                         const ZipLimits& limits, std::vector<char>* bytes) {
  return ZipReader(archive, limits).ReadMember(member, bytes);
}

ZipResult Zip_Extract(const std::wstring& archive, const std::wstring& folder,
                      const ZipLimits& limits, const ZipStop& stop, const ZipPick& pick) {
  return ZipReader(archive, limits).Extract(folder, stop, pick);
}
