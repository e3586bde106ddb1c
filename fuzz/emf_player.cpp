// The EMF player, fed bytes as a file: loaded, then played onto a small
// bitmap through its bounds and through a fixed rectangle.
#include "platform/emf_player.h"
#include "fuzz/scratch_file.h"
#include "platform/raster_dc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("fuzz.emf");
  const std::wstring path = file.Write(data, size);
  const auto emf = platform::EmfFile::Load(path);
  if (!emf) return 0;
  platform::RasterDC dc(64, 48, 0x00FFFFFF);
  platform::PlayEnhMetaFile(dc, *emf, {0, 0, 63, 47});
  platform::PlayEnhMetaFile(dc, *emf, emf->GetHeader().bounds);
  return 0;
}
