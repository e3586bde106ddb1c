/*
 * Runs each registry call as a short session: GetSecKey opens the store on one key, QueryType or a
 * store call does the work, and CloseSecKey lets the store go. The plain string and integer calls
 * are the base. The 64-bit, floating-point, rectangle and point forms turn their values into text
 * or pairs of integers and pass through them, so an override of GetStr, SetStr, GetInt or SetInt
 * reaches the typed forms too. subKey_, queried_ and error_ carry state from step to step, and
 * GetSecKey resets error_, so GetError speaks of the last session only.
 */
#include "settings/reg_access.h"

#include "foundation/charset.h"

#include "foundation/number_text.h"

namespace {

// Constants, so that they are there for settings read or written by other
// static objects at start-up or exit.
constexpr wchar_t kCannotOpen[] = L"指定セクションを開けない　";
// Every text here is 13 characters long, filled up with full-width spaces, so the key paths
// appended to them start in the same column.
constexpr wchar_t kNoEntry[] = L"エントリが存在しない　　　";
constexpr wchar_t kNotDword[] = L"ＲＥＧ＿ＤＷＯＲＤでない　";
constexpr wchar_t kNotSz[] = L"ＲＥＧ＿ＳＺでない　　　　";
constexpr wchar_t kWriteFailed[] = L"登録に失敗　　　　　　　　";
constexpr wchar_t kDeleteValueFailed[] = L"削除に失敗　　値　　　　　";
constexpr wchar_t kDeleteKeyFailed[] = L"削除に失敗　　キー　　　　";

// Names longer than the enumeration's buffer end the list there.
constexpr std::size_t kEnumNameBuffer = 1024;

// "Pos" with "_H" gives "Pos_H". The suffix keeps the forms apart, so one entry name can hold a
// number, a rectangle and a point side by side.
std::wstring suffixed(const wchar_t* entry, const wchar_t* suffix) {
  return To_tstring(entry) + suffix;
}

// The cast to unsigned comes before the shift, so a negative value is split by its bit pattern: -2
// gives 0xFFFFFFFF here and 0xFFFFFFFE from low_half.
std::uint32_t high_half(std::int64_t value) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32);
}

std::uint32_t low_half(std::int64_t value) {
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(value));
}

// high is widened before the shift, because shifting a 32-bit value by 32 is undefined. The halves
// 1 and 2 give 4294967298.
std::int64_t join_halves(std::uint32_t high, std::uint32_t low) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(high) << 32) | low);
}

// Size in bytes. A string counts two bytes per character plus its terminator, so "abc" takes 8 and
// an empty text 2.
std::uint32_t stored_size(const platform::RegValue& value) {
  switch (value.type) {
    case platform::RegType::string:
      return static_cast<std::uint32_t>((value.text.size() + 1) * 2);
    case platform::RegType::dword:
      return 4;
    case platform::RegType::qword:
      return 8;
    default:
      return 0;
  }
}

}  // namespace

// Only for error texts: "Software\App" and "Width" give "Software\App\[Width]". It reads subKey_,
// which outlives CloseSecKey, so it can still be used after the key is closed.
std::wstring RegAccess::named(const wchar_t* entry) const {
  return subKey_ + L"\\[" + To_tstring(entry) + L"]";
}

// Drops the previous store before trying the new key, so afterwards open_ has a value exactly when
// this key is open. root_ and subKey_ are set even on failure; WriteValue and the error texts
// count on that.
bool RegAccess::GetSecKey(RegRoot hKey, const wchar_t* subKey, std::uint32_t, int createKey) {
  root_ = hKey;
  subKey_ = To_tstring(subKey);
  error_.clear();
  CloseSecKey();
  if (hKey == RegRoot::current_user) {
    platform::RegistryStore store = platform::RegistryStore::current_user();
    if (store.key_exists(subKey_) || (createKey != 0 && store.create_key(subKey_)))
      open_.emplace(std::move(store));
  }
  if (!open_) error_ = kCannotOpen + subKey_;
  return open_.has_value();
}

// Needs a key opened by GetSecKey. On a mismatch it closes the key but still returns the type it
// found, so callers compare the result with the type they want instead of testing for non-zero.
std::uint32_t RegAccess::QueryType(const wchar_t* entry, std::uint32_t type) {
  valueName_ = To_tstring(entry);
  valueType_ = 0;
  valueSize_ = 0;
  queried_.reset();
  if (open_) queried_ = open_->get(subKey_, valueName_);
  if (!queried_) {
    error_ = kNoEntry + named(entry);
    CloseSecKey();
    return 0;
  }
  // The enumerators of platform::RegType must have the same numbers as the reg_type_ constants,
  // since the two are compared directly.
  valueType_ = static_cast<std::uint32_t>(queried_->type);
  valueSize_ = stored_size(*queried_);
  if ((type == reg_type_dword || type == reg_type_sz) && valueType_ != type) {
    error_ = (type == reg_type_dword ? kNotDword : kNotSz) + named(entry);
    CloseSecKey();
  }
  return valueType_;
}

