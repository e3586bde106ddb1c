// The viewer's document: one model file read once into both model forms (the
// drawing model and the mesh), the part selected in the part list, and the
// upload and file-manager commands. The viewer never writes the file back.
// It knows no window: the window side gives it its recent-file list and
// shows its messages through the host's message boxes.
//
// A solid read as a mesh is shown as the mesh first: its drawing model is
// made beside the first picture, on a worker (see apps/common/beside_work.h),
// when the window side lets it. Until it is there the drawing model is
// empty, and what needs it (the part list's choice, the upload, the view's
// line displays) has it made first.
#pragma once

#include "apps/common/beside_work.h"
#include "convert/owned_folder.h"
#include "convert/parts_c3d.h"
#include "model/pgons.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr int ID_UPLOAD_COPY = 32201;
inline constexpr int ID_UPLOAD_MAIL = 32202;
inline constexpr int ID_UPLOAD_OPEN = 32203;
inline constexpr int ID_SHOW_FOLDER = 2579;

// Whether a file of `size` bytes may be uploaded under a limit of `limit`
// bytes: small files always, others below the limit. Both in 64 bits.
bool IsUploadableSize(std::uint64_t size, std::uint64_t limit);

class COrvaneDoc {
 public:
  COrvaneDoc() = default;
  virtual ~COrvaneDoc() = default;
  COrvaneDoc(const COrvaneDoc&) = delete;
  COrvaneDoc& operator=(const COrvaneDoc&) = delete;

  // Adds an opened file and its preview to the recent files; the open
  // fails when this does. Unset: nothing is added.
  std::function<bool(const std::wstring& path, const std::wstring& preview)> addRecentFile;
  // Hands a call from a worker to the window's thread. Set, the drawing
  // model of a solid is made beside the first picture (BeginDrawingLater);
  // unset, the open makes it.
  BesideWork::Post postToWindow;
  // Called on the window's thread once the drawing model made beside is in
  // the document: the views show it.
  std::function<void()> drawingArrived;

  // Reads the file into both models, the qpl and qnp forms through their own
  // readers when the dispatch takes nothing. False, with the message and the
  // path shown, when nothing was read.
  virtual bool OnOpenDocument(const std::wstring& path);
  // Uploads the model and copies ('c'), mails ('s') or opens ('o') its
  // address; false when the check text could not be sent (the commands are
  // then disabled) or the upload failed.
  bool Upload_Share(wchar_t action);
  // Opens the file manager on the document's folder.
  bool OnExplorer() const;
  // Whether a command of the document is enabled now (true for others):
  // the upload commands while the upload is offered; never Save or Save As.
  bool IsCommandEnabled(int id) const;

  const std::wstring& GetPathName() const { return m_path; }
  int GetSelPart() const { return m_selPart; }
  // The list's index: a part of the drawing model, or -1 for none.
  void SetSelPart(int index) { m_selPart = index; }
  bool CanUpload() const { return m_canUpload != 0; }
  // Whether the drawing model is still being made beside the first picture.
  bool DrawingToCome() const { return m_drawing.Pending(); }
  // Has it made now, if it is.
  void FinishDrawing() { m_drawing.Finish(); }
  // What the window runs once it shows the document: begins making the
  // drawing model, if it is still to come then.
  std::function<void()> BeginDrawingLater() const { return m_drawing.BeginLater(postToWindow); }

  const PartsA_C3D& Parts() const { return m_partsA; }
  const d3D_PgonsA& Mesh() const { return m_pgonsA; }
  // The models as the view holds them; it completes the missing form.
  PartsA* ViewParts() { return &m_partsA; }
  d3D_PgonsA* ViewMesh() { return &m_pgonsA; }

 private:
  int m_canUpload = 0;
  int m_selPart = -1;
  PartsA_C3D m_partsA;
  d3D_PgonsA m_pgonsA;
  std::wstring m_path;
  // The folders an archive was unpacked into (the mesh's textures lie
  // there), kept as long as the model.
  std::vector<std::shared_ptr<const OwnedFolder>> m_folders;
  // The drawing model of a solid, made beside; last, so that a work under
  // way ends before the models go.
  BesideWork m_drawing;
};
