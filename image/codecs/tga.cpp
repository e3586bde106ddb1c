/*
 * Turns TGA bytes into 32-bit pixels with alpha in the top byte, and writes such pixels back as an
 * uncompressed 32-bit file. ReadInfoTga fills m_header, from which the later loading steps take
 * depth, image type, colour map fields and origin bit, so it has to run before a decoder does.
 * Loading then skips the image ID, sizes the pixels and picks a decoder by type and depth; the
 * decoders share the loop in DecodePixels and differ in how one pixel value is read. Rows are held
 * bottom-up: loading flips files marked top-down, and writing needs no flip.
 */
#include "image/codecs/tga.h"

#include "foundation/number_text.h"
#include "image/image_archive.h"

#include <algorithm>

namespace {

// A run packet of two bytes gives 128 pixels; a file may be cut to an
// eighth of that and still give a partial picture.
constexpr std::uint64_t kPixelsPerByte = 512;
constexpr std::size_t kHeaderBytes = 18;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Joins two header bytes, low byte first: 0x80 followed by 0x02 gives 0x0280, which is 640. The
// index `at` must be at most 16 so that the second byte stays inside the header.
std::uint16_t Word(const std::array<std::uint8_t, 18>& h, int at) {
  return static_cast<std::uint16_t>(h[at] | h[at + 1] << 8);
}

// Stores `count` pixel values read by `read` from `size` bytes each, raw or
// in run-length packets, from the start of data; stops at the end of data.
// A packet reaching past the last pixel stores nothing beyond it.
template <typename Read>
void DecodePixels(std::span<const std::uint8_t> data, std::uint32_t* out, std::size_t count,
                  std::size_t size, bool packets, std::size_t rowLength, ReadProgress& bar,
                  Read read) {
  std::size_t i = 0;
  std::size_t pos = 0;
  std::size_t nextStep = rowLength;
  const auto step = [&] {
    // Moves the bar once per row's worth of pixels rather than for each pixel. A long run may pass
    // several rows in one step, so the next mark is set from i itself.
    if (i < nextStep) return;
    bar.SetBarCount(static_cast<std::uint32_t>(i));
    nextStep = i + rowLength;
  };
  if (!packets) {
    // Counts whole pixels only: 10 bytes of 3-byte pixels give 3, and the odd byte is dropped.
    // Pixels of out past the end of the data keep the value they had.
    const std::size_t n = std::min(count, data.size() / size);
    for (; i < n; ++i, pos += size) {
      out[i] = read(data.data() + pos);
      step();
    }
    return;
  }
  while (i < count && pos < data.size()) {
    const unsigned header = data[pos++];
    // The low seven bits hold the pixel count less one, the top bit marks a run: header 2 is
    // followed by three separate values, header 131 by one value to be stored four times.
    const std::size_t n = (header & 127) + 1;
    // Header 128 is a run of one pixel, which has the same bytes as a raw packet of one, so either
    // branch gives the same result.
    if (header <= 128) {
      for (std::size_t k = 0; k < n; ++k, pos += size) {
        // pos moves on only after this test, so it never exceeds data.size() and the unsigned
        // subtraction cannot wrap.
        if (data.size() - pos < size) return;
        if (i < count) out[i++] = read(data.data() + pos);
      }
    } else {
      if (data.size() - pos < size) return;
      const std::uint32_t value = read(data.data() + pos);
      pos += size;
      // Cuts the run to the room left: with 5 pixels to go, a run of 128 fills 5 and the loop
      // ends.
      const std::size_t fill = std::min(n, count - i);
      std::fill_n(out + i, fill, value);
      i += fill;
    }
    step();
  }
}

}  // namespace

ImageTGA& ImageTGA::operator=(const ImageTGA& other) {
  if (this != &other) {
    // Clearing comes first, so the self-assignment test is needed: without it the source would be
    // wiped before it is copied.
    Clear();
    ImageRoot::operator=(other);
    m_header = other.m_header;
  }
  return *this;
}

