// A camera as the model writers record it: the eye vector, the target it
// looks at and the eye kind the caller chose, and the opening angle that
// keeps a box in view.
#pragma once

#include "geometry/vector.h"

class V_eye {
 public:
  V_eye(const Vector3<double>& e, long p, const Vector3<double>& t) : p(p), e(e), t(t) {}
  virtual ~V_eye() = default;

  virtual Vector3<double> GetEye() const { return e; }
  virtual Vector3<double> GetTarget() const { return t; }
  virtual Vector3<double> GetEyePoint() const { return e + t; }
  // The full opening angle in radians from the eye to the extent's corner
  // farthest from the target (a distance of 0 counts as 1).
  virtual double GetViewAngle(const Extent3<double>& extent) const;

  long p;
  Vector3<double> e;
  Vector3<double> t;
};
