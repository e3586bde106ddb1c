// The current user's registry, kept in one file of the settings folder,
// registry.ini, in the INI form: one section per key, named by the key's path
// with "\" between the key names; one line per value, "name=type:data" with
// the type "sz", "dword" or "qword". Names are escaped (%XX of their UTF-8
// bytes) where they hold characters the INI form gives a meaning, so a key or
// value name may hold any character; "@" stands for the unnamed (default)
// value. Key and value names are compared without case (A to Z). Every change
// is a locked, atomic rewrite of the file (platform/locked_file.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The registry's own type numbers. `other` is a value whose stored type tag is
// none of the three this store writes.
enum class RegType : std::uint32_t { none = 0, string = 1, other = 3, dword = 4, qword = 11 };

struct RegValue {
  RegType type = RegType::none;
  std::wstring text;         // a string value
  std::uint64_t number = 0;  // a dword or qword value

  static RegValue string(std::wstring text) { return {RegType::string, std::move(text), 0}; }
  static RegValue dword(std::uint32_t value) { return {RegType::dword, {}, value}; }
  static RegValue qword(std::uint64_t value) { return {RegType::qword, {}, value}; }
};

// One value of a key, for writing several at once.
struct RegEntry {
  std::wstring key;
  std::wstring name;
  RegValue value;
};

// Key paths are key names joined by "\"; empty names (a leading, trailing or
// doubled "\") are left out, and the empty path is the root, which always
// exists and cannot be deleted. Each operation reads the file once; nothing
// stays open between operations.
class RegistryStore {
 public:
  explicit RegistryStore(std::wstring file) : file_(std::move(file)) {}
  // The store of the settings folder (platform/folders.h).
  static RegistryStore current_user();

  const std::wstring& file() const { return file_; }

  bool key_exists(std::wstring_view key) const;
  // Makes the key and every missing key above it; true when it exists after.
  bool create_key(std::wstring_view key);
  // Nothing when the key or the value does not exist.
  std::optional<RegValue> get(std::wstring_view key, std::wstring_view name) const;
  // Writes the value, making the key and the keys above it as needed. A value
  // of type none or other is refused.
  bool set(std::wstring_view key, std::wstring_view name, const RegValue& value);
  // Writes every entry as set() does, in one rewrite of the file: all or,
  // when one is refused or the write fails, none.
  bool set_all(std::span<const RegEntry> entries);
  // False when the key or the value does not exist.
  bool delete_value(std::wstring_view key, std::wstring_view name);
  // False when the key does not exist, is the root, or still has sub-keys.
  bool delete_key(std::wstring_view key);
  // The names of the direct sub-keys, sorted without case, or nothing when
  // the key does not exist.
  std::optional<std::vector<std::wstring>> subkey_names(std::wstring_view key) const;
  // The value names in the order they were first written, or nothing when the
  // key does not exist.
  std::optional<std::vector<std::wstring>> value_names(std::wstring_view key) const;

 private:
  std::wstring file_;
};

}  // namespace platform
