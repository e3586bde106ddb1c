#include "view/wx/menu_bar.h"

#include "image/q_dib.h"
#include "view/owner_draw_menu.h"
#include "view/recent_file_mf.h"
#include "view/wx/command_id.h"
#include "view/wx/wx_bitmap.h"

#include <gtk/gtk.h>
#include <wx/filehistory.h>
#include <wx/font.h>
#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/settings.h>
#include <wx/window.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace view {

namespace {

// What one model item looks like in the toolkit.
struct Look {
  wxItemKind kind = wxITEM_NORMAL;
  wxString label;
  bool enabled = true;
  bool checked = false;
  bool radio = false;
  q_DIB picture;
};

bool same_picture(const q_DIB& a, const q_DIB& b) {
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
         std::equal(a.Pixels().begin(), a.Pixels().end(), b.Pixels().begin(), b.Pixels().end());
}

Look look_of(const MenuItem& item, ODMenu& odm) {
  Look look;
  if (item.IsSeparator()) {
    look.kind = wxITEM_SEPARATOR;
    return look;
  }
  std::wstring text = item.text;
  bool recordRadio = false;
  if (item.ownerDrawn) {
    // An owner-drawn item shows what its record holds.
    if (const int index = ODMRoot::Search(unsigned(item.command)); index >= 0) {
      const ODMData record = ODMRoot::GetODMData(index);
      if (!record.GetText().empty()) text = record.GetText();
      recordRadio = record.IsRadio();
    }
    look.picture = odm.ItemPicture(item);
  } else {
    look.picture = item.picture;
  }
  const MenuText parts = SplitMenuText(text);
  look.label = wxString(ToolkitLabel(parts.label));
  // A label the toolkit would take for a stock item (or nothing) keeps a
  // blank, which shows nothing.
  if (look.label.empty()) look.label = " ";
  if (!parts.accelerator.empty()) look.label += "\t" + wxString(parts.accelerator);
  look.enabled = !item.grayed;
  look.checked = item.checked;
  look.radio = item.radio || recordRadio;
  if (item.IsPopup()) {
    look.kind = wxITEM_NORMAL;
  } else if (look.picture.IsEmpty() && (look.checked || look.radio)) {
    // The drawn check box becomes the toolkit's own check item.
    look.kind = wxITEM_CHECK;
  }
  return look;
}

gboolean same_closure(GtkAccelKey*, GClosure* closure, gpointer wanted) {
  return closure == wanted;
}

// The toolkit gives a stock item (open, print, exit ...) its stock key when
// its label names none: an item shows and takes only the keys its text
// names.
void drop_unnamed_keys(GtkWidget* widget) {
  GList* closures = gtk_widget_list_accel_closures(widget);
  for (GList* at = closures; at != nullptr; at = at->next) {
    auto* closure = static_cast<GClosure*>(at->data);
    GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
    const GtkAccelKey* key =
        group != nullptr ? gtk_accel_group_find(group, same_closure, closure) : nullptr;
    if (key != nullptr)
      gtk_widget_remove_accelerator(widget, group, key->accel_key, key->accel_mods);
  }
  g_list_free(closures);
}

// Settings the toolkit does not reach: a picture item shows its image
// whatever the desktop's "gtk-menu-images" says, and a radio item draws a
// round mark without joining a group (its state comes from the model).
void finish(wxMenuItem* item, const Look& look) {
  GtkWidget* widget = item->GetMenuItem();
  if (widget != nullptr && !look.picture.IsEmpty()) {
    g_object_set(G_OBJECT(widget), "always-show-image", TRUE, nullptr);
  }
  if (widget != nullptr && look.kind == wxITEM_CHECK && look.radio) {
    g_object_set(G_OBJECT(widget), "draw-as-radio", TRUE, nullptr);
  }
  if (widget != nullptr && look.label.Find('\t') == wxNOT_FOUND) drop_unnamed_keys(widget);
  item->Enable(look.enabled);
  if (look.kind == wxITEM_CHECK) item->Check(look.checked);
}

}  // namespace

std::unique_ptr<wxFileHistory> MakeFrameworkFileHistory() {
  return std::make_unique<wxFileHistory>(kFrameworkRecentCount, WxMenuId(kFrameworkRecentFirst));
}

