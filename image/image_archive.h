// The file an image codec reads or writes, held in memory. A loading archive
// holds the whole file, read once; a storing archive gathers the bytes a
// writer produces, and they replace the file in one step only when the
// writer produced any, so a refused or failed save never leaves an empty or
// half-written file behind.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Larger files are refused: the largest picture a reader takes (20000 x 20000
// pixels of 4 bytes) fits well below it.
inline constexpr std::uint64_t kMaxImageFileBytes = std::uint64_t{2} << 30;

class ImageArchive {
 public:
  // A loading archive over `bytes`, the content of `path`.
  ImageArchive(std::wstring path, std::vector<std::uint8_t> bytes);
  // A storing archive for `path`.
  explicit ImageArchive(std::wstring path);

  // The whole regular file, opened with writers of the suite shut out; nothing
  // when it cannot be opened or read, or is larger than kMaxImageFileBytes.
  static std::optional<ImageArchive> Load(const std::wstring& path);

  bool IsLoading() const { return loading_; }
  bool IsStoring() const { return !loading_; }
  const std::wstring& GetFilePath() const { return path_; }

  // Loading: the file's bytes and length, the read position (never past
  // the end), and the bytes from it on.
  std::span<const std::uint8_t> GetBytes() const { return bytes_; }
  std::uint64_t GetLength() const { return bytes_.size(); }
  std::uint64_t GetPosition() const { return position_; }
  void Seek(std::uint64_t position);
  std::span<const std::uint8_t> Rest() const;
  // Up to `count` bytes from the position, which moves past them.
  std::span<const std::uint8_t> Read(std::uint64_t count);

  // Storing: appends bytes to what the file will hold.
  void Write(std::span<const std::uint8_t> bytes);
  bool HasOutput() const { return !bytes_.empty(); }
  // Replaces the file with what was written: a temporary file beside it is
  // renamed over it once every byte is on disk. False, and the file left as
  // it was, when nothing was written or any step fails.
  bool Commit() const;

 private:
  std::wstring path_;
  std::vector<std::uint8_t> bytes_;
  std::uint64_t position_ = 0;
  bool loading_;
};
