/*
 * Computes the path of a file's thumbnail from the file's own path. The cleaned name's extension
 * picks the kind and extension folders, and the rest is flattened into one or more levels that fit
 * the file system's name limit. Shortening loses characters, so a hash of the full path then keeps
 * the names apart. The same path must give the same result in every run, because the session finds
 * finished previews by computing the name again.
 */
#include "apps/lunbri/thumb_name.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cwctype>
#include <string_view>

#include "document/network_name.h"
#include "foundation/path.h"
#include "foundation/quoting.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"

namespace {

constexpr std::size_t kLeafMax = 100;
// Stands for a separator that must survive the flattening as a folder level.
constexpr wchar_t kLevel = L'\x01';

// Entries are lower case and without a dot, since ext_in compares them with the lowered extension
// as a whole.
constexpr std::array<std::wstring_view, 14> kImages{L"bmp", L"tga", L"ajp", L"prw", L"jpg",
                                                    L"pcx", L"ppm", L"pgm", L"pbm", L"png",
                                                    L"tif", L"epx", L"epp", L"qtx"};
constexpr std::array<std::wstring_view, 2> kMetafiles{L"emf", L"wmf"};
constexpr std::array<std::wstring_view, 18> kModels{
    L"3ds",   L"3mf", L"ac",  L"amf", L"dae", L"qg3", L"qmo", L"qpl", L"qx3",
    L"model", L"mqo", L"mtl", L"obj", L"ply", L"stl", L"wrl", L"x3d", L"zae"};

template <std::size_t N>
bool ext_in(const std::wstring& fileName, const std::array<std::wstring_view, N>& table) {
  const std::wstring ext = Path_GetExtLow(fileName);
  return std::find(table.begin(), table.end(), ext) != table.end();
}

void replace_all(std::wstring& text, std::wstring_view from, std::wstring_view to) {
  // The search goes on behind the inserted text, so a replacement is not replaced again. `from`
  // must not be empty: it would be found at each position and the loop would not end.
  for (std::size_t at = text.find(from); at != std::wstring::npos;
       at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

// FNV-1a of the path's UTF-8 bytes: the same in every run and build.
std::wstring path_hash(const std::wstring& path) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : platform::to_utf8(path)) {
    h ^= std::uint8_t(c);
    h *= 0x100000001b3ull;
  }
  constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text(16, L'0');
  // Filled from the right, lowest four bits first, so leading zeros stay and the text always has
  // 16 digits.
  for (int i = 15; i >= 0; --i, h >>= 4) text[i] = kDigits[h & 0xF];
  return text;
}

// A folder level that fits the file system's 255 bytes with `reserve`
// bytes more; with `hash`, or when too long, it starts with the hash and
// keeps as much of its end (the file's own name) as fits.
std::wstring fit_level(const std::wstring& level, const std::wstring& hash, bool withHash,
                       std::size_t reserve) {
  constexpr std::size_t kNameMax = 255;
  // Measured in UTF-8 bytes, not characters: with 4 bytes reserved, a level of 251 bytes still
  // fits and one of 252 does not.
  if (!withHash && platform::to_utf8(level).size() + reserve <= kNameMax) return level;
  std::wstring tail = level;
  // Whole characters go from the front until the bytes fit. The hash and "_" take 17 bytes, so
  // with 4 reserved at most 234 remain for the tail.
  while (!tail.empty() && platform::to_utf8(hash + L"_" + tail).size() + reserve > kNameMax)
    tail.erase(0, 1);
  return hash + L"_" + tail;
}

// The source path as one or more folder levels below the extension folder.
std::wstring flattened(const std::wstring& path) {
  const std::wstring shortened = Path_GetAbbreviate(path, kLeafMax);
  std::wstring leaf = shortened;
  // A shortened "/home/.../a.obj" becomes the levels "home_---" and "a.obj", the second of which
  // gets the hash in front.
  replace_all(leaf, L"/.../", std::wstring(L"_---") + kLevel);
  // Must be tested before the single slash. The first level becomes empty here: "//host/a.obj"
  // ends as "/_host_a.obj".
  if (leaf.starts_with(L"//")) {
    leaf.replace(0, 2, std::wstring(1, kLevel) + L"_");
  } else if (leaf.starts_with(L"/")) {
    leaf.erase(0, 1);
  }
  std::replace(leaf.begin(), leaf.end(), L'/', L'_');
  const std::wstring hash = path_hash(path);
  std::wstring fitted;
  for (std::size_t from = 0;;) {
    const std::size_t end = leaf.find(kLevel, from);
    const bool last = end == std::wstring::npos;
    const std::wstring level = leaf.substr(from, last ? std::wstring::npos : end - from);
    // Only the last level carries the hash of a shortened path, and only it reserves 4 bytes, for
    // the ".emf" added by the caller.
    fitted += fit_level(level, hash, last && shortened != path, last ? 4 : 0);
    if (last) break;
    fitted += L'/';
    from = end + 1;
  }
  return fitted;
}

}  // namespace

bool Thumb_IsImage(const std::wstring& fileName) { return ext_in(fileName, kImages); }
bool Thumb_Is3D(const std::wstring& fileName) { return ext_in(fileName, kModels); }

std::wstring Thumb_KindFolder(const std::wstring& fileName) {
  // These folder names are part of the paths of stored previews; a changed text would leave the
  // existing ones unfound.
  if (Thumb_IsImage(fileName)) return L"DIB";
  if (ext_in(fileName, kMetafiles)) return L"_MF";
  if (Thumb_Is3D(fileName)) return L"_3D";
  return L"Ohter";
}

std::wstring Thumb_CacheFolder() {
  return Path_AddLastSP(platform::suite_temp_folder()) + L"Cache.tmp/";
}

std::wstring Thumb_GetName(const std::wstring& fileName) {
  return Thumb_GetName(fileName, Thumb_CacheFolder());
}

std::wstring Thumb_GetName(const std::wstring& fileName, const std::wstring& cacheFolder) {
  const std::wstring path = W_get_remote_name(QuotM_Del_All(fileName).c_str());
  std::wstring ext = Path_GetExt(path);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](wchar_t c) { return std::towupper(c); });
  if (ext.empty()) ext = L"___";
  // "/m/chair.obj" gives "_3D/OBJ/m_chair.obj.emf" below the cache folder.
  const std::wstring folder =
      Path_AddLastSP(cacheFolder) + Thumb_KindFolder(path) + L"/" + ext + L"/";
  return Path_Normalize(folder + flattened(path) + L".emf", L'/');
}
