// Printing a view: the print job's pages drawn through the view's printing
// hooks onto a printer's drawing context, as the print framework calls them
// (begin, each page, end). The window side hands each page's Cairo context
// over; PrintToPdf prints the whole document into a PDF file.
#pragma once

#include "platform/dc.h"
#include "view/zoom_view.h"

#include <string>

namespace view {

// A page in points (1/72 inch) and the resolution the view draws it at.
struct PageSetup {
  double widthPt = 595.0;  // A4
  double heightPt = 842.0;
  int dpi = 300;
};

class ViewPrintJob {
 public:
  explicit ViewPrintJob(VZoomView& view) : view_(view) {}

  // The number of pages to print when the user asked for `asked`: the view
  // may limit it.
  int Prepare(int asked);
  void Begin(platform::DC& dc);
  void PrintPage(platform::DC& dc, int page);
  void End(platform::DC& dc);

 private:
  VZoomView& view_;
  PrintInfo info_;
};

// Prints `pages` pages of the view (as many as it prints) into a PDF file,
// which is replaced only when complete. The number of pages printed, 0 when
// the file could not be written.
int PrintToPdf(VZoomView& view, const std::wstring& path, const PageSetup& setup, int pages);

}  // namespace view
