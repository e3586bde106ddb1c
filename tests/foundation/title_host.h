// A host whose main window has no status bar, so progress reporters draw
// into its title, which the host records for the tests to look at.
#pragma once

#include "platform/host.h"

#include <string>
#include <vector>

class TitleHost : public platform::HeadlessHost {
 public:
  bool is_ui_thread() const override { return true; }
  bool has_main_window() const override { return true; }
  std::wstring main_window_title() const override { return L"Test"; }
  void set_main_window_title(const std::wstring& title) override { titles.push_back(title); }
  bool has_status_bar() const override { return false; }

  bool showed(const std::wstring& text) const {
    for (const auto& t : titles)
      if (t.find(text) != std::wstring::npos) return true;
    return false;
  }

  std::vector<std::wstring> titles;
};
