// Owner-drawn menu items: a process-wide list of item records keyed by
// command (text, radio mark, tool-bar image, sizes, picture file), the
// switches that turn owner drawing on, the walk that takes a menu's items
// over, and the measuring and drawing of an item: its check box or tool
// image, its label and accelerator, and the pictures of the eye presets and
// of picture items (the recent files' previews).
//
// The window toolkit draws the menus itself, so an item is drawn here into
// an offscreen picture (ODMenu::ItemPicture), which the toolkit adapter sets
// on the item when its menu opens; the label, the accelerator and a plain
// check or radio mark stay the toolkit's own. User-interface thread only.
#pragma once

#include "geometry/eye.h"
#include "image/q_dib.h"
#include "platform/dc.h"
#include "platform/rect.h"
#include "view/menu.h"
#include "view/tool_bar.h"

#include <optional>
#include <string>
#include <vector>

namespace view {

// What the menus read of the desktop, in pixels. The defaults are those of
// the reference desktop at 96 DPI; the toolkit adapter sets the display's.
struct MenuMetrics {
  int cyMenu = 19;          // height of a menu line
  int cxMenuCheck = 15;     // width of the check-mark column
  int cyFullScreen = 1017;  // client height of a maximised window
  int menuWidth = 19;       // menu button size of the non-client metrics
  int menuHeight = 19;
  platform::LOGFONTW menuFont = DefaultMenuFont();

  static platform::LOGFONTW DefaultMenuFont();
};

// Item states of a draw request.
inline constexpr unsigned ODS_SELECTED = 0x0001;
inline constexpr unsigned ODS_GRAYED = 0x0002;
inline constexpr unsigned ODS_DISABLED = 0x0004;
inline constexpr unsigned ODS_CHECKED = 0x0008;

struct DRAWITEMSTRUCT {
  unsigned itemID = 0;
  unsigned itemState = 0;
  platform::DC* hDC = nullptr;
  platform::Rect rcItem;
};

struct MEASUREITEMSTRUCT {
  unsigned itemID = 0;
  unsigned itemWidth = 0;
  unsigned itemHeight = 0;
};

// One owner-drawn item.
class ODMData {
 public:
  ODMData() = default;
  ODMData(unsigned id, std::wstring text) : menuID(id), text(std::move(text)) {}
  ODMData(unsigned id, const ToolBar* bar) : menuID(id), toolBar(bar) {}
  virtual ~ODMData() = default;
  ODMData(const ODMData&) = default;
  ODMData& operator=(const ODMData&) = default;

  virtual int SetText(const std::wstring& t) { return text = t, 1; }
  virtual int SetRadio(bool r) { return isRadio = r, 1; }
  virtual int SetToolBarP(const ToolBar* bar) { return toolBar = bar, 1; }
  virtual int SetItemSize(platform::Size s) { return itemSize = s, 1; }
  virtual int SetImage(const std::wstring& name) { return imageName = name, 1; }
  virtual int SetImageSize(platform::Size s) { return imageSize = s, 1; }
  virtual unsigned GetMenuID() const { return menuID; }
  virtual std::wstring GetText() const { return text; }
  virtual bool IsRadio() const { return isRadio; }
  virtual const ToolBar* GetToolBarP() const { return toolBar; }
  virtual platform::Size GetItemSize() const { return itemSize; }
  virtual std::wstring GetImageName() const { return imageName; }
  virtual platform::Size GetImageSize() const { return imageSize; }

 private:
  unsigned menuID = 0;
  std::wstring text;  // label, tab, accelerator
  bool isRadio = false;
  const ToolBar* toolBar = nullptr;  // not owned
  platform::Size itemSize;           // least size of a picture item
  std::wstring imageName;            // picture file of a picture item
  platform::Size imageSize;
};

// The core: the records, the switches, the conversion walk, measuring and
// drawing.
class ODMRoot {
 public:
  ODMRoot() { IndexODMD = -1; }
  virtual ~ODMRoot() = default;
  ODMRoot(const ODMRoot&) = delete;
  ODMRoot& operator=(const ODMRoot&) = delete;

  virtual int DrawItem(DRAWITEMSTRUCT& dis);
  virtual int MeasureItem(MEASUREITEMSTRUCT& mis);
  // With owner drawing off: 0. A registered id gets the flag (1); another
  // is registered with empty text and the flag (0).
  virtual int SetRadio(unsigned menuID, bool isRadio);
  // Every id from the smaller to the larger, both included; 1.
  virtual int SetRadioRange(unsigned startID, unsigned endID, bool isRadio);
  virtual int DrawCheckSpace(platform::DC* dc, const DRAWITEMSTRUCT& dis, platform::Rect rect);
  virtual int DrawToolImage1(platform::DC* dc, const DRAWITEMSTRUCT& dis, platform::Rect rect);
  virtual int DrawMenuText(platform::DC* dc, const DRAWITEMSTRUCT& dis, platform::Rect rect,
                           const std::wstring& text);
  virtual int DrawItem1(platform::DC* dc, const DRAWITEMSTRUCT& dis, platform::Rect rect);

