#include "convert/archive_load.h"

#include <algorithm>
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
#include "foundation/trace_log.h"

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

// The limits of unpacking the archive within the load's byte budget and
// its own.
ZipLimits limits_of(const std::wstring& path, const LoadScope& scope) {
  return {ZipLimits{}.maxMembers, std::min(scope.bytesLeft, Zip_LoadBudget(path))};
}

// The load's entry of the archive, new when the load has not opened it.
std::size_t entry_of(LoadScope& scope, const std::wstring& path) {
  for (std::size_t k = 0; k < scope.archives.size(); ++k)
    if (scope.archives[k].path == path) return k;
  scope.archives.push_back({path, nullptr, {}, false});
  return scope.archives.size() - 1;
}

// Records why the archive is refused, for the load's message and in the
// trace log.
void refuse(LoadScope& scope, std::size_t entry, const std::wstring& why) {
  LoadScope::Archive& archive = scope.archives[entry];
  archive.refusal = why;
  if (scope.refusal.empty()) scope.refusal = why;
  LogMessage((archive.path + L": " + why).c_str());
}

// The folder the load unpacked the archive into already, again among the
// load's folders (a route that keeps the model keeps it); empty when the
// archive was not unpacked.
std::wstring unpacked_before(LoadScope& scope, std::size_t entry) {
  const std::shared_ptr<const OwnedFolder> folder = scope.archives[entry].folder;
  if (folder == nullptr) return {};
  scope.folders.push_back(folder);
  return folder->Path();
}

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

// The archive unpacked into a fresh folder that the scope then owns; empty,
// and no folder left, when it could not be unpacked whole.
std::wstring unpack(ZipReader& archive, LoadScope& scope, std::size_t entry) {
  std::uint64_t bytes = 0;
  for (const ZipMember& member : archive.Members()) bytes += member.size;
  auto folder = OwnedFolder::Make(scope.archives[entry].path);
  if (folder == nullptr) {
    refuse(scope, entry, L"no work folder could be made");
    return {};
  }
  if (const ZipResult unpacked = archive.Extract(folder->Path()); !unpacked) {
    refuse(scope, entry, unpacked.error);
    return {};
  }
  scope.bytesLeft -= bytes;
  scope.archives[entry].folder = folder;
  scope.folders.push_back(folder);
  return folder->Path();
}

// The archive opened and checked for the load, once: nothing when it is
// refused (now or before).
std::unique_ptr<ZipReader> open_for_load(LoadScope& scope, std::size_t entry) {
  if (!scope.archives[entry].refusal.empty()) return nullptr;
  const std::wstring& path = scope.archives[entry].path;
  auto archive = std::make_unique<ZipReader>(path, limits_of(path, scope));
  if (archive->Result()) return archive;
  refuse(scope, entry, archive->Result().error);
  return nullptr;
}

// A file is unpacked, a folder is taken as an unpacked archive.
template <std::size_t N, typename Search>
GonsA load_packed(const std::wstring& path, const std::array<const wchar_t*, N>& order,
                  LoadScope& scope, Search search) {
  if (path.empty() || !File_IsExist(path)) return {};
  if (!F_Stat(path).IsRegular()) return search(path, scope);
  if (!may_unpack(path, scope)) return {};
  const std::size_t entry = entry_of(scope, path);
  if (const std::wstring folder = unpacked_before(scope, entry); !folder.empty())
    return search(folder, scope);
  // Opened and checked once for the read in memory and the unpacking.
  const std::unique_ptr<ZipReader> archive = open_for_load(scope, entry);
  if (archive == nullptr) return {};
  if (!std::exchange(scope.archives[entry].triedInMemory, true)) {
    if (std::optional<GonsA> model = read_in_memory(path, *archive, order, scope))
      return std::move(*model);
  }
  const std::wstring folder = unpack(*archive, scope, entry);
  return folder.empty() ? GonsA() : search(folder, scope);
}

}  // namespace

std::wstring Unpack_ForLoad(const std::wstring& archive, LoadScope& scope) {
  if (!may_unpack(archive, scope)) return {};
  const std::size_t entry = entry_of(scope, archive);
  if (std::wstring folder = unpacked_before(scope, entry); !folder.empty()) return folder;
  const std::unique_ptr<ZipReader> reader = open_for_load(scope, entry);
  return reader == nullptr ? std::wstring() : unpack(*reader, scope, entry);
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
