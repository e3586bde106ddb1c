// Pictures with transparency made from drawing: ImageAlpha composes a scene
// drawn twice, on dark grey and on white, into a picture whose background is
// transparent; GetIcon_DIB draws a file's type icon into a square picture;
// Icon_Draw draws an icon into a rectangle.
#pragma once

#include "image/q_dib.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/raster_dc.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class ImageAlpha {
 public:
  // A square picture of `size` (0 when size is not positive).
  explicit ImageAlpha(std::int32_t size = 0);
  virtual ~ImageAlpha();

  // False, and nothing changes, for a width below 1; a height below 1 makes
  // the picture square. Contexts already open keep their size.
  virtual bool SetImageSize(std::int32_t width, std::int32_t height);
  // The two contexts (opened by InitMemoryDC): the caller draws the same
  // scene into both.
  virtual platform::DC* GetMemoryDC1();
  virtual platform::DC* GetMemoryDC2();
  // MakeImage, then a copy of the picture.
  virtual q_DIB GetImage();
  // Opens both 32-bit contexts once (a side below 1 becomes 10), the first
  // filled dark grey (RGB 100, 100, 100), the second white; true.
  virtual bool InitMemoryDC();
  virtual bool TermMemoryDC();
  // Every pixel equal in both contexts becomes opaque (its colour, alpha
  // 255), every other one transparent black; true.
  virtual bool MakeImage();

 private:
  int m_initialized = 0;
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  std::unique_ptr<platform::RasterDC> m_memoryDC1;
  std::unique_ptr<platform::RasterDC> m_memoryDC2;
  q_DIB m_image;
};

// An enhanced metafile played into a width x height picture whose pixels it
// does not paint are transparent (alpha 0); empty when the bytes are not a
// whole metafile.
q_DIB EMF_ToAlphaDIB(std::span<const std::uint8_t> emf, std::int32_t width, std::int32_t height);

// The type icon of filePath drawn stretched into the square (10, 10, size -
// 10, size - 10) of a size x size picture on light blue (RGB 240, 240,
// 255); empty when there is no icon.
q_DIB GetIcon_DIB(const wchar_t* filePath, std::int32_t size);

// Draws an icon (premultiplied ARGB) into rect: stretched to it with resize
// and stretch; with resize alone fitted with its aspect ratio kept and
// centred; without resize at its own size, centred, when it fits (else
// fitted). False for a null icon or when drawing fails.
bool Icon_Draw(platform::DC& dc, platform::Rect rect, const platform::Bitmap& hIcn, int resize,
               int stretch);
