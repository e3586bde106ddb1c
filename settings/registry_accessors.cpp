/*
 * Reads and writes settings either in the registry or in an INI file behind one interface. RI_app
 * picks the place, works out both paths once and sends each typed get or set to get_DW, get_QW or
 * their set counterparts, which branch on use_registry_. On the registry side REG_key keeps one
 * key open and is moved to the wanted section before each access; on the other side the free
 * INI_get and INI_set turn numbers into decimal text. Failed registry opens and failed INI writes
 * are reported on the error stream, while the caller just gets the default or false.
 */
#include "settings/registry_accessors.h"

#include "foundation/charset.h"

#include "foundation/file_ops.h"
#include "foundation/number_text.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "platform/error_stream.h"
#include "platform/host.h"
#include "platform/ini_file.h"
#include "settings/app_settings.h"

#include <cerrno>
#include <cwchar>

namespace {

// Numbers from an INI file are read through this buffer too, since they are fetched as text and
// then parsed.
constexpr std::size_t kIniBuffer = 4096;
// Retries come on top of the first attempt: up to 11 writes with 10 pauses of 10 ms, about 100 ms
// of waiting before INI_set gives up.
constexpr int kIniWriteRetries = 10;
constexpr std::uint32_t kIniRetryPauseMs = 10;

void error_line(const std::wstring& text) { platform::write_error(text + L"\n"); }

}  // namespace

std::wstring RI_get_product() { return L"Quenta"; }

std::wstring REG_get_key_product() { return L"Software\\" + RI_get_product(); }

// Asking for the path also creates the folder, so constructing an RI_app does so even if nothing
// is written later. The result has no trailing separator; callers add one before a file name.
std::wstring INI_get_product_full() {
  const std::wstring folder = Path_DelLastSP(q_get_setting_path());
  Folder_Create(folder);
  return folder;
}

std::wstring RI_get_module_name() { return Get_Self_Original(); }

// --- REG_key ---------------------------------------------------------------

bool REG_key::REG_get_key(RegRoot hKey, const std::wstring& sec, std::uint32_t mask,
                          bool create_key) {
  // Repeated access to one section reuses the open key without asking the store again whether it
  // exists. A different mask alone is enough to force a new open.
  if (open_ && root_ == hKey && sec_ == sec && mask_ == mask) return true;
  // The old key is given up before the new one is tried. After a failure nothing is open, so later
  // reads return their defaults and writes return false instead of touching the previous section.
  close();
  root_ = hKey;
  bool opened = false;
  if (hKey == RegRoot::current_user) {
    platform::RegistryStore store = platform::RegistryStore::current_user();
    opened = store.key_exists(sec);
    // A missing key is created if either the mask holds reg_create_sub_key or the caller asks for
    // it; with neither, the open fails.
    if (!opened && ((mask & reg_create_sub_key) != 0 || create_key)) opened = store.create_key(sec);
    if (opened) open_ = std::move(store);
  }
  if (!opened) {
    root_ = RegRoot::none;
    error_line(L"REG_get_key error " + sec);
    return false;
  }
  // Counts real opens only; the reuse above returns before it.
  ++opens_;
  sec_ = sec;
  mask_ = mask;
  return true;
}

bool REG_key::close() {
  open_.reset();
  root_ = RegRoot::none;
  sec_.clear();
  mask_ = 0;
  return true;
}

// A value of the wrong type counts as missing, but with its own message, which starts with
// mismatch. With no key open it stays silent, as REG_get_key has already reported that.
std::optional<platform::RegValue> REG_key::fetch(const wchar_t* ent, platform::RegType type,
                                                 const wchar_t* mismatch) const {
  if (!open_) return std::nullopt;
  std::optional<platform::RegValue> value = open_->get(sec_, To_tstring(ent));
  if (!value) {
    error_line(L"REG_get error " + sec_ + L" " + To_tstring(ent));
  } else if (value->type != type) {
    error_line(mismatch + sec_ + L" " + To_tstring(ent));
    value.reset();
  }
  return value;
}

