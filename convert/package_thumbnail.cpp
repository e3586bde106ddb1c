#include "convert/package_thumbnail.h"

#include <algorithm>

#include "draw2d/metafile_image.h"
#include "foundation/path.h"
#include "model/gons.h"
#include "model/gons_triangle_stream.h"
#include "model/mesh_convert.h"
#include "model/pgons.h"
#include "view/preview_image.h"

namespace {

// The model rendered into the metafile: the array mesh's picture, drawn
// from the vector mesh where it draws alike (its own normals on every part),
// without the array mesh's copy of it.
std::wstring render_preview(const d3D_PgonsA& model, const std::wstring& modelPath,
                            const std::wstring& emf) {
  return RenderModelPreview(modelPath, emf, model, 1);
}
std::wstring render_preview(const GonsA& model, const std::wstring& modelPath,
                            const std::wstring& emf) {
  const bool normalled = std::all_of(model.begin(), model.end(), [](const Gons1& part) {
    return part.Polys().empty() || !part.Normals().empty();
  });
  if (!normalled || !GonsA_TriangleStream::Fits(model))
    return RenderModelPreview(modelPath, emf, To_PgonsA(model), 1);
  GonsA_TriangleStream stream(model);
  return TriangleStream_MakeThumbnail(modelPath.c_str(), emf.c_str(), stream);
}

// The PNG's path, or empty when no preview could be made: the package then
// names no thumbnail rather than a missing one.
template <typename Model>
std::wstring make_thumbnail(const Model& model, const std::wstring& work,
                            const std::wstring& modelPath) {
  const std::wstring emf = Path_AddLastSP(work) + L"Thumb.emf";
  if (render_preview(model, modelPath, emf).empty()) return {};
  ImageDMF picture;
  const std::wstring png = Path_AddLastSP(work) + L"Thumb.png";
  if (picture.Load(emf) == 0 || picture.Save(png) != 1) return {};
  return png;
}

}  // namespace

std::wstring PreviewThumbnails::Make(const GonsA& model, const std::wstring& work,
                                     const std::wstring& modelPath) const {
  return make_thumbnail(model, work, modelPath);
}

std::wstring PreviewThumbnails::Make(const d3D_PgonsA& model, const std::wstring& work,
                                     const std::wstring& modelPath) const {
  return make_thumbnail(model, work, modelPath);
}
