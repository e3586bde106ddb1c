/*
 * Reads Windows metafiles from memory or disk and draws them onto a drawing context, fitted into a
 * target rectangle. ReadLayout walks the bytes first and accepts them only when the headers are
 * whole and the records up to the end record lie inside; playback relies on that and does not
 * check record sizes again. Play then drives a Player: Start sets the context up, each record
 * becomes calls on the context, and Finish gives the caller's state back. Beside the context the
 * player keeps the file's own view of things: its mapping, the mappings it saved, and its objects,
 * which records name by number alone.
 */
#include "platform/wmf_player.h"

#include "platform/dib_decode.h"
#include "platform/metafile_state.h"
#include "platform/shared_file.h"
#include "platform/text_codec.h"
#include "platform/wmf_records.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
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
  // A byte offset from the start of the file, past the placeable header when there is one and past
  // the standard header. Being an offset and not a pointer, it stays good when the bytes are
  // moved.
  std::size_t first_record = 0;
};

// Checks the headers, then hops from record to record by their sizes without looking at the
// parameters. Play counts on the result: it goes through exactly info.records records from
// first_record, so the two must agree on how a size is read.
std::optional<Layout> ReadLayout(std::span<const std::uint8_t> bytes) {
  Layout layout;
  std::size_t at = 0;
  if (const auto placeable = ReadPlaceable(bytes)) {
    layout.info.placeable = true;
    // The box may be given with its edges the wrong way round. It is put in order so that its
    // width and height, which later serve as divisors and as a window extent, are not negative.
    Rect box = placeable->box;
    if (box.right < box.left) std::swap(box.left, box.right);
    if (box.bottom < box.top) std::swap(box.top, box.bottom);
    layout.info.box = box;
    layout.info.units_per_inch = placeable->units_per_inch;
    // A resolution of zero or less would spoil the division, so 96 stands in for it and one unit
    // becomes one pixel. Otherwise a box 2880 units wide at 1440 units per inch gives 2880 * 96 /
    // 1440 = 192 pixels.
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
  // Asked once, after all the fields are read, so a header cut short anywhere is refused here. The
  // header's length in words must be the standard one, since the records are looked for right
  // behind it.
  if (!header.Good() || (type != 1 && type != 2) || words != kHeaderWords) return std::nullopt;
  at += kHeaderSize;
  layout.first_record = at;
  // Every record must lie inside the file, up to the end record or to the
  // file's last byte.
  while (at < bytes.size()) {
    ByteReader head(bytes.subspan(at));
    // The size is in 16-bit words and counts the record's own head. Widening it before doubling
    // keeps a large value from wrapping round to a small one that would pass the check below.
    const std::uint64_t size = std::uint64_t(head.U32()) * 2;
    const std::uint16_t function = head.U16();
    // A size below the head would make the parameter length wrap in Play, and a size of zero would
    // keep this loop in place for ever. Comparing with the bytes left, not adding to the offset,
    // avoids an overflow.
    if (!head.Good() || size < kRecordHead || size > bytes.size() - at) return std::nullopt;
    // The end record is not counted, so it is never played. Bytes behind it are not looked at, and
    // a file that ends exactly after a record without an end record is accepted too.
    if (function == META_EOF) break;
    ++layout.info.records;
    at += std::size_t(size);
  }
  return layout;
}

// Keeps an extent that rounds to nothing at one pixel, in the direction it had. An extent of -1
// scaled by 0.2 rounds to 0 and becomes -1, so the axis stays mirrored and the mapping has no zero
// extent.
int NonZero(long v, int sign) { return v != 0 ? int(v) : sign; }

using Object = std::variant<std::monostate, Pen, Brush, Font, Region>;

// A region object: a header (its size, the number of scans, the bounds),
// then scans of a top, a bottom and pairs of left and right edges, in the
// file's logical units. Nothing when a scan runs past the record or the
// rectangles make too complex a region.
Object ReadRegion(ByteReader& r) {
  r.Take(10);  // next in chain, object type, object count, region size
  const std::size_t scans = r.U16();
  r.Take(10);  // the largest scan and the bounds
  std::vector<Rect> rects;
  for (std::size_t i = 0; i < scans && r.Good(); ++i) {
    const std::size_t count = r.U16();
    const int top = r.S16();
    const int bottom = r.S16();
    // Edges come in pairs, so an odd count is refused. The edges take two bytes each and the
    // repeated count two more: for 2 edges, 6 bytes must be left. Checking before the inner loop
    // keeps the number of rectangles within what the record can hold.
    if (count % 2 != 0 || count * 2 + 2 > r.Left()) return std::monostate{};
    for (std::size_t k = 0; k < count; k += 2) {
      const int left = r.S16();
      const int right = r.S16();
      rects.push_back({left, top, right, bottom});
    }
    r.U16();  // the count again
  }
  // Also catches a scan list that ended early because the reader ran out. An empty object is
  // returned, not a part of the region, and the caller still gives it a number.
  if (!r.Good()) return std::monostate{};
  std::optional<Region> region = Region::FromRects(rects);
  if (!region) return std::monostate{};
  return std::move(*region);
}

// The mapping the file has set: its map mode, window and viewport as the
// classic drawing layer keeps them.
struct FileMapping {
  // The extents matter only together with their flags: ApplyMapping goes by the flags to tell an
  // extent the file has set from the 1 x 1 it starts with. Neither extent is ever zero, as records
  // that would make one so are ignored.
  int mode = MM_TEXT;
  Point window_org;
  Size window_ext{1, 1};
  bool has_window_ext = false;
  Point viewport_org;
  Size viewport_ext{1, 1};
  bool has_viewport_ext = false;
};

// Plays one file onto one context. Start must come before the first record and Finish after the
// last. Mapping records do not go to the context directly; they change map_, and ApplyMapping
// works out the context's mapping anew from it.
class Player {
 public:
  Player(DC& dc, const Rect& frame, const Rect& target) : dc_(dc), frame_(frame), target_(target) {}

  void Start();
  // Going back to the first saved level also drops the states the file saved and did not restore.
  void Finish() { dc_.RestoreDC(level_); }
  void Play(std::uint16_t function, std::span<const std::uint8_t> params, std::size_t record_size);
  // A mask drawn by one META_STRETCHDIB with SRCPAINT that the next one's
  // picture, drawn with SRCAND to the same place, goes through: the picture
  // blended by the mask's opacity. False, drawing nothing, for another pair.
  bool PlayMaskedPair(std::span<const std::uint8_t> mask, std::span<const std::uint8_t> picture);

 private:
  void ApplyMapping();
  void Create(Object object);
  void Select(int index);
  // The object at `index`, when it is one of type T.
  template <typename T>
  const T* Get(int index) const {
    // An index out of range, a deleted object and an object of another type all give null, so
    // callers need a single test. The pointer goes into objects_, so it must not be kept over a
    // Create, which may move the elements.
    if (index < 0 || index >= int(objects_.size()) || !used_[index]) return nullptr;
    return std::get_if<T>(&objects_[index]);
  }
  // A region of the file (logical units) as the clipping area, inside the
  // caller's; without one, the caller's clipping alone.
  void ClipTo(const Region* region);
  void Text(int x, int y, std::span<const std::uint8_t> bytes, std::uint32_t options,
            const Rect& rect, std::span<const std::uint8_t> byte_dx);
  // With from_top, sy counts the source rows from the top of the picture, as the blit records do;
  // without it, from the bottom.
  void Bitmap(int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
              bool from_top, std::span<const std::uint8_t> dib, std::uint16_t usage,
              std::uint32_t rop);

  DC& dc_;
  // The area of the file's own device that is fitted to target_: the placeable box, or the
  // target's size in pixels at the origin. Neither side is zero, as ApplyMapping divides by both.
  Rect frame_;
  // In device pixels. The right edge may lie left of the left one, or the bottom above the top,
  // when the caller's mapping mirrors; the picture is then mirrored too.
  Rect target_;
  int level_ = 0;
  // The caller's clipping. Each clip the file selects starts again from it, so a file cannot draw
  // outside it.
  Region base_clip_;
  // The file's object table. Records do not say which number a new object gets, so the places must
  // be handed out just as the writer assumed; see Create.
  std::vector<Object> objects_;
  std::vector<bool> used_;
  // The numbers of deleted objects, kept sorted so that the lowest is found first.
  std::set<int> free_;
  FileMapping map_;
  // The mappings that go with the states the file saved: entry i belongs to the context's state
  // level_ + 1 + i. The two stacks must grow and shrink together.
  std::vector<FileMapping> saved_;
};

void Player::Start() {
  // Taken before any record is played, while the clipping is still the caller's own.
  base_clip_ = dc_.GetClipRegion();
  level_ = StartMetafileState(dc_);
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
  // Target pixels for one unit of the frame. With a frame 1000 wide from 0 and a target 500 wide
  // from 100, sx is 0.5; a viewport origin of 200 then lands at 200 * 0.5 + 100 = 200, and a
  // viewport extent of 1000 becomes 500.
  const double sx = double(target_.width()) / f.width();
  const double sy = double(target_.height()) / f.height();
  const bool scaled = map_.mode == MM_ISOTROPIC || map_.mode == MM_ANISOTROPIC;
  Point window_org;
  Size window_ext;
  Point viewport_org{target_.left, target_.top};
  Size viewport_ext{target_.width(), target_.height()};
  // The viewport extent counts only in the two modes with free extents. In another mode the file
  // falls through to its window, or to one unit per frame pixel.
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
    // In the text mapping a point x is drawn at x - window origin + viewport origin. This solves
    // for the x that falls on the frame's left edge: with origins 10 and 30 and a frame from 0, it
    // is -20, and -20 is mapped to the target's left edge.
    window_org = {map_.window_org.x - map_.viewport_org.x + f.left,
                  map_.window_org.y - map_.viewport_org.y + f.top};
    window_ext = {f.width(), f.height()};
  }
  // The context keeps the mapping it has, but map_ keeps the new values, so the next mapping
  // record is judged afresh. That suits a file that sets its viewport first: 2000 pixels over the
  // initial window extent of 1 is skipped, and the mapping is applied once the window extent
  // follows.
  if (std::abs(double(viewport_ext.cx) / window_ext.cx) > kMaxScale ||
      std::abs(double(viewport_ext.cy) / window_ext.cy) > kMaxScale)
    return;
  // The mode goes first, as the classic drawing layer ignores extents in its fixed modes. The
  // window extent goes before the viewport extent, because the isotropic mode fits the viewport to
  // the window it knows at that time.
  dc_.SetMapMode(map_.mode == MM_ISOTROPIC ? MM_ISOTROPIC : MM_ANISOTROPIC);
  dc_.SetWindowOrg(window_org.x, window_org.y);
  dc_.SetWindowExt(window_ext.cx, window_ext.cy);
  dc_.SetViewportOrg(viewport_org.x, viewport_org.y);
  dc_.SetViewportExt(viewport_ext.cx, viewport_ext.cy);
}

