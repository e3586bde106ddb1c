/*
 * Keeps a tree of keys and typed values in an INI text file, with a section per key, headed by its
 * full path, and an entry per value. Nothing is cached: reads parse the whole file through load,
 * and edits go through change, which parses, alters and serializes it under the file's lock. In
 * the Model names are unescaped, while data keeps its stored form until decode_value. A key may
 * exist merely because one lies below it, so key_exists and find_key, which wants a section of its
 * own, can give different answers.
 */
#include "platform/registry_store.h"

#include "platform/char_class.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/locked_file.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <functional>

namespace platform {
namespace {

using KeyPath = std::vector<std::wstring>;

// The name is held unescaped and the data still escaped. Data of a type this code does not know
// therefore goes back to the file unchanged when another value is edited.
struct StoredValue {
  std::wstring name;
  std::wstring data;  // as stored: "type:data"
};

// The keys form a flat list, not a tree: the path holds the names from the root down, and the tree
// follows from comparing paths.
struct Key {
  KeyPath path;
  std::vector<StoredValue> values;
};

using Model = std::vector<Key>;

// Characters of a name that the INI form would read otherwise: the key
// separator, the brackets of a section header, the "=" of an entry and the
// ";" of a comment.
constexpr std::wstring_view kNameSpecials = L"\\[]=;";

// Writes each UTF-8 byte of c as "%" and two hex digits, so a tab (0x09) becomes "%09".
void append_escaped(std::wstring& out, wchar_t c) {
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  for (const char byte : to_utf8(std::wstring_view(&c, 1))) {
    const auto b = static_cast<unsigned char>(byte);
    out += L'%';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
}

// White space is escaped only at either end, where the INI reader trims it.
std::wstring escape(std::wstring_view text, std::wstring_view specials) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    const bool edge = i == 0 || i + 1 == text.size();
    // "%" itself must be escaped, or a literal "%41" in a name would come back as "A". Control
    // characters include line breaks, which would otherwise end the INI line.
    if (c == L'%' || is_cntrl(c) || (edge && is_space(c)) ||
        specials.find(c) != std::wstring_view::npos) {
      append_escaped(out, c);
    } else {
      out += c;
    }
  }
  return out;
}

// Expects a hex digit, which the caller has checked: "F" gives 5 + 10 = 15.
int hex_value(wchar_t c) {
  if (is_digit(c)) return c - L'0';
  return to_lower(c) - L'a' + 10;
}

// Undoes escape. Bytes are gathered over a run of escapes and decoded together, since one
// character may take several: "%C3%A9" is a single letter. A "%" without two hex digits after it
// is kept as it stands.
std::wstring unescape(std::wstring_view text) {
  std::wstring out;
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'%' && i + 2 < text.size() && is_xdigit(text[i + 1]) &&
        is_xdigit(text[i + 2])) {
      bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
      continue;
    }
    out += from_utf8(bytes);
    bytes.clear();
    out += text[i];
  }
  return out + from_utf8(bytes);
}

// The unnamed value is stored as "@". A real name that begins with "@" gets "%40" there instead,
// so the two cannot be confused when read back.
std::wstring escape_value_name(std::wstring_view name) {
  if (name.empty()) return L"@";
  std::wstring out = escape(name, kNameSpecials);
  if (out.front() == L'@') out.replace(0, 1, L"%40");
  return out;
}

std::wstring unescape_value_name(std::wstring_view stored) {
  return stored == L"@" ? std::wstring() : unescape(stored);
}

// Splits on "\" and leaves out empty names; `unescape_names` for a path as
// stored in a section header.
KeyPath split_path(std::wstring_view path, bool unescape_names) {
  KeyPath names;
  std::size_t start = 0;
  // The test is <= because a start equal to the size is still valid for substr and yields an empty
  // name, which is dropped. Thus "\A\\B\" gives A and B.
  while (start <= path.size()) {
    auto end = path.find(L'\\', start);
    if (end == std::wstring_view::npos) end = path.size();
    const auto name = path.substr(start, end - start);
    if (!name.empty()) names.push_back(unescape_names ? unescape(name) : std::wstring(name));
    start = end + 1;
  }
  return names;
}

std::wstring stored_path(const KeyPath& path) {
  std::wstring out;
  for (const auto& name : path) {
    if (!out.empty()) out += L'\\';
    out += escape(name, kNameSpecials);
  }
  return out;
}

// True when `path` is `prefix` or lies below it.
bool starts_with(const KeyPath& path, const KeyPath& prefix) {
  if (path.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (!ini_same_name(path[i], prefix[i])) return false;
  }
  return true;
}

// For a Model or a const Model.
template <typename M>
auto find_key(M& model, const KeyPath& path) -> decltype(&model.front()) {
  for (auto& key : model) {
    if (key.path.size() == path.size() && starts_with(key.path, path)) return &key;
  }
  return nullptr;
}

std::vector<StoredValue>::iterator find_value(Key& key, std::wstring_view name) {
  return std::find_if(key.values.begin(), key.values.end(),
                      [name](const StoredValue& value) { return ini_same_name(value.name, name); });
}

