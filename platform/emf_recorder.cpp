/*
 * Turns drawing calls into the records of an enhanced metafile. Note receives a call and appends
 * its records to records_, while count_ keeps their number for the header. Pens, brushes and fonts
 * pass through Acquire, which gives equal objects one handle, and Sweep deletes unused ones when
 * many are alive. Bytes puts the file together at the end: the header worked out by GetHeader, the
 * records as they stand, the trailer that frees the live objects, and EOF. GetHeader predicts the
 * trailer that Bytes writes, so the two must change together.
 */
#include "platform/emf_recorder.h"

#include "platform/dib_decode.h"
#include "platform/shared_file.h"
#include "platform/smooth_fill.h"
#include "platform/text_codec.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string_view>

namespace platform {

using namespace emf;

namespace {

// Objects kept alive before the unused ones are deleted.
constexpr std::size_t kLiveObjects = 256;

// True for an empty list too, which then takes the 16-bit record.
bool Fits16(const std::vector<Point>& points) {
  return std::all_of(points.begin(), points.end(), [](const Point& p) {
    return p.x >= INT16_MIN && p.x <= INT16_MAX && p.y >= INT16_MIN && p.y <= INT16_MAX;
  });
}

// The inclusive box of points, as the records' bounds give it.
Rect InclusiveBox(const std::vector<Point>& points) {
  // With right and bottom one less than left and top, an inclusive box holds nothing; {0, 0, 0, 0}
  // would hold one pixel.
  if (points.empty()) return {0, 0, -1, -1};
  // The box starts inside out so that the first point sets all four sides: (3, 5) and (10, 2) give
  // {3, 2, 10, 5}.
  Rect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const Point& p : points) {
    box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
           std::max(box.bottom, p.y)};
  }
  return box;
}

void PutRect(Bytes& out, const Rect& r) {
  out.I32(r.left);
  out.I32(r.top);
  out.I32(r.right);
  out.I32(r.bottom);
}

// A payload as the bytes of little-endian values.
class Payload {
 public:
  Payload& U32(std::uint32_t v) {
    bytes_.U32(v);
    return *this;
  }
  // A string, because Acquire compares payloads as keys of a map.
  std::string str() const { return {bytes_.data().begin(), bytes_.data().end()}; }
  Bytes& bytes() { return bytes_; }

 private:
  Bytes bytes_;
};

// Gives the 92 bytes of a LOGFONTW: five 32-bit values, eight single bytes and 64 bytes of name. A
// negative height keeps its bits in the unsigned value.
std::string FontPayload(const LOGFONTW& lf) {
  Payload p;
  p.U32(lf.lfHeight).U32(lf.lfWidth).U32(lf.lfEscapement).U32(lf.lfOrientation).U32(lf.lfWeight);
  const std::uint8_t flags[8] = {lf.lfItalic,  lf.lfUnderline,     lf.lfStrikeOut,
                                 lf.lfCharSet, lf.lfOutPrecision,  lf.lfClipPrecision,
                                 lf.lfQuality, lf.lfPitchAndFamily};
  p.bytes().Raw(flags, 8);
  // 32 UTF-16 units, the name cut to 31 and ended by a NUL.
  std::string face = to_utf16le(lf.FaceName());
  // One call both cuts and fills: 62 bytes are 31 units, so a name of 5 units gets 52 zero bytes.
  // The two zero bytes below are the closing NUL.
  face.resize(62, '\0');
  p.bytes().Raw(face.data(), face.size());
  p.bytes().Zeros(2);
  return p.str();
}

// The bitmap info header and the bits of a 24- or 32-bit DIB.
struct DibBytes {
  // Only the header is held here. The bits stay with the caller's DibView, whose pixels must live
  // until the record is written.
  Bytes info;
  const std::uint8_t* bits = nullptr;
  std::size_t bits_size = 0;
};

DibBytes DibOf(const DibView& dib) {
  DibBytes out;
  // Rows of 24-bit pixels are filled up to a multiple of four bytes: a width of 5 takes 15 bytes
  // and is stored as 16. Rows of 32-bit pixels need no filling.
  const std::size_t row =
      dib.bit_count == 32 ? std::size_t(dib.width) * 4 : (std::size_t(dib.width) * 3 + 3) & ~3u;
  out.bits = static_cast<const std::uint8_t*>(dib.bits);
  // A negative height means rows stored top first; the size needs its absolute value, while the
  // header keeps the sign.
  out.bits_size = row * std::size_t(std::abs(dib.height));
  Bytes& h = out.info;
  h.U32(40);
  h.I32(dib.width);
  h.I32(dib.height);
  h.U16(1);
  h.U16(std::uint16_t(dib.bit_count));
  h.U32(0);  // BI_RGB
  h.U32(std::uint32_t(out.bits_size));
  // The resolution and colour count fields, which bring the header to its 40 bytes.
  h.Zeros(16);
  return out;
}

