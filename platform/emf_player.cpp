/*
 * Checks that bytes form a whole EMF and replays its records on a drawing context, fitted into a
 * target rectangle. CheckRecords walks the chain of records once, so the player can step by their
 * sizes without testing them again. Record dispatches each one, either to the context or to the
 * player's own mapping, object table and stack of saved states. Mapping changes go through Update,
 * which folds world, page and frame into the one transform that places points and sizes pens and
 * fonts. EmfFile keeps the result of the check, so a file played repeatedly is walked only once.
 */
#include "platform/emf_player.h"

#include "platform/emf_fields.h"
#include "platform/emf_playback.h"
#include "platform/metafile_state.h"
#include "platform/shared_file.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <variant>

namespace platform {

using namespace emf;

namespace emf_playback {

// The header's frame counts hundredths of a millimetre, hence the division by 100: at 4 pixels a
// millimetre a frame 10000 wide is 400 pixels, and a target 200 wide gives m11 = 0.5. The context,
// cursor and header are held by reference and must outlive the player.
Player::Player(DC& dc, Cursor& c, const Header& header, const Rect& target)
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
  // An empty frame would divide by zero below, so the bounds, already in pixels, stand in with
  // sides of at least 1. The negated comparison would send a NaN here too.
  if (!(std::abs(fw) > 1e-9) || !(std::abs(fh) > 1e-9)) {
    fl = b.left;
    ft = b.top;
    fw = std::max(1.0, double(b.right) - b.left);
    fh = std::max(1.0, double(b.bottom) - b.top);
  }
  frame_.m11 = (double(target.right) - target.left) / fw;
  frame_.m22 = (double(target.bottom) - target.top) / fh;
  // Solves fl * m11 + dx = target.left, so the frame's corner lands on the target's corner.
  frame_.dx = target.left - fl * frame_.m11;
  frame_.dy = target.top - ft * frame_.m22;
  // A frame that lands within a hundredth of a pixel of a shift by whole
  // pixels is that shift: a picture played at its own size keeps its
  // pixels, whatever the rounding of the frame to 0.01 mm did.
  const double reach = std::max({std::abs(fl) + std::abs(fw), std::abs(ft) + std::abs(fh), 1.0});
  // Multiplying by reach measures the scale's error at the far side of the frame: a scale off by
  // 0.000001 over 1000 pixels moves a point by 0.001, which passes.
  if (std::abs(frame_.m11 - 1) * reach < 0.01 && std::abs(frame_.m22 - 1) * reach < 0.01 &&
      std::abs(frame_.dx - std::round(frame_.dx)) < 0.01 &&
      std::abs(frame_.dy - std::round(frame_.dy)) < 0.01) {
    // Scales of exactly 1 also let Unscaled hold, so pens and fonts are selected without rounding
    // their sizes.
    frame_ = {1, 0, 0, 1, std::round(frame_.dx), std::round(frame_.dy)};
  }
  Update();
}

// Needs a chain that CheckRecords accepted: a record size of 0 would keep this loop in place
// forever.
void Player::Play(std::size_t first) {
  // Read before the file's records can change the clip region.
  base_clip_ = dc_.GetClipRegion();
  const int saved = StartMetafileState(dc_);
  // MappingChanged reselects these two, so they must be set before the first mapping record plays.
  pen_ = GetStockPen(BLACK_PEN);
  font_ = GetStockFont(SYSTEM_FONT);
  dc_.MoveTo(Map(0, 0));
  for (std::size_t at = first; at + 8 <= c_.size();) {
    const std::uint32_t type = c_.U32(at);
    const std::uint32_t size = c_.U32(at + 4);
    if (type == EMR_EOF) break;
    Record(type, at, size);
    // A record that also drew its successor leaves that one's size in taken_: 100 bytes with 80
    // taken moves on by 180. The exchange resets it, so that the next step is not lengthened as
    // well.
    at += size + std::exchange(taken_, 0);
  }
  // Goes back to the level saved at the start and not just one step, since a file may leave SAVEDC
  // records without their RESTOREDC.
  dc_.RestoreDC(saved);
}

// Has to run after every change to map_, because Map, MapBox and MapLength read only the values
// derived here.
void Player::Update() {
  const Mapping& m = map_;
  Xform page;
  if (m.mode == MM_ISOTROPIC || m.mode == MM_ANISOTROPIC) {
    // The window extents are never 0 here: they start at 1, and Record stores no zero extent.
    double sx = double(m.viewport_ext.cx) / m.window_ext.cx;
    double sy = double(m.viewport_ext.cy) / m.window_ext.cy;
    if (m.mode == MM_ISOTROPIC) {
      // Both axes take the smaller scale but keep their own direction: 2 and -0.5 become 0.5 and
      // -0.5.
      const double s = std::min(std::abs(sx), std::abs(sy));
      sx = std::copysign(s, sx);
      sy = std::copysign(s, sy);
    }
    // The offsets put the window origin on the viewport origin: with scale 0.5, window x 100 and
    // viewport x 20, dx is -30, and 100 * 0.5 - 30 is 20.
    page = {sx,
            0,
            0,
            sy,
            m.viewport_org.x - m.window_org.x * sx,
            m.viewport_org.y - m.window_org.y * sy};
  } else if (m.mode >= MM_LOMETRIC && m.mode <= MM_TWIPS) {
    // Units per millimetre: 0.1 mm, 0.01 mm, 0.01 in, 0.001 in, 1/1440 in.
    static const double per_mm[] = {10, 100, 100 / 25.4, 1000 / 25.4, 1440 / 25.4};
    // Pixels per millimetre over units per millimetre gives pixels per unit: at 4 pixels a
    // millimetre, MM_LOMETRIC has 4 / 10 = 0.4. The vertical scale is negated because y grows
    // upwards in these modes.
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
    // One unit is one pixel here, so the extents play no part and only the origins shift.
    page.dx = double(m.viewport_org.x) - m.window_org.x;
    page.dy = double(m.viewport_org.y) - m.window_org.y;
  }
  // The order matters: world units go to page units, then to the reference device's pixels, and
  // last to the target.
  total_ = m.world.Then(page).Then(frame_);
  // These are the lengths of the mapped unit vectors, so a rotation leaves them at 1 and a
  // mirrored axis still gives a positive scale.
  scale_x_ = std::hypot(total_.m11, total_.m12);
  scale_y_ = std::hypot(total_.m21, total_.m22);
}

Rect Player::MapBox(double left, double top, double right, double bottom) const {
  const Point a = Map(left, top);
  const Point b = Map(right, bottom);
  // Without a turn two corners are enough, and they keep their order, so a mirrored axis gives a
  // left beyond the right. A turned box needs all four corners, and its result is ordered.
  if (!total_.Turns()) return {a.x, a.y, b.x, b.y};
  const Point c = Map(right, top);
  const Point d = Map(left, bottom);
  return {std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}),
          std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y})};
}

