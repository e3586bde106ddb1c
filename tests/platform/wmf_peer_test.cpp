// Our WMF files read by other programs, and another program's WMF played by
// ours.
#include "platform/raster_dc.h"
#include "platform/wmf_player.h"
#include "platform/wmf_recorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/peer_programs.h"
#include "tests/support/test_data.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class WmfPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / "wmf_peers";
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // A red square on the left, a blue disc on the right and a Japanese
  // caption between them, 200 x 100 pixels.
  fs::path Shapes() {
    WmfRecordingDC dc(Rect{0, 0, 200, 100});
    dc.SelectObject(GetStockPen(NULL_PEN));
    dc.SelectObject(Brush(RGB(255, 0, 0)));
    dc.Rectangle(10, 10, 91, 91);
    dc.SelectObject(Brush(RGB(0, 0, 255)));
    dc.Ellipse(110, 10, 190, 90);
    LOGFONTW lf;
    lf.lfHeight = -12;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lf.SetFaceName(L"IPAGothic");
    dc.SelectObject(Font(lf));
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(60, 92, L"部品 shapes");
    const fs::path path = folder_ / "shapes.wmf";
    EXPECT_TRUE(dc.Save(path.wstring()));
    return path;
  }

  fs::path folder_;
};

TEST_F(WmfPeerTest, Wmf2svgReadsOurFiles) {
  const fs::path wmf = Shapes();
  const fs::path svg = folder_ / "shapes.svg";
  const PeerRun run = RunPeer(L"wmf2svg", {L"-o", svg.wstring(), wmf.wstring()});
  ASSERT_EQ(run.status, 0) << run.output;
  const std::string text = ReadAll(svg);
  EXPECT_NE(text.find("<svg"), std::string::npos) << text;
  EXPECT_NE(text.find("<rect"), std::string::npos) << text;
  EXPECT_NE(text.find("fill:red"), std::string::npos) << text;
  EXPECT_NE(text.find("<ellipse"), std::string::npos) << text;
  EXPECT_NE(text.find("fill:blue"), std::string::npos) << text;
  // The caption comes a character at a time, at our layout's advances.
  EXPECT_NE(text.find(">h</text>"), std::string::npos) << text;
}

// LibreOffice draws our file into a PDF where the square is red and the
// disc blue, each on its own side of the page, with the Japanese caption.
TEST_F(WmfPeerTest, LibreOfficeConvertsOurFilesToPdf) {
  const fs::path wmf = Shapes();
  const PeerRun convert =
      RunPeer(L"soffice",
              {L"-env:UserInstallation=file://" + (folder_ / "profile").wstring(), L"--headless",
               L"--convert-to", L"pdf", L"--outdir", folder_.wstring(), wmf.wstring()});
  ASSERT_EQ(convert.status, 0) << convert.output;
  const fs::path pdf = folder_ / "shapes.pdf";
  ASSERT_TRUE(fs::exists(pdf)) << convert.output;
  // The caption went through code page 932 and came back whole.
  const fs::path text = folder_ / "shapes.txt";
  ASSERT_EQ(RunPeer(L"pdftotext", {pdf.wstring(), text.wstring()}).status, 0);
  EXPECT_NE(ReadAll(text).find("部品"), std::string::npos) << ReadAll(text);
  const fs::path page = folder_ / "page";
  ASSERT_EQ(
      RunPeer(L"pdftoppm", {L"-r", L"48", L"-singlefile", pdf.wstring(), page.wstring()}).status,
      0);
  const std::string ppm = ReadAll(folder_ / "page.ppm");
  int width = 0, height = 0, maxval = 0, consumed = 0;
  ASSERT_EQ(std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxval, &consumed), 3);
  const auto* pixels = reinterpret_cast<const unsigned char*>(ppm.data()) + consumed + 1;
  // The drawing's colours and where they lie, whatever the page's margins.
  long red_x = 0, red_n = 0, blue_x = 0, blue_n = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = pixels + 3 * (std::size_t(y) * width + x);
      if (p[0] > 200 && p[1] < 60 && p[2] < 60) red_x += x, ++red_n;
      if (p[2] > 200 && p[0] < 60 && p[1] < 60) blue_x += x, ++blue_n;
    }
  ASSERT_GT(red_n, 100);
  ASSERT_GT(blue_n, 100);
  EXPECT_LT(red_x / red_n, blue_x / blue_n);
  // The square covers more than the disc inscribed in a square of its size.
  EXPECT_GT(red_n, blue_n);
}

// WMFs that LibreOffice and Inkscape wrote from libreoffice_shapes.svg: a
// red square on the left and a blue disc on the right (LibreOffice's with
// an embedded EMF in escape records that the player steps over, and its
// picture cut to the drawing).
TEST(WmfPeerFiles, OtherProgramsFilesPlayWithTheirPicture) {
  struct Case {
    const char* file;
    Size size;
  };
  for (const Case& c :
       {Case{"libreoffice_shapes.wmf", {189, 89}}, Case{"inkscape_shapes.wmf", {200, 100}}}) {
    const std::string bytes = ReadAll(fs::path(quenta_test::test_data_folder) / "wmf" / c.file);
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    const auto info = ReadWmfInfo(file);
    ASSERT_TRUE(info) << c.file;
    EXPECT_TRUE(info->placeable);
    const Size size = info->size;
    EXPECT_NEAR(size.cx, c.size.cx, 2) << c.file;
    EXPECT_NEAR(size.cy, c.size.cy, 2) << c.file;
    RasterDC dc(size.cx, size.cy, 0x00FFFFFF);
    ASSERT_TRUE(PlayMetaFile(dc, file, {0, 0, size.cx, size.cy}));
    auto at = [&](double x) {
      return dc.GetPixels().Row(size.cy / 2)[int(size.cx * x)] & 0xFFFFFF;
    };
    EXPECT_EQ(at(0.24), 0xFF0000u) << c.file;  // the square's centre
    EXPECT_EQ(at(0.76), 0x0000FFu) << c.file;  // the disc's centre
    EXPECT_EQ(at(0.51), 0xFFFFFFu) << c.file;  // between them
  }
}

}  // namespace
}  // namespace platform
