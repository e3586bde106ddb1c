// Device-independent bitmaps as metafile records carry them (a BITMAPINFO:
// header, bit fields and colour table, then the bits), unpacked to 32-bit
// pixels that StretchDIBits and AlphaBlend take. One decoder for the EMF and
// the WMF player.
#pragma once

#include "platform/dc.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace platform {

// The compressions of a bitmap's header.
inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t BI_RLE8 = 1;
inline constexpr std::uint32_t BI_RLE4 = 2;
inline constexpr std::uint32_t BI_BITFIELDS = 3;
inline constexpr std::size_t kBitmapInfoHeaderSize = 40;

struct DecodedDib {
  // 0xAARRGGBB, the top row first; the spare byte is the bits' own for
  // uncompressed 32-bit pixels, 0 otherwise.
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  // The bits held the top row first (a negative height in the header).
  bool top_down = false;

  DibView View() const { return {pixels.data(), width, -height, 32}; }
};

// Decodes the BITMAPINFO `info` and the bits `bits`: 1, 4, 8, 16, 24 and 32
// bits a pixel, uncompressed, with bit fields (16 and 32), or run-length
// encoded (BI_RLE8 for 8, BI_RLE4 for 4 bits, bottom-up only). Runs stay
// inside the header's width and height; pixels the codes skip (deltas, ends
// of lines, the end of the bitmap) take the colour table's first colour.
// Nothing for a header, table or bits that do not fit, and for bitmaps over
// kMaxPlayedDibPixels.
std::optional<DecodedDib> DecodeDib(std::span<const std::uint8_t> info,
                                    std::span<const std::uint8_t> bits);

// The same for a packed bitmap, as Windows metafile records hold it: the
// bits follow the colour table.
std::optional<DecodedDib> DecodePackedDib(std::span<const std::uint8_t> packed);

// The brush a metafile's pattern brush record makes of its bitmap: the
// pattern, or, for one far larger than the record that held it (run-length
// codes grow) or larger than 2^22 pixels, a solid brush of its pixels' mean
// colour, so that the brushes a file keeps stay within a bound of its size.
Brush PatternBrushOf(const DecodedDib& dib, std::size_t record_size);

// A picture that its writer draws through a mask as a pair of blits, the
// mask ORed onto the destination (SRCPAINT), then the picture ANDed onto it
// (SRCAND): white in the mask shows the picture, black leaves the
// destination, as the pair does, and a grey between them is the picture's
// opacity. The premultiplied pixels (DIB order: top row first) to AlphaBlend
// in the pair's place; nothing when the two differ in size.
std::optional<std::vector<std::uint32_t>> MaskedPicture(const DecodedDib& mask,
                                                        const DecodedDib& picture);

}  // namespace platform
