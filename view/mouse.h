// Mouse trackers: rubber-band figures that follow the pointer while a
// controller waits for a point. Drawing a tracker toggles its figure in the
// window's figure overlay, so drawing it a second time at the same place
// takes it off again; moving it is one draw at the old place and one at the
// new. The container owns a controller's trackers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "geometry/scale.h"
#include "platform/rect.h"
#include "view/view_window.h"

namespace view {

inline constexpr std::uint32_t kTrackerGreen = 0x008000;  // RGB(0, 128, 0)

// The base of every tracker: the window it draws on, the mapping of its
// model points (null: its points are client pixels), the pen, the last
// pointer position `pm` ((0, 0): not placed yet, nothing is drawn) and the
// first point `p0`.
class Mouse0 {
 public:
  Mouse0() = default;
  explicit Mouse0(ViewWindow* wnd) : wnd_(wnd), ps_(0) {}
  Mouse0(ViewWindow* wnd, Scale* sc, int ps, std::uint32_t pc)
      : wnd_(wnd), sc_(sc), ps_(ps), pc_(pc) {}
  Mouse0(ViewWindow* wnd, Scale* sc, const P2& p0, int ps, std::uint32_t pc)
      : wnd_(wnd), sc_(sc), ps_(ps), pc_(pc), p0_(p0) {}
  virtual ~Mouse0() = default;

  // Draws once where the tracker stands (taking it off when it is on);
  // with show, places it at the point and draws it there. 0 without a window.
  virtual int Move(const platform::Point& point, int show);
  virtual Scale* GetScaleP() { return sc_; }
  // Toggles the figure once; 0 without a window.
  virtual int Draw() const;

  ViewWindow* GetWnd() const { return wnd_; }
  const Scale& GetScale() const { return sc_ != nullptr ? *sc_ : scale_; }

 protected:
  // The figure at the current place; empty when there is nothing to draw.
  virtual std::vector<Figure> Figures() const { return {}; }
  bool Placed() const;
  // A tracker point in client pixels: mapped when the tracker has a mapping.
  platform::Point Map(const P2& p) const;
  // The same in pixels of doubles, for the geometry of a figure.
  P2 MapD(const P2& p) const { return P2(Map(p).x, Map(p).y); }
  platform::Point Pm() const { return {int(pm_.x), int(pm_.y)}; }
  // The pointer in model units: its whole pixel mapped back when the tracker
  // has a mapping, else the pointer itself.
  P2 Cursor() const;
  Figure MakeFigure(FigureKind kind, std::vector<platform::Point> points) const;

  // The device calls of a figure, each one toggle. Coordinates are
  // truncated to whole pixels as the device takes them; a line or polyline
  // that stays on one pixel draws nothing and is left out, and so is an
  // ellipse of an empty box.
  void AddLine(std::vector<Figure>& out, const P2& a, const P2& b) const;
  void AddPolyline(std::vector<Figure>& out, const std::vector<P2>& points) const;
  void AddEllipse(std::vector<Figure>& out, const P2& a, const P2& b) const;
  void AddRectangle(std::vector<Figure>& out, const P2& a, const P2& b) const;
  void AddCircle(std::vector<Figure>& out, const P2& z, double r) const {
    AddEllipse(out, z - P2(r, r), z + P2(r, r));
  }
  // The side c1..c2, its opposite side a..b and the two sides joining them,
  // as four separate lines: a side that falls on another cancels it.
  void AddQuad(std::vector<Figure>& out, const P2& c1, const P2& c2, const P2& a,
               const P2& b) const;
  // The small circle that marks a centre or a picked point.
  void AddDot(std::vector<Figure>& out, const P2& z) const { AddCircle(out, z, 1); }

  ViewWindow* wnd_ = nullptr;
  Scale* sc_ = nullptr;
  int ps_ = 2;  // dotted
  int pw_ = 1;
  std::uint32_t pc_ = 0;
  P2 pm_{0, 0};
  P2 p0_{0, 0};
  Scale scale_;
};

class Mouse1 : public Mouse0 {
 public:
  Mouse1() = default;
  Mouse1(ViewWindow* wnd, Scale* sc, const P2& p1, int ps, std::uint32_t pc)
      : Mouse0(wnd, sc, ps, pc), p1_(p1) {}
  Mouse1(ViewWindow* wnd, Scale* sc, const P2& p0, const P2& p1, int ps, std::uint32_t pc)
      : Mouse0(wnd, sc, p0, ps, pc), p1_(p1) {}

