#include "view/preview_raster.h"

#include "foundation/progress.h"
#include "view/pgons_drawing.h"
#include "view/scene_setup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

namespace {

// Corners are snapped to 1/256 of a pixel, as OpenGL's software renderers
// snap them, so that triangles sharing an edge share its pixels exactly.
constexpr int kSubpixelBits = 8;
constexpr double kSubpixels = 1 << kSubpixelBits;
// Corners within this many pixels of the picture's origin are filled as
// they are: their snapped differences multiply well within 64 bits.
// Triangles reaching farther are clipped to a box within it first.
constexpr double kGuardPixels = 65536.0;
// OpenGL's defaults for what the set-up leaves alone: the material's and
// the scene's ambient colour, the light's specular colour.
constexpr float kMaterialAmbient = 0.2f;
constexpr float kSceneAmbient = 0.2f;
constexpr float kLightSpecular = 1.0f;
constexpr unsigned kShininess = 100;
// Boxes of up to this many pixel centres are tested centre by centre
// before their triangle is kept; larger ones nearly always cover one.
constexpr std::int64_t kMostCentresTested = 16;
// Below this twice area in square pixels a triangle's values are
// interpolated over its snapped corners: its own are too close to a line.
constexpr double kLeastPlaneArea = 1e-6;
// Triangles whose box holds this many pixel centres are looked up among
// those filled before: for smaller ones the look costs more than filling.
constexpr std::int64_t kLargeBox = 1024;
constexpr std::size_t kFilledKept = 256;

std::array<double, 12> places_of_none() {
  std::array<double, 12> none;
  none.fill(std::numeric_limits<double>::quiet_NaN());
  return none;
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void normalise(double* v) {
  const double length = std::sqrt(dot3(v, v));
  if (length > 0) {
    for (int i = 0; i < 3; ++i) v[i] /= length;
  }
}

void cross3(const double* a, const double* b, double* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// a x b of 4 x 4 matrices.
void multiply(const double a[4][4], const double b[4][4], double out[4][4]) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[r][k] * b[k][c];
      out[r][c] = sum;
    }
  }
}

// 0 to 1 as 0 to 255, rounded; below 0 and not a number as 0, above 1 as
// 255.
std::uint32_t to_byte(float v) {
  v = 0.0f < v ? v : 0.0f;
  v = v < 1.0f ? v : 1.0f;
  return std::uint32_t(v * 255.0f + 0.5f);
}

// Red, green, blue, alpha of 0 to 1 as a pixel 0xAARRGGBB.
std::uint32_t to_pixel(const float rgba[4]) {
  return to_byte(rgba[3]) << 24 | to_byte(rgba[0]) << 16 | to_byte(rgba[1]) << 8 | to_byte(rgba[2]);
}

// The nearest whole number (halves to even) of a value below 2^51 in
// size, without a call into the maths library: the sum with 1.5 x 2^52
// leaves no bits below the units.
std::int64_t nearest(double v) {
  constexpr double kShift = 6755399441055744.0;
  return std::int64_t((v + kShift) - kShift);
}

// x to the power n (n > 0) by squaring.
double power(double x, unsigned n) {
  double result = 1;
  while (n != 0) {
    if ((n & 1) != 0) result *= x;
    x *= x;
    n >>= 1;
  }
  return result;
}

// The first pixel whose centre (k + 1/2 pixels) is at or past the snapped
// place, and the last at or before it (shifts of negative numbers round
// down).
std::int64_t first_centre(std::int64_t place) {
  return ((place - (std::int64_t(1) << (kSubpixelBits - 1)) - 1) >> kSubpixelBits) + 1;
}
std::int64_t last_centre(std::int64_t place) {
  return (place - (std::int64_t(1) << (kSubpixelBits - 1))) >> kSubpixelBits;
}

std::int64_t centre_of(std::int64_t pixel) {
  return pixel * std::int64_t(kSubpixels) + std::int64_t(kSubpixels) / 2;
}

}  // namespace

// A triangle snapped to the subpixel grid and facing the eye
// (counter-clockwise with y up), with the box of the pixel centres it may
// cover within the drawn pixels. Its edges' functions are positive inside;
// a centre on an edge is the triangle's only where that is its left or
// bottom edge, so that of two triangles sharing the edge one fills it.
struct PreviewRaster::Snapped {
  std::int64_t x[3];
  std::int64_t y[3];
  std::int64_t twiceArea = 0;
  std::int64_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;
  // Edge k runs from corner k + 1 to corner k + 2, opposite corner k.
  std::int64_t dx[3];
  std::int64_t dy[3];
  std::int64_t bias[3];

