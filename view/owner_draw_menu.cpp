/*
 * Registers menu commands for owner drawing, then measures and paints their items and crops out
 * the part that is a picture. ModifyMenuW walks a menu, records the items' texts and sets their
 * ownerDrawn flag; the records sit in one static list that every class here finds through Search.
 * ItemPicture drives the rest: MeasureItem sizes an offscreen surface, DrawItem paints background,
 * check column and contents in that order, and the virtual DrawItem1 supplies the contents by kind
 * of item. Along the way the drawing methods report picture areas to NotePicture, and ItemPicture
 * copies out their union. The stored switch for owner drawing gates registration and the menu
 * walk, not the drawing.
 */
#include "view/owner_draw_menu.h"

#include "foundation/file_status.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "geometry/scale.h"
#include "image/dib_draw.h"
#include "image/gdi_draw.h"
#include "platform/raster_dc.h"
#include "settings/env.h"
#include "view/eye_env.h"
#include "view/zoom_view.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>

namespace view {

using platform::COLORREF;
using platform::GetSysColor;
using platform::Rect;
using platform::Size;

std::vector<ODMData> ODMRoot::ODMDataA;
// A hint for Search, which checks its range and its record's command before using it, so an
// outdated value costs a full scan but cannot return the wrong command.
int ODMRoot::IndexODMD = -1;

namespace {

constexpr const wchar_t* kSection = L"OwnerDrawMenu";
constexpr unsigned kFirstEyePreset = 41101;

// The framework's recent-file commands and the system commands: never
// taken over.
bool left_alone(unsigned id) {
  // ModifyMenuW skips such an item whole, submenu included. A command of -1 becomes 0xFFFFFFFF,
  // which lies above the last range, so a popup carrying it is still walked.
  return id == 0 || (id >= 0xE110 && id <= 0xE11F) || (id >= 0xF000 && id <= 0xFFFF);
}

Env& settings() {
  static Env env(Profile::GetReg_Common().c_str());
  return env;
}

int switch_of(const wchar_t* entry, int fallback) {
  return int(settings().GetInt(kSection, entry, fallback));
}

bool is_selected(const DRAWITEMSTRUCT& dis) { return (dis.itemState & ODS_SELECTED) != 0; }
bool is_disabled(const DRAWITEMSTRUCT& dis) {
  return (dis.itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
}
bool is_checked(const DRAWITEMSTRUCT& dis) { return (dis.itemState & ODS_CHECKED) != 0; }

COLORREF background_of(const DRAWITEMSTRUCT& dis) {
  // Selection is tested before the disabled state, so a disabled item still gets a bar when
  // selected, in the shadow colour. text_color_of uses the same order; keep the two in step or
  // text and bar no longer match.
  if (is_selected(dis)) {
    return GetSysColor(is_disabled(dis) ? platform::COLOR_BTNSHADOW : platform::COLOR_HIGHLIGHT);
  }
  return GetSysColor(platform::COLOR_MENU);
}

COLORREF text_color_of(const DRAWITEMSTRUCT& dis) {
  if (is_selected(dis)) {
    return GetSysColor(is_disabled(dis) ? platform::COLOR_3DLIGHT : platform::COLOR_HIGHLIGHTTEXT);
  }
  return GetSysColor(is_disabled(dis) ? platform::COLOR_GRAYTEXT : platform::COLOR_MENUTEXT);
}

// Negative amounts shrink the rectangle: -2, -2 takes two pixels off each side.
Rect inflated(Rect r, int dx, int dy) {
  return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

Rect united(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// The classic check mark, drawn in the mark colour into the box's left part.
void draw_check_mark(platform::DC* dc, const Rect& box, COLORREF color) {
  // The mark is fitted to the largest square in the box, centred vertically and set at the left.
  // Below four pixels the integer fractions would collapse, so nothing is drawn.
  const int side = std::min(box.width(), box.height());
  if (side < 4) return;
  const int x = box.left, y = box.top + (box.height() - side) / 2;
  const platform::Pen old = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, color));
  // Three strokes one pixel apart give the mark its weight.
  for (int k = 0; k < 3; ++k) {
    // With side 10 and the square at the origin, the first stroke runs (2,4), (4,6), (8,2) and the
    // next two lie one and two pixels lower.
    dc->MoveTo(x + side / 5, y + side / 2 + k - 1);
    dc->LineTo(x + side * 2 / 5, y + side * 7 / 10 + k - 1);
    dc->LineTo(x + side * 4 / 5, y + side * 3 / 10 + k - 1);
  }
  dc->SelectObject(old);
}

// The wire scene of the eye-preset pictures: a slab and a tower.
struct SceneBox {
  P3 from;
  P3 to;
  COLORREF color;
};
const std::array<SceneBox, 2> kScene{{
    {P3(0, 0, 0), P3(50, 70, 10), platform::RGB(0, 128, 128)},
    {P3(15, 40, 10), P3(35, 60, 50), platform::RGB(128, 128, 0)},
}};

E6 scene_extent() {
  // Starts from the first box, not from an empty extent, so no outside point can enter the result.
  // The two boxes together span (0,0,0) to (50,70,50).
  E6 e(kScene[0].from, kScene[0].to);
  for (const SceneBox& b : kScene) e.Extent(E6(b.from, b.to));
  return e;
}

void draw_scene(platform::DC* dc, const Prj& prj, const Scale& scale) {
  for (const SceneBox& b : kScene) {
    const platform::Pen old = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, b.color));
    // Bits 0, 1 and 2 of the corner number choose the far side in x, y and z, so corner 0 is
    // `from` and corner 7 is `to`.
    const auto corner = [&](int i) {
      return P3((i & 1) ? b.to.x : b.from.x, (i & 2) ? b.to.y : b.from.y,
                (i & 4) ? b.to.z : b.from.z);
    };
    // The twelve edges join corners that differ in one coordinate.
    for (int i = 0; i < 8; ++i) {
      for (int bit : {1, 2, 4}) {
        // Each edge is drawn from its end with the bit clear. That halves the 24 corner and bit
        // pairs to 12; corner 0 starts three edges, corner 7 none.
        if ((i & bit) != 0) continue;
        const Pi2 p = scale.Ps(prj.P3to2(corner(i)));
        const Pi2 q = scale.Ps(prj.P3to2(corner(i | bit)));
        dc->MoveTo(p.x, p.y);
        dc->LineTo(q.x, q.y);
      }
    }
    dc->SelectObject(old);
  }
}

// "%10.3f" of the classic run-time.
std::wstring fixed3(double v) {
  char buffer[64];
  // Short numbers are padded on the left to ten characters: 12.5 gives four spaces and "12.500". A
  // huge value is cut to the buffer, still terminated. Widening byte by byte works because the
  // output is plain ASCII.
  std::snprintf(buffer, sizeof buffer, "%10.3f", v);
  return std::wstring(buffer, buffer + std::char_traits<char>::length(buffer));
}

// The system colour behind the pictures: "ODMMetaFile_Back", read once.
COLORREF PictureBackground() {
  // Just the index is kept. The colour itself is looked up on each call, so a change of the system
  // colours shows at once while a change of the setting waits for the next start.
  static const int index = switch_of(L"ODMMetaFile_Back", platform::COLOR_BTNFACE);
  return GetSysColor(index);
}

bool in_temp_folder(const std::wstring& path) {
  const std::wstring temp = GetTempPathW();
  // The empty test matters because an empty string is found in every path, which would make any
  // file count as temporary.
  return !temp.empty() && path.find(temp) != std::wstring::npos;
}

}  // namespace

