#include "apps/pelkan/wx/pelkan_document.h"

#include "apps/common/command_ids.h"
#include "apps/pelkan/wx/main_frame.h"
#include "foundation/path.h"
#include "foundation/shell_exec.h"
#include "platform/host.h"
#include "view/wx/command_id.h"
#include "view/wx/wx_view_window.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/utils.h>

namespace {

constexpr int kFirstConvert = 32031;
constexpr int kLastConvert = 32089;
constexpr int kFirstViewCommand = 40931;
constexpr int kLastViewCommand = 41999;

// "EMF|*.emf|..." as wx's "EMF (*.emf)|*.emf|..." without the closing "||".
wxString WxFilter(const std::wstring& filter) {
  wxString out;
  std::wstring rest = filter;
  while (!rest.empty() && rest != L"|") {
    const auto a = rest.find(L'|');
    const auto b = rest.find(L'|', a + 1);
    if (a == std::wstring::npos || b == std::wstring::npos) break;
    if (!out.empty()) out += L"|";
    out += rest.substr(0, a) + L"|" + rest.substr(a + 1, b - a - 1);
    rest = rest.substr(b + 1);
  }
  return out;
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(PelkanDocument, wxDocument);
wxIMPLEMENT_DYNAMIC_CLASS(PelkanView, wxView);

PelkanDocument::PelkanDocument() {
  core_.firstView = [this]() -> CPelkanView* {
    auto* view = wxDynamicCast(GetFirstView(), PelkanView);
    return view ? view->Core() : nullptr;
  };
  core_.addRecentFile = [](const std::wstring& path, const std::wstring& preview) {
    auto* frame = wxDynamicCast(wxTheApp->GetTopWindow(), MainFrame);
    return frame == nullptr || frame->AddRecentFile(path, preview);
  };
  // The preview waits until the view window has shown the model; the
  // recent files then show it too.
  core_.runAfterShown = [](std::function<void()> work) {
    auto* frame = wxDynamicCast(wxTheApp->GetTopWindow(), MainFrame);
    if (frame == nullptr || frame->ViewWindow() == nullptr) return work();
    frame->ViewWindow()->CallAfterPaint([frame, work = std::move(work)] {
      work();
      frame->RecentFiles().UpdateMenu();
    });
  };
  // The drawing model of a solid is made on a worker beside the first
  // picture, and taken from the main loop; the view then shows it as an
  // open does.
  core_.postToWindow = [](std::function<void()> call) { wxTheApp->CallAfter(std::move(call)); };
  core_.drawingArrived = [this] { UpdateAllViews(); };
  Bind(wxEVT_MENU, &PelkanDocument::OnConvert, this, view::WxMenuId(kFirstConvert),
       view::WxMenuId(kLastConvert));
  Bind(wxEVT_UPDATE_UI, &PelkanDocument::OnUpdateConvert, this, view::WxMenuId(kFirstConvert),
       view::WxMenuId(kLastConvert));
  Bind(wxEVT_UPDATE_UI, &PelkanDocument::OnUpdateConvert, this, view::WxMenuId(ID_FILE_EXPORT));
  Bind(wxEVT_MENU, &PelkanDocument::OnExport, this, view::WxMenuId(ID_FILE_EXPORT));
  Bind(wxEVT_MENU, &PelkanDocument::OnShowFolder, this, ID_SHOW_FOLDER);
  Bind(wxEVT_MENU, &PelkanDocument::OnUpload, this, view::WxMenuId(ID_UPLOAD_FIRST),
       view::WxMenuId(ID_UPLOAD_LAST));
}

bool PelkanDocument::OnNewDocument() {
  if (!wxDocument::OnNewDocument()) return false;
  return core_.OnNewDocument();
}

void PelkanDocument::OnConvert(wxCommandEvent& event) {
  core_.OnConvertCommand(view::MenuCommand(event.GetId()));
}

void PelkanDocument::OnUpload(wxCommandEvent& event) {
  // The upload runs in the command: the window waits for the server.
  wxBusyCursor busy;
  core_.OnUploadCommand(view::MenuCommand(event.GetId()));
}

void PelkanDocument::OnUpdateConvert(wxUpdateUIEvent& event) {
  event.Enable(core_.IsCommandEnabled(view::MenuCommand(event.GetId())));
}

void PelkanDocument::OnExport(wxCommandEvent&) {
  // The formats offered depend on the drawing model.
  core_.FinishDrawing();
  const std::wstring name = core_.ExportDefaultName();
  wxFileDialog dialog(nullptr, CPelkanDoc::ExportTitle(), Path_GetDir(name), Path_GetName(name),
                      WxFilter(core_.ExportFilter()),
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT | wxRESIZE_BORDER);
  if (dialog.ShowModal() != wxID_OK) return;
  core_.ConvertTo(dialog.GetPath().ToStdWstring());
}

void PelkanDocument::OnShowFolder(wxCommandEvent&) {
  const std::wstring path = core_.GetPathName();
  if (path.empty()) return;
  // The file manager opens the document's folder.
  S_Exec::explorer(path.c_str());
}

bool PelkanView::OnCreate(wxDocument* doc, long flags) {
  if (!wxView::OnCreate(doc, flags)) return false;
  WxViewWindow* window = Window();
  if (window == nullptr) return false;
  auto core = std::make_unique<CPelkanView>(&window->Port());
  core_ = core.get();
  auto& document = static_cast<PelkanDocument&>(*doc).Core();
  core_->SetModels(document.ViewParts(), document.ViewMesh());
  core_->SetDrawingToCome([&document] { return document.DrawingToCome(); },
                          [&document] { document.FinishDrawing(); });
  window->SetView(std::move(core));
  ForwardViewCommands(*this, kFirstViewCommand, kLastViewCommand,
                      [this] { return core_ ? Window() : nullptr; });
  // The view prints whatever it shows; the printer's set-up is the
  // framework's page set-up.
  for (int id : {wxID_PRINT, wxID_PREVIEW, wxID_PRINT_SETUP})
    Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(true); }, id);
  SetFrame(wxTheApp->GetTopWindow());
  Activate(true);
  return true;
}

WxViewWindow* PelkanView::Window() const {
  auto* frame = wxDynamicCast(wxTheApp->GetTopWindow(), MainFrame);
  return frame ? frame->ViewWindow() : nullptr;
}

void PelkanView::OnUpdate(wxView*, wxObject*) {
  if (core_) core_->OnInitialUpdate();
  // Painted anew: a picture the window painted before the model was there
  // (while the file was read) must not stay.
  if (WxViewWindow* window = Window()) window->Port().Invalidate(false);
}

bool PelkanView::OnClose(bool deleteWindow) {
  if (!wxView::OnClose(deleteWindow)) return false;
  // The window outlives the document: it shows nothing until the next one.
  if (WxViewWindow* window = Window(); window && core_) {
    window->SetView(std::make_unique<CPelkanView>(&window->Port()));
    window->Refresh(false);
  }
  core_ = nullptr;
  return true;
}
