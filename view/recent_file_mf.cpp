#include "view/recent_file_mf.h"

#include "draw2d/metafile.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "settings/profile.h"
#include "view/menu.h"
#include "view/owner_draw_menu.h"
#include "view/prompt.h"

#include <algorithm>
#include <cstdio>

namespace view {

namespace {

RecentFileMF* g_appRecentFile = nullptr;

std::wstring key_of(int index) {
  wchar_t key[16];
  std::swprintf(key, std::size(key), L"File%03d", index + 1);
  return key;
}

// The picture the item would show: the preview is readable, not merely
// there, so that a broken file leaves the title in place of a blank item.
bool preview_shows(const std::wstring& emf) {
  return !emf.empty() && FileIsExist(emf, 0) && LoadPreviewPicture(emf, {16, 16}, 0).has_value();
}

// The preview kept beside a model: "model.ext.emf", else "model.emf",
// else the picture of the model's title in the metafile cache.
std::wstring preview_beside(const std::wstring& path) {
  if (const std::wstring sibling = path + L".emf"; FileIsExist(sibling, 0)) return sibling;
  const std::wstring titled = GetFileDir(path) + L"/" + GetFileTitle(path) + L".emf";
  return FileIsExist(titled, 0) ? titled : MetaFileSE::MakeFTitleMF(path.c_str());
}

}  // namespace

RecentFileMF::RecentFileMF(const wchar_t* section, int size)
    : section_(section == nullptr ? L"" : section), size_(std::max(size, 0)) {
  Read();
}

int RecentFileMF::SetStartID(unsigned id) {
  startID_ = id;
  return UpdateMenu();
}

int RecentFileMF::Read() {
  Profile profile(L"");
  const std::wstring data = section_ + L"\\DAT", emf = section_ + L"\\EMF";
  entries_.clear();
  for (int i = 0; i < size_; ++i) {
    const std::wstring key = key_of(i);
    Entry entry{profile.GetStr(data.c_str(), key.c_str(), L""),
                profile.GetStr(emf.c_str(), key.c_str(), L"")};
    // A model left out is a gap of the stored list: the entries close up,
    // each keeping its own preview.
    if (!entry.data.empty()) entries_.push_back(std::move(entry));
  }
  return 1;
}

int RecentFileMF::Write() {
  Profile profile(L"");
  const std::wstring data = section_ + L"\\DAT", emf = section_ + L"\\EMF";
  int ok = 1;
  for (int i = 0; i < size_; ++i) {
    const std::wstring key = key_of(i);
    const Entry* entry = i < int(entries_.size()) ? &entries_[std::size_t(i)] : nullptr;
    const auto store = [&](const std::wstring& section, const std::wstring* value) {
      const wchar_t* text = value == nullptr || value->empty() ? nullptr : value->c_str();
      // The registry store refuses to delete a value that is not there,
      // which leaves the list as it should be.
      if (profile.SetStr(section.c_str(), key.c_str(), text) == 0 && text != nullptr) ok = 0;
    };
    store(data, entry ? &entry->data : nullptr);
    store(emf, entry ? &entry->emf : nullptr);
  }
  return ok;
}

int RecentFileMF::Add(const wchar_t* lpszPath, const wchar_t* emfPath) {
  Read();
  const std::wstring path = lpszPath == nullptr ? L"" : lpszPath;
  if (path.empty()) return 0;
  std::wstring emf = emfPath == nullptr ? L"" : emfPath;
  if (emf.empty()) emf = preview_beside(path);
  std::erase_if(entries_, [&](const Entry& e) { return e.data == path; });
  entries_.insert(entries_.begin(), Entry{path, emf});
  if (int(entries_.size()) > size_) entries_.resize(std::size_t(size_));
  const int updated = UpdateMenu();
  const int written = Write();
  return updated != 0 && written != 0 ? 1 : 0;
}

std::wstring RecentFileMF::GetSelectFile(unsigned id) const {
  if (id < startID_) return {};
  return GetNameData(int(id - startID_));
}

std::wstring RecentFileMF::GetNameData(int index) const {
  return index >= 0 && index < int(entries_.size()) ? entries_[std::size_t(index)].data
                                                    : std::wstring();
}

std::wstring RecentFileMF::GetNameEMF(int index) const {
  return index >= 0 && index < int(entries_.size()) ? entries_[std::size_t(index)].emf
                                                    : std::wstring();
}

int RecentFileMF::UpdateMenu() {
  if (startID_ == 0) return 0;
  const int side = 6 * (ODMRoot::Metrics().cyFullScreen / 42);
  for (int i = 0; i < size_; ++i) {
    const unsigned id = startID_ + unsigned(i);
    const std::wstring data = GetNameData(i);
    if (data.empty() || !FileIsExist(data, 0)) {
      ODMRoot::SetText(id, L" ");
      ODMRoot::SetImage(id, L"");
      Prompt::SetText(id, L"データを開きます．", L"");
      continue;
    }
    std::wstring emf = GetNameEMF(i);
    // A preview gone (a cache cleared, a picture of the last run's title)
    // gives way to the title's picture.
    if (emf.empty() || !FileIsExist(emf, 0)) emf = MetaFileSE::MakeFTitleMF(data.c_str());
    ODMRoot::SetText(id, preview_shows(emf) ? L" " : GetFileTitle(data));
    ODMRoot::SetImage(id, emf);
    Prompt::SetText(id, GetFileName(data) + L" を開きます．", GetFileTitle(data));
    ODMRoot::SetItemSize(id, {side, side});
    if (ODMRoot::GetUseODraw() == 0 || ODMRoot::GetODrawAll() == 0) {
      if (MenuOwner* owner = MainMenuOwner(); owner != nullptr && owner->MainMenu() != nullptr) {
        DeleteMenuCommand(*owner->MainMenu(), int(id));
      }
    }
  }
  return 1;
}

RecentFileMF* AppRecentFile() { return g_appRecentFile; }

RecentFileMF* SetAppRecentFile(RecentFileMF* list) { return std::exchange(g_appRecentFile, list); }

int App_AddRecentFile(const wchar_t* path, const wchar_t* emfPath) {
  if (g_appRecentFile == nullptr || path == nullptr || *path == 0) return 0;
  return g_appRecentFile->Add(path, emfPath);
}

Menu RecentFileItems(int first, std::size_t count, int digitBase) {
  Menu items;
  for (std::size_t i = 0; i < count; ++i) {
    MenuItem item(first + int(i),
                  L"最近使ったファイル(&" + std::to_wstring((digitBase + int(i)) % 10) + L")");
    item.newColumn = i > 0 && i % 5 == 0;
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace view
