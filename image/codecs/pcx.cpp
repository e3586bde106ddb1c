#include "image/codecs/pcx.h"

#include "foundation/number_text.h"
#include "image/image_archive.h"

#include <algorithm>

namespace {

// A run of two bytes gives 63 bytes of one plane; a file may be cut to an
// eighth of that and still give a partial picture.
constexpr std::uint64_t kPixelsPerByte = 256;
constexpr std::size_t kHeaderBytes = 128;
constexpr std::uint32_t kOpaque = 0xFF000000u;

std::int16_t Signed16(const std::array<std::uint8_t, 128>& h, int at) {
  return static_cast<std::int16_t>(h[at] | h[at + 1] << 8);
}

// The run-length coded stream of all scan lines, decoded as far as the
// picture addresses it. Bytes the data does not reach read as 0 up to the
// length the stream is given in advance, and as 255 beyond it.
class ScanStream {
 public:
  ScanStream(std::span<const std::uint8_t> data, std::uint64_t needed, std::uint64_t reserved)
      : m_reserved(reserved) {
    std::size_t i = 0;
    while (i < data.size() && m_bytes.size() < needed) {
      const std::uint8_t byte = data[i++];
      if (byte < 192) {
        m_bytes.push_back(byte);
        continue;
      }
      // A value cut off by the end of the data counts as 255.
      const std::uint8_t value = i < data.size() ? data[i] : 255;
      ++i;
      m_bytes.insert(m_bytes.end(), byte & 63u, value);
    }
  }
  std::uint8_t operator[](std::uint64_t at) const {
    if (at < m_bytes.size()) return m_bytes[at];
    return at < m_reserved ? 0 : 255;
  }

 private:
  std::vector<std::uint8_t> m_bytes;
  std::uint64_t m_reserved;
};

}  // namespace

ImagePCX& ImagePCX::operator=(const ImagePCX& other) {
  if (this != &other) {
    Clear();
    ImageRoot::operator=(other);
    m_header = other.m_header;
  }
  return *this;
}

int ImagePCX::Clear() {
  ImageRoot::Clear();
  m_header.fill(0);
  return 1;
}

int ImagePCX::ReadInfo(const std::wstring& file) {
  return ReadInfoWith(file, {L"pcx"}, true, [this](ImageArchive& ar) { return ReadInfoPcx(ar); });
}

void ImagePCX::Serialize(ImageArchive& ar) {
  SerializeWith(
      ar, {L"pcx"}, [this](ImageArchive& a) { return ReadInfoPcx(a); },
      [this](ImageArchive& a) { SerializePcx(a); });
}

int ImagePCX::ReadInfoPcx(ImageArchive& ar) {
  if (ar.IsStoring() || ar.GetLength() == 0) return 0;
  m_header.fill(0);
  const auto head = ar.Read(kHeaderBytes);
  std::copy(head.begin(), head.end(), m_header.begin());
  if (m_header[0] != 10) return 0;
  const int width = static_cast<std::int16_t>(Signed16(m_header, 8) - Signed16(m_header, 4) + 1);
  const int height = static_cast<std::int16_t>(Signed16(m_header, 10) - Signed16(m_header, 6) + 1);
  const int bits = Planes() * BitsPerPixel();
  SetWidth(static_cast<unsigned>(width));
  SetHeight(static_cast<unsigned>(height));
  SetBitCount(static_cast<unsigned>(bits));
  SetInfo(L"　　" + ToString(width) + L" Ｘ " + ToString(height) + L" 　 " +
          u64tot(ar.GetLength(), 10) + L" Byte" + L"　　" + ToString(bits) + L"    " +
          ToString(int(m_header[1])) + L"    " + ToString(int(m_header[2])) + L"    " +
          ToString(BitsPerPixel()) + L"    " + ToString(Planes()));
  // Lines must hold at least one byte of at least one plane to be addressed.
  if (Planes() < 1 || BitsPerPixel() < 1 || BytesPerLine() < 1) {
    AppendInfo(L"  未サポート");
    return 0;
  }
  return CheckSize(width, height, ar.GetLength(), kPixelsPerByte) ? 1 : 0;
}