std::wstring REG_key::get(const wchar_t* ent, const wchar_t* def) {
  const std::optional<platform::RegValue> value =
      fetch(ent, platform::RegType::string, L"REG_get != REG_SZ ");
  // A stored text ends at its first NUL, as the registry's reader sees it.
  return value ? value->text.substr(0, value->text.find(L'\0')) : To_tstring(def);
}

std::uint32_t REG_key::get_DW(const wchar_t* ent, std::uint32_t def) {
  const std::optional<platform::RegValue> value =
      fetch(ent, platform::RegType::dword, L"REG_get != REG_DWORD ");
  return value ? static_cast<std::uint32_t>(value->number) : def;
}

// The types are matched strictly: a number stored by set_DW is not widened here but yields def,
// and get_DW refuses a stored 64-bit value in the same way.
std::uint64_t REG_key::get_QW(const wchar_t* ent, std::uint64_t def) {
  const std::optional<platform::RegValue> value =
      fetch(ent, platform::RegType::qword, L"REG_get != REG_QWORD ");
  return value ? value->number : def;
}

// Does three jobs, chosen by the null arguments: a null entry deletes the open key itself, a null
// value deletes that entry, and otherwise the text is stored.
bool REG_key::set(const wchar_t* ent, const wchar_t* val) {
  if (!open_) return false;
  if (ent == nullptr) {
    // Both parts are copied out before REG_get_key, which replaces sec_ with the parent.
    // "Software\Quenta\App" splits into "Software\Quenta" and "App", and the path to delete is
    // then joined again from the new sec_. A top-level key has an empty parent, and its name is
    // passed without a separator.
    const std::size_t separator = sec_.rfind(L'\\');
    const std::wstring parent =
        separator == std::wstring::npos ? std::wstring() : sec_.substr(0, separator);
    const std::wstring last = separator == std::wstring::npos ? sec_ : sec_.substr(separator + 1);
    // The key is gone (or still has sub-keys) either way: reopen its parent,
    // which is the key left open, as the registry leaves it.
    if (!REG_get_key(root_, parent, reg_all_access, false) ||
        !open_->delete_key(sec_.empty() ? last : sec_ + L"\\" + last)) {
      error_line(L"delete_key error " + last);
      return false;
    }
    return true;
  }
  if (val == nullptr) {
    if (!REG_get_key(root_, sec_, reg_all_access, false) || !open_->delete_value(sec_, ent)) {
      error_line(L"delete_value error " + std::wstring(ent));
      return false;
    }
    return true;
  }
  return store(ent, platform::RegValue::string(val));
}

// Opens nothing itself: the key must have been positioned by REG_get_key, and a write after a
// failed open returns false.
bool REG_key::store(const wchar_t* ent, const platform::RegValue& value) {
  if (!open_) return false;
  if (!open_->set(sec_, To_tstring(ent), value)) {
    error_line(L"REG_set error " + sec_ + L" " + To_tstring(ent));
    return false;
  }
  return true;
}

bool REG_key::set_DW(const wchar_t* ent, std::uint32_t val) {
  return store(ent, platform::RegValue::dword(val));
}

bool REG_key::set_QW(const wchar_t* ent, std::uint64_t val) {
  return store(ent, platform::RegValue::qword(val));
}

// Moves this object to sec and leaves that key open afterwards, so a key opened earlier is no
// longer the current one. delete_value does the same.
bool REG_key::delete_key(RegRoot hKey, const wchar_t* sec, const wchar_t* key) {
  if (sec == nullptr || key == nullptr) return false;
  if (!REG_get_key(hKey, sec, reg_all_access, false)) return false;
  return open_->delete_key(sec_.empty() ? std::wstring(key) : sec_ + L"\\" + key);
}

bool REG_key::delete_value(RegRoot hKey, const wchar_t* sec, const wchar_t* ent) {
  if (sec == nullptr || ent == nullptr) return false;
  if (!REG_get_key(hKey, sec, reg_all_access, false)) return false;
  return open_->delete_value(sec_, ent);
}

