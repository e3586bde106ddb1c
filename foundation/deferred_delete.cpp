/*
 * Collects paths to delete, some with a destination to copy to first, and works them off in two
 * passes: copy, then delete. A list enters a shared registry when constructed and leaves it when
 * destroyed. Its passes run at destruction, on an explicit Copy or Remove, or from a termination
 * hook that walks the registry. The code here takes the registry mutex before a list's own lock,
 * never the reverse. LateDelete stands apart and frees memory blocks and objects, not paths.
 */
#include "foundation/deferred_delete.h"

#include "foundation/file_enum.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/string_list.h"
#include "foundation/suite_folders.h"
#include "platform/leftovers.h"
#include "platform/never_destroyed.h"
#include "platform/signals.h"
#include "platform/text_codec.h"
#include "platform/time_now.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace {

// The mutex guards the vector and each list's live flag. The pointers own nothing, so a list must
// withdraw before its memory goes.
struct LiveLists {
  std::mutex mutex;
  std::vector<DeletionList*> lists;
};

// Never destroyed: lists made or run while the program ends, and the
// signal thread, still find it.
LiveLists& live_lists() {
  static platform::NeverDestroyed<LiveLists> lists;
  return lists.get();
}

enum class Kind { missing, folder, other };

// The entry itself: a symbolic link is an entry of its own, deleted as such,
// and never leads the pass into the folder it points at.
Kind kind_of(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return Kind::missing;
  return S_ISDIR(st.st_mode) ? Kind::folder : Kind::other;
}

// Deletes a registered path: a file (or link) always, a folder only when it
// is empty. True when a folder was left because it was not empty.
bool delete_entry(const std::wstring& path) {
  const std::string native = platform::to_utf8(path);
  switch (kind_of(native)) {
    case Kind::folder: {
      // Should the folder fill up after this check, rmdir itself refuses it, and the result is
      // still false.
      if (!FolderIsEmpty(path)) return true;
      const platform::Leftover registration = platform::take_work_folder(native);
      ::rmdir(native.c_str());
      return false;
    }
    case Kind::other:
      ::unlink(native.c_str());
      return false;
    case Kind::missing:
      return false;
  }
  return false;
}

DelFF_E& process_list() {
  static DelFF_E DFE;
  return DFE;
}

}  // namespace

// A forked child inherits the parent's pid in owner, so Owned is false there and its copy of the
// list deletes nothing.
DeletionList::DeletionList() : owner(::getpid()) {
  LiveLists& lists = live_lists();
  {
    const std::lock_guard guard(lists.mutex);
    lists.lists.push_back(this);
    live = true;
  }
  static std::once_flag hooked;
  std::call_once(hooked, [] { platform::add_termination_hook(RunLiveDeletionLists); });
}

DeletionList::~DeletionList() { Withdraw(); }

void DeletionList::Append(std::wstring path) {
  const std::lock_guard guard(lock);
  files.push_back(std::move(path));
}

void DeletionList::AppendAll(const std::vector<std::wstring>& paths) {
  const std::lock_guard guard(lock);
  files.insert(files.end(), paths.begin(), paths.end());
}

// Pairs source and destination by index. After two plain paths, a move makes files three long and
// moveTo {"", "", dst}. A null becomes an empty string, which keeps the indexes aligned.
void DeletionList::AppendMove(const wchar_t* src, const wchar_t* dst) {
  const std::lock_guard guard(lock);
  files.emplace_back(src != nullptr ? src : L"");
  moveTo.resize(files.size());
  moveTo.back() = dst != nullptr ? dst : L"";
}

void DeletionList::CopyNow() {
  const std::lock_guard guard(lock);
  // Plain paths appended after the last move have no moveTo slot, so the shorter length bounds the
  // loop.
  const std::size_t n = std::min(files.size(), moveTo.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (files[i].empty() || moveTo[i].empty() || !FileIsExist(files[i], 0)) continue;
    // The delete pass skips empty entries, so blanking the path is what keeps a source whose copy
    // failed.
    if (!CopyOne(files[i], moveTo[i])) files[i].clear();
  }
  moveTo.clear();
}

void DeletionList::RemoveNow() {
  const std::lock_guard guard(lock);
  RemovePass();
}

void DeletionList::RunPasses() {
  CopyNow();
  RemoveNow();
}

void DeletionList::Finish() {
  Withdraw();
  if (Owned()) RunPasses();
}

// Waits while RunLiveDeletionLists holds the registry mutex, so a list is not torn down in the
// middle of its passes. A second call, from the base destructor after Finish, does nothing.
void DeletionList::Withdraw() {
  LiveLists& lists = live_lists();
  const std::lock_guard guard(lists.mutex);
  if (!live) return;
  std::erase(lists.lists, this);
  live = false;
}

bool DeletionList::Owned() const { return owner == ::getpid(); }

// Newest list first. The mutex stays held through all passes, so constructing or destroying a list
// inside one would block forever.
void RunLiveDeletionLists() {
  LiveLists& lists = live_lists();
  const std::lock_guard guard(lists.mutex);
  for (auto it = lists.lists.rbegin(); it != lists.lists.rend(); ++it) {
    if ((*it)->Owned()) (*it)->RunPasses();
  }
}

bool DelFF_E::Add(const std::wstring& delFile) {
  Append(delFile);
  return true;
}

bool DelFF_E::Add(const wchar_t* delFile) {
  Append(delFile != nullptr ? delFile : L"");
  return true;
}