 protected:
  P2 p1_{-1, -1};
};

class Mouse2 : public Mouse1 {
 public:
  Mouse2(ViewWindow* wnd, Scale* sc, const P2& p0, const P2& p1, const P2& p2, int ps,
         std::uint32_t pc)
      : Mouse1(wnd, sc, p0, p1, ps, pc), p2_(p2) {}

 protected:
  P2 p2_;
};

// A line from p1 to the pointer.
class MouseLine : public Mouse1 {
 public:
  using Mouse1::Mouse1;

 protected:
  std::vector<Figure> Figures() const override;
};

// A box spanned by the fixed corner p1 and the pointer.
class MouseRect : public Mouse1 {
 public:
  using Mouse1::Mouse1;

 protected:
  std::vector<Figure> Figures() const override;
};

// A box of the size from p1 to p2, centred on the pointer plus p0 (pixels).
class MouseRctF : public Mouse2 {
 public:
  using Mouse2::Mouse2;

 protected:
  std::vector<Figure> Figures() const override;
};

// A cross-hair over the whole client area through the pointer plus p0.
class MouseCrsF : public Mouse0 {
 public:
  using Mouse0::Mouse0;

 protected:
  std::vector<Figure> Figures() const override;
};

// The cell of a grid under the pointer, inverted. `pm` holds the current
// cell (column, row), (-1, -1) for none.
class MouseMtxR : public Mouse1 {
 public:
  // The grid spans from point to max, in cells of the given size (pixels).
  MouseMtxR(ViewWindow* wnd, const platform::Point& point, const platform::Point& max,
            const platform::Size& size);

  // Moves the highlight to the cell under the point; nothing is drawn while
  // the cell stays the same.
  int Move(const platform::Point& point, int show) override;

 private:
  void InvertCell(const P2& cell) const;

  platform::Rect rect_;
  platform::Size size_;
};

// The trackers of one controller, in registration order.
class Mouse {
 public:
  // Pen of the short form of RegLine: solid black.
  static constexpr int PS = 0;
  static constexpr std::uint32_t PC = 0;
  // Character height in pixels and face of the measuring labels.
  static constexpr long TextHeight = 20;
  static constexpr const wchar_t* TextFace = L"ＭＳ ゴシック";
  static long GetTextHeight() { return TextHeight; }
  static std::wstring GetTextFaceW() { return TextFace; }

  Mouse() = default;
  Mouse(const Mouse&) = delete;
  Mouse& operator=(const Mouse&) = delete;
  virtual ~Mouse() = default;

  // Draws the new tracker once where it stands (nothing shows before its
  // first move) and keeps it.
  virtual int Add(std::unique_ptr<Mouse0> tracker);
  // Takes every tracker of the window off the screen and destroys it. With a
  // null window, only tells whether the container is empty.
  virtual int Del(ViewWindow* wnd);
  // Every tracker of the window follows the pointer.
  virtual int Move(ViewWindow* wnd, const platform::Point& point);
  // Draws every tracker of the window once more: after a repaint wiped them.
  virtual int Draw(ViewWindow* wnd);

  int RegLine(ViewWindow* wnd, Scale* sc, const P2& ls, int ps, std::uint32_t pc);
  int RegLine(ViewWindow* wnd, const platform::Point& pr);
  int RegRect(ViewWindow* wnd, Scale* sc, const P2& rs, int ps, std::uint32_t pc);
  // rc's corners (left, bottom) and (right, top) give the box's size.
  int RegRctF(ViewWindow* wnd, Scale* sc, const P2& p0, const R4& rc, int ps, std::uint32_t pc);
  int RegCrsF(ViewWindow* wnd, const P2& p0, int ps, std::uint32_t pc);
  int RegMtxR(ViewWindow* wnd, const platform::Point& point, const platform::Point& max,
              const platform::Size& size);

  int Count() const { return int(elements_.size()); }

 private:
  std::vector<std::unique_ptr<Mouse0>> elements_;
};

}  // namespace view
