// Deferred deletion: temporary files and work folders are registered where
// they are made and deleted when their list goes, which for the process-wide
// lists is the end of the program, including an end by SIGINT, SIGHUP or
// SIGTERM that no job handles. Only registered paths are deleted; a folder
// goes only when it is empty by then, deepest first. A list does its work
// only in the process that made it, never in a child forked from it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// What the two list classes share: the paths and move destinations, the
// list's lock, its owning process, and its place among the live lists that
// an end by a signal works off.
class DeletionList {
 public:
  DeletionList(const DeletionList&) = delete;
  DeletionList& operator=(const DeletionList&) = delete;

 protected:
  DeletionList();
  virtual ~DeletionList();

  void Append(std::wstring path);
  void AppendAll(const std::vector<std::wstring>& paths);
  // moveTo grows with empty entries to the length of files.
  void AppendMove(const wchar_t* src, const wchar_t* dst);
  // The move pass: a source whose copy fails is kept.
  void CopyNow();
  void RemoveNow();
  // Takes the list out of the live lists, then runs both passes in the
  // process that made the list. Derived destructors call it first, so that
  // an end by a signal never runs a list that is half destroyed.
  void Finish();

  // The delete pass, under the list's lock.
  virtual void RemovePass() = 0;
  // One copy of the move pass, overwriting: through a temporary file beside
  // the destination, so that a failed copy leaves an old one as it was.
  virtual bool CopyOne(const std::wstring& src, const std::wstring& dst) = 0;

  std::vector<std::wstring> files;
  std::vector<std::wstring> moveTo;

 private:
  friend void RunLiveDeletionLists();
  void Withdraw();
  bool Owned() const;
  void RunPasses();

  std::mutex lock;
  pid_t owner;
  bool live = false;
};

// Runs every live list of this process (the end by a signal).
void RunLiveDeletionLists();

class DelFF_E : public DeletionList {
 public:
  DelFF_E() = default;
  ~DelFF_E() override { Finish(); }

  virtual bool Add(const std::wstring& delFile);
  virtual bool Add(const wchar_t* delFile);
  virtual bool Add(const std::vector<std::wstring>& delFiles);
  // Copies srcName to dstName before the delete pass removes srcName.
  virtual bool AddMove(const wchar_t* srcName, const wchar_t* dstName);
  virtual bool Copy();
  virtual bool Remove();

 protected:
  // Descending order, repeats dropped: what is inside a folder goes first.
  void RemovePass() override;
  // Makes the destination's folder as needed.
  bool CopyOne(const std::wstring& src, const std::wstring& dst) override;
};

class DelFileE : public DeletionList {
 public:
  DelFileE() = default;
  ~DelFileE() override { Finish(); }

  // Takes one trailing separator off.
  virtual int Add(const wchar_t* fileName);
  virtual int Add(const std::vector<std::wstring>& delFiles);
  virtual int AddMove(const wchar_t* fileName, const wchar_t* dstName);
  virtual int Copy();
  virtual int Remove();

 protected:
  // List order, repeated neighbours dropped; folders not yet empty are
  // tried again at the end, deepest first.
  void RemovePass() override;
  // Into an existing folder only; an old destination is replaced only by a
  // whole copy.
  bool CopyOne(const std::wstring& src, const std::wstring& dst) override;
};

// The process-wide list, deleted at the program's end.
bool DelFF_AE_Add(const wchar_t* delFile);
bool DelFF_AE_Add(const std::wstring& delFile);
bool DelFF_AE_Add(const std::vector<std::wstring>& delFiles);

// Registers for deletion at the end those writable siblings of fileName
// that match "<title>*.<ext>" and were last changed at least `days` days ago.
bool Remove_File_later(const wchar_t* fileName, std::int32_t days);
bool Remove_File_later(const std::wstring& fileName, std::int32_t days);

// Registers the program temporary folder and every folder below it, so that
// those empty at the end are removed.
bool Clear_Quenta_tmp_EmptyFolder();

// Sorted ascending, repeats removed.
std::vector<std::wstring> Unique(const std::vector<std::wstring>& strs);

// Frees memory blocks and objects when it goes.
class LateDelete {
 public:
  LateDelete() = default;
  virtual ~LateDelete() { Clear(); }
  LateDelete(const LateDelete&) = delete;
  LateDelete& operator=(const LateDelete&) = delete;

  // Frees the blocks (std::free), then destroys the objects, each in the
  // order added.
  virtual int Clear();
  // A block from std::malloc, now owned by the list.
  virtual int Add(void* bufferPtr);
  // An object, now owned by the list.
  virtual int Add(std::shared_ptr<void> object);

 private:
  struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
  };
  std::vector<std::unique_ptr<void, FreeBlock>> buffers;
  std::vector<std::shared_ptr<void>> objects;
};
