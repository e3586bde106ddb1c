// The light 32-bit bitmap of offscreen rendering, previews and texture
// preparation, and the functions that make, cut, read and write it. Its
// header block is the 1064 bytes of a bitmap info block (the 40-byte info
// header and room for 256 colour entries) and its pixels are one value
// 0xAARRGGBB per pixel, rows bottom-up: pixel (x, y) is element
// y * width + x and row 0 is the bottom row, the layout of a bottom-up 32-bit
// uncompressed bitmap, so that it is drawn, blended and written to a BMP
// file without conversion. Alpha is straight (not premultiplied), 255
// opaque. Each side is at most 20000 pixels.
#pragma once

#include "image/bitmap_info.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class ImageRoot;

namespace platform {
class Bitmap;
struct Rect;
}  // namespace platform

class q_DIB {
 public:
  static constexpr std::size_t kHeaderBytes = 1064;
  static constexpr std::int32_t kMaxSide = 20000;

  q_DIB() = default;
  q_DIB(const q_DIB& other) = default;
  // Taking over leaves the source empty.
  q_DIB(q_DIB&& other) noexcept;
  q_DIB& operator=(const q_DIB& other) = default;
  q_DIB& operator=(q_DIB&& other) noexcept;
  virtual ~q_DIB() = default;

  // Sides below 0 become 0, above 20000 become 20000. The header is filled
  // for a 32-bit bottom-up picture; the pixels are sized to width * height,
  // keeping the values and indexes that existed (new ones 0). A picture
  // with a side of 0 keeps one pixel 0 and answers false.
  virtual bool Create(std::int32_t width, std::int32_t height);
  // Empties the header and the pixels; true.
  virtual bool Clear();
  virtual bool IsEmpty() const;
  // 0 without a header.
  virtual std::int32_t GetWidth() const;
  virtual std::int32_t GetHeight() const;
  virtual std::int32_t GetPixelCount() const;
  // Some pixel has an alpha other than 0 and some pixel one other than 255:
  // the picture needs blending rather than a plain copy.
  virtual bool CheckAlpha() const;
  // width * y + x, unchecked.
  virtual std::int32_t GetPosition(std::int32_t x, std::int32_t y) const;
  // 0 (false) for a negative coordinate or a position past the pixels; an x
  // past the width runs on into the next row.
  virtual std::uint32_t GetPixel(std::int32_t x, std::int32_t y) const;
  virtual bool SetPixel(std::int32_t x, std::int32_t y, std::uint32_t c);

  // The header block (null when empty) and the first pixel.
  const std::uint8_t* GetP_BMI() const { return m_header.empty() ? nullptr : m_header.data(); }
  const void* GetP_Bits() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }
  // The pixel at GetPosition(x, y), unchecked.
  const std::uint32_t* GetP_Pixel(std::int32_t x, std::int32_t y) const {
    return m_pixels.data() + GetPosition(x, y);
  }
  // The info header of the header block (all 0 when empty).
  BitmapInfoHeader GetInfoHeader() const;
  // The pixel values, for the conversions that fill a created picture.
  std::span<std::uint32_t> Pixels() { return m_pixels; }
  std::span<const std::uint32_t> Pixels() const { return m_pixels; }

 private:
  std::vector<std::uint8_t> m_header;
  std::vector<std::uint32_t> m_pixels;
};

// The part of dib_ inside rect (stored-row numbers), clipped to the
// picture. A rectangle of the picture's own size, or one without width or
// height, gives the whole picture.
q_DIB DIB_Trim(const q_DIB& dib_, const platform::Rect& rect);
// The content inside a background of the colour of four equal corners, with
// a margin of trm_margin percent of the content's larger side (trm_margin
// pixels for a content of 20 pixels or less) where the picture has room.
q_DIB DIB_TrimBack(const q_DIB& dib_, std::int32_t trm_margin);
// A copy with the rows in reverse order.
q_DIB DIB_FlipVertical(const q_DIB& dib_);
// Load_BMP, whatever the extension.
q_DIB DIB_Load(const wchar_t* loadName);
// The fast reader of 24- and 32-bit uncompressed BMP files whose pixels
// follow the header directly; empty for any other file, a file below 54
// bytes or above 1 GiB, a top-down file or a side beyond 20000. 24-bit
// pixels become opaque.
q_DIB Load_BMP(const wchar_t* loadName);
// Writes a 32-bit BMP file (54-byte header, rows bottom-up, alpha kept),
// replacing the file only once it is complete. False, the file untouched,
// for an empty picture or when writing fails.
bool DIB_Save(const q_DIB& dib, const wchar_t* saveName);

// Writes the picture in the format of the name's extension through the
// image codecs (alpha kept where the format holds it), replacing the file
// only once it is complete. False, the file untouched, for an empty picture,
// an extension without a writer or a failed write.
bool DIB_SaveAs(const q_DIB& dib, const std::wstring& saveName);

// The picture's pixels in their own (bottom-up) order; empty for a picture
// without pixels.
q_DIB ToPelkan(const ImageRoot& img);
// From raw bottom-up bitmap rows: 32-bit values, or 24-bit rows of blue,
// green and red padded to four bytes (made opaque); empty for another depth,
// a null source or a side outside 1 to 20000.
q_DIB ToPelkan(const void* s_bits, std::int32_t bitCount, std::int32_t width, std::int32_t height);
// From a platform bitmap of 32 bits a pixel (premultiplied alpha, or none),
// turned into straight alpha and bottom-up rows; empty for a null bitmap or
// another format.
q_DIB ToPelkan(const platform::Bitmap& bitmap);
// The work block describing a platform bitmap as its rows are taken: an
// info header (biSize 40, the size, one plane, the bits a pixel, BI_RGB, the
// bytes of the rows) followed by room for 257 colour entries, 1068 bytes in
// all. Empty for a null bitmap.
std::vector<std::uint8_t> DIB_WorkBlock(const platform::Bitmap& bitmap);

// Converts an image file into a 32-bit BMP dst, reduced to fit resize_w x
// resize_w when its width plus height exceeds twice resize_w. Files the own
// readers do not take go through the image converter, which writes dst in
// the format of its extension, at width resize_w. False when it failed.
bool ConvertDIB(const wchar_t* src, const wchar_t* dst, std::int32_t resize_w);
