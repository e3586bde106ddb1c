/*
 * Decodes device-independent bitmaps into 32-bit pixels with the top row first, and turns the
 * results into brushes or pictures with alpha. DecodeDib takes header and bits apart,
 * DecodePackedDib finds the bits behind the header and colour table; both go through ReadHeader,
 * whose checks the decoders rely on. Decode then sends run-length data to Expand and the rest to
 * Unpack, and both look up indexed colours in the table Palette builds. PatternBrushOf and
 * MaskedPicture work on bitmaps already decoded.
 */
#include "platform/dib_decode.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform {
namespace {

// Little-endian, byte by byte, so alignment does not matter. The caller must make sure that four
// bytes are there.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint16_t(b[at] | b[at + 1] << 8);
}

// The low bit and width of a colour mask, to scale its value to 8 bits.
struct Mask {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // For the mask 0x7C00 this finds shift 10 and 5 bits. An empty mask returns early, since the
  // search for its lowest set bit would never end; it keeps 0 bits, and Of then gives 0.
  explicit Mask(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    while (((m >> shift) & 1) == 0) ++shift;
    while (bits < 32 - shift && ((m >> (shift + bits)) & 1) != 0) ++bits;
  }
  std::uint32_t Of(std::uint32_t v) const {
    if (bits == 0) return 0;
    const std::uint64_t x = (v & mask) >> shift;
    // 64 bits are needed because a mask may be 32 bits wide, and the product with 255 below would
    // not fit in 32.
    const std::uint64_t top = (std::uint64_t(1) << bits) - 1;
    // Scales to 0..255, rounding to the nearest: with 5 bits, 31 gives 255 and 16 gives (4080 +
    // 15) / 31 = 132.
    return std::uint32_t((x * 255 + top / 2) / top);
  }
};

// What the header says, checked against itself.
struct Header {
  std::uint32_t size = 0;
  int width = 0;
  int height = 0;  // rows
  bool top_down = false;
  int bit_count = 0;
  std::uint32_t compression = 0;
  std::uint32_t image_size = 0;
  std::uint32_t colours_used = 0;
  // Where the colour table starts: after the header, and after the three
  // masks that follow a 40-byte header with bit fields.
  std::size_t table = 0;
  // The entries the table holds: those used, all of them when none is said.
  std::size_t entries = 0;
};

// Reads the fields and refuses what the decoders can't handle: a size outside the info, an empty
// picture, too many pixels, or a bit count that does not go with the compression.
std::optional<Header> ReadHeader(std::span<const std::uint8_t> info) {
  if (info.size() < kBitmapInfoHeaderSize) return std::nullopt;
  Header h;
  h.size = U32(info, 0);
  const std::int32_t width = std::int32_t(U32(info, 4));
  const std::int32_t height = std::int32_t(U32(info, 8));
  h.bit_count = U16(info, 14);
  h.compression = U32(info, 16);
  h.image_size = U32(info, 20);
  h.colours_used = U32(info, 32);
  if (h.size < kBitmapInfoHeaderSize || h.size > info.size()) return std::nullopt;
  // A negative height marks rows stored from the top. INT32_MIN is refused because its 2^31 rows
  // would not fit in an int.
  if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
  const std::uint64_t rows = std::uint64_t(std::abs(std::int64_t(height)));
  // Multiplied in 64 bits, so the product can't wrap round. This bounds the memory the decoders
  // allocate.
  if (std::uint64_t(width) * rows > kMaxPlayedDibPixels) return std::nullopt;
  h.width = width;
  h.height = int(rows);
  h.top_down = height < 0;
  const int b = h.bit_count;
  switch (h.compression) {
    case BI_RGB:
      if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return std::nullopt;
      break;
    case BI_BITFIELDS:
      if (b != 16 && b != 32) return std::nullopt;
      // The three masks take bytes 40 to 51, so shorter info is refused.
      if (info.size() < kBitmapInfoHeaderSize + 12) return std::nullopt;
      break;
    case BI_RLE8:
    case BI_RLE4:
      // Run-length bitmaps are stored bottom-up only.
      if (b != (h.compression == BI_RLE8 ? 8 : 4) || h.top_down) return std::nullopt;
      break;
    default:
      return std::nullopt;
  }
  h.table = h.size;
  if (h.compression == BI_BITFIELDS && h.size == kBitmapInfoHeaderSize) h.table += 12;
  if (b <= 8) {
    // More entries than the bit count can index are cut to the most possible: 16 for 4 bits. Above
    // 8 bits the table is not used for pixels, but its entries still count when DecodePackedDib
    // looks for the bits.
    const std::size_t most = std::size_t(1) << b;
    h.entries = h.colours_used == 0 || h.colours_used > most ? most : h.colours_used;
  } else {
    h.entries = h.colours_used;
  }
  return h;
}

