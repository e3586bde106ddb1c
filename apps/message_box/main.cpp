// The message-box program: shows its whole command line (the modeless
// message boxes pass their text as one argument) in a resizable window of
// its own, so that the program that started it goes on at once. It ends
// when its window is closed.
#include "foundation/command_line.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace {

// The arguments after the program's own name, joined by blanks. The text of
// a box was written for Windows: its CR LF line ends become plain ones.
std::wstring shown_text() {
  std::vector<std::wstring> args = get_arg();
  if (!args.empty()) args.erase(args.begin());
  std::wstring text;
  for (const std::wstring& arg : args) text += (text.empty() ? L"" : L" ") + arg;
  std::wstring plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    plain += text[i];
  }
  return plain;
}

class MessageFrame : public wxFrame {
public:
  explicit MessageFrame(const std::wstring& text)
      : wxFrame(nullptr, wxID_ANY, L"Message Box", wxDefaultPosition, wxSize(520, 360)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* message = new wxTextCtrl(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE | wxTE_READONLY);
    auto* ok = new wxButton(this, wxID_OK, L"OK");
    sizer->Add(message, 1, wxEXPAND | wxALL, 8);
    sizer->Add(ok, 0, wxALIGN_CENTER | wxBOTTOM, 8);
    SetSizer(sizer);
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    ok->SetDefault();
    ok->SetFocus();
  }
};

class MessageBoxApp : public wxApp {
public:
  bool OnInit() override {
    // wxWidgets owns its windows: the frame deletes itself when closed.
    auto* frame = new MessageFrame(shown_text());
    frame->Show();
    return true;
  }
};

}  // namespace

wxIMPLEMENT_APP(MessageBoxApp);
