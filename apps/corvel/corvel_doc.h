// The model converter's document: one model opened from a file, kept as the
// array mesh (the shaded view, the 3D writers) and the drawing model (the
// line views, the drawing writers), and written again in whatever format
// the extension of the name it is saved under picks. It knows no window:
// the window side gives it the recent-file list (the application's, see
// view::SetAppRecentFile) and shows its messages through the host.
//
// A solid read as a mesh is shown as the mesh first: its drawing model is
// made beside the first picture (see apps/common/drawing_later.h) when the
// window side lets it; a save, and the view's line displays, have it made
// first.
#pragma once

#include "apps/common/beside_work.h"
#include "convert/owned_folder.h"
#include "convert/parts_c3d.h"
#include "model/pgons.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCorvelDoc {
 public:
  CCorvelDoc() = default;
  virtual ~CCorvelDoc() = default;
  CCorvelDoc(const CCorvelDoc&) = delete;
  CCorvelDoc& operator=(const CCorvelDoc&) = delete;

  // Hands a call from a worker to the window's thread. Set, the drawing
  // model of a solid is made beside the first picture (BeginDrawingLater);
  // unset, the open makes it.
  BesideWork::Post postToWindow;
  // Called on the window's thread once the drawing model made beside is in
  // the document: the views show it.
  std::function<void()> drawingArrived;

  // Empties both models and forgets the path.
  virtual bool OnNewDocument();
  // Reads the file into both models and adds it to the recent files. On
  // failure the document is empty and has no path; a file that nothing
  // reads is reported with its path.
  virtual bool OnOpenDocument(const std::wstring& path);
  // Writes both models to the path in the format of its extension (the
  // writers replace a file only once the new one is complete), adds it to
  // the recent files and takes it as the document's path. A format that
  // cannot be written, or a writer that failed, is reported with the path
  // and leaves the document as it was.
  virtual bool OnSaveDocument(const std::wstring& path);
  // Save As: the document type's file dialog, then SaveAs with the name
  // chosen; false when it was cancelled or nothing was written.
  bool OnFileSaveAs();
  // Save As with the name typed in the dialog: the document type's
  // extension is added to a name without one, and an existing file is
  // replaced only when the user agrees. False when nothing was written.
  bool SaveAs(const std::wstring& typed);
  // The name Save As writes for the typed one.
  static std::wstring SaveAsName(const std::wstring& typed);
  // Save writes the suite's own forms only; other files are saved with
  // Save As.
  bool IsSaveEnabled() const;
  // Shows the document's folder in the desktop's file manager; false when
  // the document has no file or the request was refused (and explained).
  bool OnExplorer() const;

  bool IsEmpty() const { return m_pgonsA.GetCount() == 0 && m_partsA.GetCount() == 0; }
  const std::wstring& GetPathName() const { return m_path; }
  const PartsA_C3D& Parts() const { return m_partsA; }
  const d3D_PgonsA& Mesh() const { return m_pgonsA; }
  // The models as the view holds them.
  PartsA* ViewParts() { return &m_partsA; }
  d3D_PgonsA* ViewMesh() { return &m_pgonsA; }
  // Whether the drawing model is still being made beside the first picture.
  bool DrawingToCome() const { return m_drawing.Pending(); }
  // Has it made now, if it is.
  void FinishDrawing() { m_drawing.Finish(); }
  // What the window runs once it shows the document: begins making the
  // drawing model, if it is still to come then.
  std::function<void()> BeginDrawingLater() const { return m_drawing.BeginLater(postToWindow); }

 private:
  bool Clear();

  PartsA_C3D m_partsA;
  d3D_PgonsA m_pgonsA;
  std::wstring m_path;
  // The folders an archive was unpacked into, which the mesh's textures
  // lie in, for as long as the model is kept.
  std::vector<std::shared_ptr<const OwnedFolder>> m_folders;
  // The drawing model of a solid, made beside; last, so that a work under
  // way ends before the models go.
  BesideWork m_drawing;
};
