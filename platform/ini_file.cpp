/*
 * Reads and changes sections of key=value lines in a text file, whose encoding is detected on
 * reading and kept on writing where the text allows. A document is a plain list of lines that each
 * operation parses afresh, so comments and lines it cannot interpret survive a change to a key.
 * The reading functions load the file and query the document; the changing ones go through edit,
 * which decodes the current bytes, applies one change and encodes the result. No document is kept
 * between calls.
 */
#include "platform/ini_file.h"

#include "platform/char_class.h"
#include "platform/locked_file.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <functional>

namespace platform {
namespace {

std::wstring_view trim(std::wstring_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// Takes off one pair of matching quotes. A lone quote character is left as it is, since the size
// must be at least 2.
std::wstring_view unquote(std::wstring_view value) {
  if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') &&
      value.back() == value.front()) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

enum class LineKind { blank, comment, header, entry, other };

// The views point into the text given to parse_line, so a Line must not outlive that text or be
// used after its line is replaced.
struct Line {
  LineKind kind = LineKind::other;
  std::wstring_view name;   // section of a header, key of an entry
  std::wstring_view value;  // trimmed, still quoted
};

Line parse_line(std::wstring_view text) {
  text = trim(text);
  if (text.empty()) return {LineKind::blank, {}, {}};
  if (text.front() == L';') return {LineKind::comment, {}, {}};
  if (text.front() == L'[') {
    // The last bracket closes the name, so "[a]b]" names the section "a]b" and text after the
    // bracket is ignored. Without one the line is of kind other and does not end the section
    // before it.
    const auto close = text.rfind(L']');
    if (close == std::wstring_view::npos) return {};
    return {LineKind::header, trim(text.substr(1, close - 1)), {}};
  }
  // The first equals sign splits the line, so a value may contain more of them: "a=b=c" has the
  // key "a" and the value "b=c".
  const auto equals = text.find(L'=');
  if (equals == std::wstring_view::npos) return {};
  return {LineKind::entry, trim(text.substr(0, equals)), trim(text.substr(equals + 1))};
}

bool has_line_break_or_nul(std::wstring_view text) {
  // The length is given because the set ends in a NUL, which a bare literal would lose.
  return text.find_first_of(std::wstring_view(L"\r\n\0", 3)) != std::wstring_view::npos;
}

// Refuses keys that parse_line would not read back as the same entry: a leading ';' makes a
// comment, a leading '[' a header, and an '=' would cut the key short.
bool writable_key(std::wstring_view key) {
  key = trim(key);
  return !key.empty() && key.front() != L';' && key.front() != L'[' &&
         key.find(L'=') == std::wstring_view::npos && !has_line_break_or_nul(key);
}

bool writable(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  return writable_key(key) && !has_line_break_or_nul(section) && !has_line_break_or_nul(value);
}

bool is_plain_ascii(std::string_view bytes) {
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::optional<IniDocument> load(const std::wstring& file) {
  const FileBytes read = read_locked(file);
  if (read.status != ReadStatus::ok) return std::nullopt;
  return IniDocument(decode_settings_text(read.bytes).text);
}

// Applies `change` to the file's document and writes the result in the
// file's own encoding; `change` returns false when it changed nothing.
bool edit(const std::wstring& file, const std::function<bool(IniDocument&)>& change) {
  // The document is built from the bytes passed to the callback, not from an earlier load. A null
  // `current` starts an empty document with the default encoding of SettingsText.
  return rewrite_locked(file, [&change](const std::string* current) -> std::optional<std::string> {
    const SettingsText text = current ? decode_settings_text(*current) : SettingsText{};
    IniDocument document(text.text);
    if (!change(document)) return std::nullopt;
    return encode_settings_text(document.text(), text.encoding);
  });
}

// Compares without regard to case and keeps the spelling met first.
void add_once(std::vector<std::wstring>& names, std::wstring_view name) {
  for (const auto& known : names) {
    if (ini_same_name(known, name)) return;
  }
  names.emplace_back(name);
}

}  // namespace

bool ini_same_name(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(a[i]) != to_lower(b[i])) return false;
  }
  return true;
}

// Tries byte order marks first, then valid UTF-8, then cp932. Plain ASCII skips the UTF-8 test and
// counts as cp932, so characters added to such a file later are written in cp932 if it has them.
SettingsText decode_settings_text(std::string_view bytes) {
  if (bytes.empty()) return {};
  if (bytes.starts_with("\xFF\xFE"))
    return {from_utf16le(bytes.substr(2)), SettingsEncoding::utf16le_bom};
  if (bytes.starts_with("\xEF\xBB\xBF"))
    return {from_utf8(bytes.substr(3)), SettingsEncoding::utf8_bom};
  if (!is_plain_ascii(bytes)) {
    // Valid UTF-8 is exactly what survives the round trip: anything else
    // decodes to U+FFFD, which encodes to other bytes.
    std::wstring text = from_utf8(bytes);
    if (to_utf8(text) == bytes) return {std::move(text), SettingsEncoding::utf8};
  }
  return {from_cp932(bytes), SettingsEncoding::cp932};
}

std::string encode_settings_text(std::wstring_view text, SettingsEncoding encoding) {
  switch (encoding) {
    case SettingsEncoding::utf8_bom:
      return "\xEF\xBB\xBF" + to_utf8(text);
    case SettingsEncoding::utf8:
      return to_utf8(text);
    case SettingsEncoding::cp932: {
      Cp932Bytes bytes = to_cp932(text);
      // When cp932 lacks a character, the whole text is written as UTF-16 with a byte order mark
      // instead of losing it, and decode_settings_text recognises that mark next time.
      if (!bytes.used_default) return std::move(bytes.bytes);
      break;
    }
    case SettingsEncoding::utf16le_bom:
      break;
  }
  return "\xFF\xFE" + to_utf16le(text);
}

// Accepts CR, LF and CRLF as line ends. A final line end adds no empty line: "a\r\nb\n" gives the
// two lines "a" and "b".
IniDocument::IniDocument(std::wstring_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring_view::npos) {
      lines_.emplace_back(text.substr(start));
      break;
    }
    lines_.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == L'\r' && start < text.size() && text[start] == L'\n') ++start;
  }
}

