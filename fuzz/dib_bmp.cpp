// The fast 24- and 32-bit BMP reader of the offscreen bitmap, fed bytes as a
// file; what it reads is then trimmed to its content and flipped.
#include "fuzz/scratch_file.h"
#include "image/q_dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile file("fuzz.bmp");
  const std::wstring path = file.Write(data, size);
  const q_DIB dib = Load_BMP(path.c_str());
  if (!dib.IsEmpty() && dib.GetPixelCount() <= (1 << 20)) {
    DIB_FlipVertical(DIB_TrimBack(dib, 5)).CheckAlpha();
  }
  return 0;
}
