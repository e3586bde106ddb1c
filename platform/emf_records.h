// The enhanced metafile format as our recorder writes it and our player
// reads it: record types, the header's layout and the little-endian byte
// helpers both sides use. Every record is a type, its size in bytes (a
// multiple of 4, the type and size included) and its fields.
#pragma once

#include "platform/rect.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace platform::emf {

enum Record : std::uint32_t {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYBEZIERTO = 5,
  EMR_POLYLINETO = 6,
  EMR_POLYPOLYLINE = 7,
  EMR_POLYPOLYGON = 8,
  EMR_SETWINDOWEXTEX = 9,
  EMR_SETWINDOWORGEX = 10,
  EMR_SETVIEWPORTEXTEX = 11,
  EMR_SETVIEWPORTORGEX = 12,
  EMR_SETBRUSHORGEX = 13,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETMAPPERFLAGS = 16,
  EMR_SETMAPMODE = 17,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETSTRETCHBLTMODE = 21,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_OFFSETCLIPRGN = 26,
  EMR_MOVETOEX = 27,
  EMR_EXCLUDECLIPRECT = 29,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SCALEVIEWPORTEXTEX = 31,
  EMR_SCALEWINDOWEXTEX = 32,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SETWORLDTRANSFORM = 35,
  EMR_MODIFYWORLDTRANSFORM = 36,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ANGLEARC = 41,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_SELECTPALETTE = 48,
  EMR_LINETO = 54,
  EMR_ARCTO = 55,
  EMR_SETMITERLIMIT = 58,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_CLOSEFIGURE = 61,
  EMR_FILLPATH = 62,
  EMR_STROKEANDFILLPATH = 63,
  EMR_STROKEPATH = 64,
  EMR_SELECTCLIPPATH = 67,
  EMR_ABORTPATH = 68,
  EMR_GDICOMMENT = 70,
  EMR_FILLRGN = 71,
  EMR_FRAMERGN = 72,
  EMR_INVERTRGN = 73,
  EMR_PAINTRGN = 74,
  EMR_EXTSELECTCLIPRGN = 75,
  EMR_BITBLT = 76,
  EMR_STRETCHBLT = 77,
  EMR_SETDIBITSTODEVICE = 80,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTA = 83,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYBEZIERTO16 = 88,
  EMR_POLYLINETO16 = 89,
  EMR_POLYPOLYLINE16 = 90,
  EMR_POLYPOLYGON16 = 91,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
  EMR_SETICMMODE = 98,
  EMR_ALPHABLEND = 114,
  EMR_SETLAYOUT = 115,
};

// " EMF" in the header's signature field, and the format version.
inline constexpr std::uint32_t kSignature = 0x464D4520;
inline constexpr std::uint32_t kVersion = 0x00010000;
// The header up to and with its size in micrometres; the description
// follows it.
inline constexpr std::uint32_t kHeaderSize = 108;
// A stock object's handle in SELECTOBJECT.
inline constexpr std::uint32_t kStockObject = 0x80000000;
// ModifyWorldTransform's modes.
inline constexpr std::uint32_t MWT_IDENTITY = 1;
inline constexpr std::uint32_t MWT_LEFTMULTIPLY = 2;
inline constexpr std::uint32_t MWT_RIGHTMULTIPLY = 3;
inline constexpr std::uint32_t MWT_SET = 4;

// What the header tells about a picture.
struct Header {
  Rect bounds;  // device pixels of the reference device, inclusive
  Rect frame;   // 0.01 mm, inclusive
  std::uint32_t bytes = 0;
  std::uint32_t records = 0;
  std::uint16_t handles = 0;
  Size device;       // the reference device in pixels
  Size millimeters;  // and in millimetres
  // The same in micrometres where the header has room for them (0 where
  // not): whole millimetres distort a small reference device.
  Size micrometers;
  std::wstring description;
};

// Little-endian values appended to a byte buffer.
class Bytes {
 public:
  std::vector<std::uint8_t>& data() { return data_; }
  const std::vector<std::uint8_t>& data() const { return data_; }
  std::size_t size() const { return data_.size(); }

  void U32(std::uint32_t v) {
    const std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16),
                               std::uint8_t(v >> 24)};
    data_.insert(data_.end(), b, b + 4);
  }
  void I32(std::int32_t v) { U32(std::uint32_t(v)); }
  void U16(std::uint16_t v) {
    data_.push_back(std::uint8_t(v));
    data_.push_back(std::uint8_t(v >> 8));
  }
  void F32(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
  }
  void Raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    data_.insert(data_.end(), b, b + n);
  }
  void Zeros(std::size_t n) { data_.resize(data_.size() + n, 0); }
  void PadTo4() { Zeros((4 - data_.size() % 4) % 4); }
  // Writes v over the 4 bytes at `at`.
  void PutU32(std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) data_[at + i] = std::uint8_t(v >> (8 * i));
  }
  // Starts a record and returns where it begins, for End.
  std::size_t Begin(std::uint32_t type) {
    const std::size_t at = data_.size();
    U32(type);
    U32(0);
    return at;
  }
  // Pads the record to 4 bytes and fills in its size.
  void End(std::size_t at) {
    PadTo4();
    PutU32(at + 4, std::uint32_t(data_.size() - at));
  }

 private:
  std::vector<std::uint8_t> data_;
};

// Reads little-endian values at offsets of a byte range; every read checks
// the range and answers 0 beyond it, with ok() false from then on.
class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::size_t size() const { return size_; }
  bool ok() const { return ok_; }
  bool Has(std::size_t at, std::size_t n) const { return at <= size_ && n <= size_ - at; }
  // Whether `count` items of `each` bytes fit at `at`.
  bool HasItems(std::size_t at, std::uint64_t count, std::size_t each) const {
    return at <= size_ && count <= (size_ - at) / (each == 0 ? 1 : each);
  }
  const std::uint8_t* At(std::size_t at) const { return data_ + at; }

  std::uint32_t U32(std::size_t at) {
    if (!Has(at, 4)) return Fail();
    return std::uint32_t(data_[at]) | std::uint32_t(data_[at + 1]) << 8 |
           std::uint32_t(data_[at + 2]) << 16 | std::uint32_t(data_[at + 3]) << 24;
  }
  std::int32_t I32(std::size_t at) { return std::int32_t(U32(at)); }
  std::uint16_t U16(std::size_t at) {
    if (!Has(at, 2)) return std::uint16_t(Fail());
    return std::uint16_t(data_[at] | data_[at + 1] << 8);
  }
  std::int16_t I16(std::size_t at) { return std::int16_t(U16(at)); }
  float F32(std::size_t at) {
    const std::uint32_t u = U32(at);
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  Rect RectL(std::size_t at) { return {I32(at), I32(at + 4), I32(at + 8), I32(at + 12)}; }

 private:
  std::uint32_t Fail() {
    ok_ = false;
    return 0;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  bool ok_ = true;
};

}  // namespace platform::emf