// Scales again from pen_ and font_, which hold sizes in the file's units; starting from the
// selected objects would compound one scale on another.
void Player::MappingChanged() {
  Update();
  SelectPen(pen_);
  SelectFont(font_);
}

bool Player::Unscaled() const {
  return std::abs(scale_x_ - 1) < 1e-9 && std::abs(scale_y_ - 1) < 1e-9 && !total_.Turns();
}

// Pens and fonts of a file keep sizes the drawing context can work with.
Pen Player::Sane(const Pen& pen) {
  // Rebuilding a stock pen from its LOGPEN would make an ordinary one, and SelectPen still tests
  // the stock number of the result.
  if (pen.StockId() >= 0) return pen;
  LOGPEN lp = pen.GetLogPen();
  lp.lopnWidth.x = std::clamp(lp.lopnWidth.x, 0, kMaxSize);
  return Pen(lp);
}

Font Player::Sane(const Font& font) {
  if (font.StockId() >= 0) return font;
  LOGFONTW lf = font.GetLogFont();
  // The height keeps its sign, as a negative one asks for a character height and a positive one
  // for a cell height.
  lf.lfHeight = std::clamp(lf.lfHeight, -kMaxSize, kMaxSize);
  lf.lfWidth = std::clamp(lf.lfWidth, 0, kMaxSize);
  // Angles are tenths of a degree, so 4500 becomes 900. The small range also keeps the subtraction
  // of the turn in SelectFont from overflowing.
  lf.lfEscapement %= 3600;
  lf.lfOrientation %= 3600;
  return Font(lf);
}

