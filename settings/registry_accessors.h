// The newer, wide-string settings accessors: RI_app keeps one named group of
// settings either in an INI file of the settings folder or under the current
// user's key Software\Quenta\<group>, with the same typed reads and writes in
// both places; RI_env is the group of the whole suite ("Quenta.ini"). REG_key
// is the open registry key RI_app works through, INI_get and INI_set read
// and write single INI entries. Failures go to the standard error stream as
// one English line each; nothing is shown to the user.
#pragma once

#include "platform/registry_store.h"
#include "settings/reg_access.h"

#include <cstdint>
#include <optional>
#include <string>

// "Quenta".
std::wstring RI_get_product();
// "Software\Quenta".
std::wstring REG_get_key_product();
// The settings folder without a trailing separator, made when missing.
std::wstring INI_get_product_full();
// The program's original file name (from its version table), so a renamed
// program file still uses its own group.
std::wstring RI_get_module_name();

// Access rights as the accessors pass them; only the create-sub-key right
// changes what opening does here.
inline constexpr std::uint32_t reg_create_sub_key = 0x0004;
inline constexpr std::uint32_t reg_all_access = 0x2001F;

class REG_key {
 public:
  REG_key() = default;
  ~REG_key() { close(); }
  REG_key(const REG_key&) = delete;
  REG_key& operator=(const REG_key&) = delete;

  // Makes sec (key names joined by "\") below hKey the open key. The same
  // root, path and mask keep the open key. A missing key is created when
  // mask holds the create-sub-key right or create_key is set.
  bool REG_get_key(RegRoot hKey, const std::wstring& sec, std::uint32_t mask, bool create_key);
  bool close();

  // The value of the expected type, else def (with a line on standard
  // error). A null name is the key's unnamed value.
  std::wstring get(const wchar_t* ent, const wchar_t* def);
  std::uint32_t get_DW(const wchar_t* ent, std::uint32_t def);
  std::uint64_t get_QW(const wchar_t* ent, std::uint64_t def);
  // A null val deletes the value; a null ent deletes the open key itself
  // (refused while it has sub-keys), which leaves no key open.
  bool set(const wchar_t* ent, const wchar_t* val);
  bool set_DW(const wchar_t* ent, std::uint32_t val);
  bool set_QW(const wchar_t* ent, std::uint64_t val);
  // Open (creating) sec, then delete its sub-key key or its value ent.
  bool delete_key(RegRoot hKey, const wchar_t* sec, const wchar_t* key);
  bool delete_value(RegRoot hKey, const wchar_t* sec, const wchar_t* ent);

  bool is_open() const { return open_.has_value(); }
  RegRoot root() const { return root_; }
  const std::wstring& section_path() const { return sec_; }
  std::uint32_t access_mask() const { return mask_; }
  // How many times a key was opened since construction (an open key that
  // is asked for again does not count).
  int open_count() const { return opens_; }

 private:
  // The value when it has the expected type; else nothing, with a line on
  // standard error.
  std::optional<platform::RegValue> fetch(const wchar_t* ent, platform::RegType type,
                                          const wchar_t* mismatch) const;
  bool store(const wchar_t* ent, const platform::RegValue& value);

  RegRoot root_ = RegRoot::none;
  std::optional<platform::RegistryStore> open_;
  std::wstring sec_;
  std::uint32_t mask_ = 0;
  int opens_ = 0;
};

// Each accessor runs inside a process-wide critical section of its kind. The
// 32-bit "long" of the original is int here, and the signed and unsigned
// 64-bit overloads are the platform's long and unsigned long, so the
// separate long overloads are the int ones.
class RI_app {
 public:
  // Empty name: the program's own group. A name with the extension "ini"
  // keeps its settings in the INI file; any other name uses the registry
  // when the application object has a registry key.
  explicit RI_app(const wchar_t* name);
  virtual ~RI_app() = default;
  RI_app(const RI_app&) = delete;
  RI_app& operator=(const RI_app&) = delete;

  virtual bool Set_Use_registry(bool ur);
  virtual std::uint32_t get_DW(const wchar_t* sec, const wchar_t* ent, std::uint32_t def);
  virtual std::uint64_t get_QW(const wchar_t* sec, const wchar_t* ent, std::uint64_t def);

