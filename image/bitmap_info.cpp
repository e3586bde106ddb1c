/*
 * Converts bitmap headers to and from packed little-endian bytes, one field at a time, so struct
 * padding and host byte order play no part. Reading takes each field at a fixed offset, while
 * writing appends and so depends on call order. A layout change must therefore be made in both
 * Read and Write.
 */
#include "image/bitmap_info.h"

std::uint16_t LittleWord(std::span<const std::uint8_t> bytes, std::size_t at) {
  // The position is checked first because the unsigned subtraction would wrap beyond the end. A
  // value cut short gives 0, not its remaining byte.
  if (at >= bytes.size() || bytes.size() - at < 2) return 0;
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t LittleDWord(std::span<const std::uint8_t> bytes, std::size_t at) {
  if (at >= bytes.size() || bytes.size() - at < 4) return 0;
  // Each byte is widened before shifting; as a plain int, 0x80 or more shifted by 24 would reach
  // the sign bit.
  return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
         std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

void PutLittleWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLittleDWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
  // Low byte first: 54 is appended as 36 00 00 00 in hex.
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

BitmapFileHeader BitmapFileHeader::Read(std::span<const std::uint8_t> bytes) {
  BitmapFileHeader h;
  h.bfType = LittleWord(bytes, 0);
  // The size sits at offset 2, directly behind the type, where a struct in memory would normally
  // have padding.
  h.bfSize = LittleDWord(bytes, 2);
  h.bfReserved1 = LittleWord(bytes, 6);
  h.bfReserved2 = LittleWord(bytes, 8);
  h.bfOffBits = LittleDWord(bytes, 10);
  return h;
}

void BitmapFileHeader::Write(std::vector<std::uint8_t>& out) const {
  PutLittleWord(out, bfType);
  PutLittleDWord(out, bfSize);
  PutLittleWord(out, bfReserved1);
  PutLittleWord(out, bfReserved2);
  PutLittleDWord(out, bfOffBits);
}

BitmapInfoHeader BitmapInfoHeader::Initial() {
  BitmapInfoHeader h;
  h.biSize = kBytes;
  h.biPlanes = 1;
  h.biBitCount = 32;
  h.biCompression = kBiRgb;
  return h;
}

BitmapInfoHeader BitmapInfoHeader::Read(std::span<const std::uint8_t> bytes) {
  BitmapInfoHeader h;
  h.biSize = LittleDWord(bytes, 0);
  // The cast keeps the sign: bytes FF FF FF FF become -1, and a negative height marks a top-down
  // bitmap.
  h.biWidth = static_cast<std::int32_t>(LittleDWord(bytes, 4));
  h.biHeight = static_cast<std::int32_t>(LittleDWord(bytes, 8));
  h.biPlanes = LittleWord(bytes, 12);
  h.biBitCount = LittleWord(bytes, 14);
  h.biCompression = LittleDWord(bytes, 16);
  h.biSizeImage = LittleDWord(bytes, 20);
  h.biXPelsPerMeter = static_cast<std::int32_t>(LittleDWord(bytes, 24));
  h.biYPelsPerMeter = static_cast<std::int32_t>(LittleDWord(bytes, 28));
  h.biClrUsed = LittleDWord(bytes, 32);
  h.biClrImportant = LittleDWord(bytes, 36);
  return h;
}

void BitmapInfoHeader::Write(std::vector<std::uint8_t>& out) const {
  PutLittleDWord(out, biSize);
  // Casting back to unsigned keeps the bit pattern, so negative values survive a Write and Read
  // unchanged.
  PutLittleDWord(out, static_cast<std::uint32_t>(biWidth));
  PutLittleDWord(out, static_cast<std::uint32_t>(biHeight));
  PutLittleWord(out, biPlanes);
  PutLittleWord(out, biBitCount);
  PutLittleDWord(out, biCompression);
  PutLittleDWord(out, biSizeImage);
  PutLittleDWord(out, static_cast<std::uint32_t>(biXPelsPerMeter));
  PutLittleDWord(out, static_cast<std::uint32_t>(biYPelsPerMeter));
  PutLittleDWord(out, biClrUsed);
  PutLittleDWord(out, biClrImportant);
}
