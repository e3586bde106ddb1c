#include "apps/corvel/wx/corvel_document.h"

#include "apps/common/command_ids.h"
#include "apps/corvel/corvel_tables.h"
#include "foundation/path.h"
#include "net/s_mail.h"
#include "view/wx/command_id.h"
#include "view/wx/view_printout.h"
#include "view/wx/wx_view_window.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>

namespace {

constexpr int kFirstViewCommand = 40000;
constexpr int kLastViewCommand = 41999;

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(CorvelDocument, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(CorvelView, wxView);

CorvelDocument::CorvelDocument() {
  Bind(wxEVT_UPDATE_UI, &CorvelDocument::OnUpdateSave, this, wxID_SAVE);
  Bind(wxEVT_MENU, &CorvelDocument::OnShowFolder, this, corvel::ID_SHOW_FOLDER);
  Bind(wxEVT_MENU, &CorvelDocument::OnSendMail, this, view::WxMenuId(cmd::ID_FILE_SEND_MAIL));
  for (int id : {corvel::ID_SHOW_FOLDER, view::WxMenuId(cmd::ID_FILE_SEND_MAIL)})
    Bind(wxEVT_UPDATE_UI, &CorvelDocument::OnUpdateNeedsFile, this, id);
}

bool CorvelDocument::OnNewDocument() {
  if (!wxDocument::OnNewDocument()) return false;
  return core_.OnNewDocument();
}

bool CorvelDocument::OnOpenDocument(const wxString& filename) {
  if (!core_.OnOpenDocument(filename.ToStdWstring())) return false;
  SetFilename(filename, true);
  Modify(false);
  SetDocumentSaved(true);
  UpdateAllViews();
  return true;
}

bool CorvelDocument::OnSaveDocument(const wxString& filename) {
  if (!core_.OnSaveDocument(filename.ToStdWstring())) return false;
  Modify(false);
  SetDocumentSaved(true);
  return true;
}

bool CorvelDocument::Save() {
  if (!core_.IsSaveEnabled()) return SaveAs();
  return OnSaveDocument(GetFilename());
}

bool CorvelDocument::SaveAs() {
  const corvel::DocumentType& type = corvel::DocType();
  const std::wstring path = core_.GetPathName();
  const wxString dir = path.empty() ? wxString() : wxString(Path_GetDir(path));
  const wxString name = path.empty() ? wxString() : wxString(Path_GetTitle(path));
  // The replacement is asked by the document, once the extension is known.
  wxFileDialog dialog(GetDocumentWindow(), wxString(L"名前を付けて保存"), dir, name,
                      wxString(type.filterName) + L"|" + type.filter, wxFD_SAVE);
  if (dialog.ShowModal() != wxID_OK) return false;
  return SaveAsPath(dialog.GetPath());
}

bool CorvelDocument::SaveAsPath(const wxString& path) {
  if (!core_.SaveAs(path.ToStdWstring())) return false;
  SetFilename(core_.GetPathName(), true);
  SetTitle(wxFileNameFromPath(core_.GetPathName()));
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

CorvelChildFrame::CorvelChildFrame(wxDocument* doc, wxView* view, wxMDIParentFrame* parent)
    : wxDocMDIChildFrame(doc, view, parent, wxID_ANY, doc->GetUserReadableName()),
      window_(new WxViewWindow(this)) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(window_, 1, wxEXPAND);
  SetSizer(sizer);
  // A child window always fills the frame, whatever was asked.
  Maximize();
}

bool CorvelView::OnCreate(wxDocument* doc, long flags) {
  if (!wxView::OnCreate(doc, flags)) return false;
  auto* parent = wxDynamicCast(wxTheApp->GetTopWindow(), wxMDIParentFrame);
  if (parent == nullptr) return false;
  auto* frame = new CorvelChildFrame(doc, this, parent);
  WxViewWindow* window = frame->ViewWindow();
  auto core =
      std::make_unique<CCorvelView>(&window->Port(), &static_cast<CorvelDocument*>(doc)->Core());
  core_ = core.get();
  window->SetView(std::move(core));
  Bind(wxEVT_MENU, &CorvelView::OnViewCommand, this, view::WxMenuId(kFirstViewCommand),
       view::WxMenuId(kLastViewCommand));
  Bind(wxEVT_UPDATE_UI, &CorvelView::OnUpdateViewCommand, this, view::WxMenuId(kFirstViewCommand),
       view::WxMenuId(kLastViewCommand));
  Bind(wxEVT_MENU, &CorvelView::OnCopy, this, wxID_COPY);
  frame->Show();
  Activate(true);
  return true;
}

WxViewWindow* CorvelView::Window() const {
  auto* frame = wxDynamicCast(GetFrame(), CorvelChildFrame);
  return frame ? frame->ViewWindow() : nullptr;
}

void CorvelView::OnUpdate(wxView*, wxObject*) {
  // The eye and display are chosen once, when the model first arrives.
  if (core_ && !updated_) {
    updated_ = true;
    core_->OnInitialUpdate();
  }
  if (WxViewWindow* window = Window()) window->Refresh(false);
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

void CorvelView::OnViewCommand(wxCommandEvent& event) {
  if (WxViewWindow* window = Window())
    window->OnCommand(event);
  else
    event.Skip();
}

void CorvelView::OnUpdateViewCommand(wxUpdateUIEvent& event) {
  if (WxViewWindow* window = Window(); window && core_)
    window->OnUpdateUi(event);
  else
    event.Skip();
}

void CorvelView::OnCopy(wxCommandEvent&) {
  if (WxViewWindow* window = Window(); window && core_)
    window->Dispatch(view::ViewMsg::Cmd(view::ID_EDIT_COPY));
}

wxPrintout* CorvelView::OnCreatePrintout() {
  if (!core_) return nullptr;
  return new WxViewPrintout(*core_, GetDocument()->GetUserReadableName());  // owned by wx
}
