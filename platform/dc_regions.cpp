// Regions and the drawing context's clipping: the banded rectangles of an
// area, their combinations (and, or, exclusive or, difference), clipping by
// rectangles, paths and regions in every combination mode, and regions
// filled, inverted and framed.
#include "platform/dc.h"

#include "platform/dc_geometry.h"
#include "platform/scanline.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace platform {

namespace {

using dc_geometry::Normalized;
using dc_geometry::RectOutline;

// What the plane spans: the box of an unlimited area.
constexpr int kBig = std::numeric_limits<int>::max() / 4;
// Steps of span merging one combination may take before it gives up: far
// more than any drawing needs, far less than a hostile file could ask.
constexpr std::uint64_t kMaxWork = std::uint64_t(1) << 25;

using Spans = std::vector<std::pair<int, int>>;

// Rows from top up to but not including bottom that share one set of spans; a span likewise leaves
// out its second column.
struct Band {
  int top;
  int bottom;
  Spans spans;
};

// The bands of rectangles kept banded: runs of rectangles with one top and
// bottom.
std::vector<Band> BandsOf(const std::vector<Rect>& rects) {
  // Relies on rectangles of one band standing next to each other, as AddBand writes them. A band
  // whose rectangles were scattered through the list would come out as several bands with the same
  // rows.
  std::vector<Band> bands;
  for (const Rect& r : rects) {
    if (bands.empty() || bands.back().top != r.top || bands.back().bottom != r.bottom)
      bands.push_back({r.top, r.bottom, {}});
    bands.back().spans.push_back({r.left, r.right});
  }
  return bands;
}

// Sorted spans with overlapping and touching ones joined.
void JoinSpans(Spans& spans) {
  // Sorted by left edge, a span can only touch or overlap the last one kept, so one pass is
  // enough. The list is compacted in place: out never passes the span being read. {5,9}, {1,3},
  // {3,6} sort to {1,3}, {3,6}, {5,9} and end as {1,9}.
  std::sort(spans.begin(), spans.end());
  std::size_t out = 0;
  for (const auto& s : spans) {
    if (s.first >= s.second) continue;
    if (out > 0 && s.first <= spans[out - 1].second)
      spans[out - 1].second = std::max(spans[out - 1].second, s.second);
    else
      spans[out++] = s;
  }
  spans.resize(out);
}

// Tells whether a point belongs to the result, given whether it lies in the first and in the
// second area. RGN_COPY and unknown modes must not get here, since they would be taken for a
// difference; Combine returns for them earlier.
bool Inside(bool a, bool b, int mode) {
  switch (mode) {
    case RGN_AND:
      return a && b;
    case RGN_OR:
      return a || b;
    case RGN_XOR:
      return a != b;
    default:  // RGN_DIFF
      return a && !b;
  }
}

// The spans of two sorted, separate lists combined by the mode.
Spans MergeSpans(const Spans& a, const Spans& b, int mode) {
  // Walks the edges of both lists from left to right. Edge number i belongs to span i / 2 and is
  // its start when i is even, its end when odd, so passing an edge flips in_a or in_b. {0,10} less
  // {3,5}: the result opens at 0, closes at 3, opens again at 5 and closes at 10, giving {0,3} and
  // {5,10}.
  Spans out;
  std::size_t i = 0;
  std::size_t j = 0;
  bool in_a = false;
  bool in_b = false;
  int start = 0;
  bool inside = false;
  while (i < 2 * a.size() || j < 2 * b.size()) {
    // A list that has run out offers kBig * 2, beyond the limits of the plane, so the other list's
    // edges are taken first.
    const int xa = i < 2 * a.size() ? (i % 2 == 0 ? a[i / 2].first : a[i / 2].second) : kBig * 2;
    const int xb = j < 2 * b.size() ? (j % 2 == 0 ? b[j / 2].first : b[j / 2].second) : kBig * 2;
    const int x = std::min(xa, xb);
    // Edges of both lists at one column are passed together, before the mode is asked. In an
    // exclusive or of {0,5} and {5,9} the result therefore stays inside at 5 and comes out as the
    // single span {0,9}.
    if (xa == x) {
      in_a = !in_a;
      ++i;
    }
    if (xb == x) {
      in_b = !in_b;
      ++j;
    }
    const bool now = Inside(in_a, in_b, mode);
    if (now && !inside) {
      start = x;
    } else if (!now && inside && x > start) {
      // Touching spans within one input list close and reopen the result at the same column; they
      // are joined here, because AddBand compares spans exactly and would otherwise miss equal
      // bands.
      if (!out.empty() && out.back().second == start)
        out.back().second = x;
      else
        out.push_back({start, x});
    }
    inside = now;
  }
  return out;
}

// Adds a band below the others, joining it to the one above when it goes on
// with the same spans.
void AddBand(std::vector<Rect>& rects, std::size_t& last_band, int top, int bottom,
             const Spans& spans) {
  // last_band is the index in rects of the first rectangle of the lowest band. Bands must arrive
  // from top to bottom. A strip without spans adds nothing and leaves a gap, which keeps the next
  // band from joining across it.
  if (spans.empty() || top >= bottom) return;
  if (last_band < rects.size() && rects[last_band].bottom == top &&
      rects.size() - last_band == spans.size()) {
    bool same = true;
    for (std::size_t k = 0; k < spans.size() && same; ++k)
      same = rects[last_band + k].left == spans[k].first &&
             rects[last_band + k].right == spans[k].second;
    if (same) {
      // The same spans directly below only lengthen the band: rows 0 to 1 and 1 to 2, both with
      // {2,8}, become the one rectangle {2,0,8,2}.
      for (std::size_t k = last_band; k < rects.size(); ++k) rects[k].bottom = bottom;
      return;
    }
  }
  last_band = rects.size();
  for (const auto& s : spans) rects.push_back({s.first, top, s.second, bottom});
}

// The rows where the rectangles or bands of the lists start or end, sorted.
template <typename... Lists>
std::vector<int> Breaks(const Lists&... lists) {
  // Between two neighbouring breaks no item starts or ends, so the set of items covering a strip
  // is constant and one row's spans stand for the whole strip.
  std::vector<int> ys;
  ys.reserve(2 * (lists.size() + ...));
  auto add = [&ys](const auto& list) {
    for (const auto& item : list) {
      ys.push_back(item.top);
      ys.push_back(item.bottom);
    }
  };
  (add(lists), ...);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  return ys;
}

}  // namespace

