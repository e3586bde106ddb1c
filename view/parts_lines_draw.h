// The drawing model as lines on a drawing context, through a projection and
// a mapping: each part's lines, ridges and face outlines in its pen colour,
// style and width. The views draw their wire frames with it.
#pragma once

#include "geometry/eye.h"
#include "geometry/scale.h"
#include "platform/dc.h"

class PartsA;

// 1; nothing is drawn for an empty model.
int DrawPartsLines(platform::DC& dc, const PartsA& model, const Prj& prj, const Scale& scale);