// Calls that become one record of their first arguments, as given.
struct PlainCall {
  std::uint32_t type;
  int args;
};
const std::unordered_map<std::string_view, PlainCall>& PlainCalls() {
  // Note copies as many leading arguments as an entry says without looking at how many there are,
  // so a call listed here must carry at least that number.
  static const std::unordered_map<std::string_view, PlainCall> calls = {
      {"SetTextColor", {EMR_SETTEXTCOLOR, 1}},
      {"SetBkColor", {EMR_SETBKCOLOR, 1}},
      {"SetBkMode", {EMR_SETBKMODE, 1}},
      {"SetROP2", {EMR_SETROP2, 1}},
      {"SetPolyFillMode", {EMR_SETPOLYFILLMODE, 1}},
      {"SetStretchBltMode", {EMR_SETSTRETCHBLTMODE, 1}},
      {"SetTextAlign", {EMR_SETTEXTALIGN, 1}},
      {"SetMapMode", {EMR_SETMAPMODE, 1}},
      {"SetWindowOrg", {EMR_SETWINDOWORGEX, 2}},
      {"SetWindowExt", {EMR_SETWINDOWEXTEX, 2}},
      {"SetViewportExt", {EMR_SETVIEWPORTEXTEX, 2}},
      {"MoveTo", {EMR_MOVETOEX, 2}},
      {"LineTo", {EMR_LINETO, 2}},
      {"Rectangle", {EMR_RECTANGLE, 4}},
      {"Ellipse", {EMR_ELLIPSE, 4}},
      {"RoundRect", {EMR_ROUNDRECT, 6}},
      {"SetPixel", {EMR_SETPIXELV, 3}},
      {"IntersectClipRect", {EMR_INTERSECTCLIPRECT, 4}},
      {"SelectClipPath", {EMR_SELECTCLIPPATH, 1}},
      {"ExcludeClipRect", {EMR_EXCLUDECLIPRECT, 4}},
      {"OffsetClipRgn", {EMR_OFFSETCLIPRGN, 2}},
      {"BeginPath", {EMR_BEGINPATH, 0}},
      {"EndPath", {EMR_ENDPATH, 0}},
      {"AbortPath", {EMR_ABORTPATH, 0}},
      {"CloseFigure", {EMR_CLOSEFIGURE, 0}},
      {"Arc", {EMR_ARC, 8}},
      {"Chord", {EMR_CHORD, 8}},
      {"Pie", {EMR_PIE, 8}},
  };
  return calls;
}

}  // namespace

// A fixed size, so that a recording does not depend on the screen of the machine it is made on.
DeviceCaps EmfRecordingDC::ReferenceDevice() {
  DeviceCaps caps{DT_RASDISPLAY, 1920, 1080};
  caps.object_type = OBJ_ENHMETADC;
  return caps;
}

EmfRecordingDC::EmfRecordingDC(std::wstring_view description, const Rect& frame)
    : RecordingDC(ReferenceDevice()), description_(to_utf16le(description)), frame_(frame) {
  CountDrawnOutsideDevice(true);
}

// ---- the file ---------------------------------------------------------------

Header EmfRecordingDC::GetHeader() const {
  Header h;
  const Rect drawn = DrawnBox();
  // The drawn box leaves out its right and bottom edge and the header's bounds include them: {10,
  // 10, 20, 20} is written as {10, 10, 19, 19}.
  h.bounds = drawn.empty() ? Rect{0, 0, -1, -1}
                           : Rect{drawn.left, drawn.top, drawn.right - 1, drawn.bottom - 1};
  h.device = {GetDeviceCaps(HORZRES), GetDeviceCaps(VERTRES)};
  h.millimeters = {GetDeviceCaps(HORZSIZE), GetDeviceCaps(VERTSIZE)};
  // A frame given by the caller is used as it is, even when nothing was drawn.
  if (!frame_.empty()) {
    h.frame = frame_;
  } else if (drawn.empty()) {
    h.frame = {0, 0, -1, -1};
  } else {
    // The bounds in 0.01 mm of the reference device.
    const double fx = 100.0 * h.millimeters.cx / h.device.cx;
    // On a device 1920 pixels and 480 mm wide, fx would be 25, and a right bound of 99 would give
    // a frame edge of 2475.
    const double fy = 100.0 * h.millimeters.cy / h.device.cy;
    h.frame = {int(std::lround(h.bounds.left * fx)), int(std::lround(h.bounds.top * fy)),
               int(std::lround(h.bounds.right * fx)), int(std::lround(h.bounds.bottom * fy))};
  }
  // Slot 0 is no object of the file, since handles start at 1; it must exist for this count to
  // begin behind it. An empty string marks a free slot.
  const std::size_t live = std::count_if(objects_.begin() + 1, objects_.end(),
                                         [](const std::string& o) { return !o.empty(); });
  // The description is padded to whole 32-bit values: 10 bytes take 12.
  const std::size_t header_size = kHeaderSize + ((description_.size() + 3) & ~std::size_t(3));
  // The trailer selects the three stock objects and deletes the live ones.
  const std::size_t trailer = live == 0 ? 0 : 3 * 12 + live * 12;
  // A select or delete record is 12 bytes: type, size and handle. Two live objects make a trailer
  // of 36 + 24 = 60 bytes. The last 20 bytes are EOF.
  h.bytes = std::uint32_t(header_size + records_.size() + trailer + 20);
  // The 2 stands for the header and EOF, which count_ leaves out.
  h.records = std::uint32_t(count_ + 2 + (live == 0 ? 0 : 3 + live));
  // The size of the handle table, with slot 0 counted.
  h.handles = std::uint16_t(objects_.size());
  h.description = from_utf16le(description_);
  return h;
}

