/*
 * Turns file bytes into wide text, one character per byte with no character-set conversion. Each
 * position is checked before it is read, so the data's end also bounds an oversized count.
 */
#include "image/codecs/byte_readers.h"

std::wstring ImportGetByteS(ImageBytes image, std::uint64_t index, std::uint64_t imageLength,
                            std::uint64_t copyCount) {
  std::wstring text;
  for (std::uint64_t i = 0; i < copyCount; ++i) {
    if (!ImportInside(image, index + i, imageLength)) {
      // A real byte FF looks the same, so this character does not prove a cut.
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