  // False when nothing of it can show: turned away, without area, or over
  // no centre of the box.
  bool Make(const double* wx, const double* wy, int left, int bottom, int right, int top) {
    for (int i = 0; i < 3; ++i) {
      // Not a number, or clipped from beyond any number.
      if (!(std::abs(wx[i]) <= 2 * kGuardPixels && std::abs(wy[i]) <= 2 * kGuardPixels))
        return false;
      x[i] = nearest(wx[i] * kSubpixels);
      y[i] = nearest(wy[i] * kSubpixels);
    }
    twiceArea = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (twiceArea <= 0) return false;
    x0 = std::max<std::int64_t>(first_centre(std::min(std::min(x[0], x[1]), x[2])), left);
    x1 = std::min<std::int64_t>(last_centre(std::max(std::max(x[0], x[1]), x[2])), right - 1);
    y0 = std::max<std::int64_t>(first_centre(std::min(std::min(y[0], y[1]), y[2])), bottom);
    y1 = std::min<std::int64_t>(last_centre(std::max(std::max(y[0], y[1]), y[2])), top - 1);
    if (x1 < x0 || y1 < y0) return false;
    for (int k = 0; k < 3; ++k) {
      const int from = (k + 1) % 3, to = (k + 2) % 3;
      dx[k] = x[to] - x[from];
      dy[k] = y[to] - y[from];
      const bool owned = dy[k] < 0 || (dy[k] == 0 && dx[k] > 0);
      bias[k] = owned ? 0 : -1;
    }
    return true;
  }

  // Edge k's function at the centre of pixel (i, j).
  std::int64_t Edge(int k, std::int64_t i, std::int64_t j) const {
    const int from = (k + 1) % 3;
    return dx[k] * (centre_of(j) - y[from]) - dy[k] * (centre_of(i) - x[from]);
  }

  bool Covers(std::int64_t i, std::int64_t j) const {
    for (int k = 0; k < 3; ++k) {
      if (Edge(k, i, j) + bias[k] < 0) return false;
    }
    return true;
  }

  bool CoversACentre() const {
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostCentresTested) return true;
    for (std::int64_t j = y0; j <= y1; ++j) {
      for (std::int64_t i = x0; i <= x1; ++i) {
        if (Covers(i, j)) return true;
      }
    }
    return false;
  }
};

// A corner after lighting: its clip coordinates, colour and texture
// coordinate, and where it lands on the picture once it is within the
// clipping planes.
struct PreviewRaster::Vertex {
  double clip[4];
  float rgba[4];
  float uv[2];
  Window window;
};

// Drops what the renderer would fill no pixel of, exactly as it decides.
class PreviewRaster::Sieve : public TriangleSieve {
 public:
  explicit Sieve(const PreviewRaster& raster) : m_raster(raster) {}
  Place Locate(const float* xyz) const override {
    const Window w = m_raster.Place(xyz);
    if (!w.simple) return {};
    return {w.x, w.y, true};
  }
  bool Drops(const Place* corners) const override {
    double wx[3], wy[3];
    for (int i = 0; i < 3; ++i) {
      if (!corners[i].known) return false;
      wx[i] = corners[i].x;
      wy[i] = corners[i].y;
    }
    Snapped s;
    return !s.Make(wx, wy, m_raster.m_left, m_raster.m_bottom, m_raster.m_right, m_raster.m_top) ||
           !s.CoversACentre();
  }

 private:
  const PreviewRaster& m_raster;
};

