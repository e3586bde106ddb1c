// The icon of a file's type as the desktop shows it: the file's MIME type
// from the shared MIME database (by its name, or inode/directory for a
// folder), and that type's icon (or its generic one) from the icon themes
// (Adwaita, then hicolor), as a PNG of the installed size nearest above
// the one asked for.
#pragma once

#include "platform/bitmap.h"

#include <string>
#include <string_view>

namespace platform {

// The MIME type the database gives a file name ("image/png"); empty when no
// pattern matches it.
std::string MimeTypeOfName(std::wstring_view name);

// The type icon of the file at `path` (which need not exist), premultiplied
// ARGB; null when no theme has one.
Bitmap FileTypeIcon(const std::wstring& path, int size);

}  // namespace platform
