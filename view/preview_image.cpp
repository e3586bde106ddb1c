#include "view/preview_image.h"

#include "draw2d/metafile_image.h"
#include "foundation/cache_file.h"
#include "foundation/file_ops_older.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "image/image.h"
#include "platform/gl_context.h"
#include "settings/error_collector.h"
#include "view/opgl.h"
#include "view/pgons_gl_draw.h"

#include <GL/gl.h>

#include <functional>
#include <system_error>
#include <utility>

namespace {

constexpr int kPreviewSide = 500;

// Draws a model into the current rendering; false when it failed.
using ModelDrawer = std::function<bool(OpGL&)>;

// One rendering of a model of the given extent over a clear of the colour
// and alpha given.
q_DIB render(const E6& extent, const ModelDrawer& draw, int width, int height, const Prj& prj,
             std::uint32_t back, float alpha) {
  const Eye eye = prj.GetEye();
  OpGL gl;
  if (gl.InitMemDC(width, height) == 0) {
    gl.TermMemDC();
    return {};
  }
  gl.ClearBack(back, alpha);
  gl.Projection(eye, extent, platform::Rect{0, 0, width, height}, 1.0);
  gl.LookAt(eye, extent);
  gl.BaseLight(&eye.eye);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_CULL_FACE);
  const bool drawn = draw(gl);
  // A driver that ran out of memory leaves a picture with parts missing.
  if (const GLenum error = glGetError(); error == GL_OUT_OF_MEMORY) {
    EM.Set(L"PgonsA_Draw: OpenGL ran out of memory");
    gl.TermMemDC();
    return {};
  }
  if (!drawn) {
    gl.TermMemDC();
    return {};
  }
  q_DIB picture = gl.GetMemDIB();
  gl.TermMemDC();
  return picture;
}

// Writes the picture in the format of the name's extension (a metafile
// holding it for "emf"); the file is replaced only once the new one is
// complete.
bool save_picture(const q_DIB& picture, const std::wstring& name) {
  if (Path_GetExtLow(name) == L"emf") return ToEMF(picture, name.c_str());
  if (Image::IsSupportSave(name.c_str()) == 0) {
    EM.Set(name + L": no writer for a preview of this type");
    return false;
  }
  return DIB_SaveAs(picture, name);
}

ModelDrawer mesh_drawer(const d3D_PgonsA& pgsa, const Prj& prj) {
  return [&pgsa, &prj](OpGL& gl) { return PgonsA_Draw(pgsa, &gl, prj, 0) != 0; };
}

// The rendering with a transparent background: every drawn pixel is opaque
// (no blending), so the clear's alpha alone tells the model from the
// background.
q_DIB render_alpha(const E6& extent, const ModelDrawer& draw, const platform::Rect& rect,
                   const Prj& prj) {
  const int width = rect.width();
  const int height = rect.height() < 1 ? width : rect.height();
  q_DIB picture = render(extent, draw, width, height, prj, 0x808080, 0.0f);
  for (std::uint32_t& pixel : picture.Pixels()) {
    pixel = (pixel >> 24) == 0 ? 0u : (pixel | 0xFF000000u);
  }
  return picture;
}

// The preview's eye: parallel, looking at the middle of the extent from
// direction times its diagonal times distance.
Prj preview_eye(const E6& extent, const P3& direction, double distance) {
  const double d = extent.min.Distance(extent.max);
  return Prj(direction * (d * distance), 'P', extent.M());
}

q_DIB preview_picture(const d3D_PgonsA& pgsa, const P3& direction, double distance) {
  const E6 extent = pgsa.GetExtent();
  const Prj prj = preview_eye(extent, direction, distance);
  return render_alpha(extent, mesh_drawer(pgsa, prj),
                      platform::Rect{0, 0, kPreviewSide, kPreviewSide}, prj);
}

std::wstring write_thumbnail(const wchar_t* fileName, const std::wstring& outName,
                             const q_DIB& picture) {
  UndoAttribute attributes(outName);
  attributes.ClearForWrite();
  if (picture.IsEmpty() || !save_picture(picture, outName)) {
    EM.Flush();
    return {};
  }
  FileSetSameMTime(outName.c_str(), fileName);
  return outName;
}

const P3 kPreviewDirection(-600, -1000, 700);

// The preview of a stream, drawn into a square of the side given.
q_DIB stream_picture(TriangleStream& stream, int side) {
  const E6 extent = stream.GetExtent();
  return render_alpha(
      extent, [&stream](OpGL& gl) { return TriangleStream_Draw(stream, &gl); },
      platform::Rect{0, 0, side, side}, preview_eye(extent, kPreviewDirection, 1.0));
}

