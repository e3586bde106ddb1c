// The pixel half of the TIFF reader: strips and tiles are fetched (PackBits
// unpacked) and handed to the decoder of the page's bit count, which writes
// the rows top-down; the page is flipped afterwards. Samples are always
// taken as interleaved; four-byte pixels are red, green, blue and alpha.
#include "image/codecs/tiff.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kStripOffsets = 273;
constexpr std::uint16_t kTileOffsets = 324;
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Must list the same bit counts as the switch in DecodeByBits: a count accepted only here would
// decode to nothing without a notice.
bool Supported(unsigned bits) {
  switch (bits) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
    case 48:
    case 64:
      return true;
    default:
      return false;
  }
}

// The multiplication copies g into all three colour bytes: 0x80 gives 0xFF808080. g must not
// exceed 255, or it would carry into the next channel.
std::uint32_t GreyOf(unsigned g) { return kOpaque | g * 0x010101u; }

}  // namespace

// The result views either the file or m_unpacked. The next packed strip or tile overwrites
// m_unpacked, so the bytes must be decoded before the next call.
std::span<const std::uint8_t> ImageTIF::FetchData(ImageBytes image, std::uint64_t offset,
                                                  std::uint64_t count, std::uint64_t needed) {
  m_position = offset;
  if (offset >= m_length) return {};
  const std::uint64_t available = std::min(count, m_length - offset);
  const bool packed = m_compression == 32773;
  // How many packed bytes yield `needed` bytes is not known before unpacking, so all of them are
  // taken and charged; unpacked data is charged only for what the decoder can use.
  const std::uint64_t taken = packed ? available : std::min(available, needed);
  // A refused piece leaves the budget as it is, so a later, smaller one may still be read. The
  // empty result makes the decoders store nothing.
  if (taken > m_dataBudget) return {};
  m_dataBudget -= taken;
  const auto source =
      image.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(taken));
  // Every other compression is handed on as it is.
  if (!packed) return source;
  Import_PB(&m_unpacked, source, static_cast<std::size_t>(needed));
  return m_unpacked;
}

std::uint64_t ImageTIF::BytesFor(std::uint64_t pixels) const {
  const std::uint64_t width = std::max(1u, GetWidth());
  const std::uint64_t rowBytes = (width * GetBitCount() + 7) / 8;
  // An upper bound: the two extra rows cover a part row at each end. With width 10 and 1 bit a row
  // takes 2 bytes, so 25 pixels ask for (2 + 2) * 2 = 8 bytes.
  return (pixels / width + 2) * rowBytes;
}

void ImageTIF::AppendUnsupported() {
  AppendInfo(L"　この色数は未サポート");
  AppendDebug(L"\r\n　この色数は未サポート\r\n");
}

// The decoders do not test against the size of Pixels(), so the caller must choose limit such that
// *argbIndex + limit stays within it.
int ImageTIF::DecodeByBits(std::span<const std::uint8_t> data, std::uint64_t* argbIndex,
                           std::uint64_t limit) {
  switch (GetBitCount()) {
    case 1:
      return ImportTif_SO__1(data, data.size(), argbIndex, limit);
    case 4:
      return ImportTif_SO__4(data, data.size(), argbIndex, limit);
    case 8:
      return ImportTif_SO__8(data, data.size(), argbIndex, limit);
    case 16:
      return ImportTif_SO_16(data, data.size(), argbIndex, limit);
    case 24:
      return ImportTif_SO_24(data, data.size(), argbIndex, limit);
    case 32:
      return ImportTif_SO_32(data, data.size(), argbIndex, limit);
    case 48:
      return ImportTif_SO_48(data, data.size(), argbIndex, limit);
    case 64:
      return ImportTif_SO_64(data, data.size(), argbIndex, limit);
    default:
      return 0;
  }
}

// Strips are laid end to end: index runs on from one to the next, and the rows per strip are not
// consulted. The size, bit count, palette and strip byte counts of the page must be set before the
// call.
int ImageTIF::ImportTif_SO(ImageBytes image, std::size_t tagIndex) {
  if (m_tag[tagIndex] != kStripOffsets) return 0;
  const std::uint64_t n = m_count[tagIndex];
  const std::uint32_t v = m_value[tagIndex];
  SetImageSize(GetWidth(), GetHeight());
  const std::uint64_t total = Pixels().size();
  ReadProgress bar(GetInfoString(), static_cast<std::uint32_t>(total));
  std::uint64_t index = 0;
  // Strips beyond a full picture add nothing to it.
  for (std::uint64_t j = 0; j < n && index < total; ++j) {
    std::uint64_t offset = v;
    // A single strip needs no byte count: its offset is the entry's value itself, and the file
    // length serves as a bound that FetchData cuts to what follows the offset.
    std::uint64_t bytes = m_length;
    if (n > 1) {
      // With several strips, one without a byte count ends the page; the strips decoded so far
      // remain as a partial picture.
      if (j >= m_stripByteCounts.size()) return 1;
      offset = ArrayValue(image, tagIndex, j);
      bytes = m_stripByteCounts[j];
    }
    if (!Supported(GetBitCount())) {
      AppendUnsupported();
      return 0;
    }
    const auto data = FetchData(image, offset, bytes, BytesFor(total - index));
    DecodeByBits(data, &index, total - index);
    bar.SetBarCount(static_cast<std::uint32_t>(index));
  }
  return 1;
}