// ---- Region -----------------------------------------------------------------

Region Region::FromRect(const Rect& rect) {
  Region region;
  // Cleared even when the rectangle is empty: the result is then a limited area with nothing in
  // it, quite unlike a default Region, which covers everything.
  region.unlimited_ = false;
  const Rect r = Normalized(rect);
  if (!r.empty()) region.rects_.push_back(r);
  return region;
}

// Rectangles may come in any order, overlap or have swapped corners. A sweep from top to bottom
// cuts them into strips and joins the spans in each. {0,0,4,4} and {2,2,6,6} give {0,0,4,2},
// {0,2,6,4} and {2,4,6,6}. Gives nothing when the work or the number of rectangles passes its
// limit.
std::optional<Region> Region::FromRects(std::span<const Rect> given) {
  std::vector<Rect> rects;
  rects.reserve(given.size());
  for (const Rect& r : given) {
    const Rect n = Normalized(r);
    if (!n.empty()) rects.push_back(n);
  }
  // The order by top lets the sweep take up rectangles with the single index next, without
  // searching the list again for each strip.
  std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) { return a.top < b.top; });
  const std::vector<int> ys = Breaks(rects);
  Region region;
  region.unlimited_ = false;
  std::size_t last_band = 0;
  std::size_t next = 0;
  std::vector<Rect> active;
  std::uint64_t work = 0;
  Spans spans;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y0 = ys[k];
    // Ends are exclusive, so a rectangle whose bottom is y0 no longer covers the strip that starts
    // there.
    std::erase_if(active, [&](const Rect& r) { return r.bottom <= y0; });
    while (next < rects.size() && rects[next].top <= y0) active.push_back(rects[next++]);
    spans.clear();
    for (const Rect& r : active) spans.push_back({r.left, r.right});
    JoinSpans(spans);
    work += active.size() + 1;
    AddBand(region.rects_, last_band, y0, ys[k + 1], spans);
    if (work > kMaxWork || region.rects_.size() > kMaxRegionRects) return std::nullopt;
  }
  return region;
}

