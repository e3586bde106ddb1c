// A file whose extension names no reader: every reader tries its header in
// turn, and the text dump reader takes what none of them recognises.
#include "fuzz/image_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return FuzzImageReader(L"fuzz.dat", data, size,
                         [](Image& image, ImageArchive& ar) { return image.ReadInfoTxt(ar); });
}
