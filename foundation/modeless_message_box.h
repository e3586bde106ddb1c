// Messages that do not block the program: the text is handed to the suite's
// message-box program ("Message Box"), which shows it in a window of its own
// while the program goes on; without a main window, or when the program
// cannot be started, the logged message box shows it instead.
#pragma once

#include <string>

// Hands the text to the suite's message-box program. That program is the
// applications' own message window, which is not there yet: until it is,
// the text goes to the standard error stream, one block ended by a line
// break. True when the text was handed over.
bool StartMessageBoxProgram(const std::wstring& text);

class LessMsgBox {
public:
  // An empty message leaves the box without text.
  explicit LessMsgBox(const std::wstring& message);
  virtual ~LessMsgBox() = default;

  // An empty message is ignored (result 0) and the text stays.
  virtual int SetMessage(const std::wstring& message);
  virtual std::wstring GetMessage();
  // Shows message, or the box's text when message is empty. A text longer
  // than 10000 characters is cut, with a dotted line, and copied whole to
  // the clipboard. Returns 1.
  virtual int Show(const std::wstring& message);

private:
  std::wstring MsgText;
};

// Shows the message in a box of its own; returns 1.
int ModelessMessageBox(const std::wstring& message);
