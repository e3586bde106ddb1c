// The own PNM reader, fed bytes as a file named *.ppm would reach it.
#include "fuzz/image_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzImageReader(L"fuzz.ppm", data, size,
                         [](Image& image, ImageArchive& ar) { return image.ReadInfoPnm(ar); });
}
