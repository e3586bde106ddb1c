// The preview pictures' own renderer: a mesh drawn in software as the views'
// OpenGL set-up draws it offscreen (the same viewport, projection, camera,
// light 0 and materials, smooth shading, back faces culled, a depth test,
// textures modulating the lit white and sampled nearest, lines unlit), into
// a 32-bit picture. A program without a window thus makes its previews
// without loading an OpenGL driver, whose start alone costs many times a
// small model's conversion.
#pragma once

#include "geometry/eye.h"
#include "image/q_dib.h"
#include "image/texture.h"
#include "model/pgons.h"
#include "model/triangle_stream.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class PreviewRaster {
 public:
  // The sides taken: those of the OpenGL framebuffers the renderer stands
  // in for.
  static constexpr int kLargestSide = 16384;

  // A picture of width x height cleared to back (0x00BBGGRR) with the alpha
  // given (0 to 1), seen through eye as OpGL's Projection (extent, the
  // picture's rectangle, scale 1), LookAt and BaseLight at the eye offset
  // set a rendering up.
  PreviewRaster(int width, int height, const Eye& eye, const E6& extent, std::uint32_t back,
                float alpha);
  // Whether the picture was made; if not, Failure says why and nothing draws.
  bool Ready() const { return m_failure.empty(); }
  const std::wstring& Failure() const { return m_failure; }

  // The full drawing of the mesh, as PgonsA_Draw draws it with no
  // mouse-move check.
  void DrawMesh(const d3D_PgonsA& mesh);
  // The stream's triangles, each batch in its colour (PgonsA_PartColour);
  // false when the stream failed on the way.
  bool DrawStream(TriangleStream& stream);

  // The picture drawn (32 bits a pixel 0xAARRGGBB, rows bottom-up, alpha as
  // drawn), taken over: nothing draws after it. Empty when it was not made.
  q_DIB TakePicture();

  // The corners' places on the picture: in 1/256 of a pixel, as corners are
  // snapped before their triangles are filled. Public for the sieve only.
  struct Window {
    double x = 0, y = 0, z = 0;
    double invW = 1;
    bool simple = false;  // within both planes and near the picture: no clipping needed
  };
  Window Place(const float* xyz) const;

 private:
  struct Vertex;
  struct Snapped;
  class Sieve;

  // The clip coordinates of a model point.
  void ToClip(const float* xyz, double clip[4]) const;
  // Where clip coordinates of a positive w land on the picture, simple unset.
  Window OnPicture(const double clip[4]) const;
  // Place's for the clip coordinates of a point.
  Window Place(const double clip[4]) const;
  void SetColour(const float rgb[3], const Texture* texture);
  void Triangles(std::span<const float> positions, std::span<const float> normals,
                 std::span<const float> uvs);
  void Triangle(const float* const xyz[3], const float* const normal[3], const float* const uv[3]);
  // The triangle of these corners snapped into s; false when nothing of it
  // can show.
  bool Snap(const Vertex& a, const Vertex& b, const Vertex& c, Snapped& s) const;
  // Fills the triangle s snapped of these corners.
  void Fill(const Snapped& s, const Vertex& a, const Vertex& b, const Vertex& c);
  void Line(const P3& s, const P3& e);
  // The colour OpenGL's lighting gives a corner at xyz of the normal given.
  void LitColour(const float* normal, const float* xyz, float rgba[4]) const;
  // The texel at u, v as red, green, blue, alpha of 0 to 1.
  void Texel(double u, double v, float rgba[4]) const;
  void Put(int x, int y, double depth, const float rgba[4]);
  // Whether a triangle of these corners' places was filled already; if
  // not, it is noted as filled.
  bool FilledBefore(const Vertex& a, const Vertex& b, const Vertex& c);

  int m_width = 0;
  int m_height = 0;
  std::wstring m_failure;
  q_DIB m_picture;
  std::vector<float> m_depth;
  // Large triangles filled, by their corners' places on the picture.
  // Filling one again changes no pixel, whatever its colour: each of its
  // depths fails against its own. A model that repeats a face over and
  // over (a polygon winding round the same corners) filled it each time.
  std::vector<std::array<double, 12>> m_filled;
  // Model to clip coordinates (rows), the viewport, and the pixels drawn.
  double m_clip[4][4] = {};
  double m_viewX = 0, m_viewY = 0, m_viewW = 1, m_viewH = 1;
  int m_left = 0, m_bottom = 0, m_right = 0, m_top = 0;
  // Clip coordinates within this factor of w land near the picture.
  double m_guard = 1;
  // The camera's rows (model to eye), and the light: its position in the
  // eye's frame, or for a light at infinity its direction and half vector.
  double m_view[3][4] = {};
  bool m_positional = false;
  double m_light[3] = {};
  double m_half[3] = {};
  float m_ambient[3] = {};
  float m_diffuse[3] = {};
  bool m_specular = true;
  // The current material: its diffuse colour, and its texture's pixels
  // (red, green, blue, alpha in memory) when textured.
  float m_colour[3] = {1, 1, 1};
  std::optional<Texture> m_texture;
  const std::uint32_t* m_texels = nullptr;
  int m_texWidth = 0;
  int m_texHeight = 0;
};
