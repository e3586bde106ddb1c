/*
 * Builds a single text figure per drawing, either a reading beside the pointer or a text carried
 * with it. MouseLabel::Figures asks the derived Label for the string and its offset and works out
 * the pixel position itself. MouseText::Figures lets Place work in the units of Cursor() and maps
 * the result to pixels only afterwards, so an override of Place must not return pixels when there
 * is a mapping.
 */
#include "view/mouse_labels.h"

#include <cstdlib>
#include <numbers>

#include "foundation/number_text.h"

namespace view {

namespace {

constexpr double kDegree = 180 / std::numbers::pi;
constexpr int kLabelWeight = 500;

// The differences of the pointer from p1, each truncated to whole units.
void Differences(const P2& from, const P2& to, int* dx, int* dy) {
  *dx = int(to.x - from.x);
  *dy = int(to.y - from.y);
}

}  // namespace

std::vector<Figure> MouseLabel::Figures() const {
  P2 offset;
  const std::wstring label = Label(&offset);
  const double h = double(Mouse::TextHeight);
  const double n = double(label.size());
  Figure f = MakeFigure(FigureKind::Text, {});
  // The label "120" with an offset of (1, -0.5) gets its centre 1.5 text heights right of the
  // pointer and half a height above it.
  f.text = FigureText{P2(pm_.x + offset.x * n * h / 2, pm_.y + offset.y * h),
                      0,
                      label,
                      int(Mouse::TextHeight),
                      0,
                      0.0,
                      0.0,
                      Mouse::GetTextFaceW(),
                      kLabelWeight};
  f.points = {{int(f.text.at.x), int(f.text.at.y)}};
  return {f};
}

std::wstring MouseDist::Label(P2* offset) const {
  *offset = P2(1, -0.5);
  return ToString(int(p1_.Distance(Cursor())));
}

std::wstring MouseDAxy::Label(P2* offset) const {
  *offset = P2(-1, -0.5);
  int dx, dy;
  Differences(p1_, Cursor(), &dx, &dy);
  return ToString(std::abs(dx)) + L" " + ToString(std::abs(dy));
}

std::wstring MouseDRxy::Label(P2* offset) const {
  *offset = P2(-1, 0.5);
  int dx, dy;
  Differences(p1_, Cursor(), &dx, &dy);
  return ToString(dx) + L" " + ToString(dy);
}

std::wstring MouseAngl::Label(P2* offset) const {
  *offset = P2(1, -1.5);
  const P2 c1 = MapD(p1_), c2 = MapD(p2_);
  // The cast drops the fraction towards zero before the wrap, so -0.4 reads 0 and -20.7 reads 340.
  int degrees = int((c1.Incline(c2) - c1.Incline(pm_)) * kDegree);
  if (degrees < 0) degrees += 360;
  return ToString(degrees);
}

P2 MouseText::Place(const P2& cursor, double* turn) const {
  *turn = 0;
  return cursor + p0_;
}

P2 MouseTxRS::Place(const P2& cursor, double* turn) const {
  const double phi = pb_.Incline(cursor);
  // Without a mapping the pixels' y axis points down: the text turns the
  // other way.
  *turn = (sc_ != nullptr ? phi : -phi) * kDegree;
  // With pb at (0, 0), the cursor at (10, 0) and an Anchor of 0.5, the text goes to (5, 0) plus
  // the turned p0.
  return pb_ + (cursor - pb_) * Anchor() + p0_.Spin(phi);
}

std::vector<Figure> MouseText::Figures() const {
  if (style_.str.empty()) return {};
  double turn = 0;
  P2 q = Place(Cursor(), &turn);
  const double s = sc_ != nullptr ? sc_->S() : 1.0;
  if (sc_ != nullptr) q = MapD(q);
  Figure f = MakeFigure(FigureKind::Text, {{int(q.x), int(q.y)}});
  f.text = FigureText{q,
                      style_.tate,
                      style_.str,
                      int(style_.charSize.y * s),
                      int(style_.charSize.x * s),
                      turn + style_.rot.x,
                      style_.rot.y,
                      style_.faceName.empty() ? Mouse::GetTextFaceW() : style_.faceName,
                      style_.weight};
  return {f};
}

}  // namespace view
