// The older layer's searches: files matching a name pattern ("*" and "?") in
// a folder and, on request, in the folders around and below it; the folders
// of a tree; a file looked for near the place where it was expected; and all
// matches of a pattern as one text of quoted paths. Found paths are full
// paths whose folder part is absolute and free of "." and "..".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SearchFF {
 public:
  virtual ~SearchFF() = default;

  // Empties results, last name, root and pattern; last depth 0. Returns 1.
  virtual int Clear();
  virtual int GetCount() const;
  // The results; with skipDirectory without folders (a result whose status
  // cannot be read stays), with nopSort 0 sorted and free of repeats.
  virtual int GetPath(std::vector<std::wstring>* file, int skipDirectory, int nopSort) const;
  // Empty for an index out of range.
  virtual std::wstring GetPath(int index) const;
  virtual std::wstring GetRoot() const;
  // The one-argument search; the number is not used.
  virtual int Search(const std::wstring& name, int level);
  virtual int Search(const std::wstring& name) = 0;

 protected:
  std::vector<std::wstring> results;
  std::wstring lastName;
  std::int32_t lastDepth = 0;
  std::wstring root;
  std::wstring pattern;
};

class SearchFile : public SearchFF {
 public:
  int Clear() override;
  // The depth search: the pattern in the folder of `name`, that folder's
  // parent and `level` + 1 generations of folders below (one for level 1).
  // Folders collected by an earlier depth search with another depth are
  // searched as well. 1 when something was found.
  int Search(const std::wstring& name, int level) override;
  // The pattern in the folder of `name` alone.
  int Search(const std::wstring& name) override;
  // Adds level + 1 generations of subfolders of the folders from startDI on.
  virtual int SearchLoop(int level, int startDI);

 private:
  std::vector<std::wstring> folders;
};

class SearchFolder : public SearchFF {
 public:
  using SearchFF::Search;
  // The folders that the folder-and-pattern `name` lists, each ending in "/".
  int Search(const std::wstring& name) override;
  // The folder (ending in "/") and, with isSrchSubF, every folder below it,
  // depth first; firstCall starts a new result list.
  virtual int Search(const std::wstring& name, int isSrchSubF, int firstCall);
};

// The first match of the file's name near its folder: the folder, its
// parent and subfolders, and with a higher level further up (at most 4);
// `file` itself when nothing is found.
std::wstring SearchFilePath(const std::wstring& file, int level);
// Every match of `name` in its folder as "\"path\" " each; empty when none.
std::wstring SearchEachName(const std::wstring& name);