// Changes nothing in the recording, so it can be called in the middle of one and recording can go
// on afterwards.
std::vector<std::uint8_t> EmfRecordingDC::Bytes() const {
  const Header h = GetHeader();
  emf::Bytes out;
  out.data().reserve(h.bytes);
  const std::size_t at = out.Begin(EMR_HEADER);
  PutRect(out, h.bounds);
  PutRect(out, h.frame);
  out.U32(kSignature);
  out.U32(kVersion);
  out.U32(h.bytes);
  out.U32(h.records);
  out.U16(h.handles);
  out.U16(0);
  // The length is given in UTF-16 units and the offset from the start of the header record;
  // without a description both are zero.
  out.U32(std::uint32_t(description_.size() / 2));
  out.U32(description_.empty() ? 0 : kHeaderSize);
  out.U32(0);  // palette entries
  out.I32(h.device.cx);
  out.I32(h.device.cy);
  out.I32(h.millimeters.cx);
  out.I32(h.millimeters.cy);
  out.Zeros(12);  // no pixel format, no OpenGL
  // The device size once more, in micrometres.
  out.I32(h.millimeters.cx * 1000);
  out.I32(h.millimeters.cy * 1000);
  out.Raw(description_.data(), description_.size());
  out.End(at);
  // Offsets inside the records count from the start of their own record, so the block can be put
  // behind a header of any length.
  out.Raw(records_.data().data(), records_.size());
  // The same condition as a live count above zero in GetHeader; if they differed, the byte and
  // record counts in the header would be wrong.
  if (h.handles > 1 && std::any_of(objects_.begin() + 1, objects_.end(),
                                   [](const std::string& o) { return !o.empty(); })) {
    // Stock objects take the place of the file's own pen, brush and font, so that none of them is
    // still selected when it is deleted.
    for (const int stock : {BLACK_PEN, WHITE_BRUSH, SYSTEM_FONT}) {
      const std::size_t r = out.Begin(EMR_SELECTOBJECT);
      out.U32(kStockObject | std::uint32_t(stock));
      out.End(r);
    }
    for (std::size_t handle = 1; handle < objects_.size(); ++handle) {
      if (objects_[handle].empty()) continue;
      const std::size_t r = out.Begin(EMR_DELETEOBJECT);
      out.U32(std::uint32_t(handle));
      out.End(r);
    }
  }
  // EOF without palette entries. Its last field repeats the record's size, 20 bytes, so that a
  // reader can find the record from the end.
  const std::size_t eof = out.Begin(EMR_EOF);
  out.U32(0);
  out.U32(16);
  out.U32(20);
  out.End(eof);
  return std::move(out.data());
}

bool EmfRecordingDC::Save(const std::wstring& path, Durability durability) const {
  return ReplaceWholeFile(path, Bytes(), durability);
}

// ---- records ----------------------------------------------------------------

void EmfRecordingDC::Simple(std::uint32_t type, std::initializer_list<std::int32_t> values) {
  const std::size_t at = records_.Begin(type);
  for (std::int32_t v : values) records_.I32(v);
  records_.End(at);
  // Whatever appends a record must also count it here, since the header's record count is built
  // from this number.
  ++count_;
}

void EmfRecordingDC::Points(std::uint32_t type16, std::uint32_t type32,
                            const std::vector<Point>& points, const std::vector<int>& counts,
                            bool with_counts) {
  // One point outside the 16-bit range moves the whole record to the 32-bit form, as the type
  // holds for all its points.
  const bool small = Fits16(points);
  const std::size_t at = records_.Begin(small ? type16 : type32);
  PutRect(records_, InclusiveBox(points));
  if (with_counts) records_.U32(std::uint32_t(counts.size()));
  records_.U32(std::uint32_t(points.size()));
  // The sizes of the figures stand between the number of points and the points, where
  // Player::PolyPoly looks for them.
  if (with_counts)
    for (int c : counts) records_.U32(std::uint32_t(c));
  for (const Point& p : points) {
    if (small) {
      records_.U16(std::uint16_t(std::int16_t(p.x)));
      records_.U16(std::uint16_t(std::int16_t(p.y)));
    } else {
      records_.I32(p.x);
      records_.I32(p.y);
    }
  }
  records_.End(at);
  ++count_;
}

std::uint32_t EmfRecordingDC::Acquire(std::uint32_t type, const std::string& payload) {
  // The kind goes into the key: a pen and a brush may share bytes.
  std::string key = payload;
  key.push_back(char(type));
  // An equal object still alive is used again, and no record is written.
  if (const auto found = by_payload_.find(key); found != by_payload_.end()) return found->second;
  // Sweeping comes before the search for a slot, so that freed handles are found. If all the
  // objects are in use, the table simply grows past the limit.
  if (by_payload_.size() >= kLiveObjects) Sweep();
  // The lowest free handle is taken. A slot in use is never empty, even for an empty payload,
  // because the key ends with the type.
  std::uint32_t handle = 1;
  while (handle < objects_.size() && !objects_[handle].empty()) ++handle;
  if (handle == objects_.size()) objects_.emplace_back();
  objects_[handle] = key;
  by_payload_.emplace(std::move(key), handle);
  const std::size_t at = records_.Begin(type);
  records_.U32(handle);
  records_.Raw(payload.data(), payload.size());
  records_.End(at);
  ++count_;
  return handle;
}

