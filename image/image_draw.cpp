// ImageRoot drawn into a drawing context: directly on a raster display,
// through a white memory bitmap elsewhere.
#include "image/dib_draw.h"
#include "image/image_root.h"
#include "platform/raster_dc.h"

#include <vector>

namespace {

// The device's technology as the drawing decides by it: a context without
// an attribute context counts as a printer, one that records an enhanced
// metafile (for DrawAB) as a metafile.
int Technology(const platform::DC& dc, bool metafile_counts) {
  if (metafile_counts && dc.GetObjectType() == platform::OBJ_ENHMETADC)
    return platform::DT_METAFILE;
  return dc.HasAttribDC() ? dc.GetDeviceCaps(platform::TECHNOLOGY) : platform::DT_RASPRINTER;
}

// The pixels of a memory bitmap filled white (the spare byte 0, as the fill
// leaves it).
constexpr std::uint32_t kWhiteFill = 0x00FFFFFF;

}  // namespace

int ImageRoot::Draw(platform::DC* pDC, const platform::Rect& rect, int useAB) {
  return useAB != 0 ? DrawAB(pDC, rect) : Draw(pDC, rect);
}

int ImageRoot::Draw(platform::DC* pDC, const platform::Rect& rect) {
  if (pDC == nullptr || m_pixels.empty() || !UpdateBMI()) return 0;
  const platform::Rect to = FitPicture(m_width, m_height, rect);
  pDC->SetStretchBltMode(GetStretchMode());
  if (Technology(*pDC, false) == platform::DT_RASDISPLAY &&
      pDC->GetObjectType() != platform::OBJ_ENHMETADC) {
    pDC->StretchDIBits(to.left, to.top, to.width(), to.height(), 0, 0, int(m_width), int(m_height),
                       platform::DibView{m_pixels.data(), int(m_width), int(m_height), 32},
                       platform::SRCCOPY);
    return 1;
  }
  platform::RasterDC memory(rect.width(), rect.height(), kWhiteFill);
  Draw(&memory, platform::Rect{0, 0, rect.width(), rect.height()});
  DrawMemoryBitmap(*pDC, rect, ToPelkan(memory), GetRasterOp());
  return 1;
}

int ImageRoot::DrawAB(platform::DC* pDC, const platform::Rect& rect) {
  if (pDC == nullptr || m_pixels.empty() || !UpdateBMI()) return 0;
  // The pixels as a 32-bit source: premultiplied by their alpha for a
  // 32-bit picture, opaque otherwise.
  const bool per_pixel = m_bitCount == 32;
  std::vector<std::uint32_t> source(std::size_t(m_width) * m_height, 0);
  const std::size_t n = std::min(source.size(), m_pixels.size());
  for (std::size_t i = 0; i < n; ++i)
    source[i] = per_pixel ? Premultiplied(m_pixels[i]) : m_pixels[i] | 0xFF000000;
  const platform::DibView dib{source.data(), int(m_width), int(m_height), 32};
  const platform::BLENDFUNCTION blend{platform::AC_SRC_OVER, 0, 255,
                                      per_pixel ? platform::AC_SRC_ALPHA : std::uint8_t(0)};
  const int technology = Technology(*pDC, true);
  if (technology == platform::DT_RASDISPLAY || technology == platform::DT_METAFILE) {
    const platform::Rect to = FitPicture(m_width, m_height, rect);
    pDC->AlphaBlend(to.left, to.top, to.width(), to.height(), dib, 0, 0, int(m_width),
                    int(m_height), blend);
    return 1;
  }
  platform::RasterDC memory(rect.width(), rect.height(), kWhiteFill);
  const platform::Rect to = FitPicture(m_width, m_height, {0, 0, rect.width(), rect.height()});
  memory.AlphaBlend(to.left, to.top, to.width(), to.height(), dib, 0, 0, int(m_width),
                    int(m_height), blend);
  DrawMemoryBitmap(*pDC, rect, ToPelkan(memory), GetRasterOp());
  return 1;
}
