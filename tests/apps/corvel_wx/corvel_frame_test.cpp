#include "apps/corvel/wx/corvel_app.h"
#include "apps/corvel/wx/corvel_document.h"
#include "platform/wx/wx_host.h"
#include "tests/support/test_data.h"
#include "tests/support/wx_environment.h"
#include "view/wx/command_id.h"
#include "view/wx/wx_view_window.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/docmdi.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const auto* const wx_environment = quenta_test::UseWxEnvironment();

// Events and paints that are due, as the main loop would run them.
void Settle() {
  for (int i = 0; i < 20; ++i) {
    wxTheApp->ProcessPendingEvents();
    while (wxTheApp->Pending()) wxTheApp->Dispatch();
    wxYield();
  }
}

// Dialogs are answered, never shown; what they said is kept.
class AnsweringHost : public platform::WxHost {
 public:
  std::vector<std::wstring> shown;
  int message_box(const std::wstring& text, const std::wstring&, std::uint32_t) override {
    shown.push_back(text);
    return platform::id_yes;
  }
};

// The screen's picture of a window.
wxBitmap Shot(wxWindow* window) {
  wxBitmap shot(window->GetSize());
  {
    wxMemoryDC memory(shot);
    wxScreenDC screen;
    memory.Blit(0, 0, shot.GetWidth(), shot.GetHeight(), &screen, window->GetScreenPosition().x,
                window->GetScreenPosition().y);
  }
  return shot;
}

// Pixels darker than the white background and the window's light greys.
int ModelPixels(const wxBitmap& shot) {
  const wxImage image = shot.ConvertToImage();
  int count = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      count += image.GetRed(x, y) < 180 && image.GetGreen(x, y) < 180 && image.GetBlue(x, y) < 180;
    }
  return count;
}

class CorvelFrame : public ::testing::Test {
 protected:
  CorvelFrame() : manager(MakeDocManager()) {
    frame = new wxDocMDIParentFrame(manager.get(), nullptr, wxID_ANY, L"Corvel", wxDefaultPosition,
                                    wxSize(900, 700));
    host.set_main_frame(frame);
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    folder = fs::path(std::getenv("TMPDIR")) / "corvel_wx";
    fs::create_directories(folder);
    for (const auto& [source, name] :
         {std::pair{"tests/formats/3ds_stl_off/data/assimp_cube_ascii.stl", "cube.stl"},
          std::pair{"tests/formats/obj_mqo_ply_ac3d/data/assimp_cube.obj", "box.obj"}})
      fs::copy_file(quenta_test::source_root() / source, folder / name,
                    fs::copy_options::overwrite_existing);
  }
  ~CorvelFrame() override {
    manager->CloseDocuments(true);
    frame->Destroy();
    Settle();
    wxTheApp->SetTopWindow(nullptr);
    fs::remove_all(folder);
  }

  AnsweringHost host;
  platform::ScopedHost scopedHost{host};
  std::unique_ptr<wxDocManager> manager;
  wxDocMDIParentFrame* frame = nullptr;
  fs::path folder;
};

TEST_F(CorvelFrame, TwoDocumentsAreShownAndSavedAs) {
  ASSERT_TRUE(ProcessCommandLine(*manager, (folder / "cube.stl").wstring()));
  ASSERT_TRUE(ProcessCommandLine(*manager, (folder / "box.obj").wstring()));
  Settle();
  ASSERT_EQ(manager->GetDocumentsVector().size(), 2u);
  for (wxDocument* doc : manager->GetDocumentsVector()) {
    auto* view = wxDynamicCast(doc->GetFirstView(), CorvelView);
    ASSERT_NE(view, nullptr);
    auto* child = wxDynamicCast(view->GetFrame(), CorvelChildFrame);
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(view->Core()->IsOpenGL());  // a solid opens shaded
  }

  // The active document (the last opened) fills the frame with its model.
  auto* box = static_cast<CorvelDocument*>(manager->GetCurrentDocument());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetFilename(), (folder / "box.obj").wstring());
  WxViewWindow* window = static_cast<CorvelView*>(box->GetFirstView())->Window();
  window->Refresh();
  window->Update();
  Settle();
  fs::create_directories(fs::path(CORVEL_SCREENSHOT).parent_path());
  Shot(frame).SaveFile(CORVEL_SCREENSHOT, wxBITMAP_TYPE_PNG);
  EXPECT_GT(ModelPixels(Shot(window)), 1000);

  // Save is offered for the suite's own forms only.
  wxUpdateUIEvent save(wxID_SAVE);
  box->ProcessEvent(save);
  EXPECT_FALSE(save.GetEnabled());
  ASSERT_TRUE(box->SaveAsPath((folder / "box.qmo").wstring()));
  EXPECT_TRUE(fs::file_size(folder / "box.qmo") > 0);
  EXPECT_EQ(box->GetFilename(), (folder / "box.qmo").wstring());
  EXPECT_EQ(manager->GetFileHistory()->GetHistoryFile(0), (folder / "box.qmo").wstring());
  wxUpdateUIEvent saveAgain(wxID_SAVE);
  box->ProcessEvent(saveAgain);
  EXPECT_TRUE(saveAgain.GetEnabled());
  fs::remove(folder / "box.qmo");
  EXPECT_TRUE(box->Save());
  EXPECT_TRUE(fs::exists(folder / "box.qmo"));

  // Save As over an existing file asks first.
  ASSERT_TRUE(box->SaveAsPath((folder / "cube.stl").wstring()));
  ASSERT_FALSE(host.shown.empty());
  EXPECT_NE(host.shown.back().find(L"上書きしますか"), std::wstring::npos);
}

}  // namespace
