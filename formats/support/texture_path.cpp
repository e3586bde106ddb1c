/*
 * Turns a stored texture reference into an existing file's path after reading, and a texture path
 * into the reference to store before writing. Reading goes through TextureResolver, which tries
 * paths built directly from the reference, then an index of the model's folder tree, and then both
 * again with the reference decoded as a URI. The index belongs to one resolver and is filled at
 * most once, so resolving a whole model through one object costs one walk. Writing goes through
 * save_reference, which compares path text without asking whether the texture exists.
 */
#include "formats/support/texture_path.h"

#include <sys/stat.h>

#include <string_view>
#include <utility>
#include <vector>

#include "foundation/file_enum.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/suite_folders.h"
#include "model/gons.h"
#include "platform/text_codec.h"

namespace {

bool has_folder(const std::wstring& path) {
  return path.find_first_of(L"/\\") != std::wstring::npos;
}

// Only a leading "/" counts, so a drive path such as "C:/tex/a.png" is treated as relative and is
// in practice found by its file name.
bool is_absolute(const std::wstring& path) { return !path.empty() && path.front() == L'/'; }

// A folder entry that is a folder and no link to one.
bool may_walk_into(const std::wstring& entry) {
  struct stat st {};
  // lstat describes a link itself, not its target, so a link to a folder fails S_ISDIR. The final
  // separator has to go first, as with it the system would follow the link. An entry that cannot
  // be examined is not entered.
  return ::lstat(platform::to_utf8(Path_DelLastSP(entry)).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Whether the file lies in the suite's temporary tree (an archive's work
// folder, a read's kept textures), which goes when the program or the
// document does.
bool in_suite_temp(const std::wstring& file) {
  const std::wstring root = Path_GetDir(Path_DelLastSP(Get_Quenta_tmp_Path()));
  // The separator keeps a sibling that merely shares the beginning of the name apart: with root
  // "/t/suite", "/t/suite2/a.png" does not match.
  return !root.empty() && file.starts_with(Path_AddLastSP(root));
}

std::wstring save_reference(const std::wstring& docPath, const std::wstring& ref) {
  if (ref.empty()) return {};
  const std::wstring folder = FolderBeside(docPath);
  // With docPath "/m/a.obj" the folder is "/m/", and "/m/tex/wood.png" becomes "tex/wood.png". The
  // length test keeps a reference equal to the folder from becoming empty. This test precedes the
  // one for the temporary tree, so a model written inside that tree keeps the subfolders of its
  // textures.
  if (!folder.empty() && ref.size() > folder.size() && ref.starts_with(folder))
    return Path_Normalize(ref.substr(folder.size()), L'/');
  // A file of the suite's temporary tree is named as its copy beside the
  // output would be: the tree is gone by the time the file is read.
  if (in_suite_temp(ref)) return Path_GetName(ref);
  return ref;
}

int hex_digit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

// The text after a "file:" scheme, as a path: "file:///a" and
// "file://localhost/a" are "/a" (another host's file is no file here and
// keeps its name); "file:a" stays relative.
std::wstring without_file_scheme(const std::wstring& ref) {
  constexpr std::wstring_view kScheme = L"file:";
  if (ref.size() < kScheme.size() || String_ToLower(ref.substr(0, kScheme.size())) != kScheme)
    return ref;
  std::wstring rest = ref.substr(kScheme.size());
  if (rest.starts_with(L"//")) {
    // The search starts behind the two slashes, so it finds the end of the host. In
    // "//localhost/a" that is position 11 and the host has 9 characters; in "///a" it is position
    // 2 and the host is empty.
    const std::size_t path = rest.find(L'/', 2);
    const std::wstring host = rest.substr(2, path == std::wstring::npos ? path : path - 2);
    if (!host.empty() && String_ToLower(host) != L"localhost") return ref;
    // A host with no path behind it leaves an empty text, which Resolve takes as nothing further
    // to try.
    rest = path == std::wstring::npos ? std::wstring() : rest.substr(path);
  }
  return rest;
}

template <typename Change>
GonsA with_textures(GonsA out, Change change) {
  for (Gons1& part : out) {
    const std::wstring texture = part.GetTexture();
    // Parts without a texture are passed over: resolving an empty reference would give them the
    // model's folder as their texture.
    if (!texture.empty()) part.SetTexture(change(texture));
  }
  return out;
}

}  // namespace

std::wstring FolderBeside(const std::wstring& file) {
  return has_folder(file) ? Path_AddLastSP(Path_GetDir(file)) : std::wstring();
}

// m_folder is computed from the member, since the parameter has been moved from by then. This
// relies on m_docPath being declared before m_folder.
TextureResolver::TextureResolver(std::wstring docPath)
    : m_docPath(std::move(docPath)), m_folder(FolderBeside(m_docPath)) {}

std::wstring TextureResolver::Path(const std::wstring& tex_Path) {
  return Resolve(tex_Path, false);
}

std::wstring TextureResolver::FullPath(const std::wstring& tex_Path) {
  return Resolve(tex_Path, true);
}

std::wstring Texture_UriPath(const std::wstring& ref) {
  const std::wstring path = without_file_scheme(ref);
  if (path.find(L'%') == std::wstring::npos) return path;
  // The escapes stand for UTF-8 bytes; the rest is wide text already.
  std::string bytes;
  bytes.reserve(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    // An escape needs two more characters, so a "%" too near the end, or one without two hex
    // digits behind it, is copied as ordinary text.
    const int high = i + 2 < path.size() && path[i] == L'%' ? hex_digit(path[i + 1]) : -1;
    const int low = high >= 0 ? hex_digit(path[i + 2]) : -1;
    if (low >= 0) {
      // "%20" gives 2 * 16 + 0 = 32, a blank. Bytes are gathered before decoding because one
      // character may span several escapes, as "%C3%A9" does for a single accented letter.
      bytes += char(high * 16 + low);
      // Skips the two digits; the loop's own step passes the third character.
      i += 2;
    } else {
      bytes += platform::to_utf8(std::wstring_view(&path[i], 1));
    }
  }
  return platform::from_utf8(bytes);
}

// The literal spelling goes first, so a file really named "a%20b.png" wins over "a b.png". When
// neither spelling leads to a file, the path made from the stored one is returned, so callers get
// a path even for a missing texture.
std::wstring TextureResolver::Resolve(const std::wstring& ref, bool firstInTree) {
  const std::wstring stored = ResolveAsStored(ref, firstInTree);
  if (File_IsExist(stored)) return stored;
  const std::wstring uri = Texture_UriPath(ref);
  if (uri.empty() || uri == ref) return stored;
  const std::wstring named = ResolveAsStored(uri, firstInTree);
  return File_IsExist(named) ? named : stored;
}

std::wstring TextureResolver::ResolveAsStored(const std::wstring& ref, bool firstInTree) {
  const std::wstring name = Path_GetName(ref);
  const std::wstring beside = m_folder + name;
  const std::wstring relative = Path_Normalize(m_folder + ref, L'/');
  // For folder "/m/" and reference "tex/a.png" this tries "/m/tex/a.png", then "/m/a.png". An
  // absolute reference is tried unchanged first and below the model's folder last.
  for (const std::wstring& candidate :
       {is_absolute(ref) ? ref : relative, beside, Path_Normalize(beside, L'/'), relative}) {
    if (File_IsExist(candidate)) return candidate;
  }
  // A model without a folder has no tree of its own to search.
  if (m_folder.empty() || name.empty()) return relative;
  // Reached only after the direct paths have failed, so a model whose references are right never
  // pays for the walk.
  Walk();
  const auto found = m_index.find(String_ToLower(name));
  if (found == m_index.end()) return relative;
  // The index keeps at most two files per name, so a size of one means the name was met once in
  // the walk. With two, firstInTree decides between the shallower file and leaving the reference
  // unresolved.
  if (found->second.size() == 1 || firstInTree) return found->second.front();
  return relative;
}

// Goes through the tree level by level rather than branch by branch; this is what puts shallower
// files first in each index entry.
void TextureResolver::Walk() {
  if (m_walked) return;
  // Set before the walk, so that one stopped by the entry limit is not started again for the next
  // reference; what it had indexed by then stays in use.
  m_walked = true;
  std::vector<std::wstring> level{Path_DelLastSP(m_folder)};
  std::size_t entries = 0;
  // The model's own folder is depth 0, so with a limit of 16 files are indexed down to 15 folders
  // below it.
  for (int depth = 0; depth < kMaxDepth && !level.empty(); ++depth) {
    std::vector<std::wstring> next;
    for (const std::wstring& folder : level) {
      for (const std::wstring& entry : EnumFiles(folder.c_str(), true)) {
        if (++entries > kMaxEntries) return;
        if (Path_LastIsSP(entry)) {
          if (may_walk_into(entry)) next.push_back(Path_DelLastSP(entry));
          continue;
        }
        std::vector<std::wstring>& files = m_index[String_ToLower(Path_GetName(entry))];
        // Two files are enough: the first is the one to return and the second shows that the name
        // is not unique.
        if (files.size() < 2) files.push_back(entry);
      }
    }
    level = std::move(next);
  }
}

std::wstring GetTexturePath(const std::wstring& docPath, const std::wstring& tex_Path) {
  return TextureResolver(docPath).Path(tex_Path);
}

std::wstring GetTextureFullPath(const std::wstring& docPath, const std::wstring& tex_Path) {
  return TextureResolver(docPath).FullPath(tex_Path);
}

std::wstring GetSaveTextureName(const std::wstring& docPath, const std::wstring& tex_Path) {
  return save_reference(docPath, tex_Path);
}

std::wstring GetSaveTexturePath(const std::wstring& docPath, const std::wstring& tex_Path) {
  return save_reference(docPath, tex_Path);
}

// The explicit copy is a temporary, so this call selects the overload below and not itself.
GonsA GonsA_SetTexturePath(const GonsA& gnsa_) { return GonsA_SetTexturePath(GonsA(gnsa_)); }

GonsA GonsA_SetTexturePath(GonsA&& gnsa) {
  // Taken before the model is moved from, as the resolver needs it for the folder.
  const std::wstring name = gnsa.GetName();
  if (name.empty()) return std::move(gnsa);
  TextureResolver textures(name);
  return with_textures(std::move(gnsa),
                       [&](const std::wstring& t) { return textures.FullPath(t); });
}

// The copy is made by passing gonsAry by value, so the caller's model keeps its full paths. The
// folder of outName decides what is stored as relative, not the folder the model was read from.
GonsA GonsA_SetSaveTexturePath(const GonsA& gonsAry, const std::wstring& outName) {
  return with_textures(gonsAry,
                       [&](const std::wstring& t) { return GetSaveTexturePath(outName, t); });
}
