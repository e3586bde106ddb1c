// The converter's document: one model or drawing opened from a file, kept
// as the drawing model (lines, hidden lines, 2D outputs) and the mesh (the
// shaded view, 3D outputs), and written again in another format by one
// driver, ConvertTo, which picks the route by the output's extension. It
// knows no window: the window side gives it its view and its recent-file
// list, and shows its messages through the host's message boxes.
//
// A solid read as a mesh is shown as the mesh first: its drawing model and
// texture coordinates are made beside the first picture, on a worker (see
// apps/common/beside_work.h), when the window side lets them. Until they
// are there the drawing model is empty, the commands that need it are
// disabled, and those that run have it made first.
#pragma once

#include "apps/common/beside_work.h"
#include "apps/common/file_notices.h"
#include "apps/common/read_ahead.h"
#include "convert/load_dispatch.h"
#include "convert/owned_folder.h"
#include "convert/parts_c3d.h"
#include "model/pgons.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CPelkanView;

// What the open reads of a file that holds a mesh: the mesh as read (with
// its normals, without the texture coordinates still to be made) and the
// load it was read by: the folders an archive was unpacked into, which its
// textures lie in, and what the open's other routes to the same archive
// read again instead of unpacking it anew.
struct OpenedMesh {
  d3D_PgonsA mesh;
  // The load (LoadScope::notices: what the readers found wrong with the
  // file).
  std::shared_ptr<LoadScope> load = std::make_shared<LoadScope>();
};

// The file's mesh by the load dispatch, as the document's open reads it; no
// part when no part of what was read has a polygon (the open then tries its
// other routes in the same load, which take what was read from the load
// instead of reading the file again). Shows no message of its own, so it
// may run ahead on a worker thread.
OpenedMesh ReadOpenedMesh(const std::wstring& path);

// What the open makes of the mesh read: the drawing model the view shows of
// it and the mesh with its texture coordinates. Reads the mesh only.
struct MeshDrawing {
  PartsA drawing;
  d3D_PgonsA mesh;
};
MeshDrawing MakeMeshDrawing(d3D_PgonsA read);

// The model of a file named on the command line, read ahead by
// ReadOpenedMesh on a worker thread without parallel loops of its own: they
// would share out little of the read, and their second thread, waiting
// between loops, would keep the window's thread from the other processor.
class PelkanReadAhead : public ReadAhead<OpenedMesh> {
 public:
  explicit PelkanReadAhead(std::wstring path);
};

// The convert commands and their output extensions.
struct ConvertCommand {
  int id;
  const wchar_t* extension;
  enum class Needs { volume, path } needs;
};
const std::vector<ConvertCommand>& ConvertCommands();
inline constexpr int ID_FILE_EXPORT = 32100;
// The upload commands: copy the address (32201), mail it (32202), open it
// (32203), prepare the files only (32204).
inline constexpr int ID_UPLOAD_FIRST = 32201;
inline constexpr int ID_UPLOAD_LAST = 32204;
inline constexpr int ID_SHOW_FOLDER = 2579;

class CPelkanDoc {
 public:
  CPelkanDoc() = default;
  virtual ~CPelkanDoc();
  CPelkanDoc(const CPelkanDoc&) = delete;
  CPelkanDoc& operator=(const CPelkanDoc&) = delete;

  // The view whose display the 2D outputs write (null: none).
  std::function<CPelkanView*()> firstView;
  // Adds an opened file and its preview to the recent files; the open
  // fails when this does.
  std::function<bool(const std::wstring& path, const std::wstring& preview)> addRecentFile;
  // Runs work that the first picture of an opened file does not need (its
  // preview) later, once the window shows it; unset, the work runs at once.
  // Work still waiting runs when the document is emptied or goes.
  std::function<void(std::function<void()> work)> runAfterShown;
  // What ReadOpenedMesh made of the path ahead of the open, if anything (see
  // apps/common/read_ahead.h); unset or nothing, the open reads the file.
  std::function<std::optional<OpenedMesh>(const std::wstring& path)> takeReadAhead;
  // Hands a call from a worker to the window's thread. With runAfterShown
  // set too, the drawing model of a solid is made beside the first picture;
  // unset, the open makes it.
  BesideWork::Post postToWindow;
  // Called on the window's thread once the drawing model made beside is in
  // the document: the views show it.
  std::function<void()> drawingArrived;