// Turns scan-converted rows into bands one pixel high, which AddBand merges while the spans
// repeat. The points are used as device pixels, with no mapping. This depends on the scan
// reporting rows downwards, with all spans of a row in succession.
Region Region::FromPolygons(const std::vector<std::vector<Point>>& polygons, int fill_mode) {
  Region region;
  region.unlimited_ = false;
  std::size_t last_band = 0;
  int row = 0;
  Spans spans;
  auto flush = [&] {
    JoinSpans(spans);
    AddBand(region.rects_, last_band, row, row + 1, spans);
    spans.clear();
  };
  bool any = false;
  ScanPolygons(polygons, fill_mode, std::numeric_limits<int>::min() / 4,
               std::numeric_limits<int>::max() / 4, [&](int y, int x0, int x1) {
                 // A new row number means the previous row is complete. Before the first span, row
                 // holds no real row yet, which is what any guards against.
                 if (any && y != row) flush();
                 any = true;
                 row = y;
                 spans.push_back({x0, x1});
               });
  // The last row has no successor to flush it.
  if (any) flush();
  return region;
}

// An unlimited region counts as simple, so the kind alone does not tell it from a single
// rectangle; ask IsUnlimited for that.
int Region::Kind() const {
  if (unlimited_) return SIMPLEREGION;
  if (rects_.empty()) return NULLREGION;
  return rects_.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Top and bottom come straight from the first and last rectangles because bands are kept from top
// to bottom. Left and right need the full scan, as any band may be the widest.
Rect Region::Box() const {
  if (unlimited_) return {-kBig, -kBig, kBig, kBig};
  if (rects_.empty()) return {};
  Rect box = rects_.front();
  for (const Rect& r : rects_) {
    box.left = std::min(box.left, r.left);
    box.right = std::max(box.right, r.right);
  }
  box.bottom = rects_.back().bottom;
  return box;
}

// Right and bottom edges are outside, so a pixel on the border between two touching rectangles
// belongs to just one of them.
bool Region::Contains(int x, int y) const {
  if (unlimited_) return true;
  return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& r) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  });
}

// Cuts both areas at all their breaks and merges the spans strip by strip. {0,0,10,10} less
// {3,3,6,6} has breaks 0, 3, 6 and 10 and gives four rectangles: a full strip above, two pieces
// beside the hole and a full strip below. Gives nothing for an unknown mode or when a limit is
// passed.
std::optional<Region> Region::Combine(const Region& other, int mode) const {
  switch (mode) {
    case RGN_COPY:
      return other;
    case RGN_AND:
      if (unlimited_) return other;
      if (other.unlimited_) return *this;
      break;
    case RGN_OR:
      if (unlimited_ || other.unlimited_) return Region();
      break;
    case RGN_XOR:
    case RGN_DIFF:
      // These modes need real edges to work on, so an unlimited side is replaced by its finite box
      // and the call repeated. The replacement is limited, so the recursion ends after at most one
      // step for each side.
      if (unlimited_) return FromRect(Box()).Combine(other, mode);
      if (other.unlimited_) return Combine(FromRect(other.Box()), mode);
      break;
    default:
      return std::nullopt;
  }
  const std::vector<Band> a = BandsOf(rects_);
  const std::vector<Band> b = BandsOf(other.rects_);
  const std::vector<int> ys = Breaks(a, b);
  Region result;
  result.unlimited_ = false;
  std::size_t last_band = 0;
  std::size_t ia = 0;
  std::size_t ib = 0;
  std::uint64_t work = 0;
  // Stands in for a side with no band in the strip. It is a named object because sa and sb are
  // references that may bind to it.
  const Spans none;
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const int y0 = ys[k];
    while (ia < a.size() && a[ia].bottom <= y0) ++ia;
    while (ib < b.size() && b[ib].bottom <= y0) ++ib;
    // The loops above passed the bands that end by y0. One that has also begun covers the whole
    // strip, since its bottom is itself a break.
    const Spans& sa = ia < a.size() && a[ia].top <= y0 ? a[ia].spans : none;
    const Spans& sb = ib < b.size() && b[ib].top <= y0 ? b[ib].spans : none;
    work += sa.size() + sb.size() + 1;
    if (work > kMaxWork) return std::nullopt;
    if (sa.empty() && sb.empty()) continue;
    AddBand(result.rects_, last_band, y0, ys[k + 1], MergeSpans(sa, sb, mode));
    if (result.rects_.size() > kMaxRegionRects) return std::nullopt;
  }
  return result;
}

