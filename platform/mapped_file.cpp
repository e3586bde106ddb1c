/*
 * Owns one private mapping, with a null pointer and size zero as the empty state that a failed
 * constructor leaves. Moves hand the mapping over and empty the source, so munmap runs once for
 * each mapping.
 */
#include "platform/mapped_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace platform {

MappedFile::MappedFile(const SharedFile& file) {
  const auto size = file.size();
  if (!size || *size == 0 || *size > std::uint64_t(SIZE_MAX)) return;
  // MAP_PRIVATE lets the pages be writable although the file is open only for reading.
  void* data = ::mmap(nullptr, std::size_t(*size), PROT_READ | PROT_WRITE, MAP_PRIVATE,
                      file.native_handle(), 0);
  if (data == MAP_FAILED) return;
  m_data = static_cast<char*>(data);
  m_size = std::size_t(*size);
}

MappedFile::~MappedFile() { release(); }

MappedFile::MappedFile(MappedFile&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    // The old mapping must go first, as the next lines overwrite its address.
    release();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

void MappedFile::Prefault() const {
  // Kernels before 5.14 do not know the advice; the pages then come as read.
  if (m_data != nullptr) ::madvise(m_data, m_size, MADV_POPULATE_READ);
}

void MappedFile::Release(std::span<const char> part) {
  if (part.empty() || part.data() < m_data || part.data() + part.size() > m_data + m_size) return;
  static const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
  // The start rounds up and the end down, sparing bytes outside part that share a page. With
  // 4096-byte pages, offsets 5000 to 13000 give up only 8192 to 12288.
  const auto from = (std::uintptr_t(part.data()) + page - 1) / page * page;
  const auto to = (std::uintptr_t(part.data()) + part.size()) / page * page;
  if (from < to) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

void MappedFile::release() {
  if (m_data != nullptr) ::munmap(m_data, m_size);
  m_data = nullptr;
  m_size = 0;
}

}  // namespace platform
