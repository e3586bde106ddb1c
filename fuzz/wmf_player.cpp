// The WMF player over arbitrary bytes, played onto a small bitmap and onto a
// recording context that keeps every call, fitted into a rectangle smaller
// than the picture.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/raster_dc.h"
#include "platform/recording_dc.h"
#include "platform/wmf_player.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  platform::ReadWmfInfo(bytes);
  platform::RasterDC raster(64, 48, 0x00FFFFFF);
  platform::PlayMetaFile(raster, bytes, {2, 3, 60, 40});
  platform::RecordingDC recording(platform::DeviceCaps{platform::DT_RASDISPLAY, 100, 100});
  platform::PlayMetaFile(recording, bytes, {0, 0, 100, 100});
  return 0;
}
