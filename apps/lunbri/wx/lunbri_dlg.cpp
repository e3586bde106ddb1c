/*
 * Builds the dialog around one view window, which owns the logic object and takes the drops.
 * Dropped names go from the drop target to the logic, and the logic calls back to show the About
 * box or to change the stacking order. The window's place is loaded at the end of construction and
 * stored when the modal loop is ended. On destruction the startup job goes first and the logic
 * next, both before the members.
 */
#include "apps/lunbri/wx/lunbri_dlg.h"

#include "apps/common/title_text.h"
#include "apps/common/wx/about_box.h"
#include "apps/common/wx/startup_job.h"
#include "apps/lunbri/lunbri_tables.h"
#include "platform/wx/wx_host.h"
#include "view/wx/wx_file_drops.h"
#include "view/wx/wx_view_window.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>

namespace {

// Loading and saving share this name; a place stored under another name would no longer be found.
constexpr wchar_t kPositionName[] = L"CLunbriDlg";

}  // namespace

LunbriDlg::LunbriDlg(bool runStartupChecks, ThumbSession::Maker maker)
    : wxDialog(nullptr, wxID_ANY, lunbri::MainDialog().caption, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX |
                   wxSTAY_ON_TOP),
      placement_(this) {
  const lunbri::MainDialogSpec& spec = lunbri::MainDialog();
  for (const lunbri::DialogButton& b : spec.buttons) {
    auto* button = new wxButton(this, b.id == 1 ? wxID_OK : wxID_CANCEL, b.text,
                                ConvertDialogToPixels(wxPoint(b.x, b.y)),
                                ConvertDialogToPixels(wxSize(b.width, b.height)));
    if (b.isDefault) button->SetDefault();
    button->Hide();
  }
  picture_ = new WxViewWindow(this);
  // CallAfter queues each posted call on the dialog's event loop, so what the worker posts runs on
  // the window's thread.
  auto core = std::make_unique<LunbriDialog>(
      picture_->Port(), [this](std::function<void()> call) { CallAfter(std::move(call)); },
      LunbriDialog::Frame{[this] { ShowAbout(); }, [this](bool top) { Order(top); }},
      std::move(maker));
  // Taken before the move below, after which picture_ is the owner; the pointer is valid until
  // SetView replaces the view.
  core_ = core.get();
  picture_->SetView(std::move(core));
  picture_->SetDropTarget(  // owned by the window
      new view::WxFileDrops([core = core_](const std::vector<std::wstring>& names) {
        core->OnDropFiles(names);
        return true;
      }));
  // The toolkit gives keys only to buttons that are shown.
  Bind(wxEVT_CHAR_HOOK, &LunbriDlg::OnCharHook, this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(picture_, 1, wxEXPAND);
  SetSizer(sizer);

  SetIcon(wxArtProvider::GetIcon(wxART_NORMAL_FILE, wxART_FRAME_ICON));
  SetTitle(Title_AddBuildStr(spec.caption, L""));
  SetClientSize(ConvertDialogToPixels(wxSize(spec.width, spec.height)));
  // The template's place is kept within the screen: the lower right corner.
  const wxRect work = wxDisplay(0u).GetClientArea();
  const wxPoint at = ConvertDialogToPixels(wxPoint(spec.x, spec.y));
  // Read after SetClientSize, so it is the outer size with the borders, which the clamping below
  // needs.
  const wxSize size = GetSize();
  // With a work area from 0 to 1919 and a window 400 wide, x is at most 1520, so a template place
  // of 1600 becomes 1520. The outer max wins when the window is larger than the screen, which
  // keeps its upper left corner visible.
  SetPosition(wxPoint(std::max(work.x, std::min(at.x, work.GetRight() + 1 - size.x)),
                      std::max(work.y, std::min(at.y, work.GetBottom() + 1 - size.y))));

  if (runStartupChecks) {
    startupJob_ = StartNetworkJob(*this, StartupChecks{false, true});
  }
  Profile profile(L"");
  // Comes after the template's place is set, so that a stored place can replace it.
  LoadWinPosition(profile, &placement_, kPositionName);
}

LunbriDlg::~LunbriDlg() {
  startupJob_.reset();
  // The logic goes while the dialog is whole: its worker posts to it.
  picture_->SetView(nullptr);
}

wxFileDropTarget* LunbriDlg::DropTarget() const {
  // The cast is unchecked and relies on the constructor having set a file drop target on the
  // picture.
  return static_cast<wxFileDropTarget*>(picture_->GetDropTarget());
}

void LunbriDlg::SavePosition() {
  Profile profile(L"");
  SaveWinPosition(profile, &placement_, kPositionName, nullptr);
}

bool LunbriDlg::Show(bool show) {
  if (show) LayOutForFirstShow(*this);
  return wxDialog::Show(show);
}

// Enter and Escape come here too, as EndDialog calls this override while the dialog is modal, so
// each of them stores the place.
void LunbriDlg::EndModal(int retCode) {
  SavePosition();
  wxDialog::EndModal(retCode);
}

void LunbriDlg::OnCharHook(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_ESCAPE:
      EndDialog(wxID_CANCEL);
      return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      EndDialog(wxID_OK);
      return;
    default:
      // Without Skip the other keys would stop here and never reach the focused window.
      event.Skip();
  }
}

void LunbriDlg::ShowAbout() {
  ui::AboutDialog about(this, lunbri::AboutBox(), GetIcon());
  // The texts are put in before the box is shown; an item without a control in it is passed over.
  Lunbri_SetAboutTexts([&about](int item, const std::wstring& text) {
    if (wxWindow* control = about.FindWindow(item)) control->SetLabel(text);
  });
  about.ShowModal();
}

// Raising does not bring the stay-on-top style back: once a call with false has cleared it, a
// later call with true only lifts the window once.
void LunbriDlg::Order(bool top) {
  if (top) {
    Raise();
    return;
  }
  // Sent to the bottom, the window stays an ordinary one from then on.
  SetWindowStyleFlag(GetWindowStyleFlag() & ~wxSTAY_ON_TOP);
  Lower();
}
