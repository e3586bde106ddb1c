// Zip bombs for the tests of what an archive may cost: one member of zeros,
// deflated to about a thousandth of its size and made in a moment, as one
// flushed block of a MiB of zeros written again and again.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace quenta_test {

// Writes an archive of one member `name` that unpacks to `mib` MiB of zeros
// (a 2 GiB member takes 2 MB). A larger `declared` size is what the archive
// claims instead (in zip64 fields past 4 GiB), for checks made before
// anything is unpacked. False when the file could not be written.
inline bool WriteZipBomb(const std::string& path, const std::string& name, std::uint32_t mib,
                         std::uint64_t declared = 0) {
  const std::vector<unsigned char> zeros(1 << 20, 0);
  const auto deflated = [&zeros](int flush, bool withZeros) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> out(deflateBound(&z, zeros.size()) + 64);
    z.next_in = const_cast<unsigned char*>(zeros.data());
    z.avail_in = withZeros ? uInt(zeros.size()) : 0;
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, flush);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    return out;
  };
  // A full flush leaves no state behind, so the block follows itself; a
  // fresh stream's end closes the whole.
  const std::vector<unsigned char> block = deflated(Z_FULL_FLUSH, true);
  const std::vector<unsigned char> end = deflated(Z_FINISH, false);
  const uLong blockCrc = crc32(0, zeros.data(), uInt(zeros.size()));
  uLong crc = 0;
  for (std::uint32_t k = 0; k < mib; ++k) crc = crc32_combine(crc, blockCrc, z_off_t(zeros.size()));
  const std::uint64_t size = declared != 0 ? declared : std::uint64_t(mib) << 20;
  const std::uint64_t packed = std::uint64_t(block.size()) * mib + end.size();
  const bool wide = size >= 0xFFFFFFFFull || packed >= 0xFFFFFFFFull;

  std::string bytes;
  const auto u16 = [&bytes](std::uint32_t v) {
    bytes += char(v & 0xFF);
    bytes += char((v >> 8) & 0xFF);
  };
  const auto u32 = [&u16](std::uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const auto u64 = [&u32](std::uint64_t v) {
    u32(std::uint32_t(v));
    u32(std::uint32_t(v >> 32));
  };
  const auto sizes = [&] {
    u32(std::uint32_t(crc));
    u32(wide ? 0xFFFFFFFFu : std::uint32_t(packed));
    u32(wide ? 0xFFFFFFFFu : std::uint32_t(size));
    u16(std::uint32_t(name.size()));
    u16(wide ? 20 : 0);  // the zip64 field: id, length, two sizes
  };
  const auto wideSizes = [&] {
    if (!wide) return;
    u16(1);
    u16(16);
    u64(size);
    u64(packed);
  };
  u32(0x04034b50);
  u16(wide ? 45 : 20);
  u16(0);
  u16(8);  // deflated
  u32(0);  // time and date
  sizes();
  bytes += name;
  wideSizes();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  for (std::uint32_t k = 0; k < mib; ++k)
    out.write(reinterpret_cast<const char*>(block.data()), std::streamsize(block.size()));
  out.write(reinterpret_cast<const char*>(end.data()), std::streamsize(end.size()));
  const std::uint64_t directory = bytes.size() + packed;
  bytes.clear();
  u32(0x02014b50);
  u16(wide ? 45 : 20);
  u16(wide ? 45 : 20);
  u16(0);
  u16(8);
  u32(0);
  sizes();
  u16(0);  // comment
  u16(0);  // disk
  u16(0);  // internal attributes
  u32(0);  // external attributes
  u32(0);  // the local header's offset
  bytes += name;
  wideSizes();
  const std::size_t directorySize = bytes.size();
  u32(0x06054b50);
  u16(0);
  u16(0);
  u16(1);
  u16(1);
  u32(std::uint32_t(directorySize));
  u32(std::uint32_t(directory));
  u16(0);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out.flush());
}

}  // namespace quenta_test
