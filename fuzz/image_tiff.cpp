// The own TIFF reader, fed bytes as a file named *.tif would reach it.
#include "fuzz/image_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzImageReader(L"fuzz.tif", data, size,
                         [](Image& image, ImageArchive& ar) { return image.ReadInfoTif(ar); });
}