void Player::SelectPen(const Pen& given) {
  const Pen pen = Sane(given);
  pen_ = pen;
  // Widths of 0 and 1 are not scaled, so hairlines stay thin however much the picture is enlarged.
  if (Unscaled() || pen.StockId() >= 0 || pen.GetLogPen().lopnWidth.x <= 1) {
    dc_.SelectObject(pen);
    return;
  }
  LOGPEN lp = pen.GetLogPen();
  // A pen has one width for both axes, so it takes the geometric mean of the scales: width 3 under
  // scales 4 and 1 becomes 3 * 2 = 6. The lower bound of 1 keeps a shrunken line visible.
  lp.lopnWidth.x = std::clamp(Round(lp.lopnWidth.x * std::sqrt(scale_x_ * scale_y_)), 1, kMaxSize);
  dc_.SelectObject(Pen(lp));
}

void Player::SelectFont(const Font& given) {
  const Font font = Sane(given);
  font_ = font;
  if (Unscaled() || font.StockId() >= 0) {
    dc_.SelectObject(font);
    return;
  }
  LOGFONTW lf = font.GetLogFont();
  lf.lfHeight = std::clamp(MapLength(lf.lfHeight, true), -kMaxSize, kMaxSize);
  lf.lfWidth = std::clamp(MapLength(lf.lfWidth, false), 0, kMaxSize);
  // The turn is the direction the x axis maps to, in tenths of a degree. The target's y grows
  // downwards while escapement counts anticlockwise, so it is subtracted: for m11 = 0 and m12 = 1
  // the turn is 900 and an escapement of 0 becomes -900.
  const int turn = Round(std::atan2(total_.m12, total_.m11) * 1800 / std::numbers::pi);
  lf.lfEscapement -= turn;
  lf.lfOrientation -= turn;
  dc_.SelectObject(Font(lf));
}

void Player::Select(std::uint32_t handle) {
  // The flag bit marks a number of a stock object, which is never looked up in the file's own
  // table.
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
  // An unknown handle leaves the current selection as it is.
  if (found == objects_.end()) return;
  // Pens and fonts go through the player's own selection, which scales and remembers them; a brush
  // goes straight to the context.
  if (const Pen* pen = std::get_if<Pen>(&found->second))
    SelectPen(*pen);
  else if (const Brush* brush = std::get_if<Brush>(&found->second))
    dc_.SelectObject(*brush);
  else
    SelectFont(std::get<Font>(found->second));
}

void Player::Keep(std::uint32_t handle, Object&& object) {
  // Handle 0 is the metafile itself; the header says how many there are.
  if (handle == 0 || handle >= header_.handles) return;
  // A record that creates an object under a handle still in use replaces the old one, so the table
  // never outgrows the header's count.
  objects_.insert_or_assign(handle, std::move(object));
}

// The brush of a handle: a stock brush or one the file made.
std::optional<Brush> Player::BrushOf(std::uint32_t handle) const {
  if (handle & kStockObject) {
    const int stock = int(handle & ~kStockObject);
    if (stock >= WHITE_BRUSH && stock <= NULL_BRUSH) return GetStockBrush(stock);
    return std::nullopt;
  }
  const auto found = objects_.find(handle);
  if (found == objects_.end()) return std::nullopt;
  // A handle that names a pen or a font gives nothing here.
  if (const Brush* brush = std::get_if<Brush>(&found->second)) return *brush;
  return std::nullopt;
}

