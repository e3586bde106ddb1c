// The system's picture codecs: PNG through libpng, JPEG through
// libjpeg-turbo, TIFF through libtiff and GIF through giflib, reading from and
// writing to memory. They stand where the image code first asks the
// platform to decode or encode a file; what they do not read falls to the
// suite's own readers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A picture handed between the codecs and the image code: rows top-down,
// four bytes a pixel in the order blue, green, red, alpha.
struct CodecPicture {
  int width = 0;
  int height = 0;
  // The depth the file stores a pixel in, as a bitmap would hold it: 1, 4
  // or 8 for indexed and grey pictures, 24 for colour, 32 with alpha.
  int bits_per_pixel = 0;
  std::vector<std::uint8_t> bgra;
};

enum class CodecFormat { none, png, jpeg, tiff, gif };

// The format the bytes are in, by their signature; none for another one.
CodecFormat codec_format_of(std::span<const std::uint8_t> bytes);
// The format an extension (lower case, without the dot) asks for on saving.
CodecFormat codec_format_for_extension(std::wstring_view extension);

struct CodecResult {
  bool ok = false;
  std::uint32_t code = 0;  // the library's error number where it has one
  std::wstring text;       // the library's own words for a failure
};

// Decodes a picture of one of the formats above. A side of 0 or above
// max_side is refused, so that a header cannot ask for any amount of memory.
CodecResult decode_picture(std::span<const std::uint8_t> bytes, int max_side,
                           CodecPicture& picture);
// Encodes the picture in `format`, keeping its alpha where with_alpha asks
// and the format can; JPEG at quality 75, TIFF with LZW, GIF reduced to 256
// colours.
CodecResult encode_picture(const CodecPicture& picture, CodecFormat format, bool with_alpha,
                           std::vector<std::uint8_t>& bytes);

}  // namespace platform
