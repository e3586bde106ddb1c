#include "platform/wmf_player.h"

#include "platform/shared_file.h"
#include "platform/text_codec.h"
#include "platform/wmf_records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace platform {

namespace {

using namespace wmf;

// Larger files are not read.
constexpr std::uint64_t kMaxFileSize = std::uint64_t(1) << 31;
// The largest scale the file's mapping may add, so that 16-bit coordinates
// stay far inside the context's integers.
constexpr double kMaxScale = 1024;

// Where the records start and how many there are; nothing when the headers
// are short or a record runs past the end.
struct Layout {
  WmfInfo info;
  std::size_t first_record = 0;
};

std::optional<Layout> ReadLayout(std::span<const std::uint8_t> bytes) {
  Layout layout;
  std::size_t at = 0;
  if (const auto placeable = ReadPlaceable(bytes)) {
    layout.info.placeable = true;
    Rect box = placeable->box;
    if (box.right < box.left) std::swap(box.left, box.right);
    if (box.bottom < box.top) std::swap(box.top, box.bottom);
    layout.info.box = box;
    layout.info.units_per_inch = placeable->units_per_inch;
    const int inch = placeable->units_per_inch > 0 ? placeable->units_per_inch : 96;
    layout.info.size = {int(std::lround(box.width() * 96.0 / inch)),
                        int(std::lround(box.height() * 96.0 / inch))};
    at = kPlaceableSize;
  }
  ByteReader header(bytes.subspan(at));
  const std::uint16_t type = header.U16();
  const std::uint16_t words = header.U16();
  header.U16();  // version
  header.U32();  // size, which writers often get wrong: the records tell
  layout.info.objects = header.U16();
  header.U32();
  header.U16();
  if (!header.Good() || (type != 1 && type != 2) || words != kHeaderWords) return std::nullopt;
  at += kHeaderSize;
  layout.first_record = at;
  // Every record must lie inside the file, up to the end record or to the
  // file's last byte.
  while (at < bytes.size()) {
    ByteReader head(bytes.subspan(at));
    const std::uint64_t size = std::uint64_t(head.U32()) * 2;
    const std::uint16_t function = head.U16();
    if (!head.Good() || size < kRecordHead || size > bytes.size() - at) return std::nullopt;
    if (function == META_EOF) break;
    ++layout.info.records;
    at += std::size_t(size);
  }
  return layout;
}

int NonZero(long v, int sign) { return v != 0 ? int(v) : sign; }

using Object = std::variant<std::monostate, Pen, Brush, Font>;

// The mapping the file has set: its map mode, window and viewport as the
// classic drawing layer keeps them.
struct FileMapping {
  int mode = MM_TEXT;
  Point window_org;
  Size window_ext{1, 1};
  bool has_window_ext = false;
  Point viewport_org;
  Size viewport_ext{1, 1};
  bool has_viewport_ext = false;
};

// A bitmap unpacked to 32-bit values, top row first.
struct Dib {
  std::vector<std::uint32_t> pixels;
  int width = 0;
  int height = 0;
  bool top_down = false;
};

// The low bit and width of a colour mask, to scale its value to 8 bits.
struct Mask {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Mask(std::uint32_t m) : mask(m) {
    if (m == 0) return;
    while (((m >> shift) & 1) == 0) ++shift;
    while (bits < 32 - shift && ((m >> (shift + bits)) & 1) != 0) ++bits;
  }
  std::uint32_t Of(std::uint32_t v) const {
    if (bits == 0) return 0;
    const std::uint32_t x = (v & mask) >> shift;
    const std::uint32_t top = (std::uint32_t(1) << bits) - 1;
    return (x * 255 + top / 2) / top;
  }
};

std::optional<Dib> DecodeDib(std::span<const std::uint8_t> bytes, std::uint16_t usage) {
  ByteReader r(bytes);
  const std::uint32_t header_size = r.U32();
  const std::int32_t width = std::int32_t(r.U32());
  const std::int32_t height = std::int32_t(r.U32());
  r.U16();  // planes
  const int bit_count = r.U16();
  const std::uint32_t compression = r.U32();
  r.U32();
  r.U32();
  r.U32();
  const std::uint32_t colours_used = r.U32();
  if (!r.Good() || header_size < kBitmapInfoHeaderSize || header_size > bytes.size()) return {};
  if (width <= 0 || height == 0 || height == INT32_MIN || usage != DIB_RGB_COLORS) return {};
  const std::uint64_t rows = std::uint64_t(std::abs(std::int64_t(height)));
  if (std::uint64_t(width) * rows > kMaxPlayedDibPixels) return {};
  const bool fields = compression == BI_BITFIELDS && (bit_count == 16 || bit_count == 32);
  if (compression != BI_RGB && !fields) return {};
  if (bit_count != 1 && bit_count != 4 && bit_count != 8 && bit_count != 16 && bit_count != 24 &&
      bit_count != 32)
    return {};
  ByteReader rest(bytes.subspan(kBitmapInfoHeaderSize));
  Mask red(0x7C00), green(0x03E0), blue(0x001F);
  if (bit_count == 32) red = Mask(0xFF0000), green = Mask(0xFF00), blue = Mask(0xFF);
  if (fields) {
    red = Mask(rest.U32());
    green = Mask(rest.U32());
    blue = Mask(rest.U32());
  }
  ByteReader table(bytes.subspan(header_size));
  if (fields && header_size == kBitmapInfoHeaderSize) table.Take(12);
  std::uint32_t entries = colours_used;
  if (bit_count <= 8) {
    const std::uint32_t most = std::uint32_t(1) << bit_count;
    entries = entries == 0 || entries > most ? most : entries;
  }
  if (entries > 256) return {};
  std::vector<std::uint32_t> palette(std::size_t(1) << std::min(bit_count, 8), 0);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::uint32_t v = table.U32() & 0xFFFFFF;
    if (i < palette.size()) palette[i] = v;
  }
  const std::size_t row_bytes = ((std::size_t(width) * bit_count + 31) / 32) * 4;
  const std::span<const std::uint8_t> data = table.Take(row_bytes * rows);
  if (!table.Good()) return {};
  Dib dib;
  dib.width = width;
  dib.height = int(rows);
  dib.top_down = height < 0;
  dib.pixels.resize(std::size_t(width) * rows);
  for (std::size_t y = 0; y < rows; ++y) {
    // Stored bottom row first unless the height says otherwise.
    const std::size_t stored = dib.top_down ? y : rows - 1 - y;
    const std::uint8_t* row = data.data() + row_bytes * stored;
    std::uint32_t* to = dib.pixels.data() + std::size_t(width) * y;
    for (std::int32_t x = 0; x < width; ++x) {
      switch (bit_count) {
        case 1:
        case 4:
        case 8: {
          const std::size_t bit = std::size_t(x) * bit_count;
          const int index = (row[bit / 8] >> (8 - bit_count - bit % 8)) & ((1 << bit_count) - 1);
          to[x] = palette[index];
          break;
        }
        case 16:
        case 32: {
          const std::uint32_t v =
              bit_count == 16
                  ? std::uint32_t(row[2 * x] | row[2 * x + 1] << 8)
                  : std::uint32_t(row[4 * x] | row[4 * x + 1] << 8 | row[4 * x + 2] << 16 |
                                  std::uint32_t(row[4 * x + 3]) << 24);
          to[x] = red.Of(v) << 16 | green.Of(v) << 8 | blue.Of(v);
          break;
        }
        default:
          to[x] = std::uint32_t(row[3 * x]) | std::uint32_t(row[3 * x + 1]) << 8 |
                  std::uint32_t(row[3 * x + 2]) << 16;
          break;
      }
    }
  }
  return dib;
}

