// The toolkit's document and view over a program's own document and view
// classes (the cores). Opening reads through the document's core, and the
// document then takes the name the core settled on for the file (its
// absolute form) and starts unmodified: the programs' models are written
// only on request. The view's core draws in a view window, which paints
// itself, prints the current display and copies it to the clipboard.
#pragma once

#include "view/wx/view_printout.h"
#include "view/wx/wx_view_window.h"
#include "view/zoom_view.h"

#include <wx/docview.h>

template <class DocCore>
class CoreDocument : public wxDocument {
 public:
  DocCore& Core() { return core_; }

  bool OnOpenDocument(const wxString& filename) override {
    if (!core_.OnOpenDocument(filename.ToStdWstring())) return false;
    SetFilename(core_.GetPathName(), true);
    Modify(false);
    SetDocumentSaved(true);
    UpdateAllViews();
    return true;
  }
  // Nothing was changed that closing could lose: it asks nothing.
  bool IsModified() const override { return false; }

 protected:
  DocCore core_;
};

template <class ViewCore>
class CoreView : public wxView {
 public:
  void OnDraw(wxDC*) override {}  // the view window paints itself
  // Printing and its preview draw the current display through the chain.
  wxPrintout* OnCreatePrintout() override {
    if (!core_) return nullptr;
    return new WxViewPrintout(*core_, GetDocument()->GetUserReadableName());  // owned by wx
  }

  ViewCore* Core() const { return core_; }
  // The window that shows the view; null while there is none.
  virtual WxViewWindow* Window() const = 0;
  // The picture of the current display, with its metafile recordings, on
  // the clipboard (the chain's Copy); false when the clipboard could not
  // be opened.
  bool CopyToClipboard() {
    WxViewWindow* window = Window();
    return core_ && window && window->Dispatch(view::ViewMsg::Cmd(view::ID_EDIT_COPY)) != 0;
  }

 protected:
  CoreView() {
    Bind(
        wxEVT_MENU, [this](wxCommandEvent&) { CopyToClipboard(); }, wxID_COPY);
  }

  ViewCore* core_ = nullptr;  // owned by the view window
};