int ImagePCX::ImportPcx(ImageArchive& ar) {
  if (ReadInfoPcx(ar) == 0) return 0;
  const auto image = ar.Rest();
  SetImageSize(GetWidth(), GetHeight());
  if (ImportPcxPalette(image) == 0) {
    AppendInfo(L"　未サポート");
    Pixels().clear();  // no colours: nothing was read
    return 0;
  }
  if (GetBitCount() == 24) {
    ImportPcx2410(image);
  } else if (BitsPerPixel() == 8 && Planes() == 1) {
    ImportPcx0809(image);
  } else {
    AppendInfo(L"  未サポート");
    ImportPcx2410(image);
  }
  ReverseTB();
  SetBitCount(static_cast<unsigned>(BitsPerPixel() * Planes()));
  return 1;
}

int ImagePCX::ImportPcxPalette(std::span<const std::uint8_t> image) {
  m_palette.resize(16);
  for (std::size_t i = 0; i < 16; ++i) {
    const std::uint8_t* p = m_header.data() + 16 + 3 * i;
    m_palette[i] = kOpaque | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
  if (BitsPerPixel() != 8 || Planes() != 1) return 1;
  if (image.size() <= 768) return 0;
  // The colours are the last 768 bytes; the marker byte before them is not
  // looked at.
  const std::uint8_t* colours = image.data() + image.size() - 768;
  m_palette.resize(256);
  for (std::size_t i = 0; i < 256; ++i) {
    const std::uint8_t* p = colours + 3 * i;
    m_palette[i] = kOpaque | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }
  return 1;
}

int ImagePCX::ImportPcx2410(std::span<const std::uint8_t> image) {
  const std::uint64_t width = GetWidth();
  const std::uint64_t height = GetHeight();
  const std::uint64_t perLine = std::uint64_t(BytesPerLine());
  const std::uint64_t lineBytes = std::uint64_t(Planes()) * perLine;
  // Three planes are read even from a file with fewer.
  const ScanStream stream(image, std::max(lineBytes, 3 * perLine) * height,
                          2 * width * height * std::uint64_t(Planes()));
  auto& pixels = Pixels();
  ReadProgress bar(GetInfoString(), static_cast<std::uint32_t>(height));
  for (std::uint64_t y = 0; y < height; ++y) {
    const std::uint64_t start = lineBytes * y;
    std::uint32_t* out = pixels.data() + y * width;
    for (std::uint64_t x = 0; x < width; ++x) {
      out[x] = kOpaque | std::uint32_t{stream[start + x]} << 16 |
               std::uint32_t{stream[start + perLine + x]} << 8 | stream[start + 2 * perLine + x];
    }
    bar.SetBarInc();
  }
  return 1;
}

int ImagePCX::NotDecoded() {
  ReadProgress bar(GetInfoString(), static_cast<std::uint32_t>(Pixels().size()));
  return 1;
}

int ImagePCX::ImportPcx3210(std::span<const std::uint8_t>) { return NotDecoded(); }
int ImagePCX::ImportPcx1610(std::span<const std::uint8_t>) { return NotDecoded(); }
int ImagePCX::ImportPcx2402(std::span<const std::uint8_t>) { return NotDecoded(); }
int ImagePCX::ImportPcx3202(std::span<const std::uint8_t>) { return NotDecoded(); }
int ImagePCX::ImportPcx1602(std::span<const std::uint8_t>) { return NotDecoded(); }
int ImagePCX::ImportPcx0801(std::span<const std::uint8_t>) { return NotDecoded(); }

int ImagePCX::ImportPcx0809(std::span<const std::uint8_t> image) {
  const std::uint64_t width = GetWidth();
  const std::uint64_t height = GetHeight();
  const std::uint64_t lineBytes = std::uint64_t(Planes()) * std::uint64_t(BytesPerLine());
  const ScanStream stream(image, lineBytes * height, 2 * width * height * std::uint64_t(Planes()));
  const std::size_t last = m_palette.size() - 1;
  auto& pixels = Pixels();
  ReadProgress bar(GetInfoString(), static_cast<std::uint32_t>(height));
  for (std::uint64_t y = 0; y < height; ++y) {
    std::uint32_t* out = pixels.data() + y * width;
    for (std::uint64_t x = 0; x < width; ++x) {
      // An index beyond a short palette is folded into it.
      const std::size_t index = std::min<std::size_t>(stream[y * lineBytes + x] & last, last);
      out[x] = m_palette[index];
    }
    bar.SetBarInc();
  }
  return 1;
}

void ImagePCX::SerializePcx(ImageArchive& ar) {
  if (ar.IsStoring()) {
    ErrorMessage(L"ＰＣＸ形式の出力はサポートしていません　ファイルサイズは０になります", 500);
    return;
  }
  Clear();
  if (ImportPcx(ar) != 0) SetSupported(1);
}