PreviewRaster::PreviewRaster(int width, int height, const Eye& eye, const E6& extent,
                             std::uint32_t back, float alpha)
    : m_width(width), m_height(height) {
  if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) {
    m_failure = L"picture size " + std::to_wstring(width) + L" x " + std::to_wstring(height) +
                L" outside 1 to " + std::to_wstring(kLargestSide);
    return;
  }
  try {
    const std::uint32_t clear =
        to_byte(alpha) << 24 | (back & 0xFF) << 16 | (back & 0xFF00) | (back >> 16 & 0xFF);
    m_picture.Create(width, height);
    if (clear != 0) std::fill(m_picture.Pixels().begin(), m_picture.Pixels().end(), clear);
    m_depth.assign(m_picture.Pixels().size(), 1.0f);
  } catch (const std::bad_alloc&) {
    m_picture.Clear();
    m_depth.clear();
    m_failure =
        L"no memory for a picture of " + std::to_wstring(width) + L" x " + std::to_wstring(height);
    return;
  }
  const platform::Rect rect{0, 0, width, height};
  const SceneViewport viewport = Scene_Viewport(rect);
  m_viewX = viewport.x;
  m_viewY = viewport.y;
  m_viewW = viewport.width;
  m_viewH = viewport.height;
  m_left = std::max(viewport.x, 0);
  m_bottom = std::max(viewport.y, 0);
  m_right = std::min(viewport.x + viewport.width, width);
  m_top = std::min(viewport.y + viewport.height, height);
  m_guard = kGuardPixels / (4.0 * std::max({m_viewW, m_viewH, 1.0}));

  // gluLookAt's camera and glOrtho's or gluPerspective's volume.
  const SceneCamera camera = Scene_Camera(eye, extent);
  double forward[3] = {camera.to.x - camera.from.x, camera.to.y - camera.from.y,
                       camera.to.z - camera.from.z};
  const double up[3] = {camera.up.x, camera.up.y, camera.up.z};
  normalise(forward);
  double side[3];
  cross3(forward, up, side);
  normalise(side);
  double upright[3];
  cross3(side, forward, upright);
  const double from[3] = {camera.from.x, camera.from.y, camera.from.z};
  double view[4][4] = {};
  for (int c = 0; c < 3; ++c) {
    view[0][c] = side[c];
    view[1][c] = upright[c];
    view[2][c] = -forward[c];
  }
  for (int r = 0; r < 3; ++r) view[r][3] = -dot3(view[r], from);
  view[3][3] = 1;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) m_view[r][c] = view[r][c];
  }

  const SceneVolume volume = Scene_Volume(eye, extent, rect, 1.0);
  const double n = volume.nearPlane, f = volume.farPlane;
  double projection[4][4] = {};
  if (volume.parallel) {
    const double l = volume.left, r = volume.right, b = volume.bottom, t = volume.top;
    projection[0][0] = 2 / (r - l);
    projection[0][3] = -(r + l) / (r - l);
    projection[1][1] = 2 / (t - b);
    projection[1][3] = -(t + b) / (t - b);
    projection[2][2] = -2 / (f - n);
    projection[2][3] = -(f + n) / (f - n);
    projection[3][3] = 1;
  } else {
    const double cot = 1 / std::tan(volume.fovyDegrees / 2 * 3.141592653589793 / 180.0);
    projection[0][0] = cot;
    projection[1][1] = cot;
    projection[2][2] = (f + n) / (n - f);
    projection[2][3] = 2 * f * n / (n - f);
    projection[3][2] = -1;
  }
  multiply(projection, view, m_clip);

  // The light's position, as OpenGL keeps it, through the camera; a light
  // at infinity (w 0) shines along it, and its half vector is the same for
  // every corner, the viewer being at infinity too.
  const SceneLight light = Scene_Light(&eye.eye);
  m_positional = light.position[3] != 0;
  for (int r = 0; r < 3; ++r) {
    m_light[r] = m_view[r][0] * light.position[0] + m_view[r][1] * light.position[1] +
                 m_view[r][2] * light.position[2] + m_view[r][3] * light.position[3];
  }
  if (m_positional) {
    for (double& c : m_light) c /= light.position[3];
  } else {
    normalise(m_light);
    for (int r = 0; r < 3; ++r) m_half[r] = m_light[r] + (r == 2 ? 1.0 : 0.0);
    normalise(m_half);
  }
  for (int c = 0; c < 3; ++c) {
    m_ambient[c] = kSceneAmbient * kMaterialAmbient + light.ambient[c] * kMaterialAmbient;
    m_diffuse[c] = light.diffuse[c];
  }
  m_specular = light.specular;
}

void PreviewRaster::ToClip(const float* xyz, double clip[4]) const {
  for (int r = 0; r < 4; ++r) {
    clip[r] = m_clip[r][0] * xyz[0] + m_clip[r][1] * xyz[1] + m_clip[r][2] * xyz[2] + m_clip[r][3];
  }
}

