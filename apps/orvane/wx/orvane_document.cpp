#include "apps/orvane/wx/orvane_document.h"

#include "apps/common/command_ids.h"
#include "apps/orvane/name_list.h"
#include "apps/orvane/orvane_tables.h"
#include "apps/orvane/wx/mdi_frames.h"
#include "net/s_mail.h"
#include "view/wx/command_id.h"
#include "view/wx/wx_view_window.h"

#include <wx/app.h>

namespace {

CMainFrame* MainFrame() { return wxDynamicCast(wxTheApp->GetTopWindow(), CMainFrame); }

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(OrvaneDocument, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(OrvaneView, wxView);

OrvaneDocument::OrvaneDocument() {
  core_.addRecentFile = [](const std::wstring& path, const std::wstring& preview) {
    CMainFrame* frame = MainFrame();
    return frame == nullptr || frame->AddRecentFile(path, preview);
  };
  // The drawing model of a solid is made on a worker beside the first
  // picture, and taken from the main loop; the views then show it.
  core_.postToWindow = [](std::function<void()> call) { wxTheApp->CallAfter(std::move(call)); };
  core_.drawingArrived = [this] { UpdateAllViews(); };
  Bind(wxEVT_MENU, &OrvaneDocument::OnUpload, this, view::WxMenuId(ID_UPLOAD_COPY),
       view::WxMenuId(ID_UPLOAD_OPEN));
  Bind(wxEVT_UPDATE_UI, &OrvaneDocument::OnUpdateCommand, this, view::WxMenuId(ID_UPLOAD_COPY),
       view::WxMenuId(ID_UPLOAD_OPEN));
  for (int id : {cmd::ID_FILE_SAVE, cmd::ID_FILE_SAVE_AS})
    Bind(wxEVT_UPDATE_UI, &OrvaneDocument::OnUpdateCommand, this, view::WxMenuId(id));
  Bind(wxEVT_MENU, &OrvaneDocument::OnShowFolder, this, view::WxMenuId(ID_SHOW_FOLDER));
  Bind(wxEVT_MENU, &OrvaneDocument::OnSendMail, this, view::WxMenuId(cmd::ID_FILE_SEND_MAIL));
}

bool OrvaneDocument::OnOpenDocument(const wxString& filename) {
  if (!CoreDocument::OnOpenDocument(filename)) return false;
  // Begun once the model's first picture is on the screen.
  if (core_.DrawingToCome()) CChildFrame::AfterFirstPicture(*this, core_.BeginDrawingLater());
  return true;
}

void OrvaneDocument::OnUpload(wxCommandEvent& event) {
  static constexpr wchar_t kActions[] = {L'c', L's', L'o'};
  const int index = view::MenuCommand(event.GetId()) - ID_UPLOAD_COPY;
  core_.Upload_Share(kActions[index]);
}

void OrvaneDocument::OnUpdateCommand(wxUpdateUIEvent& event) {
  event.Enable(core_.IsCommandEnabled(view::MenuCommand(event.GetId())));
}

void OrvaneDocument::OnShowFolder(wxCommandEvent&) { core_.OnExplorer(); }

void OrvaneDocument::OnSendMail(wxCommandEvent&) {
  // The model file as the attachment of a new mail.
  S_Mail mail;
  mail.AddPathName(std::vector<std::wstring>{core_.GetPathName()});
  mail.Send();
}

COrvaneDoc& OrvaneView::Document() const {
  return static_cast<OrvaneDocument*>(GetDocument())->Core();
}

bool OrvaneView::OnCreate(wxDocument* doc, long flags) {
  if (!wxView::OnCreate(doc, flags)) return false;
  CMainFrame* frame = MainFrame();
  if (frame == nullptr) return false;
  ChildSpec spec;
  spec.menu = orvane::DocumentMenu();
  spec.nameList = true;
  spec.paneInitialText = ui::FindString(orvane::Strings(), ID_CHILD_PANE);
  child_ = new CChildFrame(doc, this, frame, std::move(spec));
  SetFrame(child_);
  WxViewWindow* window = child_->ViewWindow();
  auto core = std::make_unique<COrvaneView>(&window->Port(), &Document());
  core_ = core.get();
  COrvaneDoc& document = Document();
  core_->SetDrawingToCome([&document] { return document.DrawingToCome(); },
                          [&document] { document.FinishDrawing(); });
  window->SetView(std::move(core));
  child_->NameView()->onSelect = [this](int index) { SelectLine(index); };
  child_->paneText = [this](bool listActive) {
    return listActive || core_ == nullptr ? NameListPaneText(Document()) : core_->GetPaneText();
  };

  ForwardViewCommands(*this, kFirstViewCommand, kLastViewCommand,
                      [this] { return child_ && core_ ? child_->ViewWindow() : nullptr; });
  // A second window of an open document shows it at once.
  if (!Document().GetPathName().empty()) OnUpdate(nullptr, nullptr);
  child_->Show();
  // The new tab comes to the front, its menu in the frame's bar.
  child_->Activate();
  Activate(true);
  // The new tab has its size before the file's reading reports progress.
  LayOutNow(*frame);
  return true;
}

void OrvaneView::OnUpdate(wxView* sender, wxObject*) {
  if (core_ == nullptr || sender == this) return;
  // The list and the view are filled once, when the model was read.
  if (!initialised_) {
    initialised_ = true;
    child_->NameView()->SetLines(NameListLines(Document()));
    core_->OnInitialUpdate();
  }
  // The model's picture is drawn again, with the highlight as it is now.
  child_->ViewWindow()->Port().Invalidate(false);
}

void OrvaneView::SelectLine(int index) {
  if (!SelectNameListLine(Document(), index)) return;
  // Every view of the document redraws the highlight.
  GetDocument()->UpdateAllViews(nullptr);
  if (child_->NameView()->GetSelection() != index) child_->NameView()->SetSelection(index);
}

bool OrvaneView::OnClose(bool deleteWindow) {
  if (!wxView::OnClose(deleteWindow)) return false;
  Activate(false);
  core_ = nullptr;
  if (deleteWindow && child_) {
    child_->paneText = nullptr;
    child_->Destroy();
    SetFrame(nullptr);
  }
  child_ = nullptr;
  return true;
}

WxViewWindow* OrvaneView::Window() const { return child_ ? child_->ViewWindow() : nullptr; }