// When the combination gives up, the answer is an empty area: drawing is lost rather than let out
// beyond the clip.
Region Region::Intersect(const Region& other) const {
  if (std::optional<Region> area = Combine(other, RGN_AND)) return std::move(*area);
  return FromRect({});
}

// Sums are made in 64 bits and held within kBig, so a large shift cannot overflow. A rectangle
// pushed wholly against a limit becomes empty and is dropped.
Region Region::Offset(int dx, int dy) const {
  if (unlimited_) return *this;
  auto moved = [](int v, int by) {
    return int(std::clamp<std::int64_t>(std::int64_t(v) + by, -kBig, kBig));
  };
  Region result;
  result.unlimited_ = false;
  for (const Rect& r : rects_) {
    const Rect m{moved(r.left, dx), moved(r.top, dy), moved(r.right, dx), moved(r.bottom, dy)};
    if (!m.empty()) result.rects_.push_back(m);
  }
  // Coordinates held at the limits can make touching rows the same.
  if (result.rects_.size() != rects_.size() || dx != 0 || dy != 0) {
    // Rebuilding restores the banding the other methods rely on; if it gives up, the moved
    // rectangles are returned as they are.
    if (std::optional<Region> tidy = FromRects(result.rects_)) return std::move(*tidy);
  }
  return result;
}

// The spans come out from left to right, because the rectangles of a band are stored in that
// order.
std::vector<std::pair<int, int>> Region::RowSpans(int y) const {
  std::vector<std::pair<int, int>> spans;
  if (unlimited_) {
    spans.push_back({std::numeric_limits<int>::min() / 4, std::numeric_limits<int>::max() / 4});
    return spans;
  }
  for (const Rect& r : rects_)
    if (y >= r.top && y < r.bottom) spans.push_back({r.left, r.right});
  return spans;
}

// ---- DC: clipping -------------------------------------------------------------

std::optional<Region> DC::LPtoDP(const Region& logical) const {
  // An unlimited area has no corners to map and stays unlimited. For the rest, a mapping that
  // flips an axis swaps corners and may reverse the order of bands; FromRects puts both right.
  if (logical.IsUnlimited()) return logical;
  std::vector<Rect> rects;
  rects.reserve(logical.Rects().size());
  for (const Rect& r : logical.Rects()) {
    const Point a = LPtoDP({r.left, r.top});
    const Point b = LPtoDP({r.right, r.bottom});
    rects.push_back({a.x, a.y, b.x, b.y});
  }
  return Region::FromRects(rects);
}

// Takes an area in device pixels. On failure the clip stays as it was and RGN_ERROR is returned;
// otherwise the result is the kind of the new clip.
int DC::CombineClip(const Region& area, int mode) {
  // Without clipping, the area to combine with is the whole device.
  const bool whole = state_.clip.IsUnlimited() && (mode == RGN_XOR || mode == RGN_DIFF);
  // On a device 100 by 80, excluding {0,0,100,20} from no clipping leaves {0,20,100,80}, not an
  // area reaching to the limits of the plane.
  const Region current = whole ? Region::FromRect({0, 0, caps_.width, caps_.height}) : state_.clip;
  std::optional<Region> result = current.Combine(area, mode);
  if (!result) return RGN_ERROR;
  state_.clip = std::move(*result);
  return state_.clip.Kind();
}

bool DC::SelectClipPath(int mode) {
  Emit("SelectClipPath", {mode});
  if (!path_.done || mode < RGN_AND || mode > RGN_COPY) return false;
  const Region area = Region::FromPolygons(path_.figures, state_.fill_mode);
  // The path is used up here even if the combination below then fails. The figures had to be read
  // first.
  path_ = {};
  return CombineClip(area, mode) != RGN_ERROR;
}

