// Circle and arc trackers for picking points: circles by diameter, by
// centre, by three points, of a fixed size, or with a centre that slides
// with the pointer; arcs by centre, by three points, by their ends and a
// point on them. The geometry is done in pixels; arcs are polylines with a
// vertex every 5 degrees, running clockwise on the screen.
#pragma once

#include "view/mouse.h"

namespace view {

// The circle whose diameter runs from p1 to the pointer.
class MouseCrcl : public Mouse1 {
 public:
  using Mouse1::Mouse1;

 protected:
  std::vector<Figure> Figures() const override;
};

// The circle about p1 through the pointer, with its centre marked.
class MouseCrcC : public Mouse1 {
 public:
  using Mouse1::Mouse1;

 protected:
  std::vector<Figure> Figures() const override;
};

// An ellipse of the size p1 (model units with a mapping) centred on the
// pointer plus p0 (pixels).
class MouseCrcF : public Mouse1 {
 public:
  using Mouse1::Mouse1;

 protected:
  std::vector<Figure> Figures() const override;
};

// The circle through p1, p2 and the pointer, with its centre marked.
class MouseCrc3 : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
};

// The circle through p1 and p2 whose centre follows the pointer along their
// perpendicular bisector, with its centre marked.
class MouseCrcM : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
};

// About the centre p1: the radius towards the pointer and the arc from there
// to the arc end p2, closed by a line to p2.
class MouseArcC : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
};

// About the centre p1: the radius and the arc of the pointer's distance, from
// the pointer's direction to the direction of p2.
class MouseAcRC : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
};

// The arc through p1, p2 and the pointer between the two of them farthest
// apart, with its centre marked.
class MouseArc3 : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
  // The arc's two ends and the point it passes, from c1, c2 and the pointer.
  virtual void Arguments(const P2& c1, const P2& c2, const P2& m, P2 q[3]) const;
};

// The arc from p1 to the pointer through p2.
class MouseArcE : public MouseArc3 {
 public:
  using MouseArc3::MouseArc3;

 protected:
  void Arguments(const P2& c1, const P2& c2, const P2& m, P2 q[3]) const override;
};

// The arc from p1 to p2 through the pointer.
class MouseArcP : public MouseArc3 {
 public:
  using MouseArc3::MouseArc3;

 protected:
  void Arguments(const P2& c1, const P2& c2, const P2& m, P2 q[3]) const override;
};

// The arc from p1 to p2 whose centre follows the pointer along their
// perpendicular bisector, on the far side of the chord from the centre.
class MouseArcM : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
};

}  // namespace view