  // Empties both models and forgets the path.
  virtual bool OnNewDocument();
  // Reads the file into both models. On failure the document is empty and
  // has no path (a message was shown, except for a supported type from which
  // nothing was read).
  virtual bool OnOpenDocument(const std::wstring& path);
  // Writes the output by the route its extension picks; false with a message
  // when no route wrote it, or the writer failed; false without one when the
  // document has no path.
  virtual bool ConvertTo(const std::wstring& outPath);
  // The output path of a convert command for the extension.
  std::wstring GetExportName(const std::wstring& ext) const;
  // A convert command: the output named by GetExportName, after asking
  // whether an existing file may be replaced. False when nothing was written.
  bool OnConvertCommand(int id);
  // An upload command: the model's web export and its drawing's views sent
  // to the upload server, then the address posted (see net/upload_driver.h);
  // false when the upload failed or the command is none of them.
  bool OnUploadCommand(int id);
  // Whether a command of the document is enabled now (true for others).
  bool IsCommandEnabled(int id) const;

  // Export...: the dialog's filter ("name|pattern|" entries, last "||"), its
  // default name and its title.
  std::wstring ExportFilter() const;
  std::wstring ExportDefaultName() const;
  static const wchar_t* ExportTitle() { return L"出力するファイル名を指定してください"; }

  bool HasVolume() const;
  bool IsFlat() const;
  bool HasParts() const { return m_partsA.GetCount() > 0; }
  // Whether the drawing model is still being made beside the first picture.
  bool DrawingToCome() const { return m_drawing.Pending(); }
  // Has it made now, if it is.
  void FinishDrawing() { m_drawing.Finish(); }

  const std::wstring& GetPathName() const { return m_path; }
  void SetPathName(const std::wstring& path) { m_path = path; }
  const PartsA_C3D& Parts() const { return m_partsA; }
  const d3D_PgonsA& Mesh() const { return m_pgonsA; }
  // The models as the view holds them (it makes its hidden-line data from them).
  PartsA* ViewParts() { return &m_partsA; }
  d3D_PgonsA* ViewMesh() { return &m_pgonsA; }

 private:
  bool Clear();
  // The drawing model and texture coordinates of the mesh read: made beside
  // the first picture for a solid when the window side lets them, else now.
  void MakeDrawing();
  // Writes the preview of the opened file when it still waits.
  void WritePendingPreview();
  // The output was not written: the notice (by default that no route saves
  // the format) and the path, false.
  bool CannotSave(const std::wstring& outPath,
                  const wchar_t* notice = notices::kCannotSaveType) const;
  // The routes of ConvertTo; false when none wrote the output.
  bool WriteOutput(const std::wstring& outPath);
  bool Convert2D(const std::wstring& outPath, const std::wstring& ext);

  PartsA_C3D m_partsA;
  d3D_PgonsA m_pgonsA;
  std::wstring m_path;
  // The folders an archive was unpacked into, which the mesh's textures
  // lie in, for as long as the model is kept.
  std::vector<std::shared_ptr<const OwnedFolder>> m_folders;
  // The preview waiting for runAfterShown; shared with the scheduled call,
  // which finds it empty once it ran or the document went.
  std::shared_ptr<std::function<void()>> m_pendingPreview =
      std::make_shared<std::function<void()>>();
  // The drawing model and texture coordinates of the mesh, made beside; it
  // reads m_pgonsA, which stays as it is until the work is taken or dropped.
  BesideWork m_drawing;
};