// A key exists when it has a section of its own or a key below it has one.
bool key_exists(const Model& model, const KeyPath& path) {
  // The empty path is the root, which exists even in an empty model.
  return path.empty() || std::any_of(model.begin(), model.end(), [&path](const Key& key) {
           return starts_with(key.path, path);
         });
}

// Gives every key above `path` a section too, so that deleting a key never
// makes its parent disappear.
Key& ensure_key(Model& model, const KeyPath& path) {
  for (std::size_t length = 1; length < path.size(); ++length) {
    KeyPath parent(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(length));
    if (!find_key(model, parent)) model.push_back({std::move(parent), {}});
  }
  if (Key* key = find_key(model, path)) return *key;
  model.push_back({path, {}});
  return model.back();
}

// Sections whose paths match are merged into one key, and of entries with the same name the first
// wins, so each path and each name within a key occurs once in the model. Other code here relies
// on that when it takes the first match.
Model parse(std::wstring_view text) {
  Model model;
  for (const auto& section : IniDocument(text).sections()) {
    const KeyPath path = split_path(section.name, true);
    Key* key = find_key(model, path);
    if (!key) {
      model.push_back({path, {}});
      key = &model.back();
    }
    for (const auto& entry : section.entries) {
      std::wstring name = unescape_value_name(entry.key);
      if (find_value(*key, name) == key->values.end())
        key->values.push_back({std::move(name), entry.value});
    }
  }
  return model;
}

// Names are escaped here, but data is written as it is because encode_value has already escaped
// it.
std::wstring serialize(const Model& model) {
  std::wstring out;
  for (const auto& key : model) {
    out += L"[" + stored_path(key.path) + L"]\r\n";
    for (const auto& value : key.values)
      out += escape_value_name(value.name) + L"=" + value.data + L"\r\n";
    out += L"\r\n";
  }
  return out;
}

