// Pelkan's document and view on wx's document/view: the document is the
// converter's CPelkanDoc with its commands, the view shows its models in the
// main frame's view window and copies the picture to the clipboard.
#pragma once

#include "apps/common/wx/core_document.h"
#include "apps/pelkan/pelkan_doc.h"
#include "apps/pelkan/pelkan_view.h"

#include <wx/docview.h>

class WxViewWindow;

class PelkanDocument : public CoreDocument<CPelkanDoc> {
 public:
  PelkanDocument();

  bool OnNewDocument() override;
  // Nothing is ever written back to the opened file.
  bool Save() override { return true; }

 private:
  void OnConvert(wxCommandEvent& event);
  void OnUpdateConvert(wxUpdateUIEvent& event);
  void OnUpload(wxCommandEvent& event);
  void OnExport(wxCommandEvent& event);
  void OnShowFolder(wxCommandEvent& event);

  wxDECLARE_DYNAMIC_CLASS(PelkanDocument);
};

class PelkanView : public wxView {
 public:
  bool OnCreate(wxDocument* doc, long flags) override;
  void OnDraw(wxDC*) override {}  // the view window paints itself
  void OnUpdate(wxView* sender, wxObject* hint) override;
  bool OnClose(bool deleteWindow) override;
  // Printing and its preview draw the current display through the chain.
  wxPrintout* OnCreatePrintout() override;

  CPelkanView* Core() const { return core_; }
  // The picture of the current display as a bitmap on the clipboard; false
  // when the clipboard could not be opened.
  bool CopyToClipboard();

 private:
  void OnCopy(wxCommandEvent& event);
  WxViewWindow* Window() const;

  CPelkanView* core_ = nullptr;  // owned by the view window
  wxDECLARE_DYNAMIC_CLASS(PelkanView);
};
