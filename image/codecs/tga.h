// The own codec for Truevision TGA files: reads uncompressed and run-length
// true-colour pictures of 16, 24 and 32 bits and colour-mapped pictures of 8
// bits with a 24-bit colour map; writes every picture as an uncompressed
// 32-bit true-colour file.
#pragma once

#include "image/image_root.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class ImageTGA : public virtual ImageRoot {
 public:
  ImageTGA() = default;
  ImageTGA(const ImageTGA& other) : ImageRoot(other), m_header(other.m_header) {}
  // Clears this picture and copies the other's picture and header.
  ImageTGA& operator=(const ImageTGA& other);

  // Reads the 18-byte header: size, depth and information text; 1 for a
  // depth of 8, 16, 24 or 32 bits and an image type of 1, 2, 9 or 10.
  virtual int ReadInfoTga(ImageArchive& ar);
  // Loading: the whole file. Storing: the picture as an uncompressed 32-bit
  // file; a side above 65535 cannot be stated and nothing is written.
  virtual void SerializeTga(ImageArchive& ar);

  int Clear() override;
  int ReadInfo(const std::wstring& file) override;
  void Serialize(ImageArchive& ar) override;

 protected:
  int ImportTga(ImageArchive& ar);
  // True-colour decoders: the pixel data from the start of image, raw (02)
  // or in run-length packets (10).
  int ImportTga2410(std::span<const std::uint8_t> image);
  int ImportTga3210(std::span<const std::uint8_t> image);
  int ImportTga1610(std::span<const std::uint8_t> image);
  int ImportTga2402(std::span<const std::uint8_t> image);
  int ImportTga3202(std::span<const std::uint8_t> image);
  int ImportTga1602(std::span<const std::uint8_t> image);
  // Colour-mapped decoders: image starts with the colour map.
  int ImportTga0809(std::span<const std::uint8_t> image);
  int ImportTga0801(std::span<const std::uint8_t> image);
  int ImportTgaPalette(std::span<const std::uint8_t> image, std::vector<std::uint32_t>& palette);

 private:
  int Depth() const { return static_cast<std::int8_t>(m_header[16]); }
  int ImageType() const { return m_header[2]; }
  int DecodeTrueColour(std::span<const std::uint8_t> image, int depth, bool packets);
  int DecodeMapped(std::span<const std::uint8_t> image, bool packets);
  void WriteTga(ImageArchive& ar);

  std::array<std::uint8_t, 18> m_header{};
};
