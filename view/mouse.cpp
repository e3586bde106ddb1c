/*
 * Turns pointer positions into figures and toggles them in the window's overlay. A Mouse passes
 * each pointer move to its trackers for that window; Mouse0::Move toggles the figures at the old
 * place, stores the new one and toggles again, with Figures building the shape from pm_ and the
 * fixed points. Because the overlay matches figures by value, a tracker's pen, points and mapping
 * must not change between the draw that puts a figure on and the one that takes it off.
 */
#include "view/mouse.h"

#include <algorithm>
#include <cmath>

namespace view {

int Mouse0::Move(const platform::Point& point, int show) {
  if (wnd_ == nullptr) return 0;
  Draw();
  // pm_ stays as it is here, so a further call with show 0 puts the same figure back on.
  if (show == 0) return 1;
  pm_ = P2(point.x, point.y);
  Draw();
  return 1;
}

int Mouse0::Draw() const {
  if (wnd_ == nullptr) return 0;
  // Before the first move pm_ is (0, 0), so the first half of Move adds nothing and only the new
  // place is drawn. A pointer on pixel (0, 0) counts as not placed too.
  if (!Placed()) return 1;
  for (const Figure& f : Figures()) wnd_->Figures().Toggle(f);
  return 1;
}

bool Mouse0::Placed() const { return std::abs(pm_.x) >= 1e-7 || std::abs(pm_.y) >= 1e-7; }

platform::Point Mouse0::Map(const P2& p) const {
  if (sc_ != nullptr) {
    const Pi2 d = sc_->Ps(p);
    return {d.x, d.y};
  }
  return {int(p.x), int(p.y)};
}

P2 Mouse0::Cursor() const {
  if (sc_ != nullptr) return sc_->Sp(Pi2(int(pm_.x), int(pm_.y)));
  return pm_;
}

Figure Mouse0::MakeFigure(FigureKind kind, std::vector<platform::Point> points) const {
  return Figure{kind, std::move(points), std::uint32_t(ps_), pw_, pc_};
}

namespace {

platform::Point Truncated(const P2& p) { return {int(p.x), int(p.y)}; }

}  // namespace

void Mouse0::AddLine(std::vector<Figure>& out, const P2& a, const P2& b) const {
  AddPolyline(out, {a, b});
}

void Mouse0::AddPolyline(std::vector<Figure>& out, const std::vector<P2>& points) const {
  std::vector<platform::Point> device;
  device.reserve(points.size());
  for (const P2& p : points) device.push_back(Truncated(p));
  // Compared after truncation: (10.2, 5.9) and (10.8, 5.1) both become (10, 5) and are left out.
  // An empty list also returns here, as all_of is then true without calling front().
  if (std::ranges::all_of(device, [&](const platform::Point& p) { return p == device.front(); }))
    return;
  const FigureKind kind = device.size() == 2 ? FigureKind::Line : FigureKind::Polyline;
  out.push_back(MakeFigure(kind, std::move(device)));
}

void Mouse0::AddQuad(std::vector<Figure>& out, const P2& c1, const P2& c2, const P2& a,
                     const P2& b) const {
  // Opposite sides run the same way because figures compare their points in order: with a on c1
  // and b on c2 the first and last lines are equal and cancel, and the joining sides are single
  // pixels that AddLine drops.
  AddLine(out, c1, c2);
  AddLine(out, c1, a);
  AddLine(out, c2, b);
  AddLine(out, a, b);
}

void Mouse0::AddEllipse(std::vector<Figure>& out, const P2& a, const P2& b) const {
  const platform::Point p = Truncated(a), q = Truncated(b);
  if (p.x == q.x || p.y == q.y) return;
  out.push_back(MakeFigure(FigureKind::Ellipse, {p, q}));
}

void Mouse0::AddRectangle(std::vector<Figure>& out, const P2& a, const P2& b) const {
  out.push_back(MakeFigure(FigureKind::Rectangle, {Truncated(a), Truncated(b)}));
}

std::vector<Figure> MouseLine::Figures() const {
  return {MakeFigure(FigureKind::Line, {Map(p1_), Pm()})};
}

std::vector<Figure> MouseRect::Figures() const {
  return {MakeFigure(FigureKind::Rectangle, {Map(p1_), Pm()})};
}

std::vector<Figure> MouseRctF::Figures() const {
  const platform::Point c1 = Map(p1_), c2 = Map(p2_);
  const double cx = pm_.x + p0_.x, cy = pm_.y + p0_.y;
  // Only the distance between the corners counts. The halves are doubles so that odd sizes
  // survive: corners at x 10 and 31 give hx 10.5, and with cx 100 the box runs from 89 to 110,
  // again 21 wide.
  const double hx = (c2.x - c1.x) / 2.0, hy = (c2.y - c1.y) / 2.0;
  return {MakeFigure(FigureKind::Rectangle,
                     {{int(cx - hx), int(cy - hy)}, {int(cx + hx), int(cy + hy)}})};
}

std::vector<Figure> MouseCrsF::Figures() const {
  return {MakeFigure(FigureKind::CrossHair, {{int(pm_.x + p0_.x), int(pm_.y + p0_.y)}})};
}

MouseMtxR::MouseMtxR(ViewWindow* wnd, const platform::Point& point, const platform::Point& max,
                     const platform::Size& size)
    : rect_{point.x, point.y, max.x, max.y}, size_(size) {
  wnd_ = wnd;
  p1_ = P2(point.x, point.y);
  // Column and row count from 0, so the base's (0, 0) would name the first cell.
  pm_ = P2(-1, -1);
}

int MouseMtxR::Move(const platform::Point& point, int show) {
  if (wnd_ == nullptr) return 1;
  P2 cell(-1, -1);
  // The comparisons are strict, so pixels on the outer edges belong to no cell, and a zero cell
  // size is turned away before the division. With left 10, cx 20 and x 55 the column is 45 / 20 =
  // 2.
  if (rect_.left < point.x && point.x < rect_.right && rect_.top < point.y &&
      point.y < rect_.bottom && size_.cx != 0 && size_.cy != 0)
    cell = P2((point.x - rect_.left) / size_.cx, (point.y - rect_.top) / size_.cy);
  if (int(cell.x) == int(pm_.x) && int(cell.y) == int(pm_.y)) return 1;
  const P2 none(-1, -1);
  // The old cell is inverted back before pm_ is overwritten, since its position is kept only
  // there.
  if (!pm_.Near(none, 1e-7)) InvertCell(pm_);
  if (show != 0) {
    pm_ = cell;
    if (!pm_.Near(none, 1e-7)) InvertCell(pm_);
  }
  return 1;
}

void MouseMtxR::InvertCell(const P2& cell) const {
  const int col = int(cell.x), row = int(cell.y);
  // Column 2 with left 10 and width 20 spans x 50 to 70, where column 3 begins.
  wnd_->Figures().Toggle(
      Figure{FigureKind::InvertedCell,
             {{rect_.left + col * size_.cx, rect_.top + row * size_.cy},
              {rect_.left + (col + 1) * size_.cx, rect_.top + (row + 1) * size_.cy}}});
}

int Mouse::Add(std::unique_ptr<Mouse0> tracker) {
  tracker->Move({0, 0}, 0);
  elements_.push_back(std::move(tracker));
  return 1;
}

int Mouse::Del(ViewWindow* wnd) {
  if (wnd == nullptr) return elements_.empty() ? 1 : 0;
  // Each matching tracker is toggled once before it is destroyed; a figure still on would
  // otherwise stay in the overlay with no tracker left to remove it.
  std::erase_if(elements_, [wnd](const std::unique_ptr<Mouse0>& t) {
    if (t->GetWnd() != wnd) return false;
    t->Move({0, 0}, 0);
    return true;
  });
  return 1;
}

int Mouse::Move(ViewWindow* wnd, const platform::Point& point) {
  if (wnd == nullptr) return 0;
  for (const auto& t : elements_)
    if (t->GetWnd() == wnd) t->Move(point, 1);
  return 1;
}

int Mouse::Draw(ViewWindow* wnd) {
  if (wnd == nullptr) return 0;
  // With show 0 a tracker toggles where it stands, so after a second call the same figures are on
  // as before the first.
  for (const auto& t : elements_)
    if (t->GetWnd() == wnd) t->Move({0, 0}, 0);
  return 1;
}

int Mouse::RegLine(ViewWindow* wnd, Scale* sc, const P2& ls, int ps, std::uint32_t pc) {
  return Add(std::make_unique<MouseLine>(wnd, sc, ls, ps, pc));
}

int Mouse::RegLine(ViewWindow* wnd, const platform::Point& pr) {
  // No mapping is given, so pr is taken as client pixels.
  return RegLine(wnd, nullptr, P2(pr.x, pr.y), PS, PC);
}

int Mouse::RegRect(ViewWindow* wnd, Scale* sc, const P2& rs, int ps, std::uint32_t pc) {
  return Add(std::make_unique<MouseRect>(wnd, sc, rs, ps, pc));
}

int Mouse::RegRctF(ViewWindow* wnd, Scale* sc, const P2& p0, const R4& rc, int ps,
                   std::uint32_t pc) {
  return Add(std::make_unique<MouseRctF>(wnd, sc, p0, P2(rc.l, rc.t), P2(rc.r, rc.b), ps, pc));
}

int Mouse::RegCrsF(ViewWindow* wnd, const P2& p0, int ps, std::uint32_t pc) {
  return Add(std::make_unique<MouseCrsF>(wnd, nullptr, p0, ps, pc));
}

int Mouse::RegMtxR(ViewWindow* wnd, const platform::Point& point, const platform::Point& max,
                   const platform::Size& size) {
  return Add(std::make_unique<MouseMtxR>(wnd, point, max, size));
}

}  // namespace view
