/*
 * Saves the loaded model as a package, a single file, a web page or an upload. Each save command
 * checks its input, settles the final name, asks before replacing, tests that the name can be
 * written, and only then writes; the TessikOutcome carries the result, the notices and the
 * preview's path. Packages, STL, 3MF and AMF are built in a work folder and renamed into place,
 * while the other converter formats and the web page are written directly. Previews live in the
 * cache under a name derived from the output's path.
 */
#include "apps/tessik/save_commands.h"

#include "apps/common/file_notices.h"

#include <stdlib.h>

#include <filesystem>

#include "apps/tessik/save_names.h"
#include "convert/convert3d.h"
#include "convert/packages.h"
#include "formats/support/texture_export.h"
#include "formats/vrml_x3d_web/viewer_page.h"
#include "foundation/cache_file.h"
#include "foundation/path.h"
#include "model/mesh_convert.h"
#include "model/parts_mesh_convert.h"
#include "model/parts_ops.h"
#include "net/upload_driver.h"
#include "net/upload_transport.h"
#include "platform/leftovers.h"
#include "platform/text_codec.h"
#include "view/preview_image.h"

namespace {

namespace fs = std::filesystem;

constexpr wchar_t kUnsupported[] = L"この形式はサポートしていません\n";
constexpr wchar_t kNoData[] = L"データが存在しません\n";

fs::path fs_path(const std::wstring& path) { return fs::path(platform::to_utf8(path)); }

// Writes the output through write(name) into a hidden folder of its own
// beside it, under the output's own name (package members are named after
// it), then renames it over the output. The folder goes in every case.
bool write_beside(const std::wstring& outPath,
                  const std::function<bool(const std::wstring&)>& write) {
  const fs::path target = fs_path(outPath);
  // A bare name such as "part.zip" has no parent path, so the work folder is then made in the
  // current folder.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // Lying in the target's own folder keeps the work folder on the same file system, which the
  // rename needs. The call fills in the X's, and the pattern is then the real path.
  std::string pattern = (folder / ".~tessik.XXXXXX").string();
  // A work folder of the process: an end by a signal removes it.
  if (!platform::make_work_folder_like(pattern)) return false;
  const fs::path work(pattern);
  const fs::path temp = work / target.filename();
  bool ok = write(platform::from_utf8(temp.string()));
  std::error_code ec;
  // A writer that reports success but leaves no regular file counts as failed.
  ok = ok && fs::is_regular_file(temp, ec);
  if (ok) {
    // Until this step an existing output is untouched, so a failed write leaves the old file as it
    // was.
    fs::rename(temp, target, ec);
    ok = !ec;
  }
  platform::remove_work_folder(work.string());
  return ok;
}

// False when the file is there and may not be replaced.
bool may_write(const std::wstring& path, const ConfirmReplace& confirm) {
  std::error_code ec;
  if (!fs::exists(fs_path(path), ec)) return true;
  // Without a confirm callback an existing file is never replaced.
  return confirm && confirm(path);
}

TessikOutcome with_result(TessikOutcome::Result result) {
  TessikOutcome outcome;
  outcome.result = result;
  return outcome;
}

TessikOutcome failed(std::vector<std::wstring> notices) {
  TessikOutcome outcome = with_result(TessikOutcome::failed);
  outcome.notices = std::move(notices);
  return outcome;
}

TessikOutcome written(std::wstring preview) {
  TessikOutcome outcome = with_result(TessikOutcome::written);
  outcome.preview = std::move(preview);
  return outcome;
}

// The preview the converter wrote for the output; one is made only when it
// wrote none (or an older file's is all there is).
std::wstring converter_preview(const d3D_PgonsA& mesh, const std::wstring& outPath) {
  const std::wstring preview = CacheFile::GetCF_Name(outPath.c_str(), 0);
  // With no cache name there is no preview; the save still counts as written.
  if (preview.empty()) return {};
  CacheFile cache;
  cache.DelOldCache(preview, outPath);
  return cache.IsExist(preview) != 0 ? preview : MakeTN(mesh, outPath);
}

// The converter previewed the work name of an output written beside: that
// picture becomes the output's (the rename kept the file's time, which the
// picture carries), so no cache entry of the work name stays behind.
void move_preview(const std::wstring& workName, const std::wstring& outPath, bool written) {
  const std::wstring made = CacheFile::GetCF_Name(workName.c_str(), 0);
  if (made.empty()) return;
  std::error_code ec;
  if (written && fs::is_regular_file(fs_path(made), ec)) {
    const std::wstring wanted = CacheFile::GetCF_Name(outPath.c_str(), 0);
    if (!wanted.empty()) fs::rename(fs_path(made), fs_path(wanted), ec);
  }
  // After a successful rename nothing is left under this name and the call does nothing. It
  // matters when the save failed or the rename did not work: the work name's picture is then
  // dropped.
  fs::remove(fs_path(made), ec);
}

// The drawing is made from the mesh only when it is still empty and is kept in the model, so later
// saves reuse it. This is why Tessik_Save takes a model it can change.
void fill_drawing(TessikModel& model) {
  if (model.drawing.IsEmpty() && model.mesh.GetCount() > 0)
    model.drawing = PgonsA_ToPartsA(model.mesh);
}

// Through the converter, with the mesh's textures copied for the output.
bool export_converted(const TessikModel& model, const std::wstring& outPath) {
  // The textures are copied for the output on a copy of the mesh, so the loaded model stays as it
  // was.
  d3D_PgonsA mesh = model.mesh;
  PgonsA_CopyTexture(&mesh, outPath);
  Convert3D convert;
  convert.SetPartsA(model.drawing);
  convert.SetPgonsA(std::move(mesh));
  return convert.Export(outPath.c_str(), 1) != 0;
}

}  // namespace

