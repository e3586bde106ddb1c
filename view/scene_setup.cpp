#include "view/scene_setup.h"

#include "settings/env.h"
#include "settings/profile.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const wchar_t* kSection981020 = L"OpenGL\\981020";

// The square viewport overhangs the shorter side of a client area that is
// not square, so a picture that fills the square on the model's longer side
// would lose the model's ends on that side. This is how much wider the
// picture must be for the model's projected box to fit the client area in
// both directions, as the line display's fitting does; 1 when it fits already.
double OverhangFactor(const R4& box, const platform::Rect& rect) {
  const double w = rect.right - rect.left;
  const double h = rect.bottom - rect.top;
  const double bw = box.r - box.l;
  const double bh = box.t - box.b;
  const double side = std::max(bw, bh);
  if (w <= 0 || h <= 0 || !(side > 0)) return 1.0;
  const double square = std::max(w, h);
  return std::max({1.0, bw / side * square / w, bh / side * square / h});
}

}  // namespace

EnvOpenGL& Scene_DisplayOptions() {
  static EnvOpenGL env(Profile::GetReg_Common().c_str());
  return env;
}

SceneViewport Scene_Viewport(const platform::Rect& rect) {
  const int w = rect.right - rect.left;
  const int h = rect.bottom - rect.top;
  SceneViewport v;
  if (w >= h) {
    v.x = rect.left;
    v.y = h / 2 - w / 2;
    v.width = rect.right - v.x;
    v.height = (w / 2 + h / 2) - v.y;
  } else {
    v.x = w / 2 - h / 2;
    v.y = rect.top;
    v.width = (w / 2 + h / 2) - v.x;
    v.height = rect.bottom - v.y;
  }
  return v;
}

SceneVolume Scene_Volume(const Eye& eye, const E6& extent, const platform::Rect& rect,
                         double scaleExt) {
  const P3 centre = extent.M();
  const double diagonal = extent.min.Distance(extent.max);
  const double distance = eye.eye.Distance(centre);
  SceneVolume volume;
  volume.nearPlane = distance - diagonal;
  volume.farPlane = distance + diagonal;
  if (volume.nearPlane <= 0) volume.nearPlane = 0.1;
  if (volume.farPlane <= 0) volume.farPlane = diagonal;
  const double zoom = Scene_DisplayOptions().GetExtentZoomF() * scaleExt;
  const E6 scaled = extent.Zoom(zoom, centre);
  const R4 lbrt = Prj(eye).GetLBRT(scaled);
  const double overhang = OverhangFactor(lbrt, rect);
  volume.parallel = eye.type == 'P';
  if (volume.parallel) {
    // A square about the box's middle, of its longer side.
    const double half = std::max(lbrt.r - lbrt.l, lbrt.t - lbrt.b) / 2 * overhang;
    const double middleX = (lbrt.l + lbrt.r) / 2, middleY = (lbrt.b + lbrt.t) / 2;
    volume.left = middleX - half;
    volume.right = middleX + half;
    volume.bottom = middleY - half;
    volume.top = middleY + half;
  } else {
    const double halfAngle = std::atan(std::tan(eye.GetViewAngle(scaled) / 2) * overhang);
    volume.fovyDegrees = 2 * halfAngle * 180.0 / 3.141592653589793;
  }
  return volume;
}

SceneCamera Scene_Camera(const Eye& eye, const E6& extent) {
  P3 target = eye.target;
  if (eye.type == 'P') target = target - extent.M();
  const P3 up = eye.eye.x == 0 && eye.eye.y == 0 ? P3(0, 1, 0) : P3(0, 0, 1);
  return {eye.eye + target, target, up};
}

SceneLight Scene_Light(const P3* lPosition) {
  Profile own(L"");
  auto read = [&](const wchar_t* key, double def) {
    return float(own.GetFlt(kSection981020, key, def));
  };
  SceneLight light{{read(L"Light0AmbientR", 0.6), read(L"Light0AmbientG", 0.6),
                    read(L"Light0AmbientB", 0.6), read(L"Light0AmbientA", 1.0)},
                   {read(L"Light0DiffuseR", 1.0), read(L"Light0DiffuseG", 1.0),
                    read(L"Light0DiffuseB", 1.0), read(L"Light0DiffuseA", 1.0)},
                   {read(L"Light0PositionX", 1.0), read(L"Light0PositionY", 1.0),
                    read(L"Light0PositionZ", 1.0), read(L"Light0PositionW", 0.0)}};
  if (lPosition != nullptr) {
    light.position[0] = float(lPosition->x);
    light.position[1] = float(lPosition->y);
    light.position[2] = float(lPosition->z);
  }
  const float* p = light.position;
  light.specular = !((p[0] == 0 && (p[1] == 0 || p[2] == 0)) || (p[1] == 0 && p[2] == 0));
  return light;
}
