// The recent files with preview pictures: a list of recently used model
// files, each with the path of its preview (an enhanced metafile; empty:
// none), kept in the program's settings and shown as a range of owner-drawn
// menu commands whose items carry the previews. The converter keeps 30
// entries from command 33000; the framework's own recent-file list
// (kFrameworkRecentFirst) is a separate, plain one.
#pragma once

#include "view/menu.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace view {

// The framework's recent-file commands: 16 from 57616 (0xE110).
inline constexpr int kFrameworkRecentFirst = 57616;
inline constexpr int kFrameworkRecentCount = 16;

class RecentFileMF {
 public:
  // One entry: the model file and its preview. Keeping the two together
  // means a missing preview can never shift the pictures of later entries.
  struct Entry {
    std::wstring data;
    std::wstring emf;
    bool operator==(const Entry&) const = default;
  };

  // Sections section + "\DAT" (models) and section + "\EMF" (previews) of
  // the program's settings, keys "File001" ...; read at once.
  RecentFileMF(const wchar_t* section, int size);
  virtual ~RecentFileMF() = default;

  // Stores the first command and refreshes the items; what UpdateMenu gives.
  virtual int SetStartID(unsigned id);
  virtual unsigned GetStartID() const { return startID_; }
  virtual int Read();
  virtual int Write();
  virtual int ReadList() { return Read(); }
  virtual int WriteList() { return Write(); }
  // Puts the file first with its preview (found beside it when emfPath is
  // empty); an entry of the same path goes. 1 when the items and the
  // settings were both updated, 0 for an empty path or a failure.
  virtual int Add(const wchar_t* lpszPath, const wchar_t* emfPath);
  // The model of the command's entry; empty when it has none.
  virtual std::wstring GetSelectFile(unsigned id) const;
  // Registers the items' texts, pictures, sizes and prompts; 0 without a
  // first command.
  virtual int UpdateMenu();
  // The paths of an entry; empty outside the list.
  virtual std::wstring GetNameData(int index) const;
  virtual std::wstring GetNameEMF(int index) const;

  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::wstring section_;
  int size_;
  unsigned startID_ = 0;
  std::vector<Entry> entries_;  // most recent first, at most size_
};

// The recent files' items: commands from first on, texts
// "最近使ったファイル(&d)" with d = (digitBase + i) % 10, a new column every
// five.
Menu RecentFileItems(int first, std::size_t count, int digitBase);

// The running application's list, which App_AddRecentFile adds to; null
// when the program has none. The caller keeps it alive while installed.
RecentFileMF* AppRecentFile();
RecentFileMF* SetAppRecentFile(RecentFileMF* list);
// Adds to the application's list; 0 without one or for an empty path.
int App_AddRecentFile(const wchar_t* path, const wchar_t* emfPath);

}  // namespace view
