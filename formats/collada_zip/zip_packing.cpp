// Packing a folder or a file into an archive (Zip_Create of zip_archive.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "formats/collada_zip/block_deflate.h"
#include "formats/collada_zip/zip_archive.h"
#include "formats/collada_zip/zip_internal.h"
#include "formats/collada_zip/zip_output.h"
#include "platform/shared_file.h"
#include "platform/unique_fd.h"

using namespace zip_internal;

namespace {

namespace fs = std::filesystem;

// The end-of-central-directory record of an archive without members.
constexpr char kEmptyArchive[22] = {'P', 'K', 5, 6};
struct SourceEntry {
  std::string name;  // in the archive
  fs::path path;
  bool folder = false;
  std::int64_t mtime = 0;
  mode_t mode = 0;
};

SourceEntry entry_of(std::string name, const fs::path& path, const struct stat& st) {
  return SourceEntry{std::move(name), path, S_ISDIR(st.st_mode), std::int64_t(st.st_mtime),
                     st.st_mode & 07777};
}

// The files and folders below `folder` in name order; links and special
// files are left out, and so is `skip` (an archive written into the folder).
bool collect_folder(const fs::path& folder, const fs::path& skip, std::vector<SourceEntry>* out) {
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
  if (ec) return false;
  for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) return false;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
    if (it->path() == skip) continue;
    out->push_back(
        entry_of(it->path().lexically_relative(folder).generic_string(), it->path(), st));
  }
  std::sort(out->begin(), out->end(),
            [](const SourceEntry& a, const SourceEntry& b) { return a.name < b.name; });
  return true;
}

bool write_empty_archive(const std::wstring& archive) {
  platform::SharedFile file;
  return file.open(archive, platform::FileAccess::replace) == platform::OpenResult::opened &&
         file.write(kEmptyArchive, sizeof kEmptyArchive) && file.close();
}

int cancel_requested(zip_t*, void* state) {
  const ZipStop& stop = *static_cast<const ZipStop*>(state);
  return stop() ? 1 : 0;
}

// A large file handed to libzip already deflated, on two threads (see
// BlockDeflate): libzip copies a source that says it is deflated as it
// stands, with the size and CRC it reports. The file is opened and the
// deflaters are made only while libzip reads it, one file at a time.
class DeflatedFile {
 public:
  DeflatedFile(fs::path path, std::uint64_t size, int level)
      : m_path(std::move(path)), m_size(size), m_level(level) {
    zip_error_init(&m_error);
  }
  ~DeflatedFile() { zip_error_fini(&m_error); }
  DeflatedFile(const DeflatedFile&) = delete;
  DeflatedFile& operator=(const DeflatedFile&) = delete;

  static zip_int64_t call(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    if (command == ZIP_SOURCE_FREE) {
      // libzip's source owns it from zip_source_function on.
      std::unique_ptr<DeflatedFile> owned(static_cast<DeflatedFile*>(state));
      return 0;
    }
    auto* file = static_cast<DeflatedFile*>(state);
    // Nothing may be thrown through libzip's C code: no memory fails the
    // member instead.
    try {
      return file->answer(data, length, command);
    } catch (const std::bad_alloc&) {
      return file->fail(ZIP_ER_MEMORY, 0);
    }
  }

