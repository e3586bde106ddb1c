/*
 * Turns a program's tables into toolkit objects. Each command id goes through view::WxMenuId on
 * its way into an accelerator or a tool, so that a key and a button for one command raise the same
 * event. Texts and pictures are found by falling back from the program's own table to shared ones,
 * and BuildToolBar joins both lookups for each button. Nothing is kept between calls.
 */
#include "apps/common/wx/ui_build.h"

#include "apps/common/command_ids.h"
#include "view/prompt.h"
#include "view/tool_pictures.h"
#include "view/view_menus.h"
#include "view/wx/command_id.h"
#include "view/wx/wx_bitmap.h"

#include <wx/artprov.h>

namespace ui {
namespace {

// A key not listed passes through unchanged, so its table value must already be the toolkit's code
// for it.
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

// The framework's commands in the desktop's icon theme.
constexpr ToolFace kStandardFaces[] = {
    {cmd::ID_FILE_NEW, "document-new", nullptr},
    {cmd::ID_FILE_OPEN, "document-open", nullptr},
    {cmd::ID_FILE_SAVE, "document-save", nullptr},
    {cmd::ID_FILE_SAVE_AS, "document-save-as", nullptr},
    {cmd::ID_FILE_PRINT, "document-print", nullptr},
    {cmd::ID_EDIT_COPY, "edit-copy", nullptr},
    {cmd::ID_APP_ABOUT, "help-about", nullptr},
};

const ToolFace* FindFace(std::span<const ToolFace> faces, int id) {
  for (const ToolFace& face : faces)
    if (face.id == id) return &face;
  return nullptr;
}

}  // namespace

// An entry with empty text counts as missing and lets the next table answer.
std::wstring CommandString(std::span<const StringEntry> strings, int id) {
  std::wstring text = FindString(strings, id);
  if (text.empty()) text = view::ViewCommandString(id);
  if (text.empty()) text = FindString(FrameworkStrings(), id);
  return text;
}

// The lookup holds the span, not the strings. It asks for the run-time prompt at each call, so a
// prompt that changes later still shows.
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

// The program's face hides the standard one with the same id, even when it has no icon. An icon
// the theme lacks is no failure: the search goes on to the view's picture and then to the label.
wxBitmap CommandBitmap(int id, const std::wstring& toolTip, const wxSize& size,
                       std::span<const ToolFace> faces) {
  const ToolFace* face = FindFace(faces, id);
  if (face == nullptr) face = FindFace(kStandardFaces, id);
  if (face != nullptr && face->icon != nullptr) {
    const wxBitmap icon = wxArtProvider::GetBitmap(face->icon, wxART_TOOLBAR, size);
    if (icon.IsOk()) return icon;
  }
  if (auto picture = view::ToolPicture(id, platform::Size{size.x, size.y}))
    return ToWxBitmap(*picture);
  std::wstring label = face != nullptr && face->label != nullptr ? face->label : toolTip;
  // Cuts at the first blank, so "Open file" gives "Open"; without a blank, find_first_of returns
  // npos and the whole text stays. A face's label is cut too.
  label = label.substr(0, label.find_first_of(L" 　"));
  return ToWxBitmap(view::LabelPicture(label, size.y, size.x));
}

wxAuiToolBar* BuildToolBar(wxWindow* parent, const ToolbarSpec& spec,
                           std::span<const StringEntry> strings, const wxSize& imageSize,
                           long style, std::span<const ToolFace> faces) {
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
    bar->AddTool(view::WxMenuId(id), tip, CommandBitmap(id, tip, imageSize, faces), tip,
                 wxITEM_NORMAL);
    bar->SetToolLongHelp(view::WxMenuId(id), PromptOf(text));
  }
  // Realize lays out the tools added so far, so it comes after the last one.
  bar->Realize();
  return bar;
}

}  // namespace ui
