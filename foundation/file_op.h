// The older layer's object for one file or folder: its status, queried once
// when it is named, an information text, a dated backup name, and copy,
// move, delete, recycling into the desktop's Trash and folder creation. Each
// operation tries the plain file-system call first and then a fuller one
// (folders copied and moved with their contents, a move across file
// systems, a folder deleted with its contents) in place of the shell's file
// operation. Failures keep a text in the object and are shown in the logged
// message box; before overwriting or deleting the user is asked, and where
// nobody can answer (no main window, or not its thread) the answer is No.
#pragma once

#include <cstdint>
#include <string>

// Requests of ExecShFileOp and its one flag.
inline constexpr unsigned FO_MOVE = 1;
inline constexpr unsigned FO_COPY = 2;
inline constexpr unsigned FO_DELETE = 3;
inline constexpr unsigned short FOF_ALLOWUNDO = 0x0040;

// Moves a file or folder into the freedesktop Trash of the user
// ($XDG_DATA_HOME/Trash, default ~/.local/share/Trash): the entry goes to
// files/ under its own name, or a numbered one when that is taken, and
// info/<name>.trashinfo records where it came from and when. False, with
// errno set, when it could not be moved; nothing is left half-made then.
bool MoveToTrash(const std::wstring& path);

class FileOp {
 public:
  explicit FileOp(const std::wstring& fn = std::wstring());
  virtual ~FileOp() = default;

  // Names the object and queries its status; always 1.
  virtual int SetFileName(const std::wstring& fn);
  virtual std::wstring GetFileName() const { return fileName; }
  virtual int IsExist() const { return exists; }
  // Seconds since 1970-01-01 UTC; 0 for a name without status.
  virtual std::int64_t GetTimeC() const { return timeC; }
  virtual std::int64_t GetTimeM() const { return timeM; }
  virtual std::int64_t GetTimeA() const { return timeA; }
  virtual std::uint64_t GetSize() const { return size; }
  virtual std::uint32_t GetAttribute() const { return attribute; }
  // Absolute and normalised, also for a name that does not exist.
  virtual std::wstring GetFullName() const { return fullName; }
  virtual std::wstring GetFileInfStr() const;
  // <title>.<%Y%m%d.%H%M%S>.<ext> from the modification time (the current
  // time for an empty name), without folder.
  virtual std::wstring MakeBackName() const;
  virtual int Copy(const std::wstring& d);
  virtual int Move(const std::wstring& d);
  virtual int Delete();
  virtual int Recycle();
  // Creates the named folder with its missing parents.
  virtual int Create();
  virtual int ClearError() { return SetError(std::wstring()); }
  virtual int SetError(const std::wstring& err);
  virtual std::wstring GetError() const { return errorText; }
  virtual int IsError() const { return isError; }
  // FO_COPY copies a file or folder with its contents and never replaces
  // anything; into an existing folder it copies under the source's name.
  // FO_MOVE renames, or copies and removes across file systems. FO_DELETE
  // with FOF_ALLOWUNDO recycles into the Trash; without it, a folder is
  // deleted with its contents once the user agrees. 1 on success; errno
  // tells why not. Neither the error text nor the status is touched.
  virtual int ExecShFileOp(unsigned func, const wchar_t* src, const wchar_t* dst,
                           unsigned short flag);

  std::uint32_t GetLastSystemError() const { return lastError; }

 private:
  void SetFailedCall(const std::wstring& path, const wchar_t* call);
  void ShowError() const;
  // Keeps err as the error text, shows it and answers 0.
  int Refuse(const std::wstring& err);
  // The error text and "継続しますか" as a Yes/No question; true for Yes.
  bool AskContinue() const;

  std::wstring fileName;
  int exists = 0;
  std::int64_t timeC = 0;
  std::int64_t timeM = 0;
  std::int64_t timeA = 0;
  std::uint64_t size = 0;
  std::uint32_t attribute = 0;
  std::wstring fullName;
  int isError = 0;
  std::uint32_t lastError = 0;
  std::wstring errorText;
};