platform::LOGFONTW MenuMetrics::DefaultMenuFont() {
  return platform::GetStockFont(platform::DEFAULT_GUI_FONT).GetLogFont();
}

// Handed out by reference, so values written here affect all later measuring and drawing.
MenuMetrics& ODMRoot::Metrics() {
  static MenuMetrics metrics;
  return metrics;
}

void ODMRoot::NotePicture(const Rect& r) {
  // The first rectangle is taken as it is. Uniting it with a default one at the origin would
  // stretch the area to the corner of the item.
  pictureRect_ = pictureRect_ ? united(*pictureRect_, r) : r;
}

// ---- switches ---------------------------------------------------------------

int ODMRoot::GetUseODraw() { return switch_of(L"UseOwnerDrawMenu", 1); }
int ODMRoot::GetODrawAll() { return switch_of(L"UseOwnerDrawMenuAll", 1); }
// Nonzero lets a disabled item keep its tool image. With the default 0, DrawToolImage1 declines
// and the check column is drawn as for an item without an image.
int ODMRoot::GetDisTImage() { return switch_of(L"UseOwnerDrawMenu_Draw_ToolImage_Disable", 0); }

int ODMRoot::SetUseODraw(int use) { return settings().SetInt(kSection, L"UseOwnerDrawMenu", use); }

int ODMRoot::SetODrawAll(int isAll) {
  // Switching this on writes the same value to the main switch; switching it off leaves the main
  // switch as it was.
  if (isAll != 0) SetUseODraw(isAll);
  return settings().SetInt(kSection, L"UseOwnerDrawMenuAll", isAll);
}

