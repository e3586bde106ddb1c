#include "apps/tessik/tessik_session.h"

#include "apps/common/drawing_later.h"
#include "apps/common/file_notices.h"

#include "apps/tessik/save_names.h"
#include "convert/archive_convert.h"
#include "foundation/cache_file.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/shortcut.h"
#include "foundation/trace_log.h"
#include "model/mesh_convert.h"
#include "model/parts_ops.h"
#include "settings/profile.h"
#include "view/preview_image.h"

const wchar_t kTessikOpenFilter[] =
    L"3D 形式 |*.stl;*.3mf;*.amf;*.3ds;*.obj;*.wrl;*.x3d;*.dae;*.zae;*.mqo;*.ac;*.ply;*.dxf;"
    L"*.nxr;*.qpx;*.qmo;*.qx3;*.qg3|すべてのファイル (*.*)|*.*||";

namespace {

constexpr wchar_t kOutputTitle[] = L"出力するファイル名を指定してください";

}  // namespace

TessikSession::TessikSession() {
  Profile settings(L"");
  saveType_ = Tessik_LoadSaveType(settings);
  recent_.Read();
  recent_.SetStartID(kTessikRecentFirst);
}

bool TessikSession::ReadFiles(const std::vector<std::wstring>& paths) {
  for (const std::wstring& dropped : paths) {
    const std::wstring path = LNK_Get_path(dropped);
    // A name that leads to no file is said and passed over.
    if (path.empty() || !FileIsExist(path)) {
      LogMessageBox((notices::kCannotRead + (path.empty() ? dropped : path)).c_str());
      continue;
    }
    Read(path);
  }
  return true;
}

bool TessikSession::Read(const std::wstring& typed) {
  // One name for the file however it was typed (the recent files and the
  // preview cache are kept by it).
  const std::wstring path = Path_Absolute(typed);
  drawing_.Drop();
  model_ = TessikModel{};
  convert_.Clear();
  folders_.clear();
  model_.path = path;

  // Every route reads within this one load: an archive is unpacked once,
  // or refused once.
  LoadScope scope;
  d3D_PgonsA archived = Zxx_ToPgonsA(path, scope);
  if (archived.GetCount() > 0) {
    convert_.SetPgonsA(std::move(archived));
  } else {
    convert_.SetDrawingOnDemand(postToWindow != nullptr);
    convert_.Import(path.c_str(), 0, scope);
  }
  const bool drawingLater = TakeModels(postToWindow != nullptr);
  if (model_.mesh.GetCount() > 0) {
    // Kept here: the converter may go to the drawing model's work.
    folders_ = scope.folders;
    notices::ShowOpenNotices(scope.notices, path, false);
    preview_.clear();
    recent_.Add(path.c_str(), convert_.MakeThumbnail(path.c_str()).c_str());
    if (drawingLater) HoldDrawing(drawing_, std::move(convert_), model_.drawing, drawingArrived);
    return true;
  }

  if (convert_.Import(path.c_str(), 0, scope) == 0) {
    // Nothing the load unpacked outlasts it, not even while its messages
    // are shown; a refused archive says why.
    model_ = TessikModel{};
    convert_.Clear();
    preview_.clear();
    scope.archives.clear();
    scope.folders.clear();
    notices::ShowOpenNotices(scope.notices, path, true, scope.refusal);
    return false;
  }
  TakeModels(false);
  const std::wstring picture = CacheFile::GetCF_Name(path.c_str(), 0);
  preview_ = PartsA_Is2D(model_.drawing) != 0 ? picture : std::wstring();
  recent_.Add(path.c_str(), picture.c_str());
  return true;
}

bool TessikSession::TakeModels(bool drawingMayCome) {
  if (drawingMayCome && DrawingLater(convert_, convert_.PgonsA())) {
    model_.mesh = convert_.GetPgonsA();
    return true;
  }
  model_.drawing = convert_.GetPartsA();
  // A flat drawing without faces has no mesh: its lines are shown as its
  // preview picture, not as a model to turn.
  const bool flat = PartsA_Is2D(model_.drawing) != 0 && model_.drawing.GetFaceCount() == 0;
  model_.mesh = flat ? d3D_PgonsA() : convert_.GetPgonsA();
  return false;
}

bool TessikSession::ReadRecent(unsigned command) {
  const std::wstring path = recent_.GetSelectFile(command);
  return !path.empty() && Read(path);
}

std::wstring TessikSession::OpenFolder() const {
  if (recent_.Entries().empty()) return {};
  const std::wstring folder = Path_GetDir(recent_.Entries().front().data);
  return folder.empty() ? folder : Path_AddLastSP(folder);
}

void TessikSession::SetSaveType(int saveType) {
  saveType_ = saveType;
  Profile settings(L"");
  Tessik_StoreSaveType(settings, saveType);
}

bool TessikSession::Take(const TessikOutcome& outcome) {
  for (const std::wstring& notice : outcome.notices) LogMessageBox(notice.c_str());
  if (outcome.result != TessikOutcome::written || outcome.preview.empty()) return false;
  preview_ = outcome.preview;
  return true;
}

bool TessikSession::OnSave(const Ask& ask) {
  if (model_.path.empty() || model_.mesh.GetCount() == 0) return false;
  const std::wstring out =
      ask.saveName(Tessik_DefaultSaveName(model_.path), Tessik_SaveFilter(saveType_), kOutputTitle);
  if (out.empty()) return false;
  if (ask.ping) ask.ping();
  // Most save types write the drawing model, and fill it in when empty.
  FinishDrawing();
  return Take(Tessik_Save(model_, out, saveType_, ask.confirm));
}

bool TessikSession::OnSaveThreeJs(const Ask& ask) {
  return SaveTitled(ask, L".html", L"html|*.html||", Tessik_SaveWebPage);
}

bool TessikSession::OnNocsiSolid(const Ask& ask) {
  return SaveTitled(ask, L".zip", L"ZIP|*.zip||", Tessik_SaveNocsi);
}

bool TessikSession::SaveTitled(const Ask& ask, const wchar_t* ext, const wchar_t* filter,
                               TitledWriter write) {
  if (ask.ping) ask.ping();
  if (model_.path.empty()) return false;
  const std::wstring out =
      ask.saveName(Tessik_DefaultTitleName(model_.path, ext), filter, kOutputTitle);
  if (out.empty()) return false;
  return Take(write(model_, out, ask.confirm));
}

bool TessikSession::OnSendWeb(const Ask& ask) {
  if (ask.ping) ask.ping();
  if (model_.path.empty()) return false;
  const PreviewMaker preview = [](const d3D_PgonsA& mesh, const std::wstring& image) {
    return !RenderModelPreview(Path_ChangeExt(image, std::wstring(L"qmo")), image, mesh, 1).empty();
  };
  return Upload_and_open(model_.path, To_GonsA(model_.mesh), L"", preview);
}
