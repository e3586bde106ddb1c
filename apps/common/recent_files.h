// A program's own list of recent files with the preview picture of each,
// kept in the program's settings (section = the list's name, entries
// "File<n>" and "Preview<n>"), newest first, and the commands that open
// them numbered from a start command.
#pragma once

#include <string>
#include <utility>
#include <vector>

class RecentFileMF {
 public:
  RecentFileMF(std::wstring name, int count) : name_(std::move(name)), count_(count) {}
  virtual ~RecentFileMF() = default;

  virtual void SetStartID(int id) { startId_ = id; }
  virtual int GetStartID() const { return startId_; }
  virtual bool Read();
  virtual bool Write() const;
  // False for an empty path; otherwise the entry moves (or comes) first and
  // the list is written.
  virtual bool Add(const std::wstring& path, const std::wstring& preview);
  // The path of the command's entry; empty outside the list.
  virtual std::wstring GetSelectFile(int id) const;
  std::wstring GetPreview(int id) const;
  int Size() const { return int(paths_.size()); }
  const std::vector<std::wstring>& Paths() const { return paths_; }

 private:
  std::wstring name_;
  int count_;
  int startId_ = 0;
  std::vector<std::wstring> paths_;
  std::vector<std::wstring> previews_;
};
