/*
 * Converts the pieces of a metafile that need more than a plain number: the placeable header in
 * both directions, and text with its advances. CodePageOf turns a font's character set into the
 * code page name that CharBytes, DecodeText and CharAdvances work from.
 */
#include "platform/wmf_records.h"

#include "platform/text_codec.h"

#include <algorithm>

namespace platform::wmf {

// The exclusive or of the header's first ten little-endian words, 20 bytes, which must all be
// there; the checksum's own word comes after them.
std::uint16_t PlaceableChecksum(const std::uint8_t* header) {
  std::uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= std::uint16_t(header[2 * i] | header[2 * i + 1] << 8);
  return sum;
}

std::string PlaceableBytes(const Placeable& placeable) {
  std::vector<std::uint8_t> out;
  ByteWriter w(out);
  w.U32(kPlaceableKey);
  w.U16(0);  // the handle, kept only in memory
  w.S16(placeable.box.left);
  w.S16(placeable.box.top);
  w.S16(placeable.box.right);
  w.S16(placeable.box.bottom);
  w.U16(std::uint16_t(std::clamp(placeable.units_per_inch, 1, 0xFFFF)));
  w.U32(0);
  // Added last, since it covers the 20 bytes written above.
  w.U16(PlaceableChecksum(out.data()));
  return std::string(out.begin(), out.end());
}

std::optional<Placeable> ReadPlaceable(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kPlaceableSize) return std::nullopt;
  ByteReader r(bytes);
  if (r.U32() != kPlaceableKey) return std::nullopt;
  r.U16();
  Placeable p;
  p.box.left = r.S16();
  p.box.top = r.S16();
  p.box.right = r.S16();
  p.box.bottom = r.S16();
  p.units_per_inch = r.U16();
  return p;
}

const char* CodePageOf(std::uint8_t charset) {
  switch (charset) {
    case 0:  // ANSI
    case 2:  // symbol fonts keep their bytes as the Western code page has them
      return "CP1252";
    case 129:
      return "CP949";
    case 134:
      return "CP936";
    case 136:
      return "CP950";
    case 161:
      return "CP1253";
    case 162:
      return "CP1254";
    case 177:
      return "CP1255";
    case 178:
      return "CP1256";
    case 186:
      return "CP1257";
    case 204:
      return "CP1251";
    case 222:
      return "CP874";
    case 238:
      return "CP1250";
    default:
      // Character set 128, Japanese, ends up here along with every set not listed.
      return "CP932";
  }
}

int CharBytes(const char* code_page, std::uint8_t lead) {
  const std::string_view page(code_page);
  if (page == "CP932")
    return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
  if (page == "CP936" || page == "CP949" || page == "CP950")
    return lead >= 0x81 && lead <= 0xFE ? 2 : 1;
  return 1;
}

std::wstring DecodeText(std::string_view bytes, const char* code_page) {
  if (std::string_view(code_page) != "CP932")
    if (auto decoded = from_code_page(bytes, code_page)) return *decoded;
  return from_cp932(bytes);
}

// Sums the advances of each character's bytes: 10, 0, 20 over a two-byte and a one-byte character
// give 10, 20. `per` is the number of values per byte. Too few values give an empty result.
std::vector<int> CharAdvances(std::string_view bytes, const char* code_page,
                              std::span<const int> byte_dx, std::size_t per) {
  std::vector<int> dx;
  if (per == 0 || byte_dx.size() < bytes.size() * per) return dx;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t first = at;
    const int size = CharBytes(code_page, std::uint8_t(bytes[at]));
    // A lead byte at the very end counts as one byte.
    at = std::min(bytes.size(), at + std::size_t(size));
    for (std::size_t k = 0; k < per; ++k) {
      int advance = 0;
      for (std::size_t b = first; b < at; ++b) advance += byte_dx[b * per + k];
      dx.push_back(advance);
    }
  }
  return dx;
}

std::int16_t Clamp16(int value) { return std::int16_t(std::clamp(value, -32768, 32767)); }

}  // namespace platform::wmf