// Gives the object the lowest free number, as the format demands. After objects 0, 1 and 2 are
// made and 1 and 0 deleted, the next gets 0 and the one after it 1. An object that could not be
// read must come here too, as an empty one, or later objects would slip to wrong numbers. The
// table stops at 65536 entries because records name objects with 16 bits.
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

// At most one of the tests matches. An empty object matches none, so what was selected before
// stays. A region is not selected like a pen but becomes the clipping area.
void Player::Select(int index) {
  if (index >= int(objects_.size()) || !used_[index]) return;
  const Object& object = objects_[index];
  if (const Pen* pen = std::get_if<Pen>(&object)) dc_.SelectObject(*pen);
  if (const Brush* brush = std::get_if<Brush>(&object)) dc_.SelectObject(*brush);
  if (const Font* font = std::get_if<Font>(&object)) dc_.SelectObject(*font);
  if (const Region* region = std::get_if<Region>(&object)) ClipTo(region);
}

// Clips do not add up: the caller's clipping is put back first and the new region cut from it. The
// region is turned into device units with the mapping of this moment. When that conversion gives
// nothing, the caller's clipping alone remains.
void Player::ClipTo(const Region* region) {
  dc_.SelectClipRgn(&base_clip_);
  if (region == nullptr) return;
  if (const std::optional<Region> device = dc_.LPtoDP(*region))
    dc_.ExtSelectClipRgn(&*device, RGN_AND);
}

