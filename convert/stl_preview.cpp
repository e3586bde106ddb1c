/*
 * Opens the STL file as a stream of triangles and draws the preview from it, giving up before
 * drawing without a stream.
 */
#include "convert/stl_preview.h"

#include <memory>

#include "formats/3ds_stl_off/stl_mesh.h"
#include "view/preview_image.h"

std::wstring STL_MakeThumbnail(const std::wstring& stlName, const std::wstring& imageName) {
  const std::unique_ptr<TriangleStream> stream = STL_ToTriangleStream(stlName.c_str());
  if (!stream) return {};
  return TriangleStream_MakeThumbnail(stlName.c_str(), imageName.c_str(), *stream);
}
