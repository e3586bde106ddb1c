// What the programs tell the user when a file does not open or save, by
// its cause and by what the readers found wrong with it: a file that cannot be read, a format that
// no reader takes, a format that no writer makes, a place where no file can be written. Each text
// is followed by the file's path. And the files a failed save leaves beside its output, which go
// again.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace notices {

inline constexpr wchar_t kCannotRead[] = L"ファイルを開くことができません.......";
inline constexpr wchar_t kNotSupported[] = L"この形式はサポートしていません\n";
inline constexpr wchar_t kCannotSaveType[] = L"この形式では保存できません\n";
inline constexpr wchar_t kCannotWrite[] = L"ファイルに保存できません\n";

// A regular file that this user may read.
bool CanRead(const std::wstring& path);
// A file may be written at the path: its folder exists and this user may
// make files in it, and what stands there now, if anything, is a regular
// file it may replace.
bool CanWrite(const std::wstring& path);

// The notice of an open that read nothing: the file cannot be read, or its
// format is not supported; with the path, and why an archive was refused
// when one was (LoadScope::refusal).
std::wstring OpenFailure(const std::wstring& path, const std::wstring& refusal = {});

// What a program tells the user once it opened a file: each of the readers'
// notices (a file cut short, one that is not what its name says) in the
// logged message box; then, when nothing was read and no notice said why,
// the open's failure notice (with why an archive was refused, if one was).
void ShowOpenNotices(const std::vector<std::wstring>& found, const std::wstring& path,
                     bool nothingRead, const std::wstring& refusal = {});

// The files of a save's folder as they were before the save: a failed save
// removes what it added there (textures copied beside the output, a
// half-written output).
class FolderSnapshot {
 public:
  explicit FolderSnapshot(const std::wstring& output);
  // Removes the regular files that were not there when the snapshot was
  // taken.
  void RemoveAdded() const;

 private:
  std::filesystem::path folder_;
  std::set<std::filesystem::path> before_;
};

}  // namespace notices
