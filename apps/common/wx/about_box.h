// The About box every program shows from its Help menu: a dialog laid out
// from the program's table in dialog units, whose two texts are filled from
// the program's version table.
#pragma once

#include "apps/common/ui_tables.h"

#include <wx/dialog.h>

namespace ui {

class AboutDialog : public wxDialog {
 public:
  // The version texts are set once the controls exist: item 1001 the
  // copyright, item 1000 "<description>   Version <file version>".
  AboutDialog(wxWindow* parent, const DialogSpec& spec, const wxIcon& icon);
};

}  // namespace ui
