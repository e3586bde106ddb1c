// Measuring and text trackers: a distance, the x and y differences or an
// angle written beside the pointer while a point is picked, and a text
// carried by the pointer (or turned towards it) while it is placed. Texts
// are drawn as the outlines of their glyphs, so a second drawing takes them
// off like any other tracker figure.
#pragma once

#include <string>

#include "view/mouse.h"

namespace view {

// The base of the measuring labels: `Label` gives the text and where its
// centre goes relative to the pointer, in character heights.
class MouseLabel : public Mouse1 {
 public:
  using Mouse1::Mouse1;

 protected:
  std::vector<Figure> Figures() const override;
  // The label and its centre's offset from the pointer: x in half label
  // widths (n characters of one height each), y in character heights.
  virtual std::wstring Label(P2* offset) const = 0;
};

// The distance from p1 to the pointer, whole units, above and right of it.
class MouseDist : public MouseLabel {
 public:
  using MouseLabel::MouseLabel;

 protected:
  std::wstring Label(P2* offset) const override;
};

// The x and y distances from p1 without sign, above and left of the pointer.
class MouseDAxy : public MouseLabel {
 public:
  using MouseLabel::MouseLabel;

 protected:
  std::wstring Label(P2* offset) const override;
};

// The x and y differences from p1 with their signs, below and left of it.
class MouseDRxy : public MouseLabel {
 public:
  using MouseLabel::MouseLabel;

 protected:
  std::wstring Label(P2* offset) const override;
};

// The angle at the vertex p1 from the leg towards p2 to the pointer, whole
// degrees from 0 to 359, well above and right of the pointer.
class MouseAngl : public MouseLabel {
 public:
  MouseAngl(ViewWindow* wnd, Scale* sc, const P2& p1, const P2& p2, int ps, std::uint32_t pc)
      : MouseLabel(wnd, sc, p1, ps, pc), p2_(p2) {}

 protected:
  std::wstring Label(P2* offset) const override;

  P2 p2_;
};

// How a carried text is written. Sizes are model units with a mapping,
// else pixels; a width of 0 takes the face's own; `rot` is the turn (x) and
// the slant (y) in degrees; an empty face is the labels' face.
struct MouseTextStyle {
  int tate = 0;
  std::wstring str;
  P2 charSize;
  P2 rot;
  std::wstring faceName;
  int weight = 400;
};

// A text at the pointer plus the offset p0.
class MouseText : public Mouse0 {
 public:
  MouseText(ViewWindow* wnd, Scale* sc, const P2& p0, MouseTextStyle style, int ps,
            std::uint32_t pc)
      : Mouse0(wnd, sc, p0, ps, pc), style_(std::move(style)) {}

 protected:
  std::vector<Figure> Figures() const override;
  // Where the text's centre goes (model units with a mapping) and the turn
  // added to the style's, in degrees.
  virtual P2 Place(const P2& cursor, double* turn) const;

  MouseTextStyle style_;
};

// A text turned towards the pointer from pb, placed (with p0 turned the same
// way) at pb (S), half-way to the pointer (M) or at the pointer (E).
class MouseTxRS : public MouseText {
 public:
  MouseTxRS(ViewWindow* wnd, Scale* sc, const P2& p0, MouseTextStyle style, const P2& pb, int ps,
            std::uint32_t pc)
      : MouseText(wnd, sc, p0, std::move(style), ps, pc), pb_(pb) {}

 protected:
  P2 Place(const P2& cursor, double* turn) const override;
  // 0 at pb, 0.5 half-way, 1 at the pointer.
  virtual double Anchor() const { return 0.0; }

  P2 pb_;
};

class MouseTxRM : public MouseTxRS {
 public:
  using MouseTxRS::MouseTxRS;

 protected:
  double Anchor() const override { return 0.5; }
};

class MouseTxRE : public MouseTxRS {
 public:
  using MouseTxRS::MouseTxRS;

 protected:
  double Anchor() const override { return 1.0; }
};

}  // namespace view