PreviewRaster::Window PreviewRaster::OnPicture(const double clip[4]) const {
  Window w;
  w.invW = 1 / clip[3];
  w.x = (clip[0] * w.invW + 1) * m_viewW / 2 + m_viewX;
  w.y = (clip[1] * w.invW + 1) * m_viewH / 2 + m_viewY;
  w.z = (clip[2] * w.invW + 1) / 2;
  return w;
}

PreviewRaster::Window PreviewRaster::Place(const double clip[4]) const {
  if (!(clip[3] > 0)) return {};
  Window w = OnPicture(clip);
  w.simple = clip[2] >= -clip[3] && clip[2] <= clip[3] && std::abs(w.x) <= kGuardPixels &&
             std::abs(w.y) <= kGuardPixels;
  return w;
}

PreviewRaster::Window PreviewRaster::Place(const float* xyz) const {
  double clip[4];
  ToClip(xyz, clip);
  return Place(clip);
}

void PreviewRaster::SetColour(const float rgb[3], const Texture* texture) {
  std::copy(rgb, rgb + 3, m_colour);
  m_texels = nullptr;
  m_texture.reset();
  if (texture == nullptr || texture->GetARGB() == nullptr || texture->GetWidth() == 0 ||
      texture->GetHeight() == 0)
    return;
  // Prepared as OpenGL is handed it.
  m_texture.emplace(*texture);
  m_texture->ScalePow2();
  m_texels = m_texture->GetABGR();
  m_texWidth = int(m_texture->GetWidth());
  m_texHeight = int(m_texture->GetHeight());
  if (m_texWidth < 1 || m_texHeight < 1) m_texels = nullptr;
}

void PreviewRaster::LitColour(const float* normal, const float* xyz, float rgba[4]) const {
  double n[3];
  for (int r = 0; r < 3; ++r) {
    n[r] = m_view[r][0] * normal[0] + m_view[r][1] * normal[1] + m_view[r][2] * normal[2];
  }
  const double* toLight = m_light;
  const double* half = m_half;
  double towards[3], between[3];
  if (m_positional) {
    for (int r = 0; r < 3; ++r) {
      towards[r] = m_light[r] - (m_view[r][0] * xyz[0] + m_view[r][1] * xyz[1] +
                                 m_view[r][2] * xyz[2] + m_view[r][3]);
    }
    normalise(towards);
    for (int r = 0; r < 3; ++r) between[r] = towards[r] + (r == 2 ? 1.0 : 0.0);
    normalise(between);
    toLight = towards;
    half = between;
  }
  const double facing = dot3(n, toLight);
  double shine = 0;
  if (m_specular && facing > 0) {
    const double h = dot3(n, half);
    shine = h > 0 ? power(h, kShininess) * kLightSpecular : 0;
  }
  const double diffuse = std::max(facing, 0.0);
  for (int c = 0; c < 3; ++c) {
    const double value = m_ambient[c] + diffuse * m_diffuse[c] * m_colour[c] + shine;
    rgba[c] = float(std::clamp(value, 0.0, 1.0));
  }
  rgba[3] = 1.0f;
}

void PreviewRaster::Texel(double u, double v, float rgba[4]) const {
  const auto wrap = [](double t, int size) {
    double at = std::floor(t * size);
    if (!std::isfinite(at)) return 0;
    at -= size * std::floor(at / size);
    return std::clamp(int(at), 0, size - 1);
  };
  const std::uint32_t texel = m_texels[std::size_t(wrap(v, m_texHeight)) * std::size_t(m_texWidth) +
                                       std::size_t(wrap(u, m_texWidth))];
  for (int c = 0; c < 4; ++c) rgba[c] = float((texel >> (8 * c)) & 0xFF) / 255.0f;
}

void PreviewRaster::Put(int x, int y, double depth, const float rgba[4]) {
  const std::size_t at = std::size_t(y) * std::size_t(m_width) + std::size_t(x);
  const float z = float(std::clamp(depth, 0.0, 1.0));
  if (!(z < m_depth[at])) return;
  m_depth[at] = z;
  m_picture.Pixels()[at] = to_pixel(rgba);
}

