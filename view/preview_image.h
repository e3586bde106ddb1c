// Preview pictures of meshes: the mesh rendered offscreen (by the preview
// renderer, view/preview_raster.h, as the views' OpenGL would draw it) into
// a 32-bit picture whose background is transparent, and preview files
// written from it for the preview cache, web pages and uploads. A preview
// file carries its source's modification time, by which the cache knows it
// is current.
#pragma once

#include "geometry/eye.h"
#include "image/q_dib.h"
#include "model/pgons.h"
#include "model/triangle_stream.h"
#include "platform/host.h"

#include <cstdint>
#include <functional>
#include <future>
#include <string>

// The mesh seen through prj onto the background colour back (0x00BBGGRR),
// opaque; an empty picture when the rendering failed.
q_DIB PgonsA_Draw_DC(const d3D_PgonsA& pgsa, const platform::Rect& rect, const Prj& prj,
                     std::uint32_t back);
// The mesh seen through prj with its background transparent (every bit 0)
// and the model opaque, from one drawing over a transparent clear; a height
// below 1 takes the width. Empty when the rendering failed.
q_DIB PgonsA_Draw_DIB(const d3D_PgonsA& pgsa, const platform::Rect& rect, const Prj& prj);

// Writes the 500 x 500 preview of the mesh, seen in parallel from
// (-600, -1000, 700), to emfName in the format of its extension, beside it
// first and renamed over it, keeping the file's attributes, and gives it the
// modification time of fileName. Returns emfName, or an empty name when
// nothing was written (the rendering or the writing failed). isWhite has no
// effect.
std::wstring PgonsA_MakeThumbnail(const wchar_t* fileName, const wchar_t* emfName,
                                  const d3D_PgonsA& pgsa, int isWhite);
// The picture PgonsA_MakeThumbnail writes of the mesh (empty when the
// rendering failed), and that picture written as it writes it: for callers
// that preview one mesh under several names. The written file is a preview
// cache's (CacheFile::GetCF_Name), made again when lost: it is not waited
// for on the disk.
q_DIB PgonsA_ThumbnailPicture(const d3D_PgonsA& pgsa);
std::wstring PgonsA_WriteThumbnail(const wchar_t* fileName, const wchar_t* emfName,
                                   const q_DIB& picture);
// PgonsA_ThumbnailPicture's picture of the model a stream holds, drawn
// straight from the stream (empty when the rendering or the stream failed),
// and that picture written as PgonsA_MakeThumbnail writes it: the preview
// of a large model file that is never read into a mesh.
q_DIB TriangleStream_ThumbnailPicture(TriangleStream& stream);
std::wstring TriangleStream_MakeThumbnail(const wchar_t* fileName, const wchar_t* emfName,
                                          TriangleStream& stream);
// How many pictures of meshes (and of triangle streams) this process has
// rendered, for the checks that a save or a conversion draws each picture
// once.
std::uint64_t Mesh_PictureRenderings();
// A preview drawn on a second thread beside what the calling thread does
// next (saves the model), the same picture as the calling thread's own.
// Nothing is drawn beside when `start` is false.
class PreviewRendering {
 public:
  explicit PreviewRendering(bool start) : m_start(start) {}
  // Has a second thread run `draw`, which must not share what it reads with
  // a writer until Wait. False, with nothing run, when no thread was meant
  // or could be started, or it was given its drawing already: the caller
  // then draws itself.
  bool DrawBeside(std::function<void()> draw);
  // Whether DrawBeside would take a drawing now.
  bool Beside() const { return m_start && !m_drawingGiven; }
  // Waits for the drawing given to end.
  void Wait();
  ~PreviewRendering() { Wait(); }
  PreviewRendering(const PreviewRendering&) = delete;
  PreviewRendering& operator=(const PreviewRendering&) = delete;

 private:
  bool m_start = false;
  bool m_drawingGiven = false;
  std::future<void> m_drawn;
};

// The same for a model written for a web page, seen from (700, -1000, 400),
// at the preview-cache name of fileName, which it returns.
std::wstring PgonsA_MakeThumbnail_qmo(const wchar_t* fileName, const d3D_PgonsA& pgsa);
// The preview an upload sends: PgonsA_MakeThumbnail of the model file into
// imagePath (flag passed as isWhite).
std::wstring RenderModelPreview(const std::wstring& modelPath, const std::wstring& imagePath,
                                const d3D_PgonsA& model, int flag);
