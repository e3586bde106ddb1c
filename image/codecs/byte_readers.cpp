#include "image/codecs/byte_readers.h"

std::uint16_t ImportGetBits(ImageBytes image, std::uint64_t bIndex, std::uint64_t imageLength,
                            int copyCount) {
  if (copyCount < 1 || copyCount > 16) return 0;
  std::uint32_t bits = 0;
  for (int i = 0; i < copyCount; ++i, ++bIndex) {
    const std::uint8_t byte = ImportGetByte(image, bIndex / 8, imageLength);
    bits = bits << 1 | (byte >> (7 - bIndex % 8) & 1);
  }
  return static_cast<std::uint16_t>(bits);
}

std::wstring ImportGetByteS(ImageBytes image, std::uint64_t index, std::uint64_t imageLength,
                            std::uint64_t copyCount) {
  std::wstring text;
  for (std::uint64_t i = 0; i < copyCount; ++i) {
    if (!ImportInside(image, index + i, imageLength)) {
      text += wchar_t(255);
      break;
    }
    const std::uint8_t byte = image[index + i];
    if (byte == 0) break;
    text += wchar_t(byte);
  }
  return text;
}

std::wstring ImportGetByteX(ImageBytes image, std::uint64_t index, std::uint64_t imageLength,
                            std::uint8_t x) {
  std::wstring text;
  for (;; ++index) {
    if (!ImportInside(image, index, imageLength)) {
      text += wchar_t(255);
      break;
    }
    const std::uint8_t byte = image[index];
    if (byte == x) break;
    text += wchar_t(byte);
  }
  return text;
}
