/*
 * Writes settings through the environment classes and checks the result both through their getters
 * and in the ini files on disk. Two files matter: the shared Quenta.ini, which the fixture deletes
 * around each test so that reads start from defaults, and the program's own file, which the
 * fixture leaves alone. A test that writes to the own file therefore deletes the section it used
 * before it ends.
 */
#include "settings/env.h"

#include "settings_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using settings_test::has_line;
using settings_test::settings_file;

// A main window on a display of the given density.
class DpiHost : public platform::HeadlessHost {
 public:
  explicit DpiHost(int dpi) : dpi_(dpi) {}
  bool has_main_window() const override { return true; }
  int dpi() const override { return dpi_; }

 private:
  int dpi_;
};

class EnvTest : public testing::Test {
 protected:
  void SetUp() override {
    // Both steps are needed: values cached by an earlier test would otherwise hide that the file
    // is gone. Removing a file that does not exist is no error.
    settings_test::clear_cache();
    std::filesystem::remove(platform::to_utf8(suite_));
  }
  void TearDown() override { std::filesystem::remove(platform::to_utf8(suite_)); }

  const std::wstring suite_ = settings_file(L"Quenta.ini");
};

TEST_F(EnvTest, SuiteNameOpensTheSharedFile) {
  Env env(Profile::GetReg_Common().c_str());
  EXPECT_EQ(env.GetName(), suite_);
  // With the file deleted these are defaults: 255 is 0x0000FF and 8388736 is 0x800080.
  EXPECT_EQ(env.GetColorP1(), 255u);
  EXPECT_EQ(env.GetColorS(), 8388736u);
  EXPECT_EQ(env.GetEyeDrawMax(), -1);
  EXPECT_EQ(env.SetColorPM(0x123456), 1);
  EXPECT_EQ(Env_GetInt(L"Mouse", L"ColorM", 0), 0x123456u);
  EXPECT_EQ(env.SetRecentMF(L"/x/y.emf"), 1);
  EXPECT_EQ(env.GetRecentMF(), L"/x/y.emf");
}

TEST_F(EnvTest, PathsEndInASeparator) {
  Env env(Profile::GetReg_Common().c_str());
  // An empty path reads as the current folder; adding a bare separator would turn it into the
  // root.
  EXPECT_EQ(env.GetPath(L"Missing", L""), L"./");
  EXPECT_EQ(env.GetPath(L"Missing", L"/data"), L"/data/");
  EXPECT_EQ(env.SetPath(L"Empty", L""), 1);
  EXPECT_TRUE(has_line(suite_, L"Empty="));
  // The separator is added before storing, so the file already holds it.
  env.SetPath(L"List", L"/lists");
  EXPECT_TRUE(has_line(suite_, L"List=/lists/"));
  EXPECT_EQ(Env::GetPathP_List(), L"/lists/");
  EXPECT_EQ(Env::GetPathP_System(), L"./");
}

TEST_F(EnvTest, RotationSettingsAreLimitedAndFollowTheSuiteSwitch) {
  EXPECT_EQ(EnvEye::GetRotateDeg(), 3);
  EXPECT_EQ(EnvEye::GetRotateTiming(), 100);
  // Limits apply before the value is stored: 0 becomes 1 and 500 becomes 180 degrees, and a timing
  // of 20000 becomes 10000.
  EnvEye::SetRotateDeg(0);
  EXPECT_TRUE(has_line(suite_, L"RotateDeg=1"));
  EnvEye::SetRotateDeg(500);
  EXPECT_TRUE(has_line(suite_, L"RotateDeg=180"));
  EnvEye::SetRotateTiming(20000);
  EXPECT_TRUE(has_line(suite_, L"RotateTiming=10000"));
  EXPECT_EQ(EnvEye::GetRotateDeg(), 180);

  // RegIsLocal in the shared file sends the rotation settings to the program's own file. From here
  // on 45 goes there, while the shared file keeps its 180.
  Env(Profile::GetReg_Common().c_str()).SetInt(L"EyeChg", L"RegIsLocal", 1);
  const std::wstring own = settings_test::own_file();
  platform::ini_delete_section(own, L"EyeChg");
  EnvEye::SetRotateDeg(45);
  EXPECT_TRUE(has_line(own, L"RotateDeg=45"));
  EXPECT_EQ(EnvEye::GetRotateDeg(), 45);
  EXPECT_TRUE(has_line(suite_, L"RotateDeg=180"));
  platform::ini_delete_section(own, L"EyeChg");

  EnvEye eye(Profile::GetReg_Common().c_str());
  EXPECT_DOUBLE_EQ(eye.GetDistanceMin(), 1.5);
  EXPECT_DOUBLE_EQ(eye.GetDistanceMax(), 1000.0);
}

