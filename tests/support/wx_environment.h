// wxWidgets started for a test program without a main loop: windows are
// made and drawn, and no dialog is ever shown.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/init.h>

namespace quenta_test {

// Each test file of a program may register one: wxWidgets starts with the
// first and ends with the last.
class WxEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (users()++ > 0) return;
    wxApp::SetInstance(new wxApp);  // wxWidgets owns the application object
    static char name[] = "quenta_test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    ASSERT_TRUE(wxEntryStart(argc, argv));
    ASSERT_TRUE(wxTheApp->CallOnInit());
  }
  void TearDown() override {
    if (--users() > 0) return;
    wxTheApp->OnExit();
    wxEntryCleanup();
  }

 private:
  static int& users() {
    static int count = 0;
    return count;
  }
};

// Events and paints that are due, as the main loop would run them.
inline void Settle() {
  for (int i = 0; i < 20; ++i) {
    wxTheApp->ProcessPendingEvents();
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxYield();
  }
}

// Registers the environment once per test program, however many of its
// files ask for it.
inline const ::testing::Environment* UseWxEnvironment() {
  static const auto* const environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);
  return environment;
}

}  // namespace quenta_test
