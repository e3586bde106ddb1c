#include "view/eye_change.h"

namespace view {

int EyeChange::SetEye(const Eye& eye) {
  eye_ = eye;
  return 1;
}

int EyeChange::SetExtent(const E6& extent) {
  extent_ = extent;
  eye_.SetTarget((extent.min + extent.max) / 2.0);
  return 1;
}

int EyeChange::IsChanged() {
  const int was = changed_;
  changed_ = 0;
  return was;
}

int EyeChange::SetChanged(int changed) {
  changed_ = changed;
  return 1;
}

}  // namespace view