// Returns the first match and searches every part of a section whose header is repeated. Entries
// above the first header are not found, and a key with an empty value gives an empty string, not
// nullopt.
std::optional<std::wstring> IniDocument::get(std::wstring_view section,
                                             std::wstring_view key) const {
  section = trim(section);
  key = trim(key);
  if (key.empty()) return std::nullopt;
  bool inside = false;
  for (const auto& text : lines_) {
    const Line line = parse_line(text);
    if (line.kind == LineKind::header) {
      inside = ini_same_name(line.name, section);
    } else if (inside && line.kind == LineKind::entry && ini_same_name(line.name, key)) {
      return std::wstring(unquote(line.value));
    }
  }
  return std::nullopt;
}

bool IniDocument::set(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  if (!writable(section, key, value)) return false;
  section = trim(section);
  key = trim(key);
  bool inside = false;
  int parts = 0;
  // Ends up after the last entry of the first matching section, ahead of blank lines or comments
  // that follow it: with "[a]", "x=1", "", "[b]" a new key for a goes in at index 2.
  std::size_t insert_at = lines_.size();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line line = parse_line(lines_[i]);
    if (line.kind == LineKind::header) {
      inside = ini_same_name(line.name, section);
      if (inside && ++parts == 1) insert_at = i + 1;
    } else if (inside && line.kind == LineKind::entry) {
      if (ini_same_name(line.name, key)) {
        // Keeps the key's spelling from the file. The value is stored as given; trimming and
        // unquoting happen on reading.
        lines_[i] = std::wstring(line.name) + L"=" + std::wstring(value);
        return true;
      }
      if (parts == 1) insert_at = i + 1;
    }
  }
  std::wstring entry = std::wstring(key) + L"=" + std::wstring(value);
  if (parts == 0) {
    lines_.push_back(L"[" + std::wstring(section) + L"]");
    lines_.push_back(std::move(entry));
  } else {
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), std::move(entry));
  }
  return true;
}

bool IniDocument::erase_key(std::wstring_view section, std::wstring_view key) {
  section = trim(section);
  key = trim(key);
  if (key.empty()) return false;
  bool inside = false;
  const auto before = lines_.size();
  // Removes each duplicate of the key, also in repeated sections. The test depends on the lines
  // being visited in order, as `inside` carries over from the last header; it is captured by
  // reference so that copies of the lambda share it.
  std::erase_if(lines_, [&](const std::wstring& text) {
    const Line line = parse_line(text);
    if (line.kind == LineKind::header) inside = ini_same_name(line.name, section);
    return inside && line.kind == LineKind::entry && ini_same_name(line.name, key);
  });
  return lines_.size() != before;
}

bool IniDocument::erase_section(std::wstring_view section) {
  section = trim(section);
  bool inside = false;
  const auto before = lines_.size();
  std::erase_if(lines_, [&](const std::wstring& text) {
    const Line line = parse_line(text);
    if (line.kind == LineKind::header) inside = ini_same_name(line.name, section);
    // The section's header, comments and blank lines go too, up to the next header of another
    // name.
    return inside;
  });
  return lines_.size() != before;
}