// The colour table as 256 entries at most, those the info lacks black.
std::vector<std::uint32_t> Palette(const Header& h, std::span<const std::uint8_t> info) {
  std::vector<std::uint32_t> palette;
  if (h.bit_count > 8) return palette;
  // Sized by the bit count and not by the entries used, so that any index a pixel can hold is
  // inside the table.
  palette.assign(std::size_t(1) << h.bit_count, 0);
  const std::size_t fit = info.size() > h.table ? (info.size() - h.table) / 4 : 0;
  for (std::size_t i = 0; i < h.entries && i < fit; ++i)
    palette[i] = U32(info, h.table + 4 * i) & 0xFFFFFF;
  return palette;
}

// Uncompressed rows, stored bottom-up unless the header says otherwise.
std::optional<DecodedDib> Unpack(const Header& h, std::span<const std::uint8_t> info,
                                 std::span<const std::uint8_t> bits) {
  const int b = h.bit_count;
  // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4 words,
  // or 16 bytes.
  const std::size_t row_bytes = ((std::size_t(h.width) * b + 31) / 32) * 4;
  // Dividing avoids a product that could overflow. Bits too short for all rows are refused, unlike
  // in Expand, which keeps what it has.
  if (std::size_t(h.height) > bits.size() / row_bytes) return std::nullopt;
  // Without masks of their own, 16-bit pixels have 5 bits for each colour.
  Mask red(0x7C00), green(0x03E0), blue(0x001F);
  if (b == 32) red = Mask(0xFF0000), green = Mask(0xFF00), blue = Mask(0xFF);
  const bool fields = h.compression == BI_BITFIELDS;
  if (fields) {
    red = Mask(U32(info, 40));
    green = Mask(U32(info, 44));
    blue = Mask(U32(info, 48));
  }
  const std::vector<std::uint32_t> palette = Palette(h, info);
  DecodedDib dib;
  dib.width = h.width;
  dib.height = h.height;
  dib.top_down = h.top_down;
  dib.pixels.resize(std::size_t(h.width) * h.height);
  for (int y = 0; y < h.height; ++y) {
    // The output starts with the top row in both cases; top_down only records how the source was
    // stored.
    const int stored = h.top_down ? y : h.height - 1 - y;
    const std::uint8_t* row = bits.data() + row_bytes * std::size_t(stored);
    std::uint32_t* to = dib.pixels.data() + std::size_t(h.width) * y;
    for (int x = 0; x < h.width; ++x) {
      switch (b) {
        case 1:
        case 4:
        case 8: {
          const std::size_t bit = std::size_t(x) * b;
          // The leftmost pixel is in the highest bits. With 4 bits, x = 0 shifts by 4 and x = 1 by
          // 0, so the high half of the byte comes first.
          to[x] = palette[(row[bit / 8] >> (8 - b - bit % 8)) & ((1 << b) - 1)];
          break;
        }
        case 16: {
          const std::uint32_t v = std::uint32_t(row[2 * x] | row[2 * x + 1] << 8);
          to[x] = red.Of(v) << 16 | green.Of(v) << 8 | blue.Of(v);
          break;
        }
        case 24:
          to[x] = std::uint32_t(row[3 * x]) | std::uint32_t(row[3 * x + 1]) << 8 |
                  std::uint32_t(row[3 * x + 2]) << 16;
          break;
        default: {
          const std::uint32_t v = std::uint32_t(row[4 * x]) | std::uint32_t(row[4 * x + 1]) << 8 |
                                  std::uint32_t(row[4 * x + 2]) << 16 |
                                  std::uint32_t(row[4 * x + 3]) << 24;
          // The spare byte of plain 32-bit pixels may be their alpha.
          to[x] = fields ? red.Of(v) << 16 | green.Of(v) << 8 | blue.Of(v) : v;
          break;
        }
      }
    }
  }
  return dib;
}

// Run-length codes, bottom row first: a count and an index (two indexes
// taking turns for RLE4), or an escape: 0 ends the line, 1 the bitmap, 2
// moves right and up by the next two bytes, 3 and more take that many
// indexes as they stand, padded to a 16-bit word. Every step reads at least
// two bytes, so the bits bound the work; pixels outside the bitmap are
// dropped.
std::optional<DecodedDib> Expand(const Header& h, std::span<const std::uint8_t> info,
                                 std::span<const std::uint8_t> bits) {
  const bool four = h.compression == BI_RLE4;
  const std::vector<std::uint32_t> palette = Palette(h, info);
  DecodedDib dib;
  dib.width = h.width;
  dib.height = h.height;
  // Pixels that the codes skip or never reach keep the first colour of the table.
  dib.pixels.assign(std::size_t(h.width) * h.height, palette[0]);
  std::int64_t x = 0;
  std::int64_t y = 0;  // counted from the bottom
  // Moves x on even when the pixel is dropped, so a run past the right edge doesn't wrap into the
  // next row.
  auto put = [&](int index) {
    if (x < h.width && y < h.height)
      dib.pixels[std::size_t(h.height - 1 - y) * h.width + std::size_t(x)] = palette[index];
    ++x;
  };
  std::size_t at = 0;
  while (at + 2 <= bits.size() && y < h.height) {
    const int count = bits[at];
    const int value = bits[at + 1];
    at += 2;
    if (count > 0) {
      // In RLE4 the two halves of the byte take turns: a count of 5 with 0x3A gives 3, 10, 3, 10,
      // 3.
      for (int i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : value);
      continue;
    }
    if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      // Codes cut short end the decoding, and the picture drawn so far is returned.
      if (at + 2 > bits.size()) break;
      x += bits[at];
      y += bits[at + 1];
      at += 2;
    } else {
      // Two indexes share a byte in RLE4, so 5 indexes take 3 bytes, and the padding below makes
      // that 4.
      const std::size_t bytes = four ? (std::size_t(value) + 1) / 2 : std::size_t(value);
      if (at + bytes > bits.size()) break;
      for (int i = 0; i < value; ++i) {
        const int byte = bits[at + (four ? i / 2 : i)];
        put(four ? (i % 2 == 0 ? byte >> 4 : byte & 15) : byte);
      }
      at += bytes + bytes % 2;
    }
  }
  return dib;
}

