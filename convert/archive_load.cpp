#include "convert/archive_load.h"

#include <array>
#include <vector>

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

// A file is unpacked, a folder is taken as an unpacked archive.
template <typename Search>
GonsA load_packed(const std::wstring& path, LoadScope& scope, Search search) {
  if (path.empty() || !File_IsExist(path)) return {};
  const F_Stat st(path);
  const std::wstring folder = st.IsRegular() ? Unpack_ForLoad(path, scope) : path;
  return folder.empty() ? GonsA() : search(folder, scope);
}

}  // namespace

std::wstring Unpack_ForLoad(const std::wstring& archive, LoadScope& scope) {
  if (scope.insideArchive || !File_Is_ZIP(archive.c_str())) return {};
  const ZipLimits limits{ZipLimits{}.maxMembers, scope.bytesLeft};
  const ZipListing listing = Zip_List(archive, limits);
  if (!listing.result) return {};
  std::uint64_t bytes = 0;
  for (const ZipMember& member : listing.members) bytes += member.size;
  auto folder = OwnedFolder::Make(archive);
  if (folder == nullptr || !Zip_Extract(archive, folder->Path(), limits)) return {};
  scope.bytesLeft -= bytes;
  scope.folders.push_back(folder);
  return folder->Path();
}

GonsA unzae_ToGonsA(const std::wstring& folder, LoadScope& scope) {
  return search_folder(folder, kZaeMembers, scope);
}

GonsA unzip_ToGonsA(const std::wstring& folder, LoadScope& scope) {
  return search_folder(folder, kZipMembers, scope);
}

GonsA ZAE_ToGonsA(const std::wstring& path, LoadScope& scope) {
  return load_packed(path, scope, unzae_ToGonsA);
}

GonsA ZIP_ToGonsA(const std::wstring& path, LoadScope& scope) {
  return load_packed(path, scope, unzip_ToGonsA);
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
