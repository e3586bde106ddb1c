// The record groups of the EMF player: lines and polygons, text, bitmaps,
// clipping and regions, shapes and pattern brushes.
#include "platform/emf_fields.h"
#include "platform/emf_playback.h"
#include "platform/wmf_records.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace platform::emf_playback {

using namespace emf;

// Takes count points from offset at, 4 bytes each as signed 16-bit pairs or 8 bytes each as 32-bit
// pairs, and maps each one for dc_. It checks no lengths itself, so the caller must first have
// made sure that all the points lie inside the record.
std::vector<Point> Player::ReadPoints(std::size_t at, std::size_t count, bool small) {
  std::vector<Point> points;
  points.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (small)
      points.push_back(Map(c_.I16(at + 4 * i), c_.I16(at + 4 * i + 2)));
    else
      points.push_back(Map(c_.I32(at + 8 * i), c_.I32(at + 8 * i + 4)));
  }
  return points;
}

// POLY* records: bounds, count, points.
void Player::Poly(std::uint32_t type, std::size_t at, std::size_t end, bool small) {
  const std::uint32_t count = c_.U32(at + 24);
  const std::size_t first = at + 28;
  // The points must end inside the record: three 16-bit points take 12 bytes after offset 28, so
  // end must be at least at + 40. Otherwise nothing is drawn.
  if (!c_.HasItems(first, count, small ? 4 : 8) || first + count * (small ? 4 : 8) > end) return;
  const std::vector<Point> p = ReadPoints(first, count, small);
  const int n = int(p.size());
  switch (type) {
    case EMR_POLYLINE:
    case EMR_POLYLINE16:
      dc_.Polyline(p.data(), n);
      break;
    case EMR_POLYGON:
    case EMR_POLYGON16:
      dc_.Polygon(p.data(), n);
      break;
    case EMR_POLYBEZIER:
    case EMR_POLYBEZIER16:
      dc_.PolyBezier(p.data(), n);
      break;
    case EMR_POLYBEZIERTO:
    case EMR_POLYBEZIERTO16:
      dc_.PolyBezierTo(p.data(), n);
      break;
    // Types not named above are drawn as lines going on from the current position.
    default:
      dc_.PolylineTo(p.data(), n);
      break;
  }
}

// POLYPOLY* records: bounds, number of figures, number of points, the
// figures' sizes, the points.
void Player::PolyPoly(std::size_t at, std::size_t end, bool small, bool closed) {
  const std::uint32_t figures = c_.U32(at + 24);
  const std::uint32_t count = c_.U32(at + 28);
  const std::size_t sizes = at + 32;
  // The sizes are checked before the offset of the points is worked out from their number. A
  // record without figures draws nothing.
  if (figures == 0 || !c_.HasItems(sizes, figures, 4) || sizes + figures * 4 > end) return;
  const std::size_t first = sizes + figures * 4;
  if (!c_.HasItems(first, count, small ? 4 : 8) || first + count * (small ? 4 : 8) > end) return;
  std::vector<int> counts;
  std::uint64_t total = 0;
  for (std::uint32_t i = 0; i < figures; ++i) {
    // Cutting a size to count keeps a huge value from turning negative as an int, and the 64-bit
    // total cannot wrap.
    counts.push_back(int(std::min<std::uint32_t>(c_.U32(sizes + 4 * i), count)));
    total += counts.back();
  }
  // The drawing calls walk the points by these sizes, so the sum must match exactly: sizes 3 and 4
  // go with 7 points, while with 6 points the record is dropped.
  if (total != count) return;
  const std::vector<Point> p = ReadPoints(first, count, small);
  if (closed)
    dc_.PolyPolygon(p.data(), counts.data(), int(figures));
  else
    dc_.PolyPolyline(p.data(), counts.data(), int(figures));
}

