// The set-up of a rendering as plain numbers: the viewport, the view volume,
// the camera and light 0 that OpGL hands to OpenGL, and that the preview
// pictures' own renderer takes as they are, so that both see a model alike.
#pragma once

#include "geometry/eye.h"
#include "geometry/point.h"
#include "platform/host.h"

class EnvOpenGL;

// A viewport in pixels, from its lower left corner.
struct SceneViewport {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The square viewport of the larger side, centred on rect.
SceneViewport Scene_Viewport(const platform::Rect& rect);

// A parallel box (glOrtho's sides) or a perspective of a vertical angle
// with a square aspect (gluPerspective's), between two planes.
struct SceneVolume {
  bool parallel = true;
  double left = 0, right = 0, bottom = 0, top = 0;
  double fovyDegrees = 0;
  double nearPlane = 0, farPlane = 0;
};

// The parallel or perspective volume that holds the extent enlarged by
// "OrthoExtentZoom" x scaleExt, within rect in both directions.
SceneVolume Scene_Volume(const Eye& eye, const E6& extent, const platform::Rect& rect,
                         double scaleExt);

// gluLookAt's three points: the camera at the eye offset from the target
// (the parallel eye looks at the target less the extent's centre), z up
// unless looking along z.
struct SceneCamera {
  P3 from;
  P3 to;
  P3 up;
};
SceneCamera Scene_Camera(const Eye& eye, const E6& extent);

// Light 0 from the settings, at lPosition when given, and the specular
// material that goes with it: white with a shininess of 100, or none for a
// light on an axis or axis plane.
struct SceneLight {
  float ambient[4];
  float diffuse[4];
  float position[4];
  bool specular = true;
};
SceneLight Scene_Light(const P3* lPosition);

// The display options, read once per process from the suite-wide settings.
EnvOpenGL& Scene_DisplayOptions();
