/*
 * Gathers the settings of a file or folder dialog into a request, has the host show it and keeps
 * the answer for the getters. The order is to configure, call Browse and read the selection once
 * it returns 1. The constructors only store the initial path; the search for an existing folder
 * runs in SetInitialFolder. After a cancel the file chooser holds no selection, while the folder
 * chooser holds its initial folder.
 */
#include "foundation/file_chooser.h"

#include "foundation/file_status.h"
#include "platform/process_identity.h"

#include <climits>
#include <cstddef>
#include <cwchar>

namespace {

// The last backslash, or the last slash when there is none.
std::size_t last_separator(const std::wstring& path) {
  const std::size_t cut = path.rfind(L'\\');
  return cut != std::wstring::npos ? cut : path.rfind(L'/');
}

// The part after the last separator; empty when the name has none.
std::wstring name_after_separator(const std::wstring& path) {
  const std::size_t cut = last_separator(path);
  return cut == std::wstring::npos ? std::wstring() : path.substr(cut + 1);
}

}  // namespace

std::optional<std::wstring> SH__GetIDListFromPath(const wchar_t* path) {
  // The null test must come first, as wcslen and the string below need a real pointer.
  if (path == nullptr || *path == L'\0' || std::wcslen(path) >= PATH_MAX) {
    return std::nullopt;
  }
  const std::wstring text = path;
  return FileIsExist(text) ? std::optional<std::wstring>(text) : std::nullopt;
}

// ---- BrowseFF ----

BrowseFF::BrowseFF(platform::Window* wnd, const std::wstring& initialFolder)
    : OwnerWnd(wnd), InitialFolder(initialFolder) {}

void BrowseFF::SetOwnerWnd(platform::Window* wnd) { OwnerWnd = wnd; }

int BrowseFF::SetInitialFolder(const std::wstring& initialFolder) {
  InitialFolder = initialFolder;
  // This replaces the item of an earlier call, so a failed search leaves no item behind.
  InitialItem = SH__GetIDListFromPath(initialFolder.c_str());
  std::wstring path = initialFolder;
  // Each pass cuts one part off the end, so the loop ends. With "/data/a/b" where only "/data"
  // exists, it tries "/data/a" and then "/data". InitialFolder changes only on a hit and otherwise
  // stays as given.
  while (!InitialItem) {
    const std::size_t cut = last_separator(path);
    if (cut == std::wstring::npos) {
      break;
    }
    // Cutting at the leading slash leaves the root, which is the drive here.
    std::wstring shorter = cut == 0 && path[0] == L'/' && path != L"/" ? L"/" : path.substr(0, cut);
    // Nothing is left after "/" itself or after a leading backslash, so the search stops there.
    if (shorter.empty()) {
      break;
    }
    path = shorter;
    InitialItem = SH__GetIDListFromPath(path.c_str());
    if (InitialItem) {
      InitialFolder = path;
    }
  }
  return 1;
}

// Going through SetInitialFolder sets InitialItem along with the path and gives these folders the
// same fallback.
int BrowseFF::SetFolderWindows() { return SetInitialFolder(L"/usr"); }
int BrowseFF::SetFolderWinSys() { return SetInitialFolder(L"/usr/bin"); }
int BrowseFF::SetFolderCurrent() { return SetInitialFolder(platform::current_folder()); }
void BrowseFF::SetTitle(const std::wstring& title) { Title = title; }
std::wstring BrowseFF::GetInitialFolder() const { return InitialFolder; }
std::wstring BrowseFF::GetTitle() const { return Title; }

// ---- BrowseFile ----

BrowseFile::BrowseFile(platform::Window* wnd, const std::wstring& initialFolder)
    : BrowseFF(wnd, initialFolder) {
  Title = L"ファイルを選択してください";
}