int DC::IntersectClipRect(int left, int top, int right, int bottom) {
  Emit("IntersectClipRect", {left, top, right, bottom});
  const Point a = LPtoDP({left, top});
  const Point b = LPtoDP({right, bottom});
  // A mapping that flips an axis gives swapped corners, which FromRect puts in order. Without a
  // clip so far, the rectangle itself becomes the clip.
  return CombineClip(Region::FromRect({a.x, a.y, b.x, b.y}), RGN_AND);
}

int DC::ExcludeClipRect(int left, int top, int right, int bottom) {
  Emit("ExcludeClipRect", {left, top, right, bottom});
  const Point a = LPtoDP({left, top});
  const Point b = LPtoDP({right, bottom});
  return CombineClip(Region::FromRect({a.x, a.y, b.x, b.y}), RGN_DIFF);
}

// The shift is in logical units. Subtracting the mapped origin leaves the scale alone: if (0,0)
// maps to (100,50) and a unit is two pixels, a shift of (3,4) maps to (106,58) and moves the clip
// by (6,8).
int DC::OffsetClipRgn(int dx, int dy) {
  Emit("OffsetClipRgn", {dx, dy});
  const Point o = LPtoDP({0, 0});
  const Point d = LPtoDP({dx, dy});
  state_.clip = state_.clip.Offset(d.x - o.x, d.y - o.y);
  return state_.clip.Kind();
}

// The region is taken in device pixels, unmapped, unlike the logical corners of IntersectClipRect.
// Null removes the clipping.
int DC::SelectClipRgn(const Region* region) {
  state_.clip = region == nullptr ? Region() : *region;
  // After the change: a recorder writes the region the context now has.
  Emit("SelectClipRgn", {region == nullptr ? 0 : 1});
  return state_.clip.Kind();
}

int DC::ExtSelectClipRgn(const Region* region, int mode) {
  if (noting_) {
    // The region as given, its rectangles as corner pairs.
    DcCall call{"ExtSelectClipRgn", {mode, region == nullptr ? 0 : 1}, {}, {}, {}, nullptr, {}};
    if (region != nullptr)
      for (const Rect& r : region->Rects()) {
        call.points.push_back({r.left, r.top});
        call.points.push_back({r.right, r.bottom});
      }
    Note(call);
  }
  if (region == nullptr) {
    // Null stands for no clipping, which makes sense only as a replacement; with another mode the
    // clip is left unchanged.
    if (mode != RGN_COPY) return RGN_ERROR;
    state_.clip = Region();
    return state_.clip.Kind();
  }
  return CombineClip(*region, mode);
}

int DC::GetClipBox(Rect* rect) const {
  Rect box = state_.clip.Box();
  // Without clipping the device's own area is reported instead of the huge box of the plane,
  // though the returned kind is still SIMPLEREGION.
  if (state_.clip.IsUnlimited()) box = {0, 0, caps_.width, caps_.height};
  Point corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
  DPtoLP(corners, 2);
  // Mapping back to logical units can swap the corners when an axis is flipped.
  if (rect != nullptr) *rect = Normalized({corners[0].x, corners[0].y, corners[1].x, corners[1].y});
  return state_.clip.Kind();
}

// ---- DC: regions drawn ----------------------------------------------------------

void DC::FillDeviceRegion(const Region& region, const Brush& brush) {
  if (region.IsUnlimited() || region.Rects().empty()) return;
  std::vector<std::vector<Point>> figures;
  figures.reserve(region.Rects().size());
  for (const Rect& r : region.Rects())
    figures.push_back(RectOutline(r.left, r.top, r.right, r.bottom));
  // All rectangles go in one fill. Their outlines run the same way round, so with the winding rule
  // none cancels another.
  DeviceFill(figures, WINDING, brush);
}

// The call a recorder sees: the brush, the region's rectangles as corner
// pairs, and the frame's size.
DcCall DC::RegionCall(const char* name, const Region& region, const Brush* brush, Size frame) {
  DcCall call{name, {}, {}, {}, {}, nullptr, {}};
  if (brush != nullptr) {
    const LOGBRUSH& lb = brush->GetLogBrush();
    // The brush takes the first three arguments, in the order NotedBrush reads them back; a frame
    // size follows them.
    call.args = {int(lb.lbStyle), int(lb.lbColor), int(lb.lbHatch)};
    NoteBrush(call, *brush);
  }
  if (frame.cx != 0 || frame.cy != 0) {
    call.args.push_back(frame.cx);
    call.args.push_back(frame.cy);
  }
  for (const Rect& r : region.Rects()) {
    call.points.push_back({r.left, r.top});
    call.points.push_back({r.right, r.bottom});
  }
  return call;
}

