/*
 * Draws the program's SVG icon into a Cairo bitmap at the size asked for. The picture is rendered
 * by wxWidgets and then copied pixel by pixel, and a failure on the way gives an empty bitmap.
 */
#include "apps/common/wx/program_icon.h"

#include "platform/program_resources.h"

#include <cairo.h>
#include <wx/bmpbndl.h>
#include <wx/image.h>

#include <cstdint>

namespace ui {

namespace {

platform::Bitmap RenderSvg(const std::string& svg, int side) {
  const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(svg.c_str(), wxSize(side, side));
  if (!bundle.IsOk()) return {};
  const wxImage image = bundle.GetBitmap(wxSize(side, side)).ConvertToImage();
  if (!image.IsOk()) return {};
  platform::Bitmap bitmap = platform::Bitmap::create(image.GetWidth(), image.GetHeight());
  if (!bitmap) return {};
  // Cairo needs a flush before its pixels are touched directly, and mark_dirty afterwards so that
  // it sees the change.
  cairo_surface_flush(bitmap.surface());
  unsigned char* data = cairo_image_surface_get_data(bitmap.surface());
  // Rows may be padded, so they are stepped by the stride and not by the width.
  const int stride = cairo_image_surface_get_stride(bitmap.surface());
  const unsigned char* rgb = image.GetData();
  const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
  for (int y = 0; y < image.GetHeight(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < image.GetWidth(); ++x) {
      const std::size_t i = std::size_t(y) * image.GetWidth() + x;
      const std::uint32_t a = alpha != nullptr ? alpha[i] : 0xFF;
      // Cairo wants colours already multiplied by alpha; adding 127 rounds to the nearest. Colour
      // 200 at alpha 130 gives (26000 + 127) / 255 = 102, where plain division gives 101.
      const auto pre = [a](unsigned char c) { return (std::uint32_t(c) * a + 127) / 255; };
      row[x] = a << 24 | pre(rgb[3 * i]) << 16 | pre(rgb[3 * i + 1]) << 8 | pre(rgb[3 * i + 2]);
    }
  }
  cairo_surface_mark_dirty(bitmap.surface());
  return bitmap;
}

}  // namespace

void RegisterProgramIcon(const std::string& svg) {
  if (svg.empty()) return;
  // The drawing function holds its own copy of the SVG text, since it runs after this call has
  // returned.
  platform::SetIconResource(kProgramIconResource, [svg](int side) { return RenderSvg(svg, side); });
}

}  // namespace ui