class Player {
 public:
  Player(DC& dc, const Rect& frame, const Rect& target) : dc_(dc), frame_(frame), target_(target) {}

  void Start();
  void Finish() { dc_.RestoreDC(level_); }
  void Play(std::uint16_t function, std::span<const std::uint8_t> params, std::size_t record_size);

 private:
  void ApplyMapping();
  void Create(Object object);
  void Select(int index);
  void Text(int x, int y, std::span<const std::uint8_t> bytes, std::uint32_t options,
            const Rect& rect, std::span<const std::uint8_t> byte_dx);
  void Bitmap(int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
              bool from_top, std::span<const std::uint8_t> dib, std::uint16_t usage,
              std::uint32_t rop);

  DC& dc_;
  Rect frame_;
  Rect target_;
  int level_ = 0;
  std::vector<Object> objects_;
  std::vector<bool> used_;
  std::set<int> free_;
  FileMapping map_;
  std::vector<FileMapping> saved_;
};

void Player::Start() {
  level_ = dc_.SaveDC();
  // The file starts from the context's defaults, whatever the caller had.
  dc_.SelectObject(GetStockPen(BLACK_PEN));
  dc_.SelectObject(GetStockBrush(WHITE_BRUSH));
  dc_.SelectObject(GetStockFont(SYSTEM_FONT));
  dc_.SetTextColor(0);
  dc_.SetBkColor(0xFFFFFF);
  dc_.SetBkMode(OPAQUE);
  dc_.SetROP2(R2_COPYPEN);
  dc_.SetPolyFillMode(ALTERNATE);
  dc_.SetStretchBltMode(BLACKONWHITE);
  dc_.SetTextAlign(TA_LEFT | TA_TOP);
  ApplyMapping();
  dc_.MoveTo(0, 0);
}