int ImageTGA::Clear() {
  ImageRoot::Clear();
  m_header.fill(0);
  return 1;
}

int ImageTGA::ReadInfo(const std::wstring& file) {
  // ReadInfoTga is virtual, so an override in a derived class is the one called from here and from
  // Serialize.
  return ReadInfoWith(file, {L"tga"}, false, [this](ImageArchive& ar) { return ReadInfoTga(ar); });
}

void ImageTGA::Serialize(ImageArchive& ar) {
  SerializeWith(
      ar, {L"tga"}, [this](ImageArchive& a) { return ReadInfoTga(a); },
      [this](ImageArchive& a) { SerializeTga(a); });
}

int ImageTGA::ReadInfoTga(ImageArchive& ar) {
  if (ar.IsStoring() || ar.GetLength() == 0) return 0;
  // Zeroes first because the read may give fewer than 18 bytes. The missing fields then stay 0,
  // and a header cut before byte 16 has depth 0 and is refused below.
  m_header.fill(0);
  const auto head = ar.Read(kHeaderBytes);
  std::copy(head.begin(), head.end(), m_header.begin());
  // The origin fields place the picture on a screen; the size is the size.
  const int width = static_cast<std::int16_t>(Word(m_header, 12));
  const int height = static_cast<std::int16_t>(Word(m_header, 14));
  SetWidth(static_cast<unsigned>(width));
  SetHeight(static_cast<unsigned>(height));
  SetBitCount(static_cast<unsigned>(Depth()));
  SetInfo(L"　　" + ToString(width) + L" Ｘ " + ToString(height) + L" 　 " +
          u64tot(ar.GetLength(), 10) + L" Byte" + L"　　" + ToString(Depth()) + L"　　" +
          ToString(ImageType()));
  // Size and information text are set before these tests, so a refused file is still described.
  // Depth is read as a signed byte, so a stored value of 128 or more turns negative and is refused
  // too.
  const int depth = Depth();
  const int type = ImageType();
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return 0;
  if (type != 1 && type != 2 && type != 9 && type != 10) return 0;
  return CheckSize(width, height, ar.GetLength(), kPixelsPerByte) ? 1 : 0;
}

int ImageTGA::ImportTga(ImageArchive& ar) {
  SetSupported(ReadInfoTga(ar));
  if (IsSupported() == 0) return 0;
  // Byte 0 is the length of the ID that follows the header. Reading it moves the archive on, so
  // that Rest begins at the colour map or, without one, at the pixels.
  ar.Read(m_header[0]);  // the image ID
  const auto image = ar.Rest();
  SetImageSize(GetWidth(), GetHeight());
  const int depth = Depth();
  const int type = ImageType();
  // ReadInfoTga checks type and depth separately, so pairs without a decoder arrive here, such as
  // type 2 with 8 bits or type 1 with 16; they end in the notice below.
  if (type == 10 && depth == 24) {
    ImportTga2410(image);
  } else if (type == 10 && depth == 32) {
    ImportTga3210(image);
  } else if (type == 10 && depth == 16) {
    ImportTga1610(image);
  } else if (type == 2 && depth == 24) {
    ImportTga2402(image);
  } else if (type == 2 && depth == 32) {
    ImportTga3202(image);
  } else if (type == 2 && depth == 16) {
    ImportTga1602(image);
  } else if (type == 9 && depth == 8) {
    ImportTga0809(image);
  } else if (type == 1 && depth == 8) {
    ImportTga0801(image);
  } else {
    Notify((depth == 24 ? L"ＲＬＥ圧縮ＲＧＢ，ＲＧＢ以外はサポートしていません　"
                        : L"１６，２４，３２ビット以外はサポートしていません　") +
               ar.GetFilePath(),
           500);
    return 0;
  }
  // A decoder that stopped early has left a partial picture.
  if ((m_header[17] & 0x20) != 0) ReverseTB();
  SetBitCount(static_cast<unsigned>(depth));
  return 1;
}

