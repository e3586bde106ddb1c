#include "convert/stl_preview.h"

#include <future>
#include <memory>

#include "formats/3ds_stl_off/stl_mesh.h"
#include "platform/gl_context.h"
#include "view/preview_image.h"

std::wstring STL_MakeThumbnail(const std::wstring& stlName, const std::wstring& imageName) {
  std::future<std::unique_ptr<TriangleStream>> opening =
      std::async(std::launch::async, [&stlName] { return STL_ToTriangleStream(stlName.c_str()); });
  // Made here, the context is ready when the drawing needs it; a failure is
  // the drawing's to report.
  platform::GlContext::for_this_thread();
  const std::unique_ptr<TriangleStream> stream = opening.get();
  if (!stream) return {};
  return TriangleStream_MakeThumbnail(stlName.c_str(), imageName.c_str(), *stream);
}
