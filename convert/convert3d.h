// Convert3D: the object through which the programs load a 3D model or a 2D
// drawing from a file and save it again. It holds the content in both model
// forms of the suite, the array mesh (for the OpenGL view and the 3D
// writers) and the drawing model (for the 2D and hidden-line views and the
// drawing writers), and picks the reader or writer by the file's extension
// and, for loading, by its content.
//
// Typical use: `Convert3D c; if (c.Import(in, 0)) c.Export(out, 1);`.
//
// The drawing model of a model read as a mesh with faces is built when it
// is first needed (GetPartsA, a drawing-format export, a wire reading, or
// the drawing-model cache being on), since a 3D conversion never reads it;
// so are the mesh's normals, its array form and the texture coordinates of
// parts read without them, none of which an STL output reads.
// A model read from an archive keeps the unpacked folder (its textures lie
// there) until Clear, the next Import, or the object's end.
// The mesh's preview that Import writes is drawn beside what the caller does
// next: Import returns once the model is read, and FinishPreview waits for
// the preview to be written. A mesh whose normals the reader left out is
// drawn once the caller's next step shows whether it makes them: an export
// other than STL makes them before the drawing begins. Every member but
// GetPartCount and Folders, a copy and the object's end wait for it where
// they need to.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "convert/load_dispatch.h"
#include "convert/owned_folder.h"
#include "convert/parts_c3d.h"
#include "formats/3ds_stl_off/byte_io.h"
#include "image/q_dib.h"
#include "model/pgons.h"

class PreviewRendering;

class Convert3D {
 public:
  Convert3D() = default;
  Convert3D(const Convert3D&) = default;
  Convert3D& operator=(const Convert3D&) = default;
  Convert3D(Convert3D&&) noexcept = default;
  Convert3D& operator=(Convert3D&&) noexcept = default;
  ~Convert3D();

  // Empties both models and lets go of the unpacked folders; true.
  virtual bool Clear();
  // Waits until the preview of the model Import read is written, when it
  // is being drawn.
  void FinishPreview() const;
  // Replaces the content by the file's; non-zero when afterwards the mesh or
  // the drawing model holds something (a part with a position or a text). A non-zero isWire asks
  // for the drawing model as well (built from the mesh when the file gave none).
  virtual int Import(const wchar_t* pathName, int isWire);
  // The same within a load that is under way (members of an archive): the
  // folders unpacked go to `scope` too.
  int Import(const wchar_t* pathName, int isWire, LoadScope& scope);
  // Writes the content in the format of the path's extension; the writer's
  // result. With newType non-zero the vector-mesh writers take the formats
  // they write; zero forces the array-mesh writers.
  virtual int Export(const wchar_t* pathName, int newType);
  // A copy of the drawing model, built from the mesh first when empty (with
  // convex faces and ridges for a solid model without edges).
  virtual PartsA GetPartsA();
  // A copy of the mesh, built from the drawing model first when empty.
  virtual d3D_PgonsA GetPgonsA();
  // Writes the preview of the content for the document into the preview
  // cache: the drawing for a flat model, else the mesh when it has faces,
  // else the drawing when it has parts. The picture's name; empty when none
  // was written.
  virtual std::wstring MakeThumbnail(const wchar_t* docName);

  // The preview of a drawing model, and of a mesh, for the document in the
  // preview cache; the picture's name, empty when none was written. isWhite
  // has no effect.
  static std::wstring MakeThumbnail(const PartsA_C3D& ptsa, const wchar_t* docName);
  static std::wstring MakeThumbnail(const d3D_PgonsA& pgsa, const wchar_t* docName, int isWhite);

  // Convert3D::Export writes the path: the vector-mesh save set, "dxf",
  // "off", "svg" and "qpx".
  static bool IsSupportSave(const wchar_t* pathName);

  // For code that builds a Convert3D for one conversion.
  void SetPgonsA(d3D_PgonsA mesh);
  void SetPartsA(const PartsA& parts);
  // The mesh, without copying it.
  const d3D_PgonsA& PgonsA();
  // The number of parts of the mesh, without making it.
  int GetPartCount() const;
  // Whether GetPartsA makes the drawing model of a solid from the mesh (the
  // long step of a large model), not taking what the file gave.
  bool DrawingFromMesh() const { return m_pending == Pending::solid; }
  // Set before Import: the drawing model of a solid is made only when it is
  // asked for, and its cache (when the cache is on) is written then, not
  // at Import.
  void SetDrawingOnDemand(bool onDemand) { m_drawingOnDemand = onDemand; }
  // Set before Export: with previews off the files written get no preview
  // in the preview cache (the members of a package, which the package's own
  // preview stands for).
  void SetPreviews(bool on) { m_previews = on; }
  // The folders the content was unpacked into, if any.
  const std::vector<std::shared_ptr<const OwnedFolder>>& Folders() const { return m_folders; }
  // What the readers of the last Import found wrong with the file, for the
  // caller to show (LoadScope::notices); kept when Import returned 0.
  const std::vector<std::wstring>& Notices() const { return m_notices; }
  // Why the last Import refused an archive (see LoadScope::refusal); empty
  // when it refused none; kept when Import returned 0.
  const std::wstring& Refusal() const { return m_refusal; }

 private:
  // How the drawing model still to be built comes from the mesh.
  enum class Pending { none, solid };

