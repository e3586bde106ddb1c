/*
 * Answers version queries from tables registered in the process. One registry, guarded by its
 * mutex, holds the program's own table and those registered for other files; FindVersionTable
 * picks the table for a file and VersionQueryValue looks up one string in it. FVersion and FileVer
 * both keep the table found and a path prefix for its translation, and add the value's name to
 * that prefix for each query. They differ in reporting: FVersion writes failures to the error
 * stream and returns an empty text, while FileVer returns its stored error text in place of the
 * value. A table must be registered before an object looks for it.
 */
#include "foundation/version_info.h"

#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/number_text.h"
#include "foundation/string_edit.h"
#include "platform/error_stream.h"
#include "platform/never_destroyed.h"
#include "platform/process_identity.h"
#include "platform/text_codec.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Device and inode together identify a file whatever path or link leads to it.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

bool file_id(const std::wstring& file, FileId& id) {
  struct stat st {};
  if (::stat(platform::to_utf8(file).c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

// The full path with every link resolved; empty when the file is missing.
std::string real_path(const std::wstring& file) {
  // With a null buffer realpath allocates the result with malloc, so it is copied and then
  // released with free.
  char* resolved = ::realpath(platform::to_utf8(file).c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string path(resolved);
  std::free(resolved);
  return path;
}

// The path is the one real_path gave at registration, so lookups must resolve their path the same
// way before comparing.
struct Registered {
  std::string path;
  std::shared_ptr<const VersionTable> table;
};

// The mutex guards both self and files. The tables are const and shared, so a caller can go on
// reading one after the lock is released, even if it has been replaced meanwhile.
struct Registry {
  std::mutex mutex;
  std::shared_ptr<const VersionTable> self;
  std::vector<Registered> files;
};

// Never destroyed: the program's own name is read from it until the end.
Registry& registry() {
  static platform::NeverDestroyed<Registry> r;
  return r.get();
}

std::wstring upper_hex4(std::uint16_t word) {
  wchar_t text[8];
  std::swprintf(text, 8, L"%04X", static_cast<unsigned>(word));
  return text;
}

// "\StringFileInfo\" with the first `count` translation words in hexadecimal,
// then "\": where the string values of that translation are found.
std::wstring string_file_prefix(const std::vector<std::uint16_t>& words, std::size_t count) {
  std::wstring prefix = L"\\StringFileInfo\\";
  // The words 0x0411 and 0x04B0 with a count of 2 give "\StringFileInfo\041104B0\". A count beyond
  // the list stops at its end.
  for (std::size_t i = 0; i < count && i < words.size(); ++i) prefix += upper_hex4(words[i]);
  return prefix + L"\\";
}

}  // namespace

void RegisterVersionTable(VersionTable table) {
  Registry& r = registry();
  const std::lock_guard guard(r.mutex);
  r.self = std::make_shared<const VersionTable>(std::move(table));
}

void RegisterVersionTable(const std::wstring& file, VersionTable table) {
  // The path is resolved before the lock is taken, which keeps file system calls out of the locked
  // part. A missing file cannot be resolved, and its table is dropped without a report.
  const std::string path = real_path(file);
  if (path.empty()) return;
  Registry& r = registry();
  const std::lock_guard guard(r.mutex);
  // Removing an earlier entry keeps one table for each path; the latest registration wins.
  std::erase_if(r.files, [&](const Registered& item) { return item.path == path; });
  r.files.push_back({path, std::make_shared<const VersionTable>(std::move(table))});
}

std::shared_ptr<const VersionTable> FindVersionTable(const std::wstring& file) {
  FileId id, self;
  if (file.empty() || !file_id(file, id)) return nullptr;
  const std::string path = real_path(file);
  Registry& r = registry();
  const std::lock_guard guard(r.mutex);
  // A table registered for this very path comes before the program's own, even when the file is
  // the running program.
  for (const Registered& item : r.files) {
    if (item.path == path) return item.table;
  }
  // /proc/self/exe leads to the running executable, and comparing identities rather than paths
  // also recognises it through a hard link.
  if (r.self && file_id(L"/proc/self/exe", self) && self == id) return r.self;
  return nullptr;
}

// Lays the pairs out flat, language before code page, so the first translation is words 0 and 1.
std::vector<std::uint16_t> VersionTranslationWords(const VersionTable& table) {
  std::vector<std::uint16_t> words;
  for (const auto& [language, code_page] : table.translations) {
    words.push_back(language);
    words.push_back(code_page);
  }
  return words;
}

bool VersionQueryValue(const VersionTable& table, const std::wstring& path, std::wstring& value) {
  static const std::wstring kHead = L"\\StringFileInfo\\";
  // The head has 16 characters, then come 8 hexadecimal digits, a backslash and at least one
  // character of the name, so the shortest path has 26. The length is tested first, which keeps
  // the index 24 of the backslash within the text.
  if (path.size() < kHead.size() + 10 ||
      !String_CompareNoCase(path.substr(0, kHead.size()), kHead) ||
      path[kHead.size() + 8] != L'\\') {
    return false;
  }
  const std::wstring block = path.substr(kHead.size(), 8);
  const std::wstring key = path.substr(kHead.size() + 9);
  for (const VersionStringTable& strings : table.strings) {
    if (!String_CompareNoCase(block,
                              upper_hex4(strings.language) + upper_hex4(strings.code_page))) {
      // The digits are compared without case, so "041104b0" also finds language 0x0411 with code
      // page 0x04B0.
      continue;
    }
    for (const auto& [name, text] : strings.values) {
      if (String_CompareNoCase(name, key)) {
        // value is written only on a match; after a false result it still holds what the caller
        // put there.
        value = text;
        return true;
      }
    }
  }
  return false;
}

FVersion::FVersion(const wchar_t* file_) : file(file_ != nullptr ? file_ : L"") {
  if (!file.empty() && File_IsExist(file, false)) GetInfo();
}

bool FVersion::SetFile(const std::wstring& file_) { return SetFile(file_.c_str()); }

bool FVersion::SetFile(const wchar_t* file_) {
  file = file_ != nullptr ? file_ : L"";
  // The old table and prefix go before the new file is checked, so a failed call cannot leave the
  // previous file's values to be read.
  block.reset();
  prefix.clear();
  if (file.empty() || !File_IsExist(file, false)) return false;
  return GetInfo();
}

// prefix is filled only once a table with a translation has been found, so a prefix that is not
// empty implies a valid block. The query below relies on this when it dereferences block.
bool FVersion::GetInfo() {
  block = FindVersionTable(file);
  if (!block) {
    platform::write_error(L"::GetFileVersionInfoSize ... 0\n");
    return false;
  }
  const std::vector<std::uint16_t> words = VersionTranslationWords(*block);
  if (words.empty()) {
    platform::write_error(L"::VerQueryValue   len = 0\n");
    return false;
  }
  prefix = string_file_prefix(words, 2);
  return true;
}

std::wstring FVersion::GetInfo(const wchar_t* name) {
  // An empty prefix means no lookup has succeeded yet, so it is tried again here; a table
  // registered after construction is still found.
  if (prefix.empty() && !GetInfo()) return {};
  const std::wstring key = name != nullptr ? name : L"";
  std::wstring value;
  if (!VersionQueryValue(*block, prefix + key, value)) {
    platform::write_error(L"::VerQueryValue ...   " + key + L"\n");
    return {};
  }
  // A name that is present with an empty text also returns empty, but is reported with a different
  // line than a missing name.
  if (value.empty()) {
    platform::write_error(L"::VerQueryValue len=0 " + key + L"\n");
    return {};
  }
  return value;
}

FileVer::FileVer(const std::wstring& fileName_) { SetFileName(fileName_); }

int FileVer::SetFileName(const std::wstring& fileName_) {
  fileName = fileName_;
  return GetInfo();
}

int FileVer::GetInfo() {
  // Clears what the previous file left, before any of the early returns.
  SetError(L"");
  block.reset();
  prefix.clear();
  if (fileName.empty()) {
    SetError(L"FileNameIsEmpty");
    return 0;
  }
  if (!FileIsExist(fileName, 0)) {
    SetError(L"FileIsNothing");
    return 0;
  }
  block = FindVersionTable(fileName);
  // No error text is set here: isError stays 0 and queries return the underscore filler.
  if (!block) return 0;
  const std::vector<std::uint16_t> words = VersionTranslationWords(*block);
  if (words.empty()) {
    SetError(L"VerQueryValue(...\"\\VarFileInfo\\Translation\"...)  Length Buffer ..... 0");
    return 0;
  }
  prefix = string_file_prefix(words, words.size());
  return 1;
}

std::wstring FileVer::GetVerInfo(const std::wstring& name) {
  std::wstring value;
  // Failure shows only in the text returned: either the message from GetInfo or the filler, never
  // an empty errorText.
  if (block && !prefix.empty() && VersionQueryValue(*block, prefix + name, value)) return value;
  return errorText;
}

// An empty text means no error and stores 21 underscores, which GetVerInfo then shows for a
// missing value. The return value is 1 in both cases.
int FileVer::SetError(const std::wstring& text) {
  isError = text.empty() ? 0 : 1;
  errorText = text.empty() ? std::wstring(21, L'_') : text;
  return 1;
}

double FileVer::GetModuleFileVer() {
  FileVer self(platform::executable_path());
  return ::ConvertVersion(self.GetVerInfo(L"FileVersion").c_str());
}

double FileVer::ConvertVersion(const wchar_t* versionStr) { return ::ConvertVersion(versionStr); }

std::wstring Get_OriginalFilename(const wchar_t* exe_path) {
  FVersion version(exe_path);
  return version.GetOriginalFilename();
}

double ConvertVersion(const wchar_t* versionStr) {
  // The leading 0 gives a null or empty text the number "0". Only the first point or comma becomes
  // the decimal point, later ones are dropped and spaces skipped: "1, 2, 0, 3" becomes "01.203",
  // read as 1.203.
  std::wstring number = L"0";
  bool point = false;
  for (const wchar_t* p = versionStr; p != nullptr && *p != L'\0'; ++p) {
    if (*p == L'.' || *p == L',') {
      if (!point) number += L'.';
      point = true;
    } else if (*p != L' ') {
      number += *p;
    }
  }
  return ttod(number);
}

// Calls the callback twice before returning, first for item 1001 and then for item 1000, so what
// it captures need only live for this call.
int SetAboutFileVer(const std::function<void(int item, const std::wstring& text)>& set_item_text) {
  FileVer self(platform::executable_path());
  set_item_text(1001, self.GetLegalCopyright());
  set_item_text(1000, self.GetFileDescription() + L"   Version " + self.GetFileVersion());
  return 1;
}