// May be called with nothing open. It drops only the store; queried_ and the names stay until the
// next query.
int RegAccess::CloseSecKey() {
  open_.reset();
  return 1;
}

std::wstring RegAccess::GetStr(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                               const wchar_t* value) {
  // The default stands unless the key opens and the entry has the string type. The order of the
  // two tests matters: QueryType reads through the store that GetSecKey has just opened, and only
  // it fills queried_.
  std::wstring result = To_tstring(value);
  if (GetSecKey(hKey, subKey, reg_query_value, 0) && QueryType(entry, reg_type_sz) == reg_type_sz) {
    const std::wstring& text = queried_->text;
    // Cuts the text at its first NUL, so "ab", NUL, "cd" yields "ab". Without a NUL, find returns
    // npos and substr keeps the whole text.
    result = text.substr(0, text.find(L'\0'));
  }
  CloseSecKey();
  return result;
}

std::uint32_t RegAccess::GetInt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                                std::uint32_t value) {
  std::uint32_t result = value;
  if (GetSecKey(hKey, subKey, reg_query_value, 0) &&
      QueryType(entry, reg_type_dword) == reg_type_dword) {
    result = static_cast<std::uint32_t>(queried_->number);
  }
  CloseSecKey();
  return result;
}

int RegAccess::WriteValue(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                          const platform::RegValue& value) {
  if (!GetSecKey(hKey, subKey, reg_set_value, 0)) {
    // For the current user the only failure possible here is a key that does not exist yet, as no
    // creation was asked for. subKey_ is already set, so a newly opened store can write to it.
    if (hKey != RegRoot::current_user) return 0;
    // The store's write of the value makes the key and the keys above it in
    // the same rewrite of the file: a first start writes each value once.
    error_.clear();
    open_.emplace(platform::RegistryStore::current_user());
  }
  valueName_ = To_tstring(entry);
  const bool written = open_->set(subKey_, valueName_, value);
  CloseSecKey();
  if (written) return 1;
  error_ = kWriteFailed + named(entry);
  return 0;
}

int RegAccess::SetStr(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                      const wchar_t* value) {
  if (entry != nullptr && value != nullptr) {
    return WriteValue(hKey, subKey, entry, platform::RegValue::string(value));
  }
  if (!GetSecKey(hKey, subKey, reg_set_value, 1)) return 0;
  if (entry == nullptr) {
    CloseSecKey();
    // DelKey takes a parent and a child name, so the path is split at its last separator:
    // "Software\App\View" becomes "Software\App" and "View". The strings are local copies because
    // DelKey calls GetSecKey, which overwrites subKey_.
    const std::wstring path = subKey_;
    const auto last = path.rfind(L'\\');
    const std::wstring parent = last == std::wstring::npos ? std::wstring() : path.substr(0, last);
    const std::wstring name = last == std::wstring::npos ? path : path.substr(last + 1);
    return DelKey(hKey, parent.c_str(), name.c_str());
  }
  CloseSecKey();
  return DelValue(hKey, subKey, entry);
}

int RegAccess::SetInt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                      std::uint32_t value) {
  return WriteValue(hKey, subKey, entry, platform::RegValue::dword(value));
}

int RegAccess::DelValue(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry) {
  if (subKey == nullptr || entry == nullptr) return 0;
  if (!GetSecKey(hKey, subKey, reg_set_value, 0)) return 0;
  valueName_ = entry;
  const bool deleted = open_->delete_value(subKey_, valueName_);
  CloseSecKey();
  if (deleted) return 1;
  error_ = kDeleteValueFailed + named(entry);
  return 0;
}

// Opens the parent, not the key to be deleted, and passes the store the joined path. A missing
// parent fails in GetSecKey with its own error text.
int RegAccess::DelKey(RegRoot hKey, const wchar_t* subKey, const wchar_t* delKey) {
  if (subKey == nullptr || delKey == nullptr) return 0;
  if (!GetSecKey(hKey, subKey, reg_set_value, 0)) return 0;
  valueName_.clear();
  // An empty name would name subKey itself, which is not a sub-key of it.
  const bool deleted = *delKey != L'\0' && open_->delete_key(subKey_ + L"\\" + delKey);
  CloseSecKey();
  if (deleted) return 1;
  error_ = kDeleteKeyFailed + named(delKey);
  return 0;
}

int RegAccess::EnumSubKey(RegRoot hKey, const wchar_t* subKey, std::vector<std::wstring>& names) {
  return Enumerate(hKey, subKey, names, true);
}

int RegAccess::EnumValueName(RegRoot hKey, const wchar_t* subKey,
                             std::vector<std::wstring>& names) {
  return Enumerate(hKey, subKey, names, false);
}

