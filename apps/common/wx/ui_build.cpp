#include "apps/common/wx/ui_build.h"

#include "apps/common/command_ids.h"
#include "view/prompt.h"
#include "view/view_menus.h"
#include "view/wx/command_id.h"

#include <wx/artprov.h>
#include <wx/dcmemory.h>

namespace ui {
namespace {

int WxKey(int key) {
  switch (key) {
    case kBackspace:
      return WXK_BACK;
    case kDelete:
      return WXK_DELETE;
    case kInsert:
      return WXK_INSERT;
    case kF6:
      return WXK_F6;
    default:
      return key;
  }
}

int WxFlags(unsigned modifiers) {
  int flags = wxACCEL_NORMAL;
  if (modifiers & kCtrl) flags |= wxACCEL_CTRL;
  if (modifiers & kShift) flags |= wxACCEL_SHIFT;
  if (modifiers & kAlt) flags |= wxACCEL_ALT;
  return flags;
}

wxArtID StockArt(int id) {
  switch (id) {
    case cmd::ID_FILE_NEW:
      return wxART_NEW;
    case cmd::ID_FILE_OPEN:
      return wxART_FILE_OPEN;
    case cmd::ID_FILE_SAVE:
      return wxART_FILE_SAVE;
    case cmd::ID_FILE_PRINT:
      return wxART_PRINT;
    case cmd::ID_EDIT_COPY:
      return wxART_COPY;
    case cmd::ID_APP_ABOUT:
      return wxART_HELP;
    default:
      return {};
  }
}

}  // namespace

std::wstring CommandString(std::span<const StringEntry> strings, int id) {
  std::wstring text = FindString(strings, id);
  if (text.empty()) text = view::ViewCommandString(id);
  if (text.empty()) text = FindString(FrameworkStrings(), id);
  return text;
}

view::PromptLookup MenuPrompts(std::span<const StringEntry> strings) {
  return [strings](int command) {
    std::wstring prompt = view::Prompt::GetMessageString(unsigned(command));
    return prompt.empty() ? PromptOf(CommandString(strings, command)) : prompt;
  };
}

wxAcceleratorTable BuildAccelerators(std::span<const Accelerator> table) {
  std::vector<wxAcceleratorEntry> entries;
  for (const Accelerator& a : table)
    entries.emplace_back(WxFlags(a.modifiers), WxKey(a.key), view::WxMenuId(a.id));
  return wxAcceleratorTable(int(entries.size()), entries.data());
}

wxBitmap CommandBitmap(int id, const std::wstring& toolTip, const wxSize& size) {
  const wxArtID art = StockArt(id);
  if (!art.empty()) {
    wxBitmap stock = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, size);
    if (stock.IsOk()) return stock;
  }
  wxBitmap bitmap(size.x, size.y, 32);
  bitmap.UseAlpha();
  wxMemoryDC dc(bitmap);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetPen(*wxGREY_PEN);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(0, 0, size.x, size.y);
  std::wstring label = toolTip.substr(0, toolTip.find_first_of(L" 　"));
  if (label.empty()) label = std::to_wstring(id % 100);
  if (label.size() > 3) label.resize(3);
  wxFont font(wxFontInfo(7));
  dc.SetFont(font);
  dc.SetTextForeground(*wxBLACK);
  const wxSize text = dc.GetTextExtent(label);
  dc.DrawText(label, (size.x - text.x) / 2, (size.y - text.y) / 2);
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

wxAuiToolBar* BuildToolBar(wxWindow* parent, const ToolbarSpec& spec,
                           std::span<const StringEntry> strings, const wxSize& imageSize,
                           long style) {
  auto* bar = new wxAuiToolBar(parent, view::WxMenuId(spec.controlId), wxDefaultPosition,
                               wxDefaultSize, style);
  bar->SetName(spec.caption);
  bar->SetToolBitmapSize(imageSize);
  for (int id : spec.buttons) {
    if (id == 0) {
      bar->AddSeparator();
      continue;
    }
    const std::wstring text = CommandString(strings, id);
    const std::wstring tip = ToolTipOf(text);
    bar->AddTool(view::WxMenuId(id), tip, CommandBitmap(id, tip, imageSize), tip, wxITEM_NORMAL);
    bar->SetToolLongHelp(view::WxMenuId(id), PromptOf(text));
  }
  bar->Realize();
  return bar;
}

}  // namespace ui
