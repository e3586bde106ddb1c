#include "apps/corvel/wx/corvel_document.h"

#include "apps/common/command_ids.h"
#include "apps/corvel/corvel_tables.h"
#include "apps/orvane/wx/mdi_frames.h"
#include "net/s_mail.h"
#include "view/wx/command_id.h"
#include "view/wx/wx_view_window.h"

#include <wx/app.h>

wxIMPLEMENT_DYNAMIC_CLASS(CorvelDocument, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CorvelView, wxView);

CorvelDocument::CorvelDocument() {
  // The drawing model of a solid is made on a worker beside the first
  // picture, and taken from the main loop; the views then show it.
  core_.postToWindow = [](std::function<void()> call) { wxTheApp->CallAfter(std::move(call)); };
  core_.drawingArrived = [this] { UpdateAllViews(); };
  Bind(wxEVT_UPDATE_UI, &CorvelDocument::OnUpdateSave, this, wxID_SAVE);
  Bind(wxEVT_MENU, &CorvelDocument::OnShowFolder, this, view::WxMenuId(corvel::ID_SHOW_FOLDER));
  Bind(wxEVT_MENU, &CorvelDocument::OnSendMail, this, view::WxMenuId(cmd::ID_FILE_SEND_MAIL));
  for (int id : {view::WxMenuId(corvel::ID_SHOW_FOLDER), view::WxMenuId(cmd::ID_FILE_SEND_MAIL)})
    Bind(wxEVT_UPDATE_UI, &CorvelDocument::OnUpdateNeedsFile, this, id);
}

bool CorvelDocument::OnNewDocument() {
  if (!wxDocument::OnNewDocument()) return false;
  return core_.OnNewDocument();
}

bool CorvelDocument::OnOpenDocument(const wxString& filename) {
  if (!CoreDocument::OnOpenDocument(filename)) return false;
  // Begun once the model's first picture is on the screen.
  if (core_.DrawingToCome()) CChildFrame::AfterFirstPicture(*this, core_.BeginDrawingLater());
  return true;
}

bool CorvelDocument::OnSaveDocument(const wxString& filename) {
  if (!core_.OnSaveDocument(filename.ToStdWstring())) return false;
  Modify(false);
  SetDocumentSaved(true);
  return true;
}

bool CorvelDocument::Save() {
  // Save is there for the suite's own forms only; any other document is
  // written with Save As, not by its key.
  if (!core_.IsSaveEnabled()) return false;
  return OnSaveDocument(GetFilename());
}

bool CorvelDocument::SaveAs() { return core_.OnFileSaveAs() && Saved(); }

bool CorvelDocument::Saved() {
  // The title first: the views take it when told of the new file.
  SetTitle(wxFileNameFromPath(core_.GetPathName()));
  SetFilename(core_.GetPathName(), true);
  Modify(false);
  SetDocumentSaved(true);
  if (wxDocManager* manager = GetDocumentManager()) manager->AddFileToHistory(core_.GetPathName());
  return true;
}

void CorvelDocument::OnUpdateSave(wxUpdateUIEvent& event) { event.Enable(core_.IsSaveEnabled()); }

void CorvelDocument::OnShowFolder(wxCommandEvent&) { core_.OnExplorer(); }

void CorvelDocument::OnSendMail(wxCommandEvent&) {
  S_Mail mail;
  mail.AddPathName(std::vector<std::wstring>{core_.GetPathName()});
  mail.Send();
}

void CorvelDocument::OnUpdateNeedsFile(wxUpdateUIEvent& event) {
  event.Enable(!core_.GetPathName().empty());
}

bool CorvelView::OnCreate(wxDocument* doc, long flags) {
  if (!wxView::OnCreate(doc, flags)) return false;
  auto* parent = wxDynamicCast(wxTheApp->GetTopWindow(), CMainFrame);
  if (parent == nullptr) return false;
  ChildSpec spec;
  spec.menu = corvel::DocumentMenu();
  auto* frame = new CChildFrame(doc, this, parent, std::move(spec));
  WxViewWindow* window = frame->ViewWindow();
  auto core =
      std::make_unique<CCorvelView>(&window->Port(), &static_cast<CorvelDocument*>(doc)->Core());
  core_ = core.get();
  CCorvelDoc& document = static_cast<CorvelDocument*>(doc)->Core();
  core_->SetDrawingToCome([&document] { return document.DrawingToCome(); },
                          [&document] { document.FinishDrawing(); });
  window->SetView(std::move(core));
  ForwardViewCommands(*this, kFirstViewCommand, kLastViewCommand,
                      [this] { return core_ ? Window() : nullptr; });
  frame->Show();
  Activate(true);
  // The new tab has its size before the file's reading reports progress.
  LayOutNow(*parent);
  return true;
}

WxViewWindow* CorvelView::Window() const {
  auto* frame = wxDynamicCast(GetFrame(), CChildFrame);
  return frame ? frame->ViewWindow() : nullptr;
}

void CorvelView::OnUpdate(wxView*, wxObject*) {
  // The eye and display are chosen once, when the model first arrives.
  if (core_ && !updated_) {
    updated_ = true;
    core_->OnInitialUpdate();
  }
  // Painted anew: a picture the window painted before the model was there
  // (while the file was read) must not stay.
  if (WxViewWindow* window = Window()) window->Port().Invalidate(false);
}

bool CorvelView::OnClose(bool deleteWindow) {
  if (!wxView::OnClose(deleteWindow)) return false;
  Activate(false);
  core_ = nullptr;
  if (deleteWindow && GetFrame()) {
    GetFrame()->Destroy();
    SetFrame(nullptr);
  }
  return true;
}
