#include "image/codecs/bmp.h"

#include "foundation/number_text.h"
#include "image/image_archive.h"

#include <algorithm>
#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "pixels are copied as little-endian bytes");

namespace {

// A 1-bit bitmap packs 8 pixels into a byte; a file may be cut to an eighth
// of its pixel rows and still give a partial picture.
constexpr std::uint64_t kPixelsPerByte = 64;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Bytes of one row of `bits`-bit pixels, padded to whole 32-bit words.
std::uint64_t RowBytes(std::uint64_t width, unsigned bits) { return (width * bits + 31) / 32 * 4; }

// One channel of a masked pixel, as 8 bits: the value shifted up when the
// mask is narrower (the low bits 0), down when it is wider.
struct MaskChannel {
  std::uint32_t mask = 0;
  int shift = 0;
  int width = 0;

  explicit MaskChannel(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    width = std::bit_width(m >> shift);
  }
  std::uint32_t operator()(std::uint32_t pixel) const {
    const std::uint32_t v = (pixel & mask) >> shift;
    return width >= 8 ? v >> (width - 8) : v << (8 - width);
  }
};

}  // namespace

ImageBMP& ImageBMP::operator=(const ImageBMP& other) {
  if (this != &other) {
    Clear();
    ImageRoot::operator=(other);
  }
  return *this;
}

int ImageBMP::Clear() {
  ImageRoot::Clear();
  m_fileHeader = BitmapFileHeader();
  return 1;
}

int ImageBMP::ReadInfo(const std::wstring& file) {
  return ReadInfoWith(file, {L"bmp"}, false, [this](ImageArchive& ar) { return ReadInfoBmp(ar); });
}

void ImageBMP::Serialize(ImageArchive& ar) {
  SerializeWith(
      ar, {L"bmp"}, [this](ImageArchive& a) { return ReadInfoBmp(a); },
      [this](ImageArchive& a) { SerializeBmp(a); });
}

int ImageBMP::ReadInfoBmp(ImageArchive& ar) {
  if (ar.IsStoring() || ar.GetLength() == 0) return 0;
  const auto bytes = ar.GetBytes();
  m_fileHeader = BitmapFileHeader::Read(ar.Read(BitmapFileHeader::kBytes));
  if (m_fileHeader.bfType != kBmpType) {
    SetInfo(L"ビットマップファイルではありません");
    return 0;
  }
  BitmapInfoHeader& header = WorkingHeader();
  header = BitmapInfoHeader::Read(ar.Read(BitmapInfoHeader::kBytes));
  const unsigned bits = header.biBitCount;
  const bool masked = header.biCompression == kBiBitfields && (bits == 16 || bits == 32);
  // The smaller headers of other systems lay out their fields differently.
  if ((header.biCompression != kBiRgb && !masked) || header.biSize < BitmapInfoHeader::kBytes) {
    SetInfo(L"未サポート");
    return 0;
  }
  SetWidth(static_cast<unsigned>(header.biWidth));
  SetHeight(static_cast<unsigned>(header.biHeight));
  SetBitCount(bits);
  SetInfo(L"　　" + ToString(header.biWidth) + L" Ｘ " + ToString(header.biHeight) + L" 　 " +
          u64tot(ar.GetLength(), 10) + L" Byte" + L"　　" + ToString(int(bits)) + L"　　" +
          ToString(header.biCompression));
  // A bitmap stored top-down (negative height) is not read.
  if (!CheckSize(header.biWidth, header.biHeight, ar.GetLength(), kPixelsPerByte)) return 0;

  // The masks follow a 40-byte header and lie inside the longer ones, at the
  // same place; alpha has one only from the 56-byte header on.
  constexpr std::size_t kMasksAt = BitmapFileHeader::kBytes + BitmapInfoHeader::kBytes;
  if (masked) {
    for (int i = 0; i < 3; ++i) m_masks[i] = LittleDWord(bytes, kMasksAt + 4 * i);
    m_masks[3] = header.biSize >= 56 ? LittleDWord(bytes, kMasksAt + 12) : 0;
  } else if (bits == 16) {
    // The top bit of a 5-5-5 pixel is no alpha: such pixels are opaque.
    m_masks[0] = 0x7C00, m_masks[1] = 0x03E0, m_masks[2] = 0x001F, m_masks[3] = 0;
  } else {
    m_masks[0] = 0xFF0000, m_masks[1] = 0xFF00, m_masks[2] = 0xFF, m_masks[3] = 0xFF000000u;
  }
  // The colour table starts after the header (and the masks of a 40-byte one).
  std::uint64_t tableAt = std::uint64_t{BitmapFileHeader::kBytes} + header.biSize;
  if (masked && header.biSize == BitmapInfoHeader::kBytes) tableAt += 12;
  ar.Seek(tableAt);
  return 1;
}