int ImageTGA::DecodeTrueColour(std::span<const std::uint8_t> image, int depth, bool packets) {
  if (Depth() != depth || ImageType() != (packets ? 10 : 2)) return 1;
  // A colour map in front of true-colour pixels is not used; skip it.
  if (m_header[1] == 1) {
    // Entries take whole bytes: 256 entries of 15 bits occupy 256 * 2 = 512 bytes. The cut to
    // image.size() on the next line keeps subspan within its bounds when the file ends inside the
    // map.
    const std::size_t mapBytes = std::size_t{Word(m_header, 5)} * ((m_header[7] + 7) / 8);
    image = image.subspan(std::min(mapBytes, image.size()));
  }
  auto& pixels = Pixels();
  ReadProgress bar(GetInfoString(), static_cast<std::uint32_t>(pixels.size()));
  // Serves as the step of the progress bar only; the decoding itself knows no rows, so a packet
  // may run from one row into the next.
  const std::size_t width = std::max(1u, GetWidth());
  if (depth == 24) {
    DecodePixels(image, pixels.data(), pixels.size(), 3, packets, width, bar,
                 [](const std::uint8_t* p) {
                   // The file stores blue, green, red: bytes 0x10 0x20 0x30 become 0xFF302010.
                   return kOpaque | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
                 });
  } else if (depth == 32) {
    DecodePixels(image, pixels.data(), pixels.size(), 4, packets, width, bar,
                 [](const std::uint8_t* p) {
                   return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 |
                          std::uint32_t{p[1]} << 8 | p[0];
                 });
  } else {
    // Bit 15 is alpha only where the header states attribute bits; else
    // the pixels are opaque.
    const bool alphaBit = (m_header[17] & 0x0F) != 0;
    DecodePixels(image, pixels.data(), pixels.size(), 2, packets, width, bar,
                 [alphaBit](const std::uint8_t* p) {
                   const std::uint32_t v = p[0] | p[1] << 8;
                   const std::uint32_t alpha = !alphaBit || (v & 0x8000) != 0 ? 255 : 0;
                   // Each five-bit channel moves to the top of its byte with the low three bits
                   // left 0, so the full value 31 becomes 248: 0x7C00 gives red 0xF8.
                   return alpha << 24 | (v >> 10 & 31) << 19 | (v >> 5 & 31) << 11 | (v & 31) << 3;
                 });
  }
  return 1;
}

int ImageTGA::ImportTga2410(std::span<const std::uint8_t> image) {
  return DecodeTrueColour(image, 24, true);
}
int ImageTGA::ImportTga3210(std::span<const std::uint8_t> image) {
  return DecodeTrueColour(image, 32, true);
}
int ImageTGA::ImportTga1610(std::span<const std::uint8_t> image) {
  return DecodeTrueColour(image, 16, true);
}
int ImageTGA::ImportTga2402(std::span<const std::uint8_t> image) {
  return DecodeTrueColour(image, 24, false);
}
int ImageTGA::ImportTga3202(std::span<const std::uint8_t> image) {
  return DecodeTrueColour(image, 32, false);
}
int ImageTGA::ImportTga1602(std::span<const std::uint8_t> image) {
  return DecodeTrueColour(image, 16, false);
}

int ImageTGA::ImportTgaPalette(std::span<const std::uint8_t> image,
                               std::vector<std::uint32_t>& palette) {
  if (m_header[1] != 1) Notify(L"ColormapType != 1", 500);
  if (Word(m_header, 3) != 0) {
    Notify(L"Palette Position != 0", 500);
    return 0;
  }
  if (m_header[7] != 24) {
    Notify(L"Palette Bits != 24", 500);
    return 0;
  }
  // A file that ends inside the map gives a shorter palette; DecodeMapped tests each index against
  // its size.
  const std::size_t count = std::min<std::size_t>(Word(m_header, 5), image.size() / 3);
  palette.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = image.data() + 3 * i;
    palette[i] = kOpaque | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
  }
  return 1;
}

