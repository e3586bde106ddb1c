// The prompts and tool tips of commands whose texts are made at run time:
// a process-wide table from a command identifier to its status-bar prompt
// and its tool-tip text, asked before the built-in texts. User-interface
// thread only.
#pragma once

#include <string>

namespace view {

class Prompt1 {
 public:
  Prompt1() = default;
  Prompt1(unsigned id, std::wstring text, std::wstring tip)
      : id_(id), text_(std::move(text)), tip_(std::move(tip)) {}
  virtual ~Prompt1() = default;

  virtual int SetText(const std::wstring& text, const std::wstring& tip);
  virtual unsigned GetCommandID() const { return id_; }
  virtual std::wstring GetMessageString() const { return text_; }
  virtual std::wstring GetToolTipString() const { return tip_; }

 private:
  unsigned id_ = 0;
  std::wstring text_;
  std::wstring tip_;
};

// A tool-tip request of the window toolkit: the tool, the form of the text
// it wants (wide, or bytes of code page 932) and, once answered, the text.
struct ToolTipRequest {
  unsigned idFrom = 0;
  bool byWindow = false;  // the tool is named by its window
  unsigned windowId = 0;  // that window's control identifier
  bool wide = true;
  bool answered = false;
  std::wstring wideText;  // at most 79 characters
  std::string ansiText;   // at most 79 bytes
};

class Prompt {
 public:
  // The tool-tip buffers hold 80 units with the terminating zero.
  static constexpr std::size_t kTipBuffer = 80;

  // Index of the command's record, or -1 (also for identifiers 0 and -1).
  static long Search(unsigned commandID);
  // A copy of a record; an empty one outside the table.
  static Prompt1 GetPrompt1(long index);
  // Adds the command's record or replaces its texts.
  static int SetText(unsigned commandID, const std::wstring& text, const std::wstring& tip);
  // The texts, or empty ones.
  static std::wstring GetMessageString(unsigned commandID);
  static std::wstring GetToolTipString(unsigned commandID);
  // Sets the message only when the command has a prompt; 1.
  static int GetMessageString(unsigned nID, std::wstring& rMessage);
  // Answers the request with the command's tip, cut to the buffer; a command
  // without a tip leaves it unanswered. 1.
  static int OnToolTipText(ToolTipRequest* request);
};

}  // namespace view