void PreviewRaster::Triangles(std::span<const float> positions, std::span<const float> normals,
                              std::span<const float> uvs) {
  const std::size_t count = positions.size() / 9;
  for (std::size_t t = 0; t < count; ++t) {
    const float* const xyz[3] = {&positions[9 * t], &positions[9 * t + 3], &positions[9 * t + 6]};
    const float* const normal[3] = {&normals[9 * t], &normals[9 * t + 3], &normals[9 * t + 6]};
    if (uvs.empty()) {
      const float* const none[3] = {nullptr, nullptr, nullptr};
      Triangle(xyz, normal, none);
    } else {
      const float* const uv[3] = {&uvs[6 * t], &uvs[6 * t + 2], &uvs[6 * t + 4]};
      Triangle(xyz, normal, uv);
    }
  }
}

void PreviewRaster::Triangle(const float* const xyz[3], const float* const normal[3],
                             const float* const uv[3]) {
  Vertex v[3];
  bool simple = true;
  for (int i = 0; i < 3; ++i) {
    ToClip(xyz[i], v[i].clip);
    v[i].window = Place(v[i].clip);
    simple = simple && v[i].window.simple;
  }
  // A triangle needing no clipping is snapped once, before its corners are
  // lit: one that shows nothing costs no lighting.
  Snapped s;
  if (simple && !Snap(v[0], v[1], v[2], s)) return;
  for (int i = 0; i < 3; ++i) {
    LitColour(normal[i], xyz[i], v[i].rgba);
    v[i].uv[0] = uv[i] != nullptr ? uv[i][0] : 0.0f;
    v[i].uv[1] = uv[i] != nullptr ? uv[i][1] : 0.0f;
  }
  if (simple) {
    Fill(s, v[0], v[1], v[2]);
    return;
  }
  // Clipped to both planes and to the box near the picture, corners and
  // their colours met on the way as the clip coordinates' mixes.
  std::vector<Vertex> polygon(v, v + 3), next;
  const double g = m_guard;
  using Distance = double (*)(const double* c, double k);
  const Distance planes[] = {
      [](const double* c, double) { return c[2] + c[3]; },
      [](const double* c, double) { return c[3] - c[2]; },
      [](const double* c, double k) { return k * c[3] - c[0]; },
      [](const double* c, double k) { return k * c[3] + c[0]; },
      [](const double* c, double k) { return k * c[3] - c[1]; },
      [](const double* c, double k) { return k * c[3] + c[1]; },
  };
  for (const Distance side : planes) {
    next.clear();
    for (std::size_t i = 0; i < polygon.size(); ++i) {
      const Vertex& a = polygon[i];
      const Vertex& b = polygon[(i + 1) % polygon.size()];
      const double da = side(a.clip, g), db = side(b.clip, g);
      if (da >= 0) next.push_back(a);
      if ((da >= 0) != (db >= 0)) {
        const double t = da / (da - db);
        Vertex m;
        for (int r = 0; r < 4; ++r) m.clip[r] = a.clip[r] + t * (b.clip[r] - a.clip[r]);
        for (int c = 0; c < 4; ++c) m.rgba[c] = float(a.rgba[c] + t * (b.rgba[c] - a.rgba[c]));
        for (int c = 0; c < 2; ++c) m.uv[c] = float(a.uv[c] + t * (b.uv[c] - a.uv[c]));
        next.push_back(m);
      }
    }
    polygon.swap(next);
    if (polygon.size() < 3) return;
  }
  for (Vertex& corner : polygon) corner.window = OnPicture(corner.clip);
  for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
    if (Snap(polygon[0], polygon[i], polygon[i + 1], s))
      Fill(s, polygon[0], polygon[i], polygon[i + 1]);
  }
}

bool PreviewRaster::Snap(const Vertex& a, const Vertex& b, const Vertex& c, Snapped& s) const {
  const double wx[3] = {a.window.x, b.window.x, c.window.x};
  const double wy[3] = {a.window.y, b.window.y, c.window.y};
  return s.Make(wx, wy, m_left, m_bottom, m_right, m_top);
}

