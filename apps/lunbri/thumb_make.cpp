/*
 * Finds or makes the preview of a file, and plays metafiles into a rectangle. Thumb_Make stamps
 * the source once and measures both preview names against that stamp; a current cache preview is
 * copied to the thumbnail name, and a model is loaded only when the cache has none. Two ways of
 * making one are tried in turn, and the cache file's own stamp tells whether either worked.
 */
#include "apps/lunbri/thumb_make.h"

#include <cmath>

#include "apps/lunbri/thumb_name.h"
#include "apps/lunbri/thumb_session.h"
#include "convert/convert3d.h"
#include "convert/load_dispatch.h"
#include "convert/save_dispatch.h"
#include "foundation/cache_file.h"
#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"
#include "model/vector_mesh_ops.h"
#include "platform/dc_objects.h"
#include "platform/emf_player.h"
#include "platform/temp_folders.h"
#include "view/preview_image.h"

namespace {

// The preview is there and not older than the file.
bool is_current(const std::wstring& preview, const std::optional<FileStamp>& source) {
  const std::optional<FileStamp> stamp = File_Stamp(preview);
  // False as well when either file is missing or is no regular file.
  return stamp && source && Thumb_NotOlder(*stamp, *source);
}

// Copies the cache's preview to the thumbnail name (with its time), its
// folders made private to the user.
void copy_to_thumbnail(const std::wstring& cacheName, const std::wstring& thumbName) {
  if (platform::make_suite_temp_folder(Path_GetDir(thumbName)))
    File_Copy(cacheName, thumbName, false);
}

}  // namespace

std::wstring Thumb_Make(const std::wstring& fileName) {
  std::wstring result;
  // The sibling's age is not checked. For a file that itself ends in "emf" the sibling is the
  // file, which so serves as its own preview.
  const std::wstring sibling = Path_ChangeExt(fileName, std::wstring(L"emf"));
  if (File_IsExist(sibling)) result = sibling;
  const std::optional<FileStamp> source = File_Stamp(fileName);
  const std::wstring older = CacheFile::GetCF_Name(fileName.c_str(), 0);
  const std::wstring thumb = Thumb_GetName(fileName);
  const bool thumbCurrent = is_current(thumb, source);
  bool olderCurrent = !older.empty() && is_current(older, source);
  if (result.empty()) result = thumbCurrent ? thumb : olderCurrent ? older : std::wstring();
  // Done even when the sibling was chosen, because the session judges a file by its thumbnail name
  // alone.
  if (olderCurrent && !thumbCurrent) copy_to_thumbnail(older, thumb);
  // Without a cache name there is nowhere to write a new preview, so what was found so far is the
  // answer.
  if (!Convert3D_IsSupportOpen(fileName) || older.empty()) return result;

  // The first way draws the loaded mesh directly, with normals computed and faces triangulated.
  // Currency is read from the disk again afterwards, not inferred from the returned name.
  if (!olderCurrent && GonsA_IsSupportLoad(fileName)) {
    GonsA mesh = GonsA_Triangulation(GonsA_CalcNormal(To_GonsA(fileName), false));
    const std::wstring made =
        PgonsA_MakeThumbnail(fileName.c_str(), older.c_str(), To_PgonsA(mesh), 1);
    if (!made.empty()) result = made;
    olderCurrent = is_current(older, source);
  }
  // The second way is a full import, tried when the first did not apply or left no current cache
  // file.
  if (!olderCurrent) {
    Convert3D convert;
    convert.Import(fileName.c_str(), 0);
    convert.FinishPreview();
    olderCurrent = is_current(older, source);
  }
  // A current cache preview replaces whatever was chosen above.
  if (olderCurrent) {
    result = older;
    if (!is_current(thumb, source)) copy_to_thumbnail(older, thumb);
  }
  return result;
}

bool EMF_DrawFit(platform::DC& dc, const std::wstring& emfName, const platform::Rect& rect) {
  const auto file = platform::EmfFile::Load(emfName);
  if (!file) return false;
  platform::Rect target = rect;
  const platform::Rect& bounds = file->GetHeader().bounds;
  const double width = double(bounds.right - bounds.left);
  const double height = double(bounds.bottom - bounds.top);
  // A zero width or height would be a divisor below; the target then stays the whole rect.
  if (int(width) != 0 && int(height) != 0) {
    double w = rect.right - rect.left;
    double h = rect.bottom - rect.top;
    // The tighter side sets the scale. A 200 by 100 picture in a 300 by 300 rect has ratios 1.5
    // and 3, so the width stays 300, the height becomes 150, and the picture runs from 75 to 225
    // vertically.
    if (w / width > h / height) {
      w = h * width / height;
    } else {
      h = w * height / width;
    }
    const int cx = (rect.left + rect.right) / 2;
    const int cy = (rect.top + rect.bottom) / 2;
    target = {cx - int(w * 0.5), cy - int(h * 0.5), cx + int(w * 0.5), cy + int(h * 0.5)};
  }
  platform::PlayEnhMetaFile(dc, *file, target);
  return true;
}

bool Wnd_DrawEMF(view::ViewWindow* wnd, const std::wstring& emfName) {
  if (wnd == nullptr) return false;
  return EMF_DrawFit(wnd->ClientDC(), emfName, wnd->ClientRect());
}

bool Wnd_FillColor(view::ViewWindow* wnd, std::int64_t color) {
  if (wnd == nullptr) return false;
  const platform::COLORREF fill =
      color == -1 ? platform::GetSysColor(platform::COLOR_WINDOW) : platform::COLORREF(color);
  wnd->ClientDC().FillSolidRect(wnd->ClientRect(), fill);
  return true;
}
