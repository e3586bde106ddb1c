// The eye settings (section "EyeChg"): distance limits, the rotation step
// and interval, and the stored viewpoints. Viewpoints and the rotation live
// in the program's own settings when the suite's "RegIsLocal" is set, else
// in the suite-wide settings.
#pragma once

#include <string>

#include "geometry/eye.h"
#include "settings/env.h"

namespace view {

class EnvEye : public Env {
 public:
  EnvEye();

  // Smallest and largest eye distance, in extent diagonals.
  virtual double GetDistanceMin();
  virtual double GetDistanceMax();

  // 3 x the model's largest size, at least 1.
  static double GetEyeUnit(double w, double d, double h);
  // A preset's direction at one eye unit, or the stored viewpoint of that
  // name (its built-in default when absent) scaled to the model's sizes.
  static Eye GetEye(const std::wstring& name, double w, double d, double h);
  static int SetEye(const std::wstring& name, double w, double d, double h, const Eye& eye);
  // Degrees per rotation step and the rotation timer's interval in ms.
  static int GetRotateDeg();
  static int GetRotateTiming();
};

}  // namespace view