// names is emptied before anything can fail, so a caller that ignores the result sees no names
// from an earlier call.
int RegAccess::Enumerate(RegRoot hKey, const wchar_t* subKey, std::vector<std::wstring>& names,
                         bool subKeys) {
  names.clear();
  if (subKey == nullptr || !GetSecKey(hKey, subKey, reg_read, 0)) return 0;
  // If the store returns no list for an existing key, it counts as an empty one and the result is
  // still 1.
  auto found = subKeys ? open_->subkey_names(subKey_) : open_->value_names(subKey_);
  for (auto& name : found.value_or(std::vector<std::wstring>{})) {
    if (name.size() >= kEnumNameBuffer) break;
    names.push_back(std::move(name));
  }
  CloseSecKey();
  return 1;
}

// Each half is read with the matching half of the default, so a missing half is filled on its own:
// a stored high half of 1, no low half and a default of 5 give 4294967301. GetError afterwards
// tells of the low half only.
std::int64_t RegAccess::GetI64_(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                                std::int64_t value) {
  if (subKey == nullptr || entry == nullptr) return value;
  const std::uint32_t high = GetInt(hKey, subKey, suffixed(entry, L"_H").c_str(), high_half(value));
  const std::uint32_t low = GetInt(hKey, subKey, suffixed(entry, L"_L").c_str(), low_half(value));
  return join_halves(high, low);
}

int RegAccess::SetI64_(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                       std::int64_t value) {
  if (subKey == nullptr || entry == nullptr) return 0;
  SetInt(hKey, subKey, suffixed(entry, L"_H").c_str(), high_half(value));
  return SetInt(hKey, subKey, suffixed(entry, L"_L").c_str(), low_half(value));
}

std::int64_t RegAccess::GetI64(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                               std::int64_t nDefault) {
  return GetI64_(hKey, subKey, entry, nDefault);
}

// Writes three values: 4294967298 under "Pos" becomes the text "4294967298" in "Pos_I64_", 1 in
// "Pos_H" and 2 in "Pos_L".
int RegAccess::SetI64(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                      std::int64_t nValue) {
  SetStr(hKey, subKey, suffixed(entry, L"_I64_").c_str(), i64tot(nValue, 10).c_str());
  return SetI64_(hKey, subKey, entry, nValue);
}

// The default takes the same way through text, so on a miss the caller gets dDefault as FtoT and
// ttod render it. The rectangle and point reads below work alike.
double RegAccess::GetFlt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                         double dDefault) {
  return ttod(GetStr(hKey, subKey, suffixed(entry, L"_Flt_").c_str(), FtoT(dDefault).c_str()));
}

int RegAccess::SetFlt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry, double dValue) {
  return SetStr(hKey, subKey, suffixed(entry, L"_Flt_").c_str(), FtoT(dValue).c_str());
}

platform::Rect RegAccess::GetRct(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                                 const platform::Rect& rcDefault) {
  return TtoRECT(
      GetStr(hKey, subKey, suffixed(entry, L"_LTRB").c_str(), RECTtoT(rcDefault).c_str()));
}

int RegAccess::SetRct(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                      const platform::Rect& rcValue) {
  return SetStr(hKey, subKey, suffixed(entry, L"_LTRB").c_str(), RECTtoT(rcValue).c_str());
}

// The two kinds of point have different suffixes, so a P3 and a ScreenPoint under the same entry
// do not overwrite each other.
P3 RegAccess::GetPnt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                     const P3& p3Default) {
  return TtoP3(GetStr(hKey, subKey, suffixed(entry, L"_P_3_").c_str(), P3toT(p3Default).c_str()));
}

ScreenPoint RegAccess::GetPnt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                              const ScreenPoint& ptDefault) {
  return TtoPOINT(
      GetStr(hKey, subKey, suffixed(entry, L"_L_XY").c_str(), POINTtoT(ptDefault).c_str()));
}

int RegAccess::SetPnt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                      const P3& p3Value) {
  return SetStr(hKey, subKey, suffixed(entry, L"_P_3_").c_str(), P3toT(p3Value).c_str());
}

int RegAccess::SetPnt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                      const ScreenPoint& ptValue) {
  return SetStr(hKey, subKey, suffixed(entry, L"_L_XY").c_str(), POINTtoT(ptValue).c_str());
}

// tree is both the result and the queue: keys found are appended while the loop walks it from the
// front, which gives the breadth-first order. With sub-keys a and b, and x below a, it holds
// root\a, root\b, root\a\x.
std::vector<std::wstring> Get_SubKey_tree(RegRoot hKey, const wchar_t* subKey) {
  constexpr std::size_t kExpanded = 100;
  RegAccess reg;
  std::vector<std::wstring> tree;
  std::vector<std::wstring> names;
  const std::wstring root = To_tstring(subKey);
  reg.EnumSubKey(hKey, subKey, names);
  for (const auto& name : names) tree.push_back(root + L"\\" + name);
  for (std::size_t i = 0; i < tree.size() && i < kExpanded; ++i) {
    // A copy, not a reference: push_back below may move the elements of tree while parent is still
    // in use.
    const std::wstring parent = tree[i];
    reg.EnumSubKey(hKey, parent.c_str(), names);
    for (const auto& name : names) tree.push_back(parent + L"\\" + name);
  }
  return tree;
}
