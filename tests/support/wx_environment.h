// wxWidgets started for a test program without a main loop: windows are
// made and drawn, and no dialog is ever shown.
#pragma once

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/window.h>

#include <filesystem>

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
    ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display: window tests run under xvfb-run -a";
    started() = true;
    ASSERT_TRUE(wxTheApp->CallOnInit());
  }
  void TearDown() override {
    if (--users() > 0 || !started()) return;
    wxTheApp->OnExit();
    wxEntryCleanup();
  }

 private:
  static int& users() {
    static int count = 0;
    return count;
  }
  // Whether wxWidgets started: without a display it does not, and there is
  // nothing to end.
  static bool& started() {
    static bool value = false;
    return value;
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

// What the screen shows where the window stands; kept as a PNG at `keep`
// (the build folder's screenshots) when given.
inline wxImage ScreenShot(const wxWindow& window, const char* keep = nullptr) {
  wxBitmap shot(window.GetSize());
  {
    wxMemoryDC memory(shot);
    wxScreenDC screen;
    const wxPoint at = window.GetScreenPosition();
    memory.Blit(0, 0, shot.GetWidth(), shot.GetHeight(), &screen, at.x, at.y);
  }
  if (keep != nullptr) {
    std::filesystem::create_directories(std::filesystem::path(keep).parent_path());
    shot.SaveFile(keep, wxBITMAP_TYPE_PNG);
  }
  return shot.ConvertToImage();
}

// The sample models are shaded in the default part colour: a warm brown,
// never the white background or a grey of the window.
inline bool IsModelColour(const wxColour& c) { return c.Red() > c.Blue() + 30 && c.Red() < 250; }

// Registers the environment once per test program, however many of its
// files ask for it.
inline const ::testing::Environment* UseWxEnvironment() {
  static const auto* const environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);
  return environment;
}

}  // namespace quenta_test
