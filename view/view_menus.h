// The view chain's own menus and texts, shared by every program with a
// view: the zoom (4001), eye (4002) and display-mode (4003) menus, the
// view's context menu (4101) and the pop-ups of the registered eyes (4111
// recall, 4112 store), and the string-table texts of the view commands
// ("prompt\ntool tip"). A program registers the menus at start so that the
// view's pop-ups find them.
#pragma once

#include "view/menu.h"

#include <string>

namespace view {

inline constexpr int IDR_ZOOM_MENU = 4001;
inline constexpr int IDR_EYE_MENU = 4002;
inline constexpr int IDR_MODE_MENU = 4003;
inline constexpr int IDR_EYE_RECALL_POPUP = 4111;
inline constexpr int IDR_EYE_STORE_POPUP = 4112;

// The menu resource (its one pop-up at the top level); empty for a number
// that is not one of the view's.
Menu ViewMenuResource(int idr);

// Registers the six menu resources (view/menu_resource.h).
void RegisterViewMenus();

// The string-table text of a view command, "status prompt\ntool tip";
// empty for any other command and for those with no text (40020).
std::wstring ViewCommandString(int command);

}  // namespace view
