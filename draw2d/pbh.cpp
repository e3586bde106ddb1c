/*
 * Makes pens and brushes from drawing attributes and fills shapes with hatches drawn line by line
 * or mark by mark. GetHatchPenBrush gives out a plain pen and brush and leaves what these cannot
 * carry, such as hatch kind, angle and spacing, in the shared PBH::LogPBH. StartHatch then opens a
 * path, the caller draws the outline, and FlushHatch makes that path the clip and draws the hatch
 * from the brush and LogPBH. As there is one LogPBH, another GetHatchPenBrush call before
 * FlushHatch replaces the settings of the waiting fill.
 */
#include "draw2d/pbh.h"
#include "draw2d/hatch_kinds.h"

#include "foundation/build_info.h"
#include "geometry/angle.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using platform::COLORREF;
using platform::DC;
using platform::LOGBRUSH;
using platform::LOGPEN;
using platform::Point;
using platform::Rect;

LOG_PBH PBH::LogPBH;
// Static like LogPBH, so both values last from one line to the next until ResetCounters puts them
// back to 0.
int PBH::dashPhase = 0;
int PBH::shortSegment = 0;

// The first call only marks the set active and leaves its values. On an active set, Term restores
// the defaults and clears the mark, so the inner Init takes the short branch and the recursion
// ends there. 0 tells that the set was in use.
int LOG_PBH::Init() {
  if (active == 0) {
    active = 1;
    return 1;
  }
  Term();
  Init();
  return 0;
}

// Does nothing to a set that is not active, so a second call in a row gives 0.
int LOG_PBH::Term() {
  if (active == 0) return 0;
  Clear();
  active = 0;
  return 1;
}

int LOG_PBH::Clear() {
  // The defaults include being inactive, which is why Init has to set the mark again after Term.
  active = 0;
  pen = LOGPEN{};
  uWidth = 3;
  uLength = 3;
  brush = LOGBRUSH{};
  bColor = 0xFFFFFF;
  bHatch = 1;
  hWidth = 0;
  hIncline = 45;
  hInterval = 5.0;
  return 1;
}

// This setter and those below store their value unchecked, leave `active` alone and give 1.
int LOG_PBH::SetPStyle(unsigned s) {
  pen.lopnStyle = s;
  return 1;
}
int LOG_PBH::SetPWidth(std::int32_t w) {
  // A LOGPEN's width is the x of a point; its y is not used.
  pen.lopnWidth = {w, 0};
  return 1;
}
int LOG_PBH::SetPColor(COLORREF c) {
  pen.lopnColor = c;
  return 1;
}
int LOG_PBH::SetUWidth(std::int32_t w) {
  uWidth = w;
  return 1;
}
int LOG_PBH::SetULength(std::int32_t l) {
  uLength = l;
  return 1;
}
int LOG_PBH::SetBStyle(unsigned s) {
  brush.lbStyle = s;
  return 1;
}
int LOG_PBH::SetBColor(COLORREF c) {
  // Kept apart from brush.lbColor, which GetHatchPenBrush fills when it stores the whole brush.
  bColor = c;
  return 1;
}
int LOG_PBH::SetBHatch(std::int32_t h) {
  bHatch = h;
  return 1;
}
int LOG_PBH::SetHWidth(std::int32_t w) {
  hWidth = w;
  return 1;
}
int LOG_PBH::SetHIncline(std::uint16_t i) {
  hIncline = i;
  return 1;
}
int LOG_PBH::SetHInterval(double i) {
  hInterval = i;
  return 1;
}

int PBH::SetDefaultPenBrush() {
  LogPBH.Term();
  return 1;
}

void PBH::ResetCounters() {
  dashPhase = 0;
  shortSegment = 0;
}

