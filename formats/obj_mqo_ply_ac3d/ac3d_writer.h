// Writing either mesh as an AC3D file: a world object whose children are
// one poly object per part, each with a material line of the part's name
// and colour (a textured part is white and its surfaces name material 0,
// "White"). The model is written y-up, UTF-8 without a byte-order mark; a
// double quote in a name or texture reference becomes '_', since it would
// end the quoted text. The caller's model is not changed.
#pragma once

#include <string>

#include "model/gons.h"
#include "model/pgons.h"

// False when the file could not be written (the old one then stays).
bool GonsA_ToAC3(const GonsA& gnsa, const std::wstring& outName);
bool PgonsA_ToAC3(const d3D_PgonsA& pgonsAry, const std::wstring& outName);