  // "OwnerDrawMenu" of the suite-wide settings: "UseOwnerDrawMenu" (1),
  // "UseOwnerDrawMenuAll" (1), "UseOwnerDrawMenu_Draw_ToolImage_Disable"
  // (0). Setting the last two on also sets the first.
  static int GetUseODraw();
  static int GetODrawAll();
  static int GetDisTImage();
  static int SetUseODraw(int use);
  static int SetODrawAll(int isAll);
  static int SetDisTImage(int draw);

  // Index of the command's record, or -1 (also for 0 and -1).
  static int Search(unsigned menuID);
  // A copy of a record; an index outside the list gives an empty record.
  static ODMData GetODMData(int index);
  static int GetCountODMD() { return int(ODMDataA.size()); }
  static int AddODMData(const ODMData& data);
  // Registers every button of the bar (null: 0).
  static int Add(const ToolBar* toolBar);
  // Change one field of the command's record, registering it when new; 0
  // with owner drawing off.
  static int SetText(unsigned menuID, const std::wstring& text);
  static int SetImage(unsigned menuID, const std::wstring& imgName);
  static int SetItemSize(unsigned menuID, platform::Size size);
  static int SetImageSize(unsigned menuID, platform::Size size);

  // Takes over the items of the menu and its sub-menus: separators, the
  // framework's recent-file and the system commands are left alone; with
  // "UseOwnerDrawMenuAll" every item with text is registered. 0 with owner
  // drawing off or a null menu. Without a menu: the main window's menu.
  static int ModifyMenuW(Menu* menu);
  static int ModifyMenuW();
  // Takes over one item; 0 when the menu has no such command.
  static int ModifyOwnerDraw(Menu* menu, unsigned menuID);

  // The size of an item showing this text in the menu font.
  static platform::Size GetMenuTextSize(const std::wstring& menuText);

  static MenuMetrics& Metrics();

  // The registry of owner-drawn items, in order of registration; it only
  // grows.
  static std::vector<ODMData> ODMDataA;
  // The record found by the last search or change, -1 when none.
  static int IndexODMD;

 protected:
  // Where the last drawing put a picture (tool image, scene, preview).
  std::optional<platform::Rect> pictureRect_;
  void NotePicture(const platform::Rect& r);
};

// Keeps the adapter's items consistent: adds nothing.
class ODMTemp : public virtual ODMRoot {};

// The ten eye presets (41101-41110): a small wire scene seen from the
// stored eye, with the projection type and the eye's position as text.
class ODMEyeChg : public virtual ODMRoot {
 public:
  // 1 to 10 for the preset commands, else -1.
  static int ID_to_Index(unsigned id);
  static bool IsSupport(unsigned id) { return ID_to_Index(id) >= 0; }
  // "平行", "２点", "３点" or empty.
  static std::wstring TypeName(EyeType type);

  int MeasureItem(MEASUREITEMSTRUCT& mis) override;
  int DrawItem1(platform::DC* dc, const DRAWITEMSTRUCT& dis, platform::Rect rect) override;
};

// Items whose record names an existing picture file: the label at the left,
// the picture at the right.
class ODMMetaFile : public virtual ODMRoot {
 public:
  static bool IsSupport(unsigned id);

  int MeasureItem(MEASUREITEMSTRUCT& mis) override;
  int DrawItem1(platform::DC* dc, const DRAWITEMSTRUCT& dis, platform::Rect rect) override;
};

// What the frames use: dispatches by command to the eye presets, the picture
// items or the core.
class ODMenu : public ODMEyeChg, public ODMMetaFile, public ODMTemp {
 public:
  // The first one made in a process marks the projection, previous-view and
  // display-mode commands as radio items.
  ODMenu();

  int MeasureItem(MEASUREITEMSTRUCT& mis) override;
  int DrawItem1(platform::DC* dc, const DRAWITEMSTRUCT& dis, platform::Rect rect) override;

  // The picture of an owner-drawn item as the toolkit shows it beside the
  // label: its tool image, eye scene or preview, drawn for the item's state;
  // empty when the item draws nothing but text and marks (a missing or
  // unreadable picture file included).
  q_DIB ItemPicture(const MenuItem& item);
};

// A preview file (an enhanced metafile) played at the size given over the
// background colour; nothing when the file is missing or not a whole
// metafile.
std::optional<q_DIB> LoadPreviewPicture(const std::wstring& path, platform::Size size,
                                        platform::COLORREF background);

}  // namespace view
