/*
 * Multiplies a unit count by a unit size in 64 bits, so totals beyond 4 GiB hold even where long
 * has 32 bits.
 */
#include "platform/machine_room.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/text_codec.h"

namespace platform {

std::uint64_t physical_memory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || size <= 0) return 0;
  return std::uint64_t(pages) * std::uint64_t(size);
}

std::optional<std::uint64_t> free_disk(const std::wstring& path) {
  struct statvfs room {};
  if (::statvfs(to_utf8(path).c_str(), &room) != 0) return std::nullopt;
  // f_bavail counts in units of f_frsize, not f_bsize.
  return std::uint64_t(room.f_bavail) * std::uint64_t(room.f_frsize);
}

}  // namespace platform
