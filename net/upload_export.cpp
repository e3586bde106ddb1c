/*
 * Packs the model, writes it and its viewer page, has the preview drawn, and hands the paths back.
 * Order matters: texture names are changed before the model is written, and the page and preview
 * must exist before they are copied under outName.
 */
#include "net/upload_export.h"

#include "formats/obj_mqo_ply_ac3d/obj_writer.h"
#include "formats/support/texture_export.h"
#include "formats/vrml_x3d_web/viewer_page.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/suite_folders.h"
#include "model/mesh_convert.h"
#include "model/vector_mesh_ops.h"
#include "net/upload_transport.h"

std::vector<std::wstring> GonsA_upload(const GonsA& model, const std::wstring& sourcePath,
                                       const std::wstring& outName,
                                       const PreviewMaker& makePreview) {
  // The second packing follows the normals because recalculating them works on the already packed
  // model and may leave it unpacked again.
  GonsA copy = GonsA_Pack(GonsA_ReCalcNormal(GonsA_Pack(model), 30));
  const std::wstring sourceName = Path_GetName(sourcePath);
  const std::wstring modelName = String_Change_7bit(Path_ChangeExt(sourceName, L"qmo"));
  const std::wstring pageName = Path_ChangeExt(sourceName, L"htm");
  const std::wstring folder = Path_AddLastSP(Get_Quenta_tmp_date());
  const std::wstring modelPath = folder + modelName;

  // Only the copies the shipping rule made are sent, never a file the
  // model names that is no picture.
  std::vector<std::wstring> textures;
  // The changed names must be in the model before GonsA_ToOBJ writes it, or the qmo would still
  // refer to the old ones.
  copy = GonsA_Change_texture_name(copy, modelPath, &textures);
  GonsA_ToOBJ(copy, modelPath);
  DelFF_AE_Add(modelPath);
  if (!textures.empty()) UploadFiles(textures, L"", L"", L"");

  const std::wstring pagePath = folder + pageName;
  HT_Make_three_js_html(pagePath, L"", modelPath, GonsA_GetExtent(copy), nullptr);
  std::vector<std::wstring> files = {modelPath, pagePath};

  const std::wstring previewPath = Path_ChangeExt(modelPath, L"emf");
  if (makePreview) makePreview(To_PgonsA(copy), previewPath);
  // The path is listed even when no preview was drawn, since UploadFiles skips a file that does
  // not exist.
  files.push_back(previewPath);

  if (!outName.empty()) {
    // An outName of "a-index.htm" gives "a-index.emf" beside it.
    const std::wstring previewCopy = folder + Path_ChangeExt(outName, L"emf");
    File_Copy(previewPath, previewCopy, false);
    files.push_back(previewCopy);
    const std::wstring pageCopy = folder + outName;
    File_Copy(pagePath, pageCopy, false);
    files.push_back(pageCopy);
  }
  DelFF_AE_Add(files);
  return files;
}