int ImageTIF::ImportTif_TO(ImageBytes image, std::size_t tagIndex) {
  if (m_tag[tagIndex] != kTileOffsets) return 0;
  // Both sizes are divisors below, so a zero must be turned away first.
  if (m_tileWidth == 0 || m_tileLength == 0) {
    AppendInfo(L"　タイルの大きさが不正です");
    return 0;
  }
  const std::uint64_t n = m_count[tagIndex];
  const std::uint32_t v = m_value[tagIndex];
  SetImageSize(GetWidth(), GetHeight());
  const std::uint64_t width = GetWidth();
  const std::uint64_t height = GetHeight();
  ReadProgress bar(GetInfoString(), static_cast<std::uint32_t>(Pixels().size()));
  if (!Supported(GetBitCount())) {
    AppendUnsupported();
    return 1;
  }
  const std::uint64_t tileWidth = m_tileWidth;
  const std::uint64_t tileLength = m_tileLength;
  // Rounds up so that a part tile at the right edge counts: width 100 with tiles of 64 gives 2
  // across. Tile 3 then starts at x0 = 64, y0 = 64.
  const std::uint64_t across = (width + tileWidth - 1) / tileWidth;
  const std::uint64_t naturalRow = (tileWidth * GetBitCount() + 7) / 8;
  for (std::uint64_t j = 0; j < n; ++j) {
    std::uint64_t offset = v;
    std::uint64_t bytes = m_length;
    if (n > 1) {
      if (j >= m_tileByteCounts.size()) return 1;
      offset = ArrayValue(image, tagIndex, j);
      bytes = m_tileByteCounts[j];
    }
    const std::uint64_t x0 = tileWidth * (j % across);
    const std::uint64_t y0 = tileLength * (j / across);
    // Tiles right of or below the picture contribute nothing.
    if (x0 >= width || y0 >= height) continue;
    // The lowest tiles may reach below the picture: at height 100, a tile of 64 rows starting at
    // row 64 has 36 to give.
    const std::uint64_t rows = std::min(tileLength, height - y0);
    const bool packed = m_compression == 32773;
    // A packed tile is unpacked to its full length even where few of its rows show, because the
    // stride below is a share of the unpacked size.
    const auto data = FetchData(image, offset, bytes,
                                packed ? naturalRow * tileLength : bytes / tileLength * rows);
    // Each row of the tile holds an equal share of its bytes.
    const std::uint64_t stride = (packed ? data.size() : bytes) / tileLength;
    // Columns right of the picture are left out; without this limit they would spill into the
    // start of the next picture row.
    const std::uint64_t inRow = std::min(tileWidth, width - x0);
    for (std::uint64_t r = 0; r < rows; ++r) {
      const std::uint64_t start = r * stride;
      if (start >= data.size()) break;
      // The target is worked out afresh for each row, since neighbouring rows of a tile lie a
      // whole picture width apart in Pixels().
      std::uint64_t index = (y0 + r) * width + x0;
      DecodeByBits(data.subspan(static_cast<std::size_t>(start),
                                static_cast<std::size_t>(std::min(stride, data.size() - start))),
                   &index, inRow);
    }
    bar.SetBarCount(static_cast<std::uint32_t>(std::min(y0 * width + x0, Pixels().size())));
  }
  return 1;
}

int ImageTIF::ImportTif_SO__1(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                              std::uint64_t* argbIndex, std::uint64_t limit) {
  const std::uint32_t grey[2] = {GreyOf(0), GreyOf(255)};
  // A palette too short for every possible index is passed over for greys, so the lookup below
  // needs no test of its own.
  const std::uint32_t* palette = m_palette.size() >= 2 ? m_palette.data() : grey;
  const std::uint64_t width = std::max(1u, GetWidth());
  auto& pixels = Pixels();
  const std::uint64_t bytes = std::min<std::uint64_t>(data.size(), imageBytes);
  std::uint64_t stored = 0;
  for (std::uint64_t i = 0; i < bytes && stored < limit; ++i) {
    // The highest bit is the leftmost pixel: 0xA0 starts 1, 0, 1. With width 10, the second byte
    // of a row gives two pixels and the break drops its other six bits.
    for (int bit = 7; bit >= 0 && stored < limit; --bit) {
      pixels[(*argbIndex)++] = palette[data[i] >> bit & 1];
      ++stored;
      // The rest of the byte that ends a row is padding.
      if (*argbIndex % width == 0) break;
    }
  }
  return 1;
}

