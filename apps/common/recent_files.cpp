/*
 * Keeps paths and previews as two parallel vectors, newest first, and mirrors them to the
 * program's settings. Read fills both from the stored entries; Add reorders them and writes the
 * whole list back at once. Index i means the same file in both vectors, so each change must touch
 * both.
 */
#include "apps/common/recent_files.h"

#include "settings/profile.h"

namespace {

std::wstring Entry(const wchar_t* kind, int i) { return kind + std::to_wstring(i); }

}  // namespace

bool RecentFileMF::Read() {
  Profile profile(L"");
  paths_.clear();
  previews_.clear();
  for (int i = 0; i < count_; ++i) {
    std::wstring path = profile.GetStr(name_.c_str(), Entry(L"File", i).c_str(), L"");
    // The first empty path ends the list; entries after a gap are not read.
    if (path.empty()) break;
    paths_.push_back(std::move(path));
    previews_.push_back(profile.GetStr(name_.c_str(), Entry(L"Preview", i).c_str(), L""));
  }
  return true;
}

bool RecentFileMF::Write() const {
  Profile profile(L"");
  bool ok = true;
  // Runs over all count_ slots, passing null for the unused ones, so a shorter list does not leave
  // its old tail to be read again.
  for (int i = 0; i < count_; ++i) {
    const bool used = i < int(paths_.size());
    // The call stands before ok, so a failed write does not keep the later ones from being tried.
    ok = profile.SetStr(name_.c_str(), Entry(L"File", i).c_str(),
                        used ? paths_[std::size_t(i)].c_str() : nullptr) != 0 &&
         ok;
    ok = profile.SetStr(name_.c_str(), Entry(L"Preview", i).c_str(),
                        used ? previews_[std::size_t(i)].c_str() : nullptr) != 0 &&
         ok;
  }
  return ok;
}

bool RecentFileMF::Add(const std::wstring& path, const std::wstring& preview) {
  if (path.empty()) return false;
  for (std::size_t i = 0; i < paths_.size(); ++i) {
    // Paths are compared exactly; two spellings of one file make two entries.
    if (paths_[i] != path) continue;
    paths_.erase(paths_.begin() + std::ptrdiff_t(i));
    previews_.erase(previews_.begin() + std::ptrdiff_t(i));
    break;
  }
  paths_.insert(paths_.begin(), path);
  previews_.insert(previews_.begin(), preview);
  // With count_ 4 and four other paths, the new one makes five and the oldest is dropped.
  if (int(paths_.size()) > count_) {
    paths_.resize(std::size_t(count_));
    previews_.resize(std::size_t(count_));
  }
  return Write();
}

std::wstring RecentFileMF::GetSelectFile(int id) const {
  // With start ID 100 and three paths, 101 gives the second and 103 an empty text.
  const int index = id - startId_;
  return index >= 0 && index < int(paths_.size()) ? paths_[std::size_t(index)] : std::wstring();
}

std::wstring RecentFileMF::GetPreview(int id) const {
  const int index = id - startId_;
  return index >= 0 && index < int(previews_.size()) ? previews_[std::size_t(index)]
                                                     : std::wstring();
}