// --- RI_app ----------------------------------------------------------------

RI_app::RI_app(const wchar_t* name) : name_(To_tstring(name)) {
  // The registry is used only when the application settings name a registry key; without settings
  // the INI file is used.
  const AppSettings* app = app_settings();
  use_registry_ = app != nullptr && !app->registry_key.empty();
  // An explicit .ini name overrides the settings. This has to be tested here, because the
  // extension is changed when the paths are built.
  if (Path_GetExtLow(name_) == L"ini") use_registry_ = false;
  if (name_.empty()) name_ = Path_GetTitle(RI_get_module_name());
  // Both paths are worked out whichever place is in use, so that Set_Use_registry can switch
  // later. The name "Viewer" gives the key path "Software\Quenta\Viewer".
  reg_path_ = Path_AddLastSP(REG_get_key_product(), L'\\') + Path_ChangeExt(name_, L"");
  ini_path_ = Path_AddLastSP(INI_get_product_full()) + Path_ChangeExt(name_, L"ini");
  REG_get_sec_key(L"");
}

// Takes effect with the next access. Values already stored in the other place are not carried
// over.
bool RI_app::Set_Use_registry(bool ur) {
  use_registry_ = ur;
  return true;
}

bool RI_app::REG_get_sec_key(const wchar_t* sec) {
  if (!use_registry_) return false;
  // Trailing separators are removed because an empty section would leave one:
  // "Software\Quenta\Viewer\" becomes the program's own key, "Software\Quenta\Viewer".
  std::wstring path = Path_AddLastSP(reg_path_, L'\\') + To_tstring(sec);
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return key_.REG_get_key(RegRoot::current_user, path, reg_all_access, false);
}

std::uint32_t RI_app::get_DW(const wchar_t* sec, const wchar_t* ent, std::uint32_t def) {
  std::uint32_t result = def;
#pragma omp critical(RI_app_get_DW)
  {
    if (use_registry_) {
      // The result can be ignored: if the section cannot be opened, key_ is left closed and the
      // read below returns def. The other reads rely on the same rule, and the writes get false
      // from it.
      REG_get_sec_key(sec);
      result = key_.get_DW(ent, def);
    } else {
      result = INI_get(ini_path_, To_tstring(sec), To_tstring(ent), def);
    }
  }
  return result;
}

std::uint64_t RI_app::get_QW(const wchar_t* sec, const wchar_t* ent, std::uint64_t def) {
  std::uint64_t result = def;
#pragma omp critical(RI_app_get_QW)
  {
    if (use_registry_) {
      REG_get_sec_key(sec);
      result = key_.get_QW(ent, def);
    } else {
      result = INI_get(ini_path_, To_tstring(sec), To_tstring(ent), def);
    }
  }
  return result;
}

std::wstring RI_app::get(const wchar_t* sec, const wchar_t* ent, const wchar_t* def) {
  std::wstring result;
#pragma omp critical(RI_app_get_STR)
  {
    if (use_registry_) {
      REG_get_sec_key(sec);
      result = key_.get(ent, def);
    } else {
      result = INI_get(ini_path_, To_tstring(sec), To_tstring(ent), To_tstring(def));
    }
  }
  return result;
}

bool RI_app::set_DW(const wchar_t* sec, const wchar_t* ent, std::uint32_t val) {
  bool result = false;
#pragma omp critical(RI_app_set_DW)
  {
    if (use_registry_) {
      REG_get_sec_key(sec);
      result = key_.set_DW(ent, val);
    } else {
      result = INI_set(ini_path_, To_tstring(sec), To_tstring(ent), val);
    }
  }
  return result;
}

bool RI_app::set_QW(const wchar_t* sec, const wchar_t* ent, std::uint64_t val) {
  bool result = false;
#pragma omp critical(RI_app_set_QW)
  {
    if (use_registry_) {
      REG_get_sec_key(sec);
      result = key_.set_QW(ent, val);
    } else {
      result = INI_set(ini_path_, To_tstring(sec), To_tstring(ent), val);
    }
  }
  return result;
}

