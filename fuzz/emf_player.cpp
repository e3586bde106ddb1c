// The EMF player, fed bytes as a file: loaded, then played onto a small
// bitmap through its bounds and through a fixed rectangle.
#include "fuzz/scratch_file.h"
#include "platform/emf_player.h"
#include "platform/raster_dc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("fuzz.emf");
  const std::wstring path = file.Write(data, size);
  const auto bytes = platform::LoadEnhMetaFile(path);
  if (!bytes) return 0;
  platform::RasterDC dc(64, 48, 0x00FFFFFF);
  platform::PlayEnhMetaFile(dc, *bytes, {0, 0, 63, 47});
  if (const auto header = platform::ReadEmfHeader(*bytes))
    platform::PlayEnhMetaFile(dc, *bytes, header->bounds);
  return 0;
}
