// The own codec for Windows bitmap files: reads uncompressed bitmaps of 1, 4,
// 8, 16, 24 and 32 bits per pixel (also with channel masks and the longer
// info headers other programs write), writes every picture as an
// uncompressed 32-bit bitmap, and takes a ready bitmap from memory.
#pragma once

#include "image/bitmap_info.h"
#include "image/image_root.h"

#include <cstdint>
#include <span>
#include <vector>

class ImageBMP : public virtual ImageRoot {
 public:
  ImageBMP() = default;
  ImageBMP(const ImageBMP& other) : ImageRoot(other) {}
  // Clears this picture and copies the other's picture (not its headers).
  ImageBMP& operator=(const ImageBMP& other);

  // Reads the file and info headers: the size, depth and information text.
  // 1 for a bitmap this codec decodes.
  virtual int ReadInfoBmp(ImageArchive& ar);
  // Loading: the whole file into the picture. Storing: the picture as an
  // uncompressed 32-bit bottom-up bitmap.
  virtual void SerializeBmp(ImageArchive& ar);
  // Takes a 16-, 24- or 32-bit bitmap from memory (16 bits as 5-5-5, 32 bits
  // as blue, green, red, alpha); 0, the picture untouched, for 8 bits or
  // fewer or a size outside 1 to kMaxImageSide.
  virtual int SetImageBmp(const BitmapInfo& bmi, std::span<const std::uint8_t> bits);

  int Clear() override;
  int ReadInfo(const std::wstring& file) override;
  void Serialize(ImageArchive& ar) override;

 protected:
  int ImportBmp(ImageArchive& ar);
  int ImportBmpCLUT(ImageArchive& ar);
  // Decode the pixel bytes (the first row at the start) by depth.
  int ImportBmp01(std::span<const std::uint8_t> image);
  int ImportBmp04(std::span<const std::uint8_t> image);
  int ImportBmp08(std::span<const std::uint8_t> image);
  int ImportBmp16(std::span<const std::uint8_t> image);
  int ImportBmp24(std::span<const std::uint8_t> image);
  int ImportBmp32(std::span<const std::uint8_t> image);

 private:
  // Decodes by the working header's depth; the raw bytes for another depth.
  int DecodeBits(std::span<const std::uint8_t> image);
  int ImportIndexed(std::span<const std::uint8_t> image, unsigned bits);
  int ImportMasked(std::span<const std::uint8_t> image, unsigned bytesPerPixel);
  void WriteBmp(ImageArchive& ar);

  BitmapFileHeader m_fileHeader;
  std::vector<std::uint32_t> m_colorTable;
  // Red, green, blue and alpha masks of a masked bitmap; alpha 0 is opaque.
  std::uint32_t m_masks[4] = {0, 0, 0, 0};
};
