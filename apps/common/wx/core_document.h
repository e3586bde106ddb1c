// A document of the toolkit's document/view over a program's own document
// class (the core): opening reads through the core, and the document then
// takes the name the core settled on for the file (its absolute form) and
// starts unmodified. The programs' models are written only on request.
#pragma once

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
