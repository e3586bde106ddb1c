/*
 * Finds a picture for a path in the desktop's thumbnail cache. The path is split, length-checked,
 * rejoined in normalised form and resolved to one source; sizes are then tried against that source
 * until one yields a bitmap.
 */
#include "foundation/shell_thumbnail.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "foundation/path.h"
#include "platform/text_codec.h"
#include "platform/thumbnail_cache.h"

namespace {

// Applied to folder and name separately, so the whole path may be longer.
constexpr std::size_t kMaxPartLength = 259;
constexpr int kFallbackEdges[] = {512, 384, 256, 192, 128, 96, 64, 48, 32};

// The cache folder whose pictures are made for a request of this size.
platform::ThumbnailFlavour flavour_for(int edge) {
  // A size equal to a limit stays in the smaller folder: 256 gives large, 257 gives x_large.
  if (edge <= 128) return platform::ThumbnailFlavour::normal;
  if (edge <= 256) return platform::ThumbnailFlavour::large;
  if (edge <= 512) return platform::ThumbnailFlavour::x_large;
  return platform::ThumbnailFlavour::xx_large;
}

}  // namespace

platform::Bitmap SE_ExtractImage(const wchar_t* path, int cx, int cy) {
  if (path == nullptr) return {};
  const std::wstring whole(path);
  // A bare name has no folder to find it in.
  if (whole.find_first_of(L"/\\") == std::wstring::npos) return {};
  const std::wstring folder = GetFileDir(whole);
  const std::wstring name = GetFileName(whole);
  if (folder.size() > kMaxPartLength || name.size() > kMaxPartLength) return {};
  const auto source =
      platform::thumbnail_source(platform::to_utf8(Path_AddLastSP(Path_Normalize(folder)) + name));
  if (!source) return {};

  // Several attempts fall into the same cache folder: each is read once.
  std::array<std::optional<platform::Bitmap>, 4> pictures;
  const auto attempt = [&](int width, int height) {
    if (width <= 0 || height <= 0) return platform::Bitmap();
    const platform::ThumbnailFlavour flavour = flavour_for(std::max(width, height));
    // The flavour's numeric value is the index, so it must stay within 0 to 3. An empty result is
    // remembered too.
    std::optional<platform::Bitmap>& picture = pictures[static_cast<std::size_t>(flavour)];
    if (!picture) picture = platform::load_thumbnail(*source, flavour);
    return platform::scaled_to_fit(*picture, width, height);
  };
  if (platform::Bitmap bitmap = attempt(cx, cy)) return bitmap;
  // A zero or negative cx or cy makes the first attempt null, so such a request starts here at
  // 512.
  for (const int edge : kFallbackEdges) {
    if (platform::Bitmap bitmap = attempt(edge, edge)) return bitmap;
  }
  return {};
}