// The file's mapping and the frame-to-target fitting as one mapping of the
// context. A file that sets its own viewport draws on its own device, whose
// frame is fitted; a file that sets only a window has that window fitted,
// as the platform's player does for a header-less file; a file in the text
// mapping is drawn one unit to a pixel of its frame.
void Player::ApplyMapping() {
  const Rect& f = frame_;
  const double sx = double(target_.width()) / f.width();
  const double sy = double(target_.height()) / f.height();
  const bool scaled = map_.mode == MM_ISOTROPIC || map_.mode == MM_ANISOTROPIC;
  Point window_org;
  Size window_ext;
  Point viewport_org{target_.left, target_.top};
  Size viewport_ext{target_.width(), target_.height()};
  if (map_.has_viewport_ext && scaled) {
    window_org = map_.window_org;
    window_ext = map_.window_ext;
    viewport_org = {int(std::lround((map_.viewport_org.x - f.left) * sx)) + target_.left,
                    int(std::lround((map_.viewport_org.y - f.top) * sy)) + target_.top};
    viewport_ext = {
        NonZero(std::lround(map_.viewport_ext.cx * sx), map_.viewport_ext.cx < 0 ? -1 : 1),
        NonZero(std::lround(map_.viewport_ext.cy * sy), map_.viewport_ext.cy < 0 ? -1 : 1)};
  } else if (map_.has_window_ext) {
    window_org = map_.window_org;
    window_ext = map_.window_ext;
  } else {
    window_org = {map_.window_org.x - map_.viewport_org.x + f.left,
                  map_.window_org.y - map_.viewport_org.y + f.top};
    window_ext = {f.width(), f.height()};
  }
  if (std::abs(double(viewport_ext.cx) / window_ext.cx) > kMaxScale ||
      std::abs(double(viewport_ext.cy) / window_ext.cy) > kMaxScale)
    return;
  dc_.SetMapMode(map_.mode == MM_ISOTROPIC ? MM_ISOTROPIC : MM_ANISOTROPIC);
  dc_.SetWindowOrg(window_org.x, window_org.y);
  dc_.SetWindowExt(window_ext.cx, window_ext.cy);
  dc_.SetViewportOrg(viewport_org.x, viewport_org.y);
  dc_.SetViewportExt(viewport_ext.cx, viewport_ext.cy);
}

