// The own reader of PCX files: a 128-byte header, run-length coded scan
// lines stored plane by plane, and for 256-colour files a palette at the end.
// It decodes 24-bit colour in three 8-bit planes and 8-bit indexed colour in
// one plane; it writes nothing.
#pragma once

#include "image/image_root.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class ImagePCX : public virtual ImageRoot {
 public:
  ImagePCX() = default;
  ImagePCX(const ImagePCX& other) : ImageRoot(other), m_header(other.m_header) {}
  // Clears this picture and copies the other's picture and header.
  ImagePCX& operator=(const ImagePCX& other);

  // Reads the header: size, depth and information text; 1 for a PCX file.
  virtual int ReadInfoPcx(ImageArchive& ar);
  // Loading: the whole file. Storing: refused with a notice.
  virtual void SerializePcx(ImageArchive& ar);

  int Clear() override;
  int ReadInfo(const std::wstring& file) override;
  void Serialize(ImageArchive& ar) override;

 protected:
  int ImportPcx(ImageArchive& ar);
  // Decode the bytes after the header: colour planes (24) or indices (08).
  int ImportPcx2410(std::span<const std::uint8_t> image);
  // The slots of the other depths and forms, which PCX files do not use and
  // ImportPcx never calls: each shows the decoders' progress, decodes
  // nothing and returns 1.
  int ImportPcx3210(std::span<const std::uint8_t> image);
  int ImportPcx1610(std::span<const std::uint8_t> image);
  int ImportPcx2402(std::span<const std::uint8_t> image);
  int ImportPcx3202(std::span<const std::uint8_t> image);
  int ImportPcx1602(std::span<const std::uint8_t> image);
  int ImportPcx0809(std::span<const std::uint8_t> image);
  int ImportPcx0801(std::span<const std::uint8_t> image);
  int ImportPcxPalette(std::span<const std::uint8_t> image);

 private:
  int BitsPerPixel() const { return static_cast<std::int8_t>(m_header[3]); }
  int Planes() const { return static_cast<std::int8_t>(m_header[65]); }
  int BytesPerLine() const { return static_cast<std::int16_t>(m_header[66] | m_header[67] << 8); }
  int NotDecoded();

  std::array<std::uint8_t, 128> m_header{};
  std::vector<std::uint32_t> m_palette;
};