int ODMRoot::SetDisTImage(int draw) {
  if (draw != 0) SetUseODraw(draw);
  return settings().SetInt(kSection, L"UseOwnerDrawMenu_Draw_ToolImage_Disable", draw);
}

// ---- records ----------------------------------------------------------------

int ODMRoot::Search(unsigned menuID) {
  if (ODMDataA.empty() || menuID == 0 || menuID == 0xFFFFFFFFu) return -1;
  // Drawing one item looks up the same command several times, so the last hit is tried before the
  // scan. A miss leaves the hint unchanged.
  if (IndexODMD >= 0 && IndexODMD < int(ODMDataA.size()) &&
      ODMDataA[std::size_t(IndexODMD)].GetMenuID() == menuID) {
    return IndexODMD;
  }
  for (std::size_t i = 0; i < ODMDataA.size(); ++i) {
    if (ODMDataA[i].GetMenuID() == menuID) return IndexODMD = int(i);
  }
  return -1;
}

ODMData ODMRoot::GetODMData(int index) {
  if (index < 0 || index >= int(ODMDataA.size())) return {};
  return ODMDataA[std::size_t(index)];
}

int ODMRoot::AddODMData(const ODMData& data) {
  // Appends without looking for an existing record, so callers search first. Growing the list can
  // move the records: do not hold a reference or pointer to one across this call.
  ODMDataA.push_back(data);
  return 1;
}

int ODMRoot::Add(const ToolBar* toolBar) {
  if (toolBar == nullptr || GetUseODraw() == 0) return 0;
  // The records keep the bare pointer and are not removed, so the bar has to outlive all later
  // drawing.
  for (const ToolButton& button : toolBar->buttons) {
    if (button.command == 0) continue;
    const int index = Search(unsigned(button.command));
    if (index >= 0) {
      // A known command keeps its text, radio flag and sizes and just gains the bar. A new one
      // starts with empty text, which ModifyMenuW fills from the menu.
      ODMDataA[std::size_t(index)].SetToolBarP(toolBar);
    } else {
      ODMDataA.emplace_back(unsigned(button.command), toolBar);
    }
  }
  IndexODMD = int(ODMDataA.size()) - 1;
  return 1;
}

namespace {

// Changes one field of the command's record, or registers a new record of
// `text` with the field; 0 with owner drawing off.
template <typename Change>
int change_record(unsigned menuID, Change change, const std::wstring& text = {}) {
  if (ODMRoot::GetUseODraw() == 0) return 0;
  // `text` is used for a new record alone; an existing record keeps its own unless `change`
  // replaces it.
  if (const int index = ODMRoot::Search(menuID); index >= 0) {
    change(ODMRoot::ODMDataA[std::size_t(index)]);
    return 1;
  }
  ODMData record(menuID, text);
  change(record);
  return ODMRoot::AddODMData(record);
}

}  // namespace

int ODMRoot::SetText(unsigned menuID, const std::wstring& text) {
  return change_record(menuID, [&](ODMData& d) { d.SetText(text); });
}

// A new picture item shows its file's name until it gets a text.
int ODMRoot::SetImage(unsigned menuID, const std::wstring& imgName) {
  // ModifyMenuW fills empty texts only, so it does not replace this file name with the menu's
  // label; SetText does.
  return change_record(
      menuID, [&](ODMData& d) { d.SetImage(imgName); }, imgName);
}

int ODMRoot::SetItemSize(unsigned menuID, Size size) {
  return change_record(menuID, [&](ODMData& d) { d.SetItemSize(size); });
}

int ODMRoot::SetImageSize(unsigned menuID, Size size) {
  return change_record(menuID, [&](ODMData& d) { d.SetImageSize(size); });
}

int ODMRoot::SetRadio(unsigned menuID, bool isRadio) {
  // Has to be asked before the change: change_record registers an unknown command, after which it
  // would look known.
  const bool known = Search(menuID) >= 0;
  const int changed = change_record(menuID, [&](ODMData& d) { d.SetRadio(isRadio); });
  return known ? changed : 0;
}

int ODMRoot::SetRadioRange(unsigned startID, unsigned endID, bool isRadio) {
  // The end test comes after the work instead of in the loop condition, so a range ending at the
  // largest unsigned value stops there and does not wrap round to 0. A start of 5 and an end of 3
  // visits 3, 4 and 5.
  for (unsigned id = std::min(startID, endID), last = std::max(startID, endID);; ++id) {
    SetRadio(id, isRadio);
    if (id == last) break;
  }
  return 1;
}

// ---- the conversion walk ----------------------------------------------------

