#include "foundation/shortcut.h"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_codec.h"

namespace {

namespace fs = std::filesystem;

// A link file is a few lines; anything larger is no shortcut we follow.
constexpr std::size_t kMaxLinkFile = 64 * 1024;

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The local path of a "file:" address ("file:///a%20b" or "file://localhost/a");
// empty for any other address or a bad escape.
std::string file_url_path(std::string_view url) {
  constexpr std::string_view scheme = "file://";
  if (url.substr(0, scheme.size()) != scheme) return {};
  url.remove_prefix(scheme.size());
  if (url.substr(0, 9) == "localhost") url.remove_prefix(9);
  if (url.empty() || url.front() != '/') return {};
  std::string path;
  for (std::size_t i = 0; i < url.size(); ++i) {
    if (url[i] != '%') {
      path += url[i];
      continue;
    }
    const int hi = i + 2 < url.size() ? hex_digit(url[i + 1]) : -1;
    const int lo = hi >= 0 ? hex_digit(url[i + 2]) : -1;
    if (lo < 0) return {};
    path += char(hi * 16 + lo);
    i += 2;
  }
  return path.find('\0') == std::string::npos ? path : std::string();
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// The "URL" of the "[Desktop Entry]" group of a link file (empty when it has
// none); nothing for a file that is no link file (a program's entry).
std::optional<std::string> desktop_link_url(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  if (ec || size > kMaxLinkFile) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  std::string url;
  bool inEntry = false;
  bool isLink = false;
  while (std::getline(in, line)) {
    const std::string_view text = trim(line);
    if (!text.empty() && text.front() == '[') {
      inEntry = text == "[Desktop Entry]";
      continue;
    }
    if (!inEntry) continue;
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trim(text.substr(0, eq));
    const std::string_view value = trim(text.substr(eq + 1));
    if (key == "Type") isLink = value == "Link";
    if (key == "URL") url = value;
  }
  if (!isLink) return std::nullopt;
  return url;
}

}  // namespace

std::wstring LNK_Get_path(const std::wstring& path) {
  const fs::path p(platform::to_utf8(path));
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(p, ec))) {
    const fs::path target = fs::canonical(p, ec);
    return ec ? std::wstring() : platform::from_utf8(target.string());
  }
  if (p.extension() != ".desktop" || !fs::is_regular_file(p, ec)) return path;
  const std::optional<std::string> url = desktop_link_url(p);
  if (!url) return path;
  const std::string local = file_url_path(*url);
  if (local.empty() || !fs::exists(fs::path(local), ec)) return {};
  return platform::from_utf8(local);
}