void Player::ModifyWorld(std::size_t at) {
  Xform x{c_.F32(at + 8),  c_.F32(at + 12), c_.F32(at + 16),
          c_.F32(at + 20), c_.F32(at + 24), c_.F32(at + 28)};
  // One infinite or NaN element makes the whole sum so, which tests all six at once.
  if (!std::isfinite(x.m11 + x.m12 + x.m21 + x.m22 + x.dx + x.dy)) return;
  switch (c_.U32(at + 32)) {
    case MWT_IDENTITY:
      map_.world = {};
      break;
    case MWT_LEFTMULTIPLY:
      // The new transform acts before the old one here and after it in the right multiplication.
      // With a world that shifts by 10 and an x that doubles, the point 1 goes to 12 here and to
      // 22 there.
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

void Player::Record(std::uint32_t type, std::size_t at, std::size_t size) {
  const std::size_t end = at + size;
  const std::size_t length = size;
  // A field beyond the record's end reads as 0 and not as bytes of the next record: a
  // SETWINDOWORGEX of 12 bytes has an x, and its y is 0.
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
      // A zero extent is ignored, since Update divides by the window's.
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
      // The product is taken in 64 bits, then divided: 100 by 3 over 2 gives 150. A result cut to
      // 0, such as 1 by 1 over 2, is dropped below and the old extents stay.
      const Size scaled{int(std::int64_t(ext.cx) * i32(8) / i32(12)),
                        int(std::int64_t(ext.cy) * i32(16) / i32(20))};
      if (scaled.cx != 0 && scaled.cy != 0) ext = scaled;
      MappingChanged();
      break;
    }
    case EMR_SETMAPMODE:
      if (i32(8) >= MM_TEXT && i32(8) <= MM_ANISOTROPIC) {
        map_.mode = i32(8);
        // A later change to a scaled mode then starts from one to one until the file sets its
        // extents.
        if (map_.mode == MM_TEXT) map_.window_ext = map_.viewport_ext = {1, 1};
      }
      MappingChanged();
      break;
    case EMR_SETWORLDTRANSFORM:
      // The floats are read without the bounds test of i32, so the length has to cover all six: 8
      // + 24 bytes.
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
      // The mask keeps the three colour bytes and drops the top one, as for the other colours read
      // in this function.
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
      // The context does not know the file's mapping or its unscaled pen and font, so they are
      // stacked beside it. Both stacks must grow and shrink together.
      dc_.SaveDC();
      saved_.push_back({map_, pen_, font_});
      break;
    case EMR_RESTOREDC: {
      // Only the metafile's own saved states, counted back from the last.
      const int back = i32(8);
      // Widened to 64 bits because the smallest int has no positive counterpart.
      if (back >= 0 || -std::int64_t(back) > std::int64_t(saved_.size())) break;
      dc_.RestoreDC(back);
      // Copied out before the resize destroys it: with 3 states and back -2, state 1 is restored
      // and only state 0 remains.
      const Saved s = saved_[saved_.size() + back];
      saved_.resize(saved_.size() + back);
      map_ = s.map;
      // Update is enough here, as the context's own restore has brought back the scaled pen and
      // font.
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
        // A line filled with a null brush draws nothing, which a plain pen expresses by its style.
        if (std::uint32_t(i32(36)) == BS_NULL) style = PS_NULL;
        Keep(std::uint32_t(i32(8)), Pen(LOGPEN{style, {i32(32), 0}, COLORREF(i32(40)) & 0xFFFFFF}));
      }
      break;
    case EMR_CREATEBRUSHINDIRECT:
      if (length >= 24) {
        const std::uint32_t style = std::uint32_t(i32(12));
        // Styles other than null and hatched become solid in the record's colour. The clamp keeps
        // the hatch among the six standard ones, 0 to 5.
        LOGBRUSH lb{style == BS_NULL || style == BS_HATCHED ? style : BS_SOLID,
                    COLORREF(i32(16)) & 0xFFFFFF, std::uintptr_t(std::clamp(i32(20), 0, 5))};
        Keep(std::uint32_t(i32(8)), Brush(lb));
      }
      break;
    case EMR_CREATEDIBPATTERNBRUSHPT:
      if (length >= 32) PatternBrush(at, end);
      break;
    case EMR_EXTCREATEFONTINDIRECTW:
      // The font starts after 12 bytes and takes 92, and ReadEmfFont relies on this test.
      if (length >= 104) Keep(std::uint32_t(i32(8)), Font(ReadEmfFont(c_, at + 12)));
      break;
    case EMR_DELETEOBJECT:
      // The selected pen and font live on as copies in pen_ and font_, so later mapping changes
      // can still scale them.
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

}  // namespace emf_playback

namespace {

// The smallest header: up to and with the reference device's millimetres.
constexpr std::size_t kMinHeader = 88;
// A larger file is not read into memory.
constexpr std::uint64_t kMaxFileSize = std::uint64_t(1) << 31;

// The offset of the first record after the header, or 0 when the bytes are
// not a whole EMF.
std::size_t CheckRecords(std::span<const std::uint8_t> bytes) {
  Cursor c(bytes.data(), bytes.size());
  // The size is tested first because the fields read next lie within the smallest header.
  if (bytes.size() < kMinHeader || c.U32(0) != EMR_HEADER || c.U32(40) != kSignature) return 0;
  const std::uint32_t header_size = c.U32(4);
  if (header_size < kMinHeader || header_size % 4 != 0 || header_size > bytes.size()) return 0;
  for (std::size_t at = header_size; c.Has(at, 8);) {
    const std::uint32_t size = c.U32(at + 4);
    // A size under 8 cannot hold the record's own type and size, and 0 would never advance the
    // walk.
    if (size < 8 || size % 4 != 0 || !c.Has(at, size)) return 0;
    // Only reaching the end record makes the file whole; bytes after it are not looked at. A chain
    // that runs out before it falls through to 0, which no header size can equal.
    if (c.U32(at) == EMR_EOF) return header_size;
    at += size;
  }
  return 0;
}

// The header of a whole EMF and where its records start, the records
// walked once.
struct Checked {
  Header header;
  std::size_t first = 0;
};
std::optional<Checked> CheckWhole(std::span<const std::uint8_t> bytes) {
  const std::size_t first = CheckRecords(bytes);
  if (first == 0) return std::nullopt;
  const std::optional<Header> header = ReadEmfHeader(bytes);
  if (!header) return std::nullopt;
  return Checked{*header, first};
}

// Plays the records of a whole EMF from the first after its header.
void Play(DC& dc, std::span<const std::uint8_t> bytes, const Header& header, std::size_t first,
          const Rect& target) {
  Cursor c(bytes.data(), bytes.size());
  emf_playback::Player player(dc, c, header, target);
  player.Play(first);
}

}  // namespace

// Looks at the header alone, so a result here does not say that the records after it can be
// played.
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
  // Only headers of 108 bytes or more reach these fields. PixelsPerMm goes by the millimetres when
  // the micrometres are not above 0.
  if (size >= 108) h.micrometers = {c.I32(100), c.I32(104)};
  const std::uint32_t chars = c.U32(60);
  const std::uint32_t at = c.U32(64);
  // Halving the room avoids doubling chars, which could overflow 32 bits. A description that does
  // not fit is left out and the header is still returned.
  if (chars != 0 && at >= kMinHeader && at <= size && chars <= (size - at) / 2) {
    h.description =
        from_utf16le(std::string_view(reinterpret_cast<const char*>(c.At(at)), chars * 2));
  }
  return h;
}