int ODMRoot::ModifyMenuW(Menu* menu) {
  if (GetUseODraw() == 0 || menu == nullptr) return 0;
  const bool all = GetODrawAll() != 0;
  for (MenuItem& item : *menu) {
    const auto id = static_cast<unsigned>(item.command);
    if (left_alone(id)) continue;
    // Popups are not registered here, but one that already has a record is still flagged below.
    if (all && !item.IsPopup() && !item.text.empty() && Search(id) < 0) {
      AddODMData(ODMData(id, item.text));
    }
    if (const int index = Search(id); index >= 0) {
      // This reference must stay inside the block, because the recursion below can append records
      // and move the list.
      ODMData& record = ODMDataA[std::size_t(index)];
      // Fills records made without a label, such as those from a tool bar or from SetRadio. A text
      // already present wins over the menu's.
      if (record.GetText().empty() && !item.text.empty()) record.SetText(item.text);
      item.ownerDrawn = true;
    }
    if (item.IsPopup()) ModifyMenuW(&item.submenu);
  }
  return 1;
}

int ODMRoot::ModifyMenuW() {
  MenuOwner* owner = MainMenuOwner();
  return owner == nullptr ? 0 : ModifyMenuW(owner->MainMenu());
}

int ODMRoot::ModifyOwnerDraw(Menu* menu, unsigned menuID) {
  if (menu == nullptr) return 0;
  MenuItem* item = FindMenuItem(*menu, int(menuID));
  if (item == nullptr) return 0;
  // Sets the flag without making a record. ItemPicture returns an empty picture for such an item
  // until its command is registered.
  item->ownerDrawn = true;
  return 1;
}

// ---- measuring --------------------------------------------------------------

Size ODMRoot::GetMenuTextSize(const std::wstring& menuText) {
  const MenuMetrics& m = Metrics();
  // The surface is one pixel in size because DT_CALCRECT draws nothing and just adjusts the
  // rectangle to the text.
  platform::RasterDC dc(1, 1);
  dc.SelectObject(platform::Font(m.menuFont));
  Rect r{0, 0, m.menuWidth, m.menuHeight};
  dc.DrawText(menuText, &r,
              platform::DT_CALCRECT | platform::DT_SINGLELINE | platform::DT_EXPANDTABS);
  // Adds two thirds of a menu line as margin and keeps the height at or above menuHeight. With the
  // default metrics, a text of 80 by 15 gives 92 by 19.
  return {r.width() + (2 * m.cyMenu) / 3, std::max(m.menuHeight, r.height())};
}

int ODMRoot::MeasureItem(MEASUREITEMSTRUCT& mis) {
  const int index = Search(mis.itemID);
  if (index < 0) return 0;
  const Size size = GetMenuTextSize(ODMDataA[std::size_t(index)].GetText());
  // The width is replaced, while the height can only grow, so the height passed in acts as a
  // minimum.
  mis.itemWidth = unsigned(std::max(size.cx, 0));
  mis.itemHeight = std::max(mis.itemHeight, unsigned(std::max(size.cy, 0)));
  return 1;
}

// ---- drawing ----------------------------------------------------------------

int ODMRoot::DrawItem(DRAWITEMSTRUCT& dis) {
  platform::DC* dc = dis.hDC;
  if (dc == nullptr) return 0;
  const MenuMetrics& m = Metrics();
  // The surface belongs to the caller, so background mode and text colour are put back at the end.
  // The background has to come first, as it covers the whole item.
  const int oldMode = dc->SetBkMode(platform::TRANSPARENT);
  const COLORREF oldText = dc->GetTextColor();
  dc->FillSolidRect(dis.rcItem, background_of(dis));
  DrawCheckSpace(dc, dis, dis.rcItem);
  Rect r = dis.rcItem;
  r.left += m.cxMenuCheck;
  // Leaves the check column and a quarter line at each side. With the defaults, an item starting
  // at 0 has its contents start at 15 + 4 = 19.
  r = {r.left + m.cyMenu / 4, r.top + 1, r.right - m.cyMenu / 4, r.bottom - 1};
  dc->SetTextColor(text_color_of(dis));
  DrawItem1(dc, dis, r);
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
  return 1;
}

int ODMRoot::DrawItem1(platform::DC* dc, const DRAWITEMSTRUCT& dis, Rect rect) {
  const int index = Search(dis.itemID);
  if (index < 0) {
    // A command without a record gets a coloured panel with a notice in place of a label.
    // ItemPicture does not reach this, since it returns earlier for such commands.
    dc->FillSolidRect(rect, platform::RGB(255, 192, 128));
    dc->DrawText(L"DrawItem1 または，DrawItem で中身を描画します", &rect,
                 platform::DT_SINGLELINE | platform::DT_VCENTER);
    return 1;
  }
  const std::wstring text = ODMDataA[std::size_t(index)].GetText();
  if (text.empty()) return 0;
  return DrawMenuText(dc, dis, rect, text);
}

