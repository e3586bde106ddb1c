/*
 * Finds a type icon in three steps: the file name is matched against the MIME database's patterns,
 * the resulting type is turned into a list of icon names from specific to general, and the first
 * name with an installed PNG is decoded. The database and theme lookups walk the same list of data
 * folders, so a user's own entries come before the system's. Nothing is cached: each call reads
 * the database files and lists the theme folders again. A missing file or folder counts as no
 * match, and the search moves on.
 */
#include "platform/file_icon.h"

#include "platform/image_codec.h"
#include "platform/posix_util.h"
#include "platform/text_codec.h"

#include <cairo.h>
#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The folders of shared data, the user's own first.
std::vector<fs::path> DataFolders() {
  std::vector<fs::path> folders;
  std::string home = absolute_env("XDG_DATA_HOME");
  if (home.empty()) {
    const std::string user = absolute_env("HOME");
    if (!user.empty()) home = user + "/.local/share";
  }
  if (!home.empty()) folders.push_back(home);
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // A variable that is set but empty counts as unset. Entries that are not absolute paths are
  // dropped below: "/a::b:/c" yields /a and /c.
  std::string list = dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share";
  std::stringstream parts(list);
  std::string part;
  while (std::getline(parts, part, ':'))
    if (!part.empty() && part.front() == '/') folders.push_back(part);
  return folders;
}

std::string Lower(std::string text) {
  // The cast matters because tolower is undefined for negative values, which UTF-8 bytes above
  // 0x7F are where char is signed.
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A file that cannot be opened gives no lines, so callers need no check of their own.
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line))
    if (!line.empty() && line.front() != '#') lines.push_back(line);
  return lines;
}

// The generic icon the database names for a type, if any.
std::string GenericIcon(const std::string& type) {
  for (const fs::path& folder : DataFolders())
    for (const std::string& line : Lines(folder / "mime" / "generic-icons")) {
      const std::size_t colon = line.find(':');
      // The whole type has to match, not just its beginning: "text/x" does not accept a line for
      // "text/x-log".
      if (colon != std::string::npos && line.compare(0, colon, type) == 0 && colon == type.size())
        return line.substr(colon + 1);
    }
  return {};
}

// The installed icon of that name nearest above `size`, else the largest.
fs::path FindIcon(const std::string& name, int size) {
  // Sizes come in directory order, so the choice is made step by step. For size 48 and folders met
  // as 32, 256, 64, 16: 32 is taken as the first, 256 because 32 is too small, 64 because it is
  // still large enough but nearer, and 16 is refused.
  fs::path best;
  int best_size = 0;
  for (const fs::path& folder : DataFolders()) {
    for (const char* theme : {"Adwaita", "hicolor"}) {
      const fs::path root = folder / "icons" / theme;
      std::error_code error;
      for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
        const std::string dir = entry.path().filename().string();
        // atoi reads the leading number, so "48x48" is 48, while a name without one, such as
        // "scalable", gives 0 and is skipped.
        const int side = std::atoi(dir.c_str());
        if (side <= 0) continue;
        const fs::path file = entry.path() / "mimetypes" / (name + ".png");
        if (!fs::is_regular_file(file, error)) continue;
        const bool better = best.empty() || (best_size < size ? side > best_size
                                                              : side >= size && side < best_size);
        if (better) {
          best = file;
          best_size = side;
        }
      }
      // The first theme with any size of the icon wins, even if a later theme or folder holds a
      // size closer to the one asked for.
      if (!best.empty()) return best;
    }
  }
  return best;
}

Bitmap LoadIcon(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  CodecPicture picture;
  if (!decode_picture(bytes, 1024, picture).ok) return {};
  Bitmap icon = Bitmap::create(picture.width, picture.height);
  if (!icon) return {};
  cairo_surface_t* surface = icon.surface();
  // Cairo needs a flush before its pixels are written directly and a mark_dirty afterwards, or it
  // may work from stale contents.
  cairo_surface_flush(surface);
  auto* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < picture.height; ++y) {
    // Rows are stepped by cairo's stride, which may be wider than width * 4; the decoded picture
    // has no such padding.
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(stride) * y);
    const std::uint8_t* from = picture.bgra.data() + std::size_t(y) * picture.width * 4;
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t a = from[x * 4 + 3];
      std::uint32_t v = a << 24;
      // Multiplies each colour by alpha, as cairo's ARGB32 expects; adding 127 rounds to the
      // nearest value. Colour 200 at alpha 128 becomes (25600 + 127) / 255 = 100. Blue (k = 0)
      // lands in the lowest byte.
      for (int k = 0; k < 3; ++k) v |= ((from[x * 4 + k] * a + 127) / 255) << (8 * k);
      row[x] = v;
    }
  }
  cairo_surface_mark_dirty(surface);
  return icon;
}

}  // namespace

std::string MimeTypeOfName(std::wstring_view name) {
  const std::size_t slash = name.find_last_of(L"/\\");
  const std::string base =
      to_utf8(slash == std::wstring_view::npos ? name : name.substr(slash + 1));
  const std::string lower = Lower(base);
  std::string best;
  int best_weight = -1;
  std::size_t best_length = 0;
  for (const fs::path& folder : DataFolders()) {
    // Lines of "weight:type:pattern[:flags]".
    for (const std::string& line : Lines(folder / "mime" / "globs2")) {
      // For "50:image/png:*.png", a is 2, b is 12 and c is npos: atoi stops at the first colon
      // with weight 50, and the pattern runs to the end of the line.
      const std::size_t a = line.find(':');
      const std::size_t b = a == std::string::npos ? a : line.find(':', a + 1);
      if (b == std::string::npos) continue;
      const std::size_t c = line.find(':', b + 1);
      const int weight = std::atoi(line.c_str());
      const std::string type = line.substr(a + 1, b - a - 1);
      const std::string pattern = line.substr(b + 1, c == std::string::npos ? c : c - b - 1);
      const bool case_sensitive = c != std::string::npos && line.find("cs", c) != std::string::npos;
      const bool match = case_sensitive ? fnmatch(pattern.c_str(), base.c_str(), 0) == 0
                                        : fnmatch(Lower(pattern).c_str(), lower.c_str(), 0) == 0;
      if (!match) continue;
      // The higher weight wins, then the longer pattern, so "*.tar.gz" beats "*.gz" at equal
      // weight. On a full tie the earlier line stays.
      if (weight > best_weight || (weight == best_weight && pattern.size() > best_length)) {
        best = type;
        best_weight = weight;
        best_length = pattern.size();
      }
    }
    // A match in one folder ends the search, whatever weights later folders hold.
    if (!best.empty()) break;
  }
  return best;
}

Bitmap FileTypeIcon(const std::wstring& path, int size) {
  if (size <= 0) return {};
  std::error_code error;
  std::string type =
      fs::is_directory(to_utf8(path), error) ? "inode/directory" : MimeTypeOfName(path);
  if (type.empty()) type = "application/octet-stream";
  // For "image/png" the names tried are "image-png", the database's generic icon if it lists one,
  // "image-x-generic" and "application-x-generic".
  std::vector<std::string> names;
  std::string own = type;
  std::replace(own.begin(), own.end(), '/', '-');
  names.push_back(own);
  const std::string generic = GenericIcon(type);
  if (!generic.empty()) names.push_back(generic);
  names.push_back(type.substr(0, type.find('/')) + "-x-generic");
  names.push_back("application-x-generic");
  for (const std::string& name : names) {
    const fs::path file = FindIcon(name, size);
    if (!file.empty()) return LoadIcon(file);
  }
  return {};
}

}  // namespace platform
