/*
 * Records a one-line command in a work file and starts its program directly; also looks programs
 * up on the search path. c_system writes the record under the name from get_bat_name, then splits
 * the command into program and arguments, or hands it over whole when it holds interpreter syntax.
 * The record is not what gets started, and a failure to write it does not stop the start.
 */
#include "foundation/program_lookup.h"

#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/shell_exec.h"
#include "foundation/string_edit.h"
#include "foundation/string_split.h"
#include "foundation/suite_folders.h"
#include "foundation/text_file.h"
#include "platform/process.h"
#include "platform/text_codec.h"

#include <vector>

namespace {

std::wstring replace_each(std::wstring text, const std::wstring& characters, wchar_t by) {
  for (auto& c : text) {
    if (characters.find(c) != std::wstring::npos) c = by;
  }
  return text;
}

// What the command interpreter would take as a pipe, a redirection, a
// command separator or a second line: no program of ours handles them, so
// such a command is not run at all rather than run with them as arguments.
bool holds_interpreter_syntax(const std::wstring& cmd) {
  bool quoted = false;
  for (const wchar_t c : cmd) {
    // Tested before the quotes are looked at: a line break counts even inside them, while a quoted
    // "|" does not.
    if (c == L'\r' || c == L'\n') return true;
    if (c == L'"') quoted = !quoted;
    if (!quoted && (c == L'|' || c == L'&' || c == L'<' || c == L'>')) return true;
  }
  return false;
}

}  // namespace

std::wstring get_bat_name(const wchar_t* cmd) {
  const std::wstring folder = Get_Quenta_tmp_name_date(L"cmd_bat");
  if (folder.empty()) return {};
  // Made separators first, so that Path_Normalize merges runs of them before they become "_": the
  // command dir c:\tmp gives dir_c_tmp. Commands alike in their first 50 characters get the same
  // name in a folder.
  std::wstring name = Path_Normalize(replace_each(cmd == nullptr ? L"" : cmd, L"> :", L'/'), L'\\');
  name = Path_Normalize(replace_each(name, L"/\\\"", L'_'), L'\\');
  return Path_AddLastSP(folder) + name.substr(0, 50) + L".bat";
}

bool c_system(const wchar_t* cmd_) {
  const std::wstring cmd = cmd_ == nullptr ? L"" : cmd_;
  SaveS_JIS(get_bat_name(cmd.c_str()).c_str(), String_Join_Line(std::vector<std::wstring>{cmd}));
  S_Exec request;
  request.SetShowCmd(0);
  if (holds_interpreter_syntax(cmd)) {
    // The whole text goes in as the program's name, without arguments, so that no part of it is
    // run by itself.
    request.SetFile(cmd.c_str());
    request.ExecuteProgram({});
    return true;
  }
  // In a batch file "%%" stands for one percent sign.
  std::vector<std::wstring> arguments = SplitArguments(String_Change(cmd.c_str(), L"%%", L"%"));
  if (arguments.empty()) return true;
  request.SetFile(arguments.front().c_str());
  arguments.erase(arguments.begin());
  request.ExecuteProgram(arguments);
  return true;
}

std::wstring get_which(const wchar_t* command_) {
  const std::wstring text = String_TrimBoth(command_ == nullptr ? L"" : command_);
  if (text.empty()) return {};
  const std::wstring name = Path_GetName(text);
  // A path whose file is missing is still searched for by its name: "/old/gcc" goes on as "gcc".
  if (name != text && File_IsExist(text)) return text;
  if (name.find_first_of(L"\"\r\n\\/") != std::wstring::npos) return {};
  std::wstring found = platform::find_program(name);
  // The length test keeps ".exe" alone from being cut to an empty name; "GCC.EXE" is tried again
  // as "GCC".
  if (found.empty() && name.size() > 4 && Path_GetExtLow(name) == L"exe") {
    found = platform::find_program(name.substr(0, name.size() - 4));
  }
  return found;
}

bool SaveS_JIS(const wchar_t* pathName, const std::wstring& tStr) {
  if (pathName == nullptr) return false;
  const std::string bytes = platform::to_cp932(tStr, std::string_view("_")).bytes;
  return v_c_Save(pathName, std::vector<char>(bytes.begin(), bytes.end()));
}