  virtual std::int64_t get(const std::wstring& sec, const std::wstring& ent, std::int64_t def);
  virtual std::uint64_t get(const std::wstring& sec, const std::wstring& ent, std::uint64_t def);
  virtual int get(const std::wstring& sec, const std::wstring& ent, int def);
  virtual unsigned get(const std::wstring& sec, const std::wstring& ent, unsigned def);
  virtual short get(const std::wstring& sec, const std::wstring& ent, short def);
  virtual std::int64_t get(const wchar_t* sec, const wchar_t* ent, std::int64_t def);
  virtual std::uint64_t get(const wchar_t* sec, const wchar_t* ent, std::uint64_t def);
  virtual int get(const wchar_t* sec, const wchar_t* ent, int def);
  virtual unsigned get(const wchar_t* sec, const wchar_t* ent, unsigned def);
  virtual short get(const wchar_t* sec, const wchar_t* ent, short def);
  virtual std::wstring get(const wchar_t* sec, const wchar_t* ent, const wchar_t* def);

  virtual bool set_DW(const wchar_t* sec, const wchar_t* ent, std::uint32_t val);
  virtual bool set_QW(const wchar_t* sec, const wchar_t* ent, std::uint64_t val);
  virtual bool set(const std::wstring& sec, const std::wstring& ent, std::int64_t val);
  virtual bool set(const std::wstring& sec, const std::wstring& ent, std::uint64_t val);
  virtual bool set(const std::wstring& sec, const std::wstring& ent, int val);
  virtual bool set(const std::wstring& sec, const std::wstring& ent, unsigned val);
  virtual bool set(const std::wstring& sec, const std::wstring& ent, short val);
  virtual bool set(const wchar_t* sec, const wchar_t* ent, std::int64_t val);
  virtual bool set(const wchar_t* sec, const wchar_t* ent, std::uint64_t val);
  virtual bool set(const wchar_t* sec, const wchar_t* ent, int val);
  virtual bool set(const wchar_t* sec, const wchar_t* ent, unsigned val);
  virtual bool set(const wchar_t* sec, const wchar_t* ent, short val);

  // The text write: a value writes the entry, a null val deletes it, a null
  // ent deletes the section (the registry key of the section, or the whole
  // INI section).
  virtual bool del(const wchar_t* sec, const wchar_t* ent, const wchar_t* val);
  // Opens the registry key of section sec (empty: the group's own key);
  // false when the INI file is used.
  virtual bool REG_get_sec_key(const wchar_t* sec);

  bool uses_registry() const { return use_registry_; }
  const std::wstring& ini_path() const { return ini_path_; }
  const std::wstring& registry_path() const { return reg_path_; }
  const REG_key& key() const { return key_; }

 private:
  bool use_registry_ = false;
  std::wstring name_;
  std::wstring ini_path_;
  std::wstring reg_path_;
  REG_key key_;
};

// The settings of the whole suite.
class RI_env : public RI_app {
 public:
  RI_env();
};

// A missing file, section or entry, or an empty name, gives def; at most
// 4095 characters are read.
std::wstring INI_get(const std::wstring& ini, const std::wstring& sec, const std::wstring& ent,
                     const std::wstring& def);
// A null ent deletes the section, a null val the entry. An empty ent is
// refused (false, with a line on standard error): it never deletes a
// section. A failed write is reported and retried up to 10 times, 10 ms
// apart (through the host's sleep).
bool INI_set(const std::wstring& ini, const std::wstring& sec, const wchar_t* ent,
             const wchar_t* val);
// Unsigned decimal texts; a text that is no number reads 0.
std::uint32_t INI_get(const std::wstring& ini, const std::wstring& sec, const std::wstring& ent,
                      std::uint32_t def);
std::uint64_t INI_get(const std::wstring& ini, const std::wstring& sec, const std::wstring& ent,
                      std::uint64_t def);
bool INI_set(const std::wstring& ini, const std::wstring& sec, const std::wstring& ent,
             std::uint32_t val);
bool INI_set(const std::wstring& ini, const std::wstring& sec, const std::wstring& ent,
             std::uint64_t val);
