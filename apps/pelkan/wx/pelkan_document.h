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

class PelkanView : public CoreView<CPelkanView> {
 public:
  bool OnCreate(wxDocument* doc, long flags) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;
  bool OnClose(bool deleteWindow) override;
  WxViewWindow* Window() const override;

 private:
  wxDECLARE_DYNAMIC_CLASS(PelkanView);
};
