/*
 * Copies pixels between bottom-up pictures, whose pixels pack alpha, red, green and blue from the
 * high byte down, and wx images, which run top-down with alpha in a separate array. Both
 * directions mirror the rows and use the same packing, so they must be changed together.
 */
#include "view/wx/wx_bitmap.h"

#include <wx/image.h>

#include <cstdint>

wxBitmap ToWxBitmap(const q_DIB& dib) {
  const int w = dib.GetWidth();
  const int h = dib.GetHeight();
  if (w < 1 || h < 1) return {};
  // The false skips clearing the pixels, as the loops write every one.
  wxImage image(w, h, false);
  const bool alpha = dib.CheckAlpha();
  if (alpha) image.InitAlpha();
  unsigned char* rgb = image.GetData();
  unsigned char* a = alpha ? image.GetAlpha() : nullptr;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = dib.GetPixel(x, h - 1 - y);
      // Widened before multiplying, so a large picture does not overflow int.
      const std::size_t i = std::size_t(y) * w + x;
      // 0x80112233 splits into red 0x11, green 0x22, blue 0x33 and alpha 0x80.
      rgb[3 * i] = (p >> 16) & 0xFF;
      rgb[3 * i + 1] = (p >> 8) & 0xFF;
      rgb[3 * i + 2] = p & 0xFF;
      if (a != nullptr) a[i] = p >> 24;
    }
  }
  return wxBitmap(image);
}

q_DIB FromWxImage(const wxImage& image) {
  q_DIB dib;
  if (!image.IsOk()) return dib;
  const int w = image.GetWidth();
  const int h = image.GetHeight();
  dib.Create(w, h);
  const unsigned char* rgb = image.GetData();
  const unsigned char* a = image.HasAlpha() ? image.GetAlpha() : nullptr;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::size_t i = std::size_t(y) * w + x;
      const std::uint32_t alpha = a != nullptr ? a[i] : 0xFF;
      dib.SetPixel(x, h - 1 - y,
                   alpha << 24 | std::uint32_t(rgb[3 * i]) << 16 |
                       std::uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2]);
    }
  }
  return dib;
}
