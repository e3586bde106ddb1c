/*
 * Checks the HTML pages that show a model with three.js, from the template text to the picture's
 * data in a real browser. HT_Make_three_js_html fills a template with a title, a model name and an
 * extent; GonsA_ToWGL writes the model file as well. Most tests read the page back as text from
 * the folder "www/site". The last two serve "www" through LocalWebServer and let Chromium run the
 * page's scripts, then read the outcome from the attributes of its body.
 */
#include "formats/vrml_x3d_web/viewer_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "formats/vrml_x3d_web/web_folders.h"
#include "settings/env.h"
#include "tests/formats/vrml_x3d_web/headless_browser.h"
#include "tests/formats/vrml_x3d_web/local_web_server.h"
#include "tests/formats/vrml_x3d_web/web_files.h"

namespace {

class ViewerPage : public WebFiles {
 protected:
  // A site: the web output root "www" with the application "site".
  ViewerPage() { fs::create_directories(dir_ / "www" / "site"); }

  std::wstring Site(const std::string& name) const { return Path("www/site/" + name); }

  // Serves the site and shows the page in Chromium: the model reaches the
  // scene with that many vertices, and no script fails.
  void ExpectShown(const std::string& page, const std::string& vertices) const {
    // The root is "www" and not the site itself, because pages load their scripts from "/_lib",
    // which lies beside the site.
    LocalWebServer server(dir_ / "www");
    ASSERT_NE(server.Port(), 0);
    const BrowserResult result = LoadInChromium(server.Url("/site/" + page), dir_);
    // Status and vertex count are data attributes of the page's body, which a page whose script
    // never got that far lacks; the DOM and the log are printed to show why.
    EXPECT_EQ(BodyData(result.dom, "m3-status"), "loaded") << result.dom << result.log;
    EXPECT_EQ(BodyData(result.dom, "m3-vertices"), vertices);
    EXPECT_FALSE(HasScriptError(result.log)) << result.log;
  }

  // All six bounds differ, so a page that mixes up two of them cannot pass.
  Extent3<double> extent_{{-1, -2, 0}, {1, 2, 3}};
};

TEST_F(ViewerPage, BuiltInTemplate) {
  const std::wstring text = HT_threejs_base_r131();
  EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), 54);
  EXPECT_EQ(text.substr(0, 17), L"<!DOCTYPE html>\r\n");
  EXPECT_NE(text.find(L"\t\t\tViewerStart10\t(qmoFile,obj_L_W,obj_L_D,obj_L_H,obj_G_W,obj_G_D,"
                      L"obj_G_H) ;\r\n"),
            std::wstring::npos);
  // The six end tags stand in one column.
  std::size_t column = std::wstring::npos;
  // Steps through each closing tag that follows a tab; the increment moves past the last hit so
  // that it is not found again.
  for (std::size_t at = 0; (at = text.find(L"\t</script>", at)) != std::wstring::npos; ++at) {
    const std::size_t lineStart = text.rfind(L'\n', at) + 1;
    // Only lines that open with two tabs and a script tag count, which leaves out the end of a
    // script spanning several lines.
    if (text.compare(lineStart, 9, L"\t\t<script") != 0) continue;
    // The first match sets the column for the rest. It is counted in characters, a tab being one.
    if (column == std::wstring::npos) column = at - lineStart;
    EXPECT_EQ(at - lineStart, column);
  }
}

TEST_F(ViewerPage, GoldenPage) {
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(HT_Make_three_js_html(Site("small.html"), L"", Site("small.qmo"),
                                    GonsA_GetExtent(model), nullptr));
  ExpectGolden("www/site/small.html", "small_viewer.html");
}