std::optional<DecodedDib> Decode(const Header& h, std::span<const std::uint8_t> info,
                                 std::span<const std::uint8_t> bits) {
  if (h.compression == BI_RLE8 || h.compression == BI_RLE4) return Expand(h, info, bits);
  return Unpack(h, info, bits);
}

}  // namespace

// Here the info may be shorter than its colour table; Palette leaves the entries it lacks black.
std::optional<DecodedDib> DecodeDib(std::span<const std::uint8_t> info,
                                    std::span<const std::uint8_t> bits) {
  const std::optional<Header> h = ReadHeader(info);
  if (!h) return std::nullopt;
  return Decode(*h, info, bits);
}

// The bits start right after the table, so the table has to lie wholly inside the data, or their
// place can't be found.
std::optional<DecodedDib> DecodePackedDib(std::span<const std::uint8_t> packed) {
  const std::optional<Header> h = ReadHeader(packed);
  if (!h) return std::nullopt;
  // The order matters: the first test keeps the subtraction in the second from wrapping below
  // zero.
  if (h->table > packed.size() || h->entries > (packed.size() - h->table) / 4) return std::nullopt;
  const std::size_t bits_at = h->table + 4 * h->entries;
  std::span<const std::uint8_t> bits = packed.subspan(bits_at);
  // A compressed bitmap says how many bytes its codes take.
  if ((h->compression == BI_RLE8 || h->compression == BI_RLE4) && h->image_size != 0)
    bits = bits.first(std::min<std::size_t>(bits.size(), h->image_size));
  return Decode(*h, packed.first(bits_at), bits);
}

// Makes a pattern brush if the bitmap is small enough, both outright and for the record it came
// from, and otherwise a solid brush of its average colour. A record of 1000 bytes allows 16 * 1000
// + 4096 = 20096 pixels, so 100 by 200 stays a pattern and 150 by 150 is averaged. A bitmap
// without pixels gives black, which also keeps the division by n from being one by zero.
Brush PatternBrushOf(const DecodedDib& dib, std::size_t record_size) {
  constexpr std::uint64_t kMaxPatternPixels = std::uint64_t(1) << 22;
  const std::uint64_t n = dib.pixels.size();
  if (n == 0) return Brush(RGB(0, 0, 0));
  if (n <= kMaxPatternPixels && n <= 16 * std::uint64_t(record_size) + 4096) {
    BrushPattern pattern{dib.width, dib.height, {}};
    pattern.pixels.reserve(n);
    for (std::uint32_t p : dib.pixels) pattern.pixels.push_back(p & 0xFFFFFF);
    return Brush::Pattern(std::move(pattern));
  }
  std::uint64_t sum[3] = {0, 0, 0};
  for (std::uint32_t p : dib.pixels)
    for (int k = 0; k < 3; ++k) sum[k] += (p >> (8 * k)) & 0xFF;
  // Pixels are 0x00RRGGBB; a colour reference is 0x00BBGGRR.
  return Brush(RGB(int(sum[2] / n), int(sum[1] / n), int(sum[0] / n)));
}

// Joins a picture with a mask of the same size into premultiplied pixels, alpha in the top byte.
// Different sizes give no result, since both are read by the same index.
std::optional<std::vector<std::uint32_t>> MaskedPicture(const DecodedDib& mask,
                                                        const DecodedDib& picture) {
  if (mask.width != picture.width || mask.height != picture.height) return std::nullopt;
  std::vector<std::uint32_t> out(picture.pixels.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint32_t m = mask.pixels[i];
    // The mean of the three mask channels, rounded to the nearest: white gives 766 / 3 = 255,
    // opaque, and black gives 0.
    const std::uint32_t a = (((m >> 16) & 0xFF) + ((m >> 8) & 0xFF) + (m & 0xFF) + 1) / 3;
    const std::uint32_t p = picture.pixels[i];
    // Scales a channel by the alpha with rounding. A full channel of 255 comes out as exactly a,
    // so no colour exceeds its alpha.
    auto premultiplied = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255; };
    out[i] = a << 24 | premultiplied(16) << 16 | premultiplied(8) << 8 | premultiplied(0);
  }
  return out;
}

}  // namespace platform
