/*
 * Starts programs and hands documents, folders and addresses to the desktop's tools, answering in
 * the codes of the Windows shell. ShellExec and S_Exec both collect a request through setters and
 * send it to shell_request, which decides between a direct start and a handler. Codes above 32
 * mean success; lower ones are turned into a message box by the class that asked. Setters matter
 * in order: the file comes before the parameters in ShellExec, and before ExecuteProgram in
 * S_Exec. QuoteArgument and SplitArguments are counterparts, so parameters can travel as one text
 * and become separate arguments again at the start.
 */
#include "foundation/shell_exec.h"

#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/program_lookup.h"
#include "foundation/quoting.h"
#include "foundation/string_edit.h"
#include "foundation/trace_log.h"
#include "platform/host.h"
#include "platform/process.h"
#include "platform/process_identity.h"
#include "platform/text_codec.h"

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <system_error>

// SearchAppName walks this table until the row with the empty name, so that row must stay last.
// The third column is copied to isNon2QMark: 1 lets SetParamaters pass the text on without quoting
// it.
const CNV_APP_NAME cnvAppNameTable[] = {
    {L"Message Box", L"quenta-message-box", 1},
    {L"Text Editor", L"gedit", 0},
    {L"Word Processor", L"lowriter", 0},
    {L"Spreadsheet", L"localc", 0},
    {L"Presentation", L"loimpress", 0},
    {L"Image Viewer", L"eog", 0},
    {L"Image Editor", L"gimp", 0},
    {L"PDF Viewer", L"evince", 0},
    {L"Renderer", L"blender", 0},
    {L"Archiver", L"qZIP", 0},
    {L"Web Browser", L"xdg-open", 0},
    {L"", L"", 0},
};

namespace {

// Answers in the shell's terms: above 32 when the request was handed on.
constexpr int kStarted = 42;
constexpr int kFileNotFound = 2;
constexpr int kNoAssociation = 31;

// Atomic because it is shared by all requests of the process. While it is null, the program from
// the table is used unchanged.
std::atomic<ShellExec::AppSettingReader> appSettingReader{nullptr};

// Translates the error of a failed start into a shell code. Every answer here is below 33, so an
// errno without a case of its own gives 0 and still counts as a failure.
int code_of_errno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return kFileNotFound;
    case EACCES:
    case EPERM:
      return 5;
    case ENOMEM:
    case E2BIG:
      return 8;
    case ENOEXEC:
      return 11;
    default:
      return 0;
  }
}

bool has_separator(const std::wstring& name) {
  return name.find_first_of(L"/\\") != std::wstring::npos;
}