TEST_F(ViewerPage, PageFromTheDefaultTemplate) {
  const std::wstring page = Site("model.html");
  ASSERT_TRUE(
      HT_Make_three_js_html(page, L"<b>\"A\" & B</b>", Site("my model.qmo"), extent_, nullptr));
  const std::string text = Read("www/site/model.html");
  // The title stands in HTML and has its special characters turned into entities, while the model
  // name below is percent-encoded for use as an address.
  EXPECT_NE(text.find("<title>&lt;b&gt;&quot;A&quot; &amp; B&lt;/b&gt;</title>"),
            std::string::npos);
  EXPECT_NE(text.find("qmoFile\t= \"my%20model.qmo\";"), std::string::npos);
  // The L values are the lower corner of the extent and the G values the upper: L_W is the least
  // x, -1, and G_H the greatest z, 3, both with six decimals.
  EXPECT_NE(text.find("obj_L_W =  -1.000000 ;"), std::string::npos);
  EXPECT_NE(text.find("obj_G_H =  3.000000 ;"), std::string::npos);
  // No placeholder mark may be left in the finished page.
  EXPECT_EQ(text.find("/*#"), std::string::npos);
  EXPECT_EQ(text.find("#*/"), std::string::npos);
  EXPECT_NE(text.find("<script src=\"/_lib/js/webgl/threejs/r131/build/three.min.js\">"),
            std::string::npos);
  EXPECT_NE(text.find("modify\t:\t2025/03/01 12:34:56"), std::string::npos);
  // Every line ends in CR LF; no byte-order mark.
  EXPECT_EQ(text.substr(0, 15), "<!DOCTYPE html>");
  // Equal counts show that no line feed lacks its carriage return.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
  // The template lies in the application's w_Conf; the library went to the
  // web output root.
  EXPECT_TRUE(fs::exists(dir_ / "www/site/w_Conf/three_js_2023_02.html"));
  EXPECT_TRUE(fs::exists(dir_ / "www/_lib/js/q_lib/threejs/r131/m3_view_10.js"));
  EXPECT_TRUE(fs::exists(dir_ / "www/_lib/js/webgl/threejs/r131/build/three.min.js"));
}

TEST_F(ViewerPage, NamesCannotBreakOutOfTheScript) {
  ASSERT_TRUE(HT_Make_three_js_html(Site("x.html"), L"", Site("\"'<x>&.qmo"), extent_, nullptr));
  const std::string text = Read("www/site/x.html");
  // Quotes and angle brackets could end the string or the script element, so they must appear only
  // in encoded form.
  EXPECT_NE(text.find("qmoFile\t= \"%22%27%3Cx%3E%26.qmo\";"), std::string::npos) << text;
  // An empty title is replaced by the page's file name without its extension.
  EXPECT_NE(text.find("<title>x</title>"), std::string::npos);
}

TEST_F(ViewerPage, OneNameGivesPageAndModel) {
  // With a single path the missing name is derived: "x.qmo" gives the page "x.html", while "y.htm"
  // keeps its own extension and gives the model "y.qmo".
  ASSERT_TRUE(HT_Make_three_js_html(Site("x.qmo"), extent_, nullptr));
  EXPECT_NE(Read("www/site/x.html").find("\"x.qmo\""), std::string::npos);
  ASSERT_TRUE(HT_Make_three_js_html(Site("y.htm"), extent_, nullptr));
  EXPECT_NE(Read("www/site/y.htm").find("\"y.qmo\""), std::string::npos);
}

TEST_F(ViewerPage, TemplatesOfTheUser) {
  const fs::path conf = dir_ / "www/site/w_Conf";
  fs::create_directories(conf);
  WriteBytes(conf / "mine.htm", "<p>%3d_title% %qmo_file% %obj_gt_w%</p>\r\n");
  // The template is named without its extension and found as "mine.htm". The page must match byte
  // for byte, so nothing is added to a user's template; %obj_gt_w% is the greatest x, 1.
  ASSERT_TRUE(HT_Make_three_js_html(Site("m.html"), L"T", Site("m.qmo"), extent_, L"mine"));
  EXPECT_EQ(Read("www/site/m.html"), "<p>T m.qmo 1.000000</p>\r\n");
  // An outdated default template is kept as ".old" and replaced.
  const fs::path tmpl = conf / "three_js_2023_02.html";
  WriteBytes(tmpl, "old\r\n");
  // The time is set back by ten years after the write, since writing would renew it.
  fs::last_write_time(tmpl, fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 10));
  ASSERT_TRUE(HT_Make_three_js_html(Site("n.html"), L"", Site("n.qmo"), extent_, nullptr));
  EXPECT_EQ(ReadBytes(conf / "three_js_2023_02.html.old"), "old\r\n");
  EXPECT_NE(Read("www/site/n.html").find("ViewerStart10"), std::string::npos);
  // A template that gives no line makes no page.
  WriteBytes(conf / "empty.html", "");
  // This write renews the file's time, so the template counts as current and is used although it
  // is empty, instead of being replaced like the aged one.
  WriteBytes(tmpl, "");
  EXPECT_FALSE(HT_Make_three_js_html(Site("e.html"), L"", Site("e.qmo"), extent_, nullptr));
  EXPECT_FALSE(fs::exists(dir_ / "www/site/e.html"));
}

