#include "platform/emf_player.h"

#include "platform/dib_decode.h"
#include "platform/emf_fields.h"
#include "platform/shared_file.h"
#include "platform/text_codec.h"
#include "platform/wmf_records.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <utility>
#include <variant>

namespace platform {

using namespace emf;

namespace {

// The smallest header: up to and with the reference device's millimetres.
constexpr std::size_t kMinHeader = 88;
// A larger file is not read into memory.
constexpr std::uint64_t kMaxFileSize = std::uint64_t(1) << 31;

// Coordinates are kept within 2^28 of the origin, so that the drawing
// context's own sums of coordinates and sizes stay inside an int.
constexpr double kReach = double(1 << 28);
// The largest pen width and font size a file gives, in its units.
constexpr int kMaxSize = 1 << 16;

int Round(double v) {
  if (!(v > -kReach)) return -(1 << 28);
  if (!(v < kReach)) return 1 << 28;
  return int(std::lround(v));
}

// The reference device's pixels to a millimetre along one side.
double PixelsPerMm(int pixels, int millimeters, int micrometers) {
  if (micrometers > 0) return pixels / (micrometers / 1000.0);
  return pixels / std::max(1.0, double(millimeters));
}

// A coordinate or size of a source bitmap, kept within the same reach.
int Clamped(std::int32_t v) { return std::clamp(v, -(1 << 28), 1 << 28); }

// An affine map as the metafile's transforms give it:
// x' = x m11 + y m21 + dx, y' = x m12 + y m22 + dy.
struct Xform {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  // This one, then `next`.
  Xform Then(const Xform& n) const {
    return {m11 * n.m11 + m12 * n.m21,      m11 * n.m12 + m12 * n.m22,
            m21 * n.m11 + m22 * n.m21,      m21 * n.m12 + m22 * n.m22,
            dx * n.m11 + dy * n.m21 + n.dx, dx * n.m12 + dy * n.m22 + n.dy};
  }
  double X(double x, double y) const { return x * m11 + y * m21 + dx; }
  double Y(double x, double y) const { return x * m12 + y * m22 + dy; }
  bool Turns() const { return std::abs(m12) > 1e-9 || std::abs(m21) > 1e-9; }
};

struct Mapping {
  int mode = MM_TEXT;
  Point window_org;
  Size window_ext{1, 1};
  Point viewport_org;
  Size viewport_ext{1, 1};
  Xform world;
};

// MM_LOMETRIC .. MM_TWIPS: fixed units, y up.
constexpr int MM_LOMETRIC = 2;
constexpr int MM_TWIPS = 6;

using Object = std::variant<Pen, Brush, Font>;

class Player {
 public:
  Player(DC& dc, Cursor& c, const Header& header, const Rect& target)
      : dc_(dc), c_(c), header_(header) {
    // The frame in the reference device's pixels, mapped onto the target.
    const double px =
        PixelsPerMm(header.device.cx, header.millimeters.cx, header.micrometers.cx) / 100;
    const double py =
        PixelsPerMm(header.device.cy, header.millimeters.cy, header.micrometers.cy) / 100;
    const Rect& f = header.frame;
    const Rect& b = header.bounds;
    double fl = f.left * px;
    double ft = f.top * py;
    double fw = (double(f.right) - f.left) * px;
    double fh = (double(f.bottom) - f.top) * py;
    if (!(std::abs(fw) > 1e-9) || !(std::abs(fh) > 1e-9)) {
      fl = b.left;
      ft = b.top;
      fw = std::max(1.0, double(b.right) - b.left);
      fh = std::max(1.0, double(b.bottom) - b.top);
    }
    frame_.m11 = (double(target.right) - target.left) / fw;
    frame_.m22 = (double(target.bottom) - target.top) / fh;
    frame_.dx = target.left - fl * frame_.m11;
    frame_.dy = target.top - ft * frame_.m22;
    // A frame that lands within a hundredth of a pixel of a shift by whole
    // pixels is that shift: a picture played at its own size keeps its
    // pixels, whatever the rounding of the frame to 0.01 mm did.
    const double reach = std::max({std::abs(fl) + std::abs(fw), std::abs(ft) + std::abs(fh), 1.0});
    if (std::abs(frame_.m11 - 1) * reach < 0.01 && std::abs(frame_.m22 - 1) * reach < 0.01 &&
        std::abs(frame_.dx - std::round(frame_.dx)) < 0.01 &&
        std::abs(frame_.dy - std::round(frame_.dy)) < 0.01) {
      frame_ = {1, 0, 0, 1, std::round(frame_.dx), std::round(frame_.dy)};
    }
    Update();
  }

