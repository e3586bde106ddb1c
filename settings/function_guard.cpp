#include "settings/function_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "foundation/trace_log.h"
#include "platform/host.h"
#include "platform/text_codec.h"
#include "platform/unique_fd.h"

namespace {

constexpr wchar_t kAbort[] = L"Abort";
constexpr wchar_t kCounter[] = L"Counter";
// What GetCount reads back when the counter is missing.
constexpr std::uint32_t kMissingCount = 0xFF00FF00;

// The settings of the guards, made once per process at first use.
Profile& own_settings() {
  static Profile own(L"");
  return own;
}

Env& common_settings() {
  static Env common(Profile::GetReg_Common().c_str());
  return common;
}

// The mark that a guarded function runs: a file named after it, in a folder
// beside the settings file, made and removed without waiting for the disk.
// The mark is for a crash of the process, which keeps what the system has
// cached. A flushed rewrite of the settings for every mark waited behind
// all the program was writing (up to a tenth of a second beside a large
// export), and the settings file is never half-written by a mark in a
// crash of the machine; a mark such a crash loses was none of the
// function's doing. Empty for settings kept elsewhere than in a file, and
// for a guard without a name.
std::string mark_path(const Profile& store, const std::wstring& name) {
  const std::wstring file = store.GetName();
  if (name.empty() || file.empty() || file.front() != L'/') return {};
  std::string path = platform::to_utf8(file) + ".running/";
  for (const char c : platform::to_utf8(name)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == ':' || c == '-';
    if (plain) {
      path += c;
      continue;
    }
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02X", unsigned(static_cast<unsigned char>(c)));
    path += escaped;
  }
  return path;
}

bool marked(const std::string& mark) {
  struct stat status {};
  return ::lstat(mark.c_str(), &status) == 0;
}

bool make_mark(const std::string& mark) {
  ::mkdir(mark.substr(0, mark.rfind('/')).c_str(), 0700);
  const platform::UniqueFd file(
      ::open(mark.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  return file.valid();
}

bool remove_mark(const std::string& mark) { return ::unlink(mark.c_str()) == 0 || errno == ENOENT; }

}  // namespace

// --- Abort -----------------------------------------------------------------

Abort::Abort(const wchar_t* name, int local) : Local(local), Name(name != nullptr ? name : L"") {
  LastStatus = GetLastStatus();
  SetStatus(1);
}

Abort::~Abort() {
  LastStatus = GetStatus();
  SetStatus(0);
}

int Abort::AskContinue() {
  const std::wstring key = Name + L"_IgnoreFunction";
  Profile& own = own_settings();
  if (own.GetInt(kAbort, key.c_str(), 0) != 0) {
    const std::wstring text = Name + L"\r\n" + L"この機能は，無効に設定されています．" + L"\r\n" +
                              L"機能を使用できる様に切替えますか？" + L"\r\n";
    if (LogMessageBox(text.c_str(), platform::mb_yes_no | platform::mb_default_button2) ==
        platform::id_no) {
      return 0;
    }
    own.SetInt(kAbort, key.c_str(), 0);
    return 1;
  }
  if (LastAbort() != 0) {
    const std::wstring text = Name + L"\r\n" + L"この機能は，前回異常終了しています．" + L"\r\n" +
                              L"機能を無効に設定しますか？" + L"\r\n";
    if (LogMessageBox(text.c_str(), platform::mb_yes_no) == platform::id_no) return 1;
    own.SetInt(kAbort, key.c_str(), 1);
    return 0;
  }
  return 1;
}

int Abort::LastNormal() { return LastStatus == 0 ? 1 : 0; }

int Abort::LastAbort() { return LastNormal() == 0 ? 1 : 0; }

int Abort::SetSource(const char* src) {
  // Source names are UTF-8 here, the system's code page.
  Source = src != nullptr ? platform::from_utf8(src) : std::wstring();
  return 1;
}

std::wstring Abort::GetSource() { return Source; }

int Abort::IsLocal() { return Local; }

std::wstring Abort::GetName() { return Name; }

int Abort::GetLastStatus() { return GetStatus(); }

int Abort::GetStatus() {
  Profile& store = Local != 0 ? own_settings() : common_settings();
  const std::string mark = mark_path(store, Name);
  if (!mark.empty() && marked(mark)) return 1;
  return static_cast<int>(store.GetInt(kAbort, Name.c_str(), 0));
}

int Abort::SetStatus(int status) {
  Profile& store = Local != 0 ? own_settings() : common_settings();
  const std::string mark = mark_path(store, Name);
  const bool kept = !mark.empty() && (status == 1   ? make_mark(mark)
                                      : status == 0 ? remove_mark(mark)
                                                    : false);
  // A mark kept in the settings, as older versions kept them, ends there
  // too.
  if (!kept || (status == 0 && store.GetInt(kAbort, Name.c_str(), 0) != 0))
    store.SetInt(kAbort, Name.c_str(), status);
  return 1;
}

// --- Counter ---------------------------------------------------------------

Counter::Counter(int isCommon)
    : IsCommon(isCommon), EnvOwn(L""), EnvCommon(Profile::GetReg_Common().c_str()) {}

Profile& Counter::Store() { return IsCommon != 0 ? static_cast<Profile&>(EnvCommon) : EnvOwn; }

// A null or empty name names no counter: the store would take a null entry
// for the whole section.
std::int32_t Counter::GetCount(const wchar_t* name) {
  if (name == nullptr || *name == L'\0') return 0;
  const std::uint32_t count = Store().GetInt(kCounter, name, static_cast<int>(kMissingCount));
  if (count == kMissingCount) {
    Clear(name);
    return 0;
  }
  return static_cast<std::int32_t>(count);
}

int Counter::SetCount(const wchar_t* name, std::int32_t count) {
  if (name == nullptr || *name == L'\0') return 0;
  Store().SetInt(kCounter, name, count);
  return Flush();
}

int Counter::Clear(const wchar_t* name) {
  if (name == nullptr || *name == L'\0') return 0;
  Store().SetStr(kCounter, name, nullptr);
  return Flush();
}

int Counter::Increment(const wchar_t* name) { return SetCount(name, GetCount(name) + 1); }

int Counter::Decrement(const wchar_t* name) { return SetCount(name, GetCount(name) - 1); }

int Counter::Flush() { return 1; }
