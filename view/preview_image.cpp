#include "view/preview_image.h"

#include "draw2d/metafile_image.h"
#include "foundation/cache_file.h"
#include "foundation/file_ops_older.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "image/image.h"
#include "settings/error_collector.h"
#include "view/preview_raster.h"

#include <atomic>
#include <functional>
#include <system_error>
#include <utility>

namespace {

constexpr int kPreviewSide = 500;

// Draws a model into a picture; false when it failed.
using ModelDrawer = std::function<bool(PreviewRaster&)>;

std::atomic<std::uint64_t> renderings{0};

// One picture of a model of the given extent over a clear of the colour
// and alpha given.
q_DIB render(const E6& extent, const ModelDrawer& draw, int width, int height, const Prj& prj,
             std::uint32_t back, float alpha) {
  ++renderings;
  PreviewRaster raster(width, height, prj.GetEye(), extent, back, alpha);
  q_DIB picture;
  if (!raster.Ready()) {
    EM.Set(L"PgonsA_Draw: " + raster.Failure());
  } else if (draw(raster)) {
    picture = raster.TakePicture();
  }
  EM.Flush();
  return picture;
}

// Writes the picture in the format of the name's extension (a metafile
// holding it for "emf"); the file is replaced only once the new one is
// complete.
bool save_picture(const q_DIB& picture, const std::wstring& name, platform::Durability durability) {
  if (Path_GetExtLow(name) == L"emf") return ToEMF(picture, name.c_str(), durability);
  if (Image::IsSupportSave(name.c_str()) == 0) {
    EM.Set(name + L": no writer for a preview of this type");
    return false;
  }
  return DIB_SaveAs(picture, name);
}

ModelDrawer mesh_drawer(const d3D_PgonsA& pgsa) {
  return [&pgsa](PreviewRaster& raster) {
    raster.DrawMesh(pgsa);
    return true;
  };
}

// The rendering with a transparent background: every drawn pixel is opaque
// (no blending), so the clear's alpha alone tells the model from the
// background, which is all 0 bits.
q_DIB render_alpha(const E6& extent, const ModelDrawer& draw, const platform::Rect& rect,
                   const Prj& prj) {
  const int width = rect.width();
  const int height = rect.height() < 1 ? width : rect.height();
  q_DIB picture = render(extent, draw, width, height, prj, 0x000000, 0.0f);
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
  return render_alpha(extent, mesh_drawer(pgsa), platform::Rect{0, 0, kPreviewSide, kPreviewSide},
                      prj);
}

std::wstring write_thumbnail(const wchar_t* fileName, const std::wstring& outName,
                             const q_DIB& picture,
                             platform::Durability durability = platform::Durability::synced) {
  UndoAttribute attributes(outName);
  attributes.ClearForWrite();
  if (picture.IsEmpty() || !save_picture(picture, outName, durability)) {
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
      extent, [&stream](PreviewRaster& raster) { return raster.DrawStream(stream); },
      platform::Rect{0, 0, side, side}, preview_eye(extent, kPreviewDirection, 1.0));
}

}  // namespace

std::uint64_t Mesh_PictureRenderings() { return renderings.load(); }

bool PreviewRendering::DrawBeside(std::function<void()> draw) {
  if (!Beside()) return false;
  try {
    m_drawn = std::async(std::launch::async, [draw = std::move(draw)] {
      // A failure of the drawing is reported by the drawing itself, where
      // it is seen.
      try {
        draw();
      } catch (...) {
      }
    });
  } catch (const std::system_error&) {
    // No second thread: the caller draws itself.
    return false;
  }
  m_drawingGiven = true;
  return true;
}

void PreviewRendering::Wait() {
  if (m_drawn.valid()) m_drawn.get();
}

q_DIB PgonsA_Draw_DC(const d3D_PgonsA& pgsa, const platform::Rect& rect, const Prj& prj,
                     std::uint32_t back) {
  return render(pgsa.GetExtent(), mesh_drawer(pgsa), rect.width(), rect.height(), prj, back, 1.0f);
}

q_DIB PgonsA_Draw_DIB(const d3D_PgonsA& pgsa, const platform::Rect& rect, const Prj& prj) {
  return render_alpha(pgsa.GetExtent(), mesh_drawer(pgsa), rect, prj);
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
  return write_thumbnail(fileName, emfName, picture, platform::Durability::cache);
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
