#include "platform/vector_dc.h"
#include "platform/process.h"
#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A grey page as pdftoppm writes it (binary PGM); no width when it is not
// one.
struct Grey {
  std::string bytes;
  int width = 0;
  int height = 0;
  std::size_t start = 0;
  int At(int x, int y) const {
    return static_cast<unsigned char>(bytes[start + std::size_t(y) * width + x]);
  }
};
Grey ReadGrey(const fs::path& path) {
  Grey page{ReadAll(path)};
  int maxval = 0;
  int consumed = 0;
  if (std::sscanf(page.bytes.c_str(), "P5 %d %d %d%n", &page.width, &page.height, &maxval,
                  &consumed) != 3 ||
      page.width <= 0 || page.height <= 0 ||
      page.bytes.size() < std::size_t(consumed) + 1 + std::size_t(page.width) * page.height)
    return {};
  page.start = std::size_t(consumed) + 1;
  return page;
}

// Runs a poppler tool on the document; false when it is missing or fails.
bool RunPeer(const wchar_t* tool, std::vector<std::wstring> arguments) {
  const std::wstring program = find_program(tool);
  if (program.empty()) return false;
  StartRequest request;
  request.program = program;
  request.arguments = std::move(arguments);
  const std::optional<int> status = run_and_wait(request);
  return status && *status == 0;
}

class VectorDCTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / "vector_dc_test";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

// A printed page read back by poppler: the text is there, and the filled
// rectangle's place is dark on the rasterised page.
TEST_F(VectorDCTest, PdfPageHoldsTheDrawing) {
  const fs::path pdf = folder_ / "page.pdf";
  // A5 at 300 dots an inch: 1748 x 2480 device units.
  auto dc = VectorDC::Create(VectorDC::Kind::pdf, from_utf8(pdf.string()), 419.53, 595.28, 300);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(dc->GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 300);
  EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 1748);
  // Nothing is written in place until the document is complete.
  EXPECT_FALSE(fs::exists(pdf) && fs::file_size(pdf) > 0);
  dc->SelectObject(GetStockBrush(BLACK_BRUSH));
  dc->Rectangle(300, 300, 900, 600);
  dc->SelectObject(Brush::Hatch(HS_DIAGCROSS, RGB(255, 0, 0)));
  dc->Ellipse(300, 800, 900, 1200);
  LOGFONTW lf;
  lf.lfHeight = -80;
  lf.SetFaceName(L"ＭＳ 明朝");
  dc->SelectObject(Font(lf));
  dc->TextOut(300, 1400, L"部品表 Parts");
  EXPECT_TRUE(dc->EndPage());
  ASSERT_TRUE(dc->EndDoc());
  EXPECT_EQ(ReadAll(pdf).substr(0, 5), "%PDF-");

  const fs::path text = folder_ / "page.txt";
  ASSERT_TRUE(RunPeer(L"pdftotext", {from_utf8(pdf.string()), from_utf8(text.string())}));
  EXPECT_NE(ReadAll(text).find("部品表 Parts"), std::string::npos) << ReadAll(text);

  // At 30 DPI a device unit is a tenth of a rasterised pixel.
  const fs::path ppm = folder_ / "page";
  ASSERT_TRUE(RunPeer(L"pdftoppm", {L"-r", L"30", L"-gray", L"-singlefile", from_utf8(pdf.string()),
                                    from_utf8(ppm.string())}));
  const Grey page = ReadGrey(folder_ / "page.pgm");
  ASSERT_GT(page.width, 0);
  EXPECT_EQ(page.width, 175);
  auto grey = [&](int x, int y) { return page.At(x, y); };
  EXPECT_LT(grey(60, 45), 16);    // inside the black rectangle
  EXPECT_GT(grey(20, 20), 240);   // paper
  EXPECT_GT(grey(60, 100), 100);  // the hatched ellipse is mostly paper
}

// A pattern brush tiles its pixels from the device origin, one to a device
// unit: columns of black and white on a page rasterised a pixel a unit.
TEST_F(VectorDCTest, PatternBrushesTileTheirPixels) {
  const fs::path pdf = folder_ / "pattern.pdf";
  auto dc = VectorDC::Create(VectorDC::Kind::pdf, from_utf8(pdf.string()), 72, 72, 72);
  ASSERT_NE(dc, nullptr);
  dc->SelectObject(GetStockPen(NULL_PEN));
  dc->SelectObject(Brush::Pattern({2, 1, {0x000000, 0xFFFFFF}}));
  dc->Rectangle(10, 10, 50, 50);
  EXPECT_TRUE(dc->EndPage());
  ASSERT_TRUE(dc->EndDoc());
  const fs::path ppm = folder_ / "pattern";
  ASSERT_TRUE(RunPeer(L"pdftoppm", {L"-r", L"72", L"-gray", L"-singlefile", from_utf8(pdf.string()),
                                    from_utf8(ppm.string())}));
  const Grey page = ReadGrey(folder_ / "pattern.pgm");
  ASSERT_GT(page.width, 0);
  auto grey = [&](int x, int y) { return page.At(x, y); };
  for (int x = 20; x < 30; ++x) EXPECT_EQ(grey(x, 30) < 128, x % 2 == 0) << x;
  EXPECT_GT(grey(5, 5), 240);
}

// PostScript pages, two of them; an abandoned document leaves the old file.
TEST_F(VectorDCTest, PostScriptPagesAndAbandonedDocuments) {
  const fs::path ps = folder_ / "pages.ps";
  {
    auto dc = VectorDC::Create(VectorDC::Kind::postscript, from_utf8(ps.string()), 595, 842);
    ASSERT_NE(dc, nullptr);
    dc->Rectangle(100, 100, 500, 500);
    EXPECT_TRUE(dc->EndPage());
    dc->Ellipse(100, 100, 500, 500);
    EXPECT_TRUE(dc->EndPage());
    ASSERT_TRUE(dc->EndDoc());
  }
  const std::string written = ReadAll(ps);
  EXPECT_EQ(written.substr(0, 4), "%!PS");
  EXPECT_NE(written.find("%%Pages: 2"), std::string::npos);
  {
    auto dc = VectorDC::Create(VectorDC::Kind::postscript, from_utf8(ps.string()), 595, 842);
    ASSERT_NE(dc, nullptr);
    dc->Rectangle(0, 0, 10, 10);
  }
  EXPECT_EQ(ReadAll(ps), written);
}

}  // namespace
}  // namespace platform