  void Play(std::size_t first) {
    base_clip_ = dc_.GetClipRegion();
    const int saved = dc_.SaveDC();
    dc_.SetBkColor(RGB(255, 255, 255));
    dc_.SetTextColor(0);
    dc_.SetBkMode(OPAQUE);
    dc_.SetROP2(R2_COPYPEN);
    dc_.SetPolyFillMode(ALTERNATE);
    dc_.SetStretchBltMode(BLACKONWHITE);
    dc_.SetTextAlign(TA_LEFT | TA_TOP);
    dc_.SelectObject(GetStockBrush(WHITE_BRUSH));
    SelectPen(GetStockPen(BLACK_PEN));
    SelectFont(GetStockFont(SYSTEM_FONT));
    dc_.MoveTo(Map(0, 0));
    for (std::size_t at = first; at + 8 <= c_.size();) {
      const std::uint32_t type = c_.U32(at);
      const std::uint32_t size = c_.U32(at + 4);
      if (type == EMR_EOF) break;
      Record(type, at, size);
      at += size + std::exchange(taken_, 0);
    }
    dc_.RestoreDC(saved);
  }

 private:
  // ---- coordinates ----------------------------------------------------------

  void Update() {
    const Mapping& m = map_;
    Xform page;
    if (m.mode == MM_ISOTROPIC || m.mode == MM_ANISOTROPIC) {
      double sx = double(m.viewport_ext.cx) / m.window_ext.cx;
      double sy = double(m.viewport_ext.cy) / m.window_ext.cy;
      if (m.mode == MM_ISOTROPIC) {
        const double s = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(s, sx);
        sy = std::copysign(s, sy);
      }
      page = {sx,
              0,
              0,
              sy,
              m.viewport_org.x - m.window_org.x * sx,
              m.viewport_org.y - m.window_org.y * sy};
    } else if (m.mode >= MM_LOMETRIC && m.mode <= MM_TWIPS) {
      // Units per millimetre: 0.1 mm, 0.01 mm, 0.01 in, 0.001 in, 1/1440 in.
      static const double per_mm[] = {10, 100, 100 / 25.4, 1000 / 25.4, 1440 / 25.4};
      const double u = per_mm[m.mode - MM_LOMETRIC];
      const Header& h = header_;
      const double sx = PixelsPerMm(h.device.cx, h.millimeters.cx, h.micrometers.cx) / u;
      const double sy = -PixelsPerMm(h.device.cy, h.millimeters.cy, h.micrometers.cy) / u;
      page = {sx,
              0,
              0,
              sy,
              m.viewport_org.x - m.window_org.x * sx,
              m.viewport_org.y - m.window_org.y * sy};
    } else {
      page.dx = double(m.viewport_org.x) - m.window_org.x;
      page.dy = double(m.viewport_org.y) - m.window_org.y;
    }
    total_ = m.world.Then(page).Then(frame_);
    scale_x_ = std::hypot(total_.m11, total_.m12);
    scale_y_ = std::hypot(total_.m21, total_.m22);
  }

  Point Map(double x, double y) const { return {Round(total_.X(x, y)), Round(total_.Y(x, y))}; }