int ODMRoot::DrawCheckSpace(platform::DC* dc, const DRAWITEMSTRUCT& dis, Rect rect) {
  const int index = Search(dis.itemID);
  if (index < 0) return 0;
  const MenuMetrics& m = Metrics();
  Rect box;
  // The box is a square centred on the item's height. With cyMenu 19 it is 14 pixels wide and
  // high: from 2 to 16 in a 19-pixel item, from 17 to 31 in a 50-pixel one. The image area inside
  // is then 10 by 10.
  box.top = rect.top + (rect.height() - m.cyMenu) / 2 + 2;
  box.bottom = rect.top + (rect.height() - m.cyMenu) / 2 + m.cyMenu - 1 - 2;
  box.left = rect.left;
  box.right = box.left + box.height();
  const Rect image = inflated(box, -2, -2);
  const bool radio = ODMDataA[std::size_t(index)].IsRadio();
  const COLORREF menuColor = GetSysColor(platform::COLOR_MENU);

  // The first call tells whether there is an image at all. The frame is painted after it, so the
  // image is drawn a second time to lie on top.
  if (DrawToolImage1(dc, dis, image) != 0) {
    const Rect frame = inflated(box, 1, 1);
    FillRoundRect(dc, frame, menuColor, is_checked(dis) ? kEdgeSunken : kEdgeRaised, {1, 1},
                  {radio ? 10 : 0, radio ? 10 : 0}, 0);
    DrawToolImage1(dc, dis, image);
    // The plain marks further down report no rectangle, so an item with nothing but a mark and
    // text yields an empty picture.
    NotePicture(frame);
    return 1;
  }
  if (!is_checked(dis)) {
    dc->FillSolidRect(box, background_of(dis));
    return 1;
  }
  // The same four cases as text_color_of, so mark and label share a colour; change them together.
  int mark = platform::COLOR_MENUTEXT;
  if (is_selected(dis)) {
    mark = is_disabled(dis) ? platform::COLOR_3DLIGHT : platform::COLOR_HIGHLIGHTTEXT;
  } else if (is_disabled(dis)) {
    mark = platform::COLOR_GRAYTEXT;
  }
  const COLORREF markColor = GetSysColor(mark);
  if (radio) {
    FillRoundRect(dc, box, menuColor, kEdgeSunken, {1, 1}, {5, 5}, 0);
    // Insets of 35 percent leave the dot: a 10-pixel image area loses 3 on each side and keeps 4.
    // Forcing equal sides then makes the ellipse a circle.
    Rect dot{image.left + image.width() * 35 / 100, image.top + image.height() * 35 / 100,
             image.right - image.width() * 35 / 100, image.bottom - image.height() * 35 / 100};
    const int side = std::min(dot.width(), dot.height());
    dot.right = dot.left + side;
    dot.bottom = dot.top + side;
    const platform::Pen oldPen = dc->SelectObject(platform::Pen(platform::PS_SOLID, 1, markColor));
    const platform::Brush oldBrush = dc->SelectObject(platform::Brush(markColor));
    dc->Ellipse(dot);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  } else {
    FillRoundRect(dc, box, menuColor, kEdgeSunken, {1, 1}, {0, 0}, 0);
    draw_check_mark(dc, image, markColor);
  }
  return 1;
}

// Returns 1 only once an image has been painted; DrawCheckSpace takes 0 as the signal to draw an
// ordinary mark or clear the box.
int ODMRoot::DrawToolImage1(platform::DC* dc, const DRAWITEMSTRUCT& dis, Rect rect) {
  const int index = Search(dis.itemID);
  if (index < 0) return 0;
  if (is_disabled(dis) && GetDisTImage() == 0) return 0;
  const ToolBar* bar = ODMDataA[std::size_t(index)].GetToolBarP();
  if (bar == nullptr) return 0;
  const q_DIB* image = bar->ImageOf(int(dis.itemID));
  if (image == nullptr) return 0;
  // The image over the menu colour; a disabled one (without the check) as
  // its mask, the way the image list draws it.
  const int w = image->GetWidth(), h = image->GetHeight();
  platform::RasterDC memory(w, h, 0xFF000000 | GetSysColor(platform::COLOR_MENU));
  AlphaBlend(memory, Rect{0, 0, w, h}, *image);
  if (is_disabled(dis) && !is_checked(dis)) {
    const std::uint32_t back = 0xFF000000 | GetSysColor(platform::COLOR_MENU);
    const auto pixels = image->Pixels();
    auto bits = memory.Bits();
    for (std::size_t i = 0; i < bits.size() && i < pixels.size(); ++i) {
      // Half opacity is the limit: a pixel with alpha 200 turns black, one with alpha 100 takes
      // the menu colour. The loop stops at the shorter of the two buffers.
      bits[i] = (pixels[i] >> 24) >= 128 ? 0xFF000000u : back;
    }
  }
  dc->StretchBlt(rect.left, rect.top, rect.width(), rect.height(), &memory, 0, 0, w, h,
                 platform::SRCCOPY);
  return 1;
}

