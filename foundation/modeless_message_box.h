// Messages that do not block the program: the text is handed to the suite's
// message-box program ("Message Box"), which shows it in a window of its own
// while the program goes on; without a main window, or when the program
// cannot be started, the logged message box shows it instead.
#pragma once

#include "foundation/shell_exec.h"

#include <string>

class LessMsgBox {
 public:
  // An empty message leaves the box without text. The first box of the
  // process finds the message-box program.
  explicit LessMsgBox(const std::wstring& message);
  virtual ~LessMsgBox() = default;

  // An empty message is ignored (result 0) and the text stays.
  virtual int SetMessage(const std::wstring& message);
  virtual std::wstring GetMessage();
  // Shows message, or the box's text when message is empty: the program
  // gets the text as its one argument. A text longer than 10000 characters
  // is cut, with a dotted line, and copied whole to the clipboard. Returns 1.
  virtual int Show(const std::wstring& message);

  // The request that starts the message-box program, shared by all boxes of
  // the process (from any thread) and keeping the program found first.
  static ShellExec SeMsgBox;

 private:
  std::wstring MsgText;
};

// Shows the message in a box of its own; returns 1.
int ModelessMessageBox(const std::wstring& message);
