// Texture files of a model: the renaming that packagers and exporters apply
// after they have copied the texture images under new names.
#pragma once

#include <string>
#include <vector>

#include "model/gons.h"

// A copy of ga_ in which every part whose texture's file name (folders
// dropped, compared exactly) is the file name of texFiles[j] for a first j
// gets newNames[j] as texture, when newNames has an entry j. Parts without
// texture or without a match keep theirs; ga_ is not changed.
GonsA GonsA_change_texture(const GonsA& ga_, const std::vector<std::wstring>& texFiles,
                           const std::vector<std::wstring>& newNames);
