/*
 * Saves and restores the places of the main window and of dialogs, and keeps restored rectangles
 * inside a display's work area. Saving records the DPI along with the rectangle. Loading first
 * lets check_dpi discard a layout made for another DPI, then reads the rectangle, finds the work
 * area around its centre and fits the rectangle into it before placing the window.
 */
#include "settings/window_position.h"

#include "settings/app_settings.h"
#include "settings/reg_access.h"

#include <algorithm>

namespace {

const wchar_t kPosition[] = L"Position";
const wchar_t kMainFrame[] = L"Position\\MainFrame";
const wchar_t kDialogs[] = L"Position\\Dialog_2002_08";
const wchar_t kMainRect[] = L"Position200208";

bool all_zero(const platform::Rect& r) { return r == platform::Rect{}; }

int dpi_of_desktop() { return platform::host().dpi(); }

// Name and window class together form the entry: name "Find" and class "Dlg" give
// "Position_Find_Dlg". Saving and loading both build it here, so they must be given the same name.
std::wstring dialog_entry(const PositionedWindow& wnd, const std::wstring& name) {
  return L"Position_" + name + L"_" + wnd.class_name();
}

platform::Rect work_at_centre(const platform::Rect& r) {
  platform::Rect work;
  GetMonitorRect((r.left + r.right) / 2, (r.top + r.bottom) / 2, nullptr, &work);
  return work;
}

// The layout of bars and windows kept in the registry was made for the DPI
// recorded at the last save; at another DPI it is discarded.
void check_dpi(int dpi) {
  // The current DPI is the default, so a missing entry compares equal and nothing is discarded. A
  // saved 96 against a current 144 goes on to the deletion.
  const int saved = static_cast<int>(Profile(L"").GetInt(kPosition, L"DPI", dpi));
  if (saved == dpi) return;
  const AppSettings* app = app_settings();
  if (app == nullptr || app->registry_key.empty()) return;
  for (const wchar_t* section : {L"Position", L"Bar", L"WindowLayout"}) {
    const std::wstring key =
        L"Software\\" + app->registry_key + L"\\" + app->profile_name + L"\\" + section;
    // The tree lists parents before their children, and a key is deleted
    // only once it has none left: deepest first.
    const std::vector<std::wstring> tree = Get_SubKey_tree(RegRoot::current_user, key.c_str());
    RegAccess reg;
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
      // A null entry together with a null value addresses the key itself, not one of its values.
      reg.SetStr(RegRoot::current_user, it->c_str(), nullptr, nullptr);
    }
  }
}

}  // namespace

int GetMonitorRect(int x, int y, platform::Rect* monitor, platform::Rect* work) {
  const platform::Host& host = platform::host();
  platform::Rect area;
  platform::Rect usable = host.primary_monitor().work_area;
  if (host.monitor_count() >= 2) {
    const platform::Monitor nearest = host.nearest_monitor(x, y);
    area = nearest.area;
    usable = nearest.work_area;
  }
  if (monitor != nullptr) *monitor = area;
  if (work != nullptr) *work = usable;
  return 1;
}

// Moves the rectangle inside bounds and shrinks it only when it is larger. In bounds 0 to 1920, a
// span of 1800 to 2200 becomes 1520 to 1920, and 100 to 2100 becomes 0 to 1920. The right and
// bottom steps cannot undo the left and top ones, because w and h never exceed the size of bounds.
platform::Rect FitRect(const platform::Rect& r, const platform::Rect& bounds) {
  const int w = std::min(bounds.width(), r.width());
  const int h = std::min(bounds.height(), r.height());
  platform::Rect out = r;
  if (out.left < bounds.left) {
    out.left = bounds.left;
    out.right = out.left + w;
  }
  if (out.top < bounds.top) {
    out.top = bounds.top;
    out.bottom = out.top + h;
  }
  if (out.right > bounds.right) {
    out.right = bounds.right;
    out.left = out.right - w;
  }
  if (out.bottom > bounds.bottom) {
    out.bottom = bounds.bottom;
    out.top = out.bottom - h;
  }
  return out;
}

