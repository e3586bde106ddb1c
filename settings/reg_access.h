// The older layer's registry accessor: one value read, written or deleted
// per call under a root key and a key path ("\" between key names), typed
// values in the suffixed text forms of the settings store, enumeration of
// sub-keys and value names. A failure leaves its text in the object
// (GetError) and returns the caller's default, or 0.
#pragma once

#include "platform/host.h"
#include "platform/registry_store.h"
#include "settings/value_text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The root keys. Only the current user's registry has a store here (the
// file-backed one of the settings folder); `none` opens nothing.
enum class RegRoot { none, current_user };

// Access masks, as the callers pass them; the store only tells reading from
// writing by the create flag.
inline constexpr std::uint32_t reg_query_value = 0x0001;
inline constexpr std::uint32_t reg_set_value = 0x0002;
inline constexpr std::uint32_t reg_read = 0x20019;

// Registry value types as QueryType reports them.
inline constexpr std::uint32_t reg_type_sz = 1;
inline constexpr std::uint32_t reg_type_dword = 4;

class RegAccess {
 public:
  RegAccess() = default;
  virtual ~RegAccess() = default;
  RegAccess(const RegAccess&) = default;
  RegAccess& operator=(const RegAccess&) = default;

  // A null value name names the key's unnamed (default) value in reads and
  // integer writes.
  virtual std::wstring GetStr(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                              const wchar_t* value);
  virtual std::uint32_t GetInt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                               std::uint32_t value);
  // A null value deletes the value; a null entry deletes the key subKey
  // itself (refused while it has sub-keys).
  virtual int SetStr(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                     const wchar_t* value);
  virtual int SetInt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                     std::uint32_t value);
  // Typed values under the value name with its suffix: "_I64_" (and the
  // "_H"/"_L" halves, which the reads use), "_Flt_", "_LTRB", "_L_XY",
  // "_P_3_".
  virtual std::int64_t GetI64(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                              std::int64_t nDefault);
  virtual int SetI64(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                     std::int64_t nValue);
  virtual double GetFlt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry, double dDefault);
  virtual int SetFlt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry, double dValue);
  virtual platform::Rect GetRct(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                                const platform::Rect& rcDefault);
  virtual int SetRct(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                     const platform::Rect& rcValue);
  virtual P3 GetPnt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry, const P3& p3Default);
  virtual ScreenPoint GetPnt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                             const ScreenPoint& ptDefault);
  virtual int SetPnt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry, const P3& p3Value);
  virtual int SetPnt(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                     const ScreenPoint& ptValue);
  virtual std::int64_t GetI64_(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                               std::int64_t value);
  virtual int SetI64_(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                      std::int64_t value);
  virtual int DelValue(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry);
  // Deletes the sub-key delKey of subKey; fails while it has sub-keys.
  virtual int DelKey(RegRoot hKey, const wchar_t* subKey, const wchar_t* delKey);
  // 1 with the names (possibly none) when the key exists, else 0.
  virtual int EnumSubKey(RegRoot hKey, const wchar_t* subKey, std::vector<std::wstring>& names);
  virtual int EnumValueName(RegRoot hKey, const wchar_t* subKey, std::vector<std::wstring>& names);
  virtual std::wstring GetError() const { return error_; }
  // Opens (with createKey, creates) the key for one operation; false, with
  // the error text set, when it is not there afterwards.
  virtual bool GetSecKey(RegRoot hKey, const wchar_t* subKey, std::uint32_t mask, int createKey);
  // The stored type of entry in the open key; the key stays open only when
  // the type is the one expected (or no particular one was).
  virtual std::uint32_t QueryType(const wchar_t* entry, std::uint32_t type);
  virtual int CloseSecKey();

 private:
  std::wstring named(const wchar_t* entry) const;
  // Writes one value; a missing key is made by the same write.
  int WriteValue(RegRoot hKey, const wchar_t* subKey, const wchar_t* entry,
                 const platform::RegValue& value);
  int Enumerate(RegRoot hKey, const wchar_t* subKey, std::vector<std::wstring>& names,
                bool subKeys);

  RegRoot root_ = RegRoot::none;
  std::wstring subKey_;
  std::wstring valueName_;
  std::optional<platform::RegistryStore> open_;  // the store while a key is open
  std::uint32_t valueType_ = 0;
  std::uint32_t valueSize_ = 0;
  std::optional<platform::RegValue> queried_;  // the value QueryType found
  std::wstring error_;
};

// The paths of every key below subKey, breadth first ("subKey\name", ...);
// only the first 100 are searched for keys of their own.
std::vector<std::wstring> Get_SubKey_tree(RegRoot hKey, const wchar_t* subKey);
