#include "platform/mapped_file.h"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace platform {

MappedFile::MappedFile(const SharedFile& file) {
  const auto size = file.size();
  if (!size || *size == 0 || *size > std::uint64_t(SIZE_MAX)) return;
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
    release();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

void MappedFile::release() {
  if (m_data != nullptr) ::munmap(m_data, m_size);
  m_data = nullptr;
  m_size = 0;
}

}  // namespace platform