void TakeDisplayMenuMetrics() {
  MenuMetrics& m = ODMRoot::Metrics();
  const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  if (font.IsOk()) {
    platform::LOGFONTW lf = MenuMetrics::DefaultMenuFont();
    lf.SetFaceName(font.GetFaceName().ToStdWstring());
    lf.lfHeight = -std::max(1, font.GetPixelSize().GetHeight());
    m.menuFont = lf;
    // A line of the font with the padding the classic desktop gives it.
    m.cyMenu = m.menuHeight = m.menuWidth = std::max(1, font.GetPixelSize().GetHeight()) + 7;
  }
  const wxRect work = wxGetClientDisplayRect();
  const int caption = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y);
  m.cyFullScreen = work.GetHeight() - std::max(caption, 0);
  const int check = wxSystemSettings::GetMetric(wxSYS_SMALLICON_X);
  if (check > 0) m.cxMenuCheck = check;
}

// The model's column breaks as the menu's table: each item in the column of
// its break, one row each. Done again after items were made anew, which the
// menu would otherwise place by its own count.
void lay_out_columns(wxMenu* menu, const Menu& model) {
  if (std::none_of(model.begin(), model.end(), [](const MenuItem& i) { return i.newColumn; })) {
    return;
  }
  guint column = 0, row = 0;
  for (std::size_t i = 0; i < model.size() && i < menu->GetMenuItemCount(); ++i) {
    if (model[i].newColumn && i > 0) {
      ++column;
      row = 0;
    }
    GtkWidget* widget = menu->FindItemByPosition(i)->GetMenuItem();
    if (widget == nullptr) continue;
    gtk_container_child_set(GTK_CONTAINER(menu->m_menu), widget, "left-attach", column,
                            "right-attach", column + 1, "top-attach", row, "bottom-attach", row + 1,
                            nullptr);
    ++row;
  }
}

// The toolkit's menus of the model's pop-ups, and the pictures they show.
struct MenuTree {
  std::map<wxMenu*, std::vector<std::size_t>> paths;  // from the model's root
  std::map<wxMenuItem*, q_DIB> pictures;

  static Menu* Resolve(Menu& root, const std::vector<std::size_t>& path) {
    Menu* menu = &root;
    for (const std::size_t i : path) {
      if (i >= menu->size() || !(*menu)[i].IsPopup()) return nullptr;
      menu = &(*menu)[i].submenu;
    }
    return menu;
  }

  wxMenu* MakeMenu(Menu& model, const std::vector<std::size_t>& path, ODMenu& odm) {
    auto* menu = new wxMenu;
    paths[menu] = path;
    for (std::size_t i = 0; i < model.size(); ++i) Insert(menu, model, i, odm);
    lay_out_columns(menu, model);
    return menu;
  }

  // Makes the toolkit's item of model[i] at position i.
  void Insert(wxMenu* menu, Menu& model, std::size_t i, ODMenu& odm) {
    MenuItem& item = model[i];
    if (item.IsSeparator()) {
      menu->Insert(i, new wxMenuItem(menu, wxID_SEPARATOR));
      return;
    }
    const Look look = look_of(item, odm);
    wxMenuItem* made = nullptr;
    if (item.IsPopup()) {
      std::vector<std::size_t> sub = paths[menu];
      sub.push_back(i);
      made = new wxMenuItem(menu, wxID_ANY, look.label, wxString(), wxITEM_NORMAL,
                            MakeMenu(item.submenu, sub, odm));
    } else {
      made = new wxMenuItem(menu, WxMenuId(item.command), look.label, wxString(), look.kind);
      if (!look.picture.IsEmpty()) made->SetBitmap(ToWxBitmap(look.picture));
      pictures[made] = look.picture;
    }
    menu->Insert(i, made);
    finish(made, look);
  }

  void Remove(wxMenu* menu, wxMenuItem* item) {
    pictures.erase(item);
    if (wxMenu* sub = item->GetSubMenu()) Forget(sub);
    menu->Destroy(item);
  }

  void Forget(wxMenu* menu) {
    paths.erase(menu);
    for (wxMenuItem* item : menu->GetMenuItems()) {
      pictures.erase(item);
      if (wxMenu* sub = item->GetSubMenu()) Forget(sub);
    }
  }