std::wstring MakeTN(const d3D_PgonsA& mesh, const std::wstring& outName) {
  const std::wstring preview = CacheFile::GetCF_Name(outName.c_str(), 0);
  if (preview.empty()) return {};
  return PgonsA_MakeThumbnail(outName.c_str(), preview.c_str(), mesh, 1);
}

// The format is checked before the question, so nobody is asked to replace a file that could not
// be saved anyway. The order after that is question, write test, writing, preview.
TessikOutcome Tessik_Save(TessikModel& model, const std::wstring& outPath, int saveType,
                          const ConfirmReplace& confirm) {
  if (model.path.empty() || model.mesh.GetCount() == 0 || outPath.empty())
    return with_result(TessikOutcome::nothing);
  const std::wstring ext = Path_GetExtLow(outPath);
  // These three have writers of their own below, so the converter is not asked whether it supports
  // them.
  const bool package = ext == L"zae" || ext == L"zip" || ext == L"stl";
  if (!package && !Convert3D::IsSupportSave(outPath.c_str()))
    return failed({kUnsupported + outPath});
  if (!may_write(outPath, confirm)) return with_result(TessikOutcome::cancelled);
  if (!notices::CanWrite(outPath)) return failed({notices::kCannotWrite + outPath});

  bool ok = false;
  if (ext == L"zae") {
    ok = write_beside(outPath, [&](const std::wstring& t) { return PgonsA_ToZAE(model.mesh, t); });
  } else if (ext == L"zip") {
    std::vector<std::wstring> others;
    // With kSaveZip the list stays empty and no drawing is made for it; any other save type adds
    // the six formats, which need the drawing.
    if (saveType != kSaveZip) {
      fill_drawing(model);
      others = {L"3ds", L"obj", L"x3d", L"stl", L"dxf", L"wrl"};
    }
    ok = write_beside(outPath, [&](const std::wstring& t) {
      return PgonsA_ToZIP(model.mesh, model.drawing, t, others);
    });
  } else if (ext == L"stl") {
    fill_drawing(model);
    // The wires are made on a copy, so they do not end up in the drawing that later saves use.
    PartsA_C3D wired;
    wired = model.drawing;
    PartsA_Fnc_MakeWire(&wired);
    ok = write_beside(outPath, [&](const std::wstring& t) { return wired.ExportSTL(t.c_str()); });
  } else {
    fill_drawing(model);
    if (ext == L"qpx" && !model.drawing.IsEmpty()) model.drawing.MakeEdge(0);
    // The mesh is known to have parts here, so this means the conversion to a drawing gave
    // nothing. Both notices name the output.
    if (model.drawing.IsEmpty()) return failed({kNoData + outPath, kUnsupported + outPath});
    if (ext == L"3mf" || ext == L"amf") {
      // Single files that take the textures in: written beside.
      std::wstring workName;
      ok = write_beside(outPath, [&](const std::wstring& t) {
        workName = t;
        return export_converted(model, t);
      });
      // workName is set only when the writer was called. It stays empty when the work folder could
      // not be made, and then there is no preview to move.
      if (!workName.empty()) move_preview(workName, outPath, ok);
    } else {
      // write_beside brings over one file only; anything the export puts next to its output would
      // be removed with the work folder. These formats are therefore written straight under their
      // final name.
      ok = export_converted(model, outPath);
    }
    if (!ok) return failed({kUnsupported + outPath});
    return written(converter_preview(model.mesh, outPath));
  }
  if (!ok) return failed({kUnsupported + outPath});
  // ZAE, ZIP and STL did not pass through Convert3D, so their preview is made here from the mesh.
  return written(MakeTN(model.mesh, outPath));
}

