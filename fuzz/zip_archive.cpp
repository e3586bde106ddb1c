// Listing, reading a member in memory and unpacking of arbitrary bytes as a
// zip archive. The unpacking
// goes into the scratch folder and is removed after each input; its bounds
// are smaller than the suite's so that an input cannot fill the disk.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "formats/collada_zip/zip_archive.h"
#include "fuzz/scratch_file.h"
#include "platform/text_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("archive.zip");
  const std::wstring archive = file.Write(data, size);
  const std::wstring folder = archive + L".unpacked";
  ZipLimits limits;
  limits.maxMembers = 1000;
  limits.maxTotalBytes = 64 << 20;
  const ZipListing listing = Zip_List(archive, limits);
  if (listing.result) {
    for (const ZipMember& member : listing.members) {
      if (member.folder) continue;
      std::string bytes;
      Zip_ReadMember(archive, member.name, limits, &bytes);
      break;
    }
    Zip_Extract(archive, folder, limits);
  }
  std::error_code ec;
  std::filesystem::remove_all(platform::to_utf8(folder), ec);
  return 0;
}