void Player::Create(Object object) {
  int index = 0;
  if (!free_.empty()) {
    index = *free_.begin();
    free_.erase(free_.begin());
  } else if (objects_.size() < 0x10000) {
    index = int(objects_.size());
    objects_.emplace_back();
    used_.push_back(false);
  } else {
    return;
  }
  objects_[index] = std::move(object);
  used_[index] = true;
}

void Player::Select(int index) {
  if (index >= int(objects_.size()) || !used_[index]) return;
  const Object& object = objects_[index];
  if (const Pen* pen = std::get_if<Pen>(&object)) dc_.SelectObject(*pen);
  if (const Brush* brush = std::get_if<Brush>(&object)) dc_.SelectObject(*brush);
  if (const Font* font = std::get_if<Font>(&object)) dc_.SelectObject(*font);
}

void Player::Text(int x, int y, std::span<const std::uint8_t> bytes, std::uint32_t options,
                  const Rect& rect, std::span<const std::uint8_t> byte_dx) {
  const char* code_page = CodePageOf(dc_.GetCurrentFont().GetLogFont().lfCharSet);
  const std::string_view chars(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::wstring text = DecodeText(chars, code_page);
  // One advance a byte: a character's is the sum over its bytes.
  std::vector<int> byte_advances;
  if (byte_dx.size() >= bytes.size() * 2) {
    ByteReader advances(byte_dx);
    for (std::size_t i = 0; i < bytes.size(); ++i) byte_advances.push_back(advances.S16());
  }
  std::vector<int> dx = CharAdvances(chars, code_page, byte_advances, 1);
  if (dx.size() != text.size()) dx.clear();
  options &= ETO_OPAQUE | ETO_CLIPPED;
  dc_.ExtTextOut(x, y, options, options != 0 ? &rect : nullptr, text, dx);
}

void Player::Bitmap(int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
                    bool from_top, std::span<const std::uint8_t> bytes, std::uint16_t usage,
                    std::uint32_t rop) {
  const std::optional<Dib> dib = DecodeDib(bytes, usage);
  if (!dib) return;
  // The context counts the source's rows from the bottom; a blit's source
  // and a top-down bitmap count them from the top.
  if (from_top || dib->top_down) sy = dib->height - (sy + sheight);
  dc_.StretchDIBits(x, y, width, height, sx, sy, swidth, sheight,
                    DibView{dib->pixels.data(), dib->width, -dib->height, 32}, rop);
}

void Player::Play(std::uint16_t function, std::span<const std::uint8_t> params,
                  std::size_t record_size) {
  ByteReader r(params);
  switch (function) {
    case META_SETBKCOLOR:
      dc_.SetBkColor(r.U32());
      break;
    case META_SETTEXTCOLOR:
      dc_.SetTextColor(r.U32());
      break;
    case META_SETBKMODE:
      dc_.SetBkMode(r.U16());
      break;
    case META_SETROP2:
      dc_.SetROP2(r.U16());
      break;
    case META_SETPOLYFILLMODE:
      dc_.SetPolyFillMode(r.U16());
      break;
    case META_SETSTRETCHBLTMODE:
      dc_.SetStretchBltMode(r.U16());
      break;
    case META_SETTEXTALIGN:
      dc_.SetTextAlign(r.U16());
      break;
    case META_SETMAPMODE:
      map_.mode = r.U16();
      // The text mapping drops the extents, as the context does.
      if (map_.mode == MM_TEXT) {
        map_.window_ext = map_.viewport_ext = {1, 1};
        map_.has_window_ext = map_.has_viewport_ext = false;
      }
      ApplyMapping();
      break;
    case META_SETWINDOWORG:
    case META_OFFSETWINDOWORG:
    case META_SETVIEWPORTORG:
    case META_OFFSETVIEWPORTORG: {
      const int y = r.S16();
      const int x = r.S16();
      if (!r.Good()) break;
      const bool window = function == META_SETWINDOWORG || function == META_OFFSETWINDOWORG;
      Point& org = window ? map_.window_org : map_.viewport_org;
      if (function == META_SETWINDOWORG || function == META_SETVIEWPORTORG)
        org = {x, y};
      else
        org = {org.x + x, org.y + y};
      ApplyMapping();
      break;
    }
    case META_SETWINDOWEXT:
    case META_SETVIEWPORTEXT:
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT: {
      const bool window = function == META_SETWINDOWEXT || function == META_SCALEWINDOWEXT;
      Size& ext = window ? map_.window_ext : map_.viewport_ext;
      bool& has = window ? map_.has_window_ext : map_.has_viewport_ext;
      Size next;
      if (function == META_SETWINDOWEXT || function == META_SETVIEWPORTEXT) {
        next.cy = r.S16();
        next.cx = r.S16();
      } else {
        const int y_denominator = r.S16();
        const int y_numerator = r.S16();
        const int x_denominator = r.S16();
        const int x_numerator = r.S16();
        if (x_denominator == 0 || y_denominator == 0) break;
        next = {ext.cx * x_numerator / x_denominator, ext.cy * y_numerator / y_denominator};
      }
      if (!r.Good() || next.cx == 0 || next.cy == 0) break;
      ext = next;
      has = true;
      ApplyMapping();
      break;
    }
    case META_MOVETO:
    case META_LINETO: {
      const int y = r.S16();
      const int x = r.S16();
      if (!r.Good()) break;
      if (function == META_MOVETO)
        dc_.MoveTo(x, y);
      else
        dc_.LineTo(x, y);
      break;
    }
    case META_RECTANGLE:
    case META_ELLIPSE:
    case META_INTERSECTCLIPRECT: {
      const int b = r.S16(), right = r.S16(), t = r.S16(), l = r.S16();
      if (!r.Good()) break;
      if (function == META_RECTANGLE)
        dc_.Rectangle(l, t, right, b);
      else if (function == META_ELLIPSE)
        dc_.Ellipse(l, t, right, b);
      else
        dc_.IntersectClipRect(l, t, right, b);
      break;
    }
    case META_ROUNDRECT: {
      const int h = r.S16(), w = r.S16(), b = r.S16(), right = r.S16(), t = r.S16(), l = r.S16();
      if (r.Good()) dc_.RoundRect(l, t, right, b, w, h);
      break;
    }
    case META_ARC:
    case META_CHORD:
    case META_PIE: {
      int v[8];
      for (int& value : v) value = r.S16();
      if (!r.Good()) break;
      if (function == META_ARC)
        dc_.Arc(v[7], v[6], v[5], v[4], v[3], v[2], v[1], v[0]);
      else if (function == META_CHORD)
        dc_.Chord(v[7], v[6], v[5], v[4], v[3], v[2], v[1], v[0]);
      else
        dc_.Pie(v[7], v[6], v[5], v[4], v[3], v[2], v[1], v[0]);
      break;
    }
    case META_SETPIXEL: {
      const COLORREF color = r.U32();
      const int y = r.S16();
      const int x = r.S16();
      if (r.Good()) dc_.SetPixel(x, y, color);
      break;
    }
    case META_POLYLINE:
    case META_POLYGON: {
      const std::size_t count = r.U16();
      if (count * 4 > r.Left()) break;
      std::vector<Point> points(count);
      for (Point& p : points) {
        p.x = r.S16();
        p.y = r.S16();
      }
      if (function == META_POLYLINE)
        dc_.Polyline(points);
      else
        dc_.Polygon(points);
      break;
    }
    case META_POLYPOLYGON: {
      const std::size_t polygons = r.U16();
      if (polygons == 0 || polygons * 2 > r.Left()) break;
      std::vector<int> counts(polygons);
      std::size_t total = 0;
      for (int& n : counts) total += n = r.U16();
      if (total * 4 > r.Left()) break;
      std::vector<Point> points(total);
      for (Point& p : points) {
        p.x = r.S16();
        p.y = r.S16();
      }
      dc_.PolyPolygon(points.data(), counts.data(), int(polygons));
      break;
    }
    case META_PATBLT: {
      const std::uint32_t rop = r.U32();
      const int h = r.S16(), w = r.S16(), y = r.S16(), x = r.S16();
      if (r.Good()) dc_.PatBlt(x, y, w, h, rop);
      break;
    }
    case META_SAVEDC:
      dc_.SaveDC();
      saved_.push_back(map_);
      break;
    case META_RESTOREDC: {
      const int saved = r.S16();
      const int depth = int(saved_.size());
      const int index = saved < 0 ? depth + saved : saved - 1;
      if (!r.Good() || saved == 0 || index < 0 || index >= depth) break;
      // The file's states sit above the one the player saved first.
      dc_.RestoreDC(level_ + 1 + index);
      map_ = saved_[index];
      saved_.resize(index);
      break;
    }
    case META_SELECTOBJECT: {
      const int index = r.U16();
      if (r.Good()) Select(index);
      break;
    }
    case META_DELETEOBJECT: {
      const int index = r.U16();
      if (!r.Good() || index >= int(objects_.size()) || !used_[index]) break;
      objects_[index] = std::monostate{};
      used_[index] = false;
      free_.insert(index);
      break;
    }
    case META_CREATEPENINDIRECT: {
      std::uint32_t style = r.U16();
      const int width = r.S16();
      r.S16();
      const COLORREF color = r.U32() & 0xFFFFFF;
      if (!r.Good()) break;
      // Caps and joins come only with geometric pens.
      if (style & (PS_ENDCAP_MASK | PS_JOIN_MASK)) style |= PS_GEOMETRIC;
      Create(Pen(LOGPEN{style, {std::abs(width), 0}, color}));
      break;
    }
    case META_CREATEBRUSHINDIRECT: {
      const std::uint32_t style = r.U16();
      const COLORREF color = r.U32() & 0xFFFFFF;
      const int hatch = r.U16();
      if (!r.Good()) break;
      if (style == BS_NULL)
        Create(Brush(LOGBRUSH{BS_NULL, color, 0}));
      else if (style == BS_HATCHED && hatch >= HS_HORIZONTAL && hatch <= HS_DIAGCROSS)
        Create(Brush::Hatch(hatch, color));
      else if (style == BS_SOLID || style == BS_HATCHED)
        Create(Brush(color));
      else
        Create(std::monostate{});
      break;
    }
    case META_CREATEFONTINDIRECT: {
      LOGFONTW lf;
      lf.lfHeight = r.S16();
      lf.lfWidth = r.S16();
      lf.lfEscapement = r.S16();
      lf.lfOrientation = r.S16();
      lf.lfWeight = r.S16();
      lf.lfItalic = r.U8();
      lf.lfUnderline = r.U8();
      lf.lfStrikeOut = r.U8();
      lf.lfCharSet = r.U8();
      lf.lfOutPrecision = r.U8();
      lf.lfClipPrecision = r.U8();
      lf.lfQuality = r.U8();
      lf.lfPitchAndFamily = r.U8();
      if (!r.Good()) break;
      const auto face = r.Take(std::min<std::size_t>(r.Left(), LF_FACESIZE));
      const auto end = std::find(face.begin(), face.end(), 0);
      lf.SetFaceName(from_cp932(std::string_view(reinterpret_cast<const char*>(face.data()),
                                                 std::size_t(end - face.begin()))));
      Create(Font(lf));
      break;
    }
    case META_CREATEPALETTE:
    case META_CREATEREGION:
    case META_CREATEPATTERNBRUSH:
    case META_DIBCREATEPATTERNBRUSH:
      Create(std::monostate{});
      break;
    case META_TEXTOUT: {
      const std::size_t length = r.U16();
      const auto bytes = r.Take(length);
      r.Take(length % 2);
      const int y = r.S16();
      const int x = r.S16();
      if (r.Good()) Text(x, y, bytes, 0, {}, {});
      break;
    }
    case META_EXTTEXTOUT: {
      const int y = r.S16();
      const int x = r.S16();
      const std::size_t length = r.U16();
      const std::uint16_t options = r.U16();
      Rect rect;
      if (options & (ETO_OPAQUE | ETO_CLIPPED)) {
        rect.left = r.S16();
        rect.top = r.S16();
        rect.right = r.S16();
        rect.bottom = r.S16();
      }
      const auto bytes = r.Take(length);
      r.Take(length % 2);
      if (r.Good()) Text(x, y, bytes, options, rect, r.Rest());
      break;
    }
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT: {
      const bool stretch = function == META_DIBSTRETCHBLT;
      // Without a bitmap the record is a pattern blit with one spare word.
      const bool bitmap = record_size != std::size_t((function >> 8) + 3) * 2;
      const std::uint32_t rop = r.U32();
      int sh = 0, sw = 0;
      if (stretch) {
        sh = r.S16();
        sw = r.S16();
      }
      const int sy = r.S16();
      const int sx = r.S16();
      if (!bitmap) r.S16();
      const int h = r.S16(), w = r.S16(), y = r.S16(), x = r.S16();
      if (!r.Good()) break;
      if (!stretch) {
        sw = w;
        sh = h;
      }
      if (!bitmap)
        dc_.PatBlt(x, y, w, h, rop);
      else
        Bitmap(x, y, w, h, sx, sy, sw, sh, true, r.Rest(), DIB_RGB_COLORS, rop);
      break;
    }
    case META_STRETCHDIB: {
      const std::uint32_t rop = r.U32();
      const std::uint16_t usage = r.U16();
      const int sh = r.S16(), sw = r.S16(), sy = r.S16(), sx = r.S16();
      const int h = r.S16(), w = r.S16(), y = r.S16(), x = r.S16();
      if (r.Good()) Bitmap(x, y, w, h, sx, sy, sw, sh, false, r.Rest(), usage, rop);
      break;
    }
    default:
      // Escapes, palettes, regions and the older device-dependent blits
      // draw nothing here.
      break;
  }
}

}  // namespace

