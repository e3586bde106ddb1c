/*
 * Follows a model from the web export to the upload script on a loopback server, and checks which
 * files are made, which are sent, in what order and under which names. The export writes the
 * model, page and preview into the day's work folder and uploads textures itself. The upload
 * command first sends a check text, and goes on to make and send files only if that is accepted.
 * Preview and drawing makers are passed in as functions, so the tests can paint a small picture or
 * record the calls.
 */
#include "net/upload_driver.h"

#include "formats/support/texture_export.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "image/q_dib.h"
#include "model/mesh_convert.h"
#include "tests/net/net_fixture.h"
#include "tests/platform/fake_host.h"
#include "tests/support/fresh_process.h"
#include "tests/support/hostile_textures.h"
#include "tests/support/mail_scratch.h"
#include "tests/support/sample_gons.h"
#include "tests/support/stopped_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <set>
#include <thread>

namespace {

// A preview made with the image code, standing in for the rendered one.
bool PaintedPreview(const d3D_PgonsA& mesh, const std::wstring& path) {
  // An empty mesh gives false and no file. The row wraps at 12, the height of the bitmap, so
  // columns 12 to 15 use rows 0 to 3 and stay inside.
  q_DIB dib;
  if (mesh.GetCount() == 0 || !dib.Create(16, 12)) return false;
  for (int x = 0; x < 16; ++x) dib.SetPixel(x, x % 12, 0x336699);
  return DIB_Save(dib, path.c_str());
}

// Takes the first filename in the body. The part's header comes before the file's content, so the
// same word inside the content is not picked up. A request without one gives an empty string.
std::string FileNameOf(const loopback::Request& request) {
  std::smatch match;
  static const std::regex name("filename=\"([^\"]*)\"");
  return std::regex_search(request.body, match, name) ? match[1].str() : "";
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test. The
// folder belongs to the current day, which is why the tests that call this stop the clock.
bool InWorkFolder(const std::wstring& path) {
  return path.rfind(Path_AddLastSP(Get_Quenta_tmp_date()), 0) == 0;
}

TEST_F(UploadTest, TheWebExportHoldsModelPageAndPreviewAndUploadsTheTextures) {
  const quenta_test::StoppedClock clock;  // one day for the code and the test
  GonsA plain;
  plain.push_back(RedBox());
  const std::wstring source = scratch.file("my model ü.stl", "solid");
  const auto files = GonsA_upload(plain, source, L"", PaintedPreview);
  ASSERT_EQ(files.size(), 3u);
  const std::string model = platform::to_utf8(Path_GetName(files[0]));
  // The spaces and the ü of the source name are replaced in the model's name. The pattern leaves
  // open which single character stands for the ü. The page keeps the source name unchanged.
  EXPECT_TRUE(std::regex_match(model, std::regex("my_model_[A-Za-z0-9_]\\.qmo"))) << model;
  EXPECT_EQ(Path_GetName(files[1]), L"my model ü.htm");
  EXPECT_EQ(files[2], Path_ChangeExt(files[0], L"emf"));
  for (const std::wstring& file : files) {
    EXPECT_TRUE(InWorkFolder(file)) << platform::to_utf8(file);
    EXPECT_TRUE(File_IsExist(file, true)) << platform::to_utf8(file);
  }
  // The page refers to the model by its new name, so the two must be made in the same run.
  EXPECT_NE(file_bytes(files[1]).find(model), std::string::npos);
  EXPECT_TRUE(server.requests().empty());

  GonsA textured;
  textured.push_back(WoodBoard(scratch.path("wood.png")));
  // The texture has to exist as a real picture before the export, because only pictures are sent.
  // The preview painter writes it to the path that the board names.
  ASSERT_TRUE(PaintedPreview(To_PgonsA(plain), textured[0].GetTexture()));
  const auto withName = GonsA_upload(textured, source, L"alice.htm", PaintedPreview);
  // A given page name adds two files after the usual three: a preview and a page under that name.
  ASSERT_EQ(withName.size(), 5u);
  EXPECT_EQ(Path_GetName(withName[3]), L"alice.emf");
  EXPECT_EQ(Path_GetName(withName[4]), L"alice.htm");
  // The five files are returned to the caller and not sent; the texture is the one upload.
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(FileNameOf(server.requests()[0]), "wood.png");
}

// A model may name any file of the user's as its texture: the web export
// sends only the pictures, encoded again, and nothing of the secret reaches
// a request, a file it returns or the suite's temporary tree.
TEST_F(UploadTest, TheWebExportSendsOnlyTexturesThatArePictures) {
  const HostileTextures hostile(scratch);
  for (const std::wstring& file : hostile.Models()) {
    const std::string name = platform::to_utf8(Path_GetName(file));
    const GonsA model = HostileTextures::Read(file);
    // Makes sure that the model really names all the textures. If the reader had dropped some, the
    // checks below would pass without testing anything.
    ASSERT_EQ(GonsA_ExtractTexture(model).size(), hostile.Names().size()) << name;
    // Requests from earlier models stay in the server's list, so this model's own begin at this
    // index.
    const std::size_t before = server.requests().size();
    for (const std::wstring& made : GonsA_upload(model, file, L"alice.htm", PaintedPreview))
      EXPECT_FALSE(HostileTextures::HoldsSecret(file_bytes(made))) << platform::to_utf8(made);
    const std::vector<loopback::Request> requests = server.requests();
    std::set<std::string> sent;
    for (std::size_t i = before; i < requests.size(); ++i) {
      EXPECT_FALSE(HostileTextures::HoldsSecret(requests[i].body)) << name;
      sent.insert(FileNameOf(requests[i]));
    }
    // A set is compared, so neither the order nor a repeated upload matters, but any further name
    // fails the test.
    EXPECT_EQ(sent, (std::set<std::string>{"bark.png", "leaf.png"})) << name;
  }
  // Looks through the suite's temporary tree once all models are done, which also finds files that
  // the export made but did not return.
  EXPECT_EQ(HostileTextures::FilesWithSecret(HostileTextures::SuiteTree()),
            std::vector<std::string>{});
}

TEST_F(UploadTest, UploadCommandSendsCheckTextOtherFilesThenWebFilesAndPostsTheAddress) {
  const quenta_test::StoppedClock clock;  // one day for the code and the test
  platform::FakeHost host;
  // While this object lives, the clipboard text goes to the fake host, where the end of the test
  // reads it.
  platform::ScopedHost scoped(host);
  UploadDocument document;
  document.path = scratch.file("part.stl", "solid");
  GonsA model;
  model.push_back(RedBox());
  document.mesh = To_PgonsA(model);
  Parts1 white, cyan;
  white.SetColor(0xFFFFFF);
  cyan.SetColor(0xFFFFDB);
  document.drawing.Add(white);
  document.drawing.Add(cyan);
  std::vector<std::uint32_t> drawnColors;
  std::wstring svgBase;
  // Records the colours and the base path it is given, then returns the path of the file it wrote.
  // The returned files are what the web upload adds to its own, so part_top.svg must appear among
  // the names sent.
  UploadMakers makers{PaintedPreview, [&](const PartsA& drawing, const std::wstring& path) {
                        for (int i = 0; i < drawing.GetSize(); ++i)
                          drawnColors.push_back(drawing[i].GetColor());
                        svgBase = path;
                        const std::wstring view = Path_ChangeExt(path, L"") + L"_top.svg";
                        SaveUTF8(view.c_str(), {L"<svg/>"}, false);
                        return std::vector<std::wstring>{view};
                      }};
  SetUploadSetting(L"path_link_html", scratch.file("links.htm", "<a>home</a>"));
  const std::uint32_t count = UF_get_upload_count();

  ASSERT_TRUE(Upload_and_post(L'c', document, makers));

  // White reaches the maker as 0x7F7F7F, while the near-white 0xFFFFDB passes unchanged, so only
  // pure white is replaced here.
  EXPECT_EQ(drawnColors, (std::vector<std::uint32_t>{0x7F7F7F, 0xFFFFDB}));
  EXPECT_TRUE(InWorkFolder(svgBase));
  const std::wstring index = UF_get_user_name() + L"-index.htm";
  std::vector<std::string> names;
  for (const auto& request : server.requests()) names.push_back(FileNameOf(request));
  const std::string check = platform::to_utf8(UF_get_user_name()) + "_check.txt";
  const std::string page = platform::to_utf8(index);
  // Each upload sends its work folder in name order, so where the page
  // falls among the other files depends on the user's name.
  std::vector<std::string> others = {"part.emf", "part.qmo", page};
  std::vector<std::string> web = {"part.htm", "part_top.svg", page};
  // With a user called a, the page a-index.htm comes before part.emf; with a user called z it
  // comes after part.qmo.
  std::sort(others.begin(), others.end());
  std::sort(web.begin(), web.end());
  // Both check texts go out before the first real file.
  std::vector<std::string> expected = {check, check};
  expected.insert(expected.end(), others.begin(), others.end());
  expected.insert(expected.end(), web.begin(), web.end());
  EXPECT_EQ(names, expected);
  // The page sent last, which the address shows, is the web files' one.
  std::string lastPage;
  for (const auto& request : server.requests())
    if (FileNameOf(request) == page) lastPage = request.body;
  EXPECT_NE(lastPage.find("part_top.svg"), std::string::npos);
  // The command makes two uploads but counts as one.
  EXPECT_EQ(UF_get_upload_count(), count + 1);
  EXPECT_EQ(host.clipboard, UF_get_open_up_path() + index);

  const std::string checkText = server.requests()[0].body;
  EXPECT_NE(checkText.find("\tUpFiles"), std::string::npos);
  EXPECT_NE(checkText.find("links.htm"), std::string::npos);
  // The text may name a file such as links.htm, but not the folders it came from: temporary,
  // profile, program and scratch paths must all be missing.
  for (const std::wstring& local :
       {GetTmpPath(), SH_GetFolderPath(CSIDL_PROFILE), Get_module_name(), scratch.path()})
    EXPECT_EQ(checkText.find(platform::to_utf8(local)), std::string::npos) << checkText;
}

TEST_F(UploadTest, AGivenIndexPageIsSentUnderTheUsersIndexName) {
  const std::wstring own = scratch.file("index.htm", "<p>mine</p>");
  ASSERT_TRUE(UF_copy_and_up({own, scratch.file("a.png", "png")}, L"", L"", L"", L""));
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2u);
  // The page was given first but goes out second, and under the user's name instead of index.htm.
  EXPECT_EQ(FileNameOf(requests[1]), platform::to_utf8(UF_get_user_name()) + "-index.htm");
  EXPECT_NE(requests[1].body.find("<p>mine</p>"), std::string::npos);
}

TEST_F(UploadTest, NothingIsWrittenOrSentWhenTheCheckTextIsRefused) {
  server.Script("/up/upload.php", {403, "", {}});
  UploadDocument document;
  document.path = scratch.file("part.stl", "solid");
  GonsA model;
  model.push_back(RedBox());
  document.mesh = To_PgonsA(model);
  bool drawn = false;
  // The assignment in the return records the call and reports success at once, so drawn stays
  // false only if the preview was never asked for.
  UploadMakers makers{[&](const d3D_PgonsA&, const std::wstring&) { return drawn = true; }, {}};
  EXPECT_FALSE(Upload_and_post(L'c', document, makers));
  EXPECT_FALSE(drawn);
  // The single request is the refused check text itself.
  EXPECT_EQ(server.requests().size(), 1u);
}

// The document whose mesh has no face is shown in a copy, and the user's
// file outlives the program.
std::filesystem::path TStepDocument() {
  // A fixed path instead of a scratch folder, because the test that creates the file and the fresh
  // process that opens it must both find it.
  return std::filesystem::temp_directory_path() / "t-step" / "drawing.dxf";
}

// The DISABLED_ prefix keeps this out of a normal run. UploadPrepareOnly starts it by name in a
// process of its own, so that what happens at program end can be checked from outside.
TEST_F(UploadTest, DISABLED_PrepareOnlyShowsACopyOfTheDocument) {
  QUENTA_FRESH_PROCESS_ONLY();
  const quenta_test::StoppedClock clock;  // one day for the code and the test
  mail_test::MailScratch dir;
  dir.program("xdg-open", 0);
  UploadDocument document;
  document.path = platform::from_utf8(TStepDocument().string());
  ASSERT_TRUE(Upload_and_post(L't', document, {}));
  // The file manager is started without waiting for it.
  for (int i = 0; i < 500 && dir.recorded().empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto opened = dir.recorded();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(InWorkFolder(platform::from_utf8(opened[0])));
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(opened[0]) / "drawing.dxf"));
  ASSERT_EQ(server.requests().size(), 1u);  // the check text only
}

TEST(UploadPrepareOnly, NeverDeletesTheUsersDocument) {
  std::filesystem::create_directories(TStepDocument().parent_path());
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // other process starts.
  std::ofstream(TStepDocument()) << "0\nEOF\n";
  EXPECT_TRUE(
      quenta_test::run_in_fresh_process("UploadTest.DISABLED_PrepareOnlyShowsACopyOfTheDocument"));
  // Read after the other process has ended, since temporary files are deleted at program end and
  // the user's document must not be among them.
  EXPECT_EQ(file_bytes(platform::from_utf8(TStepDocument().string())), "0\nEOF\n");
  std::filesystem::remove_all(TStepDocument().parent_path());
}

}  // namespace