bool DelFF_E::Add(const std::vector<std::wstring>& delFiles) {
  AppendAll(delFiles);
  return true;
}

bool DelFF_E::AddMove(const wchar_t* srcName, const wchar_t* dstName) {
  AppendMove(srcName, dstName);
  return true;
}

bool DelFF_E::Copy() {
  CopyNow();
  return true;
}

bool DelFF_E::Remove() {
  RemoveNow();
  return true;
}

bool DelFF_E::CopyOne(const std::wstring& src, const std::wstring& dst) {
  return File_Copy(src, dst, false);
}

// A folder's path is a prefix of its contents' paths and sorts before them. Reversed, /t, /t/a,
// /t/a/f becomes /t/a/f, /t/a, /t, so one attempt per entry is enough.
void DelFF_E::RemovePass() {
  files = Unique(files);
  std::reverse(files.begin(), files.end());
  for (const std::wstring& entry : files) {
    if (!entry.empty()) delete_entry(Path_DelLastSP(entry));
  }
  files.clear();
}

int DelFileE::Add(const wchar_t* fileName) {
  Append(FolderDelLastSP(fileName != nullptr ? fileName : L""));
  return 1;
}

int DelFileE::Add(const std::vector<std::wstring>& delFiles) {
  AppendAll(delFiles);
  return 1;
}

int DelFileE::AddMove(const wchar_t* fileName, const wchar_t* dstName) {
  AppendMove(fileName, dstName);
  return 1;
}

int DelFileE::Copy() {
  CopyNow();
  return 1;
}

int DelFileE::Remove() {
  RemoveNow();
  return 1;
}

// Without the destination folder no copy is tried, and the false result makes CopyNow keep the
// source.
bool DelFileE::CopyOne(const std::wstring& src, const std::wstring& dst) {
  return Folder_IsExist(Path_GetDir(dst)) && File_Copy(src, dst, false);
}

// With /t listed before /t/f, /t is not empty at first and goes to pending; /t/f is deleted, then
// the retry removes /t. A folder still not empty at the retry stays and is forgotten.
void DelFileE::RemovePass() {
  if (files.size() > 1) TrimSameString(files);
  std::vector<std::wstring> pending;
  for (const std::wstring& entry : files) {
    if (entry.empty()) continue;
    const std::wstring path = Path_DelLastSP(entry);
    if (delete_entry(path)) pending.push_back(path);
  }
  files.clear();
  std::sort(pending.rbegin(), pending.rend());
  for (const std::wstring& folder : pending) delete_entry(folder);
}

bool DelFF_AE_Add(const wchar_t* delFile) { return process_list().Add(delFile); }

bool DelFF_AE_Add(const std::wstring& delFile) { return process_list().Add(delFile); }

bool DelFF_AE_Add(const std::vector<std::wstring>& delFiles) {
  return process_list().Add(delFiles);
}

bool Remove_File_later(const wchar_t* fileName, std::int32_t days) {
  return Remove_File_later(std::wstring(fileName != nullptr ? fileName : L""), days);
}

// Matches are picked at the call, so files that appear later are not included; deletion waits
// until the static list is destroyed or the termination hook runs.
bool Remove_File_later(const std::wstring& fileName, std::int32_t days) {
  static DelFF_E DFE;
  const std::int64_t now = platform::time_now();
  const std::wstring mask = Path_GetTitle(fileName) + L"*." + Path_GetExt(fileName);
  const std::wstring folder = Path_GetDir(fileName);
  for (const std::wstring& file : ExtractFiles(EnumFiles(folder.c_str(), true), mask)) {
    if (F_Attribute(file).Is___Flag(platform::file_attribute_readonly) != 0) continue;
    // With days = 7, an age of exactly 604800 seconds already qualifies. The 64-bit cast keeps the
    // product from overflowing, which 32 bits would do from 24856 days on.
    if (now - F_Stat(file).GetMTime() < static_cast<std::int64_t>(days) * 86400) continue;
    DFE.Add(file);
  }
  return true;
}

// Deletes nothing itself. Emptiness is tested in the delete pass, which also sorts, so adding top
// last does no harm.
bool Clear_Quenta_tmp_EmptyFolder() {
  const std::wstring top = Get_Quenta_tmp_Path();
  if (!Folder_IsExist(top)) return true;
  for (const std::wstring& folder : EnumFoldersTree(top.c_str())) {
    // A link to a folder is listed too; it is no work folder of ours.
    if (kind_of(platform::to_utf8(Path_DelLastSP(folder))) == Kind::folder) DelFF_AE_Add(folder);
  }
  DelFF_AE_Add(top);
  return true;
}

std::vector<std::wstring> Unique(const std::vector<std::wstring>& strs) {
  std::vector<std::wstring> sorted = strs;
  std::sort(sorted.begin(), sorted.end());
  // std::unique drops only adjacent repeats, hence the sort before it.
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  return sorted;
}

// Blocks go first, so an object's destructor must not touch a block held here. An object shared
// elsewhere outlives this call.
int LateDelete::Clear() {
  buffers.clear();
  objects.clear();
  return 1;
}

// The caller must neither free the block nor add it twice; a null pointer is harmless.
int LateDelete::Add(void* bufferPtr) {
  buffers.emplace_back(bufferPtr);
  return 1;
}

int LateDelete::Add(std::shared_ptr<void> object) {
  objects.push_back(std::move(object));
  return 1;
}