int ODMRoot::DrawMenuText(platform::DC* dc, const DRAWITEMSTRUCT& dis, Rect rect,
                          const std::wstring& text) {
  const MenuText parts = SplitMenuText(text);
  // Moves the text up one pixel and ends it three quarters of a line before the right edge, 14
  // pixels with the default metrics. Right-aligned accelerators therefore line up at that inset.
  Rect r{rect.left, rect.top - 1, rect.right - (3 * Metrics().cyMenu) / 4, rect.bottom - 1};
  const std::uint32_t single = platform::DT_SINGLELINE | platform::DT_VCENTER;
  const auto write = [&](Rect box) {
    dc->DrawText(parts.label, &box, single | platform::DT_LEFT | platform::DT_NOCLIP);
    dc->DrawText(parts.accelerator, &box, single | platform::DT_RIGHT);
  };
  // The shadow has to be written before the text proper, which then covers all but its lower right
  // rim. Selected items go without it.
  if (is_disabled(dis) && !is_selected(dis)) {
    // An engraved shadow one pixel right and down.
    const COLORREF old = dc->SetTextColor(GetSysColor(platform::COLOR_3DHIGHLIGHT));
    write({r.left + 1, r.top + 1, r.right + 1, r.bottom + 1});
    dc->SetTextColor(old);
  }
  write(r);
  return 1;
}

// ---- eye presets ------------------------------------------------------------

int ODMEyeChg::ID_to_Index(unsigned id) {
  // 41101 gives 1, 41110 gives 10 and 41111 gives -1.
  return id >= kFirstEyePreset && id < kFirstEyePreset + 10 ? int(id - kFirstEyePreset) + 1 : -1;
}

std::wstring ODMEyeChg::TypeName(EyeType type) {
  switch (type) {
    case 'P':
      return L"平行";
    case '2':
      return L"２点";
    case '3':
      return L"３点";
    default:
      return {};
  }
}

int ODMEyeChg::MeasureItem(MEASUREITEMSTRUCT& mis) {
  ODMRoot::MeasureItem(mis);
  if (!IsSupport(mis.itemID)) return 1;
  const int cyMenu = Metrics().cyMenu;
  // With cyMenu 19 the height is 60 and the width 6 + 120 = 126, room for a square scene and as
  // much again for the text. With cyMenu 15 the product is 48, so the minimum of 50 applies.
  const int height = std::max(50, cyMenu * 320 / 100);
  mis.itemHeight = unsigned(height);
  mis.itemWidth = unsigned(cyMenu / 3 + 2 * height);
  return 1;
}

int ODMEyeChg::DrawItem1(platform::DC* dc, const DRAWITEMSTRUCT& dis, Rect rect) {
  const int preset = ID_to_Index(dis.itemID);
  if (preset < 0) return ODMRoot::DrawItem1(dc, dis, rect);
  if (Search(dis.itemID) < 0) return 0;
  // The scene takes a square as wide as the row is high; the text gets what remains to its right.
  Rect square{rect.left, rect.top, rect.left + rect.height(), rect.bottom};
  Rect textRect{square.right, rect.top, rect.right, rect.bottom};

  const E6 extent = scene_extent();
  const P3 size = extent.max - extent.min;
  // The tenth preset is stored as "UsA", not "Us10", so the suffix stays one character long.
  const std::wstring name = preset == 10 ? std::wstring(L"UsA") : L"Us" + std::to_wstring(preset);
  Eye eye = EnvEye::GetEye(name, size.x, size.y, size.z);
  // Aims the stored eye at the middle of this scene, (25,35,25). It has to happen before the
  // projection is built from the eye.
  eye.SetTarget((extent.min + extent.max) * 0.5);
  const Prj prj(eye);
  const R4 box = prj.GetLBRT(extent);

  const COLORREF menuColor = GetSysColor(platform::COLOR_MENU);
  dc->FillSolidRect(square, menuColor);
  Rect3D(dc, &square, menuColor, is_checked(dis) ? 68 : 85, 2, 2);
  const Rect inner = inflated(square, -1, -1);
  Scale fitted;
  FitScale(fitted, inner, box);
  draw_scene(dc, prj, fitted);

  const std::wstring text = TypeName(eye.type) + L"    \n" + fixed3(eye.eye.x) + L"\n" +
                            fixed3(eye.eye.y) + L"\n" + fixed3(eye.eye.z);
  dc->DrawText(text, &textRect, platform::DT_RIGHT | platform::DT_NOCLIP);
  // Reports the whole content area, not just the square, so the projection type and the
  // coordinates are part of the cropped picture.
  NotePicture(rect);
  return 1;
}

