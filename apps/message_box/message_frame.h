// The window of the message-box program: the text read-only in a resizable
// frame titled "Message Box", with an OK button that closes it.
#pragma once

#include <wx/frame.h>

#include <string>
#include <vector>

class wxButton;
class wxTextCtrl;

// The text the program shows for its arguments (its own name left out):
// the arguments joined by blanks, so that the whole command line shows; the
// CR LF line ends of the suite's texts become plain line ends.
std::wstring MessageText(const std::vector<std::wstring>& arguments);

class MessageFrame : public wxFrame {
 public:
  explicit MessageFrame(const std::wstring& text);

  wxTextCtrl* text() const { return text_; }
  wxButton* ok() const { return ok_; }

 private:
  wxTextCtrl* text_;
  wxButton* ok_;
};
