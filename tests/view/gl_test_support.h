// Offscreen renderings for the view tests: a picture of the given size with
// the scene drawn by a callback, and the colour channels of its pixels.
#pragma once

#include "image/q_dib.h"
#include "view/opgl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace view_test {

// Renders into a fresh memory bitmap of width x height and reads it back.
inline q_DIB render(int width, int height, const std::function<void(OpGL&)>& scene) {
  OpGL gl;
  EXPECT_EQ(gl.InitMemDC(width, height), 1);
  scene(gl);
  q_DIB picture = gl.GetMemDIB();
  gl.TermMemDC();
  return picture;
}

struct Rgba {
  int r, g, b, a;
};

inline Rgba channels(std::uint32_t argb) {
  return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24)};
}

// Every channel within tolerance of the expected one.
inline testing::AssertionResult near_colour(std::uint32_t argb, Rgba want, int tolerance = 2) {
  const Rgba got = channels(argb);
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure()
         << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a << "), want ("
         << want.r << ", " << want.g << ", " << want.b << ", " << want.a << ")";
}

}  // namespace view_test
