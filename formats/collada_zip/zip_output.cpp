#include "formats/collada_zip/zip_output.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/shared_file.h"
#include "platform/text_codec.h"

namespace {

// The archive's file, as a libzip source that only writes: the archive is
// always made new, so there is nothing to read, and the file says it does
// not exist yet.
class ArchiveFile {
 public:
  explicit ArchiveFile(std::wstring path) : m_path(std::move(path)) { zip_error_init(&m_error); }
  ~ArchiveFile() { zip_error_fini(&m_error); }
  ArchiveFile(const ArchiveFile&) = delete;
  ArchiveFile& operator=(const ArchiveFile&) = delete;

  static zip_int64_t Command(void* state, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* self = static_cast<ArchiveFile*>(state);
    if (cmd == ZIP_SOURCE_FREE) {
      const std::unique_ptr<ArchiveFile> owned(self);  // handed to libzip by Zip_OpenNew
      return 0;
    }
    return self->Run(data, length, cmd);
  }

 private:
  zip_int64_t Fail(int zipError, int systemError) {
    zip_error_set(&m_error, zipError, systemError);
    return -1;
  }

  zip_int64_t Run(void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    switch (cmd) {
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(
            ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR,
            ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE,
            ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE,
            ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
      case ZIP_SOURCE_STAT:
        // What libzip takes for a file that is not there: a new archive.
        return Fail(ZIP_ER_READ, ENOENT);
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&m_error, data, length);
      case ZIP_SOURCE_BEGIN_WRITE:
        if (m_file.open(m_path, platform::FileAccess::replace) != platform::OpenResult::opened) {
          return Fail(ZIP_ER_OPEN, m_file.error());
        }
        m_at = m_end = 0;
        return 0;
      case ZIP_SOURCE_WRITE:
        if (!m_file.write(data, length)) return Fail(ZIP_ER_WRITE, m_file.error());
        m_at += length;
        if (m_at > m_end) m_end = m_at;
        return zip_int64_t(length);
      case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t to = zip_source_seek_compute_offset(m_at, m_end, data, length, &m_error);
        if (to < 0) return -1;
        if (!m_file.seek(std::uint64_t(to))) return Fail(ZIP_ER_SEEK, m_file.error());
        m_at = std::uint64_t(to);
        return 0;
      }
      case ZIP_SOURCE_TELL_WRITE:
        return zip_int64_t(m_at);
      case ZIP_SOURCE_COMMIT_WRITE:
        if (!m_file.close()) return Fail(ZIP_ER_WRITE, m_file.error());
        return 0;
      case ZIP_SOURCE_ROLLBACK_WRITE:
      case ZIP_SOURCE_REMOVE:
        m_file.abandon();
        return 0;
      default:
        // Reading: never asked of a new archive.
        return Fail(ZIP_ER_OPNOTSUPP, 0);
    }
  }

  std::wstring m_path;
  platform::SharedFile m_file;
  std::uint64_t m_at = 0;   // where the next write goes
  std::uint64_t m_end = 0;  // the length written
  zip_error_t m_error;
};

}  // namespace

zip_t* Zip_OpenNew(const std::wstring& archive, std::wstring* why) {
  zip_error_t error;
  zip_error_init(&error);
  auto file = std::make_unique<ArchiveFile>(archive);
  zip_source_t* source = zip_source_function_create(ArchiveFile::Command, file.get(), &error);
  zip_t* za = nullptr;
  if (source != nullptr) {
    // The source owns it now, and frees it with itself.
    [[maybe_unused]] ArchiveFile* handed = file.release();
    za = zip_open_from_source(source, ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (za == nullptr) zip_source_free(source);
  }
  if (za == nullptr && why != nullptr) *why = platform::from_utf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  return za;
}
