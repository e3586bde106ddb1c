// Listing, reading a member in memory (whole, and in pieces: the two read
// the same member alike) and unpacking of arbitrary bytes as a zip archive.
// The unpacking goes into the scratch folder and is removed after each
// input; its bounds are smaller than the suite's so that an input cannot
// fill the disk.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "formats/collada_zip/zip_archive.h"
#include "fuzz/scratch_file.h"
#include "platform/text_codec.h"

namespace {

// Not a divisor of the read-ahead blocks.
constexpr std::size_t kPiece = 50000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("archive.zip");
  const std::wstring archive = file.Write(data, size);
  const std::wstring folder = archive + L".unpacked";
  ZipLimits limits;
  limits.maxMembers = 1000;
  limits.maxTotalBytes = 64 << 20;
  ZipReader reader(archive, limits);
  if (reader.Result()) {
    for (const ZipMember& member : reader.Members()) {
      if (member.folder) continue;
      std::string whole;
      const bool read = bool(reader.ReadMember(member.name, &whole));
      ZipResult opened;
      if (const auto stream = reader.OpenMember(member.name, &opened)) {
        std::string pieces(std::size_t(member.size), '\0');
        bool streamed = true;
        for (std::size_t at = 0; streamed && at < pieces.size(); at += kPiece) {
          streamed = bool(stream->Fill(pieces.data() + at, std::min(kPiece, pieces.size() - at)));
        }
        streamed = streamed && stream->End();
        if (read != streamed || (read && pieces != whole)) __builtin_trap();
      }
      break;
    }
    reader.Extract(folder);
  }
  std::error_code ec;
  std::filesystem::remove_all(platform::to_utf8(folder), ec);
  return 0;
}
