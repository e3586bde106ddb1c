// A new archive as libzip writes it: through the suite's one atomic write
// (platform::SharedFile's replacement), so that the archive takes the place
// of the old file only whole, never through another user's link, and its
// temporary file beside the target is one of the process's leftovers until
// then, which an end by a signal removes.
#pragma once

#include <zip.h>

#include <string>

// An empty archive to be filled and closed (zip_close puts it in place,
// zip_discard leaves the old file); null, with why it failed, when libzip
// cannot start one.
zip_t* Zip_OpenNew(const std::wstring& archive, std::wstring* why);