TessikOutcome Tessik_SaveWebPage(const TessikModel& model, const std::wstring& outPath,
                                 const ConfirmReplace& confirm) {
  if (model.path.empty() || outPath.empty()) return with_result(TessikOutcome::nothing);
  const std::wstring ext = Path_GetExtLow(outPath);
  // "part.htm" stays as it is, while "part.stl" becomes "part.html". The question and the write
  // test below use this final name, not the one passed in.
  const std::wstring page =
      ext == L"html" || ext == L"htm" ? outPath : Path_ChangeExt(outPath, std::wstring(L"html"));
  if (!may_write(page, confirm)) return with_result(TessikOutcome::cancelled);
  if (!notices::CanWrite(page)) return failed({notices::kCannotWrite + page});
  d3D_PgonsA mesh = model.mesh;
  PgonsA_CopyTexture(&mesh, Path_ChangeExt(page, std::wstring(L"qmo")));
  if (!GonsA_ToWGL(To_GonsA(mesh), page.c_str())) return failed({kUnsupported + page});
  return with_result(TessikOutcome::written);
}

TessikOutcome Tessik_SaveNocsi(const TessikModel& model, const std::wstring& outPath,
                               const ConfirmReplace& confirm) {
  if (model.path.empty() || outPath.empty()) return with_result(TessikOutcome::nothing);
  // The ending is added, not exchanged: "part" becomes "part.zip" and "part.stl" becomes
  // "part.stl.zip".
  const std::wstring zip = Path_GetExtLow(outPath) == L"zip" ? outPath : outPath + L".zip";
  if (!may_write(zip, confirm)) return with_result(TessikOutcome::cancelled);
  if (!notices::CanWrite(zip)) return failed({notices::kCannotWrite + zip});
  if (!write_beside(zip, [&](const std::wstring& t) { return PgonsA_ToNocsi(model.mesh, t); }))
    return failed({kUnsupported + zip});
  return written(MakeTN(model.mesh, zip));
}

// Writes the page and its files, prepares the list for the web, uploads it, and goes on to the
// final step only when the upload worked. The same name serves for the page and for the address
// put together at the end, so the two must not drift apart.
bool Upload_and_open(const std::wstring& docPath, const GonsA& model, const std::wstring& outName,
                     const PreviewMaker& makePreview) {
  // Without a name the page is called after the user: "user1" gives "user1.htm".
  const std::wstring name = outName.empty() ? UF_get_user_name() + L".htm" : outName;
  const std::vector<std::wstring> files = GonsA_upload(model, docPath, name, makePreview);
  const std::vector<std::wstring> web = UF_pre_upload(files);
  if (!UF_copy_and_up(web, L"", L"", L"", L"")) return false;
  UF_post_upload(UF_get_open_up_path() + name, L'O');
  return true;
}