// Deletes the objects that are neither selected nor held by a saved state, which RestoreDC could
// bring back. A handle that was merely acquired has no such protection, so it must go into its
// record before the next Acquire.
void EmfRecordingDC::Sweep() {
  auto in_use = [&](std::uint32_t handle) {
    if (std::find(selected_.begin(), selected_.end(), handle) != selected_.end()) return true;
    return std::any_of(saved_.begin(), saved_.end(), [&](const Selection& s) {
      return std::find(s.begin(), s.end(), handle) != s.end();
    });
  };
  for (std::uint32_t handle = 1; handle < objects_.size(); ++handle) {
    if (objects_[handle].empty() || in_use(handle)) continue;
    // The slot's text is the key of the map entry, so the entry is erased before the text is
    // cleared.
    by_payload_.erase(objects_[handle]);
    objects_[handle].clear();
    // The delete record frees the handle for the player too, before a later create record uses it
    // again.
    Simple(EMR_DELETEOBJECT, {std::int32_t(handle)});
  }
}

void EmfRecordingDC::SelectHandle(std::uint32_t handle) {
  Simple(EMR_SELECTOBJECT, {std::int32_t(handle)});
}

void EmfRecordingDC::Select(Kind kind, int stock, std::uint32_t create_type,
                            const std::string& payload) {
  // Stock objects need no create record: they are named by a flag bit and their number. The 0 in
  // selected_ means that no handle of the file is held.
  if (stock >= 0) {
    selected_[kind] = 0;
    SelectHandle(kStockObject | std::uint32_t(stock));
    return;
  }
  // The old handle stays in selected_ while Acquire runs, so a sweep there does not delete an
  // object that is still selected in the file.
  selected_[kind] = Acquire(create_type, payload);
  SelectHandle(selected_[kind]);
}

namespace {

std::string PenPayload(const LOGPEN& pen) {
  Payload p;
  // The width is a point in this record; its y is written as 0.
  p.U32(pen.lopnStyle).U32(std::uint32_t(pen.lopnWidth.x)).U32(0).U32(pen.lopnColor);
  return p.str();
}

std::string BrushPayload(const LOGBRUSH& brush) {
  Payload p;
  p.U32(brush.lbStyle).U32(brush.lbColor).U32(std::uint32_t(brush.lbHatch));
  return p.str();
}

// The record that makes the brush, and its fields after the handle: a
// pattern brush as a 32-bit DIB with its rows bottom-up.
std::pair<std::uint32_t, std::string> BrushCreate(const Brush& brush) {
  const BrushPattern* pattern = brush.GetPattern();
  // A brush without a pattern fits into three values: style, colour and hatch.
  if (pattern == nullptr) return {EMR_CREATEBRUSHINDIRECT, BrushPayload(brush.GetLogBrush())};
  const auto bits_size = std::uint32_t(pattern->pixels.size() * 4);
  Payload p;
  // DIB_RGB_COLORS, then where the header and the bits lie in the record.
  p.U32(0).U32(32).U32(kBitmapInfoHeaderSize).U32(72).U32(bits_size);
  // Height 40 bytes of header start at 32, after 8 bytes of type and size, 4 of handle and 20
  // written above, so the bits start at 72. In the next line, 1 | 32 << 16 packs one plane and 32
  // bits per pixel into two 16-bit fields.
  p.U32(kBitmapInfoHeaderSize).U32(std::uint32_t(pattern->width));
  p.U32(std::uint32_t(pattern->height)).U32(1 | 32 << 16).U32(BI_RGB).U32(bits_size);
  p.bytes().Zeros(16);
  // The height is written as positive, which means the bottom row first, so the rows are walked
  // backwards.
  for (int y = pattern->height - 1; y >= 0; --y)
    for (int x = 0; x < pattern->width; ++x)
      p.U32(pattern->pixels[std::size_t(y) * pattern->width + x]);
  return {EMR_CREATEDIBPATTERNBRUSHPT, p.str()};
}

// A region's data: a 32-byte header (with the rectangles' box) and the
// rectangles.
void PutRegionData(Bytes& out, const std::vector<Rect>& rects) {
  out.U32(32);
  out.U32(1);  // RDH_RECTANGLES
  out.U32(std::uint32_t(rects.size()));
  out.U32(std::uint32_t(16 * rects.size()));
  // A region without rectangles keeps a box of zeros. Otherwise the box starts as the first
  // rectangle and grows by the others.
  Rect box{0, 0, 0, 0};
  if (!rects.empty()) {
    box = rects.front();
    for (const Rect& r : rects)
      box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
             std::max(box.bottom, r.bottom)};
  }
  PutRect(out, box);
  for (const Rect& r : rects) PutRect(out, r);
}

