#include "view/owner_draw_menu.h"

#include "platform/emf_player.h"
#include "platform/raster_dc.h"

#include <algorithm>

namespace view {

std::optional<q_DIB> LoadPreviewPicture(const std::wstring& path, platform::Size size,
                                        platform::COLORREF background) {
  if (size.cx <= 0 || size.cy <= 0 || size.cx > q_DIB::kMaxSide || size.cy > q_DIB::kMaxSide) {
    return std::nullopt;
  }
  // Only a whole metafile plays: a short or damaged one gives no picture.
  const std::optional<platform::EmfFile> file = platform::EmfFile::Load(path);
  if (!file) return std::nullopt;
  platform::RasterDC dc(size.cx, size.cy, 0xFF000000 | background);
  platform::PlayEnhMetaFile(dc, *file, platform::Rect{0, 0, size.cx, size.cy});
  q_DIB picture;
  picture.Create(size.cx, size.cy);
  // The memory context keeps its rows bottom-up, as the picture does.
  std::transform(dc.Bits().begin(), dc.Bits().end(), picture.Pixels().begin(),
                 [](std::uint32_t p) { return p | 0xFF000000u; });
  return picture;
}

}  // namespace view
