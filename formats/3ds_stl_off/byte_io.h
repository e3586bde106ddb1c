// Whole model files as bytes: read once into memory, and written through a
// block buffer into a file that replaces the old one only when every write
// and the close succeeded. Little-endian scalars are read and put at any
// byte offset.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/mapped_file.h"
#include "platform/shared_file.h"

// The whole file; nothing for a missing, empty-named or unreadable file, a
// short read, or one of 4 GiB or more. A missing file is not waited for;
// one held by another program is retried for 10 seconds.
std::optional<std::string> Load_FileBytes(const std::wstring& path);

// The whole file, mapped where it can be (see platform/mapped_file.h: its
// pages come from the page cache, where reading it would take fresh memory)
// and read through the same handle where it cannot. Nothing for the files
// Load_FileBytes refuses.
struct FileBytes {
  platform::MappedFile mapped;
  std::string read;  // when the mapping is empty
  std::string_view bytes() const {
    return mapped.empty() ? std::string_view(read)
                          : std::string_view(mapped.bytes().data(), mapped.bytes().size());
  }
};
std::optional<FileBytes> Map_FileBytes(const std::wstring& path);

// The same for the older class readers, which report: a missing file to the
// trace log ("ファイルが存在しない...." and the path), one that cannot be
// read in a logged message box ("ファイルを開くことができません......." and
// the path).
std::optional<std::string> Load_ReportedBytes(const std::wstring& path, bool checkExists);

inline std::uint16_t Get_U16(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return std::uint16_t(b[0] | (b[1] << 8));
}
inline std::uint32_t Get_U32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
         (std::uint32_t(b[3]) << 24);
}
inline float Get_F32(const char* p) {
  const std::uint32_t bits = Get_U32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

inline char* Put_U16(char* p, std::uint16_t v) {
  p[0] = char(v & 0xFF);
  p[1] = char(v >> 8);
  return p + 2;
}
inline char* Put_U32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
  return p + 4;
}
inline char* Put_F32(char* p, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return Put_U32(p, bits);
}

// Writes a file in large blocks. Nothing reaches the target until Close
// succeeds; a writer dropped without Close leaves the old file as it was.
class BlockWriter {
 public:
  // Opens pathName for replacing, retrying for 10 seconds while another
  // program holds it.
  explicit BlockWriter(const std::wstring& pathName);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  bool IsOpen() const { return m_file.is_open(); }
  // Room for at least n more bytes at the end of the block; the caller
  // fills some of them and hands the end back to Commit. n is at most
  // kBlock.
  char* Reserve(std::size_t n);
  void Commit(char* end) { m_used = std::size_t(end - m_block.data()); }
  void Append(std::string_view bytes);
  // True when the file was opened and every write, the flush, the close and
  // the replacement succeeded.
  bool Close();

  static constexpr std::size_t kBlock = std::size_t{1} << 20;

 private:
  bool Flush();

  platform::SharedFile m_file;
  std::string m_block;
  std::size_t m_used = 0;
  bool m_failed = false;
};
