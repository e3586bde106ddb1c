// The drawing model of a solid that the viewer, the model converter and the
// packager open as a mesh, made beside the first picture of the mesh (see
// apps/common/beside_work.h): the long step of a large model, which the
// shaded display the open shows does not need.
#pragma once

#include "apps/common/beside_work.h"
#include "convert/convert3d.h"
#include "convert/parts_c3d.h"
#include "model/pgons.h"

#include <functional>

// Whether the drawing model of what `loaded` read is made beside the first
// picture: a solid with a size in all three directions (a flat one is
// framed and previewed by its drawing), read with SetDrawingOnDemand.
bool DrawingLater(const Convert3D& loaded, const d3D_PgonsA& mesh);

// Holds in `work` the making of the drawing model of what `loaded` read;
// on the window's thread it is moved into `parts` and `arrived` (if set
// then) is called. `parts` and `arrived` live as long as `work`.
void HoldDrawing(BesideWork& work, Convert3D loaded, PartsA_C3D& parts,
                 const std::function<void()>& arrived);
