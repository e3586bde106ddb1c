// The record format of Windows metafiles (WMF) that the recorder writes and
// the player reads: the placeable header some programs put in front, the
// 18-byte metafile header, the record functions, and the little-endian
// helpers both sides share. Every record is a 32-bit size in 16-bit words, a
// 16-bit function and its parameters, most of them 16-bit and in the reverse
// order of the drawing call's arguments.
#pragma once

#include "platform/rect.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::wmf {

inline constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
inline constexpr std::size_t kPlaceableSize = 22;
inline constexpr std::size_t kHeaderSize = 18;
inline constexpr std::uint16_t kHeaderWords = 9;
inline constexpr std::uint16_t kVersion = 0x0300;  // device-independent bitmaps
// The smallest record: its size and function.
inline constexpr std::size_t kRecordHead = 6;

// Record functions. The high byte of most is the number of parameter words
// (plus three), which the format keeps for the record's size.
enum Function : std::uint16_t {
  META_EOF = 0x0000,
  META_SAVEDC = 0x001E,
  META_REALIZEPALETTE = 0x0035,
  META_SETPALENTRIES = 0x0037,
  META_CREATEPALETTE = 0x00F7,
  META_SETBKMODE = 0x0102,
  META_SETMAPMODE = 0x0103,
  META_SETROP2 = 0x0104,
  META_SETRELABS = 0x0105,
  META_SETPOLYFILLMODE = 0x0106,
  META_SETSTRETCHBLTMODE = 0x0107,
  META_SETTEXTCHAREXTRA = 0x0108,
  META_RESTOREDC = 0x0127,
  META_INVERTREGION = 0x012A,
  META_PAINTREGION = 0x012B,
  META_SELECTCLIPREGION = 0x012C,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_RESIZEPALETTE = 0x0139,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_SETLAYOUT = 0x0149,
  META_DELETEOBJECT = 0x01F0,
  META_CREATEPATTERNBRUSH = 0x01F9,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETTEXTJUSTIFICATION = 0x020A,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_SETVIEWPORTORG = 0x020D,
  META_SETVIEWPORTEXT = 0x020E,
  META_OFFSETWINDOWORG = 0x020F,
  META_OFFSETVIEWPORTORG = 0x0211,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_OFFSETCLIPRGN = 0x0220,
  META_FILLREGION = 0x0228,
  META_SETMAPPERFLAGS = 0x0231,
  META_SELECTPALETTE = 0x0234,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_SCALEWINDOWEXT = 0x0410,
  META_SCALEVIEWPORTEXT = 0x0412,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_FLOODFILL = 0x0419,
  META_RECTANGLE = 0x041B,
  META_SETPIXEL = 0x041F,
  META_FRAMEREGION = 0x0429,
  META_ANIMATEPALETTE = 0x0436,
  META_TEXTOUT = 0x0521,
  META_POLYPOLYGON = 0x0538,
  META_EXTFLOODFILL = 0x0548,
  META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D,
  META_ESCAPE = 0x0626,
  META_CREATEREGION = 0x06FF,
  META_ARC = 0x0817,
  META_PIE = 0x081A,
  META_CHORD = 0x0830,
  META_BITBLT = 0x0922,
  META_DIBBITBLT = 0x0940,
  META_EXTTEXTOUT = 0x0A32,
  META_STRETCHBLT = 0x0B23,
  META_DIBSTRETCHBLT = 0x0B41,
  META_SETDIBTODEV = 0x0D33,
  META_STRETCHDIB = 0x0F43,
};

// Colour tables of device-independent bitmaps hold colours, not palette
// indexes.
inline constexpr std::uint16_t DIB_RGB_COLORS = 0;

// The 22-byte header in front of a placeable file: the picture's box in its
// logical units and how many of those make an inch.
struct Placeable {
  Rect box;
  int units_per_inch = 0;
};
// XOR of the first ten 16-bit words of the header.
std::uint16_t PlaceableChecksum(const std::uint8_t* header);
std::string PlaceableBytes(const Placeable& placeable);
// The header at the start of `bytes`, when they begin with the key.
std::optional<Placeable> ReadPlaceable(std::span<const std::uint8_t> bytes);

// The code page a font's character set writes its texts in: the suite's
// ANSI code page, 932, unless the font names another.
const char* CodePageOf(std::uint8_t charset);
// How many bytes the character starting with `lead` takes in that code page.
int CharBytes(const char* code_page, std::uint8_t lead);
// 8-bit text of a metafile in that code page (932 when iconv lacks it).
std::wstring DecodeText(std::string_view bytes, const char* code_page);
// Per character the sum of its bytes' advances, `per` values a byte (two
// with vertical advances); empty when the advances do not cover the bytes.
std::vector<int> CharAdvances(std::string_view bytes, const char* code_page,
                              std::span<const int> byte_dx, std::size_t per);

// 16-bit values of a coordinate or size: what the format cannot hold is
// held at its limit.
std::int16_t Clamp16(int value);

// Appends little-endian values.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void U16(std::uint16_t v) {
    out_.push_back(std::uint8_t(v));
    out_.push_back(std::uint8_t(v >> 8));
  }
  void S16(int v) { U16(std::uint16_t(Clamp16(v))); }
  void U32(std::uint32_t v) {
    U16(std::uint16_t(v));
    U16(std::uint16_t(v >> 16));
  }
  void Bytes(std::string_view bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }
  // Pads to a whole number of words.
  void Pad() {
    if (out_.size() % 2 != 0) out_.push_back(0);
  }

 private:
  std::vector<std::uint8_t>& out_;
};

// Reads little-endian values from a checked range: a read past the end
// gives 0 and marks the reader bad.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint16_t U16() {
    if (!Has(2)) return 0;
    const std::uint16_t v = std::uint16_t(bytes_[at_] | bytes_[at_ + 1] << 8);
    at_ += 2;
    return v;
  }
  int S16() { return std::int16_t(U16()); }
  std::uint32_t U32() {
    const std::uint32_t low = U16();
    return low | std::uint32_t(U16()) << 16;
  }
  std::uint8_t U8() {
    if (!Has(1)) return 0;
    return bytes_[at_++];
  }
  // The next `size` bytes, or an empty span (and the reader bad) when fewer
  // are left.
  std::span<const std::uint8_t> Take(std::size_t size) {
    if (!Has(size)) return {};
    const auto part = bytes_.subspan(at_, size);
    at_ += size;
    return part;
  }
  std::size_t Left() const { return bytes_.size() - at_; }
  std::size_t Offset() const { return at_; }
  std::span<const std::uint8_t> Rest() const { return bytes_.subspan(at_); }
  bool Good() const { return good_; }

 private:
  bool Has(std::size_t size) {
    if (bytes_.size() - at_ >= size) return true;
    good_ = false;
    at_ = bytes_.size();
    return false;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool good_ = true;
};

}  // namespace platform::wmf