// The rectangles of a call that names a region by its corner pairs.
std::vector<Rect> CallRects(const DcCall& call) {
  std::vector<Rect> rects;
  // Two points make one rectangle; an odd point at the end is left out.
  for (std::size_t i = 0; i + 1 < call.points.size(); i += 2)
    rects.push_back(
        {call.points[i].x, call.points[i].y, call.points[i + 1].x, call.points[i + 1].y});
  return rects;
}

}  // namespace

void EmfRecordingDC::ClipRegion() {
  const Region& clip = GetClipRegion();
  const std::size_t at = records_.Begin(EMR_EXTSELECTCLIPRGN);
  // An unlimited clipping is a copy without data, which Player::ClipRegion plays as a return to
  // the caller's clipping. An empty clipping still writes its 32-byte region header and so stays
  // different from it.
  if (clip.IsUnlimited()) {
    records_.U32(0);
    records_.U32(RGN_COPY);
  } else {
    const std::vector<Rect>& rects = clip.Rects();
    records_.U32(std::uint32_t(32 + 16 * rects.size()));
    records_.U32(RGN_COPY);
    PutRegionData(records_, rects);
  }
  records_.End(at);
  ++count_;
}

void EmfRecordingDC::ClipRegion(const DcCall& call) {
  const std::vector<Rect> rects = CallRects(call);
  const std::size_t at = records_.Begin(EMR_EXTSELECTCLIPRGN);
  // The second argument tells whether the call had a region. Without one the data size is 0 and
  // only the mode counts.
  const bool given = call.args[1] != 0;
  records_.U32(given ? std::uint32_t(32 + 16 * rects.size()) : 0);
  records_.U32(std::uint32_t(call.args[0]));
  if (given) PutRegionData(records_, rects);
  records_.End(at);
  ++count_;
}

void EmfRecordingDC::DrawnRegion(const DcCall& call) {
  const std::vector<Rect> rects = CallRects(call);
  const std::string& name = call.name;
  const bool with_brush = name == "FillRgn" || name == "FrameRgn";
  std::uint32_t brush = 0;
  // The brush is acquired before the region's record is begun, because Acquire may append delete
  // and create records of its own, which would land inside an open record.
  if (with_brush) {
    const auto [type, payload] = BrushCreate(call.NotedBrush(0));
    brush = Acquire(type, payload);
  }
  const std::uint32_t type = name == "FillRgn"    ? EMR_FILLRGN
                             : name == "FrameRgn" ? EMR_FRAMERGN
                             : name == "PaintRgn" ? EMR_PAINTRGN
                                                  : EMR_INVERTRGN;
  const std::size_t at = records_.Begin(type);
  std::vector<Point> corners = call.points;
  // The corners of the rectangles give the bounds, with the right and bottom edges taken as they
  // stand.
  PutRect(records_, InclusiveBox(corners));
  records_.U32(std::uint32_t(32 + 16 * rects.size()));
  if (with_brush) records_.U32(brush);
  // Only FRAMERGN has the width and height of the edge, which follow the brush's values in the
  // arguments.
  if (type == EMR_FRAMERGN) {
    records_.I32(call.args[3]);
    records_.I32(call.args[4]);
  }
  PutRegionData(records_, rects);
  records_.End(at);
  ++count_;
}

void EmfRecordingDC::Text(const DcCall& call, bool given_advances) {
  const std::wstring& text = call.text;
  const std::uint32_t options = given_advances ? std::uint32_t(call.args[2]) : 0;
  const bool pdy = (options & ETO_PDY) != 0;
  const bool glyphs = (options & ETO_GLYPH_INDEX) != 0;
  auto own = [&] { return glyphs ? GetGlyphAdvances(text) : GetTextAdvances(text); };
  std::vector<int> advances = given_advances ? call.counts : own();
  // A list with fewer advances than the text needs is replaced as a whole by the measured ones.
  if (advances.size() < text.size() * (pdy ? 2 : 1)) advances = own();
  // Glyph numbers are 16-bit units as they stand.
  std::string units;
  if (glyphs) {
    units.reserve(2 * text.size());
    for (const wchar_t g : text) {
      // The low byte goes first, as in the UTF-16LE text of the other branch.
      units.push_back(char(std::uint32_t(g) & 0xFF));
      units.push_back(char((std::uint32_t(g) >> 8) & 0xFF));
    }
  } else {
    units = to_utf16le(text);
  }
  const std::size_t n = units.size() / 2;
  const std::size_t per = pdy ? 2 : 1;
  // One advance per UTF-16 unit: a character outside the basic plane gives
  // its advance to the first of its two units.
  std::vector<std::int32_t> dx;
  dx.reserve(n * per);
  // A character U+1F600 with an advance of 20 takes two units and gives 20 and 0, so the list
  // keeps in step with the units and the line keeps its length.
  for (std::size_t i = 0; i < text.size(); ++i) {
    for (std::size_t k = 0; k < per; ++k) dx.push_back(advances[i * per + k]);
    if (text[i] > 0xFFFF && !glyphs)
      for (std::size_t k = 0; k < per; ++k) dx.push_back(0);
  }
  const Rect rect = call.points.size() == 2 ? Rect{call.points[0].x, call.points[0].y,
                                                   call.points[1].x, call.points[1].y}
                                            : Rect{0, 0, 0, 0};
  // The bounds are written as an empty box; the text's extent is not worked out for them.
  const std::size_t at = records_.Begin(EMR_EXTTEXTOUTW);
  PutRect(records_, {0, 0, -1, -1});
  records_.U32(1);  // GM_COMPATIBLE
  records_.F32(0);
  records_.F32(0);
  records_.I32(call.args[0]);
  records_.I32(call.args[1]);
  records_.U32(std::uint32_t(n));
  // The fixed part takes 76 bytes, type and size included. The advances follow the padded string:
  // 5 units are 10 bytes, padded to 12, so they start at 88. PadTo4 below must agree with this
  // sum.
  const std::uint32_t string_at = 76;
  const std::uint32_t dx_at = string_at + std::uint32_t((units.size() + 3) & ~std::size_t(3));
  records_.U32(string_at);
  records_.U32(options);
  PutRect(records_, rect);
  records_.U32(dx_at);
  records_.Raw(units.data(), units.size());
  records_.PadTo4();
  for (std::int32_t d : dx) records_.I32(d);
  records_.End(at);
  ++count_;
}

