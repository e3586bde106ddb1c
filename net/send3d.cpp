/*
 * Picks what a mail attaches for a model: the file itself, or a fresh copy written from the mesh
 * with its textures and side file. SetPathName attaches the given path first, which stands for
 * formats outside its list; for the listed ones it builds the copy and then swaps the attachments
 * for the new files. GetCopyPath works from whatever is attached by then.
 */
#include "net/send3d.h"

#include "formats/3ds_stl_off/d3ds_out.h"
#include "formats/collada_zip/dae_writer.h"
#include "formats/collada_zip/zae_package.h"
#include "formats/obj_mqo_ply_ac3d/obj_writer.h"
#include "formats/support/texture_export.h"
#include "formats/vrml_x3d_web/x3d_writer.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "model/pgons.h"

#include <algorithm>

namespace {

bool write_copy(const d3D_PgonsA& mesh, const std::wstring& path, const std::wstring& ext) {
  if (ext == L"obj") return PgonsA_ToOBJ(mesh, path) != 0;
  if (ext == L"3ds") return PgonsA_To3DS(mesh, path.c_str(), 1) != 0;
  if (ext == L"x3d") return PgonsA_ToX3D(mesh, path.c_str(), nullptr);
  return PgonsA_ToDAE(mesh, path.c_str(), nullptr) != 0;
}

}  // namespace

int Send3D::SetPathName(const std::wstring& path, const d3D_PgonsA& mesh) {
  if (mesh.GetCount() == 0) return 0;
  ClearPathName();
  AddPathName(path);
  const std::wstring ext = Path_GetExtLow(path);
  static const wchar_t* const copied[] = {L"obj", L"3ds", L"x3d", L"dae", L"zae"};
  if (std::find(std::begin(copied), std::end(copied), ext) == std::end(copied)) return 1;

  // Static, so the list gathers paths over all calls and lives until the program's end.
  static DelFileE made;
  d3D_PgonsA copy = mesh;
  std::wstring title = Path_GetTitle(path);
  // The receiver's tools may not read other names.
  if (std::any_of(title.begin(), title.end(), [](wchar_t c) { return c > 127; }))
    title = Now_Format(L"%Y%m%d_%H%M%S");
  const std::wstring folder = Path_AddLastSP(Get_Quenta_tmp_name(L"Send.tmp")) + L"Copy.tmp/";
  Folder_Create(folder);
  made.Add(Path_DelLastSP(folder).c_str());
  // At 09:30:05 on 17 December 2026 "Räder.zae" becomes "20261217_093005.dae", while "wheel.obj"
  // keeps its name.
  const std::wstring copyPath = folder + title + L"." + (ext == L"zae" ? L"dae" : ext);
  made.Add(copyPath.c_str());
  // Only the copies are attached (and deleted at the end): a texture the
  // shipping rule left out is neither mailed nor taken for a copy.
  std::vector<std::wstring> textures;
  // Must come before write_copy: it gets the mesh copy by pointer and may change it, and the file
  // has to be written from that state. The caller's mesh stays as it was.
  PgonsA_CopyTexture(&copy, copyPath, L"jpg", &textures);
  write_copy(copy, copyPath, ext == L"zae" ? L"dae" : ext);
  made.Add(textures);
  ClearPathName();
  AddPathName(copyPath);
  AddPathName(textures);
  if (ext == L"zae") {
    const std::wstring manifest = DaeOut::MakeManifestZAE(copyPath.c_str());
    AddPathName(manifest);
    made.Add(manifest.c_str());
  } else if (ext == L"obj") {
    const std::wstring material = Path_ChangeExt(copyPath, L"mtl");
    AddPathName(material);
    made.Add(material.c_str());
  }
  return 1;
}

std::wstring Send3D::GetCopyPath() const {
  return GetPathNames().empty() ? std::wstring() : CopyFile();
}