// Deletes only when ent or val is null, or ent is empty in the INI case; with an entry and a value
// it writes that value. In the registry an empty entry is passed on as a value name and does not
// remove the section.
bool RI_app::del(const wchar_t* sec, const wchar_t* ent, const wchar_t* val) {
  bool result = false;
#pragma omp critical(RI_app_del___)
  {
    if (use_registry_) {
      REG_get_sec_key(sec);
      // Deleting a section leaves key_ on the parent key. That does no harm to the next access,
      // which positions key_ again first.
      result = key_.set(ent, val);
    } else {
      // A null or empty entry deletes the whole section here; the free
      // INI_set refuses an empty one, so it is passed as null.
      const wchar_t* entry = ent != nullptr && *ent != L'\0' ? ent : nullptr;
      result = INI_set(ini_path_, To_tstring(sec), entry, val);
    }
  }
  return result;
}

// The type of the default selects the overload and with it the stored width: 64-bit types go
// through get_QW, the others through get_DW. In the registry a value must therefore be read at the
// width it was written, or the default comes back.
std::int64_t RI_app::get(const std::wstring& sec, const std::wstring& ent, std::int64_t def) {
  return get(sec.c_str(), ent.c_str(), def);
}
std::uint64_t RI_app::get(const std::wstring& sec, const std::wstring& ent, std::uint64_t def) {
  return get(sec.c_str(), ent.c_str(), def);
}
int RI_app::get(const std::wstring& sec, const std::wstring& ent, int def) {
  return get(sec.c_str(), ent.c_str(), def);
}
unsigned RI_app::get(const std::wstring& sec, const std::wstring& ent, unsigned def) {
  return get(sec.c_str(), ent.c_str(), def);
}
short RI_app::get(const std::wstring& sec, const std::wstring& ent, short def) {
  return get(sec.c_str(), ent.c_str(), def);
}
std::int64_t RI_app::get(const wchar_t* sec, const wchar_t* ent, std::int64_t def) {
  return static_cast<std::int64_t>(get_QW(sec, ent, static_cast<std::uint64_t>(def)));
}
std::uint64_t RI_app::get(const wchar_t* sec, const wchar_t* ent, std::uint64_t def) {
  return get_QW(sec, ent, def);
}
// Signed values travel as their unsigned bit pattern: -1 is stored as 4294967295, also as text in
// the INI file, and the cast here makes it -1 again.
int RI_app::get(const wchar_t* sec, const wchar_t* ent, int def) {
  return static_cast<int>(get_DW(sec, ent, static_cast<std::uint32_t>(def)));
}
unsigned RI_app::get(const wchar_t* sec, const wchar_t* ent, unsigned def) {
  return get_DW(sec, ent, def);
}
short RI_app::get(const wchar_t* sec, const wchar_t* ent, short def) {
  // Only the low 16 bits survive, so a stored 70000 comes back as 4464.
  return static_cast<short>(get_DW(sec, ent, static_cast<std::uint32_t>(static_cast<int>(def))));
}

bool RI_app::set(const std::wstring& sec, const std::wstring& ent, std::int64_t val) {
  return set(sec.c_str(), ent.c_str(), val);
}
bool RI_app::set(const std::wstring& sec, const std::wstring& ent, std::uint64_t val) {
  return set(sec.c_str(), ent.c_str(), val);
}
bool RI_app::set(const std::wstring& sec, const std::wstring& ent, int val) {
  return set(sec.c_str(), ent.c_str(), val);
}
bool RI_app::set(const std::wstring& sec, const std::wstring& ent, unsigned val) {
  return set(sec.c_str(), ent.c_str(), val);
}
bool RI_app::set(const std::wstring& sec, const std::wstring& ent, short val) {
  return set(sec.c_str(), ent.c_str(), val);
}
bool RI_app::set(const wchar_t* sec, const wchar_t* ent, std::int64_t val) {
  return set_QW(sec, ent, static_cast<std::uint64_t>(val));
}
bool RI_app::set(const wchar_t* sec, const wchar_t* ent, std::uint64_t val) {
  return set_QW(sec, ent, val);
}
bool RI_app::set(const wchar_t* sec, const wchar_t* ent, int val) {
  return set_DW(sec, ent, static_cast<std::uint32_t>(val));
}
bool RI_app::set(const wchar_t* sec, const wchar_t* ent, unsigned val) {
  return set_DW(sec, ent, val);
}
bool RI_app::set(const wchar_t* sec, const wchar_t* ent, short val) {
  // Widened through int to keep the sign: -2 is stored as 4294967294, the same number an int of -2
  // gives, so either type can read it back.
  return set_DW(sec, ent, static_cast<std::uint32_t>(static_cast<int>(val)));
}