TEST_F(ViewerPage, ScriptServerSetting) {
  Env settings(Profile::GetReg_Common().c_str());
  // Has to be set before the template is made, because the server's address is written into the
  // template itself. The setting has no scheme, and the address comes out with "https:" in front.
  settings.SetStr(L"Preference", L"server_2019_10", L"//scripts.example");
  const std::wstring tmpl = HT_get_threejs_tmpl_path(Site("s.qmo"));
  // Emptied again once the template exists; the file read next still carries the server.
  settings.SetStr(L"Preference", L"server_2019_10", L"");
  const std::string text = ReadBytes(fs::path(tmpl));
  EXPECT_NE(text.find("src=\"https://scripts.example/_lib/js/q_lib/2021.07/filePath.js\""),
            std::string::npos);
  EXPECT_NE(text.find("create\t:\t2021/08/11 14:47:03\thtm_tj_t"), std::string::npos);
}

TEST_F(ViewerPage, PageOfAVectorMesh) {
  // A mesh without parts is refused before a model file is written.
  EXPECT_FALSE(GonsA_ToWGL(GonsA(), Site("none.html").c_str()));
  EXPECT_FALSE(fs::exists(dir_ / "www/site/none.qmo"));
  // The given extension does not matter here: "model.obj" leads to "model.qmo" and "model.html".
  ASSERT_TRUE(GonsA_ToWGL(SmallModel(dir_.wstring()), Site("model.obj").c_str()));
  EXPECT_TRUE(fs::exists(dir_ / "www/site/model.qmo"));
  EXPECT_NE(Read("www/site/model.html").find("qmoFile\t= \"model.qmo\";"), std::string::npos);
  EXPECT_FALSE(GonsA_ToWGL(SmallModel(dir_.wstring()), Path("no/such/x.htm").c_str()));
}

// A page that GonsA_ToWGL writes, with the qmo file beside it, shown in
// Chromium: the textured quad (2 triangles) and the coloured triangle reach
// the scene.
TEST_F(ViewerPage, ChromiumShowsAnExportedModel) {
  // The texture has to lie in the served folder, where the browser can fetch it.
  fs::copy_file(DataPath("wood.png"), dir_ / "www/site/wood.png");
  GonsA model = SmallModel(Site(""));
  // Without lines only triangles count: two from the quad and one more, at three vertices each,
  // make the 9 expected below.
  model[1].SetLine({});
  ASSERT_TRUE(GonsA_ToWGL(model, Site("small.html").c_str()));
  ExpectShown("small.html", "9");
}

TEST_F(ViewerPage, ChromiumShowsTheModel) {
  for (const char* name : {"cube.obj", "cube.mtl", "wood.png"}) {
    fs::copy_file(DataPath(name), dir_ / "www/site" / name);
  }
  // The page is given a .qmo name, so the OBJ text is served under that extension; the material
  // and the image keep their names.
  fs::rename(dir_ / "www/site/cube.obj", dir_ / "www/site/cube.qmo");
  ASSERT_TRUE(HT_Make_three_js_html(Site("cube.html"), L"", Site("cube.qmo"),
                                    Extent3<double>{{0, 0, 0}, {1, 1, 1}}, nullptr));
  // Six quadrilaterals: twelve triangles of three vertices each.
  ExpectShown("cube.html", "36");
}

}  // namespace