int ImageTGA::DecodeMapped(std::span<const std::uint8_t> image, bool packets) {
  if (Depth() != 8 || ImageType() != (packets ? 9 : 1)) return 1;
  if (Word(m_header, 3) != 0) {
    Notify(L"Palette Position != 0", 500);
    return 0;
  }
  std::vector<std::uint32_t> palette;
  if (ImportTgaPalette(image, palette) == 0) {
    AppendInfo(L"　未サポート");
    return 0;
  }
  // Skips the length the header states, not the entries actually read, since the pixels begin
  // after the whole map: 256 entries put them at byte 768.
  image = image.subspan(std::min<std::size_t>(std::size_t{3} * Word(m_header, 5), image.size()));
  auto& pixels = Pixels();
  ReadProgress bar(GetInfoString(), static_cast<std::uint32_t>(pixels.size()));
  // An index beyond the colour map leaves its pixel 0.
  DecodePixels(image, pixels.data(), pixels.size(), 1, packets, std::max(1u, GetWidth()), bar,
               [&palette](const std::uint8_t* p) {
                 return *p < palette.size() ? palette[*p] : std::uint32_t{0};
               });
  return 1;
}

int ImageTGA::ImportTga0809(std::span<const std::uint8_t> image) {
  return DecodeMapped(image, true);
}
int ImageTGA::ImportTga0801(std::span<const std::uint8_t> image) {
  return DecodeMapped(image, false);
}

void ImageTGA::SerializeTga(ImageArchive& ar) {
  if (ar.IsStoring()) {
    WriteTga(ar);
    return;
  }
  // Drops the former picture and header, so nothing of them shows through if the new file is
  // refused.
  Clear();
  ImportTga(ar);
}

void ImageTGA::WriteTga(ImageArchive& ar) {
  const unsigned width = GetWidth();
  const unsigned height = GetHeight();
  // The header states each side in 16 bits: a side above 65535 is never
  // written, nor any beyond the bound of pictures.
  if (width > 0xFFFF || height > 0xFFFF || !SizeWritable()) return;
  // Bytes left at 0 have a meaning as well: no image ID, no colour map, origin at the bottom left,
  // which matches the row order in memory.
  std::vector<std::uint8_t> out(kHeaderBytes, 0);
  out[2] = 2;
  out[12] = static_cast<std::uint8_t>(width);
  out[13] = static_cast<std::uint8_t>(width >> 8);
  out[14] = static_cast<std::uint8_t>(height);
  out[15] = static_cast<std::uint8_t>(height >> 8);
  out[16] = 32;
  // Eight attribute bits: the fourth byte of each pixel is its alpha, which
  // other programs only read when the header says so.
  out[17] = 8;
  const std::size_t count = std::size_t{width} * height;
  const auto& pixels = Pixels();
  out.resize(kHeaderBytes + count * 4, 0);
  Message bar(L"データ保存中．．．");
  bar.SetBarMax(height);
  for (std::size_t y = 0; y < height; ++y) {
    for (std::size_t x = 0; x < width; ++x) {
      const std::size_t i = y * width + x;
      // Pixels may hold fewer values than width * height; the missing ones are written as 0, so
      // the file always has its full length.
      const std::uint32_t v = i < pixels.size() ? pixels[i] : 0;
      std::uint8_t* p = out.data() + kHeaderBytes + 4 * i;
      p[0] = static_cast<std::uint8_t>(v);
      p[1] = static_cast<std::uint8_t>(v >> 8);
      p[2] = static_cast<std::uint8_t>(v >> 16);
      p[3] = static_cast<std::uint8_t>(v >> 24);
    }
    bar.SetBarInc();
  }
  ar.Write(out);
}
