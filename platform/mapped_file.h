// A file's bytes mapped into memory copy-on-write. A large file read this
// way costs no fresh memory: its pages come from the page cache as they are
// touched (fresh pages are what costs time on these machines), and changes
// made to them stay in this process. The suite's writers replace a file by
// renaming a new one over it, which leaves a mapping of the old one whole;
// only a program that shortens the file in place while it is mapped could
// take pages from under it.
#pragma once

#include <cstddef>
#include <span>

#include "platform/shared_file.h"

namespace platform {

class MappedFile {
 public:
  MappedFile() = default;
  // The whole of a file open for reading; empty for an empty file, or when
  // it cannot be mapped (the caller then reads it).
  explicit MappedFile(const SharedFile& file);
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  bool empty() const { return m_size == 0; }
  std::span<char> bytes() const { return {m_data, m_size}; }
  // Maps every page at once, for a caller about to read the whole file: one
  // call costs far less than the faults of reading it a few pages at a time.
  void Prefault() const;
  // Gives back the pages wholly inside part, a piece of bytes() that the
  // caller has finished with, so that a long file read front to back does
  // not stay in memory whole. Touched again, those pages hold the file's
  // bytes: whatever was changed in them is lost.
  void Release(std::span<const char> part);

 private:
  void release();

  char* m_data = nullptr;
  std::size_t m_size = 0;
};

}  // namespace platform