  // Whether the toolkit's items still stand for the model's, one for one.
  static bool SameShape(wxMenu* menu, const Menu& model) {
    if (menu->GetMenuItemCount() != model.size()) return false;
    for (std::size_t i = 0; i < model.size(); ++i) {
      const wxMenuItem* item = menu->FindItemByPosition(i);
      const MenuItem& m = model[i];
      if (m.IsSeparator() != item->IsSeparator() || m.IsPopup() != item->IsSubMenu()) return false;
      if (!m.IsSeparator() && !m.IsPopup() && item->GetId() != WxMenuId(m.command)) return false;
    }
    return true;
  }

  void Sync(wxMenu* menu, Menu& model) {
    ODMenu odm;
    if (!SameShape(menu, model)) {
      while (menu->GetMenuItemCount() > 0) Remove(menu, menu->FindItemByPosition(0));
      for (std::size_t i = 0; i < model.size(); ++i) Insert(menu, model, i, odm);
      lay_out_columns(menu, model);
      return;
    }
    for (std::size_t i = 0; i < model.size(); ++i) {
      const MenuItem& m = model[i];
      if (m.IsSeparator()) continue;
      wxMenuItem* item = menu->FindItemByPosition(i);
      const Look look = look_of(m, odm);
      if (m.IsPopup()) {
        if (item->GetItemLabel() != look.label) item->SetItemLabel(look.label);
        item->Enable(look.enabled);
        continue;
      }
      const auto known = pictures.find(item);
      const bool samePicture = known != pictures.end() && same_picture(known->second, look.picture);
      if (item->GetKind() != look.kind || !samePicture) {
        // A picture is set when an item is made: the item is made again, so
        // that it never keeps the picture of an entry that moved.
        Remove(menu, item);
        Insert(menu, model, i, odm);
        continue;
      }
      if (item->GetItemLabel() != look.label) item->SetItemLabel(look.label);
      finish(item, look);
    }
    lay_out_columns(menu, model);
  }
};

WxMenus::WxMenus(wxFrame* frame, Menu& menu, MenuOwner* owner, PromptLookup prompts)
    : frame_(frame),
      menu_(menu),
      owner_(owner),
      prompts_(std::move(prompts)),
      tree_(std::make_unique<MenuTree>()) {
  frame_->Bind(wxEVT_MENU_OPEN, &WxMenus::OnMenuOpen, this);
  frame_->Bind(wxEVT_MENU_HIGHLIGHT, &WxMenus::OnHighlight, this);
  frame_->Bind(wxEVT_IDLE, &WxMenus::OnIdle, this);
  TakeDisplayMenuMetrics();
  Rebuild();
}

WxMenus::~WxMenus() {
  if (!frame_) return;
  frame_->Unbind(wxEVT_MENU_OPEN, &WxMenus::OnMenuOpen, this);
  frame_->Unbind(wxEVT_MENU_HIGHLIGHT, &WxMenus::OnHighlight, this);
  frame_->Unbind(wxEVT_IDLE, &WxMenus::OnIdle, this);
}

void WxMenus::FollowFileHistory(const wxFileHistory* history) {
  history_ = history;
  historyShown_.clear();
}

void WxMenus::OnIdle(wxIdleEvent& event) {
  event.Skip();
  if (history_ == nullptr || bar_ == nullptr) return;
  std::vector<wxString> files;
  for (std::size_t i = 0; i < history_->GetCount(); ++i)
    files.push_back(history_->GetHistoryFile(i));
  if (files == historyShown_) return;
  historyShown_ = std::move(files);
  // The menus take their new items while they are closed: one whose items
  // change as it opens keeps the height it was measured with, and scrolls.
  for (std::size_t i = 0; i < bar_->GetMenuCount(); ++i) Sync(bar_->GetMenu(i));
}

std::wstring WxMenus::Prompt(int command) const {
  return prompts_ && command != 0 ? prompts_(command) : std::wstring();
}