std::optional<std::uint64_t> parse_unsigned(std::wstring_view text, std::uint64_t max) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const wchar_t c : text) {
    const auto digit = static_cast<std::uint64_t>(c - L'0');
    // Tests for overflow before multiplying. With max 4294967295 and value 429496729, a last digit
    // 5 passes, but 6 gives (max - 6) / 10 = 429496728 and is refused. The digit test comes first,
    // as digit means nothing for other characters.
    if (!is_digit(c) || value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// No extra specials are escaped in text, as it follows the type tag and is read up to the end. The
// default branch writes a qword, so a value of type other must be kept out by the caller, as
// set_all does.
std::wstring encode_value(const RegValue& value) {
  switch (value.type) {
    case RegType::string:
      return L"sz:" + escape(value.text, {});
    case RegType::dword:
      return L"dword:" + std::to_wstring(static_cast<std::uint32_t>(value.number));
    default:
      return L"qword:" + std::to_wstring(value.number);
  }
}

RegValue decode_value(std::wstring_view data) {
  // The first colon ends the tag, so text may hold colons: "sz:a:b" reads as "a:b".
  const auto colon = data.find(L':');
  if (colon != std::wstring_view::npos) {
    const auto tag = data.substr(0, colon);
    const auto body = data.substr(colon + 1);
    if (tag == L"sz") return RegValue::string(unescape(body));
    if (tag == L"dword") {
      if (const auto number = parse_unsigned(body, UINT32_MAX)) {
        return RegValue::dword(static_cast<std::uint32_t>(*number));
      }
    }
    if (tag == L"qword") {
      if (const auto number = parse_unsigned(body, UINT64_MAX)) return RegValue::qword(*number);
    }
  }
  // An unknown tag, a missing colon or a bad number such as "dword:4294967296" ends up here, with
  // the whole stored data as the text.
  return {RegType::other, std::wstring(data), 0};
}

// The file's keys; nothing when an existing file cannot be read.
std::optional<Model> load(const std::wstring& file) {
  const FileBytes read = read_locked(file);
  if (read.status == ReadStatus::failed) return std::nullopt;
  return parse(decode_settings_text(read.bytes).text);
}

// The file's keys, when `path` names a key that exists.
std::optional<Model> load_with_key(const std::wstring& file, const KeyPath& path) {
  auto model = load(file);
  if (!model || !key_exists(*model, path)) return std::nullopt;
  return model;
}

// Applies `change` under the file's lock; `change` returns whether it did
// what was asked, having changed the model only then.
bool change(const std::wstring& file, const std::function<bool(Model&)>& apply) {
  bool done = false;
  const bool written =
      rewrite_locked(file, [&](const std::string* current) -> std::optional<std::string> {
        const SettingsText text = current ? decode_settings_text(*current) : SettingsText{};
        Model model = parse(text.text);
        done = apply(model);
        // Returning nothing means there is no new text to write, as when a value to delete is not
        // there.
        if (!done) return std::nullopt;
        return encode_settings_text(serialize(model), text.encoding);
      });
  // Both are needed: apply may agree and the write still fail, and done alone would then report
  // success.
  return written && done;
}

}  // namespace

RegistryStore RegistryStore::current_user() {
  return RegistryStore(settings_folder() + L"/registry.ini");
}

bool RegistryStore::key_exists(std::wstring_view key) const {
  const auto model = load(file_);
  // The qualified name reaches the function above; unqualified, the member of the same name would
  // hide it.
  return model && platform::key_exists(*model, split_path(key, false));
}

bool RegistryStore::create_key(std::wstring_view key) {
  const KeyPath path = split_path(key, false);
  if (path.empty()) return true;
  return change(file_, [&path](Model& model) {
    // find_key is asked rather than key_exists, so a key known only through a subkey gets its own
    // section and survives when that subkey is deleted.
    if (!find_key(model, path)) ensure_key(model, path);
    return true;
  });
}

// An unreadable file, a key without its own section and a missing value all give nothing. Data
// that cannot be decoded still gives a value, of type other.
std::optional<RegValue> RegistryStore::get(std::wstring_view key, std::wstring_view name) const {
  auto model = load(file_);
  if (!model) return std::nullopt;
  Key* found = find_key(*model, split_path(key, false));
  if (!found) return std::nullopt;
  const auto value = find_value(*found, name);
  if (value == found->values.end()) return std::nullopt;
  return decode_value(value->data);
}

bool RegistryStore::set(std::wstring_view key, std::wstring_view name, const RegValue& value) {
  const RegEntry entry{std::wstring(key), std::wstring(name), value};
  return set_all(std::span(&entry, 1));
}

bool RegistryStore::set_all(std::span<const RegEntry> entries) {
  const auto storable = [](const RegEntry& entry) {
    const RegType type = entry.value.type;
    return type == RegType::string || type == RegType::dword || type == RegType::qword;
  };
  // Every type is checked before the file is touched, so one unstorable value refuses the whole
  // batch.
  if (!std::all_of(entries.begin(), entries.end(), storable)) return false;
  return change(file_, [&](Model& model) {
    for (const RegEntry& entry : entries) {
      // target is fetched afresh for each entry, because adding keys may move the ones already in
      // the model.
      Key& target = ensure_key(model, split_path(entry.key, false));
      std::wstring data = encode_value(entry.value);
      const auto existing = find_value(target, entry.name);
      // An existing value keeps its place and the spelling of its name; only the data changes. If
      // a batch names a value twice, the later entry wins.
      if (existing != target.values.end()) {
        existing->data = std::move(data);
      } else {
        target.values.push_back({entry.name, std::move(data)});
      }
    }
    return true;
  });
}

bool RegistryStore::delete_value(std::wstring_view key, std::wstring_view name) {
  const KeyPath path = split_path(key, false);
  return change(file_, [&](Model& model) {
    Key* target = find_key(model, path);
    if (!target) return false;
    const auto existing = find_value(*target, name);
    if (existing == target->values.end()) return false;
    target->values.erase(existing);
    return true;
  });
}

bool RegistryStore::delete_key(std::wstring_view key) {
  const KeyPath path = split_path(key, false);
  // The root cannot be deleted.
  if (path.empty()) return false;
  return change(file_, [&path](Model& model) {
    const bool has_subkeys = std::any_of(model.begin(), model.end(), [&path](const Key& other) {
      return other.path.size() > path.size() && starts_with(other.path, path);
    });
    // A key with subkeys is refused, not emptied: with A and A\B stored, A can go only after A\B.
    // A key without a section of its own has nothing to delete.
    if (has_subkeys || !find_key(model, path)) return false;
    std::erase_if(model, [&path](const Key& other) {
      return other.path.size() == path.size() && starts_with(other.path, path);
    });
    return true;
  });
}

std::optional<std::vector<std::wstring>> RegistryStore::subkey_names(std::wstring_view key) const {
  const KeyPath path = split_path(key, false);
  const auto model = load_with_key(file_, path);
  if (!model) return std::nullopt;
  std::vector<std::wstring> names;
  for (const auto& other : *model) {
    // Keeps the keys strictly below path. The name at index path.size() is then the direct child,
    // so for A both A\B and A\B\C yield B, which is listed once in the spelling met first.
    if (other.path.size() <= path.size() || !starts_with(other.path, path)) continue;
    const auto& name = other.path[path.size()];
    if (std::none_of(names.begin(), names.end(),
                     [&name](const std::wstring& known) { return ini_same_name(known, name); })) {
      names.push_back(name);
    }
  }
  // Sorted without regard to case, by comparing lower-case character codes and not by a language's
  // rules.
  std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](wchar_t x, wchar_t y) { return to_lower(x) < to_lower(y); });
  });
  return names;
}

std::optional<std::vector<std::wstring>> RegistryStore::value_names(std::wstring_view key) const {
  const KeyPath path = split_path(key, false);
  const auto model = load_with_key(file_, path);
  if (!model) return std::nullopt;
  std::vector<std::wstring> names;
  // A key that exists only through a subkey has no section, so it gives an empty list, whereas a
  // missing key gives nothing. Names come in file order, the unnamed value as an empty string.
  if (const Key* found = find_key(*model, path)) {
    for (const auto& value : found->values) names.push_back(value.name);
  }
  return names;
}

}  // namespace platform
