// Preview pictures as OpenGL draws them (the views' OpGL set-up offscreen,
// on Mesa's software renderer), and the bound within which the preview
// renderer's pictures are to stay of them.
#pragma once

#include "gl_test_support.h"
#include "view/pgons_gl_draw.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace view_test {

// PgonsA_Draw_DIB's picture, drawn by OpenGL: the mesh over a transparent
// clear, lit from the eye, smooth, back faces culled, and every drawn pixel
// made opaque.
inline q_DIB gl_preview(const d3D_PgonsA& mesh, const platform::Rect& rect, const Prj& prj) {
  const Eye eye = prj.GetEye();
  const E6 extent = mesh.GetExtent();
  const int width = rect.width();
  const int height = rect.height() < 1 ? width : rect.height();
  q_DIB picture = render(width, height, [&](OpGL& gl) {
    gl.ClearBack(0x808080, 0.0f);
    gl.Projection(eye, extent, platform::Rect{0, 0, width, height}, 1.0);
    gl.LookAt(eye, extent);
    gl.BaseLight(&eye.eye);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_CULL_FACE);
    PgonsA_Draw(mesh, &gl, prj, 0);
  });
  // The thread's context is shared by every rendering.
  glDisable(GL_CULL_FACE);
  for (std::uint32_t& pixel : picture.Pixels()) {
    pixel = (pixel >> 24) == 0 ? 0u : (pixel | 0xFF000000u);
  }
  return picture;
}

// Whether the full drawing shows a texture on some part of the mesh.
inline bool shows_texture(const d3D_PgonsA& mesh) {
  for (const d3D_Pgons1& part : mesh.PartList())
    if (PgonsA_PartTexture(part)) return true;
  return false;
}

// How a picture differs from OpenGL's: the pixels either covers, those
// only one covers, those both cover in colours more than 4 and more than 32
// levels apart in some channel, and the mean difference of the channels
// over the pixels both cover.
struct PictureDifference {
  std::size_t model = 0;
  std::size_t coverage = 0;
  std::size_t near = 0;
  std::size_t far = 0;
  double mean = 0;
};

inline PictureDifference difference(const q_DIB& drawn, const q_DIB& gl) {
  PictureDifference d;
  double sum = 0;
  std::size_t both = 0;
  for (std::size_t i = 0; i < gl.Pixels().size() && i < drawn.Pixels().size(); ++i) {
    const std::uint32_t a = drawn.Pixels()[i];
    const std::uint32_t b = gl.Pixels()[i];
    if ((a >> 24) == 0 && (b >> 24) == 0) continue;
    ++d.model;
    if (((a >> 24) == 0) != ((b >> 24) == 0)) {
      ++d.coverage;
      continue;
    }
    ++both;
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int channel = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
      most = std::max(most, channel);
      sum += channel;
    }
    d.near += most > 4 ? 1 : 0;
    d.far += most > 32 ? 1 : 0;
  }
  d.mean = both > 0 ? sum / double(3 * both) : 0;
  return d;
}

// The preview renderer's bound. Of the pixels the model covers: at most
// 0.5% (and 40 more, for small pictures) covered by one picture only (its
// outline falls on other pixels); at most 1.5% more than 32 levels off (a
// line on a face, texels of other colours); at most 1.5% more than 4 levels
// off, or 12% where a texture shows (texels picked nearest: where a texel's
// edge passes within a fiftieth of a pixel of a pixel's centre, OpenGL's
// rounding picks the other, which on a shrunk texture is one pixel in ten);
// a mean difference below 1.5 levels.
inline testing::AssertionResult within_bound(const q_DIB& drawn, const q_DIB& gl, bool textured) {
  if (drawn.GetWidth() != gl.GetWidth() || drawn.GetHeight() != gl.GetHeight()) {
    return testing::AssertionFailure() << "size " << drawn.GetWidth() << " x " << drawn.GetHeight()
                                       << ", OpenGL's " << gl.GetWidth() << " x " << gl.GetHeight();
  }
  const PictureDifference d = difference(drawn, gl);
  const double model = double(d.model);
  const double near = textured ? 0.12 : 0.015;
  if (double(d.coverage) > 0.005 * model + 40 || double(d.far) > 0.015 * model ||
      double(d.near) > near * model || !(d.mean < 1.5)) {
    return testing::AssertionFailure()
           << d.model << " model pixels: " << d.coverage << " covered by one picture only, "
           << d.near << " more than 4 levels off, " << d.far << " more than 32, mean difference "
           << d.mean;
  }
  return testing::AssertionSuccess() << d.model << " model pixels: " << d.coverage << ", " << d.near
                                     << ", " << d.far << ", " << d.mean;
}

}  // namespace view_test