// Repeated headers give separate sections here; ini_section_names and ini_key_names merge them.
// Entries before the first header are left out.
std::vector<IniDocument::Section> IniDocument::sections() const {
  std::vector<Section> result;
  for (const auto& text : lines_) {
    const Line line = parse_line(text);
    if (line.kind == LineKind::header) {
      result.push_back({std::wstring(line.name), {}});
    } else if (line.kind == LineKind::entry && !result.empty()) {
      result.back().entries.push_back({std::wstring(line.name), std::wstring(unquote(line.value))});
    }
  }
  return result;
}

// Line ends become CRLF whatever the file had, and the last line gets one too.
std::wstring IniDocument::text() const {
  std::wstring result;
  for (const auto& line : lines_) {
    result += line;
    result += L"\r\n";
  }
  return result;
}

std::wstring ini_get_string(const std::wstring& file, std::wstring_view section,
                            std::wstring_view key, std::wstring_view default_value,
                            std::size_t buffer_size) {
  std::optional<std::wstring> value;
  if (const auto document = load(file)) value = document->get(section, key);
  if (!value) {
    while (!default_value.empty() && default_value.back() == L' ') default_value.remove_suffix(1);
    value.emplace(default_value);
  }
  // buffer_size counts a terminating NUL that is not stored: 5 allows 4 characters, while 0 and 1
  // give an empty string. The limit applies to the default as well.
  value->resize(std::min(value->size(), buffer_size == 0 ? 0 : buffer_size - 1));
  return std::move(*value);
}

// Reads an optional sign and the digits up to the first other character, so "12ab" gives 12 and
// "abc" gives 0. A missing or empty value gives the default. The unsigned arithmetic wraps: "-5"
// gives 4294967291 and "4294967297" gives 1.
std::uint32_t ini_get_int(const std::wstring& file, std::wstring_view section,
                          std::wstring_view key, std::int32_t default_value) {
  std::optional<std::wstring> value;
  if (const auto document = load(file)) value = document->get(section, key);
  if (!value || value->empty()) return static_cast<std::uint32_t>(default_value);
  std::size_t i = 0;
  const bool negative = (*value)[0] == L'-';
  if (negative || (*value)[0] == L'+') ++i;
  std::uint32_t number = 0;
  for (; i < value->size() && is_digit((*value)[i]); ++i) {
    number = number * 10 + static_cast<std::uint32_t>((*value)[i] - L'0');
  }
  return negative ? 0u - number : number;
}

bool ini_set_string(const std::wstring& file, std::wstring_view section, std::wstring_view key,
                    std::wstring_view value) {
  // Tested before edit as well as in set, so a refused entry does not reach the file at all.
  if (!writable(section, key, value)) return false;
  return edit(file, [&](IniDocument& document) { return document.set(section, key, value); });
}

bool ini_delete_key(const std::wstring& file, std::wstring_view section, std::wstring_view key) {
  if (trim(key).empty()) return false;
  return edit(file, [&](IniDocument& document) { return document.erase_key(section, key); });
}

bool ini_delete_section(const std::wstring& file, std::wstring_view section) {
  return edit(file, [&](IniDocument& document) { return document.erase_section(section); });
}

// Null pointers choose the action: without a key the whole section is deleted, without a value the
// key is. An empty value is not null and is written.
bool ini_write(const std::wstring& file, const wchar_t* section, const wchar_t* key,
               const wchar_t* value) {
  if (section == nullptr) return false;
  if (key == nullptr) return ini_delete_section(file, section);
  if (value == nullptr) return ini_delete_key(file, section, key);
  return ini_set_string(file, section, key, value);
}

std::vector<std::wstring> ini_section_names(const std::wstring& file) {
  std::vector<std::wstring> names;
  if (const auto document = load(file)) {
    for (const auto& section : document->sections()) add_once(names, section.name);
  }
  return names;
}

std::vector<std::wstring> ini_key_names(const std::wstring& file, std::wstring_view section) {
  std::vector<std::wstring> names;
  section = trim(section);
  if (const auto document = load(file)) {
    for (const auto& part : document->sections()) {
      if (!ini_same_name(part.name, section)) continue;
      for (const auto& entry : part.entries) {
        // A line such as "=x" has an empty key, which get and set refuse, so it is not listed.
        if (!entry.key.empty()) add_once(names, entry.key);
      }
    }
  }
  return names;
}

}  // namespace platform
