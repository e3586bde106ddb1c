/*
 * Prints a view of a red cube through the printout class into a PDF file, then checks that both
 * pages have something on them. The test makes the calls of the print framework itself: device
 * context and page measures first, then the start of the document, the pages and the end. An
 * external program turns the PDF into grey images, whose dark pixels are counted.
 */
#include "view/wx/view_printout.h"

#include "tests/support/drawing_models.h"
#include "tests/support/peer_programs.h"
#include "tests/support/wx_environment.h"
#include "tests/view/fake_window.h"
#include "view/eye_change_view.h"

#include <gtest/gtest.h>

#include <wx/dcgraph.h>
#include <wx/graphics.h>

#include <cairo-pdf.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

const auto* const wx_environment = quenta_test::UseWxEnvironment();

// The printout driven as the print framework drives it, onto the Cairo
// context of a PDF file in place of a printer's.
TEST(ViewPrintoutTest, PrintsEveryPageOfTheEyeViewOntoTheJobsCairoContext) {
  quenta_test::FakeWindow window(400, 300);
  view::VEyeChgView v(&window);
  *v.GetParts() = RedCube();
  v.OnInitialUpdate();

  const std::filesystem::path pdf = std::filesystem::temp_directory_path() / "printout.pdf";
  // Cairo measures PDF pages in points: 148 by 210 mm is about 420 by 595.
  cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 420, 595);
  // The block destroys the printout and the device context before the Cairo context they draw on.
  cairo_t* cr = cairo_create(surface);
  {
    wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
    WxViewPrintout printout(v, "cube");
    printout.SetDC(&dc);
    printout.SetPPIPrinter(150, 150);
    printout.SetPageSizeMM(148, 210);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout.GetPageInfo(&minPage, &maxPage, &from, &to);
    EXPECT_EQ(minPage, 1);
    ASSERT_TRUE(printout.OnBeginDocument(1, 2));
    for (int page = 1; page <= 2; ++page) {
      ASSERT_TRUE(printout.OnPrintPage(page));
      // Ends the page; without it both pages would be drawn on top of each other.
      cairo_show_page(cr);
    }
    printout.OnEndDocument();
  }
  cairo_destroy(cr);
  // Finishing the surface completes the file, so it has to come before the converter reads it.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);

  const std::filesystem::path prefix = pdf.parent_path() / "printout";
  const PeerRun run =
      RunPeer(L"pdftoppm", {L"-r", L"20", L"-gray", pdf.wstring(), prefix.wstring()});
  ASSERT_EQ(run.status, 0) << run.output;
  for (int page = 1; page <= 2; ++page) {
    const std::filesystem::path file = prefix.string() + "-" + std::to_string(page) + ".pgm";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Skips the single whitespace after the header; otherwise each pixel would be read one byte
    // off.
    in.get();
    std::vector<unsigned char> grey(std::size_t(w) * h);
    in.read(reinterpret_cast<char*>(grey.data()), std::streamsize(grey.size()));
    long dark = 0;
    for (unsigned char g : grey) dark += g < 200 ? 1 : 0;
    EXPECT_GT(dark, 20) << "page " << page;
    in.close();
    std::filesystem::remove(file);
  }
  std::filesystem::remove(pdf);
}

}  // namespace