namespace {

struct HatchNameRow {
  long code;
  std::wstring_view name;
};

// Searched by code from the front, so the order of rows does not matter, but a code must appear
// once for its name to be found.
constexpr HatchNameRow kHatchNames[] = {
    {0, L"HS_HORIZONTAL"}, {1, L"HS_VERTICAL"},    {2, L"HS_FDIAGONAL"},    {3, L"HS_BDIAGONAL"},
    {4, L"HS_CROSS"},      {5, L"HS_DIAGCROSS"},   {11, L"PBH::HS_Hollow"}, {12, L"PBH::HS_Solid"},
    {16, L"PBH::HS_Para"}, {17, L"PBH::HS_Cross"}, {18, L"PBH::HS_Net"},    {21, L"HS_SlDs"},
    {22, L"HS_Sl__"},      {23, L"HS_Ds__"},       {41, L"HS_SlSlSl__"},    {42, L"HS_SlSl____"},
    {43, L"HS_Sl______"},  {44, L"HS_SlSlDs__"},   {45, L"HS_SlDsDs__"},    {46, L"HS_SlDs____"},
    {47, L"HS_DsSlSl__"},  {48, L"HS_DsSl____"},   {49, L"HS_Ds______"},    {50, L"HS_DsSlDs__"},
    {51, L"HS_DsDsDs__"},  {52, L"HS_DsDs____"},   {53, L"HS_SlDsSl__"},    {81, L"HS_XCirc_2"},
    {82, L"HS_XCirc_F"},   {83, L"HS_XCirc_B"},    {84, L"HS_XCirc_H"},     {85, L"HS_XRectB"},
    {86, L"HS_XRectH"},    {87, L"HS_XDotB"},      {88, L"HS_XDotM"},       {89, L"HS_XDotS"},
    {105, L"HS_Circ__5"},  {107, L"HS_Circ__7"},   {110, L"HS_Circ_10"},    {114, L"HS_Circ_14"},
    {120, L"HS_Circ_20"},  {150, L"HS_Diag_10"},   {152, L"HS_Diag_12"},    {155, L"HS_Diag_15"},
    {157, L"HS_Diag_17"},  {160, L"HS_Diag_20"},   {165, L"HS_Diag_25"},    {170, L"HS_Diag_30"},
};

// The device's hatches: line angle and whether the spacing is the diagonal one.
struct StandardHatch {
  // In degrees. PBH_RotateHatch turns codes 0 to 5 by fixed angles of its own, so for these the
  // spacing flag is what takes effect.
  int angle;
  bool diagonal;
};
constexpr StandardHatch kStandardHatches[6] = {{0, false},  {90, false}, {45, true},
                                               {135, true}, {90, false}, {45, true}};

// The number of directions a code's lines run in. It must agree with the cases of PBH_RotateHatch,
// since PBH_GetRotateHatch uses it to bound the number of lines before making them.
int HatchFamilies(unsigned long code) {
  switch (code) {
    case 4:
    case 5:
    case 17:
      return 2;
    case 18:
      return 3;
    default:
      return 1;
  }
}

// Cuts towards zero and does not round: 2.9 becomes 2 and -2.9 becomes -2.
Point ToPoint(const P2& p) { return {int(p.x), int(p.y)}; }

// Selects a pen for the time of a scope and puts the old one back.
class ScopedPen {
 public:
  // SelectObject returns the pen it replaces, which is kept for the destructor. The device context
  // must outlive this object.
  ScopedPen(DC* dc, const LOGPEN& log) : dc_(dc), old_(dc->SelectObject(platform::Pen(log))) {}
  ~ScopedPen() { dc_->SelectObject(old_); }
  // A copy would put the old pen back a second time, perhaps after another one was selected.
  ScopedPen(const ScopedPen&) = delete;
  ScopedPen& operator=(const ScopedPen&) = delete;

 private:
  DC* dc_;
  platform::Pen old_;
};

// The same for a brush. Where a pen and a brush are declared together, they are put back in
// reverse order.
class ScopedBrush {
 public:
  ScopedBrush(DC* dc, const LOGBRUSH& log)
      : dc_(dc), old_(dc->SelectObject(platform::Brush(log))) {}
  ~ScopedBrush() { dc_->SelectObject(old_); }
  ScopedBrush(const ScopedBrush&) = delete;
  ScopedBrush& operator=(const ScopedBrush&) = delete;

