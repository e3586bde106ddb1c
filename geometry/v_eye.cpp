/*
 * Answers the view angle through a temporary Eye built with 'P', whatever p holds.
 */
#include "geometry/v_eye.h"

#include "geometry/eye.h"

double V_eye::GetViewAngle(const Extent3<double>& extent) const {
  const Eye eye(P3(e.x, e.y, e.z), 'P', P3(t.x, t.y, t.z));
  const E6 box{P3(extent.min.x, extent.min.y, extent.min.z),
               P3(extent.max.x, extent.max.y, extent.max.z)};
  return eye.GetViewAngle(box);
}
