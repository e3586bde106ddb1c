// Corvel's document and view on wx's document/view: the document is the
// model converter's CCorvelDoc with its commands (Save for the suite's own
// forms, Save As by the typed extension, the folder, mail); each view is a
// child window of the main frame (the shared CChildFrame without the part
// list) that shows the models in a view window.
#pragma once

#include "apps/common/wx/core_document.h"
#include "apps/corvel/corvel_doc.h"
#include "apps/corvel/corvel_view.h"

#include <wx/docview.h>

class WxViewWindow;

class CorvelDocument : public CoreDocument<CCorvelDoc> {
 public:
  CorvelDocument();

  // The open, then the drawing model begun beside the first picture.
  bool OnOpenDocument(const wxString& filename) override;

  bool OnNewDocument() override;
  bool OnSaveDocument(const wxString& filename) override;
  // Save rewrites a qmo or qx3 file; any other file goes through Save As.
  bool Save() override;
  // The file dialog of the document type; the typed extension picks the
  // format.
  bool SaveAs() override;

 private:
  // Takes the core's new path as the document's file and title; true.
  bool Saved();
  void OnUpdateSave(wxUpdateUIEvent& event);
  void OnShowFolder(wxCommandEvent& event);
  void OnSendMail(wxCommandEvent& event);
  void OnUpdateNeedsFile(wxUpdateUIEvent& event);

  wxDECLARE_DYNAMIC_CLASS(CorvelDocument);
};

class CorvelView : public CoreView<CCorvelView> {
 public:
  bool OnCreate(wxDocument* doc, long flags) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;
  bool OnClose(bool deleteWindow) override;
  WxViewWindow* Window() const override;

 private:
  bool updated_ = false;
  wxDECLARE_DYNAMIC_CLASS(CorvelView);
};