 private:
  DC* dc_;
  platform::Brush old_;
};

// The pen hatch lines are drawn with: the given pen's style (null becomes
// solid), the brush colour and the default set's hatch width.
LOGPEN HatchLinePen(const LOGPEN& lPen, const LOGBRUSH& lBsh, unsigned style) {
  LOGPEN pen = lPen;
  // The outline's pen may be null while the fill still has to show, hence the change to solid.
  pen.lopnStyle = style == platform::PS_NULL ? platform::PS_SOLID : style;
  pen.lopnColor = lBsh.lbColor;
  pen.lopnWidth = {PBH::LogPBH.GetHWidth(), 0};
  return pen;
}

void DrawLinePairs(DC* dc, const P2A& lines) {
  // Points come in pairs, start and end of a line; an odd one left over is dropped by the
  // division.
  const int count = lines.GetSize() / 2;
  for (int k = 0; k < count; ++k) {
    PBH::NoSolidLine(dc, ToPoint(lines[2 * k]), ToPoint(lines[2 * k + 1]));
  }
}

void FillWhite(DC* dc, const R4& extent) {
  ScopedPen pen(dc, LOGPEN{platform::PS_NULL, {0, 0}, 0});
  ScopedBrush brush(dc, LOGBRUSH{platform::BS_SOLID, 0xFFFFFF, 0});
  // With the null pen there is no outline, so the box is taken one unit wider on each side to
  // cover the edge.
  dc->Rectangle(int(extent.l) - 1, int(extent.b) - 1, int(extent.r) + 1, int(extent.t) + 1);
}

int DrawMarks(DC* dc, const P2A& lines, const LOGBRUSH& lBsh, const MarkShape& mark, long code,
              double a) {
  std::vector<P2> centres;
  if (!MarkCentres(lines, a, &centres)) return 0;
  ScopedPen pen(dc, LOGPEN{platform::PS_SOLID, {PBH::LogPBH.GetHWidth(), 0}, lBsh.lbColor});
  ScopedBrush brush(dc, LOGBRUSH{platform::BS_HOLLOW, 0, 0});
  // Dot sizes are fixed in millimetres, unlike the other marks, whose radius follows the spacing.
  // At 96 dpi, 0.3 mm gives 1, 0.2 mm gives 0 and is raised to 1, and 0.1 mm gives 0.
  const int dotLarge = MMtoLogPixel(dc, 0.3);
  const int dotMedium = MMtoLogPixel(dc, 0.2) + 1;
  const int dotSmall = MMtoLogPixel(dc, 0.1);
  for (const P2& c : centres) {
    const int cx = int(c.x);
    const int cy = int(c.y);
    if (code == 87 || code == 89) {
      const int d = code == 87 ? dotLarge : dotSmall;
      // A small dot that comes out at size 0 is set as a single pixel.
      if (d == 0 && code == 89) {
        dc->SetPixel(cx, cy, lBsh.lbColor);
      } else {
        dc->Ellipse(cx - (d + 1), cy - (d + 1), cx + d, cy + d);
      }
      continue;
    }
    // The spacing times the shape's factor, but at least 1, so that a mark does not vanish in a
    // narrow hatch.
    const int r = code == 88 ? dotMedium : std::max(1, int(a * mark.radius));
    if (mark.square) {
      dc->Rectangle(cx - r, cy - r, cx + r, cy + r);
    } else {
      dc->Ellipse(cx - r, cy - r, cx + r, cy + r);
    }
  }
  return 1;
}

}  // namespace

std::wstring_view PBH::HatchName(long code) {
  for (const HatchNameRow& row : kHatchNames) {
    if (row.code == code) return row.name;
  }
  // An unknown code gives an empty view.
  return {};
}

// Takes the mean of the horizontal and vertical resolution and cuts the result to whole pixels:
// 2.25 mm at 96 dpi is 8.5 and gives 8. The sign is kept, which FlushHatch relies on for negative
// spacings. Without an attribute context the general GetDPI value is used.
int MMtoLogPixel(const DC* dc, double mm) {
  double horizontal = 0;
  double vertical = 0;
  if (dc == nullptr || !dc->HasAttribDC()) {
    horizontal = vertical = GetDPI(nullptr);
  } else {
    horizontal = dc->GetDeviceCaps(platform::LOGPIXELSX);
    vertical = dc->GetDeviceCaps(platform::LOGPIXELSY);
  }
  const double inches = mm / 0.0253996 / 1000;
  return int((vertical * inches + horizontal * inches) * 0.5);
}

int PBH::GetHatchPenBrush(const DC* dc, const MetricPBH& mpbh, LOGPEN* lp, LOGBRUSH* lb) {
  // The hatch lines get the pen's width too. The interval is passed on unconverted, because
  // FlushHatch decides by its sign whether it is in millimetres.
  const int penWidth = MMtoLogPixel(dc, mpbh.GetPWidth());
  return GetHatchPenBrush(unsigned(mpbh.GetPStyle()), penWidth, mpbh.GetPColor(),
                          MMtoLogPixel(dc, mpbh.GetUWidth()), MMtoLogPixel(dc, mpbh.GetULength()),
                          unsigned(mpbh.GetBStyle()), mpbh.GetBColor(), mpbh.GetBHatch(), penWidth,
                          mpbh.GetIncline(), mpbh.GetInterval(), lp, lb);
}