int BrowseFile::Browse() {
  // The earlier selection goes first, so after a cancel GetFileCount returns 0.
  SelectFiles.clear();
  std::wstring name = FileName;
  // Save mode passes the name unchanged, as a file still to be written need not exist. The cut is
  // made on a copy, so FileName keeps its value for the next call.
  if (OpenMode != 0 && FileIsNothing(name)) {
    name = name_after_separator(name);
  }
  platform::FileChooserRequest request;
  request.owner = OwnerWnd;
  request.open = OpenMode != 0;
  request.title = Title;
  request.folder = InitialFolder;
  request.file_name = name;
  request.default_extension = DefExt;
  request.filter = Filter;
  request.multiple = (Flags & AllowMultiSelect) != 0;
  request.must_exist = (Flags & FileMustExist) != 0;
  request.confirm_overwrite = (Flags & OverwritePrompt) != 0;
  std::optional<std::vector<std::wstring>> chosen = platform::host().choose_files(request);
  // No value means cancelled. An empty list counts as a choice: Browse then returns 1 and
  // GetSelectFile(0) gives an empty string.
  if (!chosen) {
    return 0;
  }
  if (request.multiple) {
    SelectFiles = std::move(*chosen);
  } else if (!chosen->empty()) {
    // Without AllowMultiSelect only the first path is kept, however many the host returns.
    SelectFiles.push_back(chosen->front());
  }
  return 1;
}

std::wstring BrowseFile::GetBrowseFF() const { return GetSelectFile(0); }
void BrowseFile::SetFilter(const std::wstring& filter) { Filter = filter; }
void BrowseFile::SetFlags(std::uint32_t flags) { Flags = flags; }

void BrowseFile::SetDialogIsSave() {
  OpenMode = 0;
  // This replaces a title set before, so a caller's own SetTitle has to follow this call.
  Title = L"ファイル名を指定してください";
}

void BrowseFile::SetDialogIsOpen() { OpenMode = 1; }
void BrowseFile::SetFileName(std::wstring fileName) { FileName = std::move(fileName); }
std::uint32_t BrowseFile::GetFlags() const { return Flags; }
int BrowseFile::GetFileCount() const { return static_cast<int>(SelectFiles.size()); }

std::wstring BrowseFile::GetSelectFile(int index) const {
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  if (index < 0 || static_cast<std::size_t>(index) >= SelectFiles.size()) {
    return {};
  }
  return SelectFiles[static_cast<std::size_t>(index)];
}

// ---- BrowseFolder ----

BrowseFolder::BrowseFolder(platform::Window* wnd, const std::wstring& initialFolder)
    : BrowseFF(wnd, initialFolder), RequestOwner(wnd) {
  Title = L"フォルダを選択してください";
}

int BrowseFolder::Browse() {
  // A trailing separator goes, but the root keeps its slash.
  if (InitialFolder.size() > 1 && (InitialFolder.back() == L'\\' || InitialFolder.back() == L'/')) {
    InitialFolder.pop_back();
  }
  if (!InitialFolder.empty() && FileIsDirectory(InitialFolder) == 0) {
    // The bit stays in Flags for later calls, until SetFlags replaces them.
    Flags |= BrowseIncludeFiles;
  }
  // An owner set through SetOwnerWnd counts only when none was given at construction. Once taken
  // over here it stays, and a later SetOwnerWnd no longer changes the dialog's owner.
  if (OwnerWnd != nullptr && RequestOwner == nullptr) {
    RequestOwner = OwnerWnd;
  }
  // The selection starts as the initial folder, so GetSelectFolder returns that after a cancel
  // too.
  SelectFolder = InitialFolder;
  platform::FolderChooserRequest request;
  request.owner = RequestOwner;
  request.title = Title;
  // InitialItem is the path as SetInitialFolder found it, so the separator cut off above may still
  // be on it. Without an item the shortened InitialFolder is used.
  request.folder = InitialItem ? *InitialItem : InitialFolder;
  request.show_files = (Flags & BrowseIncludeFiles) != 0;
  std::optional<std::wstring> chosen = platform::host().choose_folder(request);
  if (!chosen) {
    return 0;
  }
  // A chosen place without a path keeps the initial folder.
  if (!chosen->empty()) {
    SelectFolder = *chosen;
  }
  return 1;
}

std::wstring BrowseFolder::GetBrowseFF() const { return SelectFolder; }
void BrowseFolder::SetFlags(std::uint32_t flags) { Flags = flags; }
std::uint32_t BrowseFolder::GetFlags() const { return Flags; }
std::wstring BrowseFolder::GetSelectFolder() const { return SelectFolder; }
