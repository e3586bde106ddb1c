// The file and folder choosers of the older layer: a chooser is configured
// (owner, title, initial folder, filter) and then asked through the current
// host, which shows the window system's dialog, or cancels when there is no
// user interface. The initial folder falls back to the nearest existing
// folder up its path, so a chooser always opens somewhere sensible.
#pragma once

#include "platform/host.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The shell's item for a path: the path itself when it names an existing
// file or folder, else nothing. Nothing also for an empty path and one of
// PATH_MAX characters or more.
std::optional<std::wstring> SH__GetIDListFromPath(const wchar_t* path);

// What both choosers share: the owner window, the title and the initial
// folder.
class BrowseFF {
 public:
  BrowseFF(platform::Window* wnd, const std::wstring& initialFolder);
  virtual ~BrowseFF() = default;
  BrowseFF(const BrowseFF&) = delete;
  BrowseFF& operator=(const BrowseFF&) = delete;

  virtual void SetOwnerWnd(platform::Window* wnd);
  // Keeps the path when it exists, else the nearest existing folder above
  // it, else the path as given; always 1.
  virtual int SetInitialFolder(const std::wstring& initialFolder);
  // The system's folders here: "/usr" and its programs, "/usr/bin".
  virtual int SetFolderWindows();
  virtual int SetFolderWinSys();
  virtual int SetFolderCurrent();
  virtual void SetTitle(const std::wstring& title);
  // 1 when the user chose something, 0 when cancelled.
  virtual int Browse() = 0;
  // The chosen path.
  virtual std::wstring GetBrowseFF() const = 0;
  virtual std::wstring GetInitialFolder() const;
  virtual std::wstring GetTitle() const;

 protected:
  platform::Window* OwnerWnd = nullptr;
  std::wstring Title;
  std::wstring InitialFolder;
  std::optional<std::wstring> InitialItem;  // the existing item SetInitialFolder found
};

// The open or save dialog for one or several files.
class BrowseFile : public BrowseFF {
 public:
  // Dialog flags the chooser passes on; the others are accepted and kept.
  static constexpr std::uint32_t OverwritePrompt = 0x0002;
  static constexpr std::uint32_t HideReadOnly = 0x0004;
  static constexpr std::uint32_t AllowMultiSelect = 0x0200;
  static constexpr std::uint32_t FileMustExist = 0x1000;

  BrowseFile(platform::Window* wnd, const std::wstring& initialFolder);

  // In open mode a proposed name that does not exist is reduced to its file
  // name, and a bare name to nothing.
  int Browse() override;
  // The first selected file.
  std::wstring GetBrowseFF() const override;

  // Pairs of a description and patterns separated by "|", ended by "||".
  virtual void SetFilter(const std::wstring& filter);
  virtual void SetFlags(std::uint32_t flags);
  // Also gives the save title.
  virtual void SetDialogIsSave();
  // Keeps the title.
  virtual void SetDialogIsOpen();
  virtual void SetFileName(std::wstring fileName);
  virtual std::uint32_t GetFlags() const;
  virtual int GetFileCount() const;
  // Empty at or past the end, and for a negative index.
  virtual std::wstring GetSelectFile(int index) const;

 protected:
  std::vector<std::wstring> SelectFiles;
  std::wstring DefExt = L"*";
  std::wstring FileName;
  std::uint32_t Flags = HideReadOnly | OverwritePrompt;
  std::wstring Filter = L"Executable Files (*.exe)|*.exe|All Files (*.*)|*.*||";
  std::int32_t OpenMode = 1;
};

// The folder browser.
class BrowseFolder : public BrowseFF {
 public:
  static constexpr std::uint32_t NewDialogStyle = 0x0040;
  static constexpr std::uint32_t BrowseIncludeFiles = 0x4000;

  BrowseFolder(platform::Window* wnd, const std::wstring& initialFolder);

  // An initial folder that is not a folder makes the browser list files as
  // well, for good; the owner given at construction stays the dialog's.
  int Browse() override;
  std::wstring GetBrowseFF() const override;

  virtual void SetFlags(std::uint32_t flags);
  virtual std::uint32_t GetFlags() const;
  virtual std::wstring GetSelectFolder() const;

 protected:
  std::wstring SelectFolder;
  platform::Window* RequestOwner = nullptr;
  std::uint32_t Flags = NewDialogStyle;
};
