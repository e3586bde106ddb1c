// The packager's dialog without its window: the model it loaded last (from
// a drop, the command line, the open dialog or the recent files), the
// preview shown when there is no mesh, the recent files, the save type, and
// the output commands, which get the dialogs they need handed in (the save
// dialog, the question before a file is replaced, the usage ping).
//
// A solid read as a mesh is shown as the mesh first: its drawing model is
// made beside the first picture, on a worker (see apps/common/beside_work.h),
// when the dialog lets it. Until it is there the drawing model is empty;
// the save has it made first, and the picture turns the shaded mesh.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/common/beside_work.h"
#include "apps/tessik/save_commands.h"
#include "convert/convert3d.h"
#include "convert/owned_folder.h"
#include "view/recent_file_mf.h"

// The open dialog's filter.
extern const wchar_t kTessikOpenFilter[];
// The recent files' command numbers: the first and how many.
inline constexpr int kTessikRecentFirst = 32861;
inline constexpr int kTessikRecentCount = 30;

class TessikSession {
 public:
  // What the commands ask of the dialog.
  struct Ask {
    // The save dialog (default name, filter, title): the chosen path, empty
    // when cancelled.
    std::function<std::wstring(const std::wstring& defaultName, const std::wstring& filter,
                               const std::wstring& title)>
        saveName;
    ConfirmReplace confirm;
    // The usage ping; the dialog runs it on a worker.
    std::function<void()> ping;
  };

  // Reads the save type from the settings.
  TessikSession();

  // Hands a call from a worker to the window's thread. Set, the drawing
  // model of a solid is made beside the first picture (BeginDrawingLater);
  // unset, the load makes it.
  BesideWork::Post postToWindow;
  // Called on the window's thread once the drawing model made beside is in
  // the model.
  std::function<void()> drawingArrived;

  // Loads each existing path in turn, shortcuts resolved; the last that
  // loads stays. True.
  bool ReadFiles(const std::vector<std::wstring>& paths);
  // Loads one file: a zip or ZAE archive first, then any model or drawing.
  // A file that no reader takes is reported in the logged message box and
  // leaves the session empty. Every load is put first in the recent files.
  bool Read(const std::wstring& path);
  // The recent-file entry of that command, loaded.
  bool ReadRecent(unsigned command);
  // Whether the drawing model is still being made beside the first picture.
  bool DrawingToCome() const { return drawing_.Pending(); }
  // Has it made now, if it is.
  void FinishDrawing() { drawing_.Finish(); }
  // What the dialog runs once it shows the model: begins making the drawing
  // model, if it is still to come then.
  std::function<void()> BeginDrawingLater() const { return drawing_.BeginLater(postToWindow); }

  const std::wstring& GetPathName() const { return model_.path; }
  const TessikModel& Model() const { return model_; }
  TessikModel& Model() { return model_; }
  // The picture shown when there is no mesh: a 2D drawing's preview or the
  // preview of the last output; empty for none.
  const std::wstring& PreviewFile() const { return preview_; }
  view::RecentFileMF& RecentFiles() { return recent_; }
  // The folder of the newest recent file, with a separator; the open
  // dialog starts there.
  std::wstring OpenFolder() const;

  int SaveType() const { return saveType_; }
  // A save-type button: kept in the settings with its extension.
  void SetSaveType(int saveType);

  // The output commands. True when the picture changed (a new preview).
  bool OnSave(const Ask& ask);
  bool OnSaveThreeJs(const Ask& ask);
  bool OnNocsiSolid(const Ask& ask);
  // Uploads the model with its page and opens its address; false when
  // nothing is loaded or the upload failed.
  bool OnSendWeb(const Ask& ask);

 private:
  // The web page and the package: the ping, a name proposed from the
  // loaded file's title with ext, then the writer.
  using TitledWriter = TessikOutcome (*)(const TessikModel&, const std::wstring&,
                                         const ConfirmReplace&);
  bool SaveTitled(const Ask& ask, const wchar_t* ext, const wchar_t* filter, TitledWriter write);
  // Both models out of the converter; with drawingMayCome only the mesh of
  // a solid, whose drawing model is to come beside the first picture (true
  // then).
  bool TakeModels(bool drawingMayCome);
  // Shows an outcome's notices; true when it brought a new preview.
  bool Take(const TessikOutcome& outcome);

  TessikModel model_;
  // The converter of the last load (until the drawing model made beside
  // takes it) and the folders an archive was unpacked into: the model's
  // textures lie there.
  Convert3D convert_;
  std::vector<std::shared_ptr<const OwnedFolder>> folders_;
  std::wstring preview_;
  view::RecentFileMF recent_{L"RecentFileMF", kTessikRecentCount};
  int saveType_ = -1;
  // The drawing model of a solid, made beside; last, so that a work under
  // way ends before the model goes.
  BesideWork drawing_;
};
