// Bounds-checked readers over a file held in memory, shared by the own
// readers. A position is "inside" when it is below both imageLength and the
// buffer's size; what lies outside reads as 255 (bytes) or 0 (words and
// nibbles), so a cut or lying header never reads beyond the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>

using ImageBytes = std::span<const std::uint8_t>;

inline bool ImportInside(ImageBytes image, std::uint64_t index, std::uint64_t imageLength) {
  return index < imageLength && index < image.size();
}

inline std::uint8_t ImportGetByte(ImageBytes image, std::uint64_t index,
                                  std::uint64_t imageLength) {
  return ImportInside(image, index, imageLength) ? image[static_cast<std::size_t>(index)] : 255;
}

// Big-endian (H) and little-endian (L) values; 0 unless wholly inside.
inline std::uint16_t ImportGetWordH(ImageBytes image, std::uint64_t index,
                                    std::uint64_t imageLength) {
  if (!ImportInside(image, index + 1, imageLength)) return 0;
  const auto* p = image.data() + index;
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
inline std::uint16_t ImportGetWordL(ImageBytes image, std::uint64_t index,
                                    std::uint64_t imageLength) {
  if (!ImportInside(image, index + 1, imageLength)) return 0;
  const auto* p = image.data() + index;
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t ImportGetDWrdH(ImageBytes image, std::uint64_t index,
                                    std::uint64_t imageLength) {
  if (!ImportInside(image, index + 3, imageLength)) return 0;
  const auto* p = image.data() + index;
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
inline std::uint32_t ImportGetDWrdL(ImageBytes image, std::uint64_t index,
                                    std::uint64_t imageLength) {
  if (!ImportInside(image, index + 3, imageLength)) return 0;
  const auto* p = image.data() + index;
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// The high or low four bits of a byte; 0 outside.
inline std::uint8_t ImportGetBitH(ImageBytes image, std::uint64_t index,
                                  std::uint64_t imageLength) {
  return ImportInside(image, index, imageLength) ? image[index] >> 4 : 0;
}
inline std::uint8_t ImportGetBitL(ImageBytes image, std::uint64_t index,
                                  std::uint64_t imageLength) {
  return ImportInside(image, index, imageLength) ? image[index] & 15 : 0;
}

// Up to copyCount bytes from index as characters of the same code, stopping
// before a 0 byte; a byte outside gives the character 255 and ends the text.
std::wstring ImportGetByteS(ImageBytes image, std::uint64_t index, std::uint64_t imageLength,
                            std::uint64_t copyCount);
// The bytes from index up to, not including, the first byte equal to x, as
// characters of the same code; running out of the data gives the character
// 255 and ends the text.
std::wstring ImportGetByteX(ImageBytes image, std::uint64_t index, std::uint64_t imageLength,
                            std::uint8_t x);
