// Settings in INI files, with the rules the settings store relies on: section
// and key names compared without case (A to Z only) and without the white
// space around them, values trimmed and freed of one pair of enclosing quotes
// (" or '), the default for a missing file, section or key. Files are read as
// UTF-16LE with mark, UTF-8 with or without mark, or code page 932; a new file
// is written as UTF-16LE with mark, lines end in CR LF, and every write is a
// locked, atomic rewrite of the whole file (platform/locked_file.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Names compare equal when they differ at most in the case of A to Z.
bool ini_same_name(std::wstring_view a, std::wstring_view b);

enum class SettingsEncoding { utf16le_bom, utf8_bom, utf8, cp932 };

struct SettingsText {
  std::wstring text;
  SettingsEncoding encoding = SettingsEncoding::utf16le_bom;
};

// A mark decides; without one, valid UTF-8 that is not plain ASCII is UTF-8
// and everything else code page 932. An empty file counts as new.
SettingsText decode_settings_text(std::string_view bytes);
// Code page 932 text that does not fit the code page is written as UTF-16LE
// with mark instead, so that no character is lost.
std::string encode_settings_text(std::wstring_view text, SettingsEncoding encoding);

// The lines of one INI text, edited in place so that comments, blank lines and
// everything not touched keep their place. Where a section occurs more than
// once its parts count as one section: the first occurrence of a key wins,
// new keys go to the first part, deletions reach every part.
class IniDocument {
 public:
  struct Entry {
    std::wstring key;
    std::wstring value;  // trimmed and unquoted
  };
  struct Section {
    std::wstring name;
    std::vector<Entry> entries;
  };

  IniDocument() = default;
  explicit IniDocument(std::wstring_view text);

  std::optional<std::wstring> get(std::wstring_view section, std::wstring_view key) const;
  // False, changing nothing, when the names or the value cannot be written as
  // INI text: see ini_set_string.
  bool set(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  // True when a line was removed.
  bool erase_key(std::wstring_view section, std::wstring_view key);
  bool erase_section(std::wstring_view section);

  // Every section header in file order, with the entries under it.
  std::vector<Section> sections() const;
  std::wstring text() const;  // CR LF after every line

 private:
  std::vector<std::wstring> lines_;
};

// The value of `key`, or `default_value` without its trailing spaces. Both are
// cut to fit a caller's buffer of `buffer_size` characters with its
// terminating NUL, that is to buffer_size - 1 characters (one character is one
// code point here, where the Windows buffer counts UTF-16 code units).
std::wstring ini_get_string(const std::wstring& file, std::wstring_view section,
                            std::wstring_view key, std::wstring_view default_value,
                            std::size_t buffer_size);

// The value read as a decimal integer with an optional sign (wrapping to 32
// bits; reading stops at the first other character, so text gives 0); the
// default when the key is missing or its value empty.
std::uint32_t ini_get_int(const std::wstring& file, std::wstring_view section,
                          std::wstring_view key, std::int32_t default_value);

// Writes one value. Refused (false, file unchanged): an empty key, a key with
// "=" or beginning with ";" or "[", and any name or value holding a line
// break or NUL, all of which would read back as something else.
bool ini_set_string(const std::wstring& file, std::wstring_view section, std::wstring_view key,
                    std::wstring_view value);
// Deleting what is not there succeeds.
bool ini_delete_key(const std::wstring& file, std::wstring_view section, std::wstring_view key);
bool ini_delete_section(const std::wstring& file, std::wstring_view section);

// The Windows form of a write: a null key deletes the section, a null value
// the key. A null section and an empty key are refused; an empty key is never
// taken as "delete the section".
bool ini_write(const std::wstring& file, const wchar_t* section, const wchar_t* key,
               const wchar_t* value);

// Section names in file order, and the keys of one section, each name once
// (the first spelling); empty for a missing file or section.
std::vector<std::wstring> ini_section_names(const std::wstring& file);
std::vector<std::wstring> ini_key_names(const std::wstring& file, std::wstring_view section);

}  // namespace platform
