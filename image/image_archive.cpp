/*
 * Keeps a file's bytes in memory between the disk and a codec. Load fills the buffer in one pass,
 * and Read and Seek then move a position through it; on the storing side Write only appends, and
 * the disk is not touched until Commit.
 */
#include "image/image_archive.h"

#include "foundation/path.h"
#include "platform/shared_file.h"

#include <algorithm>
#include <utility>

ImageArchive::ImageArchive(std::wstring path, std::vector<std::uint8_t> bytes)
    : path_(std::move(path)), bytes_(std::move(bytes)), loading_(true) {}

ImageArchive::ImageArchive(std::wstring path) : path_(std::move(path)), loading_(false) {}

std::optional<ImageArchive> ImageArchive::Load(const std::wstring& path) {
  platform::SharedFile file;
  if (file.open(Path_Normalize(path), platform::FileAccess::read) != platform::OpenResult::opened) {
    return std::nullopt;
  }
  const auto size = file.size();
  if (!size || *size > kMaxImageFileBytes) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
  std::size_t done = 0;
  // One read may deliver less than asked, so it repeats until the buffer is full; the resize below
  // drops a tail that was never filled.
  while (done < bytes.size()) {
    const auto n = file.read(bytes.data() + done, bytes.size() - done);
    if (!n) return std::nullopt;
    if (*n == 0) break;  // shortened meanwhile: what was there is the file
    done += *n;
  }
  bytes.resize(done);
  return ImageArchive(path, std::move(bytes));
}

void ImageArchive::Seek(std::uint64_t position) {
  // The clamp keeps the position inside the buffer, which Rest relies on for its subspan.
  position_ = std::min<std::uint64_t>(position, bytes_.size());
}

std::span<const std::uint8_t> ImageArchive::Rest() const {
  return std::span<const std::uint8_t>(bytes_).subspan(static_cast<std::size_t>(position_));
}

std::span<const std::uint8_t> ImageArchive::Read(std::uint64_t count) {
  const auto rest = Rest();
  // The minimum is taken in 64 bits before narrowing: a count of 10 with 4 bytes left yields 4,
  // and at the end the span is empty.
  const auto taken =
      rest.first(static_cast<std::size_t>(std::min<std::uint64_t>(count, rest.size())));
  position_ += taken.size();
  return taken;
}

void ImageArchive::Write(std::span<const std::uint8_t> bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

bool ImageArchive::Commit() const {
  if (loading_ || bytes_.empty()) return false;
  platform::SharedFile file;
  if (file.open(Path_Normalize(path_), platform::FileAccess::replace) !=
      platform::OpenResult::opened) {
    return false;
  }
  return file.write(bytes_.data(), bytes_.size()) && file.close();
}