 private:
  bool read_all(std::span<unsigned char> into) {
    std::size_t done = 0;
    while (done < into.size()) {
      const ssize_t n = ::read(m_fd.get(), into.data() + done, into.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;  // the file shrank or cannot be read
      done += std::size_t(n);
    }
    return true;
  }

  zip_int64_t fail(int error, int system) {
    zip_error_set(&m_error, error, system);
    return -1;
  }

  zip_int64_t read(void* data, zip_uint64_t length) {
    if (m_piece.empty() && !m_ended) {
      if (!m_deflate->Next(&m_piece)) return fail(ZIP_ER_READ, errno);
      m_ended = m_piece.empty();
      if (m_ended) m_crc = m_deflate->Crc();
    }
    const std::size_t n = std::size_t(std::min<zip_uint64_t>(length, m_piece.size()));
    std::copy_n(m_piece.data(), n, static_cast<unsigned char*>(data));
    m_piece = m_piece.subspan(n);
    return zip_int64_t(n);
  }

  zip_int64_t answer(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_OPEN:
        m_fd = platform::UniqueFd(::open(m_path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!m_fd.valid()) return fail(ZIP_ER_OPEN, errno);
        m_deflate.emplace(
            m_size, [this](std::span<unsigned char> into) { return read_all(into); }, m_level);
        m_piece = {};
        m_ended = false;
        return 0;
      case ZIP_SOURCE_READ:
        return read(data, length);
      case ZIP_SOURCE_CLOSE:
        m_deflate.reset();
        m_fd.reset();
        return 0;
      case ZIP_SOURCE_STAT: {
        auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
        if (st == nullptr) return -1;
        st->size = m_size;
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
        // The CRC is known once the whole stream has been read, which is
        // when libzip asks for it.
        if (m_ended) {
          st->crc = m_crc;
          st->valid |= ZIP_STAT_CRC;
        }
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&m_error, data, length);
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE;
      default:
        return fail(ZIP_ER_OPNOTSUPP, 0);
    }
  }

  fs::path m_path;
  std::uint64_t m_size;
  int m_level;
  platform::UniqueFd m_fd;
  std::optional<BlockDeflate> m_deflate;
  std::span<const unsigned char> m_piece;
  bool m_ended = false;
  std::uint32_t m_crc = 0;
  zip_error_t m_error;
};

// The source of a file: above one deflate block it is deflated ahead on two
// threads, below that libzip deflates it.
zip_source_t* file_source(zip_t* za, const SourceEntry& e, int deflateLevel) {
  struct stat st {};
  if (::stat(e.path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      std::uint64_t(st.st_size) > kDeflateBlock) {
    auto deflated = std::make_unique<DeflatedFile>(e.path, std::uint64_t(st.st_size),
                                                   std::clamp(deflateLevel, 1, 9));
    zip_source_t* source = zip_source_function(za, DeflatedFile::call, deflated.get());
    if (source != nullptr) deflated.release();  // freed through the source
    return source;
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(e.path.c_str(), 0, -1, &error);
  zip_error_fini(&error);
  return source;
}

bool add_entry(zip_t* za, const SourceEntry& e, int deflateLevel) {
  zip_int64_t index = -1;
  if (e.folder) {
    index = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
  } else {
    zip_source_t* source = file_source(za, e, deflateLevel);
    if (source == nullptr) return false;
    index = zip_file_add(za, e.name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
      zip_source_free(source);
      return false;
    }
    zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE,
                             zip_uint32_t(std::clamp(deflateLevel, 1, 9)));
  }
  if (index < 0) return false;
  const mode_t type = e.folder ? S_IFDIR : S_IFREG;
  zip_file_set_external_attributes(za, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX,
                                   zip_uint32_t(type | e.mode) << 16);
  zip_file_set_mtime(za, zip_uint64_t(index), time_t(e.mtime), 0);
  return true;
}

}  // namespace

ZipResult Zip_Create(const std::wstring& source, const std::wstring& archive, const ZipStop& stop,
                     int deflateLevel) {
  fs::path from = fs::absolute(native(source)).lexically_normal();
  if (!from.has_filename()) from = from.parent_path();
  const fs::path to = fs::absolute(native(archive)).lexically_normal();
  struct stat st {};
  if (from.empty() || ::stat(from.c_str(), &st) != 0) return failure(L"nothing to pack");

  std::vector<SourceEntry> entries;
  if (S_ISDIR(st.st_mode)) {
    if (!collect_folder(from, to, &entries)) return failure(L"cannot read the folder");
  } else if (S_ISREG(st.st_mode)) {
    entries.push_back(entry_of(from.filename().string(), from, st));
  } else {
    return failure(L"neither a file nor a folder");
  }
  std::error_code ec;
  fs::create_directories(to.parent_path(), ec);
  if (entries.empty()) {
    return write_empty_archive(wide(to.string())) ? success()
                                                  : failure(L"cannot write the archive");
  }

  std::wstring why;
  Archive za(Zip_OpenNew(wide(to.string()), &why));
  if (!za) return failure(L"cannot write the archive: " + why);
  if (stop)
    zip_register_cancel_callback_with_state(za.get(), cancel_requested, nullptr,
                                            const_cast<ZipStop*>(&stop));
  for (const SourceEntry& e : entries) {
    if (!add_entry(za.get(), e, deflateLevel)) return failure(L"cannot add " + wide(e.name));
  }
  if (zip_close(za.get()) != 0)
    return failure(L"cannot write the archive: " + archive_error(za.get()));
  za.release();  // closed
  return success();
}