bool IsWholeEmf(std::span<const std::uint8_t> bytes) { return CheckRecords(bytes) != 0; }

bool PlayEnhMetaFile(DC& dc, std::span<const std::uint8_t> bytes, const Rect& target) {
  // The whole chain is checked before the first record draws, so a damaged file leaves the context
  // untouched.
  const std::optional<Checked> checked = CheckWhole(bytes);
  if (!checked) return false;
  Play(dc, bytes, checked->header, checked->first, target);
  return true;
}

std::optional<std::vector<std::uint8_t>> LoadEnhMetaFile(const std::wstring& path) {
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, kMaxFileSize);
  if (!bytes || !IsWholeEmf(*bytes)) return std::nullopt;
  return bytes;
}

std::optional<EmfFile> EmfFile::Check(std::vector<std::uint8_t> bytes) {
  const std::optional<Checked> checked = CheckWhole(bytes);
  if (!checked) return std::nullopt;
  // The header is a separate copy and the start of the records an offset, so both stay valid when
  // the vector moves.
  return EmfFile(std::move(bytes), checked->header, checked->first);
}

std::optional<EmfFile> EmfFile::Load(const std::wstring& path) {
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, kMaxFileSize);
  if (!bytes) return std::nullopt;
  return Check(std::move(*bytes));
}

void PlayEnhMetaFile(DC& dc, const EmfFile& file, const Rect& target) {
  // Skips the walk over the records and uses the header and offset stored with the file.
  Play(dc, file.Bytes(), file.header_, file.first_record_, target);
}

}  // namespace platform