// ---- picture items ----------------------------------------------------------

bool ODMMetaFile::IsSupport(unsigned id) {
  const int index = Search(id);
  if (index < 0) return false;
  const std::wstring name = ODMDataA[std::size_t(index)].GetImageName();
  // The disk is asked on each call, so an item whose file has gone is measured and drawn as plain
  // text from then on.
  return !name.empty() && FileIsExist(name, 0);
}

int ODMMetaFile::MeasureItem(MEASUREITEMSTRUCT& mis) {
  ODMRoot::MeasureItem(mis);
  if (const int index = Search(mis.itemID); index >= 0) {
    const ODMData& record = ODMDataA[std::size_t(index)];
    // The sizes have an order of precedence: an image size set on the record, then a least item
    // size, then a side derived from the screen. Either dimension being nonzero ends the search.
    const Size image = record.GetImageSize();
    mis.itemWidth += unsigned(std::max(image.cx, 0));
    mis.itemHeight = std::max(mis.itemHeight, unsigned(std::max(image.cy, 0)));
    if (image.cx != 0 || image.cy != 0) return 1;
    const Size item = record.GetItemSize();
    mis.itemWidth = std::max(mis.itemWidth, unsigned(std::max(item.cx, 0)));
    mis.itemHeight = std::max(mis.itemHeight, unsigned(std::max(item.cy, 0)));
    if (item.cx != 0 || item.cy != 0) return 1;
  }
  if (IsSupport(mis.itemID)) {
    // With cyFullScreen 1017 the quotient is 9 and the side 90. Anything under 550 falls back to
    // 50.
    int side = Metrics().cyFullScreen / 110;
    side = side < 5 ? 50 : side * 10;
    mis.itemHeight = unsigned(side);
    mis.itemWidth += unsigned(side);
  } else {
    mis.itemHeight = unsigned(Metrics().cyMenu);
  }
  return 1;
}

int ODMMetaFile::DrawItem1(platform::DC* dc, const DRAWITEMSTRUCT& dis, Rect rect) {
  if (!IsSupport(dis.itemID)) return ODMRoot::DrawItem1(dc, dis, rect);
  // IsSupport has just found this command, so Search cannot return -1 here.
  const ODMData record = ODMDataA[std::size_t(Search(dis.itemID))];
  const Size image = record.GetImageSize();
  const Rect textRect{rect.left, rect.top, rect.left + rect.width() / 2, rect.bottom};
  Rect pic{rect.right - rect.height(), rect.top, rect.right, rect.bottom};
  // Requiring both sides to be at least 1 also keeps the division below from dividing by zero. In
  // a row 100 high, an image of 120 by 80 is centred at its own size, while one of 160 by 200
  // shrinks to 80 by 100.
  if (image.cx >= 1 && image.cy >= 1) {
    if (image.cy < rect.height()) {
      pic.top = (rect.top + rect.bottom) / 2 - image.cy / 2;
      pic.bottom = pic.top + image.cy;
    }
    pic.left = pic.right - pic.height() * image.cx / image.cy;
  }
  const bool sized = image.cx != 0 || image.cy != 0;
  const Rect frame = pic;
  // The frame keeps the full rectangle and the picture moves inside its edge: a square of 88
  // leaves 82 for the picture. An item with a set image size gets no inset.
  if (!sized) pic = inflated(pic, -(pic.height() < 25 ? 2 : 3), -(pic.height() < 25 ? 2 : 3));

  // Only a picture that plays is drawn: a broken file leaves the label alone
  // rather than an empty or stale frame.
  const std::optional<q_DIB> picture =
      LoadPreviewPicture(record.GetImageName(), {pic.width(), pic.height()}, PictureBackground());
  if (!picture) return ODMRoot::DrawItem1(dc, dis, rect);

  DrawMenuText(dc, dis, textRect, record.GetText());
  const COLORREF menuColor = GetSysColor(platform::COLOR_MENU);
  dc->FillSolidRect(frame, menuColor);
  FillRoundRect(dc, frame, menuColor, is_checked(dis) ? kEdgeSunken : kEdgeRaised, {1, 1},
                {sized ? 0 : 1, sized ? 0 : 1}, 0);
  // The clip is confined to the picture, because the caller goes on using the same surface.
  const int saved = dc->SaveDC();
  dc->IntersectClipRect(pic);
  StretchDIBits(*dc, pic, *picture);
  dc->RestoreDC(saved);
  NotePicture(frame);

  // The cache's clean-up keeps previews that are in use.
  if (in_temp_folder(record.GetImageName())) {
    F_Time(record.GetImageName()).SetATime(std::int64_t(std::time(nullptr)));
  }
  return 1;
}

