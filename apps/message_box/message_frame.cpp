/*
 * Joins the program's arguments into one text and shows it in a read-only field that grows with
 * the frame, above a centred OK button.
 */
#include "apps/message_box/message_frame.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

std::wstring MessageText(const std::vector<std::wstring>& arguments) {
  std::wstring joined;
  // The blank depends on what is joined so far, so empty arguments at the start add none: "", "a",
  // "b" gives "a b".
  for (const std::wstring& argument : arguments) joined += (joined.empty() ? L"" : L" ") + argument;
  std::wstring text;
  for (std::size_t i = 0; i < joined.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays, also at the very end, where the
    // bounds test stops the look ahead.
    if (joined[i] == L'\r' && i + 1 < joined.size() && joined[i + 1] == L'\n') continue;
    text += joined[i];
  }
  return text;
}

// wxWidgets owns the windows it is given: the frame its children, and the
// frame itself deletes itself once closed.
MessageFrame::MessageFrame(const std::wstring& text)
    : wxFrame(nullptr, wxID_ANY, L"Message Box", wxDefaultPosition, wxSize(520, 360)),
      text_(new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxTE_READONLY)),
      ok_(new wxButton(this, wxID_OK, L"OK")) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(text_, 1, wxEXPAND | wxALL, 8);
  sizer->Add(ok_, 0, wxALIGN_CENTER | wxBOTTOM, 8);
  SetSizer(sizer);
  ok_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
  ok_->SetDefault();
  ok_->SetFocus();
}
