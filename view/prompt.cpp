/*
 * Keeps the run-time command texts in one table that is searched linearly, with the last hit tried
 * first. Setting a text and asking for one both go through Search, which turns a command
 * identifier into an index. Records are only appended or rewritten in place, so an index once
 * found stays good. Even a lookup may write to the table, as Search moves lastFound.
 */
#include "view/prompt.h"

#include <vector>

#include "platform/text_codec.h"

namespace view {
namespace {

struct PromptTable {
  std::vector<Prompt1> records;  // in the order of first registration
  // Only a hint: Search checks its range and identifier before using it.
  long lastFound = 0;
};

PromptTable& Table() {
  // Built at the first call, so it is ready even for callers that run during static
  // initialisation.
  static PromptTable table;
  return table;
}

}  // namespace

int Prompt1::SetText(const std::wstring& text, const std::wstring& tip) {
  text_ = text;
  tip_ = tip;
  return 1;
}

long Prompt::Search(unsigned commandID) {
  PromptTable& t = Table();
  if (commandID == 0 || commandID == unsigned(-1) || t.records.empty()) return -1;
  if (t.lastFound >= 0 && t.lastFound < long(t.records.size()) &&
      t.records[t.lastFound].GetCommandID() == commandID)
    return t.lastFound;
  for (long i = 0; i < long(t.records.size()); ++i) {
    if (t.records[i].GetCommandID() == commandID) {
      t.lastFound = i;
      return i;
    }
  }
  return -1;
}

Prompt1 Prompt::GetPrompt1(long index) {
  const PromptTable& t = Table();
  if (index < 0 || index >= long(t.records.size())) return {};
  return t.records[index];
}

int Prompt::SetText(unsigned commandID, const std::wstring& text, const std::wstring& tip) {
  const long index = Search(commandID);
  PromptTable& t = Table();
  if (index < 0) {
    t.records.emplace_back(commandID, text, tip);
  } else {
    t.records[index].SetText(text, tip);
    t.lastFound = index;
  }
  return 1;
}

std::wstring Prompt::GetMessageString(unsigned commandID) {
  const long index = Search(commandID);
  return index < 0 ? std::wstring() : GetPrompt1(index).GetMessageString();
}

std::wstring Prompt::GetToolTipString(unsigned commandID) {
  const long index = Search(commandID);
  return index < 0 ? std::wstring() : GetPrompt1(index).GetToolTipString();
}

int Prompt::GetMessageString(unsigned nID, std::wstring& rMessage) {
  std::wstring text = GetMessageString(nID);
  // An empty text leaves the caller's message as it was, and the return value is 1 either way.
  if (!text.empty()) rMessage = std::move(text);
  return 1;
}

int Prompt::OnToolTipText(ToolTipRequest* request) {
  const unsigned id = request->byWindow ? request->windowId : request->idFrom;
  const std::wstring tip = GetToolTipString(id);
  // The result is 1 here too; only the answered flag tells the caller whether a tip was given.
  if (tip.empty()) return 1;
  const std::size_t room = kTipBuffer - 1;
  if (request->wide) {
    request->wideText = tip.substr(0, room);
  } else {
    // Cut between characters, never inside a double-byte one.
    std::string bytes;
    // With 78 bytes held, a two-byte character would make 80, over the room of 79, so the tip ends
    // at 78.
    for (wchar_t c : tip) {
      const std::string one = platform::to_cp932(std::wstring_view(&c, 1), '_').bytes;
      if (bytes.size() + one.size() > room) break;
      bytes += one;
    }
    request->ansiText = std::move(bytes);
  }
  request->answered = true;
  return 1;
}

}  // namespace view