// The product name serves as the settings name, which puts these values under
// "Software\Quenta\Quenta". The temporary string lives until the base constructor has returned,
// and that keeps its own copy in name_.
RI_env::RI_env() : RI_app(RI_get_product().c_str()) {}

// --- INI_get, INI_set ------------------------------------------------------

std::wstring INI_get(const std::wstring& ini, const std::wstring& sec, const std::wstring& ent,
                     const std::wstring& def) {
  // With any of the three names empty the file is not consulted at all.
  if (ini.empty() || sec.empty() || ent.empty()) return def;
  return platform::ini_get_string(ini, sec, ent, def, kIniBuffer);
}

// A null entry stands for the whole section and a null value for removing the entry, as with the
// Windows call named in the messages.
bool INI_set(const std::wstring& ini, const std::wstring& sec, const wchar_t* ent,
             const wchar_t* val) {
  if (ini.empty() || sec.empty()) return false;
  if (ent != nullptr && *ent == L'\0') {
    // The original took an empty entry for "delete the section"; a caller
    // that meant that passes null.
    error_line(L"::WritePrivateProfileString " + sec + L"  refused: empty entry name");
    return false;
  }
  for (int attempt = 0; attempt <= kIniWriteRetries; ++attempt) {
    // Cleared before each attempt, so the reported code cannot be left over from an earlier call.
    // It is saved right after the write, because writing the message may change errno.
    errno = 0;
    if (platform::ini_write(ini, sec.c_str(), ent, val)) return true;
    const int code = errno;
    error_line(L"::WritePrivateProfileString " + sec + L" " + To_tstring(ent) + L" " +
               To_tstring(code, 10));
    // No pause after the last attempt, since nothing follows it.
    if (attempt < kIniWriteRetries) platform::host().sleep(kIniRetryPauseMs);
  }
  return false;
}

// The default is written as decimal text and parsed back like a stored value, so a missing entry
// with default 7 goes through "7" and returns 7.
std::uint32_t INI_get(const std::wstring& ini, const std::wstring& sec, const std::wstring& ent,
                      std::uint32_t def) {
  return ttou4(INI_get(ini, sec, ent, To_tstring(def, 10)), 10);
}

std::uint64_t INI_get(const std::wstring& ini, const std::wstring& sec, const std::wstring& ent,
                      std::uint64_t def) {
  const std::wstring text = INI_get(ini, sec, ent, To_tstring(static_cast<unsigned long>(def), 10));
  // The default applies only if the entry is missing. Text that does not start with a number gives
  // 0, "12px" gives 12, and a number too large for 64 bits gives the largest value.
  return std::wcstoull(text.c_str(), nullptr, 10);
}

// A std::wstring entry is never null, so the numeric forms cannot delete a section; an empty entry
// is refused by the text form they call.
bool INI_set(const std::wstring& ini, const std::wstring& sec, const std::wstring& ent,
             std::uint32_t val) {
  return INI_set(ini, sec, ent.c_str(), To_tstring(val, 10).c_str());
}

bool INI_set(const std::wstring& ini, const std::wstring& sec, const std::wstring& ent,
             std::uint64_t val) {
  return INI_set(ini, sec, ent.c_str(), To_tstring(static_cast<unsigned long>(val), 10).c_str());
}