void EmfRecordingDC::Dib(std::uint32_t type, const Rect& dest, const DibView& dib, int sx, int sy,
                         int swidth, int sheight, std::uint32_t rop_or_blend) {
  const int a[4] = {dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top};
  const DibBytes bytes = DibOf(dib);
  // The fixed length of each layout is also the offset of the bitmap's header, so a field added
  // below has to be counted here.
  const std::size_t fixed = type == EMR_STRETCHDIBITS ? 80 : type == EMR_BITBLT ? 100 : 108;
  const std::uint32_t info_at = std::uint32_t(fixed);
  const std::uint32_t bits_at = info_at + std::uint32_t(bytes.info.size());
  const std::size_t at = records_.Begin(type);
  // The bounds include their right and bottom edge, so one is taken off the destination.
  PutRect(records_, {dest.left, dest.top, dest.right - 1, dest.bottom - 1});
  // This layout has the source rectangle early and the destination size last; the blits below give
  // the destination size first.
  if (type == EMR_STRETCHDIBITS) {
    for (int v : {a[0], a[1], sx, sy, swidth, sheight}) records_.I32(v);
    records_.U32(info_at);
    records_.U32(std::uint32_t(bytes.info.size()));
    records_.U32(bits_at);
    records_.U32(std::uint32_t(bytes.bits_size));
    records_.U32(0);  // DIB_RGB_COLORS
    records_.U32(rop_or_blend);
    records_.I32(a[2]);
    records_.I32(a[3]);
  } else {
    for (int v : {a[0], a[1], a[2], a[3]}) records_.I32(v);
    records_.U32(rop_or_blend);
    records_.I32(sx);
    records_.I32(sy);
    // The identity transform for the source.
    for (float f : {1.f, 0.f, 0.f, 1.f, 0.f, 0.f}) records_.F32(f);
    records_.U32(0);  // background colour
    records_.U32(0);  // DIB_RGB_COLORS
    // Without pixels all four fields are zero, and Player::Blit takes the record as one that has
    // no source.
    records_.U32(dib.bits == nullptr ? 0 : info_at);
    records_.U32(dib.bits == nullptr ? 0 : std::uint32_t(bytes.info.size()));
    records_.U32(dib.bits == nullptr ? 0 : bits_at);
    records_.U32(dib.bits == nullptr ? 0 : std::uint32_t(bytes.bits_size));
    // BITBLT has no source size of its own; its record ends here at 100 bytes.
    if (type != EMR_BITBLT) {
      records_.I32(swidth);
      records_.I32(sheight);
    }
  }
  if (dib.bits != nullptr) {
    records_.Raw(bytes.info.data().data(), bytes.info.size());
    records_.Raw(bytes.bits, bytes.bits_size);
  }
  records_.End(at);
  ++count_;
}

