// Four-sided trackers for picking points: a rectangle about a centre,
// rectangles of a fixed side ratio, and quadrilaterals on the base side
// p1..p2 whose opposite side the pointer places: shifted, slanted by a fixed
// angle, cut by the pointer's row or column, or turned. The geometry is done
// in pixels.
#pragma once

#include "view/mouse.h"

namespace view {

// The rectangle about the centre p1 with a corner at the pointer, its centre
// marked.
class MouseRctC : public Mouse1 {
 public:
  using Mouse1::Mouse1;

 protected:
  std::vector<Figure> Figures() const override;
};

// A rectangle whose diagonal runs in the direction `angle` (radians), which
// fixes its side ratio, grown from p1 into the pointer's quadrant until it
// reaches the pointer along the dominant axis. Nothing is drawn for an angle
// of a whole quarter turn, whose rectangle would be flat.
class MouseRcKA : public Mouse1 {
 public:
  MouseRcKA(ViewWindow* wnd, Scale* sc, const P2& p1, double angle, int ps, std::uint32_t pc)
      : Mouse1(wnd, sc, p1, ps, pc), angle_(angle) {}

  int Draw() const override;

 protected:
  std::vector<Figure> Figures() const override;
  // The half diagonal's direction and the factor that reaches the pointer.
  P2 Diagonal() const;
  double Factor(const P2& d) const;

  double angle_;
};

// The same rectangle centred on p1.
class MouseRcKC : public MouseRcKA {
 public:
  using MouseRcKA::MouseRcKA;

 protected:
  std::vector<Figure> Figures() const override;
};

// The base p1..p2 and its copy on the pointer's column, joined at the ends.
class MouseRc2H : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
};

// The base and its copy on the pointer's row, joined at the ends.
class MouseRc2V : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
};

// The parallelogram whose opposite side is the base moved so that its
// midpoint lies on the pointer.
class MousePar2 : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
};

// The base moved horizontally to the pointer's column.
class MousePr2H : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
};

// The base moved vertically to the pointer's row.
class MousePr2V : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
};

// The parallelogram on the base whose sides make `angle` (radians) with it
// and whose opposite side passes the pointer. Nothing is drawn for an angle
// below 5 degrees.
class MousePr2F : public Mouse2 {
 public:
  MousePr2F(ViewWindow* wnd, Scale* sc, const P2& p1, const P2& p2, double angle, int ps,
            std::uint32_t pc)
      : Mouse2(wnd, sc, P2(0, 0), p1, p2, ps, pc), angle_(angle) {}

  int Draw() const override;

 protected:
  std::vector<Figure> Figures() const override;
  // The far corners over c1 and c2.
  void Corners(const P2& c1, const P2& c2, P2* a, P2* b) const;

  double angle_;
};

// Those slanted sides cut by the pointer's row (H) or column (V); nothing
// is drawn when a side runs along it.
class MouseP2FH : public MousePr2F {
 public:
  using MousePr2F::MousePr2F;

 protected:
  std::vector<Figure> Figures() const override;
  // The direction of the line through the pointer that cuts the sides.
  virtual P2 Cut() const { return P2(100, 0); }
};

class MouseP2FV : public MouseP2FH {
 public:
  using MouseP2FH::MouseP2FH;

 protected:
  P2 Cut() const override { return P2(0, 100); }
};

// The sides run from the base towards the pointer and are cut by the
// pointer's row (H) or column (V).
class MouseP2TH : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
  virtual P2 Cut() const { return P2(100, 0); }
};

class MouseP2TV : public MouseP2TH {
 public:
  using MouseP2TH::MouseP2TH;

 protected:
  P2 Cut() const override { return P2(0, 100); }
};

// The axis-parallel rectangle with the corners p1 and p2 turned twice: its
// top and bottom sides towards the pointer (RX; its left and right sides in
// RY), then the other two sides back by `angle` (radians).
class MouseP2RX : public Mouse2 {
 public:
  MouseP2RX(ViewWindow* wnd, Scale* sc, const P2& p1, const P2& p2, double angle, int ps,
            std::uint32_t pc)
      : Mouse2(wnd, sc, P2(0, 0), p1, p2, ps, pc), angle_(angle) {}

 protected:
  std::vector<Figure> Figures() const override;
  virtual bool Upright() const { return false; }

  double angle_;
};

class MouseP2RY : public MouseP2RX {
 public:
  using MouseP2RX::MouseP2RX;

 protected:
  bool Upright() const override { return true; }
};

}  // namespace view
