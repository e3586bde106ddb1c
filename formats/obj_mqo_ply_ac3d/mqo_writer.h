// Writing either mesh as a Metasequoia text document: one material line and
// one object chunk per part, sharing the part's (unique) name, every face
// naming its own part's material. Faces are written with their corners in
// reverse order and v flipped (1 - v), the model y-up, in UTF-8 without a
// byte-order mark. A double quote in a name or texture reference becomes
// '_', since it would end the quoted text. The caller's model is not
// changed.
#pragma once

#include <string>

#include "model/gons.h"
#include "model/pgons.h"

// False when the file could not be written (the old one then stays).
bool GonsA_ToMQO(const GonsA& gnsa, const std::wstring& outName);
bool PgonsA_ToMQO(const d3D_PgonsA& pgonsAry, const std::wstring& outName);
