/*
 * Loads whole files as bytes and writes files through a reusable block. Both the mapping and the
 * reading path open their file through the same checks, and the reporting loader adds messages on
 * top of the plain one. When writing, data gathers in the block and goes out when room runs out; a
 * failed write is only remembered, and Close turns it into the result.
 */
#include "formats/3ds_stl_off/byte_io.h"

#include <limits>

#include "foundation/file_status.h"
#include "foundation/open_file.h"
#include "foundation/trace_log.h"

namespace {

// The file open for reading, with its size: not for a missing, empty-named
// or irregular file, nor one of 4 GiB or more.
platform::SharedFile OpenWhole(const std::wstring& path, std::uint64_t* size) {
  if (path.empty()) return {};
  const F_Stat stat(path);
  if (stat.IsError() || !stat.IsRegular()) return {};
  *size = stat.GetSize();
  if (*size >= std::numeric_limits<std::uint32_t>::max()) return {};
  return Open_File(path.c_str(), L"rb", 10);
}

// The rest of an open file of that size read into memory; nothing on a
// short read.
std::optional<std::string> ReadAll(platform::SharedFile& file, std::uint64_t size) {
  std::string bytes(std::size_t(size), '\0');
  std::size_t got = 0;
  // One read may return fewer bytes than asked, so it repeats until the size is reached.
  while (got < bytes.size()) {
    const auto n = file.read(bytes.data() + got, bytes.size() - got);
    if (!n || *n == 0) return std::nullopt;
    got += *n;
  }
  return bytes;
}

}  // namespace

std::optional<FileBytes> Map_FileBytes(const std::wstring& path) {
  std::uint64_t size = 0;
  platform::SharedFile file = OpenWhole(path, &size);
  if (!file) return std::nullopt;
  FileBytes out;
  out.mapped = platform::MappedFile(file);
  // An empty file also comes here and yields empty bytes, not a failure.
  if (out.mapped.empty()) {
    auto bytes = ReadAll(file, size);
    if (!bytes) return std::nullopt;
    out.read = std::move(*bytes);
  }
  return out;
}

std::optional<std::string> Load_FileBytes(const std::wstring& path) {
  std::uint64_t size = 0;
  platform::SharedFile file = OpenWhole(path, &size);
  if (!file) return std::nullopt;
  return ReadAll(file, size);
}

std::optional<std::string> Load_ReportedBytes(const std::wstring& path, bool checkExists) {
  // With the check, a missing file is only logged; without it, it ends in the message box.
  if (checkExists && !FileIsExist(path)) {
    LogMessage((L"ファイルが存在しない...." + path).c_str());
    return std::nullopt;
  }
  auto bytes = Load_FileBytes(path);
  if (!bytes) LogMessageBox((L"ファイルを開くことができません......." + path).c_str());
  return bytes;
}

BlockWriter::BlockWriter(const std::wstring& pathName)
    : m_file(Open_File(pathName.c_str(), L"wb", Open_WriteWait(pathName.c_str(), 10))),
      m_block(kBlock, '\0') {}

char* BlockWriter::Reserve(std::size_t n) {
  // The returned pointer holds only until the next Reserve or Append; nothing counts as written
  // before Commit.
  if (m_used + n > m_block.size()) Flush();
  return m_block.data() + m_used;
}

void BlockWriter::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    if (m_used == m_block.size()) Flush();
    const std::size_t n = std::min(bytes.size(), m_block.size() - m_used);
    bytes.copy(m_block.data() + m_used, n);
    m_used += n;
    bytes.remove_prefix(n);
  }
}

bool BlockWriter::Flush() {
  if (m_used != 0 && !m_file.write(m_block.data(), m_used)) m_failed = true;
  // Emptied even after a failure, so that Append always finds room and ends.
  m_used = 0;
  return !m_failed;
}

bool BlockWriter::Close() {
  if (!m_file.is_open()) return false;
  if (!Flush()) {
    m_file.abandon();
    return false;
  }
  return m_file.close();
}