TEST_F(EnvTest, MillimetresToPixels) {
  EXPECT_DOUBLE_EQ(Ratio_MM_to_Pixel(), 3);  // headless: no main window
  DpiHost host(96);
  platform::ScopedHost scoped(host);
  // 96 / 25.4 is 3.7795; the expected ratio is cut to 3.779, not rounded to 3.780.
  EXPECT_DOUBLE_EQ(Ratio_MM_to_Pixel(), 3.779);
  Env env(Profile::GetReg_Common().c_str());
  EXPECT_EQ(env.GetSearchPoint(), 15);
  // The pixel count is stored as millimetres at the current density: 10 / 3.779 is 2.646203, which
  // six significant digits turn into 2.6462.
  EXPECT_EQ(env.SetSearchPoint(10), 1);
  EXPECT_DOUBLE_EQ(env.GetFlt(L"Mouse", L"SearchMM", 0), 2.6462);  // "%g" of 10 / 3.779
  EXPECT_TRUE(has_line(suite_, L"SearchMM_Flt_=" + FtoT(10 / 3.779)));
}

TEST_F(EnvTest, ZoomSettingsRoundTrip) {
  double full = 0, in = 0, out = 0;
  EXPECT_EQ(SetZoomScale(0.8, 1.5, 0.6, 1), 1);
  GetZoomScale(&full, &in, &out);
  EXPECT_DOUBLE_EQ(full, 0.8);
  EXPECT_DOUBLE_EQ(in, 1.5);
  EXPECT_DOUBLE_EQ(out, 0.6);
  EXPECT_EQ(GetZoomSelect(), 1);
  EXPECT_TRUE(has_line(settings_test::own_file(), L"ScaleIn_Flt_=1.5"));
  platform::ini_delete_section(settings_test::own_file(), L"Zoom");
}

TEST_F(EnvTest, OpenGlSwitchesOfTheProgramsOwnSettings) {
  const std::wstring own = settings_test::own_file();
  EXPECT_EQ(EnvOpenGL::IsSupportTexture(), 0);
  EXPECT_EQ(EnvOpenGL::Is_L_StartDrawWire(), 1);
  // These writes bypass the settings classes, and the static getters have to notice them without
  // clear_cache().
  platform::ini_set_string(own, L"Debug\\OpenGL", L"SupportTexture9x", L"1");
  platform::ini_set_string(own, L"OpenGL", L"StartDrawWire", L"0");
  EXPECT_EQ(EnvOpenGL::IsSupportTexture(), 1);
  EXPECT_EQ(EnvOpenGL::Is_L_StartDrawWire(), 0);
  platform::ini_delete_section(own, L"Debug\\OpenGL");
  platform::ini_delete_section(own, L"OpenGL");
}

TEST_F(EnvTest, OpenGlViewSettingsOfANamedStore) {
  EnvOpenGL gl(L"");
  EXPECT_EQ(gl.GetDrawFaceType(), 0);
  EXPECT_EQ(gl.GetDrawLineType(), 0);
  EXPECT_EQ(gl.SetMakeThumbnail(0), 1);
  EXPECT_EQ(gl.SetTexture100mm(300), 1);
  const std::wstring own = settings_test::own_file();
  EXPECT_TRUE(has_line(own, L"MakeThumbnail=0"));
  EXPECT_TRUE(has_line(own, L"Texture100mmToPixel=300"));
  // The type getters read keys named after colours. Both were read above, so the cache is cleared
  // before they are read again.
  platform::ini_set_string(own, L"OpenGL", L"DrawFaceColor", L"2");
  platform::ini_set_string(own, L"OpenGL", L"DrawLineColor", L"3");
  settings_test::clear_cache();
  EXPECT_EQ(gl.GetDrawFaceType(), 2);
  EXPECT_EQ(gl.GetDrawLineType(), 3);
  platform::ini_delete_section(own, L"OpenGL");
}

