/*
 * Turns a DialogSpec into child controls, scaling positions and sizes from dialog units to pixels,
 * and then replaces the labels of the version items by number.
 */
#include "apps/common/wx/about_box.h"

#include "foundation/version_info.h"

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace ui {

AboutDialog::AboutDialog(wxWindow* parent, const DialogSpec& spec, const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, spec.caption) {
  // Dialog units follow the dialog's font, so the conversion goes through this window and the
  // layout grows with its text.
  auto pixels = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };
  auto extent = [this](int w, int h) { return ConvertDialogToPixels(wxSize(w, h)); };
  for (const DialogControl& c : spec.controls) {
    const wxPoint at = pixels(c.x, c.y);
    const wxSize size = extent(c.width, c.height);
    switch (c.kind) {
      case DialogControl::Kind::icon:
        new wxStaticBitmap(this, c.id, icon, at);
        break;
      case DialogControl::Kind::centredText:
        // Without automatic resizing the control keeps the table's width when its label is
        // replaced below, so the new text stays centred in the same box.
        new wxStaticText(this, c.id, c.text, at, size,
                         wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
        break;
      case DialogControl::Kind::defaultButton:
        (new wxButton(this, c.id == 1 ? wxID_OK : c.id, c.text, at, size))->SetDefault();
        break;
    }
  }
  SetClientSize(extent(spec.width, spec.height));
  SetAboutFileVer([this](int item, const std::wstring& text) {
    // An item the table leaves out is passed over.
    if (wxWindow* control = FindWindow(item)) control->SetLabel(text);
  });
  CentreOnParent();
}

}  // namespace ui
