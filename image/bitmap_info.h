// The headers of a device-independent bitmap as BMP files and 32-bit pixel
// buffers lay them out: the 14-byte file header, the 40-byte info header and
// the info block (info header and one colour entry). Fields are named as the
// BMP format names them; all values are little-endian in a file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

inline constexpr std::uint16_t kBmpType = 0x4D42;  // "BM"
inline constexpr std::uint32_t kBiRgb = 0;         // uncompressed
inline constexpr std::uint32_t kBiBitfields = 3;   // uncompressed with channel masks

struct BitmapFileHeader {
  std::uint16_t bfType = 0;
  std::uint32_t bfSize = 0;
  std::uint16_t bfReserved1 = 0;
  std::uint16_t bfReserved2 = 0;
  std::uint32_t bfOffBits = 0;

  static constexpr std::size_t kBytes = 14;
  // From the first 14 bytes; missing bytes read as 0.
  static BitmapFileHeader Read(std::span<const std::uint8_t> bytes);
  void Write(std::vector<std::uint8_t>& out) const;
};

struct BitmapInfoHeader {
  std::uint32_t biSize = 0;
  std::int32_t biWidth = 0;
  std::int32_t biHeight = 0;
  std::uint16_t biPlanes = 0;
  std::uint16_t biBitCount = 0;
  std::uint32_t biCompression = 0;
  std::uint32_t biSizeImage = 0;
  std::int32_t biXPelsPerMeter = 0;
  std::int32_t biYPelsPerMeter = 0;
  std::uint32_t biClrUsed = 0;
  std::uint32_t biClrImportant = 0;

  static constexpr std::size_t kBytes = 40;
  // The header of a 32-bit uncompressed bitmap with no size yet.
  static BitmapInfoHeader Initial();
  // From the first 40 bytes; missing bytes read as 0.
  static BitmapInfoHeader Read(std::span<const std::uint8_t> bytes);
  void Write(std::vector<std::uint8_t>& out) const;

  bool operator==(const BitmapInfoHeader&) const = default;
};

// An info header followed by one colour entry (blue, green, red, reserved).
struct BitmapInfo {
  BitmapInfoHeader bmiHeader;
  std::uint32_t bmiColors[1] = {0};

  bool operator==(const BitmapInfo&) const = default;
};

// Little-endian values of a byte range, 0 where the range ends first.
std::uint16_t LittleWord(std::span<const std::uint8_t> bytes, std::size_t at);
std::uint32_t LittleDWord(std::span<const std::uint8_t> bytes, std::size_t at);
void PutLittleWord(std::vector<std::uint8_t>& out, std::uint16_t value);
void PutLittleDWord(std::vector<std::uint8_t>& out, std::uint32_t value);