void EmfRecordingDC::Blit(const DcCall& call) {
  // The arguments start with the destination and the source corner. A stretching call has the
  // source size at 6 and 7 and its operation from 8 on; BitBlt has its operation at 6.
  const std::vector<int>& a = call.args;
  const bool stretch = call.name == "StretchBlt" || call.name == "AlphaBlend";
  const int swidth = stretch ? a[6] : a[2];
  const int sheight = stretch ? a[7] : a[3];
  // For a blend, the constant alpha goes into the third byte and the format into the fourth: 128
  // and 1 give 0x01800000.
  std::uint32_t rop = call.name == "AlphaBlend"
                          ? std::uint32_t(AC_SRC_OVER | a[8] << 16 | a[9] << 24)
                          : std::uint32_t(a[stretch ? 8 : 6]);
  const Rect dest{a[0], a[1], a[0] + a[2], a[1] + a[3]};
  const std::uint32_t type = call.name == "AlphaBlend" ? EMR_ALPHABLEND
                             : stretch                 ? EMR_STRETCHBLT
                                                       : EMR_BITBLT;
  if (call.source == nullptr) {
    if (call.dib.bits != nullptr && DibUsable(call.dib)) {
      // AlphaBlend of device-independent pixels: their source rows count
      // from the bottom, a blit's from the top.
      const int h = std::abs(call.dib.height);
      Dib(type, dest, call.dib, a[4], h - (a[5] + sheight), swidth, sheight, rop);
    } else if (!RopUsesSource(rop)) {
      // An operation that ignores the source can still be recorded without one. Otherwise nothing
      // is written.
      Dib(type, dest, DibView{}, 0, 0, swidth, sheight, rop);
    }
    return;
  }
  // The source rectangle's pixels go into the record as a 32-bit DIB.
  const PixelGrid grid = call.source->GetPixels();
  if (grid.top == nullptr) return;
  const Point p0 = call.source->LPtoDP({a[4], a[5]});
  const Point p1 = call.source->LPtoDP({a[4] + swidth, a[5] + sheight});
  // A mapping of the source that mirrors an axis swaps the corners, so they are put in order
  // before the size is taken.
  const Rect src{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::max(p0.x, p1.x),
                 std::max(p0.y, p1.y)};
  if (src.empty()) return;
  const int w = src.right - src.left;
  const int h = src.bottom - src.top;
  // Parts of the source rectangle outside the source's pixels stay zero.
  std::vector<std::uint32_t> pixels(std::size_t(w) * h, 0);
  for (int y = 0; y < h; ++y) {
    const int gy = src.top + y;
    if (gy < 0 || gy >= grid.height) continue;
    // The DIB has its bottom row first: of 4 rows, the top one is written to row 3.
    std::uint32_t* to = pixels.data() + std::size_t(h - 1 - y) * w;
    for (int x = 0; x < w; ++x) {
      const int gx = src.left + x;
      if (gx >= 0 && gx < grid.width) to[x] = grid.Row(gy)[gx];
    }
  }
  // Only the cut-out piece is in the record, so its source rectangle starts at 0, 0 and covers all
  // of it.
  Dib(type, dest, DibView{pixels.data(), w, h, 32}, 0, 0, w, h, rop);
}

void EmfRecordingDC::DeviceFillSmooth(const std::vector<std::vector<PointF>>& figures,
                                      const LinearGradient& gradient) {
  // The base class draws first; the rest only adds the record, a picture of the fill blended over
  // the destination.
  RecordingDC::DeviceFillSmooth(figures, gradient);
  const SmoothBounds b = BoundsOf(figures);
  const Rect clip = GetClipRegion().Box();
  // The layer is cut to the clipping box, so no pixels are stored for parts that cannot show.
  const int left = std::max(int(std::floor(b.left)), clip.left);
  const int top = std::max(int(std::floor(b.top)), clip.top);
  const int right = std::min(int(std::ceil(b.right)) + 1, clip.right);
  const int bottom = std::min(int(std::ceil(b.bottom)) + 1, clip.bottom);
  // A layer larger than a big picture is not kept.
  if (left >= right || top >= bottom || double(right - left) * (bottom - top) > 64e6) return;
  const int w = right - left;
  const int h = bottom - top;
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(layer);
  // The figures are in device pixels; this moves the layer's corner to its own origin.
  cairo_translate(cr, -left, -top);
  PaintSmoothFill(cr, figures, gradient);
  cairo_destroy(cr);
  // Cairo may hold drawing back, so the surface is flushed before its memory is read.
  cairo_surface_flush(layer);
  // Premultiplied pixels, bottom row first, as a blend takes them.
  const auto* data = cairo_image_surface_get_data(layer);
  const int stride = cairo_image_surface_get_stride(layer);
  std::vector<std::uint32_t> pixels(std::size_t(w) * h);
  // A surface row may be longer than its pixels, so rows are copied one by one; this also turns
  // them bottom first.
  for (int y = 0; y < h; ++y)
    std::memcpy(pixels.data() + std::size_t(h - 1 - y) * w, data + std::size_t(y) * stride,
                std::size_t(w) * 4);
  cairo_surface_destroy(layer);
  Point corners[2] = {{left, top}, {right, bottom}};
  // The layer was measured in device pixels, while a record's destination is in logical units.
  DPtoLP(corners, 2);
  Dib(EMR_ALPHABLEND, {corners[0].x, corners[0].y, corners[1].x, corners[1].y},
      DibView{pixels.data(), w, h, 32}, 0, 0, w, h, std::uint32_t(AC_SRC_ALPHA) << 24 | 255u << 16);
}