int SaveWinPosition(Profile& profile, const PositionedWindow* wnd, const std::wstring& name,
                    const platform::Rect* pos) {
  // The DPI is recorded even when the function then returns 0 without saving a rectangle.
  profile.SetInt(kPosition, L"DPI", wnd != nullptr ? wnd->dpi() : dpi_of_desktop());
  if (wnd == nullptr || !wnd->exists()) return 0;
  platform::Rect rect;
  if (pos != nullptr) {
    rect = *pos;
  } else {
    // A minimized window returns 0, and the rectangle saved earlier stays in place. A rectangle
    // passed in pos is saved without this check.
    if (wnd->is_minimized()) return 0;
    rect = wnd->window_rect();
  }
  return profile.SetRct(kDialogs, dialog_entry(*wnd, name).c_str(), rect);
}

int SaveWinPosition(Profile& profile, const PositionedFrame* mainWnd, const platform::Rect* pos) {
  profile.SetInt(kPosition, L"DPI", mainWnd != nullptr ? mainWnd->dpi() : dpi_of_desktop());
  platform::Rect rect;
  if (pos != nullptr) {
    rect = *pos;
  } else {
    if (mainWnd == nullptr) return 0;
    const FramePlacement placement = mainWnd->placement();
    const bool iconic = placement.show == FrameShow::minimized;
    profile.WriteProfileInt(kMainFrame, L"Iconic", iconic ? 1 : 0);
    // Any state other than minimized and normal counts as maximized. The two flags are written
    // only when pos is null.
    profile.WriteProfileInt(kMainFrame, L"Maximized",
                            !iconic && placement.show != FrameShow::normal ? 1 : 0);
    if (iconic) return 0;
    // The normal position is saved even for a maximized window, so that its restored size is kept.
    rect = placement.normal_position;
  }
  profile.SetRct(kMainFrame, kMainRect, rect);
  return 1;
}

int LoadWinPosition(Profile& profile, PositionedFrame* mainWnd) {
  // This has to run before the reads below, so that a layout for another DPI is gone by then.
  check_dpi(mainWnd != nullptr ? mainWnd->dpi() : dpi_of_desktop());
  const bool iconic = profile.GetProfileIntW(kMainFrame, L"Iconic", 0) != 0;
  const bool maximized = profile.GetProfileIntW(kMainFrame, L"Maximized", 0) != 0;
  platform::Rect rect = profile.GetRct(kMainFrame, kMainRect, platform::Rect{});
  // The rectangle is in workspace coordinates: only the work area's size counts.
  platform::Rect work = work_at_centre(rect);
  // The work area is moved to the origin: 1920 to 3840 becomes 0 to 1920. With no saved rectangle
  // the window gets this whole area.
  work = {0, 0, work.width(), work.height()};
  rect = all_zero(rect) ? work : FitRect(rect, work);
  if (mainWnd != nullptr) {
    FramePlacement placement;
    // A window saved as minimized is not opened minimized again; this case comes before the
    // maximized one.
    placement.show = iconic      ? FrameShow::restore
                     : maximized ? FrameShow::maximized
                                 : FrameShow::normal;
    placement.restore_to_maximized = maximized;
    placement.normal_position = rect;
    mainWnd->set_placement(placement);
  }
  return 1;
}

int LoadWinPosition(Profile& profile, PositionedWindow* wnd, const std::wstring& name) {
  check_dpi(wnd != nullptr ? wnd->dpi() : dpi_of_desktop());
  if (wnd == nullptr) return 1;
  const platform::Rect rect =
      profile.GetRct(kDialogs, dialog_entry(*wnd, name).c_str(), platform::Rect{});
  // Without a usable saved rectangle the window stays where it is, and the result is still 1.
  if (rect.empty()) return 1;
  platform::Rect work = work_at_centre(rect);
  // With several displays a pixel stays clear at each edge, so that no
  // border shows on the neighbouring display.
  if (platform::host().monitor_count() >= 2)
    work = {work.left + 1, work.top + 1, work.right - 1, work.bottom - 1};
  wnd->move(FitRect(rect, work));
  return 1;
}

// The name is used as the whole entry, without the prefix and class that dialog_entry adds.
// LoadWinPosition finds the rectangle only if name already has that full form.
int SetDlgPosition(Profile& profile, const std::wstring& name, const platform::Rect* pos) {
  if (pos == nullptr) return 0;
  return profile.SetRct(kDialogs, name.c_str(), *pos);
}