void WxMenus::Rebuild() {
  if (!frame_) return;
  *tree_ = MenuTree();
  ODMenu odm;
  auto* bar = new wxMenuBar;
  for (std::size_t i = 0; i < menu_.size(); ++i) {
    MenuItem& item = menu_[i];
    if (!item.IsPopup()) continue;
    // Made with the items it will show: a menu whose items change as it
    // opens keeps the height it was measured with, and scrolls.
    if (owner_ != nullptr) owner_->InitMenuPopup(item.submenu);
    const Look look = look_of(item, odm);
    bar->Append(tree_->MakeMenu(item.submenu, {i}, odm), look.label);
  }
  wxMenuBar* old = frame_->GetMenuBar();
  frame_->SetMenuBar(bar);
  delete old;
  bar_ = bar;
}

void WxMenus::Sync(wxMenu* menu) {
  const auto path = tree_->paths.find(menu);
  if (path == tree_->paths.end()) return;
  Menu* model = MenuTree::Resolve(menu_, path->second);
  if (model == nullptr) {
    // The model lost the pop-up: the bar follows it once the menu closed.
    CallAfter([this] { Rebuild(); });
    return;
  }
  if (owner_ != nullptr) owner_->InitMenuPopup(*model);
  tree_->Sync(menu, *model);
}

void WxMenus::OnMenuOpen(wxMenuEvent& event) {
  wxMenu* menu = event.GetMenu();
  if (menu == nullptr || !tree_->paths.contains(menu)) {
    event.Skip();
    return;
  }
  // The frame's own update would set the toolkit's states again, and check
  // items that show their state in a picture.
  Sync(menu);
}

void WxMenus::OnHighlight(wxMenuEvent& event) {
  if (!prompts_ || !frame_) {
    event.Skip();
    return;
  }
  // Items of pop-ups too, which the frame would look for in its bar only.
  const int id = event.GetMenuId();
  frame_->DoGiveHelp(
      id == wxID_SEPARATOR || id == wxID_NONE ? wxString() : wxString(Prompt(MenuCommand(id))),
      true);
}

void ShowFrameworkRecentFiles(Menu& menu, const wxFileHistory& history,
                              const std::wstring& emptyText) {
  const auto inBlock = [](const MenuItem& item) {
    return item.command >= kFrameworkRecentFirst &&
           item.command < kFrameworkRecentFirst + kFrameworkRecentCount;
  };
  for (MenuItem& item : menu) {
    if (item.IsPopup()) ShowFrameworkRecentFiles(item.submenu, history, emptyText);
  }
  const auto first = std::find_if(menu.begin(), menu.end(), inBlock);
  if (first == menu.end()) return;
  const auto last = std::find_if_not(first, menu.end(), inBlock);
  Menu files;
  const std::size_t count = std::min<std::size_t>(history.GetCount(), kFrameworkRecentCount);
  for (std::size_t i = 0; i < count; ++i) {
    std::wstring path = history.GetHistoryFile(i).ToStdWstring();
    for (std::size_t at = path.find(L'&'); at != std::wstring::npos; at = path.find(L'&', at + 2))
      path.insert(at, 1, L'&');
    const std::wstring number = std::to_wstring(i + 1);
    files.emplace_back(kFrameworkRecentFirst + int(i), (i < 9 ? L"&" : L"") + number + L" " + path);
  }
  if (files.empty()) {
    files.emplace_back(kFrameworkRecentFirst, emptyText);
    files.back().grayed = true;
  }
  const auto at = menu.erase(first, last);
  menu.insert(at, files.begin(), files.end());
}

void UpdateMenuFromHandlers(Menu& menu, wxWindow& window) {
  UpdateMenuItems(menu, [&window](CommandUi& ui) {
    wxUpdateUIEvent event(WxMenuId(ui.Id()));
    event.SetEventObject(&window);
    if (!window.GetEventHandler()->ProcessEvent(event)) return;
    if (event.GetSetEnabled()) ui.Enable(event.GetEnabled());
    if (event.GetSetChecked()) ui.SetCheck(event.GetChecked() ? 1 : 0);
    if (event.GetSetText()) ui.SetText(event.GetText().ToStdWstring());
  });
}

std::unique_ptr<wxMenu> WxMenus::MakePopup(Menu& menu) {
  // Made just before it shows, a pop-up needs no bringing up to date; its
  // items are taken over by the owner-draw menus first, as a menu bar's are
  // by the frame.
  ODMRoot::ModifyMenuW(&menu);
  MenuTree tree;
  ODMenu odm;
  return std::unique_ptr<wxMenu>(tree.MakeMenu(menu, {}, odm));
}

}  // namespace view