int PBH::GetHatchPenBrush(unsigned pStyle, std::int32_t pWidth, COLORREF pColor,
                          std::int32_t uWidth, std::int32_t uLength, unsigned bStyle,
                          COLORREF bColor, long bHatch, std::int32_t hWidth, int hIncline,
                          double hInterval, LOGPEN* lp, LOGBRUSH* lb) {
  // On an active set this restores the defaults, so nothing of the previous pen or hatch remains.
  LogPBH.Init();
  // A caller may pass null for what it does not want; the shared set's own pen or brush then takes
  // the write.
  if (lp == nullptr) lp = LogPBH.GetLPenP();
  if (lb == nullptr) lb = LogPBH.GetLBrushP();
  LOGPEN pen{pStyle, {pWidth, 0}, pColor};
  *lp = pen;
  *LogPBH.GetLPenP() = pen;
  LOGBRUSH brush{bStyle, bColor, std::uintptr_t(bHatch)};
  *lb = brush;
  *LogPBH.GetLBrushP() = brush;
  // Styles from 10 up are not the device's own. The caller's pen becomes solid so that it can be
  // created, while the shared set keeps the code.
  if (pStyle >= 10) {
    LogPBH.SetPStyle(pStyle);
    lp->lopnStyle = platform::PS_SOLID;
  }
  LogPBH.SetUWidth(uWidth);
  LogPBH.SetULength(uLength);
  // Hatch codes from 10 up are likewise unknown to the device: the caller's brush gets code 0 and
  // the real kind goes to the shared set. For lower codes the shared kind is not set, and its
  // default of 1 sends FlushHatch to its branch for the device's hatches.
  if (bStyle == platform::BS_HATCHED && bHatch >= 10) {
    lb->lbHatch = 0;
    LogPBH.SetBColor(bColor);
    LogPBH.SetBHatch(std::int32_t(bHatch));
    LogPBH.SetHWidth(hWidth);
    LogPBH.SetHIncline(std::uint16_t(hIncline));
    LogPBH.SetHInterval(hInterval);
  }
  return 1;
}

int PBH::GetHatchPenBrush(unsigned pStyle, std::int32_t pWidth, COLORREF pColor, unsigned uStyle,
                          std::int32_t uWidth, std::int32_t uLength, unsigned bStyle,
                          COLORREF bColor, long bHatch, std::int32_t hWidth, int hIncline,
                          double hInterval, LOGPEN* lp, LOGBRUSH* lb) {
  // A uStyle of 10 or more takes the place of the pen style; a smaller one is ignored.
  return GetHatchPenBrush(uStyle >= 10 ? uStyle : pStyle, pWidth, pColor, uWidth, uLength, bStyle,
                          bColor, bHatch, hWidth, hIncline, hInterval, lp, lb);
}

int PBH::GetHatchPenBrush(unsigned pStyle, std::int32_t pWidth, COLORREF pColor, unsigned bStyle,
                          COLORREF bColor, long bHatch, std::int32_t hWidth, int hIncline,
                          double hInterval, LOGPEN* lp, LOGBRUSH* lb) {
  // Passes 0 for uWidth and uLength, which replaces the defaults of 3 in the shared set.
  return GetHatchPenBrush(pStyle, pWidth, pColor, 0, 0, bStyle, bColor, bHatch, hWidth, hIncline,
                          hInterval, lp, lb);
}

// On a brush that is not hatched no path is opened and the shape is drawn as usual. FlushHatch
// makes the same test, so a hatched brush must stay selected between the two calls.
int PBH::StartHatch(DC* dc) {
  if (dc->GetCurrentBrush().GetLogBrush().lbStyle != platform::BS_HATCHED) return 0;
  dc->BeginPath();
  return 1;
}

