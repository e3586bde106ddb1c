// The view definition (where the eye stands relative to the point it looks
// at, the kind of projection, the named standard view) and the projection
// that turns model points (z up) into 2D points with a depth.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/matrix.h"
#include "geometry/point.h"

// Character codes: 'P' parallel, '2' perspective without tilt, '3' with tilt.
using EyeType = std::int32_t;
// Character code of a named standard view, 'o' for none.
using EyeKind = std::int32_t;

// Perspective factors of the projection; never changed.
inline constexpr double PRJ_K = 6.0;
inline constexpr double PRJ_H = 10000.0;

class Eye {
 public:
  P3 eye;  // offset of the eye point from the target
  EyeType type;
  EyeKind kind;
  P3 target;

  Eye();
  explicit Eye(EyeKind k);
  Eye(const P3& e, EyeType t, const P3& tgt);
  Eye(const Eye&) = default;

  // The kind is recomputed from the copied values, not copied.
  Eye& operator=(const Eye& o);
  Eye& operator=(const P3& e);

  int SetEye(const P3& e, EyeType t, const P3& tgt);
  int SetType(EyeType t);
  int SetTarget(const P3& tgt);
  // A kind not among the presets gets the offset of "StdR" but keeps k.
  int Set(EyeKind k);
  // Exact, case-sensitive preset names ("StdR", "PlnF", ...); 0 when unknown.
  int Set(const std::wstring& name);

  EyeType GetType() const { return type; }
  EyeKind GetKind() const { return kind; }
  P3 GetTarget() const { return target; }
  P3 GetEyePoint() const { return target + eye; }

  // The kind is derived data and is not compared.
  bool operator==(const Eye& o) const;
  bool operator!=(const Eye& o) const { return !(*this == o); }

  // Only parallel views carry a preset kind; a direction that is not
  // exactly a preset's gets 'o'.
  int UpdateKind();

  // Direction seen from above, in [0, 2pi).
  double GetAngleXY() const;
  // Elevation in the y-z plane, in (-pi, pi].
  double GetAngleZ() const;
  Eye GetSpinXY(double theta) const;
  // Raised or lowered by theta, kept short of the poles.
  Eye GetSpinZ(double theta) const;
  // Full view angle that takes in the extent seen from the eye offset.
  double GetViewAngle(const E6& extent) const;

  // '2' and '3' are kept, anything else is parallel.
  static EyeType GetEyeType(char c);
};

// An eye with its 4 x 4 projection matrix (points are rows multiplied from
// the left). Projected coordinates: x across, y the depth, z upward.
class Prj {
 public:
  explicit Prj(const Eye& e);
  Prj(const P3& p, EyeType type, const P3& target);
  Prj(double x, double y, double z, EyeType type, const P3& target);
  Prj(EyeKind kind, const P3& target);
  // Copies recompute the kind of the copied eye.
  Prj(const Prj& o);
  Prj& operator=(const Prj& o);

  // Rebuilds the matrix from the eye.
  int Cnv();
  int Cnv(EyeKind kind);
  int Cnv(double x, double y, double z, EyeType type);
  int Cnv(const P3& p, EyeType type);
  int Cnv(const Eye& e);

  int SetTarget(const P3& target);
  // The target becomes the midpoint of the two points.
  int SetTarget(const P3& extMin, const P3& extMax);

  Eye GetEye() const { return eye_; }
  const Matrix& GetMatrix() const { return matrix_; }

  // Plan and elevation presets are projected directly, the rest by the
  // matrix. x2 and y2 are the 2D point, d the depth; null outputs are skipped.
  int P3to2(double x, double y, double z, double* x2, double* d, double* y2) const;
  int P3to2(double x, double y, double z, double* x2, double* y2) const;
  int P3to2(const P3& p, P2* p2) const;
  P2 P3to2(const P3& p) const;
  // Every row (x, y, z) of d3 by the matrix into the row (x2, d, y2) of d2.
  int P3to2(const Matrix& d3, Matrix* d2) const;

  // The 2D bounds of the projected box (always through the matrix).
  int GetLBRT(double x1, double y1, double z1, double x2, double y2, double z2, R4* lbrt) const;
  int GetLBRT(const P3& p1, const P3& p2, R4* lbrt) const;
  int GetLBRT(double x2, double y2, double z2, R4* lbrt) const;
  int GetLBRT(const P3& p2, R4* lbrt) const;
  R4 GetLBRT(const P3& p1, const P3& p2) const;
  R4 GetLBRT(const E6& e) const;

 private:
  // Row (x, y, z, 1) times the matrix, divided by w.
  void ByMatrix(double x, double y, double z, double* x2, double* d, double* y2) const;

  Eye eye_;
  Matrix matrix_;
};
