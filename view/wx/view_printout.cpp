/*
 * Drives a view's print job from wx's printing callbacks: the page count is settled first, then
 * the job is begun, asked for single pages and ended. Each step after the count wraps the print
 * DC's current Cairo context in a new vector DC, so no drawing context is kept between callbacks.
 */
#include "view/wx/view_printout.h"

#include <algorithm>

#include <wx/dc.h>

namespace {

// Pages the user may ask for before the view limits them.
constexpr int kMaxPages = 9999;

}  // namespace

WxViewPrintout::WxViewPrintout(view::VZoomView& view, const wxString& title)
    : wxPrintout(title), job_(view) {}

void WxViewPrintout::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) {
  // At least one page is reported even when the job prepares none, so HasPage still accepts page
  // 1.
  pages_ = std::max(job_.Prepare(kMaxPages), 1);
  *minPage = *selPageFrom = 1;
  *maxPage = *selPageTo = pages_;
}

std::unique_ptr<platform::VectorDC> WxViewPrintout::PageDC() {
  wxDC* dc = GetDC();
  if (dc == nullptr) return nullptr;
  auto* cr = static_cast<cairo_t*>(dc->GetImpl()->GetCairoContext());
  int widthMm = 0, heightMm = 0, dpiX = 0, dpiY = 0;
  GetPageSizeMM(&widthMm, &heightMm);
  GetPPIPrinter(&dpiX, &dpiY);
  // A point is 1/72 inch: A4's 210 mm width becomes about 595.3 points.
  constexpr double kPointsPerMm = 72.0 / 25.4;
  return platform::VectorDC::ForContext(cr, widthMm * kPointsPerMm, heightMm * kPointsPerMm,
                                        dpiX > 0 ? dpiX : 300);
}

bool WxViewPrintout::OnBeginDocument(int startPage, int endPage) {
  if (!wxPrintout::OnBeginDocument(startPage, endPage)) return false;
  if (auto dc = PageDC()) job_.Begin(*dc);
  return true;
}

bool WxViewPrintout::OnPrintPage(int page) {
  auto dc = PageDC();
  if (!dc) return false;
  job_.PrintPage(*dc, page);
  return true;
}

void WxViewPrintout::OnEndDocument() {
  // The job ends first, because the base call closes the document.
  if (auto dc = PageDC()) job_.End(*dc);
  wxPrintout::OnEndDocument();
}
