// The About box every program shows from its Help menu: a dialog laid out
// from the program's table in dialog units, whose two texts are filled from
// the program's version table.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <vector>

namespace ui {

struct DialogControl {
  enum class Kind { icon, centredText, defaultButton };
  int id = 0;  // the button 1 is the dialog's OK
  Kind kind = Kind::centredText;
  std::wstring text;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
};

struct DialogSpec {
  std::wstring caption;
  int width = 0, height = 0;  // dialog units
  std::vector<DialogControl> controls;
};

class AboutDialog : public wxDialog {
 public:
  // The version texts are set once the controls exist: item 1001 the
  // copyright, item 1000 "<description>   Version <file version>".
  AboutDialog(wxWindow* parent, const DialogSpec& spec, const wxIcon& icon);
};

}  // namespace ui
