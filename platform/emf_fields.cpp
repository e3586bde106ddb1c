/*
 * Unpacks the parts of a record that need more than one number read: a string with its advances, a
 * region's rectangles and a logical font. The functions share no state and take a cursor with
 * absolute offsets into the file. The text and region readers test lengths against the record's
 * end and give nothing when they do not fit, while the font reader leaves that test to its caller.
 */
#include "platform/emf_fields.h"

#include "platform/text_codec.h"
#include "platform/wmf_records.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace platform {

std::optional<EmfText> ReadEmfText(emf::Cursor& c, std::size_t at, std::size_t end, bool wide,
                                   const char* code_page) {
  // The last fixed field is the four bytes at 72. The subtraction is unsigned, so the caller must
  // pass an end not before at.
  if (end - at < 76) return std::nullopt;
  EmfText out;
  out.reference = {c.I32(at + 36), c.I32(at + 40)};
  const std::uint32_t chars = c.U32(at + 44);
  const std::uint32_t string_at = c.U32(at + 48);
  out.options = c.U32(at + 52);
  out.box = c.RectL(at + 56);
  const std::uint32_t dx_at = c.U32(at + 72);
  const std::size_t unit = wide ? 2 : 1;
  // Bounding chars first keeps the product with unit small, and bounding string_at keeps the last
  // subtraction from wrapping.
  if (chars > (end - at) || string_at > end - at || chars * unit > end - at - string_at)
    return std::nullopt;
  const std::string_view bytes(reinterpret_cast<const char*>(c.At(at + string_at)), chars * unit);
  const bool pdy = (out.options & ETO_PDY) != 0;
  const std::size_t per = pdy ? 2 : 1;
  // The advances, one (or two) per unit.
  std::vector<int> units_dx;
  // Advances that do not fit are dropped while the text is still read.
  if (dx_at != 0 && dx_at <= end - at && c.HasItems(at + dx_at, chars, pdy ? 8 : 4) &&
      at + dx_at + chars * (pdy ? 8 : 4) <= end) {
    for (std::size_t i = 0; i < chars * per; ++i) units_dx.push_back(c.I32(at + dx_at + 4 * i));
  }
  const bool glyphs = (out.options & ETO_GLYPH_INDEX) != 0;
  if (wide && glyphs) {
    for (std::size_t i = 0; i < chars; ++i)
      out.text.push_back(wchar_t(c.U16(at + string_at + 2 * i)));
    out.dx = std::move(units_dx);
  } else if (wide) {
    // The units 0xD83D 0xDE00 with advances 5 and 3 are decoded together and give the single
    // advance 8; the second unit is then skipped.
    for (std::size_t i = 0; i < chars; ++i) {
      const std::uint16_t u = c.U16(at + string_at + 2 * i);
      const bool pair = u >= 0xD800 && u < 0xDC00 && i + 1 < chars &&
                        c.U16(at + string_at + 2 * i + 2) >= 0xDC00 &&
                        c.U16(at + string_at + 2 * i + 2) < 0xE000;
      const std::size_t n = pair ? 2 : 1;
      out.text += from_utf16le(bytes.substr(2 * i, 2 * n));
      if (!units_dx.empty()) {
        for (std::size_t k = 0; k < per; ++k) {
          std::int64_t sum = 0;
          for (std::size_t j = 0; j < n; ++j) sum += units_dx[(i + j) * per + k];
          out.dx.push_back(int(std::clamp<std::int64_t>(sum, -(1 << 28), 1 << 28)));
        }
      }
      i += n - 1;
    }
  } else {
    out.text = wmf::DecodeText(bytes, code_page);
    out.dx = wmf::CharAdvances(bytes, code_page, units_dx, per);
  }
  // An advance list that does not match the characters one to one would shift the glyphs after the
  // mismatch, so it is dropped whole.
  if (out.text.size() != out.dx.size() / per) out.dx.clear();
  if (glyphs && !wide) out.text.clear();
  // Both options act on the box, which such a record does not fill.
  if (out.options & ETO_NO_RECT) out.options &= ~(ETO_OPAQUE | ETO_CLIPPED);
  return out;
}

std::optional<std::vector<Rect>> ReadEmfRegion(emf::Cursor& c, std::size_t data, std::size_t size,
                                               std::size_t end) {
  if (size < 32 || data > end || size > end - data) return std::nullopt;
  const std::uint32_t count = c.U32(data + 8);
  // Dividing avoids overflow in 16 * count and bounds the reserve: 64 bytes hold at most 2
  // rectangles.
  if (count > (size - 32) / 16) return std::nullopt;
  std::vector<Rect> rects;
  rects.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) rects.push_back(c.RectL(data + 32 + 16 * i));
  return rects;
}

// Reads 92 bytes without a test of its own.
LOGFONTW ReadEmfFont(emf::Cursor& c, std::size_t at) {
  LOGFONTW lf;
  lf.lfHeight = c.I32(at);
  lf.lfWidth = c.I32(at + 4);
  lf.lfEscapement = c.I32(at + 8);
  lf.lfOrientation = c.I32(at + 12);
  lf.lfWeight = c.I32(at + 16);
  const std::uint8_t* b = c.At(at + 20);
  lf.lfItalic = b[0];
  lf.lfUnderline = b[1];
  lf.lfStrikeOut = b[2];
  lf.lfCharSet = b[3];
  lf.lfOutPrecision = b[4];
  lf.lfClipPrecision = b[5];
  lf.lfQuality = b[6];
  lf.lfPitchAndFamily = b[7];
  // A face name may fill all 32 units without a terminator.
  std::size_t n = 0;
  while (n < 32 && c.U16(at + 28 + 2 * n) != 0) ++n;
  lf.SetFaceName(
      from_utf16le(std::string_view(reinterpret_cast<const char*>(c.At(at + 28)), 2 * n)));
  return lf;
}

}  // namespace platform
