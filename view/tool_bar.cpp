/*
 * Finds a bar's button by command, scanning from the front, and from that button the image that
 * its index picks out of the bar's own list.
 */
#include "view/tool_bar.h"

#include <algorithm>
#include <utility>

namespace view {

ToolButton* ToolBar::FindButton(int command) {
  return const_cast<ToolButton*>(std::as_const(*this).FindButton(command));
}

const ToolButton* ToolBar::FindButton(int command) const {
  // Separators carry command 0, so without this test a search for 0 would return the first of
  // them.
  if (command == 0) return nullptr;
  const auto it = std::find_if(buttons.begin(), buttons.end(),
                               [command](const ToolButton& b) { return b.command == command; });
  return it == buttons.end() ? nullptr : &*it;
}

const q_DIB* ToolBar::ImageOf(int command) const {
  const ToolButton* button = FindButton(command);
  if (button == nullptr || button->image < 0 || button->image >= int(images.size())) {
    return nullptr;
  }
  const q_DIB& image = images[std::size_t(button->image)];
  return image.IsEmpty() ? nullptr : &image;
}

}  // namespace view
