// A view printed by the desktop's print framework: the printout hands each
// page's Cairo context to the view's printing hooks. GTK's print dialog
// gives the preview and printing to PDF.
#pragma once

#include "platform/vector_dc.h"
#include "view/view_print.h"

#include <wx/print.h>

class WxViewPrintout : public wxPrintout {
 public:
  // The view must outlive the printout.
  WxViewPrintout(view::VZoomView& view, const wxString& title);

  void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;
  bool HasPage(int page) override { return page >= 1 && page <= pages_; }
  bool OnBeginDocument(int startPage, int endPage) override;
  bool OnPrintPage(int page) override;
  void OnEndDocument() override;

 private:
  // A drawing context on the current page of the print job's context.
  std::unique_ptr<platform::VectorDC> PageDC();

  view::ViewPrintJob job_;
  int pages_ = 1;
};