void Player::Text(int x, int y, std::span<const std::uint8_t> bytes, std::uint32_t options,
                  const Rect& rect, std::span<const std::uint8_t> byte_dx) {
  // The bytes carry no code page of their own. The selected font's character set decides it, so
  // the font must be selected before the text is drawn.
  const char* code_page = CodePageOf(dc_.GetCurrentFont().GetLogFont().lfCharSet);
  const std::string_view chars(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::wstring text = DecodeText(chars, code_page);
  // One advance a byte: a character's is the sum over its bytes.
  std::vector<int> byte_advances;
  // Too few advances for the bytes count as none at all; a partly covered string would have no
  // sure spacing for its end.
  if (byte_dx.size() >= bytes.size() * 2) {
    ByteReader advances(byte_dx);
    for (std::size_t i = 0; i < bytes.size(); ++i) byte_advances.push_back(advances.S16());
  }
  std::vector<int> dx = CharAdvances(chars, code_page, byte_advances, 1);
  // The advances must pair one to one with the decoded characters. When the counts differ they are
  // dropped, and the context spaces the text by itself.
  if (dx.size() != text.size()) dx.clear();
  const bool boxed = (options & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
  // Flags other than these are not passed on. The text handed over is decoded characters, so a
  // flag that calls it glyph numbers, for one, would no longer fit.
  options &= ETO_OPAQUE | ETO_CLIPPED | ETO_IGNORELANGUAGE;
  dc_.ExtTextOut(x, y, options, boxed ? &rect : nullptr, text, dx);
}

void Player::Bitmap(int x, int y, int width, int height, int sx, int sy, int swidth, int sheight,
                    bool from_top, std::span<const std::uint8_t> bytes, std::uint16_t usage,
                    std::uint32_t rop) {
  if (usage != DIB_RGB_COLORS) return;
  const std::optional<DecodedDib> dib = DecodePackedDib(bytes);
  if (!dib) return;
  // The context counts the source's rows from the bottom; a blit's source
  // and a top-down bitmap count them from the top.
  if (from_top || dib->top_down) sy = dib->height - (sy + sheight);
  dc_.StretchDIBits(x, y, width, height, sx, sy, swidth, sheight, dib->View(), rop);
}

bool Player::PlayMaskedPair(std::span<const std::uint8_t> mask,
                            std::span<const std::uint8_t> picture) {
  // rop, usage, then the source and destination rectangles as 16-bit words.
  constexpr std::size_t kFields = 22;
  // 4 bytes of raster operation, 2 of usage and eight words of 2 make 22. With that length sure,
  // the reads and the iterator arithmetic below stay inside both records.
  if (mask.size() < kFields || picture.size() < kFields) return false;
  ByteReader m(mask);
  ByteReader p(picture);
  // Bytes 6 to 22 hold both rectangles, so comparing them makes sure that the two records take the
  // same part of their bitmaps and draw it to the same place. Anything else is left to be played
  // as two separate records.
  if (m.U32() != SRCPAINT || p.U32() != SRCAND || m.U16() != DIB_RGB_COLORS ||
      p.U16() != DIB_RGB_COLORS ||
      !std::equal(mask.begin() + 6, mask.begin() + kFields, picture.begin() + 6))
    return false;
  const int sh = m.S16(), sw = m.S16(), sy = m.S16(), sx = m.S16();
  const int h = m.S16(), w = m.S16(), y = m.S16(), x = m.S16();
  // Mirrored or empty rectangles are left to the ordinary path too.
  if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return false;
  const std::optional<DecodedDib> mask_dib = DecodePackedDib(m.Rest());
  const std::optional<DecodedDib> picture_dib = DecodePackedDib(picture.subspan(kFields));
  // One source rectangle serves both bitmaps, so their rows must run in the same direction for the
  // mask to cover the right part of the picture.
  if (!mask_dib || !picture_dib || mask_dib->top_down != picture_dib->top_down) return false;
  const auto pixels = MaskedPicture(*mask_dib, *picture_dib);
  if (!pixels) return false;
  const int bottom_sy = picture_dib->top_down ? picture_dib->height - (sy + sh) : sy;
  // The constant alpha of 255 leaves the opacity wholly to the alpha of each pixel.
  dc_.AlphaBlend(x, y, w, h, DibView{pixels->data(), picture_dib->width, -picture_dib->height, 32},
                 sx, bottom_sy, sw, sh, BLENDFUNCTION{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA});
  return true;
}

// Draws one record or changes the state by it. The format stores parameters last first, so most
// cases read y before x and bottom before left. Reads in one declaration run from left to right,
// and that order must be kept. Most cases read all their fields and then ask the reader once
// whether they were there; a record cut short is skipped.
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
      // An origin is kept in map_ and not sent to the context as it is, because the context's own
      // origins also hold the fitting to the target.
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
        // Multiplied before dividing, so that little is lost in whole numbers: 300 scaled by 2/3
        // is 600 / 3 = 200, while dividing first would give 0.
        next = {ext.cx * x_numerator / x_denominator, ext.cy * y_numerator / y_denominator};
      }
      // Refusing zero keeps the divisions by the window extent in ApplyMapping defined. Scaling a
      // small extent can truncate to zero as well, and then the old extent stays.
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
    case META_INTERSECTCLIPRECT:
    case META_EXCLUDECLIPRECT: {
      const int b = r.S16(), right = r.S16(), t = r.S16(), l = r.S16();
      if (!r.Good()) break;
      if (function == META_RECTANGLE)
        dc_.Rectangle(l, t, right, b);
      else if (function == META_ELLIPSE)
        dc_.Ellipse(l, t, right, b);
      else if (function == META_INTERSECTCLIPRECT)
        dc_.IntersectClipRect(l, t, right, b);
      else
        dc_.ExcludeClipRect(l, t, right, b);
      break;
    }
    case META_OFFSETCLIPRGN: {
      const int y = r.S16();
      const int x = r.S16();
      if (!r.Good()) break;
      // The file's clipping moves; the caller's stays where it is.
      dc_.OffsetClipRgn(x, y);
      if (!base_clip_.IsUnlimited()) dc_.ExtSelectClipRgn(&base_clip_, RGN_AND);
      break;
    }
    case META_SELECTCLIPREGION: {
      const int index = r.U16();
      // An index that holds no region gives null, which takes the file's clipping away and leaves
      // the caller's.
      if (r.Good()) ClipTo(Get<Region>(index));
      break;
    }
    case META_FILLREGION:
    case META_FRAMEREGION: {
      // The region and then the brush; writers that put them the other way
      // round are read as well.
      const int first = r.U16();
      const int second = r.U16();
      const Region* region = Get<Region>(first);
      const Brush* brush = Get<Brush>(second);
      // Tried the other way round only when neither fits. If just one of the two is of the right
      // type, nothing is drawn.
      if (region == nullptr && brush == nullptr) {
        region = Get<Region>(second);
        brush = Get<Brush>(first);
      }
      // A fill record ends after the two indices, so these reads may fail without harm; only
      // framing, which needs both sizes, asks the reader.
      const int height = r.S16();
      const int width = r.S16();
      if (region == nullptr || brush == nullptr) break;
      if (function == META_FILLREGION)
        dc_.FillRgn(*region, *brush);
      else if (r.Good())
        dc_.FrameRgn(*region, *brush, width, height);
      break;
    }
    case META_PAINTREGION:
    case META_INVERTREGION: {
      const Region* region = Get<Region>(r.U16());
      if (region == nullptr || !r.Good()) break;
      if (function == META_PAINTREGION)
        dc_.PaintRgn(*region);
      else
        dc_.InvertRgn(*region);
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
      // The words arrive last first: the end point, the start point, then bottom, right, top and
      // left, each point with y before x. Passing them from v[7] down to v[0] restores the order
      // the context takes.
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
      // A point takes 4 bytes. The check before the vector is made keeps the memory asked for
      // within the size of the record.
      if (count * 4 > r.Left()) break;
      std::vector<Point> points(count);
      // Points in arrays are stored x first, unlike the single coordinates of other records.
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
      // Each count is stored and added in one go. All the counts come before the first point:
      // counts of 3 and 4 make 7 points, which need 28 bytes.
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
      // The context's state and the file's mapping are saved side by side, so that RESTOREDC can
      // find both by the same index.
      dc_.SaveDC();
      saved_.push_back(map_);
      break;
    case META_RESTOREDC: {
      const int saved = r.S16();
      const int depth = int(saved_.size());
      // A negative number counts back from the latest state, a positive one from the first. With
      // three states saved, -1 gives index 2 and 1 gives index 0.
      const int index = saved < 0 ? depth + saved : saved - 1;
      if (!r.Good() || saved == 0 || index < 0 || index >= depth) break;
      // The file's states sit above the one the player saved first.
      dc_.RestoreDC(level_ + 1 + index);
      // ApplyMapping is not needed, as the context has just restored the mapping that goes with
      // this one. The restored state and those above it are gone, hence the resize to index.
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
      // The place is emptied but the table does not shrink, so the other objects keep their
      // numbers. The place waits in free_ for the next Create.
      objects_[index] = std::monostate{};
      used_[index] = false;
      free_.insert(index);
      break;
    }
    case META_CREATEPENINDIRECT: {
      std::uint32_t style = r.U16();
      const int width = r.S16();
      // The pen's width is stored as a point, whose y is not used.
      r.S16();
      // The top byte of a colour is not part of its red, green and blue and is cut off.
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
      // A hatch number out of range turns into a solid brush of the same colour. Other styles give
      // an empty object, which only holds the number.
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
      // Writers may cut the name off after its last character, so up to LF_FACESIZE bytes are
      // taken from what is left, and the name ends at the first zero or at the end of those bytes.
      // The check for a whole record comes before this and covers only the fixed fields.
      const auto face = r.Take(std::min<std::size_t>(r.Left(), LF_FACESIZE));
      const auto end = std::find(face.begin(), face.end(), 0);
      lf.SetFaceName(from_cp932(std::string_view(reinterpret_cast<const char*>(face.data()),
                                                 std::size_t(end - face.begin()))));
      Create(Font(lf));
      break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
      r.U16();  // the style: the bitmap says what it holds
      const std::uint16_t usage = r.U16();
      // A record cut short, a bitmap with palette indices or one that cannot be decoded still
      // makes an empty object below, for the sake of the numbering.
      const std::optional<DecodedDib> dib =
          r.Good() && usage == DIB_RGB_COLORS ? DecodePackedDib(r.Rest()) : std::nullopt;
      if (dib)
        Create(PatternBrushOf(*dib, record_size));
      else
        Create(std::monostate{});
      break;
    }
    case META_CREATEREGION:
      Create(ReadRegion(r));
      break;
    case META_CREATEPALETTE:
    case META_CREATEPATTERNBRUSH:
      // Neither kind is drawn with here, but each takes its number.
      Create(std::monostate{});
      break;
    case META_TEXTOUT: {
      const std::size_t length = r.U16();
      const auto bytes = r.Take(length);
      // Text is padded to whole words: 5 bytes are followed by one spare byte. Without skipping it
      // the position behind the text would be read one byte off.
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
      // The rectangle is in the record only when one of these flags is set; reading it without
      // them would swallow the start of the text.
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
      // The high byte of the function number is the count of parameter words in a record without a
      // bitmap, and the head adds 3. For META_DIBBITBLT, 0x0940, that is 9 + 3 = 12 words or 24
      // bytes; for META_DIBSTRETCHBLT, 0x0B41, it is 28 bytes.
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
      // A plain blit has no source size of its own and copies at the size of its destination.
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
      // Escapes, palettes and the older device-dependent blits draw
      // nothing here.
      break;
  }
}

// Plays the records of a whole WMF as its layout gives them.
void Play(DC& dc, std::span<const std::uint8_t> bytes, const Layout& layout, const Rect& target) {
  // The target in the context's device pixels: the file's mapping replaces
  // the caller's while it plays.
  Point corners[2] = {{target.left, target.top}, {target.right, target.bottom}};
  // Must happen before Start, while the caller's mapping is still in force.
  dc.LPtoDP(corners, 2);
  const Rect device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  if (device.width() == 0 || device.height() == 0) return;
  // The absolute size is used because device may be mirrored; the sign then comes in through the
  // target alone. An empty placeable box is passed over in favour of this frame.
  Rect frame{0, 0, std::abs(device.width()), std::abs(device.height())};
  if (layout.info.placeable && !layout.info.box.empty()) frame = layout.info.box;
  Player player(dc, frame, device);
  player.Start();
  std::size_t at = layout.first_record;
  // Cuts a record into its size, function and parameters. It checks nothing, so the offset must be
  // one that ReadLayout has walked over in these same bytes.
  auto record = [&](std::size_t at) {
    ByteReader head(bytes.subspan(at));
    const std::size_t size = std::size_t(head.U32()) * 2;
    const std::uint16_t function = head.U16();
    return std::tuple(size, function, bytes.subspan(at + kRecordHead, size - kRecordHead));
  };
  for (std::uint32_t i = 0; i < layout.info.records; ++i) {
    const auto [size, function, params] = record(at);
    at += size;
    // The next record may be looked at only when there is one; behind the last, the bytes may
    // simply end. When the pair is drawn as one, both records are used up; otherwise this one is
    // played alone and the next gets its own turn.
    if (function == META_STRETCHDIB && i + 1 < layout.info.records) {
      const auto [next_size, next_function, next_params] = record(at);
      if (next_function == META_STRETCHDIB && player.PlayMaskedPair(params, next_params)) {
        at += next_size;
        ++i;
        continue;
      }
    }
    player.Play(function, params, size);
  }
  player.Finish();
}

}  // namespace