std::optional<WmfInfo> ReadWmfInfo(std::span<const std::uint8_t> bytes) {
  const std::optional<Layout> layout = ReadLayout(bytes);
  if (!layout) return std::nullopt;
  return layout->info;
}

bool PlayMetaFile(DC& dc, std::span<const std::uint8_t> bytes, const Rect& target) {
  const std::optional<Layout> layout = ReadLayout(bytes);
  if (!layout) return false;
  // The target in the context's device pixels: the file's mapping replaces
  // the caller's while it plays.
  Point corners[2] = {{target.left, target.top}, {target.right, target.bottom}};
  dc.LPtoDP(corners, 2);
  const Rect device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  if (device.width() == 0 || device.height() == 0) return true;
  Rect frame{0, 0, std::abs(device.width()), std::abs(device.height())};
  if (layout->info.placeable && !layout->info.box.empty()) frame = layout->info.box;
  Player player(dc, frame, device);
  player.Start();
  std::size_t at = layout->first_record;
  for (std::uint32_t i = 0; i < layout->info.records; ++i) {
    ByteReader head(bytes.subspan(at));
    const std::size_t size = std::size_t(head.U32()) * 2;
    const std::uint16_t function = head.U16();
    player.Play(function, bytes.subspan(at + kRecordHead, size - kRecordHead), size);
    at += size;
  }
  player.Finish();
  return true;
}

std::optional<std::vector<std::uint8_t>> LoadMetaFile(const std::wstring& path) {
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, kMaxFileSize);
  if (!bytes || !ReadLayout(*bytes)) return std::nullopt;
  return bytes;
}

}  // namespace platform