// The side of the first picture drawn to make a rendering ready: the
// driver's shaders for it do not depend on the size, and a small picture
// spares the thread the set-up of a preview-sized one that is thrown away.
constexpr int kFirstSide = 8;

// One small triangle, drawn as a preview draws a mesh of triangles.
class FirstTriangle : public TriangleStream {
 public:
  E6 GetExtent() const override { return E6(P3(0, 0, 0), P3(1, 1, 1)); }
  bool ForEachBatch(const std::function<void(const TriangleBatch&)>& take) override {
    static constexpr float kCorners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 1};
    static constexpr float kNormals[9] = {0, -1, 0, 0, -1, 0, 0, -1, 0};
    take(TriangleBatch{0x808080, kCorners, kNormals});
    return true;
  }
};

}  // namespace

PreviewRendering::PreviewRendering(bool start) {
  // Asking the driver here would load it on this thread.
  if (!start || platform::GlContext::tried_in_this_thread()) return;
  try {
    m_ready = std::async(
        std::launch::async,
        [drawing = m_drawing.get_future()]() mutable -> std::unique_ptr<platform::GlContext> {
          // A failure of the rendering is met again by the drawing given,
          // or else by the calling thread, and reported once, where it is
          // seen.
          try {
            std::wstring why;
            if (platform::GlContext::for_this_thread(&why) != nullptr) {
              FirstTriangle first;
              stream_picture(first, kFirstSide);
            }
          } catch (...) {
            // The drawing given still runs, and meets the failure itself.
          }
          try {
            if (const std::function<void()> draw = drawing.get()) draw();
            return platform::GlContext::hand_over();
          } catch (...) {
            return nullptr;
          }
        });
  } catch (const std::system_error&) {
    // No second thread: the calling thread starts the rendering itself.
  }
}

bool PreviewRendering::DrawBeside(std::function<void()> draw) {
  if (!m_ready.valid() || m_drawingGiven) return false;
  m_drawingGiven = true;
  m_drawing.set_value(std::move(draw));
  return true;
}

std::unique_ptr<platform::GlContext> PreviewRendering::Ended() {
  if (!m_ready.valid()) return nullptr;
  if (!std::exchange(m_drawingGiven, true)) m_drawing.set_value(nullptr);
  return m_ready.get();
}

void PreviewRendering::Wait() { platform::GlContext::adopt(Ended()); }

void PreviewRendering::End() { Ended(); }

q_DIB PgonsA_Draw_DC(const d3D_PgonsA& pgsa, const platform::Rect& rect, const Prj& prj,
                     std::uint32_t back) {
  return render(pgsa.GetExtent(), mesh_drawer(pgsa, prj), rect.width(), rect.height(), prj, back,
                1.0f);
}

q_DIB PgonsA_Draw_DIB(const d3D_PgonsA& pgsa, const platform::Rect& rect, const Prj& prj) {
  return render_alpha(pgsa.GetExtent(), mesh_drawer(pgsa, prj), rect, prj);
}

q_DIB TriangleStream_ThumbnailPicture(TriangleStream& stream) {
  return stream_picture(stream, kPreviewSide);
}

std::wstring TriangleStream_MakeThumbnail(const wchar_t* fileName, const wchar_t* emfName,
                                          TriangleStream& stream) {
  return write_thumbnail(fileName, emfName, TriangleStream_ThumbnailPicture(stream));
}

std::wstring PgonsA_MakeThumbnail(const wchar_t* fileName, const wchar_t* emfName,
                                  const d3D_PgonsA& pgsa, int) {
  return write_thumbnail(fileName, emfName, PgonsA_ThumbnailPicture(pgsa));
}

q_DIB PgonsA_ThumbnailPicture(const d3D_PgonsA& pgsa) {
  return preview_picture(pgsa, kPreviewDirection, 1.0);
}

std::wstring PgonsA_WriteThumbnail(const wchar_t* fileName, const wchar_t* emfName,
                                   const q_DIB& picture) {
  return write_thumbnail(fileName, emfName, picture);
}

std::wstring PgonsA_MakeThumbnail_qmo(const wchar_t* fileName, const d3D_PgonsA& pgsa) {
  const std::wstring cacheName = CacheFile::GetCF_Name(fileName, kPreviewSide);
  return write_thumbnail(fileName, cacheName,
                         preview_picture(pgsa, P3(700, -1000, 400).Uni(), 10.0));
}

std::wstring RenderModelPreview(const std::wstring& modelPath, const std::wstring& imagePath,
                                const d3D_PgonsA& model, int flag) {
  return PgonsA_MakeThumbnail(modelPath.c_str(), imagePath.c_str(), model, flag);
}
