// The enhanced-metafile player: draws the records of an EMF (ours and what
// other programs write) onto any drawing context. Before anything is drawn
// the whole file is checked: a header that does not fit, a record that runs
// past the end or a file without its EOF record plays nothing and fails.
// Comments (EMF+ included) and records we do not draw are passed over by
// their size; every count and size is checked against its record before it
// is used.
#pragma once

#include "platform/dc.h"
#include "platform/emf_records.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// The header of an EMF; nothing when the bytes do not begin with one.
std::optional<emf::Header> ReadEmfHeader(std::span<const std::uint8_t> bytes);

// Whether the bytes are a whole EMF: a header, records that stay inside the
// bytes, and EOF.
bool IsWholeEmf(std::span<const std::uint8_t> bytes);

// Plays the picture onto `dc` with its frame mapped onto `target` (logical
// units of dc, inclusive of right and bottom, as the platform's player
// takes it: a picture played into its own bounds keeps its pixels). The
// metafile's clipping stays inside dc's own, and dc's state is restored
// afterwards. False when the bytes are not a whole EMF.
bool PlayEnhMetaFile(DC& dc, std::span<const std::uint8_t> bytes, const Rect& target);

// The bytes of an EMF file; nothing when it cannot be read or is not a
// whole EMF. To play a file, EmfFile::Load reads and checks it once.
std::optional<std::vector<std::uint8_t>> LoadEnhMetaFile(const std::wstring& path);

// An EMF checked whole once, with its header: playing it checks nothing
// again.
class EmfFile {
 public:
  // Nothing when the bytes are not a whole EMF.
  static std::optional<EmfFile> Check(std::vector<std::uint8_t> bytes);
  // Nothing when the file cannot be read or is not a whole EMF.
  static std::optional<EmfFile> Load(const std::wstring& path);

  std::span<const std::uint8_t> Bytes() const { return bytes_; }
  const emf::Header& GetHeader() const { return header_; }

 private:
  friend void PlayEnhMetaFile(DC& dc, const EmfFile& file, const Rect& target);
  EmfFile(std::vector<std::uint8_t> bytes, const emf::Header& header, std::size_t first)
      : bytes_(std::move(bytes)), header_(header), first_record_(first) {}

  std::vector<std::uint8_t> bytes_;
  emf::Header header_;
  std::size_t first_record_ = 0;
};

// Plays a checked EMF as PlayEnhMetaFile plays its bytes.
void PlayEnhMetaFile(DC& dc, const EmfFile& file, const Rect& target);

}  // namespace platform