int PBH::FlushHatch(DC* dc, const Rect& rect, double ratio, double rotation) {
  LOGBRUSH brush = dc->GetCurrentBrush().GetLogBrush();
  const LOGPEN pen = dc->GetCurrentPen().GetLogPen();
  if (brush.lbStyle != platform::BS_HATCHED) return 0;
  // The path must be ended before it can become the clip; from here on drawing shows only inside
  // the outline.
  dc->EndPath();
  dc->SelectClipPath(platform::RGN_COPY);

  const double base = MMtoLogPixel(dc, 2.25);
  const long kind = LogPBH.GetBHatch();
  double interval = 0;
  long angle = 0;
  if (kind > 5) {
    interval = LogPBH.GetHInterval();
    const long incline = LogPBH.GetHIncline();
    // A negative spacing is in millimetres: -2.25 at 96 dpi gives 8 pixels, whatever the ratio. A
    // positive one is multiplied by the ratio and its angle is negated, so an incline of 45 with a
    // rotation of 10 gives -55.
    if (interval < 0) {
      interval = std::abs(MMtoLogPixel(dc, interval));
      angle = incline + long(rotation);
    } else {
      interval *= ratio;
      angle = -(incline + long(rotation));
    }
    interval = std::max(1.0, interval);
    // DrawHatch reads the code from the brush, where GetHatchPenBrush had put 0, so the real kind
    // goes back into this local copy.
    brush.lbHatch = std::uintptr_t(kind);
  } else {
    // The device's own hatch codes keep their angles; the spacing follows
    // the brush's pattern, diagonal ones set closer so that the lines lie
    // as far apart as the straight ones.
    const StandardHatch standard = kStandardHatches[std::min<std::uintptr_t>(brush.lbHatch, 5)];
    angle = standard.angle;
    // At 96 dpi the base is 8 pixels, and diagonal hatches get 5.66.
    interval = standard.diagonal ? base / std::numbers::sqrt2 : base;
    interval = std::max(1.0, interval);
  }
  // A spacing that is not a number (or a ratio that is not finite) would
  // never end the line generator; nothing is drawn for it.
  int drawn = 0;
  // An infinite spacing passes std::max unchanged and is stopped here.
  if (std::isfinite(interval)) drawn = DrawHatch(dc, rect, pen, brush, angle, interval);
  // Also reached when nothing was drawn, so the outline does not go on clipping later output.
  dc->SelectClipRgn(nullptr);
  return drawn;
}