void Player::Text(std::size_t at, std::size_t end, bool wide) {
  // 8-bit text is in the font's code page, as the classic desktop reads it.
  std::optional<EmfText> read =
      ReadEmfText(c_, at, end, wide, wmf::CodePageOf(dc_.GetCurrentFont().GetLogFont().lfCharSet));
  if (!read) return;
  const Point ref = Map(read->reference.x, read->reference.y);
  const std::uint32_t options = read->options;
  const bool pdy = (options & ETO_PDY) != 0;
  // With ETO_PDY the advances come in pairs, along and across the line, so the loop below steps by
  // two.
  const std::size_t per = pdy ? 2 : 1;
  std::vector<int>& dx = read->dx;
  const std::wstring& text = read->text;
  const Rect& box = read->box;
  // Advances along the baseline, mapped with whole-unit positions.
  if (!dx.empty() && !Unscaled()) {
    // The running sum is rounded, not each advance, so errors do not pile up. At a scale of 0.4
    // the advances 3, 3, 3 end at 1.2, 2.4 and 3.6, placed at 1, 2 and 4, and become 1, 1, 2;
    // rounded singly they would add up to 3.
    double along = 0;
    double across = 0;
    int placed_x = 0;
    int placed_y = 0;
    for (std::size_t i = 0; i < dx.size(); i += per) {
      along += dx[i] * scale_x_;
      dx[i] = Round(along) - placed_x;
      placed_x += dx[i];
      if (pdy) {
        across += dx[i + 1] * scale_y_;
        dx[i + 1] = Round(across) - placed_y;
        placed_y += dx[i + 1];
      }
    }
  }
  const Rect mapped = MapBox(box);
  // Only the listed options are handed on, and the box only when it is to be filled or clipped to.
  dc_.ExtTextOut(
      ref.x, ref.y,
      options & (ETO_OPAQUE | ETO_CLIPPED | ETO_PDY | ETO_IGNORELANGUAGE | ETO_GLYPH_INDEX),
      (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &mapped : nullptr, text, dx);
}

// A bitmap of a record at the given offsets of its fields.
std::optional<DecodedDib> Player::RecordDib(std::size_t at, std::size_t end, std::size_t fields) {
  // The four fields are the offset and size of the bitmap's header, then of its bits. Both offsets
  // count from the start of the record, not from the fields.
  const std::uint32_t info_at = c_.U32(fields);
  const std::uint32_t info_size = c_.U32(fields + 4);
  const std::uint32_t bits_at = c_.U32(fields + 8);
  const std::uint32_t bits_size = c_.U32(fields + 12);
  const std::size_t length = end - at;
  // Each offset is tested before it is subtracted, so the difference cannot go below zero, and no
  // 32-bit sum of offset and size is formed that could wrap. In a record of 200 bytes, bits at 120
  // may take 80 bytes but not 81.
  if (info_at > length || info_size > length - info_at || bits_at > length ||
      bits_size > length - bits_at)
    return std::nullopt;
  return DecodeDib({c_.At(at + info_at), info_size}, {c_.At(at + bits_at), bits_size});
}

// BITBLT, STRETCHBLT and ALPHABLEND share their first fields.
void Player::Blit(std::uint32_t type, std::size_t at, std::size_t end) {
  // The two longer records end with the source size at offsets 100 and 104; BITBLT stops before
  // it.
  const std::size_t need = type == EMR_BITBLT ? 100 : 108;
  if (end - at < need) return;
  const int x = c_.I32(at + 24), y = c_.I32(at + 28);
  const int w = c_.I32(at + 32), h = c_.I32(at + 36);
  const std::uint32_t rop = c_.U32(at + 40);
  const int sx = Clamped(c_.I32(at + 44)), sy = Clamped(c_.I32(at + 48));
  // The far corner is summed as doubles, since x + w may pass the range of an int.
  const Rect dst = MapBox(x, y, double(x) + w, double(y) + h);
  // This is the size of the bitmap's header. Zero means a record without a source: its raster
  // operation is done with the brush alone, and an alpha blend draws nothing.
  const bool has_bits = c_.U32(at + 88) != 0;
  if (!has_bits) {
    if (type != EMR_ALPHABLEND)
      dc_.PatBlt(dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, rop);
    return;
  }
  const std::optional<DecodedDib> dib = RecordDib(at, end, at + 84);
  if (!dib) return;
  // BITBLT does not scale, so its source is as large as its destination in the file's units.
  const int sw = Clamped(type == EMR_BITBLT ? w : c_.I32(at + 100));
  const int sh = Clamped(type == EMR_BITBLT ? h : c_.I32(at + 104));
  // Source rows count from the top here, from the bottom for DIB calls.
  const int bottom_sy = Round(dib->height - (double(sy) + sh));
  if (type == EMR_ALPHABLEND) {
    // An alpha blend keeps its four blend bytes where the others keep the raster operation, lowest
    // byte first: 0x01FF0000 gives operation 0, flags 0, constant alpha 255 and format 1.
    BLENDFUNCTION blend{std::uint8_t(rop), std::uint8_t(rop >> 8), std::uint8_t(rop >> 16),
                        std::uint8_t(rop >> 24)};
    dc_.AlphaBlend(dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, dib->View(), sx,
                   bottom_sy, sw, sh, blend);
    return;
  }
  dc_.StretchDIBits(dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, sx, bottom_sy,
                    sw, sh, dib->View(), rop);
}

// Unlike in Blit, sy is passed on unturned, because this record already counts source rows as the
// DIB call does. The destination size stands after the raster operation, at 72 and 76.
void Player::StretchDib(std::size_t at, std::size_t end) {
  if (end - at < 80) return;
  const int x = c_.I32(at + 24), y = c_.I32(at + 28);
  const int sx = Clamped(c_.I32(at + 32)), sy = Clamped(c_.I32(at + 36));
  const int sw = Clamped(c_.I32(at + 40)), sh = Clamped(c_.I32(at + 44));
  const std::uint32_t rop = c_.U32(at + 68);
  const int w = c_.I32(at + 72), h = c_.I32(at + 76);
  const std::optional<DecodedDib> dib = RecordDib(at, end, at + 48);
  if (!dib) return;
  const Rect dst = MapBox(x, y, double(x) + w, double(y) + h);
  // When the pair is drawn, the mask must not be drawn on its own as well. In all other cases
  // MaskedPair has drawn nothing and the record is played plainly.
  if (rop == SRCPAINT && MaskedPair(at, end, *dib, dst, sx, sy, sw, sh)) return;
  dc_.StretchDIBits(dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, sx, sy, sw, sh,
                    dib->View(), rop);
}

// A mask drawn with SRCPAINT that the next record's picture, drawn with
// SRCAND to the same place, goes through: the picture blended by the
// mask's opacity, and the next record taken with it.
bool Player::MaskedPair(std::size_t at, std::size_t next, const DecodedDib& mask, const Rect& dst,
                        int sx, int sy, int sw, int sh) {
  // The first test comes before the reads of the next record's fields, which need its 80 fixed
  // bytes to be there.
  if (!c_.Has(next, 80) || c_.U32(next) != EMR_STRETCHDIBITS || c_.U32(next + 4) < 80 ||
      c_.U32(next + 68) != SRCAND)
    return false;
  // The same place and source rectangle, field by field.
  for (const std::size_t field : {24, 28, 32, 36, 40, 44, 72, 76})
    if (c_.U32(next + field) != c_.U32(at + field)) return false;
  // Empty or mirrored rectangles are left to the plain drawing of the two records.
  if (dst.right <= dst.left || dst.bottom <= dst.top || sw <= 0 || sh <= 0) return false;
  // The offsets inside the next record count from its own start, so it is read with its own
  // bounds.
  const std::optional<DecodedDib> picture = RecordDib(next, next + c_.U32(next + 4), next + 48);
  if (!picture) return false;
  const auto pixels = MaskedPicture(mask, *picture);
  if (!pixels) return false;
  // The negative height marks the rows as top first. With the constant alpha at 255, the alpha of
  // each pixel alone decides how much shows.
  dc_.AlphaBlend(dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top,
                 DibView{pixels->data(), picture->width, -picture->height, 32}, sx, sy, sw, sh,
                 BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  // The byte size of the record drawn along with this one, set only once the blend has been made.
  taken_ = c_.U32(next + 4);
  return true;
}

// The record has no destination size: the source size is taken as a size in the file's units and
// mapped like any other box.
void Player::SetDibToDevice(std::size_t at, std::size_t end) {
  if (end - at < 76) return;
  const int x = c_.I32(at + 24), y = c_.I32(at + 28);
  const int sx = Clamped(c_.I32(at + 32)), sy = Clamped(c_.I32(at + 36));
  const int sw = Clamped(c_.I32(at + 40)), sh = Clamped(c_.I32(at + 44));
  // Row sy of the whole bitmap is row sy - start_scan of the bits held here: with sy 10 and
  // start_scan 8, reading begins at row 2.
  const int start_scan = Clamped(c_.I32(at + 68));
  const std::optional<DecodedDib> dib = RecordDib(at, end, at + 48);
  if (!dib) return;
  // The bits hold the scan lines from start_scan on.
  const Rect dst = MapBox(x, y, double(x) + sw, double(y) + sh);
  dc_.StretchDIBits(dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, sx,
                    Round(double(sy) - start_scan), sw, sh, dib->View(), SRCCOPY);
}

// The file's clipping combined with `area` (device pixels of dc) by the
// mode, kept inside the caller's clipping.
void Player::CombineClip(const Region& area, int mode) {
  // A copy forgets the present clipping, so it starts again from the caller's; the other modes
  // work on the present clipping and are cut back afterwards.
  if (mode == RGN_COPY) {
    const Region clip = base_clip_.Intersect(area);
    dc_.SelectClipRgn(&clip);
    return;
  }
  dc_.ExtSelectClipRgn(&area, mode);
  KeepInsideBase(mode);
}

// AND and DIFF stay inside what they start from; OR, XOR and a move of
// the clipping may reach outside the caller's.
void Player::KeepInsideBase(int mode) {
  // An unlimited clipping of the caller has nothing to cut back to.
  if (mode != RGN_AND && mode != RGN_DIFF && !base_clip_.IsUnlimited())
    dc_.ExtSelectClipRgn(&base_clip_, RGN_AND);
}

void Player::ClipRegion(std::size_t at, std::size_t end) {
  const std::uint32_t data_size = c_.U32(at + 8);
  const int mode = int(c_.U32(at + 12));
  // A copy without region data, too short even for the 32-byte region header, takes the file's
  // clipping away and leaves the caller's.
  if (mode == RGN_COPY && data_size < 32) {
    dc_.SelectClipRgn(&base_clip_);
    return;
  }
  const std::optional<std::vector<Rect>> rects = ReadEmfRegion(c_, at + 16, data_size, end);
  // The modes run from RGN_AND to RGN_COPY; a record with another mode or unreadable rectangles
  // leaves the clipping as it is.
  if (!rects || mode < RGN_AND || mode > RGN_COPY) return;
  // The rectangles are in the reference device's pixels: only the frame
  // maps them, into the target's device pixels.
  std::vector<Rect> device;
  device.reserve(rects->size());
  for (const Rect& r : *rects) {
    Point corners[2] = {{Round(frame_.X(r.left, r.top)), Round(frame_.Y(r.left, r.top))},
                        {Round(frame_.X(r.right, r.bottom)), Round(frame_.Y(r.right, r.bottom))}};
    dc_.LPtoDP(corners, 2);
    device.push_back({corners[0].x, corners[0].y, corners[1].x, corners[1].y});
  }
  if (const std::optional<Region> area = Region::FromRects(device)) CombineClip(*area, mode);
}

void Player::SelectClipPath(int mode) {
  // A copy is done as the caller's clipping AND the path, which keeps the result inside it without
  // a further cut.
  if (mode == RGN_COPY) {
    dc_.SelectClipRgn(&base_clip_);
    mode = RGN_AND;
  }
  if (dc_.SelectClipPath(mode)) KeepInsideBase(mode);
}

void Player::OffsetClip(int dx, int dy) {
  // Taking the mapped origin away leaves a pure distance: if (0, 0) maps to (100, 50) and (10, 0)
  // to (120, 50), the clipping moves by (20, 0).
  const Point o = Map(0, 0);
  const Point d = Map(dx, dy);
  dc_.OffsetClipRgn(d.x - o.x, d.y - o.y);
  // RGN_OR stands here only for a change that may reach outside, so that the cut is made.
  KeepInsideBase(RGN_OR);
}

// FILLRGN, FRAMERGN, INVERTRGN and PAINTRGN: a region of the file's
// logical units (each rectangle mapped as a box), drawn as the record says.
void Player::DrawRegion(std::uint32_t type, std::size_t at, std::size_t end) {
  // The region data follows the fixed fields: 28 bytes for all four types, 4 more for the brush of
  // FILLRGN, and 12 more for the brush and the two edge sizes of FRAMERGN.
  const std::size_t data = type == EMR_FRAMERGN ? 40 : type == EMR_FILLRGN ? 32 : 28;
  if (end - at < data) return;
  const std::optional<std::vector<Rect>> rects = ReadEmfRegion(c_, at + data, c_.U32(at + 24), end);
  if (!rects) return;
  std::vector<Rect> mapped;
  mapped.reserve(rects->size());
  for (const Rect& r : *rects) mapped.push_back(MapBox(r));
  const std::optional<Region> region = Region::FromRects(mapped);
  if (!region) return;
  if (type == EMR_INVERTRGN) {
    dc_.InvertRgn(*region);
  } else if (type == EMR_PAINTRGN) {
    dc_.PaintRgn(*region);
  } else if (const std::optional<Brush> brush = BrushOf(c_.U32(at + 28))) {
    // A handle that gives no brush draws nothing.
    if (type == EMR_FILLRGN)
      dc_.FillRgn(*region, *brush);
    else
      dc_.FrameRgn(*region, *brush, MapLength(c_.I32(at + 32), false),
                   MapLength(c_.I32(at + 36), true));
  }
}

// A shape given by its box (and corner size or radial points).
void Player::Shape(std::uint32_t type, const Rect& r, Size corner, Point start, Point end) {
  // The calls in DrawShape take upright boxes only, so a turned shape has to be built from points.
  if (total_.Turns()) {
    TurnedShape(type, r, start, end);
    return;
  }
  const Rect b = MapBox(r);
  const Point s = Map(start.x, start.y);
  const Point e = Map(end.x, end.y);
  const Size c{MapLength(corner.cx, false), MapLength(corner.cy, true)};
  DrawShape(dc_, type, b, c, s, e);
}

// Takes coordinates already mapped. The corner size matters only to the round rectangle, the
// points s and e only to arc, chord and pie, and types not named draw a pie.
void Player::DrawShape(DC& dc, std::uint32_t type, const Rect& b, Size c, Point s, Point e) {
  switch (type) {
    case EMR_RECTANGLE:
      dc.Rectangle(b);
      break;
    case EMR_ELLIPSE:
      dc.Ellipse(b);
      break;
    case EMR_ROUNDRECT:
      dc.RoundRect(b.left, b.top, b.right, b.bottom, c.cx, c.cy);
      break;
    case EMR_ARC:
      dc.Arc(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
      break;
    case EMR_CHORD:
      dc.Chord(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
      break;
    default:
      dc.Pie(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
      break;
  }
}

// Under a turning transform a rectangle becomes its mapped corners; the
// round shapes become polygons through points of their outline.
void Player::TurnedShape(std::uint32_t type, const Rect& r, Point start, Point end) {
  std::vector<Point> points;
  // A round rectangle is drawn here with plain corners.
  if (type == EMR_RECTANGLE || type == EMR_ROUNDRECT) {
    points = {Map(r.left, r.top), Map(r.right, r.top), Map(r.right, r.bottom),
              Map(r.left, r.bottom)};
    dc_.Polygon(points);
    return;
  }
  const double cx = (double(r.left) + r.right) / 2;
  const double cy = (double(r.top) + r.bottom) / 2;
  const double rx = (double(r.right) - r.left) / 2;
  const double ry = (double(r.bottom) - r.top) / 2;
  double a0 = 0;
  double sweep = 2 * std::numbers::pi;
  if (type != EMR_ELLIPSE) {
    // Dividing by the half axes turns the ellipse into a circle, and the minus sign makes angles
    // grow upwards while y grows downwards. In a box 100 by 50 at the origin, (100, 25) gives 0
    // and (50, 0) gives a quarter turn. The small minimum keeps a flat box from dividing by zero.
    a0 = std::atan2(-(start.y - cy) / std::max(std::abs(ry), 1e-9),
                    (start.x - cx) / std::max(std::abs(rx), 1e-9));
    const double a1 = std::atan2(-(end.y - cy) / std::max(std::abs(ry), 1e-9),
                                 (end.x - cx) / std::max(std::abs(rx), 1e-9));
    // The sweep runs counter-clockwise and is made positive: from a quarter turn to 0 it becomes
    // three quarters. Equal radials give a whole turn.
    sweep = a1 - a0;
    while (sweep <= 1e-12) sweep += 2 * std::numbers::pi;
  }
  const int n = 64;
  for (int i = 0; i <= n; ++i) {
    const double a = a0 + sweep * i / n;
    points.push_back(Map(cx + rx * std::cos(a), cy - ry * std::sin(a)));
  }
  // An arc stays open. The polygon closes a chord by a straight line, and a pie through the centre
  // added last.
  if (type == EMR_ARC) {
    dc_.Polyline(points);
    return;
  }
  if (type == EMR_PIE) points.push_back(Map(cx, cy));
  dc_.Polygon(points);
}

void Player::PatternBrush(std::size_t at, std::size_t end) {
  const std::optional<DecodedDib> dib = RecordDib(at, end, at + 16);
  // The handle stands at offset 8. A bitmap that cannot be decoded makes no brush, and Keep is not
  // called.
  if (dib) Keep(c_.U32(at + 8), PatternBrushOf(*dib, end - at));
}

}  // namespace platform::emf_playback
