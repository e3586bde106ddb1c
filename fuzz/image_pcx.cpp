// The own PCX reader, fed bytes as a file named *.pcx would reach it.
#include "fuzz/image_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzImageReader(L"fuzz.pcx", data, size,
                         [](Image& image, ImageArchive& ar) { return image.ReadInfoPcx(ar); });
}