int ImageBMP::ImportBmpCLUT(ImageArchive& ar) {
  BitmapInfoHeader& header = WorkingHeader();
  if (header.biBitCount > 8) return 0;
  const std::uint64_t full = std::uint64_t{1} << header.biBitCount;
  // More entries than the depth can index are never used, and the table
  // cannot hold more than the file does.
  std::uint64_t count =
      header.biClrUsed == 0 ? full : std::min<std::uint64_t>(header.biClrUsed, full);
  count = std::min<std::uint64_t>(count, ar.Rest().size() / 4);
  header.biClrUsed = static_cast<std::uint32_t>(count);
  const auto table = ar.Read(count * 4);
  m_colorTable.resize(count);
  for (std::size_t i = 0; i < count; ++i) m_colorTable[i] = LittleDWord(table, 4 * i);
  return 1;
}

int ImageBMP::ImportBmp(ImageArchive& ar) {
  if (ar.GetLength() == 0) return 0;
  SetSupported(ReadInfoBmp(ar));
  if (IsSupported() == 0) return 0;
  BitmapInfoHeader& header = WorkingHeader();
  if (header.biBitCount <= 8 && ImportBmpCLUT(ar) == 0) return 0;
  if (header.biBitCount > 8) header.biClrUsed = 0;
  // The pixels start where the file header says, unless that points into
  // the headers or past the end; then right after the colour table.
  if (m_fileHeader.bfOffBits >= ar.GetPosition() && m_fileHeader.bfOffBits < ar.GetLength()) {
    ar.Seek(m_fileHeader.bfOffBits);
  }
  SetImageSize(GetWidth(), GetHeight());
  const int result = DecodeBits(ar.Rest());
  header.biBitCount = 32;
  header.biCompression = kBiRgb;
  return result;
}

int ImageBMP::DecodeBits(std::span<const std::uint8_t> image) {
  switch (WorkingHeader().biBitCount) {
    case 1:
      return ImportBmp01(image);
    case 4:
      return ImportBmp04(image);
    case 8:
      return ImportBmp08(image);
    case 16:
      return ImportBmp16(image);
    case 24:
      return ImportBmp24(image);
    case 32:
      return ImportBmp32(image);
    default: {
      auto& pixels = Pixels();
      const std::size_t n = std::min(image.size(), pixels.size());
      std::copy(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(n), pixels.begin());
      return 0;
    }
  }
}

int ImageBMP::ImportIndexed(std::span<const std::uint8_t> image, unsigned bits) {
  if (WorkingHeader().biBitCount != bits) return 0;
  const std::size_t width = GetWidth();
  const std::size_t height = GetHeight();
  const std::uint64_t stride = RowBytes(width, bits);
  const unsigned perByte = 8 / bits;
  const unsigned mask = (1u << bits) - 1;
  auto& pixels = Pixels();
  ReadProgress bar(GetInfoString(), static_cast<std::uint32_t>(height));
  for (std::size_t row = 0; row < height && row * stride < image.size(); ++row) {
    const auto line = image.subspan(row * stride);
    // A row cut by the end of the file gives the pixels it holds.
    const std::size_t count = std::min<std::uint64_t>(width, line.size() * perByte);
    std::uint32_t* out = pixels.data() + row * width;
    for (std::size_t x = 0; x < count; ++x) {
      const unsigned shift = 8 - bits - (x % perByte) * bits;
      const unsigned index = line[x / perByte] >> shift & mask;
      if (index < m_colorTable.size()) out[x] = m_colorTable[index] | kOpaque;
    }
    bar.SetBarInc();
  }
  return 1;
}

int ImageBMP::ImportBmp01(std::span<const std::uint8_t> image) { return ImportIndexed(image, 1); }
int ImageBMP::ImportBmp04(std::span<const std::uint8_t> image) { return ImportIndexed(image, 4); }
int ImageBMP::ImportBmp08(std::span<const std::uint8_t> image) { return ImportIndexed(image, 8); }

int ImageBMP::ImportBmp16(std::span<const std::uint8_t> image) {
  if (WorkingHeader().biBitCount != 16) return 0;
  return ImportMasked(image, 2);
}

int ImageBMP::ImportBmp32(std::span<const std::uint8_t> image) {
  if (WorkingHeader().biBitCount != 32) return 0;
  return ImportMasked(image, 4);
}

int ImageBMP::ImportMasked(std::span<const std::uint8_t> image, unsigned bytesPerPixel) {
  const std::size_t width = GetWidth();
  const std::size_t height = GetHeight();
  const std::uint64_t stride = RowBytes(width, bytesPerPixel * 8);
  const MaskChannel red(m_masks[0]), green(m_masks[1]), blue(m_masks[2]), alpha(m_masks[3]);
  // Blue, green, red and alpha bytes in that order are the pixel values as
  // they are; the usual 32-bit bitmap is copied row by row.
  const bool plain = bytesPerPixel == 4 && m_masks[0] == 0xFF0000 && m_masks[1] == 0xFF00 &&
                     m_masks[2] == 0xFF && m_masks[3] == 0xFF000000u;
  auto& pixels = Pixels();
  ReadProgress bar(GetInfoString(), static_cast<std::uint32_t>(height));
  for (std::size_t row = 0; row < height && row * stride < image.size(); ++row) {
    const auto line = image.subspan(row * stride);
    const std::size_t count = std::min<std::uint64_t>(width, line.size() / bytesPerPixel);
    std::uint32_t* out = pixels.data() + row * width;
    if (plain) {
      std::memcpy(out, line.data(), count * 4);
    } else {
      for (std::size_t x = 0; x < count; ++x) {
        const std::uint8_t* p = line.data() + x * bytesPerPixel;
        const std::uint32_t v = bytesPerPixel == 2 ? std::uint32_t(p[0] | p[1] << 8)
                                                   : std::uint32_t(p[0] | p[1] << 8 | p[2] << 16) |
                                                         std::uint32_t{p[3]} << 24;
        const std::uint32_t a = alpha.mask == 0 ? 255 : alpha(v);
        out[x] = a << 24 | red(v) << 16 | green(v) << 8 | blue(v);
      }
    }
    bar.SetBarInc();
  }
  return 1;
}

