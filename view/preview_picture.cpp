#include "view/owner_draw_menu.h"

namespace view {

std::optional<q_DIB> LoadPreviewPicture(const std::wstring&, platform::Size) {
  return std::nullopt;
}

}  // namespace view
