// The player of an EMF's records, shared by the units of the EMF player:
// the mapping of the file's units onto the target, the file's objects and
// saved states, and the record groups drawn through the drawing context.
#pragma once

#include "platform/dc.h"
#include "platform/dib_decode.h"
#include "platform/emf_records.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform::emf_playback {

// Coordinates are kept within 2^28 of the origin, so that the drawing
// context's own sums of coordinates and sizes stay inside an int.
inline constexpr double kReach = double(1 << 28);
// The largest pen width and font size a file gives, in its units.
inline constexpr int kMaxSize = 1 << 16;

inline int Round(double v) {
  if (!(v > -kReach)) return -(1 << 28);
  if (!(v < kReach)) return 1 << 28;
  return int(std::lround(v));
}

// The reference device's pixels to a millimetre along one side.
inline double PixelsPerMm(int pixels, int millimeters, int micrometers) {
  if (micrometers > 0) return pixels / (micrometers / 1000.0);
  return pixels / std::max(1.0, double(millimeters));
}

// A coordinate or size of a source bitmap, kept within the same reach.
inline int Clamped(std::int32_t v) { return std::clamp(v, -(1 << 28), 1 << 28); }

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
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_TWIPS = 6;

using Object = std::variant<Pen, Brush, Font>;

// Plays the records of a whole EMF, checked before, onto a drawing context.
class Player {
 public:
  Player(DC& dc, emf::Cursor& c, const emf::Header& header, const Rect& target);
  void Play(std::size_t first);

 private:
  // Coordinates (emf_player.cpp).
  void Update();
  Point Map(double x, double y) const { return {Round(total_.X(x, y)), Round(total_.Y(x, y))}; }
  // A box of the metafile mapped onto the target (the mapped corners' box
  // when the transform turns).
  Rect MapBox(const Rect& r) const { return MapBox(r.left, r.top, r.right, r.bottom); }
  Rect MapBox(double left, double top, double right, double bottom) const;
  int MapLength(int v, bool vertical) const { return Round(v * (vertical ? scale_y_ : scale_x_)); }
  void MappingChanged();

  // Objects (emf_player.cpp).
  bool Unscaled() const;
  static Pen Sane(const Pen& pen);
  static Font Sane(const Font& font);
  void SelectPen(const Pen& given);
  void SelectFont(const Font& given);
  void Select(std::uint32_t handle);
  void Keep(std::uint32_t handle, Object&& object);
  std::optional<Brush> BrushOf(std::uint32_t handle) const;
  void ModifyWorld(std::size_t at);

  // The dispatch of one record by its type (emf_player.cpp).
  void Record(std::uint32_t type, std::size_t at, std::size_t size);

  // The record groups (emf_player_records.cpp): lines and polygons, text,
  // bitmaps, clipping and regions, shapes.
  std::vector<Point> ReadPoints(std::size_t at, std::size_t count, bool small);
  void Poly(std::uint32_t type, std::size_t at, std::size_t end, bool small);
  void PolyPoly(std::size_t at, std::size_t end, bool small, bool closed);
  void Text(std::size_t at, std::size_t end, bool wide);
  std::optional<DecodedDib> RecordDib(std::size_t at, std::size_t end, std::size_t fields);
  void Blit(std::uint32_t type, std::size_t at, std::size_t end);
  void StretchDib(std::size_t at, std::size_t end);
  bool MaskedPair(std::size_t at, std::size_t next, const DecodedDib& mask, const Rect& dst, int sx,
                  int sy, int sw, int sh);
  void SetDibToDevice(std::size_t at, std::size_t end);
  void CombineClip(const Region& area, int mode);
  void KeepInsideBase(int mode);
  void ClipRegion(std::size_t at, std::size_t end);
  void SelectClipPath(int mode);
  void OffsetClip(int dx, int dy);
  void DrawRegion(std::uint32_t type, std::size_t at, std::size_t end);
  void Shape(std::uint32_t type, const Rect& r, Size corner, Point start, Point end);
  static void DrawShape(DC& dc, std::uint32_t type, const Rect& b, Size c, Point s, Point e);
  void TurnedShape(std::uint32_t type, const Rect& r, Point start, Point end);
  void PatternBrush(std::size_t at, std::size_t end);

  struct Saved {
    Mapping map;
    Pen pen;
    Font font;
  };

  DC& dc_;
  emf::Cursor& c_;
  const emf::Header& header_;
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

}  // namespace platform::emf_playback
