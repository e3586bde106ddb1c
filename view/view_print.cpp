/*
 * Runs a view's printing hooks in order: Prepare settles the page count, then come Begin,
 * PrintPage for each page and End, all sharing one info_ that the view may change.
 */
#include "view/view_print.h"

#include "platform/vector_dc.h"

#include <algorithm>

namespace view {

// With 5 asked, a view that sets pages 1 to 3 gives 3 - 1 + 1 = 3. A maxPage raised above asked is
// cut back, and an empty range gives 0.
int ViewPrintJob::Prepare(int asked) {
  info_ = PrintInfo();
  info_.maxPage = asked;
  view_.OnPreparePrinting(&info_);
  return std::max(0, std::min(asked, info_.maxPage) - info_.minPage + 1);
}

namespace {

// The page's printable area in device pixels.
platform::Rect PageRect(const platform::DC& dc) {
  return {0, 0, dc.GetDeviceCaps(platform::HORZRES), dc.GetDeviceCaps(platform::VERTRES)};
}

}  // namespace

void ViewPrintJob::Begin(platform::DC& dc) {
  info_.rectDraw = PageRect(dc);
  view_.OnBeginPrinting(&dc, &info_);
}

void ViewPrintJob::PrintPage(platform::DC& dc, int page) {
  info_.curPage = page;
  info_.rectDraw = PageRect(dc);
  view_.OnPrint(&dc, &info_);
}

void ViewPrintJob::End(platform::DC& dc) { view_.OnEndPrinting(&dc, &info_); }

int PrintToPdf(VZoomView& view, const std::wstring& path, const PageSetup& setup, int pages) {
  auto dc = platform::VectorDC::Create(platform::VectorDC::Kind::pdf, path, setup.widthPt,
                                       setup.heightPt, setup.dpi);
  if (!dc) return 0;
  ViewPrintJob job(view);
  const int count = job.Prepare(pages);
  job.Begin(*dc);
  for (int page = 1; page <= count; ++page) {
    job.PrintPage(*dc, page);
    dc->EndPage();
  }
  job.End(*dc);
  // The count stands only if the document also closes successfully.
  return dc->EndDoc() ? count : 0;
}

}  // namespace view
