// The mapping of a drawing's 2D coordinates (model units, y up) to device
// pixels (y down in a window) and back, with the view commands full view,
// zoom and pan, and an optional rotation about the device centre.
#pragma once

#include <cstdint>

#include "geometry/point.h"

class Scale {
 public:
  Scale();
  Scale(std::int32_t dx2, std::int32_t dy2);
  Scale(std::int32_t dx1, std::int32_t dy1, std::int32_t dx2, std::int32_t dy2);
  Scale(std::int32_t dx2, std::int32_t dy2, double l, double b, double r, double t);
  Scale(std::int32_t dx1, std::int32_t dy1, std::int32_t dx2, std::int32_t dy2, double l, double b,
        double r, double t);

  // Model to device, rotation included.
  P2 PsD(double px, double py) const;
  P2 PsD(const P2& p) const { return PsD(p.x, p.y); }
  // Device points: PsD truncated toward zero (saturated to the 32-bit range).
  Pi2 Ps(double px, double py) const;
  Pi2 Ps(const P2& p) const { return Ps(p.x, p.y); }
  std::int32_t Xs(double px) const;
  std::int32_t Ys(double py) const;
  // Sizes rather than positions: no offset, no rotation.
  Pi2 PsF(double px, double py) const;
  Pi2 PsF(const P2& p) const { return PsF(p.x, p.y); }
  double XsF(double px) const { return s * px * sx; }
  double YsF(double py) const { return s * py * sy; }

  // Device to model; the rotation is not undone.
  P2 Sp(double X, double Y) const { return P2(Sx(X), Sy(Y)); }
  P2 Sp(const Pi2& p) const { return Sp(p.x, p.y); }
  double Sx(double X) const { return (X - (sd.l + x)) / s / sx; }
  double Sy(double Y) const { return (Y - (sd.b - y)) / s / sy; }
  P2 SpF(double X, double Y) const { return P2(SxF(X), SyF(Y)); }
  double SxF(double X) const { return X / s / sx; }
  double SyF(double Y) const { return Y / s / sy; }

  double S() const { return s; }
  // Degrees, 0 when not rotated.
  double GetRotate() const { return rotated ? angle * sy : 0.0; }
  static double GetI();
  static double GetO();

  int Set(const Ri4& sd_, const R4& od_);
  int Set(const Ri4& sd_, double l, double b, double r, double t);
  // The corners are taken as given, not reordered.
  int Set(const Ri4& sd_, const P2& lb, const P2& rt);
  int Set(std::int32_t dx2, std::int32_t dy2, const R4& od_);
  int Set(std::int32_t dx2, std::int32_t dy2, double l, double b, double r, double t);
  int Set(std::int32_t dx1, std::int32_t dy1, std::int32_t dx2, std::int32_t dy2, const R4& od_);
  int Set(std::int32_t dx1, std::int32_t dy1, std::int32_t dx2, std::int32_t dy2, double l,
          double b, double r, double t);
  int SetSD(const Ri4& sd_);
  int SetSD(std::int32_t dx1, std::int32_t dy1, std::int32_t dx2, std::int32_t dy2);
  int SetOD(const R4& od_);
  int SetOD(double l, double b, double r, double t);
  int SetSXY(double s_, double x_, double y_);
  // Sets the scale and makes a model point coincide with a device point:
  // 0 the centres, 1 to 4 the corners; resets the pan offset.
  int SetS(double s_, int refPoint);

  // Class-wide factors of full view, zoom in and zoom out; 0 and no change
  // for a factor that would not fit, shrink or enlarge the view.
  static int SetF(double sf);
  static int SetI(double si);
  static int SetO(double so);
  // Stops at the first refusal; the factors set before it stay set.
  static int SetFIO(double sf, double si, double so);

  // Degrees; the sine and cosine are exact on the 30-degree grid.
  int SetRotate(double deg);

  // Fits the model rectangle into the device rectangle; 0 for a single-point
  // model rectangle, which leaves the scale unchanged.
  int Calc();
  int ZoomFull() { return Calc(); }
  // Recomputes the offset from the scale, the pan offset and the rectangles.
  int Zoom();
  // The device point becomes the centre.
  int Pan(std::int32_t x_, std::int32_t y_);
  int Pan(const Pi2& p) { return Pan(p.x, p.y); }
  int Zoom(std::int32_t x_, std::int32_t y_, double ratio);
  int ZoomIn(std::int32_t x_, std::int32_t y_);
  int ZoomIn(const Pi2& p) { return ZoomIn(p.x, p.y); }
  int ZoomOut(std::int32_t x_, std::int32_t y_);
  int ZoomOut(const Pi2& p) { return ZoomOut(p.x, p.y); }
  // Scale only; the caller follows with Zoom().
  int ZoomIn();
  int ZoomOut();
  // Into a dragged rectangle, all of which stays visible.
  int ZoomIn(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  int ZoomIn(const Pi2& p1, const Pi2& p2) { return ZoomIn(p1.x, p1.y, p2.x, p2.y); }
  int ZoomIn(const Ri4& r) { return ZoomIn(r.l, r.b, r.r, r.t); }

  // Radians, sine and cosine follow from the angle and are not compared.
  int operator==(const Scale& o) const;

 private:
  // Scale and pan offset by f; the offset is left for Zoom().
  int Magnify(double f);

  double s = 1.0;   // pixels per model unit
  double sx = 1.0;  // 1 or -1: device axis against model axis
  double sy = 1.0;
  double x = 0.0;  // offset of the mapping in pixels
  double y = 0.0;
  R4 od{0, 0, 100, 100};   // model rectangle of the full view
  Ri4 sd{0, 0, 640, 400};  // device rectangle (t < b in a window)
  Ri4 sd0;                 // device rectangle at the last pan or zoom
  double dx = 0.0;         // pan offset in pixels
  double dy = 0.0;
  std::int32_t rotated = 0;
  double angle = 0.0;  // degrees
  double rad = 0.0;
  double sine = 0.0;
  double cosine = 1.0;
};
