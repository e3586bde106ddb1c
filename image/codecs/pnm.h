// The own reader of the portable anymaps (bitmaps, grey maps and pixel maps,
// magic "P1" to "P6"), each in its text and its binary form, with samples of
// one byte. The header must stand on separate lines: magic, comments, size,
// maximum. It writes nothing.
#pragma once

#include "image/image_root.h"

#include <cstdint>
#include <span>

class ImagePNM : public virtual ImageRoot {
 public:
  ImagePNM() = default;
  ImagePNM(const ImagePNM& other) : ImageRoot(other) {}
  ImagePNM& operator=(const ImagePNM& other);

  // Reads the header only; 1 for a header this reader accepts.
  virtual int ReadInfoPnm(ImageArchive& ar);
  // Loading: the whole file. Storing: refused with a notice.
  virtual void SerializePnm(ImageArchive& ar);

  int Clear() override;
  int ReadInfo(const std::wstring& file) override;
  void Serialize(ImageArchive& ar) override;

 protected:
  // Parses the header and, with readAll, decodes the pixels.
  int ImportPnm(ImageArchive& ar, int readAll);
  // Decode the data from the position after the header; A is the text
  // form, B the binary form; max is the maximum sample value.
  int ImportPpmA(std::span<const std::uint8_t> image, std::uint32_t max);
  int ImportPpmB(std::span<const std::uint8_t> image, std::uint32_t max);
  int ImportPgmA(std::span<const std::uint8_t> image, std::uint32_t max);
  int ImportPgmB(std::span<const std::uint8_t> image, std::uint32_t max);
  int ImportPbmA(std::span<const std::uint8_t> image, std::uint32_t max);
  int ImportPbmB(std::span<const std::uint8_t> image, std::uint32_t max);

 private:
  // The text grey and pixel maps: samples between spaces and line ends.
  int ImportText(std::span<const std::uint8_t> image, std::uint32_t max, int channels);

  std::uint32_t m_length = 0;    // bytes of the last file read
  std::uint32_t m_position = 0;  // where its pixel data begins
};