// The branches for selected objects, the viewport origin and SelectClipRgn read the context's
// present state and not the arguments, so they rely on the call having taken effect before it is
// noted.
void EmfRecordingDC::Note(const DcCall& call) {
  const std::string& name = call.name;
  const std::vector<int>& a = call.args;
  if (const auto plain = PlainCalls().find(name); plain != PlainCalls().end()) {
    const std::size_t at = records_.Begin(plain->second.type);
    for (int k = 0; k < plain->second.args; ++k) records_.I32(a[k]);
    records_.End(at);
    ++count_;
    return;
  }
  if (name == "SelectObject(pen)") {
    Select(kPen, GetCurrentPen().StockId(), EMR_CREATEPEN, PenPayload(GetCurrentPen().GetLogPen()));
  } else if (name == "SelectObject(brush)") {
    const auto [type, payload] = BrushCreate(GetCurrentBrush());
    Select(kBrush, GetCurrentBrush().StockId(), type, payload);
  } else if (name == "SelectObject(font)") {
    Select(kFont, GetCurrentFont().StockId(), EMR_EXTCREATEFONTINDIRECTW,
           FontPayload(GetCurrentFont().GetLogFont()));
  } else if (name == "SetViewportOrg" || name == "OffsetViewportOrg") {
    // A move is written as the origin it led to, so both calls share one record type.
    const Point org = GetViewportOrg();
    Simple(EMR_SETVIEWPORTORGEX, {org.x, org.y});
  } else if (name == "Polyline") {
    Points(EMR_POLYLINE16, EMR_POLYLINE, call.points, {}, false);
  } else if (name == "Polygon") {
    Points(EMR_POLYGON16, EMR_POLYGON, call.points, {}, false);
  } else if (name == "PolyPolygon") {
    Points(EMR_POLYPOLYGON16, EMR_POLYPOLYGON, call.points, call.counts, true);
  } else if (name == "PolyPolyline") {
    Points(EMR_POLYPOLYLINE16, EMR_POLYPOLYLINE, call.points, call.counts, true);
  } else if (name == "PolylineTo") {
    Points(EMR_POLYLINETO16, EMR_POLYLINETO, call.points, {}, false);
  } else if (name == "PolyBezier") {
    Points(EMR_POLYBEZIER16, EMR_POLYBEZIER, call.points, {}, false);
  } else if (name == "PolyBezierTo") {
    Points(EMR_POLYBEZIERTO16, EMR_POLYBEZIERTO, call.points, {}, false);
  } else if (name == "FillRect") {
    // A fill with a brush of its own: the brush is selected for a pattern
    // copy, then the selected one comes back.
    const auto [type, payload] = BrushCreate(call.NotedBrush(4));
    // selected_ is left alone on purpose: it goes on naming the context's own brush, which is what
    // gets selected again below.
    SelectHandle(Acquire(type, payload));
    Dib(EMR_BITBLT, {a[0], a[1], a[2], a[3]}, DibView{}, 0, 0, 0, 0, PATCOPY);
    const Brush& brush = GetCurrentBrush();
    if (brush.StockId() >= 0)
      SelectHandle(kStockObject | std::uint32_t(brush.StockId()));
    else
      SelectHandle(selected_[kBrush]);
  } else if (name == "PatBlt") {
    // The call gives a width and height, while Dib takes a right and bottom edge.
    Dib(EMR_BITBLT, {a[0], a[1], a[0] + a[2], a[1] + a[3]}, DibView{}, 0, 0, 0, 0,
        std::uint32_t(a[4]));
  } else if (name == "BitBlt" || name == "StretchBlt" || name == "AlphaBlend") {
    Blit(call);
  } else if (name == "StretchDIBits") {
    if (DibUsable(call.dib)) {
      Dib(EMR_STRETCHDIBITS, {a[0], a[1], a[0] + a[2], a[1] + a[3]}, call.dib, a[4], a[5], a[6],
          a[7], std::uint32_t(a[8]));
    }
  } else if (name == "DrawIconEx") {
    if (!DibUsable(call.dib)) return;
    // A width or height of zero or less stands for the icon's own size.
    const int w = a[2] > 0 ? a[2] : call.dib.width;
    const int h = a[3] > 0 ? a[3] : std::abs(call.dib.height);
    Dib(EMR_ALPHABLEND, {a[0], a[1], a[0] + w, a[1] + h}, call.dib, 0, 0, call.dib.width,
        std::abs(call.dib.height), std::uint32_t(AC_SRC_ALPHA) << 24 | 255u << 16);
  } else if (name == "TextOut") {
    Text(call, false);
  } else if (name == "ExtTextOut") {
    Text(call, true);
  } else if (name == "FillPath") {
    // The path's bounds are not worked out; an empty box is written.
    Simple(EMR_FILLPATH, {0, 0, -1, -1});
  } else if (name == "StrokePath") {
    Simple(EMR_STROKEPATH, {0, 0, -1, -1});
  } else if (name == "StrokeAndFillPath") {
    Simple(EMR_STROKEANDFILLPATH, {0, 0, -1, -1});
  } else if (name == "SelectClipRgn") {
    ClipRegion();
  } else if (name == "ExtSelectClipRgn") {
    ClipRegion(call);
  } else if (name == "FillRgn" || name == "FrameRgn" || name == "PaintRgn" || name == "InvertRgn") {
    DrawnRegion(call);
  } else if (name == "SaveDC") {
    // saved_ follows the file's stack of states, so that after a restore the selected handles are
    // known again and Sweep keeps them alive.
    saved_.push_back(selected_);
    Simple(EMR_SAVEDC, {});
  } else if (name == "RestoreDC") {
    const int count = int(saved_.size());
    // A negative number counts back from the newest state and a positive one from the oldest,
    // starting at 1: with three saved, -1 gives index 2 and 1 gives index 0.
    const int index = a[0] < 0 ? count + a[0] : a[0] - 1;
    // A state that does not exist writes no record and leaves saved_ alone.
    if (a[0] == 0 || index < 0 || index >= count) return;
    selected_ = saved_[index];
    saved_.resize(index);
    // The record always counts back from the newest state: returning to index 0 of three is
    // written as -3. The restored state and those above it are gone from saved_ by then.
    Simple(EMR_RESTOREDC, {index - count});
  }
}

}  // namespace platform
