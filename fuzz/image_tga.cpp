// The own TGA reader, fed bytes as a file named *.tga would reach it.
#include "fuzz/image_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzImageReader(L"fuzz.tga", data, size,
                         [](Image& image, ImageArchive& ar) { return image.ReadInfoTga(ar); });
}