void PreviewRaster::Fill(const Snapped& s, const Vertex& a, const Vertex& b, const Vertex& c) {
  const Vertex* v[3] = {&a, &b, &c};
  const double wx[3] = {a.window.x, b.window.x, c.window.x};
  const double wy[3] = {a.window.y, b.window.y, c.window.y};
  if ((s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1) >= kLargeBox && FilledBefore(a, b, c)) return;
  // What is interpolated, each over w for the perspective: depth (not over
  // w), 1 / w, the colour's four channels and the texture coordinate.
  constexpr int kValues = 8;
  double values[3][kValues];
  for (int k = 0; k < 3; ++k) {
    const double q = v[k]->window.invW;
    values[k][0] = v[k]->window.z;
    values[k][1] = q;
    for (int ch = 0; ch < 4; ++ch) values[k][2 + ch] = v[k]->rgba[ch] * q;
    values[k][6] = v[k]->uv[0] * q;
    values[k][7] = v[k]->uv[1] * q;
  }
  // Each value as a plane over the pixels: at the box's first centre, and
  // its steps a pixel across and up. The planes go through the corners'
  // places before they were snapped, as OpenGL's do, unless the triangle
  // was too thin to tell its plane from those; then through the snapped
  // corners.
  const double e1x = wx[1] - wx[0], e1y = wy[1] - wy[0];
  const double e2x = wx[2] - wx[0], e2y = wy[2] - wy[0];
  const double twiceArea = e1x * e2y - e2x * e1y;
  const bool unsnapped = std::abs(twiceArea) >= kLeastPlaneArea;
  const double cx = double(s.x0) + 0.5 - wx[0], cy = double(s.y0) + 0.5 - wy[0];
  const double perArea = 1.0 / double(s.twiceArea);
  const std::int64_t step = std::int64_t(kSubpixels);
  double at[kValues] = {}, across[kValues] = {}, up[kValues] = {};
  for (int n = 0; n < kValues; ++n) {
    if (unsnapped) {
      const double d1 = values[1][n] - values[0][n], d2 = values[2][n] - values[0][n];
      across[n] = (d1 * e2y - d2 * e1y) / twiceArea;
      up[n] = (d2 * e1x - d1 * e2x) / twiceArea;
      at[n] = values[0][n] + across[n] * cx + up[n] * cy;
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      at[n] += double(s.Edge(k, s.x0, s.y0)) * perArea * values[k][n];
      across[n] += double(-s.dy[k] * step) * perArea * values[k][n];
      up[n] += double(s.dx[k] * step) * perArea * values[k][n];
    }
  }
  const bool textured = m_texels != nullptr;
  // Seen in parallel, every corner has the same w, and so every pixel.
  const bool parallel = a.window.invW == b.window.invW && a.window.invW == c.window.invW;
  const double perW = 1.0 / a.window.invW;
  for (std::int64_t j = s.y0; j <= s.y1; ++j) {
    // The row's run of covered centres, from each edge's function, which
    // falls or rises by a whole step a pixel.
    std::int64_t first = s.x0, last = s.x1;
    for (int k = 0; k < 3 && first <= last; ++k) {
      const std::int64_t e = s.Edge(k, s.x0, j) + s.bias[k];
      const std::int64_t fall = s.dy[k] * step;
      if (fall == 0) {
        if (e < 0) last = first - 1;
      } else if (fall > 0) {
        if (e < 0) {
          last = first - 1;
        } else {
          last = std::min(last, s.x0 + e / fall);
        }
      } else if (e < 0) {
        first = std::max(first, s.x0 + (-e + (-fall) - 1) / (-fall));
      }
    }
    if (first > last) continue;
    // The values at the run's first centre, stepped across it.
    const double rows = double(j - s.y0), columns = double(first - s.x0);
    double value[kValues];
    for (int n = 0; n < kValues; ++n) value[n] = at[n] + rows * up[n] + columns * across[n];
    std::uint32_t* pixels = m_picture.Pixels().data() + std::size_t(j) * std::size_t(m_width);
    float* depths = m_depth.data() + std::size_t(j) * std::size_t(m_width);
    for (std::int64_t i = first; i <= last; ++i) {
      // Below 0 as 0, above 1 and not a number as 1, which never passes.
      double depth = 0.0 < value[0] ? value[0] : 0.0;
      depth = depth < 1.0 ? depth : 1.0;
      const float z = float(depth);
      if (z < depths[i]) {
        const double w = parallel ? perW : 1.0 / value[1];
        float rgba[4];
        for (int ch = 0; ch < 4; ++ch) rgba[ch] = float(value[2 + ch] * w);
        if (textured) {
          float texel[4];
          Texel(value[6] * w, value[7] * w, texel);
          for (int ch = 0; ch < 4; ++ch) rgba[ch] *= texel[ch];
        }
        depths[i] = z;
        pixels[i] = to_pixel(rgba);
      }
      for (int n = 0; n < kValues; ++n) value[n] += across[n];
    }
  }
}

