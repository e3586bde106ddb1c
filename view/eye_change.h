// The viewpoint controller of a 3D view: the view's eye and the model's
// extent. The zoom controller keeps this eye with each of its steps.
#pragma once

#include "geometry/eye.h"
#include "geometry/point.h"

namespace view {

class EyeChange {
 public:
  virtual ~EyeChange() = default;

  virtual Eye Get() const { return eye_; }
  virtual Eye GetEye() const { return eye_; }
  virtual int SetEye(const Eye& eye);
  virtual E6 GetExtent() const { return extent_; }
  // The eye's target moves to the centre of the new extent.
  virtual int SetExtent(const E6& extent);
  // Whether the eye changed since the last question; asking resets it.
  virtual int IsChanged();
  virtual int SetChanged(int changed);

 private:
  Eye eye_;
  E6 extent_{P3(0, 0, 0), P3(1, 1, 1)};
  int changed_ = 1;
};

}  // namespace view
