/*
 * Opens a model file through one converter into the mesh and the drawing model, and prepares the
 * upload of both. When the drawing model can wait, the open leaves it empty and hands the
 * converter on to make it later; the upload then finishes it before copying the models. The path
 * and the upload offer are set only once something was read, and the commands go by them.
 */
#include "apps/orvane/orvane_doc.h"

#include "apps/common/command_ids.h"
#include "foundation/early_message.h"
#include "apps/common/file_notices.h"
#include "apps/common/file_types.h"
#include "apps/common/drawing_later.h"
#include "convert/convert3d.h"
#include "convert/svg_views.h"
#include "formats/native/qpl_reader.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/shell_exec.h"
#include "foundation/trace_log.h"
#include "net/upload_driver.h"
#include "net/upload_transport.h"
#include "platform/host.h"
#include "view/preview_image.h"

namespace {

// Files below this size may always be uploaded.
constexpr std::uint64_t kSmallFile = 2 * 1024 * 1024;

UploadMakers Makers() {
  UploadMakers makers;
  makers.preview = [](const d3D_PgonsA& mesh, const std::wstring& path) {
    // A preview counts as made when the maker returns a name that is not empty.
    return !PgonsA_MakeThumbnail(path.c_str(), path.c_str(), mesh, 1).empty();
  };
  makers.svgViews = [](const PartsA& drawing, const std::wstring& path) {
    return PartsA_ToSVG4(path.c_str(), drawing);
  };
  return makers;
}

}  // namespace

// Both comparisons are strict: 1 MiB passes even under a limit of 0, while 3 MiB under a limit of
// 3 MiB does not.
bool IsUploadableSize(std::uint64_t size, std::uint64_t limit) {
  return size < kSmallFile || size < limit;
}

bool COrvaneDoc::OnOpenDocument(const std::wstring& typed) {
  // One name for the file however it was typed (the recent files and the
  // preview cache are kept by it).
  const std::wstring path = Path_Absolute(typed);
  // A drawing model still pending from an earlier open is given up before the models are replaced.
  m_drawing.Drop();
  early::Message progress;
  Convert3D loaded;
  // Only with a way back to the window's thread may the drawing model be left for later.
  loaded.SetDrawingOnDemand(postToWindow != nullptr);
  loaded.Import(path.c_str(), 0);
  m_pgonsA = loaded.GetPgonsA();
  const bool drawingLater = postToWindow && DrawingLater(loaded, m_pgonsA);
  if (drawingLater)
    m_partsA.Clear();
  else
    m_partsA = loaded.GetPartsA();
  m_folders = loaded.Folders();
  // Reached with both models empty, so a file the converter did read never goes to these readers,
  // whatever its extension.
  if (m_pgonsA.GetCount() == 0 && m_partsA.GetCount() == 0) {
    const std::wstring ext = Path_GetExtLow(path);
    if (ext == L"qpl") m_partsA = qpl_ToPartsA(path);
    if (ext == L"qnp") m_partsA = qnp_ToPartsA(path, -1, -1);
    // The preview below shows what the fallback read.
    loaded.SetPartsA(m_partsA);
  }
  const bool nothingRead = m_pgonsA.GetCount() == 0 && m_partsA.GetCount() == 0;
  // The progress message is taken down before any notice can show, and otherwise stays until the
  // preview is made.
  if (nothingRead || !loaded.Notices().empty()) progress.Reset();
  // A refused archive says why.
  notices::ShowOpenNotices(loaded.Notices(), path, nothingRead, loaded.Refusal());
  if (nothingRead) return false;
  SER_RegExt(path);
  m_path = path;
  // The upload is offered by the file's size alone: opening sends nothing.
  m_canUpload = IsUploadableSize(F_Stat::GetSize(path.c_str()), UF_get_up_max_size()) ? 1 : 0;
  // Must come before the converter is moved from at the end, as the preview is made from what it
  // holds.
  const std::wstring preview = loaded.MakeThumbnail(path.c_str());
  progress.Reset();
  if (addRecentFile && !addRecentFile(path, preview)) return false;
  // The converter goes along with the work, so nothing may use it after this line.
  if (drawingLater) HoldDrawing(m_drawing, std::move(loaded), m_partsA, drawingArrived);
  return true;
}

bool COrvaneDoc::Upload_Share(wchar_t action) {
  if (!UF_upload_check_text()) {
    // The upload commands then stay disabled until another file is opened, which sets the flag
    // anew.
    m_canUpload = 0;
    return false;
  }
  // Without this a drawing model still to come would be copied below as an empty one.
  FinishDrawing();
  UploadDocument document;
  document.path = m_path;
  document.mesh = m_pgonsA;
  document.drawing = m_partsA;
  const UploadMakers makers = Makers();
  const std::vector<std::wstring> files = Convert3D_ToUpload(m_path, document, true, makers);
  return UF_upload_and_post(files, action);
}

bool COrvaneDoc::OnExplorer() const {
  // The path is empty until a first open has read something.
  if (m_path.empty()) return false;
  return S_Exec::explorer(m_path.c_str());
}

bool COrvaneDoc::IsCommandEnabled(int id) const {
  switch (id) {
    case ID_UPLOAD_COPY:
    case ID_UPLOAD_MAIL:
    case ID_UPLOAD_OPEN:
      return m_canUpload != 0;
    // The file is only ever read: nothing may write over it.
    case cmd::ID_FILE_SAVE:
    case cmd::ID_FILE_SAVE_AS:
      return false;
    default:
      return true;
  }
}
