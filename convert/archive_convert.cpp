/*
 * Unpacks an archive through the load's scope, then runs a fresh Convert3D on one candidate per
 * type until an import succeeds, and returns that converter's array mesh.
 */
#include "convert/archive_convert.h"

#include <array>
#include <vector>

#include "convert/archive_load.h"
#include "convert/convert3d.h"
#include "foundation/file_enum.h"

namespace {

constexpr std::array<const wchar_t*, 20> kMembers{
    L"dae", L"3ds", L"obj", L"x3d", L"x3dv",  L"ply", L"ac",  L"mqo", L"nxr", L"qmo",
    L"qx3", L"wrl", L"amf", L"3mf", L"model", L"stl", L"dxf", L"qpx", L"mbl", L"mba"};

}  // namespace

d3D_PgonsA ZIP_ToPgonsA(const std::wstring& folder, LoadScope& scope) {
  if (folder.empty()) return {};
  std::vector<std::wstring> folders;
  FolderEnumFolders(folder, &folders);
  std::vector<std::wstring> files;
  FoldersEnumFiles(folders, &files, L"*.*");
  const bool wasInside = scope.insideArchive;
  // While this is set, may_unpack refuses, so a member that is itself a zip is not unpacked.
  scope.insideArchive = true;
  d3D_PgonsA result;
  for (const wchar_t* ext : kMembers) {
    const std::vector<std::wstring> found = ExtractFiles(files, std::wstring(L"*.") + ext);
    if (found.empty()) continue;
    Convert3D member;
    // With two dae files, a failed front one moves the search on to 3ds, not to the second dae.
    if (member.Import(found.front().c_str(), 0, scope) != 0) {
      result = member.GetPgonsA();
      break;
    }
  }
  // Puts back the caller's value, which may already be true.
  scope.insideArchive = wasInside;
  return result;
}

d3D_PgonsA Zxx_ToPgonsA(const std::wstring& path, LoadScope& scope) {
  if (path.empty()) return {};
  const std::wstring folder = Unpack_ForLoad(path, scope);
  return folder.empty() ? d3D_PgonsA() : ZIP_ToPgonsA(folder, scope);
}

d3D_PgonsA Zxx_ToPgonsA(const std::wstring& path) {
  LoadScope scope;
  return Zxx_ToPgonsA(path, scope);
}
