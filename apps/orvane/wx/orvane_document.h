// Orvane's document and view on wx's document/view: the document is the
// viewer's COrvaneDoc with its commands; each view is one child frame with
// the part list and the model view.
#pragma once

#include "apps/common/wx/core_document.h"
#include "apps/orvane/orvane_doc.h"
#include "apps/orvane/orvane_view.h"

#include <wx/docview.h>

class CChildFrame;
class WxViewWindow;

class OrvaneDocument : public CoreDocument<COrvaneDoc> {
 public:
  OrvaneDocument();

  // The open, then the drawing model begun beside the first picture.
  bool OnOpenDocument(const wxString& filename) override;

  // Nothing is ever written back to the opened file.
  bool Save() override { return true; }
  bool SaveAs() override { return false; }

 private:
  void OnUpload(wxCommandEvent& event);
  void OnUpdateCommand(wxUpdateUIEvent& event);
  void OnShowFolder(wxCommandEvent& event);
  void OnSendMail(wxCommandEvent& event);

  wxDECLARE_DYNAMIC_CLASS(OrvaneDocument);
};

class OrvaneView : public CoreView<COrvaneView> {
 public:
  bool OnCreate(wxDocument* doc, long flags) override;
  void OnUpdate(wxView* sender, wxObject* hint) override;
  bool OnClose(bool deleteWindow) override;
  WxViewWindow* Window() const override;

  CChildFrame* Child() const { return child_; }
  // Chooses a line of the part list, as a click on it does.
  void SelectLine(int index);

 private:
  COrvaneDoc& Document() const;

  CChildFrame* child_ = nullptr;
  bool initialised_ = false;
  wxDECLARE_DYNAMIC_CLASS(OrvaneView);
};