  // A box of the metafile mapped onto the target (the mapped corners' box
  // when the transform turns).
  Rect MapBox(const Rect& r) const { return MapBox(r.left, r.top, r.right, r.bottom); }
  Rect MapBox(double left, double top, double right, double bottom) const {
    const Point a = Map(left, top);
    const Point b = Map(right, bottom);
    if (!total_.Turns()) return {a.x, a.y, b.x, b.y};
    const Point c = Map(right, top);
    const Point d = Map(left, bottom);
    return {std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}),
            std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y})};
  }

  int MapLength(int v, bool vertical) const { return Round(v * (vertical ? scale_y_ : scale_x_)); }

  void MappingChanged() {
    Update();
    SelectPen(pen_);
    SelectFont(font_);
  }

  // ---- objects --------------------------------------------------------------

  bool Unscaled() const {
    return std::abs(scale_x_ - 1) < 1e-9 && std::abs(scale_y_ - 1) < 1e-9 && !total_.Turns();
  }

  // Pens and fonts of a file keep sizes the drawing context can work with.
  static Pen Sane(const Pen& pen) {
    if (pen.StockId() >= 0) return pen;
    LOGPEN lp = pen.GetLogPen();
    lp.lopnWidth.x = std::clamp(lp.lopnWidth.x, 0, kMaxSize);
    return Pen(lp);
  }
  static Font Sane(const Font& font) {
    if (font.StockId() >= 0) return font;
    LOGFONTW lf = font.GetLogFont();
    lf.lfHeight = std::clamp(lf.lfHeight, -kMaxSize, kMaxSize);
    lf.lfWidth = std::clamp(lf.lfWidth, 0, kMaxSize);
    lf.lfEscapement %= 3600;
    lf.lfOrientation %= 3600;
    return Font(lf);
  }

  void SelectPen(const Pen& given) {
    const Pen pen = Sane(given);
    pen_ = pen;
    if (Unscaled() || pen.StockId() >= 0 || pen.GetLogPen().lopnWidth.x <= 1) {
      dc_.SelectObject(pen);
      return;
    }
    LOGPEN lp = pen.GetLogPen();
    lp.lopnWidth.x =
        std::clamp(Round(lp.lopnWidth.x * std::sqrt(scale_x_ * scale_y_)), 1, kMaxSize);
    dc_.SelectObject(Pen(lp));
  }

  void SelectFont(const Font& given) {
    const Font font = Sane(given);
    font_ = font;
    if (Unscaled() || font.StockId() >= 0) {
      dc_.SelectObject(font);
      return;
    }
    LOGFONTW lf = font.GetLogFont();
    lf.lfHeight = std::clamp(MapLength(lf.lfHeight, true), -kMaxSize, kMaxSize);
    lf.lfWidth = std::clamp(MapLength(lf.lfWidth, false), 0, kMaxSize);
    const int turn = Round(std::atan2(total_.m12, total_.m11) * 1800 / std::numbers::pi);
    lf.lfEscapement -= turn;
    lf.lfOrientation -= turn;
    dc_.SelectObject(Font(lf));
  }

  void Select(std::uint32_t handle) {
    if (handle & kStockObject) {
      const int stock = int(handle & ~kStockObject);
      if (stock >= WHITE_BRUSH && stock <= NULL_BRUSH)
        dc_.SelectObject(GetStockBrush(stock));
      else if (stock >= WHITE_PEN && stock <= NULL_PEN)
        SelectPen(GetStockPen(stock));
      else if (stock >= OEM_FIXED_FONT && stock <= DEFAULT_GUI_FONT)
        SelectFont(GetStockFont(stock));
      return;
    }
    const auto found = objects_.find(handle);
    if (found == objects_.end()) return;
    if (const Pen* pen = std::get_if<Pen>(&found->second))
      SelectPen(*pen);
    else if (const Brush* brush = std::get_if<Brush>(&found->second))
      dc_.SelectObject(*brush);
    else
      SelectFont(std::get<Font>(found->second));
  }

  void Keep(std::uint32_t handle, Object&& object) {
    // Handle 0 is the metafile itself; the header says how many there are.
    if (handle == 0 || handle >= header_.handles) return;
    objects_.insert_or_assign(handle, std::move(object));
  }

  // ---- records --------------------------------------------------------------

  std::vector<Point> ReadPoints(std::size_t at, std::size_t count, bool small) {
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
  void Poly(std::uint32_t type, std::size_t at, std::size_t end, bool small) {
    const std::uint32_t count = c_.U32(at + 24);
    const std::size_t first = at + 28;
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
      default:
        dc_.PolylineTo(p.data(), n);
        break;
    }
  }

  // POLYPOLY* records: bounds, number of figures, number of points, the
  // figures' sizes, the points.
  void PolyPoly(std::size_t at, std::size_t end, bool small, bool closed) {
    const std::uint32_t figures = c_.U32(at + 24);
    const std::uint32_t count = c_.U32(at + 28);
    const std::size_t sizes = at + 32;
    if (figures == 0 || !c_.HasItems(sizes, figures, 4) || sizes + figures * 4 > end) return;
    const std::size_t first = sizes + figures * 4;
    if (!c_.HasItems(first, count, small ? 4 : 8) || first + count * (small ? 4 : 8) > end) return;
    std::vector<int> counts;
    std::uint64_t total = 0;
    for (std::uint32_t i = 0; i < figures; ++i) {
      counts.push_back(int(std::min<std::uint32_t>(c_.U32(sizes + 4 * i), count)));
      total += counts.back();
    }
    if (total != count) return;
    const std::vector<Point> p = ReadPoints(first, count, small);
    if (closed)
      dc_.PolyPolygon(p.data(), counts.data(), int(figures));
    else
      dc_.PolyPolyline(p.data(), counts.data(), int(figures));
  }

  void Text(std::size_t at, std::size_t end, bool wide) {
    // 8-bit text is in the font's code page, as the classic desktop reads it.
    std::optional<EmfText> read = ReadEmfText(
        c_, at, end, wide, wmf::CodePageOf(dc_.GetCurrentFont().GetLogFont().lfCharSet));
    if (!read) return;
    const Point ref = Map(read->reference.x, read->reference.y);
    const std::uint32_t options = read->options;
    const bool pdy = (options & ETO_PDY) != 0;
    const std::size_t per = pdy ? 2 : 1;
    std::vector<int>& dx = read->dx;
    const std::wstring& text = read->text;
    const Rect& box = read->box;
    // Advances along the baseline, mapped with whole-unit positions.
    if (!dx.empty() && !Unscaled()) {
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
    dc_.ExtTextOut(
        ref.x, ref.y,
        options & (ETO_OPAQUE | ETO_CLIPPED | ETO_PDY | ETO_IGNORELANGUAGE | ETO_GLYPH_INDEX),
        (options & (ETO_OPAQUE | ETO_CLIPPED)) ? &mapped : nullptr, text, dx);
  }

  // A bitmap of a record at the given offsets of its fields.
  std::optional<DecodedDib> RecordDib(std::size_t at, std::size_t end, std::size_t fields) {
    const std::uint32_t info_at = c_.U32(fields);
    const std::uint32_t info_size = c_.U32(fields + 4);
    const std::uint32_t bits_at = c_.U32(fields + 8);
    const std::uint32_t bits_size = c_.U32(fields + 12);
    const std::size_t length = end - at;
    if (info_at > length || info_size > length - info_at || bits_at > length ||
        bits_size > length - bits_at)
      return std::nullopt;
    return DecodeDib({c_.At(at + info_at), info_size}, {c_.At(at + bits_at), bits_size});
  }

  // BITBLT, STRETCHBLT and ALPHABLEND share their first fields.
  void Blit(std::uint32_t type, std::size_t at, std::size_t end) {
    const std::size_t need = type == EMR_BITBLT ? 100 : 108;
    if (end - at < need) return;
    const int x = c_.I32(at + 24), y = c_.I32(at + 28);
    const int w = c_.I32(at + 32), h = c_.I32(at + 36);
    const std::uint32_t rop = c_.U32(at + 40);
    const int sx = Clamped(c_.I32(at + 44)), sy = Clamped(c_.I32(at + 48));
    const Rect dst = MapBox(x, y, double(x) + w, double(y) + h);
    const bool has_bits = c_.U32(at + 88) != 0;
    if (!has_bits) {
      if (type != EMR_ALPHABLEND)
        dc_.PatBlt(dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, rop);
      return;
    }
    const std::optional<DecodedDib> dib = RecordDib(at, end, at + 84);
    if (!dib) return;
    const int sw = Clamped(type == EMR_BITBLT ? w : c_.I32(at + 100));
    const int sh = Clamped(type == EMR_BITBLT ? h : c_.I32(at + 104));
    // Source rows count from the top here, from the bottom for DIB calls.
    const int bottom_sy = Round(dib->height - (double(sy) + sh));
    if (type == EMR_ALPHABLEND) {
      BLENDFUNCTION blend{std::uint8_t(rop), std::uint8_t(rop >> 8), std::uint8_t(rop >> 16),
                          std::uint8_t(rop >> 24)};
      dc_.AlphaBlend(dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, dib->View(), sx,
                     bottom_sy, sw, sh, blend);
      return;
    }
    dc_.StretchDIBits(dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, sx, bottom_sy,
                      sw, sh, dib->View(), rop);
  }

  void StretchDib(std::size_t at, std::size_t end) {
    if (end - at < 80) return;
    const int x = c_.I32(at + 24), y = c_.I32(at + 28);
    const int sx = Clamped(c_.I32(at + 32)), sy = Clamped(c_.I32(at + 36));
    const int sw = Clamped(c_.I32(at + 40)), sh = Clamped(c_.I32(at + 44));
    const std::uint32_t rop = c_.U32(at + 68);
    const int w = c_.I32(at + 72), h = c_.I32(at + 76);
    const std::optional<DecodedDib> dib = RecordDib(at, end, at + 48);
    if (!dib) return;
    const Rect dst = MapBox(x, y, double(x) + w, double(y) + h);
    if (rop == SRCPAINT && MaskedPair(at, end, *dib, dst, sx, sy, sw, sh)) return;
    dc_.StretchDIBits(dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, sx, sy, sw, sh,
                      dib->View(), rop);
  }

  // A mask drawn with SRCPAINT that the next record's picture, drawn with
  // SRCAND to the same place, goes through: the picture blended by the
  // mask's opacity, and the next record taken with it.
  bool MaskedPair(std::size_t at, std::size_t next, const DecodedDib& mask, const Rect& dst, int sx,
                  int sy, int sw, int sh) {
    if (!c_.Has(next, 80) || c_.U32(next) != EMR_STRETCHDIBITS || c_.U32(next + 4) < 80 ||
        c_.U32(next + 68) != SRCAND)
      return false;
    // The same place and source rectangle, field by field.
    for (const std::size_t field : {24, 28, 32, 36, 40, 44, 72, 76})
      if (c_.U32(next + field) != c_.U32(at + field)) return false;
    if (dst.right <= dst.left || dst.bottom <= dst.top || sw <= 0 || sh <= 0) return false;
    const std::optional<DecodedDib> picture = RecordDib(next, next + c_.U32(next + 4), next + 48);
    if (!picture) return false;
    const auto pixels = MaskedPicture(mask, *picture);
    if (!pixels) return false;
    dc_.AlphaBlend(dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top,
                   DibView{pixels->data(), picture->width, -picture->height, 32}, sx, sy, sw, sh,
                   BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
    taken_ = c_.U32(next + 4);
    return true;
  }

  void SetDibToDevice(std::size_t at, std::size_t end) {
    if (end - at < 76) return;
    const int x = c_.I32(at + 24), y = c_.I32(at + 28);
    const int sx = Clamped(c_.I32(at + 32)), sy = Clamped(c_.I32(at + 36));
    const int sw = Clamped(c_.I32(at + 40)), sh = Clamped(c_.I32(at + 44));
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
  void CombineClip(const Region& area, int mode) {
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
  void KeepInsideBase(int mode) {
    if (mode != RGN_AND && mode != RGN_DIFF && !base_clip_.IsUnlimited())
      dc_.ExtSelectClipRgn(&base_clip_, RGN_AND);
  }

  void ClipRegion(std::size_t at, std::size_t end) {
    const std::uint32_t data_size = c_.U32(at + 8);
    const int mode = int(c_.U32(at + 12));
    if (mode == RGN_COPY && data_size < 32) {
      dc_.SelectClipRgn(&base_clip_);
      return;
    }
    const std::optional<std::vector<Rect>> rects = ReadEmfRegion(c_, at + 16, data_size, end);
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

  void SelectClipPath(int mode) {
    if (mode == RGN_COPY) {
      dc_.SelectClipRgn(&base_clip_);
      mode = RGN_AND;
    }
    if (dc_.SelectClipPath(mode)) KeepInsideBase(mode);
  }

  void OffsetClip(int dx, int dy) {
    const Point o = Map(0, 0);
    const Point d = Map(dx, dy);
    dc_.OffsetClipRgn(d.x - o.x, d.y - o.y);
    KeepInsideBase(RGN_OR);
  }

  // The brush of a handle: a stock brush or one the file made.
  std::optional<Brush> BrushOf(std::uint32_t handle) const {
    if (handle & kStockObject) {
      const int stock = int(handle & ~kStockObject);
      if (stock >= WHITE_BRUSH && stock <= NULL_BRUSH) return GetStockBrush(stock);
      return std::nullopt;
    }
    const auto found = objects_.find(handle);
    if (found == objects_.end()) return std::nullopt;
    if (const Brush* brush = std::get_if<Brush>(&found->second)) return *brush;
    return std::nullopt;
  }

  // FILLRGN, FRAMERGN, INVERTRGN and PAINTRGN: a region of the file's
  // logical units (each rectangle mapped as a box), drawn as the record says.
  void DrawRegion(std::uint32_t type, std::size_t at, std::size_t end) {
    const std::size_t data = type == EMR_FRAMERGN ? 40 : type == EMR_FILLRGN ? 32 : 28;
    if (end - at < data) return;
    const std::optional<std::vector<Rect>> rects =
        ReadEmfRegion(c_, at + data, c_.U32(at + 24), end);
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
      if (type == EMR_FILLRGN)
        dc_.FillRgn(*region, *brush);
      else
        dc_.FrameRgn(*region, *brush, MapLength(c_.I32(at + 32), false),
                     MapLength(c_.I32(at + 36), true));
    }
  }

  void ModifyWorld(std::size_t at) {
    Xform x{c_.F32(at + 8),  c_.F32(at + 12), c_.F32(at + 16),
            c_.F32(at + 20), c_.F32(at + 24), c_.F32(at + 28)};
    if (!std::isfinite(x.m11 + x.m12 + x.m21 + x.m22 + x.dx + x.dy)) return;
    switch (c_.U32(at + 32)) {
      case MWT_IDENTITY:
        map_.world = {};
        break;
      case MWT_LEFTMULTIPLY:
        map_.world = x.Then(map_.world);
        break;
      case MWT_RIGHTMULTIPLY:
        map_.world = map_.world.Then(x);
        break;
      case MWT_SET:
        map_.world = x;
        break;
      default:
        return;
    }
    MappingChanged();
  }

  void Record(std::uint32_t type, std::size_t at, std::size_t size) {
    const std::size_t end = at + size;
    const std::size_t length = size;
    auto i32 = [&](std::size_t offset) { return offset + 4 <= length ? c_.I32(at + offset) : 0; };
    auto box = [&]() { return Rect{i32(8), i32(12), i32(16), i32(20)}; };
    switch (type) {
      case EMR_POLYBEZIER:
      case EMR_POLYGON:
      case EMR_POLYLINE:
      case EMR_POLYBEZIERTO:
      case EMR_POLYLINETO:
        Poly(type, at, end, false);
        break;
      case EMR_POLYBEZIER16:
      case EMR_POLYGON16:
      case EMR_POLYLINE16:
      case EMR_POLYBEZIERTO16:
      case EMR_POLYLINETO16:
        Poly(type, at, end, true);
        break;
      case EMR_POLYPOLYLINE:
      case EMR_POLYPOLYGON:
        PolyPoly(at, end, false, type == EMR_POLYPOLYGON);
        break;
      case EMR_POLYPOLYLINE16:
      case EMR_POLYPOLYGON16:
        PolyPoly(at, end, true, type == EMR_POLYPOLYGON16);
        break;
      case EMR_SETWINDOWEXTEX:
        if (i32(8) != 0 && i32(12) != 0) map_.window_ext = {i32(8), i32(12)};
        MappingChanged();
        break;
      case EMR_SETWINDOWORGEX:
        map_.window_org = {i32(8), i32(12)};
        MappingChanged();
        break;
      case EMR_SETVIEWPORTEXTEX:
        if (i32(8) != 0 && i32(12) != 0) map_.viewport_ext = {i32(8), i32(12)};
        MappingChanged();
        break;
      case EMR_SETVIEWPORTORGEX:
        map_.viewport_org = {i32(8), i32(12)};
        MappingChanged();
        break;
      case EMR_SCALEVIEWPORTEXTEX:
      case EMR_SCALEWINDOWEXTEX: {
        if (i32(12) == 0 || i32(20) == 0) break;
        Size& ext = type == EMR_SCALEWINDOWEXTEX ? map_.window_ext : map_.viewport_ext;
        const Size scaled{int(std::int64_t(ext.cx) * i32(8) / i32(12)),
                          int(std::int64_t(ext.cy) * i32(16) / i32(20))};
        if (scaled.cx != 0 && scaled.cy != 0) ext = scaled;
        MappingChanged();
        break;
      }
      case EMR_SETMAPMODE:
        if (i32(8) >= MM_TEXT && i32(8) <= MM_ANISOTROPIC) {
          map_.mode = i32(8);
          if (map_.mode == MM_TEXT) map_.window_ext = map_.viewport_ext = {1, 1};
        }
        MappingChanged();
        break;
      case EMR_SETWORLDTRANSFORM:
        if (length >= 32) {
          const Xform x{c_.F32(at + 8),  c_.F32(at + 12), c_.F32(at + 16),
                        c_.F32(at + 20), c_.F32(at + 24), c_.F32(at + 28)};
          if (std::isfinite(x.m11 + x.m12 + x.m21 + x.m22 + x.dx + x.dy)) map_.world = x;
          MappingChanged();
        }
        break;
      case EMR_MODIFYWORLDTRANSFORM:
        if (length >= 36) ModifyWorld(at);
        break;
      case EMR_SETPIXELV: {
        const Point p = Map(i32(8), i32(12));
        dc_.SetPixel(p.x, p.y, COLORREF(i32(16)) & 0xFFFFFF);
        break;
      }
      case EMR_SETBKMODE:
        dc_.SetBkMode(i32(8));
        break;
      case EMR_SETPOLYFILLMODE:
        dc_.SetPolyFillMode(i32(8));
        break;
      case EMR_SETROP2:
        dc_.SetROP2(i32(8));
        break;
      case EMR_SETSTRETCHBLTMODE:
        dc_.SetStretchBltMode(i32(8));
        break;
      case EMR_SETTEXTALIGN:
        dc_.SetTextAlign(std::uint32_t(i32(8)));
        break;
      case EMR_SETTEXTCOLOR:
        dc_.SetTextColor(COLORREF(i32(8)) & 0xFFFFFF);
        break;
      case EMR_SETBKCOLOR:
        dc_.SetBkColor(COLORREF(i32(8)) & 0xFFFFFF);
        break;
      case EMR_MOVETOEX:
        dc_.MoveTo(Map(i32(8), i32(12)));
        break;
      case EMR_LINETO:
        dc_.LineTo(Map(i32(8), i32(12)));
        break;
      case EMR_INTERSECTCLIPRECT:
        dc_.IntersectClipRect(MapBox(box()));
        break;
      case EMR_SAVEDC:
        dc_.SaveDC();
        saved_.push_back({map_, pen_, font_});
        break;
      case EMR_RESTOREDC: {
        // Only the metafile's own saved states, counted back from the last.
        const int back = i32(8);
        if (back >= 0 || -std::int64_t(back) > std::int64_t(saved_.size())) break;
        dc_.RestoreDC(back);
        const Saved s = saved_[saved_.size() + back];
        saved_.resize(saved_.size() + back);
        map_ = s.map;
        Update();
        pen_ = s.pen;
        font_ = s.font;
        break;
      }
      case EMR_SELECTOBJECT:
        Select(std::uint32_t(i32(8)));
        break;
      case EMR_CREATEPEN:
        if (length >= 28)
          Keep(std::uint32_t(i32(8)),
               Pen(LOGPEN{std::uint32_t(i32(12)), {i32(16), 0}, COLORREF(i32(24)) & 0xFFFFFF}));
        break;
      case EMR_EXTCREATEPEN:
        if (length >= 52) {
          // What our pens draw of the style: dashes, caps, joins and kind.
          std::uint32_t style = std::uint32_t(i32(28)) & 0x000FFF0F;
          if (std::uint32_t(i32(36)) == BS_NULL) style = PS_NULL;
          Keep(std::uint32_t(i32(8)),
               Pen(LOGPEN{style, {i32(32), 0}, COLORREF(i32(40)) & 0xFFFFFF}));
        }
        break;
      case EMR_CREATEBRUSHINDIRECT:
        if (length >= 24) {
          const std::uint32_t style = std::uint32_t(i32(12));
          LOGBRUSH lb{style == BS_NULL || style == BS_HATCHED ? style : BS_SOLID,
                      COLORREF(i32(16)) & 0xFFFFFF, std::uintptr_t(std::clamp(i32(20), 0, 5))};
          Keep(std::uint32_t(i32(8)), Brush(lb));
        }
        break;
      case EMR_CREATEDIBPATTERNBRUSHPT:
        if (length >= 32) PatternBrush(at, end);
        break;
      case EMR_EXTCREATEFONTINDIRECTW:
        if (length >= 104) Keep(std::uint32_t(i32(8)), Font(ReadEmfFont(c_, at + 12)));
        break;
      case EMR_DELETEOBJECT:
        objects_.erase(std::uint32_t(i32(8)));
        break;
      case EMR_RECTANGLE:
      case EMR_ELLIPSE:
        Shape(type, box(), {}, {}, {});
        break;
      case EMR_ROUNDRECT:
        Shape(type, box(), {i32(24), i32(28)}, {}, {});
        break;
      case EMR_ARC:
      case EMR_CHORD:
      case EMR_PIE:
        Shape(type, box(), {}, {i32(24), i32(28)}, {i32(32), i32(36)});
        break;
      case EMR_BEGINPATH:
        dc_.BeginPath();
        break;
      case EMR_ENDPATH:
        dc_.EndPath();
        break;
      case EMR_CLOSEFIGURE:
        dc_.CloseFigure();
        break;
      case EMR_FILLPATH:
        dc_.FillPath();
        break;
      case EMR_STROKEANDFILLPATH:
        dc_.StrokeAndFillPath();
        break;
      case EMR_STROKEPATH:
        dc_.StrokePath();
        break;
      case EMR_ABORTPATH:
        dc_.AbortPath();
        break;
      case EMR_SELECTCLIPPATH:
        SelectClipPath(i32(8));
        break;
      case EMR_EXTSELECTCLIPRGN:
        if (length >= 16) ClipRegion(at, end);
        break;
      case EMR_EXCLUDECLIPRECT:
        dc_.ExcludeClipRect(MapBox(box()));
        break;
      case EMR_OFFSETCLIPRGN:
        OffsetClip(i32(8), i32(12));
        break;
      case EMR_FILLRGN:
      case EMR_FRAMERGN:
      case EMR_INVERTRGN:
      case EMR_PAINTRGN:
        DrawRegion(type, at, end);
        break;
      case EMR_BITBLT:
      case EMR_STRETCHBLT:
      case EMR_ALPHABLEND:
        Blit(type, at, end);
        break;
      case EMR_STRETCHDIBITS:
        StretchDib(at, end);
        break;
      case EMR_SETDIBITSTODEVICE:
        SetDibToDevice(at, end);
        break;
      case EMR_EXTTEXTOUTW:
      case EMR_EXTTEXTOUTA:
        Text(at, end, type == EMR_EXTTEXTOUTW);
        break;
      default:
        // Comments (EMF+ among them), palettes and what we do not draw.
        break;
    }
  }

  // A shape given by its box (and corner size or radial points).
  void Shape(std::uint32_t type, const Rect& r, Size corner, Point start, Point end) {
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

  static void DrawShape(DC& dc, std::uint32_t type, const Rect& b, Size c, Point s, Point e) {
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
  void TurnedShape(std::uint32_t type, const Rect& r, Point start, Point end) {
    std::vector<Point> points;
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
      a0 = std::atan2(-(start.y - cy) / std::max(std::abs(ry), 1e-9),
                      (start.x - cx) / std::max(std::abs(rx), 1e-9));
      const double a1 = std::atan2(-(end.y - cy) / std::max(std::abs(ry), 1e-9),
                                   (end.x - cx) / std::max(std::abs(rx), 1e-9));
      sweep = a1 - a0;
      while (sweep <= 1e-12) sweep += 2 * std::numbers::pi;
    }
    const int n = 64;
    for (int i = 0; i <= n; ++i) {
      const double a = a0 + sweep * i / n;
      points.push_back(Map(cx + rx * std::cos(a), cy - ry * std::sin(a)));
    }
    if (type == EMR_ARC) {
      dc_.Polyline(points);
      return;
    }
    if (type == EMR_PIE) points.push_back(Map(cx, cy));
    dc_.Polygon(points);
  }

  void PatternBrush(std::size_t at, std::size_t end) {
    const std::optional<DecodedDib> dib = RecordDib(at, end, at + 16);
    if (dib) Keep(c_.U32(at + 8), PatternBrushOf(*dib, end - at));
  }

  struct Saved {
    Mapping map;
    Pen pen;
    Font font;
  };

  DC& dc_;
  Cursor& c_;
  const Header& header_;
  Xform frame_;
  Xform total_;
  double scale_x_ = 1;
  double scale_y_ = 1;
  Mapping map_;
  std::vector<Saved> saved_;
  Pen pen_;
  Font font_;
  Region base_clip_;
  std::unordered_map<std::uint32_t, Object> objects_;
  // The size of a record after the one playing that it drew too.
  std::size_t taken_ = 0;
};

// The offset of the first record after the header, or 0 when the bytes are
// not a whole EMF.
std::size_t CheckRecords(std::span<const std::uint8_t> bytes) {
  Cursor c(bytes.data(), bytes.size());
  if (bytes.size() < kMinHeader || c.U32(0) != EMR_HEADER || c.U32(40) != kSignature) return 0;
  const std::uint32_t header_size = c.U32(4);
  if (header_size < kMinHeader || header_size % 4 != 0 || header_size > bytes.size()) return 0;
  for (std::size_t at = header_size; c.Has(at, 8);) {
    const std::uint32_t size = c.U32(at + 4);
    if (size < 8 || size % 4 != 0 || !c.Has(at, size)) return 0;
    if (c.U32(at) == EMR_EOF) return header_size;
    at += size;
  }
  return 0;
}

}  // namespace

std::optional<Header> ReadEmfHeader(std::span<const std::uint8_t> bytes) {
  Cursor c(bytes.data(), bytes.size());
  if (bytes.size() < kMinHeader || c.U32(0) != EMR_HEADER || c.U32(40) != kSignature)
    return std::nullopt;
  const std::uint32_t size = c.U32(4);
  if (size < kMinHeader || size > bytes.size()) return std::nullopt;
  Header h;
  h.bounds = c.RectL(8);
  h.frame = c.RectL(24);
  h.bytes = c.U32(48);
  h.records = c.U32(52);
  h.handles = c.U16(56);
  h.device = {c.I32(72), c.I32(76)};
  h.millimeters = {c.I32(80), c.I32(84)};
  if (size >= 108) h.micrometers = {c.I32(100), c.I32(104)};
  const std::uint32_t chars = c.U32(60);
  const std::uint32_t at = c.U32(64);
  if (chars != 0 && at >= kMinHeader && at <= size && chars <= (size - at) / 2) {
    h.description =
        from_utf16le(std::string_view(reinterpret_cast<const char*>(c.At(at)), chars * 2));
  }
  return h;
}

bool IsWholeEmf(std::span<const std::uint8_t> bytes) { return CheckRecords(bytes) != 0; }

bool PlayEnhMetaFile(DC& dc, std::span<const std::uint8_t> bytes, const Rect& target) {
  const std::size_t first = CheckRecords(bytes);
  if (first == 0) return false;
  const std::optional<Header> header = ReadEmfHeader(bytes);
  if (!header) return false;
  Cursor c(bytes.data(), bytes.size());
  Player player(dc, c, *header, target);
  player.Play(first);
  return true;
}

std::optional<std::vector<std::uint8_t>> LoadEnhMetaFile(const std::wstring& path) {
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, kMaxFileSize);
  if (!bytes || !IsWholeEmf(*bytes)) return std::nullopt;
  return bytes;
}

}  // namespace platform
