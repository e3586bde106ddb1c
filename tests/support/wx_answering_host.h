// The window host of a test program: dialogs are answered, never shown,
// and what they said is kept.
#pragma once

#include "platform/wx/wx_host.h"

#include <string>
#include <vector>

namespace quenta_test {

class AnsweringHost : public platform::WxHost {
 public:
  std::vector<std::wstring> shown;

 protected:
  int show_modal(wxDialog& dialog) override {
    shown.push_back(dialog.GetTitle().ToStdWstring());
    return wxID_OK;
  }
};

}  // namespace quenta_test
