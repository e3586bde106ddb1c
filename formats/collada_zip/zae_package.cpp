/*
 * Builds a ZAE package in a work folder: the mesh is prepared, the document and its manifest are
 * written, the folder is zipped and the archive is copied to the target. Each step needs the one
 * before it, and the first failure is logged and ends the job with false.
 */
#include "formats/collada_zip/zae_package.h"

#include <vector>

#include "formats/collada_zip/dae_writer.h"
#include "formats/collada_zip/zip_func.h"
#include "formats/support/texture_export.h"
#include "formats/support/work_folder.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/text_file.h"
#include "foundation/trace_log.h"
#include "image/folder_tree_delete.h"
#include "model/mesh_triangulation.h"
#include "model/vector_mesh_ops.h"

namespace {

// A file name as XML text.
std::wstring xml_text(const std::wstring& name) {
  // The ampersand is replaced first; otherwise the ampersands brought in by the other two
  // replacements would be escaped again.
  return String_Change(
      String_Change(String_Change(name.c_str(), L"&", L"&amp;").c_str(), L"<", L"&lt;").c_str(),
      L">", L"&gt;");
}

bool failed(const wchar_t* step, const std::wstring& outPath) {
  LogMessage((L"GonsA_ToZAE: " + std::wstring(step) + L": " + outPath).c_str());
  return false;
}

}  // namespace

namespace DaeOut {

std::wstring MakeManifestZAE(const wchar_t* daePath) {
  const std::wstring dae = daePath != nullptr ? daePath : L"";
  const std::wstring manifest = Path_AddLastSP(Path_GetDir(dae)) + L"manifest.xml";
  const std::vector<std::wstring> lines{
      L"<?xml version=\"1.0\" encoding=\"utf-8\"?>",
      L"<dae_root>" + xml_text(Path_GetName(dae)) + L"</dae_root>"};
  return SaveUTF8(manifest.c_str(), lines, false) ? manifest : std::wstring();
}

}  // namespace DaeOut

bool GonsA_ToZAE(const GonsA& gonsA, const wchar_t* outPath) {
  const std::wstring out = outPath != nullptr ? outPath : L"";
  const std::wstring work = Get_convert_tmp(out.c_str());
  if (work.empty()) return failed(L"no work folder", out);
  // Whatever happens below, the work folder goes at the program's end.
  const auto cleanup = [&work] { DelFF_AE_FilesTree(work); };

  // Read from the inside out: triangles first, then normals, then the textures, which must be in
  // place before the folder is zipped.
  const GonsA model =
      GonsA_Copy_texture(GonsA_CalcNormal(GonsA_Triangulation(gonsA), false), work + L"/tmp.qmo");
  const std::wstring dae = work + L"/" + Path_ChangeExt(Path_GetName(out), std::wstring(L"dae"));
  // The manifest is tried only once the document is written; an empty path from it counts as
  // failure.
  const bool written = GonsA_ToDAE(model, dae) && !DaeOut::MakeManifestZAE(dae.c_str()).empty();
  if (!written) {
    cleanup();
    return failed(L"the document was not written", out);
  }
  const std::wstring archive = zip_create(work.c_str());
  // Must follow zip_create, which packs this folder.
  cleanup();
  if (archive.empty()) return failed(L"the package was not zipped", out);
  // Registered before the copy, so the archive is also removed when copying fails.
  DelFF_AE_Add(archive);
  if (!File_Copy(archive, out, false)) return failed(L"the package was not copied", out);
  return true;
}
