// The own JPEG reader, fed bytes as a file named *.jpg would reach it.
#include "fuzz/image_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzImageReader(L"fuzz.jpg", data, size,
                         [](Image& image, ImageArchive& ar) { return image.ReadInfoJpg(ar); });
}