// Hands over the address of the brush's own pixels, so the brush must outlive the use of the call.
// The negative height marks the top row as first, and NotedBrush insists on it.
void DC::NoteBrush(DcCall& call, const Brush& brush) {
  if (const BrushPattern* pattern = brush.GetPattern())
    call.dib = {pattern->pixels.data(), pattern->width, -pattern->height, 32};
}

Brush DcCall::NotedBrush(std::size_t at) const {
  // With fewer than three arguments from at onwards there is no brush to read, and the default
  // solid black one is returned.
  if (at + 3 > args.size()) return Brush();
  if (std::uint32_t(args[at]) == BS_DIBPATTERN && dib.bits != nullptr && dib.bit_count == 32 &&
      dib.width > 0 && dib.height < 0) {
    BrushPattern pattern{dib.width, -dib.height, {}};
    const auto* bits = static_cast<const std::uint32_t*>(dib.bits);
    // Copied, so the brush does not depend on the call's pixels after this.
    pattern.pixels.assign(bits, bits + std::size_t(pattern.width) * pattern.height);
    return Brush::Pattern(std::move(pattern));
  }
  return Brush(
      LOGBRUSH{std::uint32_t(args[at]), COLORREF(args[at + 1]), std::uintptr_t(args[at + 2])});
}

bool DC::FillRgn(const Region& region, const Brush& brush) {
  // Noted in logical units and before any check, so a call refused below is noted too.
  if (noting_) Note(RegionCall("FillRgn", region, &brush, {}));
  const std::optional<Region> device = LPtoDP(region);
  if (path_.open || !device) return false;
  FillDeviceRegion(*device, brush);
  return true;
}

bool DC::PaintRgn(const Region& region) {
  if (noting_) Note(RegionCall("PaintRgn", region, nullptr, {}));
  const std::optional<Region> device = LPtoDP(region);
  if (path_.open || !device) return false;
  FillDeviceRegion(*device, state_.brush);
  return true;
}

bool DC::InvertRgn(const Region& region) {
  if (noting_) Note(RegionCall("InvertRgn", region, nullptr, {}));
  const std::optional<Region> device = LPtoDP(region);
  if (path_.open || !device) return false;
  // R2_NOT flips the destination and ignores the brush colour, so the black brush below merely has
  // to be solid to reach every pixel. The previous mode is put back after the fill.
  const int rop2 = std::exchange(state_.rop2, R2_NOT);
  FillDeviceRegion(*device, Brush(RGB(0, 0, 0)));
  state_.rop2 = rop2;
  return true;
}

bool DC::FrameRgn(const Region& region, const Brush& brush, int width, int height) {
  if (noting_) Note(RegionCall("FrameRgn", region, &brush, {width, height}));
  const std::optional<Region> device = LPtoDP(region);
  // An unlimited region has no border to draw.
  if (path_.open || !device || device->IsUnlimited()) return false;
  // The border is what the region loses when it shrinks by the frame's size
  // on every side: the region less its copies moved left, right, up and down.
  const int w = std::abs(LengthToDevice(width, false));
  // Only the size counts: a flipped axis or a negative argument would otherwise give a negative
  // length.
  const int h = std::abs(LengthToDevice(height, true));
  std::optional<Region> inner = *device;
  // For {0,0,10,10} and a frame of 2 by 2, the four copies have {2,2,8,8} in common, and the
  // difference below is the ring around it. Once a step gives up, inner stays empty and the call
  // fails without drawing.
  for (const Point by : {Point{-w, 0}, Point{w, 0}, Point{0, -h}, Point{0, h}})
    if (inner) inner = inner->Combine(device->Offset(by.x, by.y), RGN_AND);
  std::optional<Region> frame = inner ? device->Combine(*inner, RGN_DIFF) : std::nullopt;
  if (!frame) return false;
  FillDeviceRegion(*frame, brush);
  return true;
}

}  // namespace platform