TEST_F(EnvTest, OpenGlDisplayOptionsDefaultsAndDerivedValues) {
  EnvOpenGL gl(L"");
  EXPECT_EQ(gl.GetImageSizeFile(), 1500u);
  EXPECT_EQ(gl.GetImageSizePrint(), 2000u);
  EXPECT_EQ(gl.IsImageSquareFile(), 1);
  EXPECT_EQ(gl.IsImageSquarePrint(), 1);
  EXPECT_DOUBLE_EQ(gl.GetExtentZoomF(), 1.3);
  EXPECT_EQ(gl.GetExtentZoom(), 130u);
  EXPECT_EQ(gl.GetTexture100mm(), 600u);
  EXPECT_EQ(gl.GetTextureSizeMax(), 256u);
  EXPECT_EQ(gl.GetTextureSizeMPow(), 8u);
  EXPECT_EQ(gl.IsMakeThumbnail(), 0);
  EXPECT_EQ(EnvOpenGL::ClearColorBlack(), 0x201008u);
  EXPECT_EQ(EnvOpenGL::ClearColorWhite(), 0xFFFFFFu);
  EXPECT_EQ(EnvOpenGL::ClearBackIsBlack(), 0);
  EXPECT_EQ(EnvOpenGL::DefaultIsOpenGL(), 1);
  EXPECT_EQ(EnvOpenGL::UseDoubleBuffer(), 1);

  const std::wstring own = settings_test::own_file();
  // The power is stored as the side itself: 2 to the 10th is 1024.
  EXPECT_EQ(gl.SetTextureSizeMPow(10), 1);
  EXPECT_TRUE(has_line(own, L"TextureSizeMax=1024"));
  EXPECT_EQ(gl.SetExtentZoom(150), 1);
  settings_test::clear_cache();
  EXPECT_DOUBLE_EQ(gl.GetExtentZoomF(), 1.5);
  EXPECT_EQ(gl.SetDrawFaceTexture(), 1);
  EXPECT_EQ(gl.IsDrawFaceTexture(), 1);
  EXPECT_EQ(gl.IsDrawFaceColor(), 0);
  EXPECT_EQ(EnvOpenGL::SetL_StartDrawWire(0), 1);
  settings_test::clear_cache();
  EXPECT_EQ(EnvOpenGL::Is_L_StartDrawWire(), 0);

  // A limit of 0 or below is no texture side: it reads as the default
  // rather than giving the logarithm of 0.
  struct Case {
    const wchar_t* stored;
    unsigned max;
    unsigned power;
  } cases[] = {{L"1000", 1000, 9}, {L"0", 256, 8}, {L"-5", 256, 8}, {L"1", 1, 0}};
  // The power rounds down: 1000 lies between 512 and 1024 and gives 9, while a side of 1 gives 0.
  // The side itself is still returned as 1000.
  for (const Case& c : cases) {
    platform::ini_set_string(own, L"OpenGL", L"TextureSizeMax", c.stored);
    settings_test::clear_cache();
    EXPECT_EQ(gl.GetTextureSizeMax(), c.max) << c.stored;
    EXPECT_EQ(gl.GetTextureSizeMPow(), c.power) << c.stored;
  }
  platform::ini_delete_section(own, L"OpenGL");
}

TEST_F(EnvTest, LogKeepsOneSectionPerProgram) {
  const std::wstring file = settings_file(L"Log.ini");
  std::filesystem::remove(platform::to_utf8(file));
  EXPECT_EQ(LogError(L"E1", L"broken", 1), 1);
  EXPECT_EQ(LogDump(L"n", 42), 1);
  EXPECT_EQ(platform::ini_get_string(file, L"ErrorLog", L"E1", L"", 100), L"broken");
  // A last argument of 0 removes the entry instead of writing the text, so the read falls back to
  // its default.
  EXPECT_EQ(LogError(L"E1", L"ignored", 0), 1);
  EXPECT_EQ(platform::ini_get_string(file, L"ErrorLog", L"E1", L"gone", 100), L"gone");
  EXPECT_EQ(LogError(nullptr, L"x", 0), 0);

  // Until now entries went to ErrorLog; with an application object present, the section is named
  // by the path of the program's own settings file. Earlier entries stay where they are.
  settings_test::CachedApp app;
  Log log;
  log.Dump(L"d", 0.5);
  EXPECT_EQ(platform::ini_get_string(file, settings_test::own_file(), L"d_Flt_", L"", 100), L"0.5");
  EXPECT_EQ(platform::ini_get_string(file, L"ErrorLog", L"n", L"", 100), L"42");
}

}  // namespace