int PBH::DrawHatch(DC* dc, const Rect& rect, const LOGPEN& lPen, const LOGBRUSH& lBsh, long hInc,
                   double hInt) {
  const long code = long(lBsh.lbHatch);
  // Nothing to draw counts as done.
  if (code == HS_Hollow) return 1;
  if (code == HS_Solid) {
    // The rectangle may come with its sides swapped; they are sorted so that the extra unit below
    // goes outwards.
    Rect r{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom),
           std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    ScopedPen pen(dc, LOGPEN{platform::PS_NULL, {0, 0}, 0});
    ScopedBrush brush(dc, LOGBRUSH{platform::BS_SOLID, lBsh.lbColor, 0});
    dc->Rectangle(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
    return 1;
  }
  P2A lines = PBH_GetRotateHatch(R4(rect.left, rect.bottom, rect.right, rect.top),
                                 (unsigned long)code, hInc, hInt);
  // Empty when the spacing was refused or the hatch would need too many lines.
  if (lines.GetSize() == 0) return 0;
  const P2 centre((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  // The turned lines are moved so that the middle of their extent falls on the rectangle's centre.
  lines.Move(centre - lines.GetExtent().M());

  if ((code >= 0 && code <= 5) || (code >= HS_Para && code <= HS_Net)) {
    ScopedPen pen(dc, HatchLinePen(lPen, lBsh, lPen.lopnStyle));
    DrawLinePairs(dc, lines);
    return 1;
  }
  // Codes from 21 up are line groups, marks or lattices and need more than one pen or shape. Those
  // left over, such as 13 or 19, are drawn with whatever pen is selected.
  if (code >= 21) return DrawHatch(dc, lines, lPen, lBsh, hInc, hInt);
  DrawLinePairs(dc, lines);
  return 1;
}

int PBH::DrawHatch(DC* dc, const P2A& points, const LOGPEN& lPen, const LOGBRUSH& lBsh,
                   long /*hInc*/, double hInt) {
  if (points.GetSize() == 0) return 0;
  const long code = long(lBsh.lbHatch);
  const int count = points.GetSize() / 2;

  if (IsLineGroupHatch(code)) {
    for (int k = 0; k < count; ++k) {
      // The kind depends on the line's index, so the points must still be in the order they were
      // generated. '-' leaves a gap, 'S' is solid and other kinds are dashed.
      const char kind = LineKind(code, k);
      if (kind == '-') continue;
      ScopedPen pen(dc,
                    HatchLinePen(lPen, lBsh, kind == 'S' ? platform::PS_SOLID : platform::PS_DASH));
      NoSolidLine(dc, ToPoint(points[2 * k]), ToPoint(points[2 * k + 1]));
    }
    return 1;
  }
  MarkShape mark;
  if (MarkOf(code, &mark)) {
    return DrawMarks(dc, points, lBsh, mark, code, hInt);
  }
  P2A first;
  P2A second;
  if (LatticeCopies(points, code, &first, &second)) {
    ScopedPen pen(dc, HatchLinePen(lPen, lBsh, lPen.lopnStyle));
    DrawLinePairs(dc, first);
    DrawLinePairs(dc, second);
    return 1;
  }
  // A code that belongs to none of the three groups leaves a white area over the extent of its
  // lines.
  FillWhite(dc, points.GetExtent());
  return 1;
}

P2A PBH_GetRotateHatch(const R4& rect, unsigned long code, long hInc, double hIntPx) {
  P2A lines;
  // A spacing of 0 or less would keep the loop below from ending; the negation refuses NaN as
  // well.
  if (!(hIntPx > 0) || !std::isfinite(hIntPx)) return lines;
  const double d = P2(rect.l, rect.t).Distance(P2(rect.r, rect.b));
  const P2 c((rect.l + rect.r) / 2, (rect.t + rect.b) / 2);
  const double h = std::min(d, 30000.0);
  // Slightly more than half the diagonal, so the lines still cover the rectangle after turning.
  // One of 300 by 400 has a diagonal of 500 and a reach of 255.
  const double reach = 0.51 * h;
  // Refused before anything is made: the lines of all families together.
  const double expected = (2 * reach / hIntPx + 7) * HatchFamilies(code);
  if (!(expected <= PBH::kMaxHatchLines)) return lines;

  double o = -reach;
  // Adds three level lines and moves o on, so that the next group continues at the same spacing.
  auto addGroup = [&] {
    for (int k = 0; k < 3; ++k) {
      lines.Add(P2(c.x - reach, c.y + o));
      lines.Add(P2(c.x + reach, c.y + o));
      o += hIntPx;
    }
  };
  do {
    addGroup();
  } while (o <= reach);
  // An odd number of groups, so that the middle line lies on the centre.
  if (lines.GetSize() > 6 && lines.GetSize() % 12 == 0) addGroup();
  PBH_RotateHatch(&lines, code, hInc);
  return lines;
}

int PBH_RotateHatch(P2A* points, unsigned long code, long hInc) {
  // Each family is turned from the untouched points, which is why they are replaced only at the
  // end. Turning the result again would add the angles up.
  auto turned = [&](double angle) {
    P2A copy = *points;
    PBH_RotateHatch(&copy, copy.GetExtent().M(), angle);
    return copy;
  };
  auto append = [](P2A* to, const P2A& from) {
    for (int i = 0; i < from.GetSize(); ++i) to->Add(from[i]);
  };
  const double inc = double(hInc);
  P2A a;
  // Codes 0 to 5 ignore hInc. Further families are appended whole after the first, so the points
  // of one direction stay together.
  switch (code) {
    case 0:
      a = turned(0);
      break;
    case 1:
      a = turned(90);
      break;
    case 2:
      a = turned(45);
      break;
    case 3:
      a = turned(135);
      break;
    case 4:
      a = turned(0);
      append(&a, turned(90));
      break;
    case 5:
      a = turned(45);
      append(&a, turned(135));
      break;
    case 17:
      a = turned(inc);
      append(&a, turned(inc + 90));
      break;
    // Three directions 60 degrees apart, which cross to form triangles.
    case 18:
      a = turned(inc);
      append(&a, turned(inc + 60));
      append(&a, turned(inc + 120));
      break;
    default:
      a = turned(inc);
      break;
  }
  *points = std::move(a);
  return 1;
}

int PBH_RotateHatch(P2A* points, const P2& origin, double rotDeg) {
  // Keeps the sign: 405 becomes 45 and -405 becomes -45.
  const double angle = std::fmod(rotDeg, 360.0);
  const double radians = angle * std::numbers::pi / 180;
  double s = std::sin(radians);
  double c = std::cos(radians);
  ReviseSinCosDeg(angle, &s, &c);
  for (int i = 0; i < points->GetSize(); ++i) {
    // Turned relative to the origin and then moved back: about (10, 10) by 90 degrees, (20, 10)
    // goes to (10, 20).
    const P2 p = (*points)[i] - origin;
    (*points)[i] = origin + P2(p.x * c - p.y * s, p.x * s + p.y * c);
  }
  return 1;
}