// "scheme:" with a scheme of two or more letters, digits, "+", "-" or ".".
bool is_address(const std::wstring& text) {
  const std::size_t colon = text.find(L':');
  // A colon at index 1 is taken for a drive letter, so C:\a is no address, while mailto:x with its
  // colon at 6 can be one.
  if (colon == std::wstring::npos || colon < 2) return false;
  for (std::size_t i = 0; i < colon; ++i) {
    const wchar_t c = text[i];
    const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    // Digits and signs are accepted only after the first character, which must be a letter.
    if (!letter && (i == 0 || !((c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.')))
      return false;
  }
  return true;
}

// A full path never starts with "-", so a handler cannot take it for an option.
std::wstring absolute_of(const std::wstring& path) {
  // Uses the error code form so that a failure gives an empty text instead of an exception. The
  // normalising afterwards resolves "." and ".." by text alone, without following links.
  std::error_code ec;
  const auto full =
      std::filesystem::absolute(platform::to_utf8(Path_Normalize(path)), ec).lexically_normal();
  return ec ? std::wstring() : Path_Normalize(platform::from_utf8(full.string()));
}

int start(const std::wstring& program, std::vector<std::wstring> arguments,
          const std::wstring& folder) {
  // start_detached answers 0 or an errno value. A 0 becomes kStarted, the one success code of this
  // layer.
  const int error = platform::start_detached({program, std::move(arguments), folder, L"", L""});
  return error == 0 ? kStarted : code_of_errno(error);
}

// The desktop's handler for a document, folder or address.
int hand_over(const wchar_t* tool, const std::wstring& target, const std::wstring& folder) {
  const std::wstring program = platform::find_program(tool);
  // A desktop without the tool is reported like a document without an associated program.
  if (program.empty()) return kNoAssociation;
  // The target goes over as a single argument, so blanks in a path or address do not split it.
  return start(program, {target}, folder);
}

// The request as the shell would take it: programs are started with the
// parameters split into arguments, everything else goes to its handler.
int shell_request(const std::wstring& verb_, const std::wstring& file,
                  const std::wstring& parameters, const std::wstring& folder) {
  // The verb is compared in lower case, and an empty one means open. The checks below run in a
  // fixed order: program on PATH, address, then existing file or folder.
  const std::wstring verb = String_ToLower(verb_);
  const bool open = verb.empty() || verb == L"open";
  if (file.empty()) return kFileNotFound;
  const bool exists = FileIsExist(file);
  // A bare name is a program on PATH unless it names a document here.
  if (!has_separator(file) && (!exists || platform::is_program_file(absolute_of(file)))) {
    const std::wstring program = platform::find_program(file);
    // A verb other than open does not start the program. It falls through to the checks below, as
    // does a bare name that PATH does not know, such as mailto:x.
    if (!program.empty() && open) return start(program, SplitArguments(parameters), folder);
  }
  if (!exists) {
    // Addresses are recognised only after the existence test, so a real file whose name looks like
    // one is treated as a file. They can be opened, but not printed or edited.
    if (is_address(file)) return open ? hand_over(L"xdg-open", file, folder) : kNoAssociation;
    return kFileNotFound;
  }
  const std::wstring full = absolute_of(file);
  if (full.empty()) return kFileNotFound;
  const bool isFolder = FileIsDirectory(full) != 0;
  if (verb == L"print") return isFolder ? kNoAssociation : hand_over(L"lp", full, folder);
  // Exploring a file shows the folder that holds it.
  if (verb == L"explore")
    return hand_over(L"xdg-open", isFolder ? full : Path_GetDir(full), folder);
  if (verb == L"edit") return isFolder ? kNoAssociation : hand_over(L"xdg-open", full, folder);
  if (!open) return kNoAssociation;
  // Programs are dealt with before the handler call at the end, which is left with documents and
  // folders.
  if (!isFolder && platform::is_program_file(full)) {
    // A bare name is a program on PATH only, never one of the current folder.
    return has_separator(file) ? start(full, SplitArguments(parameters), folder) : kFileNotFound;
  }
  return hand_over(L"xdg-open", full, folder);
}

// The older layer's explanations.
std::wstring explain_older(int code, const std::wstring& file, const std::wstring& parameters) {
  switch (code) {
    case 0:
      return L"The operating system is out of memory or resources.";
    case 2:
      return L"ファイルが見つかりませんでした";
    case 3:
      return L"The specified path was not found.";
    case 5:
      return L"The operating system denied access to the specified file.";
    case 8:
      return L"There was not enough memory to complete the operation.";
    case 11:
      return L"The .EXE file is invalid (non-Win32 .EXE or error in .EXE image).";
    case 26:
      return L"A sharing violation occurred.";
    case 27:
      return L"The filename association is incomplete or invalid.";
    case 28:
      return L"The DDE transaction could not be completed because the request timed out.";
    case 29:
      return L"The DDE transaction failed.";
    case 30:
      return L"The DDE transaction could not be completed because other DDE transactions were "
             L"being processed.";
    case 31:
      return L"指定されたファイル拡張子に関連付けされたプログラムがありません";
    case 32:
      return L"The specified dynamic-link library was not found.";
    default:
      return L"Error(" + file + L"," + parameters + L")\n";
  }
}

// The newer layer's explanations: English throughout.
std::wstring explain_newer(int code, const std::wstring& file, const std::wstring& parameters) {
  // Codes 2 and 31 get their own texts because the older layer has them in Japanese. The listed
  // others share the older wording, and an unlisted code gets this layer's own default.
  switch (code) {
    case 2:
      return L"The specified file was not found.";
    case 31:
      return L"There is no application associated with the given file name extension.";
    case 0:
    case 3:
    case 5:
    case 8:
    case 11:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 32:
      return explain_older(code, file, parameters);
    default:
      return L"Error\n" + file + L"\n" + parameters;
  }
}

bool is_usable(const std::wstring& path) { return FileIsExist(path, 1); }

// A name with a folder is that file; a bare name is looked up on PATH.
std::wstring program_named(const std::wstring& name) {
  // A name with a folder part is normalised first, so both kinds of separator are accepted in it.
  return has_separator(name) ? platform::find_program(Path_Normalize(name))
                             : get_which(name.c_str());
}

// A bare name of a program in the current folder: programs are never taken
// from there, so the name is looked up as a program instead.
bool program_here(const std::wstring& text) {
  return !has_separator(text) && FileIsExist(text) && platform::is_program_file(absolute_of(text));
}

// The suite's programs are installed side by side, so a bare name is first
// a program of the running program's folder (never the current folder).
std::wstring beside_running_program(const std::wstring& name) {
  const std::wstring self = platform::executable_path();
  // An empty name would make the candidate the folder itself, and a name with a separator already
  // says where to look.
  if (self.empty() || name.empty() || has_separator(name)) return {};
  const std::wstring candidate = Path_AddLastSP(Path_GetDir(self)) + name;
  return platform::is_program_file(candidate) ? candidate : std::wstring();
}

// Takes the file manager's switches off a parameter text: what is left is
// the path.
std::wstring path_of_explorer_parameters(const std::wstring& param) {
  std::wstring rest = String_TrimBoth(param);
  // Passes repeat until one removes nothing, so switches may be combined in any order. From
  // /e,/select,X the first pass takes /e, and the second takes /select, which leaves X.
  for (bool more = true; more;) {
    more = false;
    for (const wchar_t* option : {L"/select,", L"/e,", L"/n,", L"/root,"}) {
      const std::wstring prefix(option);
      if (rest.size() >= prefix.size() &&
          String_CompareNoCase(rest.substr(0, prefix.size()), prefix)) {
        rest = rest.substr(prefix.size());
        more = true;
      }
    }
  }
  // Splitting removes the quotes around the path. Only the first argument is kept, so a path with
  // blanks has to arrive quoted.
  const auto arguments = SplitArguments(rest);
  return arguments.empty() ? std::wstring() : arguments.front();
}

}  // namespace

// Encloses one argument so that SplitArguments gives back the same text. Backslashes are counted
// and held back, because how many must be written depends on whether a quote follows them.
std::wstring QuoteArgument(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // Each backslash is doubled and one more escapes the quote itself: one backslash before a
      // quote is written as three.
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L'"';
}

// Splits at blanks and tabs outside quotes. inArgument records that an argument has begun even
// when it has no characters yet, so "" yields one empty argument while blanks alone yield none.
std::vector<std::wstring> SplitArguments(const std::wstring& parameters) {
  std::vector<std::wstring> arguments;
  std::wstring current;
  bool inArgument = false;
  bool quoted = false;
  // The loop header does not advance i, since each branch consumes a different number of
  // characters.
  for (std::size_t i = 0; i < parameters.size();) {
    const wchar_t c = parameters[i];
    if (!quoted && (c == L' ' || c == L'\t')) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
      ++i;
      continue;
    }
    inArgument = true;
    if (c == L'\\') {
      std::size_t run = 0;
      while (i < parameters.size() && parameters[i] == L'\\') ++run, ++i;
      // Backslashes are special only before a quote, where two give one. Three and a quote give a
      // backslash and a literal quote. After an even run the quote is left for the next pass,
      // where it opens or closes quoting.
      if (i < parameters.size() && parameters[i] == L'"') {
        current.append(run / 2, L'\\');
        if (run % 2 == 1) {
          current += L'"';
          ++i;
        }
      } else {
        current.append(run, L'\\');
      }
      continue;
    }
    if (c == L'"') {
      // A doubled quote inside quotes is one literal quote and quoting goes on: "a""b" gives a"b.
      if (quoted && i + 1 < parameters.size() && parameters[i + 1] == L'"') {
        current += L'"';
        i += 2;
        continue;
      }
      // Quotes may begin or end inside a word, so a" "b is the single argument a b.
      quoted = !quoted;
      ++i;
      continue;
    }
    current += c;
    ++i;
  }
  // The last argument has no blank after it to store it. An unclosed quote simply runs to the end
  // of the text.
  if (inArgument) arguments.push_back(current);
  return arguments;
}

// Read by SetParamaters at the moment it is called, so set it before the parameters. A match in
// SearchAppName overwrites it.
int ShellExec::SetNon2QMark(int isNon2QMark_) {
  isNon2QMark = isNon2QMark_;
  return 1;
}

// Nonzero makes SetFile check the text exactly as given, without trimming, unquoting or a search
// for a program.
int ShellExec::SetNonSearch(int isNonSearch_) {
  isNonSearch = isNonSearch_;
  return 1;
}

int ShellExec::SetHWnd(platform::Window* hwnd) {
  hWnd = hwnd;
  return 1;
}

int ShellExec::SetOperation(const std::wstring& operation_) {
  operation = operation_;
  hasOperation = true;
  return 1;
}

// Tries the text as given, then trimmed, then without its quotes, then as a program name, going on
// only while the earlier form does not serve. The answer is 1 for a usable file. On 0 the original
// text is still stored, so that Execute can try it and the error message can show it.
int ShellExec::SetFile(const std::wstring& file_) {
  std::wstring text = file_;
  if (isNonSearch == 0 && (!FileIsExist(text) || program_here(text))) {
    text = String_TrimBoth(text);
    // Quotes are removed only if no file exists under the name with them.
    if (!FileIsExist(text) && text.size() >= 2 && text.front() == L'"' && text.back() == L'"') {
      text = text.substr(1, text.size() - 2);
    }
    // No search of nearby folders: a missing document is not replaced by
    // another file of that name. A bare name may be a program of ours or on
    // PATH.
    if ((!is_usable(text) || program_here(text)) && !text.empty() && !has_separator(text)) {
      // SearchExe answers 1 whether or not it finds something; the outcome is in foundProgram,
      // which is empty after a failed search.
      SearchExe(text);
      text = foundProgram;
    }
  }
  const bool usable = is_usable(text);
  file = usable ? text : file_;
  hasFile = true;
  return usable ? 1 : 0;
}

int ShellExec::SetParamaters(const std::wstring& paramaters_) {
  // Without a file, the first text given here becomes the file, and the answer is that of SetFile.
  if (!hasFile) return SetFile(paramaters_);
  // A text that starts with a quote is taken as already prepared. Any other is quoted as a whole
  // and so arrives as one argument: a b reaches the program as a single text, whereas "a" "b"
  // makes two.
  const bool asGiven = isNon2QMark != 0 || (!paramaters_.empty() && paramaters_.front() == L'"');
  paramaters = asGiven ? paramaters_ : QuoteArgument(paramaters_);
  hasParamaters = true;
  return 1;
}

int ShellExec::SetDirectory(const std::wstring& directory_) {
  directory = directory_;
  hasDirectory = true;
  return 1;
}

int ShellExec::SetShowCmd(int showCmd_) {
  showCmd = showCmd_;
  return 1;
}

// Prints only a file without parameters; otherwise the request runs with the operation it has. The
// answer tells whether printing was asked for, not whether it succeeded. The operation is open
// afterwards, whatever it was before.
int ShellExec::Print() {
  int printed = 0;
  if (hasFile && paramaters.empty()) {
    SetOperation(L"print");
    printed = 1;
  }
  Execute();
  SetOperation(L"open");
  return printed;
}

int ShellExec::Execute() {
  // The shell step already starts a program directly; a document is never
  // started as a program, so there is no second start to try.
  result = shell_request(hasOperation ? operation : L"", hasFile ? file : L"",
                         hasParamaters ? paramaters : L"", hasDirectory ? directory : L"");
  if (result > 32) return 1;
  const std::wstring text = explain_older(result, file, paramaters) + L"\nFile=" +
                            QuotM_Add(file, L'"') + L"\nParamaters=" + QuotM_Add(paramaters, L'"');
  LogMessageBox(text.c_str(), platform::mb_ok);
  return 0;
}

std::wstring ShellExec::GetFile() const { return file; }
std::wstring ShellExec::GetParamaters() const { return paramaters; }
std::wstring ShellExec::GetDirectory() const { return directory; }

// The table lookup may change isNon2QMark, so the application name has to be set before the
// parameters.
int ShellExec::SetAppName(const std::wstring& name) {
  appName = name;
  return SetFile(SearchAppName(name, cnvAppNameTable));
}

// Takes the working folder from the stored file, so SetFile comes first. It answers 0 and leaves
// the directory alone for a bare name, which has no folder part, and for a file that is neither
// named .exe nor a program.
int ShellExec::SetExeDirectory() {
  if (!has_separator(file)) return 0;
  if (Path_GetExtLow(file) != L"exe" && !platform::is_program_file(file)) return 0;
  return SetDirectory(Path_GetDir(file));
}

int ShellExec::SearchExe(const std::wstring& exeFile) {
  const std::wstring beside = beside_running_program(exeFile);
  if (!beside.empty()) {
    foundProgram = beside;
    return 1;
  }
  // Clearing keeps the result of an earlier search from being taken for this one.
  if (SearchExeAppPath(exeFile) == 0) foundProgram.clear();
  return 1;
}

// On failure foundProgram keeps its old value; SearchExe relies on the 0 to clear it.
int ShellExec::SearchExeAppPath(const std::wstring& exeFile) {
  const std::wstring found = program_named(exeFile);
  if (found.empty() || !is_usable(found)) return 0;
  foundProgram = found;
  return 1;
}

std::wstring ShellExec::SearchAppName(const std::wstring& name, const CNV_APP_NAME* cnvAppName) {
  std::wstring program;
  for (const CNV_APP_NAME* row = cnvAppName;
       row != nullptr && row->name != nullptr && row->name[0] != L'\0'; ++row) {
    if (name == row->name) {
      program = row->program;
      isNon2QMark = row->isNon2QMark;
      break;
    }
  }
  // Loaded once, so the null test and the call use the same pointer even if another thread changes
  // it. The reader is asked for unknown names too, with an empty program, and its answer is final.
  const AppSettingReader reader = appSettingReader.load();
  return reader != nullptr ? reader(name, program) : program;
}

void ShellExec::SetAppSettingReader(AppSettingReader reader) { appSettingReader = reader; }

S_Exec::S_Exec() = default;

bool S_Exec::SetShowCmd(int showCmd_) {
  showCmd = showCmd_;
  return true;
}

// Null withdraws an operation set earlier, and the request is then an open.
bool S_Exec::SetOperation(const wchar_t* operation_) {
  operation = operation_ == nullptr ? L"" : operation_;
  hasOperation = operation_ != nullptr;
  return true;
}

bool S_Exec::SetFile(const wchar_t* file_) {
  const std::wstring name = file_ == nullptr ? L"" : file_;
  file = name;
  // Only a bare name that is no file here is looked up. If the lookup finds nothing, the name
  // stays as given and appears in the error message.
  if (!FileIsExist(name) && !name.empty() && !has_separator(name)) {
    const std::wstring found = get_which(name.c_str());
    if (!found.empty()) file = found;
  }
  hasFile = true;
  return true;
}

bool S_Exec::SetParamaters(const wchar_t* paramaters_) {
  paramaters = paramaters_ == nullptr ? L"" : paramaters_;
  hasParamaters = paramaters_ != nullptr;
  return true;
}

bool S_Exec::Execute() {
  return Explain(shell_request(hasOperation ? operation : L"", hasFile ? file : L"",
                               hasParamaters ? paramaters : L"", directory));
}

// Starts the file as a program and never hands it to a document handler: anything that is not a
// program answers kFileNotFound. The arguments go to the start as they came; the joined text is
// kept for the message.
bool S_Exec::ExecuteProgram(const std::vector<std::wstring>& arguments) {
  std::wstring joined;
  // A quoted argument has at least its two quotes, so joined is empty only before the first one
  // and the blanks fall correctly.
  for (const auto& argument : arguments)
    joined += (joined.empty() ? L"" : L" ") + QuoteArgument(argument);
  SetParamaters(joined.c_str());
  const std::wstring program = program_named(file);
  const bool runnable = !program.empty() && platform::is_program_file(program);
  return Explain(runnable ? start(program, arguments, directory) : kFileNotFound);
}

// Turns a code into the answer of both Execute and ExecuteProgram, showing the message box on
// failure.
bool S_Exec::Explain(int code) {
  if (code > 32) return true;
  const std::wstring text = explain_newer(code, file, paramaters) + L"\nOperation=" +
                            QuotM_Add(operation, L'"') + L"\nFile=" + QuotM_Add(file, L'"') +
                            L"\nParamaters=" + QuotM_Add(paramaters, L'"');
  LogMessageBox(text.c_str(), platform::mb_ok);
  return false;
}

bool S_Exec::explorer_(const wchar_t* param) {
  // The file manager is the desktop's handler of the folder.
  SetOperation(L"explore");
  // The path is stored directly, not through SetFile, so a folder's bare name is not replaced by a
  // program of that name on PATH.
  file = path_of_explorer_parameters(param == nullptr ? L"" : param);
  hasFile = true;
  SetParamaters(nullptr);
  return Execute();
}

bool S_Exec::explorer(const wchar_t* path) {
  const std::wstring normal = Normalize(path == nullptr ? L"" : path);
  S_Exec request;
  // The quoting keeps a path with blanks whole when explorer_ splits it, and the leading quote
  // keeps the path from being read as a switch.
  return request.explorer_(QuoteArgument(normal).c_str());
}

std::wstring S_Exec::GetPathEXE(const std::wstring& name) {
  // An existing file wins over PATH. A name found in neither place comes back unchanged, so the
  // answer does not show whether the search succeeded.
  if (FileIsExist(name)) return name;
  const std::wstring found = get_which(name.c_str());
  return found.empty() ? name : found;
}

std::wstring S_Exec::Normalize(const std::wstring& path) {
  // Only existing paths are normalised, so other texts, such as addresses, keep their slashes.
  return FileIsExist(path) ? Path_Normalize(path) : path;
}

bool is_which(const wchar_t* command) { return !get_which(command).empty(); }
