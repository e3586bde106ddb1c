/*
 * Detects a function that never finished by keeping a flag in the settings while it runs. Abort
 * reads the old flag, sets it to 1 and clears it in its destructor, so a 1 found at the start
 * means an earlier guard's destructor has not run. AbortOnce puts the question to the user through
 * one Abort and keeps the answer for later Runs. Counter stores named integers in the program's
 * own or the suite-wide settings.
 */
#include "settings/function_guard.h"

#include "foundation/trace_log.h"
#include "platform/host.h"
#include "platform/text_codec.h"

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

}  // namespace

// --- Abort -----------------------------------------------------------------

Abort::Abort(const wchar_t* name, int local) : Local(local), Name(name != nullptr ? name : L"") {
  // Must come before SetStatus(1), or every start would look like one after an abort.
  LastStatus = GetLastStatus();
  SetStatus(1);
}

Abort::~Abort() {
  LastStatus = GetStatus();
  SetStatus(0);
}

// Returns 1 when the function may run. A function disabled earlier is asked about first, and only
// without that flag does the last abort matter; the two questions are opposite, so "no" means 0 in
// the first and 1 in the second.
int Abort::AskContinue() {
  const std::wstring key = Name + L"_IgnoreFunction";
  Profile& own = own_settings();
  if (own.GetInt(kAbort, key.c_str(), 0) != 0) {
    const std::wstring text = Name + L"\r\n" + L"この機能は，無効に設定されています．" + L"\r\n" +
                              L"機能を使用できる様に切替えますか？" + L"\r\n";
    // The second button, "no", is the default, so pressing Enter leaves the function disabled.
    if (LogMessageBox(text.c_str(), platform::mb_yes_no | platform::mb_default_button2) ==
        platform::id_no) {
      return 0;
    }
    own.SetInt(kAbort, key.c_str(), 0);
    return 1;
  }
  // Relies on the status saved by the constructor, since the stored one is already 1.
  if (LastAbort() != 0) {
    const std::wstring text = Name + L"\r\n" + L"この機能は，前回異常終了しています．" + L"\r\n" +
                              L"機能を無効に設定しますか？" + L"\r\n";
    if (LogMessageBox(text.c_str(), platform::mb_yes_no) == platform::id_no) return 1;
    // Stored in the program's own settings even for a guard with Local 0, and kept until the user
    // enables the function again.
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
  return static_cast<int>(store.GetInt(kAbort, Name.c_str(), 0));
}

int Abort::SetStatus(int status) {
  Profile& store = Local != 0 ? own_settings() : common_settings();
  store.SetInt(kAbort, Name.c_str(), status);
  return 1;
}

// --- AbortOnce -------------------------------------------------------------

AbortOnce::AbortOnce(const wchar_t* name, int local, const char* source)
    : m_name(name != nullptr ? name : L""),
      m_local(local),
      m_source(source != nullptr ? source : "") {}

AbortOnce::Run::Run(AbortOnce& guard) {
  {
    const std::lock_guard<std::mutex> hold(guard.m_lock);
    switch (guard.m_answer) {
      case Answer::run:
        return;
      case Answer::skip:
      case Answer::asking:
        m_may = false;
        return;
      case Answer::none:
        break;
    }
    // Only the main window's thread can ask the user.
    const platform::Host& host = platform::host();
    // The answer stays at none, so a later Run on the main window's thread can still ask.
    if (!host.has_main_window() || !host.is_ui_thread()) return;
    // Set before the lock is released, so a Run entered while the box is open finds asking and
    // gives up instead of opening a second box.
    guard.m_answer = Answer::asking;
  }
  // The box lets the window paint again, which comes back here: the lock is
  // not held while it is open.
  m_first = std::make_unique<Abort>(guard.m_name.c_str(), guard.m_local);
  m_first->SetSource(guard.m_source.c_str());
  m_may = m_first->AskContinue() != 0;
  // After a refusal the function will not run, so the Abort goes at once and clears its running
  // flag. Otherwise it stays with this Run and keeps the flag at 1 until then.
  if (!m_may) m_first.reset();
  const std::lock_guard<std::mutex> hold(guard.m_lock);
  guard.m_answer = m_may ? Answer::run : Answer::skip;
}

AbortOnce::Run::~Run() = default;

// --- Counter ---------------------------------------------------------------

Counter::Counter(int isCommon)
    : IsCommon(isCommon), EnvOwn(L""), EnvCommon(Profile::GetReg_Common().c_str()) {}

Profile& Counter::Store() { return IsCommon != 0 ? static_cast<Profile&>(EnvCommon) : EnvOwn; }

// A null or empty name names no counter: the store would take a null entry
// for the whole section.
std::int32_t Counter::GetCount(const wchar_t* name) {
  if (name == nullptr || *name == L'\0') return 0;
  // The marker value tells a missing counter from one holding 0. A stored -16711936 has the same
  // bits, so it also counts as missing.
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
  // A null text deletes the entry, so the next GetCount finds it missing and returns 0.
  Store().SetStr(kCounter, name, nullptr);
  return Flush();
}

// A missing counter reads as 0 and so becomes 1; for a null or empty name SetCount stores nothing
// and returns 0.
int Counter::Increment(const wchar_t* name) { return SetCount(name, GetCount(name) + 1); }

int Counter::Decrement(const wchar_t* name) { return SetCount(name, GetCount(name) - 1); }

int Counter::Flush() { return 1; }
