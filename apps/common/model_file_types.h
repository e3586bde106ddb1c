// The suite's model and drawing types as the desktop knows them: the
// extensions the document programs open, with the MIME type named when the
// system's database has none.
#pragma once

#include "apps/common/desktop_integration.h"

#include <vector>

namespace desktop {

// The twenty types of the converters, in their registration order.
std::vector<FileType> ModelFileTypes();

}  // namespace desktop
