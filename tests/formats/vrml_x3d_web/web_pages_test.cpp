/*
 * Checks the helpers that build web pages: the element tree and its export, escaping, the folders
 * and links derived from a file's path, file lists, table rows and thumbnails. Most tests compare
 * returned strings, and the export tests read back the written file. One test puts the helpers
 * together into a list page and a slider page, serves them from a local web server and loads them
 * in Chromium. Several helpers read settings, which outlive a single call, so a test that changes
 * one sets it again before it ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "formats/vrml_x3d_web/html_page.h"
#include "formats/vrml_x3d_web/list_pages.h"
#include "formats/vrml_x3d_web/viewer_page.h"
#include "formats/vrml_x3d_web/web_folders.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "settings/env.h"
#include "tests/formats/vrml_x3d_web/headless_browser.h"
#include "tests/formats/vrml_x3d_web/local_web_server.h"
#include "tests/formats/vrml_x3d_web/web_files.h"
#include "tests/support/thumbnail_png.h"

namespace {

using WebPages = WebFiles;

// The value is written through a temporary Env and found by later calls of the table helpers, so
// it stays in force until it is set again.
void SetPreference(const wchar_t* key, const wchar_t* value) {
  Env(Profile::GetReg_Common().c_str()).SetStr(L"Preference", key, value);
}

TEST_F(WebPages, PageWriterEscapesTextsAndKeepsMarkup) {
  Xml_E head(L"head");
  head.AddChild(HtmOut::charset_UTF_8());
  // An empty title adds no element at all, which the search for an empty title pair below
  // confirms.
  head.AddChild(HtmOut::title(L""));
  head.AddChild(HtmOut::title(L"a < b & \"c\""));
  head.AddChild(HtmOut::link_ss(L"s.css"));
  Xml_E html = HtmOut::html();
  html.AddChild(head);
  Xml_E body(L"body");
  body.AddChild(HtmOut::comment(L"note"));
  body.AddChild(HtmOut::td_img_td_a(L"data_ia", L"", L"a.obj", L"a.obj"));
  html.AddChild(body);
  ASSERT_TRUE(HtmOut::Export(html, Path("p.html").c_str()));
  const std::string text = Read("p.html");
  // The declaration is 15 characters long, and with its carriage return and line feed 17.
  EXPECT_EQ(text.substr(0, 17), "<!DOCTYPE html>\r\n");
  EXPECT_NE(text.find("<title\t>a &lt; b &amp; &quot;c&quot;</title>"), std::string::npos) << text;
  // Equal counts show that line feeds come with carriage returns throughout the page, also where
  // the markup was joined from several pieces.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), std::count(text.begin(), text.end(), '\r'));
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  EXPECT_EQ(text.find("<title\t></title>"), std::string::npos);
  // The empty image cell holds one blank; the link cell the link.
  EXPECT_NE(text.find("<td\tstyle=\"text-align : center ;\"\t> </td>"), std::string::npos);
  EXPECT_NE(text.find("href=\"a.obj\""), std::string::npos);

  // A group as root writes the declaration alone; a page that cannot be
  // written is reported, and rescued into the temporary folder.
  ASSERT_TRUE(HtmOut::Export(Xml_E(), Path("g.html").c_str()));
  EXPECT_EQ(Read("g.html"), "<!DOCTYPE html>\r\n");
  EXPECT_FALSE(HtmOut::Export(html, Path("no/such/x.html").c_str()));
}

TEST_F(WebPages, ExporterCommentAndEscapes) {
  const std::wstring comment = HtmOut::comment().GetChild(0).GetText();
  EXPECT_NE(HtmOut::comment().ToText().find(L"HTML Exporter\t1.02\t2021/07/07 16:51:38\thtmout"),
            std::wstring::npos);
  // The blank, the quote and the two UTF-8 bytes of ü are percent-encoded, while the slash stays
  // so that a whole relative path can be passed in.
  EXPECT_EQ(HT_Url_Encode(L"a b/ü\".png"), L"a%20b/%C3%BC%22.png");
  EXPECT_EQ(HT_Js_String(L"</script>\"'\\"), L"\\u003c/script\\u003e\\u0022\\u0027\\u005c");
  EXPECT_EQ(HT_Html_Escape(L"<a href='x'>&"), L"&lt;a href=&#39;x&#39;&gt;&amp;");
}

TEST_F(WebPages, OutputRootsAndRelativeLinks) {
  const fs::path models = dir_ / "Data/WWW/site/models";
  fs::create_directories(models);
  WriteBytes(models / "a.obj", "v 0 0 0\n");
  const std::wstring file = (models / "a.obj").wstring();
  // The output root is the marker folder WWW, and the application root is the first folder below
  // it, here site. A file in site/models therefore needs one step up to reach the application
  // root.
  EXPECT_EQ(HT_Get_out_root(file), (dir_ / "Data/WWW").wstring());
  EXPECT_EQ(HT_Get_ap_root(file), (dir_ / "Data/WWW/site").wstring());
  EXPECT_EQ(HT_Get_relative_root(file), L"../");
  WriteBytes(dir_ / "Data/WWW/site/x.html", "x");
  // A file lying directly in the application root gets ./ and not an empty text.
  EXPECT_EQ(HT_Get_relative_root((dir_ / "Data/WWW/site/x.html").wstring()), L"./");
  // The deeper of two marker folders wins.
  EXPECT_EQ(HT_Get_out_root((dir_ / "public/x/web/y/z.html").wstring()),
            (dir_ / "public/x/web").wstring());
  // No marker folder: the root folder, and the first folder below it.
  EXPECT_EQ(HT_Get_out_root(L"/nowhere/deep/f.html"), L"/");
  EXPECT_EQ(HT_Get_ap_root(L"/nowhere/deep/f.html"), L"/nowhere");
  // The path is taken from the folder of the first file: up from models to site, then down into
  // images/models.
  EXPECT_EQ(HT_Get_relative_path(file, (dir_ / "Data/WWW/site/images/models/a.obj.jpg").wstring()),
            L"../images/models/a.obj.jpg");
  EXPECT_EQ(HT_get_path_w_conf(file), (dir_ / "Data/WWW/site/w_Conf").wstring());
  // Without a marker folder the templates stay in the suite's temporary
  // folder, never in a shared folder below the root such as /tmp.
  WriteBytes(dir_ / "plain/page.html", "x");
  EXPECT_EQ(HT_get_path_w_conf((dir_ / "plain/page.html").wstring()),
            Path_AddLastSP(Get_Quenta_tmp()) + L"w_Conf");
  // The setting names the root for every path.
  Env(Profile::GetReg_Common().c_str()).SetStr(L"FilePath", L"htm_out_root", L"/srv/site");
  EXPECT_EQ(HT_Get_out_root(file), L"/srv/site");
  // Clears the setting again; while it is set, it overrides the search for marker folders.
  Env(Profile::GetReg_Common().c_str()).SetStr(L"FilePath", L"htm_out_root", L"");
  EXPECT_EQ(HT_Get_HTTP(), L"https:");
  EXPECT_EQ(HT_Get_ScriptBase(), L"");
}

TEST_F(WebPages, ListsAndTables) {
  // The key ab finds abc.txt and ABx.obj whatever the case of the letters. The file named just AB
  // goes to the other list, together with z.png.
  const FileList files{L"/d/abc.txt", L"/d/AB", L"/e/ABx.obj", L"/e/z.png"};
  const SplitList split = Extract_name_ext(files, L"ab", L"");
  EXPECT_EQ(Extract_target(split), (FileList{L"/d/abc.txt", L"/e/ABx.obj"}));
  EXPECT_EQ(Extract_other(split), (FileList{L"/d/AB", L"/e/z.png"}));
  // With neither a name nor an extension given, all four files land in the target list.
  EXPECT_EQ(Extract_target(Extract_name_ext(files, L"", L"")).size(), 4u);
  EXPECT_TRUE(Extract_target(SplitList{}).empty());
  EXPECT_EQ(Extract_target(Extract_img_file(files, L"z")), (FileList{L"/e/z.png"}));

  const std::vector<std::wstring> cells{L"1", L"2", L"3", L"4", L"5", L"6", L"7"};
  // Three cells go into a row, so seven cells make rows of 3, 3 and 1, and the row at index 2
  // holds the seventh cell alone.
  EXPECT_EQ(HT_Make_other_tr_td(cells).size(), 3u);
  EXPECT_EQ(HT_Make_other_tr_td(cells)[2], L"<tr\t>\r\n7\r\n</tr>");
  SetPreference(L"other_tr_count", L"0");
  EXPECT_EQ(HT_Make_other_tr_td(cells)[0], L"<tr\t>1\r\n</tr>");
  SetPreference(L"other_tr_count", L"7");
  EXPECT_EQ(HT_Make_other_tr_td(cells).size(), 2u);
  // Puts back three cells a row, the number the first checks of this test rely on.
  SetPreference(L"other_tr_count", L"3");
}

TEST_F(WebPages, ThumbnailsMirrorTheApplicationTree) {
  const fs::path models = dir_ / "www/site/models";
  fs::create_directories(models);
  WriteBytes(models / "a b.obj", "v 0 0 0\n");
  const std::wstring file = (models / "a b.obj").wstring();
  const std::wstring thumb = HT_GetThumbPath(file);
  // The thumbnail lies under images in the application root, at the same relative place as its
  // file. The blank becomes an underscore, and .jpg is added after the full name, so files that
  // differ just in their extension get different thumbnails.
  EXPECT_EQ(thumb, (dir_ / "www/site/images/models/a_b.obj.jpg").wstring());
  EXPECT_FALSE(HT_IsExistThumb(file));
  WriteBytes(fs::path(thumb), "jpeg");
  // A thumbnail counts as current when its time equals that of its file, so the time is copied
  // before the links are asked for.
  fs::last_write_time(fs::path(thumb), fs::last_write_time(models / "a b.obj"));
  EXPECT_EQ(HT_Get_content_thumb(file), L"../images/models/a_b.obj.jpg");
  const std::wstring cell = HT_Make_other_td(file);
  EXPECT_NE(cell.find(L"src=\"../images/models/a_b.obj.jpg\""), std::wstring::npos) << cell;
  // The link to the file itself keeps the real name and encodes the blank, unlike the thumbnail's
  // name.
  EXPECT_NE(cell.find(L"href=\"a%20b.obj\""), std::wstring::npos);
  // A thumbnail of another time than its file's is deleted, and the file
  // listed without image.
  fs::last_write_time(fs::path(thumb),
                      fs::last_write_time(models / "a b.obj") + std::chrono::hours(1));
  // Listing has a side effect: even with false, which asks for no new thumbnails, the outdated one
  // is removed from disk.
  const std::wstring rows = HT_Make_other_tr({file}, false);
  EXPECT_FALSE(fs::exists(fs::path(thumb)));
  EXPECT_EQ(rows.find(L"<img"), std::wstring::npos);
}

// A list page and a slider page as the upload index builds them, shown in
// Chromium: the slider's scripts start it, and nothing fails.
TEST_F(WebPages, ChromiumLoadsListAndSliderPages) {
  const fs::path site = dir_ / "www/site";
  fs::create_directories(site);
  for (const char* name : {"wood.png", "cube.obj"}) fs::copy_file(DataPath(name), site / name);
  // A name with a blank makes the slider's image links pass through the URL encoding.
  fs::copy_file(DataPath("wood.png"), site / "wood two.png");
  ASSERT_TRUE(HT_Install_script_library((dir_ / "www").wstring()));

  const auto page = [&](const std::string& name, bool slider) {
    Xml_E head(L"head");
    head.AddChild(HtmOut::charset_UTF_8());
    head.AddChild(HtmOut::meta_viewport());
    head.AddChild(HtmOut::title(L"Index <of> files"));
    Xml_E style(L"style");
    // The style text goes in as markup because escaping it as text would change characters such as
    // quotes and angle brackets in the CSS.
    style.SetMarkup(HS_get_style());
    head.AddChild(style);
    if (slider) head.AddChild(HT_Make_bxslider_head());
    Xml_E body(L"body");
    Xml_E home(L"div");
    home.SetMarkup(HT_make_home_link());
    body.AddChild(home);
    if (slider) {
      body.AddChild(HT_Make_bxslider_body(
          {(site / "wood.png").wstring(), (site / "wood two.png").wstring()}));
    }
    FileList files{(site / "cube.obj").wstring(), (site / "wood.png").wstring()};
    body.AddChild(HT_Make_other_a(files, false, L"cube"));
    body.AddChild(HT_Make_hr_m_time());
    body.AddChild(HtmOut::comment());
    Xml_E html = HtmOut::html();
    html.AddChild(head);
    html.AddChild(body);
    return HtmOut::Export(html, (site / name).wstring().c_str());
  };
  ASSERT_TRUE(page("list.html", false));
  ASSERT_TRUE(page("slider.html", true));
  // The page is compared after masking the test's folder and the build line, which differ from one
  // machine or build to the next.
  ExpectGolden("www/site/slider.html", "slider.html");

  // The server's root is www and not site, so the page addresses start with /site/ and the script
  // library installed in www can be reached.
  LocalWebServer server(dir_ / "www");
  ASSERT_NE(server.Port(), 0);
  const BrowserResult list = LoadInChromium(server.Url("/site/list.html"), dir_);
  EXPECT_NE(list.dom.find("cube.obj"), std::string::npos) << list.dom;
  EXPECT_FALSE(HasScriptError(list.log)) << list.log;
  const BrowserResult slider = LoadInChromium(server.Url("/site/slider.html"), dir_);
  // bxSlider adds the bx-wrapper element when it starts, so finding it in the loaded page shows
  // that the script ran and was not merely linked.
  EXPECT_NE(slider.dom.find("bx-wrapper"), std::string::npos) << slider.dom;
  EXPECT_FALSE(HasScriptError(slider.log)) << slider.log;
}

}  // namespace

namespace {

using namespace thumbnail_test;

// A file whose picture the desktop's thumbnail cache holds gets a
// thumbnail of it, dated like the file; a file without one gets none.
TEST_F(WebPages, ThumbnailsFromTheDesktopCache) {
  const fs::path models = dir_ / "www/site/models";
  fs::create_directories(models);
  WriteBytes(models / "a.obj", "v 0 0 0\n");
  WriteBytes(models / "b.obj", "v 0 0 0\n");
  const std::wstring file = (models / "a.obj").wstring();
  const auto source = platform::thumbnail_source((models / "a.obj").string());
  ASSERT_TRUE(source);
  PngSpec spec;
  spec.width = spec.height = 128;
  // The desktop's thumbnail standard ties a cached picture to its file by these two texts. They
  // are taken from the same source record that names the cache file below.
  spec.texts = {{"Thumb::URI", source->uri}, {"Thumb::MTime", std::to_string(source->mtime)}};
  write_file(platform::thumbnail_file(source->uri, platform::ThumbnailFlavour::normal),
             png_bytes(spec));

  const std::wstring thumb = HT_GetThumbPath(file);
  EXPECT_TRUE(Make_Thumb_Other(file, thumb, 5));
  // The equal time is what makes the listing treat the new thumbnail as current.
  EXPECT_EQ(F_Stat(thumb).GetMTime(), F_Stat(file).GetMTime());
  const std::wstring other = (models / "b.obj").wstring();
  EXPECT_FALSE(Make_Thumb_Other(other, HT_GetThumbPath(other), 100));

  // A table asked to make thumbnails lists a with its image first.
  FileList files{other, file};
  const std::wstring rows = HT_Make_other_tr(files, true);
  EXPECT_LT(rows.find(L"a.obj.jpg"), rows.find(L"b.obj"));
}

}  // namespace