  int ReadMeshAgain(const std::wstring& path, const std::wstring& ext);
  // The drawing model from the file; `cached` set when its cache was
  // written on the way.
  bool ReadDrawing(const std::wstring& path, const std::wstring& ext, bool& cached);
  // With previews none, the cache's preview is left to ImportPreview.
  void BuildPending(PartsA_C3D::CachePreviews previews = PartsA_C3D::CachePreviews::cacheOnly);
  // Whether Import makes the drawing model of a solid for its cache.
  bool CacheAtImport() const;
  // m_read with the normals its reader left out.
  void GiveReadNormals();
  // The mesh, its parts read without texture coordinates given them now.
  const d3D_PgonsA& PgonsWithTexUV();
  // The array mesh, made from the mesh as read when still pending, without
  // the texture coordinates still to be made.
  const d3D_PgonsA& MeshAsRead();
  // GetPartsA and GetPgonsA without the copy.
  const PartsA_C3D& PartsWithEdges();
  const d3D_PgonsA& MeshFromDrawing();
  // The mesh's preview for the document, rendered once for the content;
  // its name, empty when none was written.
  std::wstring MeshPreview(const std::wstring& docName);
  // Whether MeshPicture draws the mesh as read: then nothing is made of it
  // for the drawing.
  bool PictureFromRead() const;
  // The picture MeshPreview writes of the mesh, from the mesh as read (the
  // STL records when held) or from the array mesh as PictureFromRead says;
  // reads the mesh only.
  q_DIB MeshPicture(bool fromRead, std::shared_ptr<const FileBytes> held) const;
  // m_read made of the STL records held, when they are.
  void ReadHeld();
  // The mesh's preview for the path and, for an OBJ file, for the material
  // files beside it that exist.
  void MeshPreviews(const std::wstring& path, const std::wstring& ext);
  // The preview of what was read, written at the end of Import: the
  // mesh's or the drawing's, as m_readMeshPreview says (the drawing's
  // unless written with the cache already). The mesh's is drawn beside the
  // caller's next steps when the rendering's thread can take it.
  void ImportPreview(const std::wstring& path, const std::wstring& ext, bool drawingPreviewed,
                     std::unique_ptr<PreviewRendering> rendering);

  // The rendering that draws the mesh's preview after Import, while it
  // does: it writes m_meshPicture and reads the mesh. A copy or a move waits
  // for the source's drawing (an assignment for its own as well) and starts
  // with none.
  class DrawingBeside {
   public:
    DrawingBeside();
    DrawingBeside(const DrawingBeside& other);
    DrawingBeside& operator=(const DrawingBeside& other);
    DrawingBeside(DrawingBeside&& other) noexcept;
    DrawingBeside& operator=(DrawingBeside&& other) noexcept;
    ~DrawingBeside();

    // Keeps the rendering and the drawing it is to make, not yet begun:
    // until Begin the mesh may still be changed. The drawing makes its
    // picture, then writes the preview files named in `writes`.
    void Hold(std::unique_ptr<PreviewRendering> rendering, std::function<void()> picture,
              std::function<void()> write, std::vector<std::wstring> writes);
    bool Held() const;
    // Begins the drawing held, on the rendering's thread or else here.
    void Begin() const;
    // Begins the drawing held and waits for its picture (made, or failed),
    // not for its files: true when the drawing is still under way on the
    // rendering's thread and writes no file named `preview`, which the
    // caller may then write beside it.
    bool WaitForPicture(const std::wstring& preview) const;
    // Begins the drawing held and waits for it.
    void Finish() const;

   private:
    mutable std::unique_ptr<PreviewRendering> m_rendering;
    mutable std::function<void()> m_held;
    mutable std::shared_future<void> m_pictured;
    mutable std::vector<std::wstring> m_writes;
  };

  // First of the members: copied and moved before the ones it reads.
  DrawingBeside m_drawingBeside;
  PartsA_C3D m_partsA;
  d3D_PgonsA m_pgonsA;
  // The vector mesh as read, while the array mesh is still to be made.
  GonsA m_read;
  bool m_readPending = false;
  // In place of m_read, until something but an STL save or the preview
  // needs the mesh: the bytes of a binary STL file read (STL_WholeRecords),
  // which an STL save writes again without merging their corners, and the
  // parts they make.
  std::shared_ptr<FileBytes> m_heldStl;
  int m_heldParts = 0;
  // Gives m_read the normals its reader left out (LoadScope::normalsLater);
  // called before anything makes normals of it or changes it.
  std::function<void(GonsA&)> m_readNormals;
  std::vector<std::shared_ptr<const OwnedFolder>> m_folders;
  std::wstring m_refusal;
  Pending m_pending = Pending::none;
  bool m_drawingOnDemand = false;
  bool m_previews = true;
  bool m_texPending = false;
  std::wstring m_readPath;
  // The file read gets the mesh's preview, else the drawing model's.
  bool m_readMeshPreview = false;
  // The drawing-model cache written for the file read whose preview is
  // still to be made: with the file's own where both show the drawing.
  std::wstring m_cacheToPreview;
  // The mesh's preview picture, once rendered: the same for every file
  // written from the same mesh.
  q_DIB m_meshPicture;
  std::vector<std::wstring> m_notices;
};
