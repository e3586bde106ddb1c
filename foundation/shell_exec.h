// Handing a document, folder or address to the desktop (xdg-open for the
// verbs "open", "explore" and "edit", lp for "print") or starting a program,
// as the older layer's ShellExec and the newer S_Exec request it. Programs
// always get an argument vector; a program is found by its full path or on
// PATH only, and a document is never started as a program. A refused request
// is explained in the logged message box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Window;
}

// One argument in double quotes by the rules programs use to split their
// command line: a quote inside is preceded by a backslash, and each run of
// backslashes before a quote (or before the closing quote) is doubled.
std::wstring QuoteArgument(const std::wstring& argument);
// The arguments of a parameter text by the same rules: blanks and tabs
// separate outside quotes, 2n backslashes and a quote give n backslashes and
// open or close a quoted part, 2n+1 give n and a literal quote, "" inside a
// quoted part is a literal quote; other backslashes stand for themselves.
std::vector<std::wstring> SplitArguments(const std::wstring& parameters);

// One row of an application table: a name that callers use, the program it
// stands for and whether parameters go to it unquoted. A table ends with a
// row whose name is empty.
struct CNV_APP_NAME {
  const wchar_t* name;
  const wchar_t* program;
  std::int32_t isNon2QMark;
};

// The built-in application table.
extern const CNV_APP_NAME cnvAppNameTable[];

// Whether a program of that name is on PATH.
bool is_which(const wchar_t* command);

// The older layer's shell request. Pointers of the original are kept as
// "set" flags: a verb, file, parameters or folder that was never set is
// passed as none.
class ShellExec {
 public:
  // Constant: the process-wide request of the message boxes is ready before
  // any other static object could use it.
  ShellExec() = default;
  virtual ~ShellExec() = default;

  virtual int SetNon2QMark(int isNon2QMark);
  virtual int SetNonSearch(int isNonSearch);
  virtual int SetHWnd(platform::Window* hwnd);
  virtual int SetOperation(const std::wstring& operation);
  // 1 when a usable file or folder was found, else 0 (the argument is then
  // stored unchanged).
  virtual int SetFile(const std::wstring& file);
  // Before any file is set this sets the file instead.
  virtual int SetParamaters(const std::wstring& paramaters);
  virtual int SetDirectory(const std::wstring& directory);
  virtual int SetShowCmd(int showCmd);
  // Prints the file when no parameters are set (result 1); the verb is
  // "open" afterwards in any case.
  virtual int Print();
  virtual int Execute();
  virtual std::wstring GetFile() const;
  virtual std::wstring GetParamaters() const;
  virtual std::wstring GetDirectory() const;
  virtual int SetAppName(const std::wstring& name);
  // For a program file the working folder becomes the program's folder.
  virtual int SetExeDirectory();
  // Looks a bare program name up in the running program's folder, then on
  // PATH; always 1, the result (possibly empty) is kept as the found program.
  virtual int SearchExe(const std::wstring& exeFile);
  // 1 when PATH gave a usable program; the registered application paths of
  // the original are the PATH here.
  virtual int SearchExeAppPath(const std::wstring& exeFile);
  // The program of an application name; takes the row's no-quote flag.
  virtual std::wstring SearchAppName(const std::wstring& name, const CNV_APP_NAME* cnvAppName);

  std::wstring GetOperation() const { return operation; }
  std::wstring GetFoundProgram() const { return foundProgram; }
  int GetResult() const { return result; }

  // Where SearchAppName reads the suite-wide "App" settings that override
  // the table: (key, table value) -> value. The settings layer installs its
  // reader (settings/shell_settings.h); without one the table stands.
  using AppSettingReader = std::wstring (*)(const std::wstring& key, const std::wstring& def);
  static void SetAppSettingReader(AppSettingReader reader);

 private:
  platform::Window* hWnd = nullptr;
  bool hasOperation = false;
  bool hasFile = false;
  bool hasParamaters = false;
  bool hasDirectory = false;
  std::wstring operation;
  std::wstring file;
  std::wstring paramaters;
  std::wstring directory;
  int showCmd = 1;
  int result = 0;
  std::wstring appName;
  int isNon2QMark = 0;
  int isNonSearch = 0;
  std::wstring foundProgram;
};

// The newer layer's shell request. A file, verb or parameter text that was
// never set is passed as none; no operation sets the working folder.
class S_Exec {
 public:
  S_Exec();
  virtual ~S_Exec() = default;

  virtual bool SetShowCmd(int showCmd_);
  virtual bool SetOperation(const wchar_t* operation_);
  // A name that is no existing file is looked up as a program; always true.
  virtual bool SetFile(const wchar_t* file_);
  virtual bool SetParamaters(const wchar_t* paramaters_);
  // False, after the logged message box explained why, when the request was
  // refused. Does not wait for what it started.
  virtual bool Execute();
  // Starts the file as a program with these arguments, never handing it to
  // a document handler; explained and false when it cannot be started. The
  // parameters become the arguments in quoted form.
  bool ExecuteProgram(const std::vector<std::wstring>& arguments);
  // Opens the folder that the parameter text names ("/select," and "/e,"
  // switches are taken off).
  virtual bool explorer_(const wchar_t* param);
  // Opens the folder, or the folder of the file, in the desktop's file
  // manager.
  static bool explorer(const wchar_t* path);
  // The name itself when such a file exists, else the program of that name
  // on PATH, else the name unchanged.
  static std::wstring GetPathEXE(const std::wstring& name);
  // The path in "/" form when such a file or folder exists, else unchanged.
  static std::wstring Normalize(const std::wstring& path);

  platform::Window* hWnd = nullptr;
  int showCmd = 1;  // 0: hidden; a hint only here

 private:
  // True for a request handed on; otherwise shows why not, false.
  bool Explain(int code);

  bool hasOperation = false;
  bool hasFile = false;
  bool hasParamaters = false;
  std::wstring operation;
  std::wstring file;
  std::wstring paramaters;
  std::wstring directory;
};