// ---- the combination ----------------------------------------------------------

ODMenu::ODMenu() {
  static bool first = true;
  // The records are shared by all objects, so registering these commands once is enough. They
  // start without text and get their labels from ModifyMenuW.
  if (!first) return;
  first = false;
  for (unsigned id : {41000u, 41002u, 41003u, 40010u, 40011u, 40012u, 40013u, 40014u, 40931u,
                      40933u, 40934u, 40932u}) {
    SetRadio(id, true);
  }
}

int ODMenu::MeasureItem(MEASUREITEMSTRUCT& mis) {
  // The class-qualified calls bypass virtual dispatch; a plain call would come straight back here.
  // DrawItem1 tests in the same order, which it must, or an item would be drawn by another class
  // than the one that sized it.
  if (ODMEyeChg::IsSupport(mis.itemID)) return ODMEyeChg::MeasureItem(mis);
  if (ODMMetaFile::IsSupport(mis.itemID)) return ODMMetaFile::MeasureItem(mis);
  return ODMRoot::MeasureItem(mis);
}

int ODMenu::DrawItem1(platform::DC* dc, const DRAWITEMSTRUCT& dis, Rect rect) {
  if (ODMEyeChg::IsSupport(dis.itemID)) return ODMEyeChg::DrawItem1(dc, dis, rect);
  if (ODMMetaFile::IsSupport(dis.itemID)) return ODMMetaFile::DrawItem1(dc, dis, rect);
  return ODMRoot::DrawItem1(dc, dis, rect);
}

q_DIB ODMenu::ItemPicture(const MenuItem& item) {
  const auto id = static_cast<unsigned>(item.command);
  if (!item.ownerDrawn || Search(id) < 0) return {};
  MEASUREITEMSTRUCT mis{id, 0, 0};
  MeasureItem(mis);
  const int width = int(mis.itemWidth), height = int(mis.itemHeight);
  // Checked before the surface is made, so an empty or oversized item ends here without allocating
  // one.
  if (width <= 0 || height <= 0 || width > q_DIB::kMaxSide || height > q_DIB::kMaxSide) return {};

  platform::RasterDC dc(width, height, 0xFF000000 | GetSysColor(platform::COLOR_MENU));
  // The drawing methods select no font of their own. This has to be the font GetMenuTextSize
  // measured with, or labels would not fit.
  dc.SelectObject(platform::Font(Metrics().menuFont));
  DRAWITEMSTRUCT dis;
  dis.itemID = id;
  // The selected state is not passed on, so the picture shows the item's normal look.
  dis.itemState = (item.grayed ? ODS_GRAYED : 0u) | (item.checked ? ODS_CHECKED : 0u);
  dis.hDC = &dc;
  dis.rcItem = Rect{0, 0, width, height};
  // The member outlives the call; without the reset, the previous item's area would be united with
  // this one's.
  pictureRect_.reset();
  DrawItem(dis);
  if (!pictureRect_) return {};

  // A frame may stick out of the item. With the defaults, a tool image's frame in a 19-pixel item
  // spans -1 to 15 across and 1 to 17 down, and is clamped to 15 by 16.
  const Rect r{std::max(pictureRect_->left, 0), std::max(pictureRect_->top, 0),
               std::min(pictureRect_->right, width), std::min(pictureRect_->bottom, height)};
  if (r.empty()) return {};
  q_DIB picture;
  picture.Create(r.width(), r.height());
  const auto bits = dc.Bits();
  auto out = picture.Pixels();
  // Both are stored bottom row first.
  for (int y = 0; y < r.height(); ++y) {
    // In that example the top line of the picture is read from stored row 19 - 1 - 1 = 17 and
    // written to row 15.
    const int sourceRow = height - 1 - (r.top + y);
    const int targetRow = r.height() - 1 - y;
    for (int x = 0; x < r.width(); ++x) {
      // Sets full opacity whatever the drawing calls left in the alpha byte.
      out[std::size_t(targetRow * r.width() + x)] =
          bits[std::size_t(sourceRow * width + r.left + x)] | 0xFF000000u;
    }
  }
  return picture;
}

}  // namespace view
