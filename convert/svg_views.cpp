/*
 * Writes the views of a model as SVG files, each with an EMF preview of the same name. Both public
 * functions end in SaveViewDrawing, which expects a drawing that needs no further turning or
 * framing.
 */
#include "convert/svg_views.h"

#include "convert/parts_c3d.h"
#include "draw2d/parts_preview.h"
#include "draw2d/projections.h"
#include "foundation/deferred_delete.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"

namespace {

// Writes an SVG view's drawing, already turned and framed.
std::wstring SaveViewDrawing(const std::wstring& outPath, const PartsA& drawing) {
  PartsA_C3D c;
  c = drawing;
  c.Export(outPath.c_str());
  const std::wstring cached = PartsA_MakeThumbnail(outPath.c_str(), c);
  const std::wstring preview = Path_ChangeExt(outPath, L"emf");
  if (!cached.empty()) File_Move(cached.c_str(), preview.c_str(), false);
  DelFF_AE_Add(preview);
  return preview;
}

}  // namespace

std::wstring PartsA_SaveSVGView(const wchar_t* outPath, const PartsA& pa, int frame) {
  // Without a name the preview would land as ".emf" in the working folder.
  if (outPath == nullptr || *outPath == 0) return {};
  return SaveViewDrawing(outPath, PartsA_SVGViewDrawing(pa, frame));
}

std::vector<std::wstring> PartsA_ToSVG4(const wchar_t* srcPath, const PartsA& pa) {
  std::vector<std::wstring> files;
  std::vector<std::wstring> previews;
  for (const SVGView& view : PartsA_SVGViews(srcPath != nullptr ? srcPath : L"", pa)) {
    files.push_back(view.path);
    previews.push_back(SaveViewDrawing(view.path, view.drawing));
  }
  // Both halves keep the order of the views: with n views, the preview of files[i] is files[n +
  // i], so four views have their previews at 4 to 7.
  files.insert(files.end(), previews.begin(), previews.end());
  // SaveViewDrawing has registered the previews already; this call adds the SVG files.
  DelFF_AE_Add(files);
  return files;
}
