// The pictures of the view commands' tool buttons, drawn at the bar's image
// size with the suite's own projection and drawing: each eye preset as a box
// seen through that preset's eye, the three projections as the box seen in
// each, the display modes as the box drawn in each mode; and a label picture
// for buttons that name a format. Pictures have a transparent background.
#pragma once

#include "image/q_dib.h"
#include "platform/dc_objects.h"
#include "platform/rect.h"

#include <optional>
#include <string>

namespace view {

// The box's faces have a colour each, so that every preset shows another
// picture: red, green and blue across X, Y and Z, full on the right (+X),
// front (-Y) and top (+Z) faces, pale on the opposite ones.
enum class BoxFace { right, left, back, front, top, bottom };
platform::COLORREF BoxFaceColor(BoxFace face);

// The picture of an eye preset (41010-41047), a projection (41000, 41002,
// 41003) or a display mode (40931-40934); none for other commands or an
// empty size.
std::optional<q_DIB> ToolPicture(int command, platform::Size size);

// The text on a light tag `height` high, as wide as the text needs and at
// least `minWidth`, in a font as large as the height allows.
q_DIB LabelPicture(const std::wstring& text, int height, int minWidth);

}  // namespace view