bool PreviewRaster::FilledBefore(const Vertex& a, const Vertex& b, const Vertex& c) {
  std::array<double, 12> places;
  double* at = places.data();
  for (const Vertex* v : {&a, &b, &c}) {
    for (const double value : {v->window.x, v->window.y, v->window.z, v->window.invW})
      *at++ = value;
  }
  // FNV-1a over the places' bytes: equal bytes, not equal numbers, tell
  // the same fill.
  std::uint64_t hash = 14695981039346656037ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(places.data());
  for (std::size_t i = 0; i < sizeof(places); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  // Slots start at places no fill has.
  if (m_filled.empty()) m_filled.assign(kFilledKept, places_of_none());
  std::array<double, 12>& slot = m_filled[hash % kFilledKept];
  if (std::memcmp(slot.data(), places.data(), sizeof(places)) == 0) return true;
  slot = places;
  return false;
}

void PreviewRaster::Line(const P3& s, const P3& e) {
  const float ends[2][3] = {{float(s.x), float(s.y), float(s.z)},
                            {float(e.x), float(e.y), float(e.z)}};
  double clip[2][4];
  for (int i = 0; i < 2; ++i) ToClip(ends[i], clip[i]);
  // The part of the segment within both planes and the box near the picture.
  double from = 0, to = 1;
  const double g = m_guard;
  const auto keep = [&](double d0, double d1) {
    if (d0 < 0 && d1 < 0) return false;
    if (d0 < 0) from = std::max(from, d0 / (d0 - d1));
    if (d1 < 0) to = std::min(to, d0 / (d0 - d1));
    return from <= to;
  };
  const double* a = clip[0];
  const double* b = clip[1];
  if (!keep(a[2] + a[3], b[2] + b[3]) || !keep(a[3] - a[2], b[3] - b[2]) ||
      !keep(g * a[3] - a[0], g * b[3] - b[0]) || !keep(g * a[3] + a[0], g * b[3] + b[0]) ||
      !keep(g * a[3] - a[1], g * b[3] - b[1]) || !keep(g * a[3] + a[1], g * b[3] + b[1]))
    return;
  double p[2][3];
  for (int i = 0; i < 2; ++i) {
    const double t = i == 0 ? from : to;
    double c[4];
    for (int r = 0; r < 4; ++r) c[r] = a[r] + t * (b[r] - a[r]);
    p[i][0] = (c[0] / c[3] + 1) * m_viewW / 2 + m_viewX;
    p[i][1] = (c[1] / c[3] + 1) * m_viewH / 2 + m_viewY;
    p[i][2] = (c[2] / c[3] + 1) / 2;
  }
  for (const double* end : p) {
    if (!(std::abs(end[0]) <= 2 * kGuardPixels && std::abs(end[1]) <= 2 * kGuardPixels)) return;
  }
  float rgba[4] = {m_colour[0], m_colour[1], m_colour[2], 1.0f};
  // A line has no texture coordinates of its own: the texture's first texel
  // colours it, as OpenGL's first current coordinate does.
  if (m_texels != nullptr) {
    float texel[4];
    Texel(0, 0, texel);
    for (int ch = 0; ch < 4; ++ch) rgba[ch] *= texel[ch];
  }
  // One pixel a column (or row, for a steep line) whose centre the line
  // passes from its start up to its end, which is left to the next line.
  const int major = std::abs(p[1][0] - p[0][0]) >= std::abs(p[1][1] - p[0][1]) ? 0 : 1;
  const int minor = 1 - major;
  const double length = p[1][major] - p[0][major];
  if (length == 0) return;
  const int lowEdge[2] = {m_left, m_bottom};
  const int highEdge[2] = {m_right, m_top};
  const double start = std::min(p[0][major], p[1][major]);
  const double end = std::max(p[0][major], p[1][major]);
  auto first = std::int64_t(std::ceil(start - 0.5));
  auto last = std::int64_t(std::ceil(end - 0.5)) - 1;
  if (length < 0) {
    first = std::int64_t(std::floor(start - 0.5)) + 1;
    last = std::int64_t(std::floor(end - 0.5));
  }
  first = std::max<std::int64_t>(first, lowEdge[major]);
  last = std::min<std::int64_t>(last, highEdge[major] - 1);
  for (std::int64_t k = first; k <= last; ++k) {
    const double t = (double(k) + 0.5 - p[0][major]) / length;
    const double across = p[0][minor] + t * (p[1][minor] - p[0][minor]);
    const auto m = std::int64_t(std::floor(across));
    if (m < lowEdge[minor] || m >= highEdge[minor]) continue;
    const double depth = p[0][2] + t * (p[1][2] - p[0][2]);
    if (major == 0) {
      Put(int(k), int(m), depth, rgba);
    } else {
      Put(int(m), int(k), depth, rgba);
    }
  }
}

void PreviewRaster::DrawMesh(const d3D_PgonsA& source) {
  if (!Ready()) return;
  d3D_PgonsA split;
  const d3D_PgonsA& mesh = PgonsA_InTriangles(source, &split);
  const bool asTriangles = &mesh == &source || PgonsA_AllTriangles(split);
  const Sieve sieve(*this);
  MessageMFC progress(L"PgonsA_Draw ... ", std::uint32_t(mesh.GetCount()));
  for (const d3D_Pgons1& stored : mesh.PartList()) {
    progress.SetBarInc();
    const d3D_Pgons1* part = &stored;
    d3D_Pgons1 withUV;
    const std::optional<Texture> texture = PgonsA_PartTexture(stored);
    float rgb[3];
    if (texture) {
      PgonsA_TexturedColour(rgb);
      // Generated coordinates matter only where a texture shows them.
      if (PgonsA_LacksTexUV(stored)) {
        withUV = stored;
        withUV.CalcTexUV(P2(100, 100));
        part = &withUV;
      }
    } else {
      PgonsA_PartColour(stored.GetColor(), rgb);
    }
    SetColour(rgb, texture ? &*texture : nullptr);
    const bool textured = texture.has_value();
    const auto polygons = std::uint32_t(part->Polys().size());
    progress.SetBarMax(progress.GetBarMax() + polygons);
    const auto take = [this](std::span<const float> positions, std::span<const float> normals,
                             std::span<const float> uvs) { Triangles(positions, normals, uvs); };
    if (asTriangles) {
      PgonsA_ForEachCornerBatch(*part, true, textured, PgonsA_Dropped(*part, sieve), take);
    } else {
      // Polygons the split left whole are filled as fans from their first
      // corner.
      for (const Pi3A& poly : part->Polys()) {
        const Pi3* corners = poly.GetData();
        for (int k = 1; k + 1 < poly.GetCount(); ++k) {
          float xyz[3][3], normal[3][3], uv[3][2];
          const Pi3 fan[3] = {corners[0], corners[k], corners[k + 1]};
          for (int i = 0; i < 3; ++i) {
            const P3 p = part->Positions()[fan[i].x];
            const P3 n = part->Normals()[fan[i].y];
            const P2 t = part->TexUVs()[fan[i].z];
            const float values[8] = {float(p.x), float(p.y), float(p.z), float(n.x),
                                     float(n.y), float(n.z), float(t.x), float(t.y)};
            std::copy(values, values + 3, xyz[i]);
            std::copy(values + 3, values + 6, normal[i]);
            std::copy(values + 6, values + 8, uv[i]);
          }
          const float* const xyzs[3] = {xyz[0], xyz[1], xyz[2]};
          const float* const normals[3] = {normal[0], normal[1], normal[2]};
          const float* const uvs[3] = {uv[0], uv[1], uv[2]};
          Triangle(xyzs, normals, uvs);
        }
      }
    }
    progress.SetBarCount(progress.GetBarCount() + polygons);
    const Pi2A& lines = part->Lines();
    for (int i = 0; i < lines.GetCount(); ++i) {
      const Pi2 line = lines[i];
      Line(part->Positions()[line.x], part->Positions()[line.y]);
    }
  }
  progress.Reset();
}

bool PreviewRaster::DrawStream(TriangleStream& stream) {
  if (!Ready()) return false;
  const Sieve sieve(*this);
  return stream.ForEachSeenBatch(sieve, [this](const TriangleBatch& batch) {
    float rgb[3];
    PgonsA_PartColour(batch.color, rgb);
    SetColour(rgb, nullptr);
    Triangles(batch.positions, batch.normals, {});
  });
}

q_DIB PreviewRaster::TakePicture() {
  m_depth = std::vector<float>();
  return std::move(m_picture);
}
