#include "convert/archive_load.h"

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/3ds_stl_off/stl_mesh.h"
#include "formats/collada_zip/zae_package.h"
#include "formats/collada_zip/zip_archive.h"
#include "foundation/file_enum.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/text_file.h"

namespace {

constexpr std::array<const wchar_t*, 1> kZaeMembers{L"dae"};
constexpr std::array<const wchar_t*, 20> kZipMembers{
    L"qmo", L"dae", L"3ds", L"obj", L"x3d",   L"x3dv", L"ply", L"ac",  L"mqo", L"nxr",
    L"qx3", L"wrl", L"amf", L"3mf", L"model", L"stl",  L"dxf", L"qpx", L"mbl", L"mba"};

// Members are read as members: whatever they hold, no archive among them
// is opened.
class InsideArchive {
 public:
  explicit InsideArchive(LoadScope& scope) : m_scope(scope), m_was(scope.insideArchive) {
    scope.insideArchive = true;
  }
  ~InsideArchive() { m_scope.insideArchive = m_was; }
  InsideArchive(const InsideArchive&) = delete;
  InsideArchive& operator=(const InsideArchive&) = delete;

 private:
  LoadScope& m_scope;
  bool m_was;
};

template <std::size_t N>
GonsA search_folder(const std::wstring& folder, const std::array<const wchar_t*, N>& order,
                    LoadScope& scope) {
  GonsA result;
  if (folder.empty()) return result;
  const std::vector<std::wstring> entries = EnumFiles(folder.c_str(), true);
  const InsideArchive inside(scope);
  for (const wchar_t* ext : order) {
    const std::vector<std::wstring> found = ExtractFiles(entries, std::wstring(L"*.") + ext);
    if (found.empty()) continue;
    result = To_GonsA(found.front(), scope);
    if (!result.empty()) return result;
  }
  return result;
}

// The limits of unpacking within the load's byte budget.
ZipLimits limits_of(const LoadScope& scope) { return {ZipLimits{}.maxMembers, scope.bytesLeft}; }

bool may_unpack(const std::wstring& archive, const LoadScope& scope) {
  return !scope.insideArchive && File_Is_ZIP(archive.c_str());
}

// The model of an archive whose member the search would read first is an
// STL file: that reader takes bytes and no other file, so the member is
// read in memory and nothing is unpacked, a binary file's records merged
// as they come while the rest is inflated on another thread. Nothing when
// the search needs the unpacked folder, or the member gave no model whole.
template <std::size_t N>
std::optional<GonsA> read_in_memory(const std::wstring& path, ZipReader& archive,
                                    const std::array<const wchar_t*, N>& order, LoadScope& scope) {
  for (const wchar_t* ext : order) {
    const std::wstring pattern = std::wstring(L"*.") + ext;
    std::vector<const ZipMember*> found;
    for (const ZipMember& member : archive.Members()) {
      const bool atRoot = member.name.find(L'/') == std::wstring::npos;
      if (!member.folder && atRoot && ExtractFiles_match(member.name, pattern))
        found.push_back(&member);
    }
    if (found.empty()) continue;
    // The search takes the first by name; one member leaves no doubt.
    if (std::wstring_view(ext) != L"stl" || found.size() != 1) return std::nullopt;
    ZipResult opened;
    const std::unique_ptr<ZipMemberStream> member =
        archive.OpenMember(found.front()->name, &opened);
    if (member == nullptr) return std::nullopt;
    GonsA model = STL_ToGonsA(found.front()->size, [&member](std::span<char> into) {
      return bool(member->Fill(into.data(), into.size()));
    });
    // A member that is not whole (its checksum too) gives no model.
    if (model.empty() || !member->End()) return std::nullopt;
    scope.bytesLeft -= found.front()->size;
    model.SetName(path.c_str());
    return model;
  }
  return std::nullopt;
}

// The archive unpacked into a fresh folder that the scope then owns; empty
// when it could not be unpacked whole.
std::wstring unpack(const std::wstring& path, ZipReader& archive, LoadScope& scope) {
  std::uint64_t bytes = 0;
  for (const ZipMember& member : archive.Members()) bytes += member.size;
  auto folder = OwnedFolder::Make(path);
  if (folder == nullptr || !archive.Extract(folder->Path())) return {};
  scope.bytesLeft -= bytes;
  scope.folders.push_back(folder);
  return folder->Path();
}

// A file is unpacked, a folder is taken as an unpacked archive.
template <std::size_t N, typename Search>
GonsA load_packed(const std::wstring& path, const std::array<const wchar_t*, N>& order,
                  LoadScope& scope, Search search) {
  if (path.empty() || !File_IsExist(path)) return {};
  if (!F_Stat(path).IsRegular()) return search(path, scope);
  if (!may_unpack(path, scope)) return {};
  // Opened and checked once for the read in memory and the unpacking.
  ZipReader archive(path, limits_of(scope));
  if (!archive.Result()) return {};
  if (std::optional<GonsA> model = read_in_memory(path, archive, order, scope))
    return std::move(*model);
  const std::wstring folder = unpack(path, archive, scope);
  return folder.empty() ? GonsA() : search(folder, scope);
}

}  // namespace

std::wstring Unpack_ForLoad(const std::wstring& archive, LoadScope& scope) {
  if (!may_unpack(archive, scope)) return {};
  ZipReader reader(archive, limits_of(scope));
  return reader.Result() ? unpack(archive, reader, scope) : std::wstring();
}

GonsA unzae_ToGonsA(const std::wstring& folder, LoadScope& scope) {
  return search_folder(folder, kZaeMembers, scope);
}

GonsA unzip_ToGonsA(const std::wstring& folder, LoadScope& scope) {
  return search_folder(folder, kZipMembers, scope);
}

GonsA ZAE_ToGonsA(const std::wstring& path, LoadScope& scope) {
  return load_packed(path, kZaeMembers, scope, unzae_ToGonsA);
}

GonsA ZIP_ToGonsA(const std::wstring& path, LoadScope& scope) {
  return load_packed(path, kZipMembers, scope, unzip_ToGonsA);
}

GonsA ZAE_ToGonsA(const std::wstring& path) {
  LoadScope scope;
  return ZAE_ToGonsA(path, scope);
}

GonsA ZIP_ToGonsA(const std::wstring& path) {
  LoadScope scope;
  return ZIP_ToGonsA(path, scope);
}

bool ZAE_manifest(const std::wstring& daePath) {
  return !DaeOut::MakeManifestZAE(daePath.c_str()).empty();
}
