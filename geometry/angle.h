// Exact sines and cosines on the 30-degree grid, so that rotated drawings of
// axis-aligned geometry stay axis-aligned instead of drifting by a rounding.
#pragma once

#include <cstdint>

// A sine and cosine pair passed by value.
struct SinCos {
  double sin = 0.0;
  double cos = 0.0;
};

// Overwrites *sinT and *cosT, computed for theta (radians), with the exact
// values when theta is one of the double constants of the multiples of pi/6
// from -2pi to 2pi. A null pointer is allowed; its value is discarded.
int ReviseSinCos(double theta, double* sinT, double* cosT);
// The same for theta in degrees (multiples of 30 from -360 to 360).
int ReviseSinCosDeg(double theta, double* sinT, double* cosT);
// The same for a whole number of degrees, taken modulo 360.
SinCos Revise_deg(std::int32_t deg_, SinCos sc_);
