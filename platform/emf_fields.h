// The fields of EMF records that take more than reading their numbers: the
// text of EXTTEXTOUT with its advances, the rectangles of a region's data
// and a logical font. Every count and offset is checked against the record.
#pragma once

#include "platform/dc_objects.h"
#include "platform/emf_records.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// ExtTextOut's options: the rectangle field is not used.
inline constexpr std::uint32_t ETO_NO_RECT = 0x100;

struct EmfText {
  Point reference;  // the file's logical units
  std::uint32_t options = 0;
  Rect box;  // unused with ETO_NO_RECT, which is taken out of the options
  // The characters, or with ETO_GLYPH_INDEX the glyph numbers.
  std::wstring text;
  // One advance a character (two with ETO_PDY); empty when the record gives
  // none that fit the text.
  std::vector<int> dx;
};

// The text of an EXTTEXTOUTW (wide) or EXTTEXTOUTA record of [at, end):
// UTF-16 with a surrogate pair one character taking both units' advances,
// or 8-bit text in `code_page`, a double-byte character taking the advances
// of both its bytes. Glyph numbers of EXTTEXTOUTW stand as they are; those
// of EXTTEXTOUTA give no text. Nothing for a record too short for its text.
std::optional<EmfText> ReadEmfText(emf::Cursor& c, std::size_t at, std::size_t end, bool wide,
                                   const char* code_page);

// The rectangles of a region's data (a 32-byte header, then the
// rectangles) of `size` bytes at `data`, inside a record ending at `end`;
// nothing when they do not fit.
std::optional<std::vector<Rect>> ReadEmfRegion(emf::Cursor& c, std::size_t data, std::size_t size,
                                               std::size_t end);

// The LOGFONTW of EXTCREATEFONTINDIRECTW at `at` (92 bytes).
LOGFONTW ReadEmfFont(emf::Cursor& c, std::size_t at);

}  // namespace platform