int ImageBMP::ImportBmp24(std::span<const std::uint8_t> image) {
  if (WorkingHeader().biBitCount != 24) return 0;
  const std::size_t width = GetWidth();
  const std::size_t height = GetHeight();
  const std::uint64_t stride = RowBytes(width, 24);
  auto& pixels = Pixels();
  ReadProgress bar(GetInfoString(), static_cast<std::uint32_t>(height));
  for (std::size_t row = 0; row < height && row * stride < image.size(); ++row) {
    const auto line = image.subspan(row * stride);
    const std::size_t count = std::min<std::uint64_t>(width, line.size() / 3);
    const std::uint8_t* p = line.data();
    std::uint32_t* out = pixels.data() + row * width;
    for (std::size_t x = 0; x < count; ++x, p += 3) {
      out[x] = kOpaque | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
    }
    bar.SetBarInc();
  }
  return 1;
}

int ImageBMP::SetImageBmp(const BitmapInfo& bmi, std::span<const std::uint8_t> bits) {
  const BitmapInfoHeader& in = bmi.bmiHeader;
  if (in.biBitCount < 9) return 0;
  if (in.biWidth < 1 || in.biWidth > kMaxImageSide || in.biHeight < 1 ||
      in.biHeight > kMaxImageSide) {
    return 0;
  }
  Clear();
  WorkingHeader() = in;
  WorkingHeader().biClrUsed = 0;
  SetWidth(static_cast<unsigned>(in.biWidth));
  SetHeight(static_cast<unsigned>(in.biHeight));
  SetBitCount(in.biBitCount);
  SetImageSize(GetWidth(), GetHeight());
  if (in.biBitCount == 16) {
    m_masks[0] = 0x7C00, m_masks[1] = 0x03E0, m_masks[2] = 0x001F, m_masks[3] = 0;
  } else {
    m_masks[0] = 0xFF0000, m_masks[1] = 0xFF00, m_masks[2] = 0xFF, m_masks[3] = 0xFF000000u;
  }
  const int result = DecodeBits(bits);
  WorkingHeader().biBitCount = 32;
  WorkingHeader().biCompression = kBiRgb;
  return result;
}

void ImageBMP::SerializeBmp(ImageArchive& ar) {
  if (ar.IsStoring()) {
    WriteBmp(ar);
    return;
  }
  Clear();
  ImportBmp(ar);
}

void ImageBMP::WriteBmp(ImageArchive& ar) {
  BitmapInfoHeader& header = WorkingHeader();
  if (header.biClrUsed == 0 && GetBitCount() <= 8) header.biClrUsed = 1u << GetBitCount();
  const std::uint64_t pixelBytes = std::uint64_t{GetWidth()} * GetHeight() * 4;
  const std::uint64_t offBits = 54 + std::uint64_t{4} * header.biClrUsed;
  // Within the bound of pictures every size fits the header's 32-bit fields.
  if (!SizeWritable() || header.biClrUsed > 256) return;
  header.biSize = BitmapInfoHeader::kBytes;
  header.biWidth = static_cast<std::int32_t>(GetWidth());
  header.biHeight = static_cast<std::int32_t>(GetHeight());
  header.biSizeImage = static_cast<std::uint32_t>(pixelBytes);
  m_fileHeader = BitmapFileHeader();
  m_fileHeader.bfType = kBmpType;
  m_fileHeader.bfOffBits = static_cast<std::uint32_t>(offBits);
  m_fileHeader.bfSize = static_cast<std::uint32_t>(offBits + pixelBytes);
  m_colorTable.resize(header.biClrUsed, 0);

  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(offBits + pixelBytes));
  m_fileHeader.Write(out);
  header.Write(out);
  for (const std::uint32_t entry : m_colorTable) PutLittleDWord(out, entry);
  // The pixel values are the rows as a bottom-up bitmap stores them; values
  // the pixels lack are written as 0.
  const auto& pixels = Pixels();
  const std::size_t count = static_cast<std::size_t>(pixelBytes / 4);
  const std::size_t held = std::min(count, pixels.size());
  const std::size_t at = out.size();
  out.resize(at + count * 4, 0);
  if (held != 0) std::memcpy(out.data() + at, pixels.data(), held * 4);
  ar.Write(out);
}
