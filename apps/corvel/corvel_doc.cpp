#include "apps/corvel/corvel_doc.h"

#include "apps/common/file_notices.h"
#include "apps/common/drawing_later.h"
#include "convert/convert3d.h"
#include "formats/support/texture_export.h"
#include "foundation/cache_file.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/shell_exec.h"
#include "foundation/trace_log.h"
#include "platform/host.h"
#include "view/recent_file_mf.h"

#include "apps/corvel/corvel_tables.h"

namespace {

// A writer that failed where a file could be written.
constexpr wchar_t kNotSaved[] = L"保存できませんでした\n";
constexpr wchar_t kOverwrite[] = L"\nは既にあります。上書きしますか?";

// Adds to the application's recent files. Without a list (a program or test
// that keeps none) there is nothing to fail.
bool AddRecent(const std::wstring& path, const std::wstring& preview) {
  return view::AppRecentFile() == nullptr ||
         view::App_AddRecentFile(path.c_str(), preview.c_str()) != 0;
}

bool Notice(const std::wstring& text) {
  LogMessageBox(text.c_str(), platform::mb_ok);
  return false;
}

bool Notice(const wchar_t* text, const std::wstring& path) { return Notice(text + path); }

}  // namespace

bool CCorvelDoc::Clear() {
  m_drawing.Drop();
  m_partsA.Clear();
  m_pgonsA.Clear();
  m_folders.clear();
  return true;
}

bool CCorvelDoc::OnNewDocument() {
  m_path.clear();
  return Clear();
}

bool CCorvelDoc::OnOpenDocument(const std::wstring& typed) {
  // One name for the file however it was typed (the recent files and the
  // preview cache are kept by it).
  const std::wstring path = Path_Absolute(typed);
  OnNewDocument();
  Convert3D loaded;
  loaded.SetDrawingOnDemand(postToWindow != nullptr);
  loaded.Import(path.c_str(), 0);
  m_pgonsA = loaded.GetPgonsA();
  // Built from the mesh when the file gave no drawing; a solid's faces are
  // merged into convex ones and given edges unless it has edges already.
  const bool drawingLater = postToWindow && DrawingLater(loaded, m_pgonsA);
  if (!drawingLater) m_partsA = loaded.GetPartsA();
  m_folders = loaded.Folders();
  // A refused archive says why.
  notices::ShowOpenNotices(loaded.Notices(), path, IsEmpty(), loaded.Refusal());
  if (IsEmpty() || !AddRecent(path, loaded.MakeThumbnail(path.c_str()))) {
    // Nothing of a failed open stays: no half model, no path to save to.
    OnNewDocument();
    return false;
  }
  m_path = path;
  if (drawingLater) HoldDrawing(m_drawing, std::move(loaded), m_partsA, drawingArrived);
  return true;
}

bool CCorvelDoc::OnSaveDocument(const std::wstring& path) {
  if (!Convert3D::IsSupportSave(path.c_str())) return Notice(notices::kCannotSaveType, path);
  if (!notices::CanWrite(path)) return Notice(notices::kCannotWrite, path);
  // The textures go beside the output from a copy: saving never changes
  // the document's own model. A failed save takes them away again.
  FinishDrawing();  // the drawing writers write the drawing model
  const notices::FolderSnapshot before(path);
  d3D_PgonsA mesh = m_pgonsA;
  PgonsA_CopyTexture(&mesh, path);
  Convert3D exporter;
  exporter.SetPgonsA(std::move(mesh));
  exporter.SetPartsA(m_partsA);
  if (exporter.Export(path.c_str(), 1) == 0) {
    before.RemoveAdded();
    return Notice(kNotSaved, path);
  }
  AddRecent(path, CacheFile::GetCF_Name(path.c_str(), 0));
  m_path = path;
  return true;
}

std::wstring CCorvelDoc::SaveAsName(const std::wstring& typed) {
  if (typed.empty() || !Path_GetExt(typed).empty()) return typed;
  return typed + L"." + corvel::DocType().extension;
}

bool CCorvelDoc::OnFileSaveAs() {
  const corvel::DocumentType& type = corvel::DocType();
  platform::FileChooserRequest request;
  request.open = false;
  request.title = L"名前を付けて保存";
  if (!m_path.empty()) {
    request.folder = Path_GetDir(m_path);
    request.file_name = Path_GetTitle(m_path);
  }
  request.default_extension = type.extension;
  request.filter = std::wstring(type.filterName) + L"|" + type.filter + L"||";
  // The replacement is asked once the extension is known, by SaveAs.
  const auto chosen = platform::host().choose_files(request);
  return chosen && !chosen->empty() && SaveAs(chosen->front());
}

bool CCorvelDoc::SaveAs(const std::wstring& typed) {
  const std::wstring path = SaveAsName(typed);
  if (path.empty()) return false;
  if (FileIsExist(path) &&
      platform::host().message_box(path + kOverwrite, L"Corvel",
                                   platform::mb_yes_no | platform::mb_icon_question |
                                       platform::mb_default_button2) != platform::id_yes)
    return false;
  return OnSaveDocument(path);
}

bool CCorvelDoc::IsSaveEnabled() const {
  const std::wstring ext = Path_GetExtLow(m_path);
  return ext == L"qmo" || ext == L"qx3";
}

bool CCorvelDoc::OnExplorer() const { return !m_path.empty() && S_Exec::explorer(m_path.c_str()); }
