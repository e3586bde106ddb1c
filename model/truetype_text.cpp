/*
 * Measures texts and turns them into polygons, in two separate ways. The extent functions build a
 * box from a size, measured with the font of GetTTLogFont or estimated, and read no glyph
 * outlines. The outline functions stack: the overload with a face name selects a font, the string
 * overload moves a pen from character to character, and GetT2Outline decodes each glyph's buffer.
 * Both ways use SlantAndTurn and then shift the result onto the text's point. Counts and points
 * travel in step, each count claiming the next points of the list.
 */
#include "model/truetype_text.h"

#include "foundation/display_width.h"
#include "geometry/spline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

template <typename T>
T Read(const std::uint8_t* at) {
  // Copied bytewise because a record may start at an offset that is not aligned for T.
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// 16.16 fixed point: 98304 gives 1.5.
double Fixed(std::int32_t v) { return double(v) / 65536.0; }

P2 ToP2(const platform::FIXED_POINT& p) { return {Fixed(p.x), Fixed(p.y)}; }

// The middles of the x and y ranges of the points.
P2 Middle(const P2A& points, bool with_origin) {
  // Starting at 0 makes the origin one of the points: x from 10 to 30 then has its middle at 15,
  // not 20. Otherwise the extreme start values give way to the first point.
  double x0 = with_origin ? 0 : std::numeric_limits<double>::max();
  double y0 = x0;
  double x1 = with_origin ? 0 : std::numeric_limits<double>::lowest();
  double y1 = x1;
  for (int i = 0; i < points.GetSize(); ++i) {
    const P2 p = points[i];
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return {(x0 + x1) / 2, (y0 + y1) / 2};
}

// Each point slanted about the middle line y = c.y by `slant` degrees, then
// turned about c by `turn` degrees, counter-clockwise for positive angles.
void SlantAndTurn(P2A* points, const P2& c, double slant, double turn) {
  for (int i = 0; i < points->GetSize(); ++i) {
    P2 p = (*points)[i];
    // The pivot is the point of the middle line with the same x, so points on that line stay put.
    // A point 10 above it, slanted by 30 degrees, goes 5 to the left and ends 8.66 above.
    p = P2(p.x, c.y).Spin(p, Radians(slant));
    (*points)[i] = c.Spin(p, Radians(turn));
  }
}

// A logical font of the stock system font's with the given size, weight
// and face, selected into dc while it lives.
class SelectedFont {
 public:
  SelectedFont(platform::DC& dc, const platform::LOGFONTW& lf)
      : dc_(dc), old_(dc.SelectObject(platform::Font(lf))) {}
  // Puts the previous font back on leaving the scope, so dc must outlive this object.
  ~SelectedFont() { dc_.SelectObject(old_); }

 private:
  platform::DC& dc_;
  platform::Font old_;
};

}  // namespace

int GetTTLogFont(int tate, int ch, int cw, double rx, double ry, const std::wstring& faceName,
                 int weight, platform::LOGFONTW* logFont) {
  if (logFont == nullptr) return 1;
  platform::LOGFONTW lf = platform::GetStockFont(platform::SYSTEM_FONT).GetLogFont();
  if (tate == 0) {
    lf.lfHeight = ch;
    lf.lfWidth = cw;
    lf.lfEscapement = std::int32_t(rx * 10);
    lf.lfOrientation = std::int32_t(ry * 10);
  } else {
    // Vertical writing swaps the roles of the sizes. With ch 20, cw 0 and both angles 0 the font
    // gets height 20, width 10 and -900 for both angles.
    lf.lfHeight = cw != 0 ? cw : ch;
    lf.lfWidth = ch / 2;
    lf.lfEscapement = std::int32_t((rx + ry - 90) * 10);
    lf.lfOrientation = std::int32_t((ry - 90) * 10);
  }
  lf.lfWeight = weight;
  lf.SetFaceName(faceName);
  *logFont = lf;
  return 1;
}

int GetTTTextExtent(const P2& point, int tate, const P2& textExt, double rx, double ry,
                    P2A* ptExt) {
  if (ptExt == nullptr) return 1;
  const double w = tate != 0 ? textExt.y : textExt.x;
  const double h = tate != 0 ? textExt.x : textExt.y;
  ptExt->Clear();
  for (const P2& p : {P2(0, 0), P2(w, 0), P2(w, h), P2(0, h), P2(0, 0)}) ptExt->Add(p);
  const P2 c = Middle(*ptExt, false);
  // The box is in device coordinates with y down, hence the negated angles; GetOutline turns by
  // the positive ones while y still points up and flips afterwards.
  SlantAndTurn(ptExt, c, -ry, -rx);
  const P2 move(point.x - c.x, point.y - c.y);
  for (int i = 0; i < ptExt->GetSize(); ++i) (*ptExt)[i] = (*ptExt)[i] + move;
  return 1;
}

int GetTTTextExtent(platform::DC* dc, const P2& point, int tate, const std::wstring& str, int ch,
                    int cw, double rx, double ry, const std::wstring& faceName, int weight,
                    P2A* ptExt) {
  P2 size;
  if (dc != nullptr && dc->HasAttribDC() && ch < 5000 && cw < 5000) {
    platform::LOGFONTW lf;
    GetTTLogFont(tate, ch, cw, rx, ry, faceName, weight, &lf);
    SelectedFont font(*dc, lf);
    const platform::Size extent = dc->GetTextExtent(str);
    size = P2(extent.cx, extent.cy);
  } else {
    const int n = GetLengthB(str);
    // Both estimates run along the text, and the call below swaps the vertical one. With ch 20, cw
    // 0 and n 6 either size is 60 by 20, and the vertical box becomes 20 wide and 60 high. ch / 2
    // is an integer division, so 21 counts as 10.
    size = tate != 0 ? P2(double((ch / 2) * n), double(cw != 0 ? cw : ch))
                     : P2(double((cw != 0 ? cw : ch / 2) * n), double(ch));
  }
  return GetTTTextExtent(point, tate, size, rx, ry, ptExt);
}

int GetT2Outline(const platform::TTPOLYGONHEADER* lpHeader, unsigned long size,
                 std::vector<unsigned>* count, P2A* pt) {
  if (count == nullptr || pt == nullptr) return 0;
  pt->Clear();
  count->clear();
  if (lpHeader == nullptr) return 0;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(lpHeader);
  constexpr std::size_t kHeader = sizeof(platform::TTPOLYGONHEADER);
  constexpr std::size_t kPoint = sizeof(platform::FIXED_POINT);
  std::size_t at = 0;
  while (at + kHeader <= size) {
    const auto header = Read<platform::TTPOLYGONHEADER>(bytes + at);
    // cb counts the header too. A smaller value could keep the walk from advancing, and a larger
    // one than the buffer holds would read past its end; contours finished before it are kept.
    if (header.dwType != platform::TT_POLYGON_TYPE || header.cb < kHeader || at + header.cb > size)
      break;
    const int first = pt->GetSize();
    platform::FIXED_POINT last = header.pfxStart;
    const std::size_t end = at + header.cb;
    std::size_t curve = at + kHeader;
    while (curve + 4 <= end) {
      const auto type = Read<std::uint16_t>(bytes + curve);
      const auto points = Read<std::uint16_t>(bytes + curve + 2);
      const std::uint8_t* list = bytes + curve + 4;
      // A curve reaching past its contour is not read, but the contour is still closed with the
      // points gathered so far.
      if (curve + 4 + std::size_t(points) * kPoint > end) break;
      if (type == platform::TT_PRIM_LINE) {
        for (int i = 0; i < points; ++i) {
          last = Read<platform::FIXED_POINT>(list + i * kPoint);
          pt->Add(ToP2(last));
        }
      } else if (type == platform::TT_PRIM_QSPLINE) {
        // Between two control points lies the on-curve point halfway.
        for (int i = 0; i + 1 < points; ++i) {
          const auto b = Read<platform::FIXED_POINT>(list + i * kPoint);
          const auto next = Read<platform::FIXED_POINT>(list + (i + 1) * kPoint);
          platform::FIXED_POINT c = next;
          // The last point of the list is on the curve and is taken as it is. For control points
          // b0, b1 and end e, the pieces are b0 to the middle of b0 and b1, then b1 to e. The sum
          // is taken in 64 bits because two 32-bit coordinates can overflow.
          if (i + 2 < points)
            c = {std::int32_t((std::int64_t(b.x) + next.x) / 2),
                 std::int32_t((std::int64_t(b.y) + next.y) / 2)};
          const POINTFX spline[3] = {{last.x, last.y}, {b.x, b.y}, {c.x, c.y}};
          QSpline2Polyline(pt, spline);
          last = c;
        }
      } else {
        // A cubic or unknown curve: the contours completed so far count.
        pt->SetSize(first);
        return int(count->size());
      }
      curve += 4 + std::size_t(points) * kPoint;
    }
    const int appended = pt->GetSize() - first;
    // The start point was held back until now, so the contour begins with the first point after
    // it. Start A with lines to B and C is stored as B, C, A, B with count 4; with nothing
    // appended, A is stored twice.
    pt->Add(ToP2(header.pfxStart));
    pt->Add(appended > 0 ? P2((*pt)[first]) : ToP2(header.pfxStart));
    count->push_back(unsigned(appended + 2));
    at = end;
  }
  return int(count->size());
}

int GetOutline(platform::DC* dc, unsigned int chr, platform::GLYPHMETRICS* gm,
               std::vector<unsigned>* countA, P2A* ptA) {
  if (dc == nullptr) return 0;
  platform::GLYPHMETRICS metrics;
  // The call without a buffer only asks for the size and fills the metrics.
  const std::uint32_t needed = dc->GetGlyphOutline(chr, platform::GGO_NATIVE, &metrics, 0, nullptr);
  if (needed == platform::GDI_ERROR) {
    dc->TextOut(0, 0, L"GDI_ERROR");
    return 0;
  }
  // Passed on before the test for an empty outline, so that a blank character still advances the
  // caller's pen.
  if (gm != nullptr) *gm = metrics;
  if (needed == 0) {
    if (countA != nullptr) countA->clear();
    if (ptA != nullptr) ptA->Clear();
    return 0;
  }
  std::vector<std::uint8_t> buffer(needed);
  const std::uint32_t got =
      dc->GetGlyphOutline(chr, platform::GGO_NATIVE, &metrics, needed, buffer.data());
  if (got != needed) return 0;
  return GetT2Outline(reinterpret_cast<const platform::TTPOLYGONHEADER*>(buffer.data()), got,
                      countA, ptA);
}

int GetOutline(platform::DC* dc, const wchar_t* str, int tate, std::vector<unsigned>* countA,
               P2A* ptA) {
  if (dc == nullptr || str == nullptr || countA == nullptr || ptA == nullptr) return 0;
  platform::TEXTMETRICW tm;
  dc->GetTextMetrics(&tm);
  double x = 0;
  double y = 0;
  int total = 0;
  for (const wchar_t* c = str; *c != L'\0'; ++c) {
    if (*c == L'\r') {
      x = 0;
    } else if (*c == L'\n') {
      // Only the carriage return resets x; a line feed alone continues at the same x, one line
      // lower.
      y -= tm.tmHeight;
    } else if (*c == L'\t') {
      x += tm.tmAveCharWidth;
    } else {
      platform::GLYPHMETRICS gm;
      std::vector<unsigned> counts;
      P2A points;
      total += GetOutline(dc, unsigned(*c), &gm, &counts, &points);
      countA->insert(countA->end(), counts.begin(), counts.end());
      // Vertical writing moves down before the glyph is placed, by half of advance plus box
      // height: 20 and 15 give 17. Horizontal writing advances after placing.
      if (tate != 0) y -= std::trunc((gm.gmCellIncX + double(gm.gmBlackBoxY)) / 2);
      for (int i = 0; i < points.GetSize(); ++i) ptA->Add(points[i] + P2(x, y));
      if (tate == 0) x += gm.gmCellIncX;
    }
  }
  return total;
}

int GetOutline(platform::DC* dc, const P2& point, int tate, const wchar_t* str,
               const wchar_t* faceName, std::vector<unsigned>* countA, P2A* ptA, int ch, int cw,
               double rx, double ry, int weight) {
  if (dc == nullptr || ptA == nullptr || countA == nullptr) return 0;
  platform::LOGFONTW lf = platform::GetStockFont(platform::SYSTEM_FONT).GetLogFont();
  lf.lfHeight = ch;
  lf.lfWidth = cw;
  lf.lfWeight = weight;
  lf.lfCharSet = platform::DEFAULT_CHARSET;
  lf.SetFaceName(faceName != nullptr ? faceName : L"");
  int total = 0;
  {
    SelectedFont font(*dc, lf);
    total = GetOutline(dc, str, tate, countA, ptA);
  }
  // This and the steps below work on the whole of ptA, so points already in it on entry are moved
  // as well.
  const P2 c = Middle(*ptA, true);
  SlantAndTurn(ptA, c, ry, rx);
  for (int i = 0; i < ptA->GetSize(); ++i) {
    // The middle c lands exactly on point. With c.y 10 and point.y 100, an outline point at y 15
    // goes to 95, above the centre on the device.
    const P2 p = (*ptA)[i];
    // The outline's y points up, the device's down.
    (*ptA)[i] = P2(p.x + point.x - c.x, -p.y + point.y + c.y);
  }
  return total;
}

int GetOutline(std::vector<P2A>* p2aA, platform::DC* dc, const P2& point, int tate,
               const wchar_t* str, const wchar_t* faceName, int ch, int cw, double rx, double ry,
               int weight) {
  std::vector<unsigned> counts;
  P2A points;
  const int total =
      GetOutline(dc, point, tate, str, faceName, &counts, &points, ch, cw, rx, ry, weight);
  if (p2aA == nullptr) return total;
  p2aA->clear();
  int at = 0;
  for (unsigned n : counts) {
    P2A contour;
    // Counts 4 and 5 take points 0 to 3 and 4 to 8; the test of at keeps the reading inside the
    // list.
    for (unsigned k = 0; k < n && at < points.GetSize(); ++k) contour.Add(points[at++]);
    p2aA->push_back(std::move(contour));
  }
  return total;
}