int ImageTIF::ImportTif_SO__4(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                              std::uint64_t* argbIndex, std::uint64_t limit) {
  std::uint32_t grey[16];
  // The factor 17 spreads 0 to 15 evenly over 0 to 255: 15 gives 255, and 1 gives 17.
  for (unsigned i = 0; i < 16; ++i) grey[i] = GreyOf(17 * i);
  const std::uint32_t* palette = m_palette.size() >= 16 ? m_palette.data() : grey;
  const std::uint64_t width = std::max(1u, GetWidth());
  auto& pixels = Pixels();
  const std::uint64_t bytes = std::min<std::uint64_t>(data.size(), imageBytes);
  std::uint64_t stored = 0;
  for (std::uint64_t i = 0; i < bytes && stored < limit; ++i) {
    // The high half is the left pixel: 0x3C stores entry 3, then entry 12.
    pixels[(*argbIndex)++] = palette[data[i] >> 4];
    // An odd row ends in the high half; the low half is padding.
    if (++stored == limit || *argbIndex % width == 0) continue;
    pixels[(*argbIndex)++] = palette[data[i] & 15];
    ++stored;
  }
  return 1;
}

int ImageTIF::ImportTif_SO__8(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                              std::uint64_t* argbIndex, std::uint64_t limit) {
  std::uint32_t grey[256];
  for (unsigned i = 0; i < 256; ++i) grey[i] = GreyOf(i);
  const std::uint32_t* palette = m_palette.size() >= 256 ? m_palette.data() : grey;
  auto& pixels = Pixels();
  // One byte is one pixel, so rows need no padding and the smallest of the three bounds settles
  // the count beforehand.
  const std::uint64_t n = std::min({std::uint64_t{data.size()}, imageBytes, limit});
  for (std::uint64_t i = 0; i < n; ++i) pixels[(*argbIndex)++] = palette[data[i]];
  return 1;
}

namespace {

// Stores up to `limit` pixels of `size` bytes each through `value`.
template <typename Value>
int DecodeWide(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
               std::uint64_t* argbIndex, std::uint64_t limit, std::size_t size,
               std::vector<std::uint32_t>& pixels, Value value) {
  // A pixel cut off at the end is dropped: 7 bytes of 3-byte pixels give 2. Rows need no care
  // here, as pixels of whole bytes leave no padding.
  const std::uint64_t n = std::min(std::min<std::uint64_t>(data.size(), imageBytes) / size, limit);
  const std::uint8_t* p = data.data();
  for (std::uint64_t i = 0; i < n; ++i, p += size) pixels[(*argbIndex)++] = value(p);
  return 1;
}

}  // namespace

int ImageTIF::ImportTif_SO_16(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                              std::uint64_t* argbIndex, std::uint64_t limit) {
  const std::vector<std::uint32_t>& palette = m_palette;
  // Bit 15 is alpha only where the page states an extra sample.
  const bool alphaBit = m_extraSamples;
  return DecodeWide(
      data, imageBytes, argbIndex, limit, 2, Pixels(), [&palette, alphaBit](const std::uint8_t* p) {
        const std::size_t index = std::size_t{p[0]} * 256 + p[1];
        // Without a palette no index passes this test, and every pixel is read as a direct colour
        // of five bits per channel.
        if (index < palette.size()) return palette[index];
        const std::uint32_t v = p[0] | p[1] << 8;
        const std::uint32_t alpha = !alphaBit || (v & 0x8000) != 0 ? 255 : 0;
        // The channels land in the top five bits of their bytes: 0x03E0 gives green 31 << 11, so
        // an opaque pixel becomes 0xFF00F800.
        return alpha << 24 | (v >> 10 & 31) << 19 | (v >> 5 & 31) << 11 | (v & 31) << 3;
      });
}

int ImageTIF::ImportTif_SO_24(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                              std::uint64_t* argbIndex, std::uint64_t limit) {
  return DecodeWide(data, imageBytes, argbIndex, limit, 3, Pixels(), [](const std::uint8_t* p) {
    // Red comes first in the file, so bytes 0x10 0x20 0x30 become 0xFF102030.
    return kOpaque | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  });
}

int ImageTIF::ImportTif_SO_32(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                              std::uint64_t* argbIndex, std::uint64_t limit) {
  return DecodeWide(data, imageBytes, argbIndex, limit, 4, Pixels(), [](const std::uint8_t* p) {
    // Alpha is the last byte in the file but the top byte of the pixel: 0x12 0x34 0x56 0x80
    // becomes 0x80123456. The colours are not scaled by it.
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  });
}

int ImageTIF::ImportTif_SO_48(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                              std::uint64_t* argbIndex, std::uint64_t limit) {
  // The first byte of each two-byte sample, whatever the byte order.
  return DecodeWide(data, imageBytes, argbIndex, limit, 6, Pixels(), [](const std::uint8_t* p) {
    return kOpaque | std::uint32_t{p[0]} << 16 | std::uint32_t{p[2]} << 8 | p[4];
  });
}

int ImageTIF::ImportTif_SO_64(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                              std::uint64_t* argbIndex, std::uint64_t limit) {
  return DecodeWide(data, imageBytes, argbIndex, limit, 8, Pixels(), [](const std::uint8_t* p) {
    // Samples are two bytes apart, so the fourth one, at offset 6, supplies the alpha that the
    // 48-bit form sets to opaque.
    return std::uint32_t{p[6]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[2]} << 8 | p[4];
  });
}
