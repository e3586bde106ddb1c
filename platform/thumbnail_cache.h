// Looking up a file's picture in the shared freedesktop thumbnail cache, as
// file managers and thumbnailers leave it: PNG files named by the MD5 of the
// file's URI, in one folder per size. Nothing here writes into the cache.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/bitmap.h"

namespace platform {

// The cache's size folders; the edge is the largest side of their images.
enum class ThumbnailFlavour { normal, large, x_large, xx_large };
int thumbnail_edge(ThumbnailFlavour flavour);

// "file://" and the path with every byte outside A-Z a-z 0-9 and
// !$&'()*+,-./:=@_~ written as %XX, as the desktop's thumbnail writers name
// their entries.
std::string file_uri(std::string_view absolute_path);

// $XDG_CACHE_HOME/thumbnails, else ~/.cache/thumbnails.
std::string thumbnail_cache_folder();

// Where the cache keeps the picture of `uri` at that size.
std::string thumbnail_file(std::string_view uri, ThumbnailFlavour flavour);

// What a cache entry must name to belong to a file: its URI and its
// modification time in whole seconds.
struct ThumbnailSource {
  std::string uri;
  std::int64_t mtime = 0;
};

// The source of the file at `path` (symbolic links and dots resolved);
// nothing when it does not exist.
std::optional<ThumbnailSource> thumbnail_source(const std::string& path);

// The cached picture of `source` at that size, or null when there is none or
// it belongs elsewhere (another URI, an older modification time), is larger
// than 4096 pixels a side or 8 MiB, or is not a sound PNG file.
Bitmap load_thumbnail(const ThumbnailSource& source, ThumbnailFlavour flavour);

}  // namespace platform
