// Line trackers for picking points: lines held to a direction, the outline
// of a thick line, fixed segments carried or turned by the pointer,
// polylines and splines that end at the pointer, and segment patterns (a
// symbol given as pairs of points) moved, scaled, mirrored or turned by it.
// Model points are mapped to pixels when the tracker has a mapping; the
// pointer in model units is its whole pixel mapped back.
#pragma once

#include "geometry/point_array.h"
#include "view/mouse.h"

namespace view {

// A horizontal line from p1 to the pointer's column.
class MouseLinH : public Mouse1 {
 public:
  using Mouse1::Mouse1;

 protected:
  std::vector<Figure> Figures() const override;
};

// A vertical line from p1 to the pointer's row.
class MouseLinV : public Mouse1 {
 public:
  using Mouse1::Mouse1;

 protected:
  std::vector<Figure> Figures() const override;
};

// A line from p1 in the model direction `angle` (radians), ending at the
// pointer's projection on it.
class MouseLinS : public Mouse1 {
 public:
  MouseLinS(ViewWindow* wnd, Scale* sc, const P2& p1, double angle, int ps, std::uint32_t pc)
      : Mouse1(wnd, sc, p1, ps, pc), angle_(angle) {}

 protected:
  std::vector<Figure> Figures() const override;

 private:
  double angle_;
};

// The outline of a line `width` pixels wide from p1 to the pointer.
class MouseLinR : public Mouse1 {
 public:
  MouseLinR(ViewWindow* wnd, Scale* sc, const P2& p1, double width, int ps, std::uint32_t pc)
      : Mouse1(wnd, sc, p1, ps, pc), width_(width) {}

 protected:
  std::vector<Figure> Figures() const override;

 private:
  double width_;
};

// The segment p1..p2, shifted by p0, riding on the pointer.
class MouseLinF : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
};

// The base of the trackers that carry the segment p2..p3 relative to an
// anchor point p1.
class MouseSeg : public Mouse2 {
 public:
  MouseSeg(ViewWindow* wnd, Scale* sc, const P2& p1, const P2& p2, const P2& p3, int ps,
           std::uint32_t pc)
      : Mouse2(wnd, sc, P2(0, 0), p1, p2, ps, pc), p3_(p3) {}

 protected:
  P2 p3_;
};

// The segment p2..p3 (not turned) centred half-way between p1 and the pointer.
class MouseLinM : public MouseSeg {
 public:
  using MouseSeg::MouseSeg;

 protected:
  std::vector<Figure> Figures() const override;
};

// The segment p2..p3 turned towards the pointer, anchored at p1 (S), half-way
// to the pointer (M) or at the pointer (E).
class MouseLnRS : public MouseSeg {
 public:
  using MouseSeg::MouseSeg;

 protected:
  std::vector<Figure> Figures() const override;
  // 0 at p1, 0.5 half-way, 1 at the pointer.
  virtual double Anchor() const { return 0.0; }
};

class MouseLnRM : public MouseLnRS {
 public:
  using MouseLnRS::MouseLnRS;

 protected:
  double Anchor() const override { return 0.5; }
};

class MouseLnRE : public MouseLnRS {
 public:
  using MouseLnRS::MouseLnRS;

 protected:
  double Anchor() const override { return 1.0; }
};

// The points picked so far, followed by the pointer.
class MousePts : public Mouse0 {
 public:
  MousePts(ViewWindow* wnd, Scale* sc, const P2A& pa, int ps, std::uint32_t pc)
      : Mouse0(wnd, sc, ps, pc), pa_(pa) {}

 protected:
  // The picked points and the pointer, in pixels.
  std::vector<P2> Points(const P2A& pa) const;

  P2A pa_;
};

// The polyline through the picked points and the pointer, each point marked.
class MouseSLin : public MousePts {
 public:
  using MousePts::MousePts;

 protected:
  std::vector<Figure> Figures() const override;
};

// The spline through the picked points and the pointer, each point marked.
class MouseSpln : public MousePts {
 public:
  using MousePts::MousePts;

 protected:
  std::vector<Figure> Figures() const override;
};

// A segment pattern placed by the pointer: points 2k and 2k + 1 are a
// segment, given about the pattern's origin (an odd last point is ignored).
// Nothing is drawn for a pattern without extent.
class MouseLinA : public Mouse0 {
 public:
  MouseLinA(ViewWindow* wnd, Scale* sc, const P2A& pa, int ps, std::uint32_t pc)
      : Mouse0(wnd, sc, ps, pc), pa_(pa) {}

  int Draw() const override;

 protected:
  std::vector<Figure> Figures() const override;
  // The pattern moved (turned, scaled) to its place, in model units.
  virtual P2A Placed(const P2& cursor) const;
  // Whether segments too short to see are left out, and repeats.
  virtual bool Thinned() const { return true; }
  virtual bool Unique() const { return true; }
  virtual bool Drawable(const R4& extent) const;

  P2A pa_;
};

// The base of the patterns placed relative to the base point pb.
class MouseLinAB : public MouseLinA {
 public:
  MouseLinAB(ViewWindow* wnd, Scale* sc, const P2A& pa, const P2& pb, int ps, std::uint32_t pc)
      : MouseLinA(wnd, sc, pa, ps, pc), pb_(pb) {}

 protected:
  bool Unique() const override { return false; }

  P2 pb_;
};

// The pattern's origin half-way between pb and the pointer.
class MouseLnAM : public MouseLinAB {
 public:
  using MouseLinAB::MouseLinAB;

 protected:
  P2A Placed(const P2& cursor) const override;
};

// The pattern turned towards the pointer, its origin at pb (S), half-way to
// the pointer (M) or at the pointer (E).
class MouseLARS : public MouseLinAB {
 public:
  using MouseLinAB::MouseLinAB;

 protected:
  P2A Placed(const P2& cursor) const override;
  // 0 at pb, 0.5 half-way, 1 at the pointer.
  virtual double Anchor() const { return 0.0; }
};

class MouseLARM : public MouseLARS {
 public:
  using MouseLARS::MouseLARS;

 protected:
  bool Thinned() const override { return false; }
  double Anchor() const override { return 0.5; }
};

class MouseLARE : public MouseLARS {
 public:
  using MouseLARS::MouseLARS;

 protected:
  bool Thinned() const override { return false; }
  double Anchor() const override { return 1.0; }
};

// The pattern grown from its origin at pb into the pointer's quadrant,
// mirrored there, until its far corner reaches the pointer along the
// dominant axis.
class MouseLAKA : public MouseLinAB {
 public:
  using MouseLinAB::MouseLinAB;

 protected:
  P2A Placed(const P2& cursor) const override;
  bool Thinned() const override { return false; }
  bool Drawable(const R4& extent) const override;
};

// The pattern scaled about pb, centred there, reaching the pointer with
// half its size along the dominant axis.
class MouseLAKC : public MouseLAKA {
 public:
  using MouseLAKA::MouseLAKA;

 protected:
  P2A Placed(const P2& cursor) const override;
};

}  // namespace view