std::optional<WmfInfo> ReadWmfInfo(std::span<const std::uint8_t> bytes) {
  const std::optional<Layout> layout = ReadLayout(bytes);
  if (!layout) return std::nullopt;
  return layout->info;
}

// True means that the records are well formed, not that anything was drawn: a target without width
// or height in device pixels draws nothing and still gives true.
bool PlayMetaFile(DC& dc, std::span<const std::uint8_t> bytes, const Rect& target) {
  const std::optional<Layout> layout = ReadLayout(bytes);
  if (!layout) return false;
  Play(dc, bytes, *layout, target);
  return true;
}

std::optional<std::vector<std::uint8_t>> LoadMetaFile(const std::wstring& path) {
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, kMaxFileSize);
  // The layout is only a test here and is thrown away. Playing the returned bytes reads it again,
  // which WmfFile avoids.
  if (!bytes || !ReadLayout(*bytes)) return std::nullopt;
  return bytes;
}

std::optional<WmfFile> WmfFile::Check(std::vector<std::uint8_t> bytes) {
  const std::optional<Layout> layout = ReadLayout(bytes);
  if (!layout) return std::nullopt;
  // The layout was read before the bytes move and holds only values and an offset, so it fits the
  // moved bytes as well.
  return WmfFile(std::move(bytes), layout->info, layout->first_record);
}

std::optional<WmfFile> WmfFile::Load(const std::wstring& path) {
  std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path, kMaxFileSize);
  if (!bytes) return std::nullopt;
  return Check(std::move(*bytes));
}

void PlayMetaFile(DC& dc, const WmfFile& file, const Rect& target) {
  // No walk over the records and nothing to report: the layout found by Check is used again, which
  // holds as long as the file's bytes are the ones it was read from.
  Play(dc, file.Bytes(), Layout{file.info_, file.first_record_}, target);
}

}  // namespace platform
