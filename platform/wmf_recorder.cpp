/*
 * Turns noted drawing calls into 16-bit metafile records appended to one growing byte buffer. Note
 * looks a call up by name and hands its arguments to a writer, which puts its parameters between
 * Begin and End; End fills in the record's size. Pens, brushes and fonts pass through NewSlot, a
 * creation record and Selected, in that order, while reference counts decide when a slot is
 * deleted and reused. Curves take two steps: Note only sets a flag, and DeviceStroke writes the
 * flattened points that follow. Bytes can be called at any time, as it wraps the buffer in headers
 * and an end record without changing it.
 */
#include "platform/wmf_recorder.h"

#include "platform/dib_decode.h"
#include "platform/emf_recorder.h"
#include "platform/shared_file.h"
#include "platform/text_codec.h"
#include "platform/wmf_records.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace platform {

namespace {

using namespace wmf;

// The reference display's, as a metafile context answers for it.
DeviceCaps MetafileCaps() {
  // The reference display's answers are kept except for these four, so code that asks for sizes or
  // resolution gets the same numbers as from the enhanced recorder's reference device.
  DeviceCaps caps = EmfRecordingDC::ReferenceDevice();
  caps.technology = DT_METAFILE;
  caps.object_type = OBJ_METADC;
  caps.attribute_context = false;
  caps.paths = false;
  return caps;
}

// The calls that have a record here, as values the switch in Note can branch on, since the calls
// themselves arrive as text.
enum class Call {
  pen,
  brush,
  font,
  text_color,
  bk_color,
  bk_mode,
  rop2,
  fill_mode,
  stretch_mode,
  text_align,
  map_mode,
  window_org,
  window_ext,
  viewport_org,
  offset_viewport_org,
  viewport_ext,
  move_to,
  line_to,
  polyline,
  polygon,
  poly_polygon,
  rectangle,
  ellipse,
  round_rect,
  arc,
  chord,
  pie,
  fill_rect,
  set_pixel,
  intersect_clip,
  save_dc,
  restore_dc,
  text_out,
  bit_blt,
  stretch_blt,
  pat_blt,
  stretch_dib,
  ext_text_out,
  polyline_to,
  poly_polyline,
  poly_bezier,
  poly_bezier_to,
};

// Built once, on first use. The keys are views of string literals, which live as long as the
// program. Selection has one name per object kind, so each leads to its own creation record; a
// name that is not listed leaves no record.
const std::unordered_map<std::string_view, Call>& Calls() {
  static const std::unordered_map<std::string_view, Call> calls = {
      {"SelectObject(pen)", Call::pen},
      {"SelectObject(brush)", Call::brush},
      {"SelectObject(font)", Call::font},
      {"SetTextColor", Call::text_color},
      {"SetBkColor", Call::bk_color},
      {"SetBkMode", Call::bk_mode},
      {"SetROP2", Call::rop2},
      {"SetPolyFillMode", Call::fill_mode},
      {"SetStretchBltMode", Call::stretch_mode},
      {"SetTextAlign", Call::text_align},
      {"SetMapMode", Call::map_mode},
      {"SetWindowOrg", Call::window_org},
      {"SetWindowExt", Call::window_ext},
      {"SetViewportOrg", Call::viewport_org},
      {"OffsetViewportOrg", Call::offset_viewport_org},
      {"SetViewportExt", Call::viewport_ext},
      {"MoveTo", Call::move_to},
      {"LineTo", Call::line_to},
      {"Polyline", Call::polyline},
      {"Polygon", Call::polygon},
      {"PolyPolygon", Call::poly_polygon},
      {"Rectangle", Call::rectangle},
      {"Ellipse", Call::ellipse},
      {"RoundRect", Call::round_rect},
      {"Arc", Call::arc},
      {"Chord", Call::chord},
      {"Pie", Call::pie},
      {"FillRect", Call::fill_rect},
      {"SetPixel", Call::set_pixel},
      {"IntersectClipRect", Call::intersect_clip},
      {"SaveDC", Call::save_dc},
      {"RestoreDC", Call::restore_dc},
      {"TextOut", Call::text_out},
      {"BitBlt", Call::bit_blt},
      {"StretchBlt", Call::stretch_blt},
      {"PatBlt", Call::pat_blt},
      {"StretchDIBits", Call::stretch_dib},
      {"ExtTextOut", Call::ext_text_out},
      {"PolylineTo", Call::polyline_to},
      {"PolyPolyline", Call::poly_polyline},
      {"PolyBezier", Call::poly_bezier},
      {"PolyBezierTo", Call::poly_bezier_to},
  };
  return calls;
}

// The largest point count of one figure that a 16-bit count holds.
constexpr int kMaxPoints = 32767;

// A device-independent bitmap as the records carry it: the 40-byte header
// and the rows, bottom row first.
void PutDibHeader(ByteWriter& w, int width, int height, int bit_count, std::uint32_t image_size) {
  // The height goes in positive, which in this header means bottom-up rows, so callers pass a row
  // count and order the rows themselves. The image size must cover the padded rows.
  w.U32(kBitmapInfoHeaderSize);
  w.U32(std::uint32_t(width));
  w.U32(std::uint32_t(height));
  w.U16(1);
  w.U16(std::uint16_t(bit_count));
  w.U32(BI_RGB);
  w.U32(image_size);
  w.U32(0);
  w.U32(0);
  w.U32(0);
  w.U32(0);
}

// A 24-bit row is rounded up to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) &
// ~3 gives 16. A 32-bit row is a multiple of four already.
std::size_t DibRowBytes(int width, int bit_count) {
  return bit_count == 32 ? std::size_t(width) * 4 : (std::size_t(width) * 3 + 3) & ~std::size_t(3);
}

// The face name in the suite's ANSI code page, cut to the 31 bytes the
// record holds without splitting a character.
std::string FaceBytes(std::wstring face) {
  // Whole characters are dropped from the end and the rest is encoded again, because the byte
  // length is known only after encoding. Twenty double-byte characters make 40 bytes and are cut
  // to fifteen, 30 bytes. The limit of 31 leaves a zero byte at the end of the 32-byte field.
  for (;;) {
    std::string bytes = to_cp932(face).bytes;
    if (bytes.size() <= 31) return bytes;
    face.pop_back();
  }
}

}  // namespace

WmfRecordingDC::WmfRecordingDC(const Rect& frame) : DC(MetafileCaps()), frame_(frame) {
  NoteCalls(true);
}

// ---- record writing -----------------------------------------------------------

std::size_t WmfRecordingDC::Begin(std::uint16_t function) {
  // Writes the record's head with a zero size and returns its offset, which the caller must hand
  // to End. Records cannot nest: End takes everything up to the end of the buffer as this
  // record's.
  const std::size_t start = body_.size();
  ByteWriter w(body_);
  w.U32(0);
  w.U16(function);
  return start;
}

// The size counts 16-bit words and includes the six-byte head: a record with one parameter is 8
// bytes, so 4 words. Padding comes first, so that an odd byte count is not rounded down and the
// next record starts on a word.
void WmfRecordingDC::End(std::size_t start) {
  ByteWriter(body_).Pad();
  const std::uint32_t words = std::uint32_t((body_.size() - start) / 2);
  // The size is stored low byte first over the four zero bytes that Begin left.
  for (int i = 0; i < 4; ++i) body_[start + i] = std::uint8_t(words >> (8 * i));
  max_record_ = std::max(max_record_, words);
  ++records_;
}

// Parameters are written in the order given. The format stores a call's arguments last first, so
// callers list them reversed, such as y before x.
void WmfRecordingDC::Record(std::uint16_t function, std::initializer_list<int> params) {
  const std::size_t start = Begin(function);
  ByteWriter w(body_);
  for (int p : params) w.S16(p);
  End(start);
}

// A colour takes two words, so it cannot go through Record. The mask clears the top byte, leaving
// only red, green and blue.
void WmfRecordingDC::RecordColor(std::uint16_t function, COLORREF color) {
  const std::size_t start = Begin(function);
  ByteWriter(body_).U32(color & 0xFFFFFF);
  End(start);
}

// Builds the file afresh from the counters and the buffer, so recording can go on afterwards and a
// later call returns the longer file.
std::vector<std::uint8_t> WmfRecordingDC::Bytes() const {
  std::vector<std::uint8_t> out;
  const bool placeable = !frame_.empty();
  out.reserve((placeable ? kPlaceableSize : 0) + kHeaderSize + body_.size() + kRecordHead);
  ByteWriter w(out);
  if (placeable) w.Bytes(PlaceableBytes({frame_, 96}));
  // The length in words leaves out the placeable header, which stands before the metafile proper.
  // With nothing recorded it is 18 + 0 + 6 bytes, 12 words.
  const std::size_t words = (kHeaderSize + body_.size() + kRecordHead) / 2;
  w.U16(1);  // a metafile in memory: what files on disk hold too
  w.U16(kHeaderWords);
  w.U16(kVersion);
  w.U32(std::uint32_t(words));
  // The table never shrinks, as freed slots stay in it marked -1, so its size is the largest
  // number of slots ever in use at once.
  w.U16(std::uint16_t(refs_.size()));
  // The end record is not written through End, so its three words are the least the maximum may
  // be.
  w.U32(std::max<std::uint32_t>(max_record_, kRecordHead / 2));
  w.U16(0);
  out.insert(out.end(), body_.begin(), body_.end());
  w.U32(kRecordHead / 2);
  w.U16(META_EOF);
  return out;
}

bool WmfRecordingDC::Save(const std::wstring& path) const {
  return ReplaceWholeFile(path, Bytes());
}

// ---- objects --------------------------------------------------------------------

int WmfRecordingDC::NewSlot() {
  // A creation record does not name its slot: a player puts the object in the lowest free one, so
  // the same choice must be made here or later selections would name the wrong object. With counts
  // {1, -1, 1} the result is 1; with {1, 1} the table grows and it is 2.
  const auto free = std::find(refs_.begin(), refs_.end(), -1);
  const int slot = int(free - refs_.begin());
  // The index was taken above because push_back may invalidate the iterator. The zero marks the
  // slot as taken though nothing selects it yet.
  if (free == refs_.end()) refs_.push_back(0);
  refs_[slot] = 0;
  return slot;
}

// The new object is selected before the old one is released, so the file never deletes an object
// that is still selected. The count starts at one, for the current selection. On a kind's first
// selection the old slot is -1, which Release ignores.
void WmfRecordingDC::Selected(Kind kind, int slot) {
  Record(META_SELECTOBJECT, {slot});
  refs_[slot] = 1;
  Release(std::exchange(current_.slot[kind], slot));
}

// Drops one hold on the slot. Only when the last one goes is the delete record written and the
// slot marked free for NewSlot.
void WmfRecordingDC::Release(int slot) {
  if (slot < 0 || --refs_[slot] > 0) return;
  Record(META_DELETEOBJECT, {slot});
  refs_[slot] = -1;
}

// A pen equal to the recorded one writes nothing. The slot test makes the very first selection go
// in even if the pen equals the default value in the selection. The creation record must stand
// between NewSlot and Selected, because selecting needs the object to exist.
void WmfRecordingDC::SelectPen(const Pen& pen) {
  if (current_.slot[kPen] >= 0 && current_.pen == pen) return;
  const int slot = NewSlot();
  const LOGPEN& lp = pen.GetLogPen();
  const std::size_t start = Begin(META_CREATEPENINDIRECT);
  ByteWriter w(body_);
  // The 16-bit style keeps the caps and joins; a pen with them is geometric.
  w.U16(std::uint16_t(lp.lopnStyle));
  // The format's pen width is a point of which only x counts, so the second value is zero.
  w.S16(lp.lopnWidth.x);
  w.S16(0);
  w.U32(lp.lopnColor & 0xFFFFFF);
  End(start);
  current_.pen = pen;
  Selected(kPen, slot);
}

// Works like SelectPen, with one of two creation records depending on whether the brush has a
// pattern. FillRect calls it too, with brushes the context itself has not selected, so the
// recorded brush can differ from the context's for a moment.
void WmfRecordingDC::SelectBrush(const Brush& brush) {
  if (current_.slot[kBrush] >= 0 && current_.brush == brush) return;
  const int slot = NewSlot();
  const LOGBRUSH& lb = brush.GetLogBrush();
  if (const BrushPattern* pattern = brush.GetPattern()) {
    // The pattern as a packed 32-bit DIB, its rows bottom-up.
    const std::size_t start = Begin(META_DIBCREATEPATTERNBRUSH);
    ByteWriter w(body_);
    w.U16(std::uint16_t(BS_DIBPATTERN));
    w.U16(DIB_RGB_COLORS);
    PutDibHeader(w, pattern->width, pattern->height, 32, std::uint32_t(pattern->pixels.size() * 4));
    for (int y = pattern->height - 1; y >= 0; --y)
      for (int x = 0; x < pattern->width; ++x)
        w.U32(pattern->pixels[std::size_t(y) * pattern->width + x]);
    End(start);
  } else {
    const std::size_t start = Begin(META_CREATEBRUSHINDIRECT);
    ByteWriter w(body_);
    w.U16(std::uint16_t(lb.lbStyle));
    w.U32(lb.lbColor & 0xFFFFFF);
    w.U16(std::uint16_t(lb.lbHatch));
    End(start);
  }
  current_.brush = brush;
  Selected(kBrush, slot);
}

// The same steps as for pens. The five sizes and angles go in as words, then eight one-byte
// fields, then the face name in a fixed field.
void WmfRecordingDC::SelectFont(const Font& font) {
  if (current_.slot[kFont] >= 0 && current_.font == font) return;
  const int slot = NewSlot();
  const LOGFONTW& lf = font.GetLogFont();
  const std::size_t start = Begin(META_CREATEFONTINDIRECT);
  ByteWriter w(body_);
  w.S16(lf.lfHeight);
  w.S16(lf.lfWidth);
  w.S16(lf.lfEscapement);
  w.S16(lf.lfOrientation);
  w.S16(lf.lfWeight);
  const std::uint8_t flags[8] = {lf.lfItalic,  lf.lfUnderline,     lf.lfStrikeOut,
                                 lf.lfCharSet, lf.lfOutPrecision,  lf.lfClipPrecision,
                                 lf.lfQuality, lf.lfPitchAndFamily};
  w.Bytes(std::string_view(reinterpret_cast<const char*>(flags), 8));
  std::string face = FaceBytes(lf.FaceName());
  // The name is filled up with zeros to the full 32 bytes; as it has at most 31, it always ends in
  // a zero.
  face.resize(LF_FACESIZE, '\0');
  w.Bytes(face);
  End(start);
  current_.font = font;
  Selected(kFont, slot);
}

// The saved copy takes a hold of its own on each slot. Without it, selecting another object after
// the save would delete the one that the restore brings back.
void WmfRecordingDC::SaveState() {
  Record(META_SAVEDC, {});
  for (int slot : current_.slot)
    if (slot >= 0) ++refs_[slot];
  saved_.push_back(current_);
}

// A negative number counts back from the newest state, a positive one from the oldest, starting at
// 1. With three states saved, -1 gives index 2; 1 gives index 0 and is recorded as 0 - 3 = -3.
// Zero or a number out of range writes nothing.
void WmfRecordingDC::RestoreState(int saved) {
  const int depth = int(saved_.size());
  const int index = saved < 0 ? depth + saved : saved - 1;
  if (saved == 0 || index < 0 || index >= depth) return;
  // Relative, so that the file plays the same into a context that has
  // saved states of its own.
  Record(META_RESTOREDC, {index - depth});
  // The restored state's holds pass to the current selection, so that level is not released. The
  // selection being left and the levels above the restored one lose theirs. This comes after the
  // restore record, so whatever is deleted is no longer selected when played.
  const Selection left = std::exchange(current_, saved_[index]);
  for (int slot : left.slot) Release(slot);
  for (int i = index + 1; i < depth; ++i)
    for (int slot : saved_[i].slot) Release(slot);
  saved_.resize(index);
}

// ---- shapes, texts and bitmaps ---------------------------------------------------

void WmfRecordingDC::Points(std::uint16_t function, const std::vector<Point>& points) {
  // The count is written as 16 bits, so callers must keep it within kMaxPoints, by splitting a
  // line or dropping a polygon.
  const std::size_t start = Begin(function);
  ByteWriter w(body_);
  w.U16(std::uint16_t(points.size()));
  for (const Point& p : points) {
    w.S16(p.x);
    w.S16(p.y);
  }
  End(start);
}

// Each piece starts on the last point of the one before, so no segment is lost: 40000 points
// become pieces of 32767 and 7234, both holding point 32766. Fewer than two points write nothing.
void WmfRecordingDC::Polylines(const std::vector<Point>& points) {
  // A long line goes in pieces that share their ends.
  for (std::size_t at = 0; at + 1 < points.size(); at += kMaxPoints - 1) {
    const std::size_t end = std::min(points.size(), at + kMaxPoints);
    Points(META_POLYLINE, std::vector<Point>(points.begin() + at, points.begin() + end));
  }
}

// Strokes reach this for other shapes too, which Note has already recorded, so only one announced
// by the curve flag is taken. The exchange clears the flag, so a curve is written once and Note
// does not add its closing move again.
void WmfRecordingDC::DeviceStroke(const std::vector<Point>& points, bool, const Pen&) {
  // The format has no curves: the lines the context made of them go in.
  const Curve curve = std::exchange(curve_, Curve::none);
  if (curve == Curve::none) return;
  std::vector<Point> line = points;
  // The points come in device units while records hold logical ones, so they are converted back
  // through the current mapping.
  DPtoLP(line.data(), int(line.size()));
  Polylines(line);
  // A polyline record leaves the current position alone, so a curve that moves it needs a record
  // of its own.
  if (curve == Curve::from_position) Record(META_MOVETO, {curve_end_.y, curve_end_.x});
}

// The limits are checked before Begin, so a call that does not fit leaves no half-written record
// behind. The record holds the number of figures, then all their counts, then all points in one
// run.
void WmfRecordingDC::PolyPolygon(const DcCall& call) {
  if (call.counts.size() > std::size_t(kMaxPoints)) return;
  if (std::any_of(call.counts.begin(), call.counts.end(), [](int n) { return n > kMaxPoints; }))
    return;
  const std::size_t start = Begin(META_POLYPOLYGON);
  ByteWriter w(body_);
  w.U16(std::uint16_t(call.counts.size()));
  for (int n : call.counts) w.U16(std::uint16_t(n));
  for (const Point& p : call.points) {
    w.S16(p.x);
    w.S16(p.y);
  }
  End(start);
}

void WmfRecordingDC::PatBlt(int x, int y, int width, int height, std::uint32_t rop) {
  const std::size_t start = Begin(META_PATBLT);
  ByteWriter w(body_);
  w.U32(rop);
  w.S16(height);
  w.S16(width);
  w.S16(y);
  w.S16(x);
  End(start);
}

void WmfRecordingDC::FillRect(const DcCall& call) {
  // As the window library fills a rectangle: the brush selected for one
  // pattern copy.
  const auto& a = call.args;
  // SelectBrush changes only the recorder's selection, so the context's own brush can be read here
  // and put back after the fill. Putting it back may create it anew, since the comparison is with
  // the current brush only and its old slot may be gone.
  const Brush keep = GetCurrentBrush();
  SelectBrush(call.NotedBrush(4));
  // The edges become a size: left 10, top 20, right 50, bottom 40 give a width of 40 and a height
  // of 20.
  PatBlt(a[0], a[1], a[2] - a[0], a[3] - a[1], PATCOPY);
  SelectBrush(keep);
}

void WmfRecordingDC::Text(int x, int y, std::wstring_view text, std::uint32_t options,
                          const Rect* rect, std::span<const int> dx) {
  const char* code_page = CodePageOf(GetCurrentFont().GetLogFont().lfCharSet);
  std::string bytes;
  // One advance a byte: a character's whole advance on its first byte.
  std::vector<int> byte_dx;
  // Advances are used only if there is one for each character; a shorter list is ignored and the
  // record carries none.
  if (dx.size() >= text.size()) {
    std::vector<std::size_t> ends;
    bytes = to_code_page(text, code_page, "?", ends).bytes;
    byte_dx.assign(bytes.size(), 0);
    std::size_t first = 0;
    for (std::size_t i = 0; i < ends.size(); ++i) {
      // `ends` gives the offset after each character's bytes. A two-byte character and a one-byte
      // one with advances 10 and 20 have ends 2 and 3, which gives 10, 0, 20. The test covers a
      // last character that produced no bytes.
      if (first < byte_dx.size()) byte_dx[first] = dx[i];
      first = ends[i];
    }
  } else {
    bytes = to_code_page(text, code_page, "?").bytes;
  }
  // The byte count must fit 16 bits. The advances go as well when the text is cut, as they would
  // outnumber the bytes left.
  if (bytes.size() > std::size_t(kMaxPoints)) {
    bytes.resize(kMaxPoints);
    byte_dx.clear();
  }
  // Nonzero options are what tells a reader that a rectangle follows, so they must be zero without
  // one. A rectangle with neither flag is left out as well.
  options &= ETO_OPAQUE | ETO_CLIPPED;
  if (rect == nullptr) options = 0;
  const std::size_t start = Begin(META_EXTTEXTOUT);
  ByteWriter w(body_);
  w.S16(y);
  w.S16(x);
  w.U16(std::uint16_t(bytes.size()));
  w.U16(std::uint16_t(options));
  if (options != 0) {
    w.S16(rect->left);
    w.S16(rect->top);
    w.S16(rect->right);
    w.S16(rect->bottom);
  }
  w.Bytes(bytes);
  // The advances are words and start on a word boundary: three bytes of text are followed by one
  // of padding.
  w.Pad();
  for (int advance : byte_dx) w.S16(advance);
  End(start);
}

void WmfRecordingDC::ExtTextOut(const DcCall& call) {
  const auto& a = call.args;
  const std::uint32_t options = std::uint32_t(a[2]);
  Rect rect;
  if (call.points.size() == 2)
    rect = {call.points[0].x, call.points[0].y, call.points[1].x, call.points[1].y};
  std::vector<int> dx;
  // The format keeps advances along the line only.
  if ((options & ETO_PDY) != 0) {
    // With this flag the list holds pairs, across and down; 10, 0, 12, 0 becomes 10, 12. Text
    // masks the flag out, so the record does not promise pairs.
    for (std::size_t i = 0; i + 1 < call.counts.size(); i += 2) dx.push_back(call.counts[i]);
  } else {
    dx = call.counts;
  }
  // A call without advances gets the ones the context measures, so the file carries the spacing
  // itself.
  if (dx.empty()) dx = GetTextAdvances(call.text);
  Text(a[0], a[1], call.text, options, call.points.size() == 2 ? &rect : nullptr, dx);
}

void WmfRecordingDC::Blit(const DcCall& call, bool stretch) {
  const auto& a = call.args;
  const int x = a[0], y = a[1], width = a[2], height = a[3], sx = a[4], sy = a[5];
  const int swidth = stretch ? a[6] : width;
  const int sheight = stretch ? a[7] : height;
  const std::uint32_t rop = std::uint32_t(stretch ? a[8] : a[6]);
  // An operation that ignores the source needs no bitmap and becomes a pattern blit, even if the
  // call has no source context.
  if (!RopUsesSource(rop)) {
    PatBlt(x, y, width, height, rop);
    return;
  }
  if (call.source == nullptr) return;
  const PixelGrid from = call.source->GetPixels();
  if (from.top == nullptr) return;
  // The source rectangle's pixels, in the order the blit reads them.
  const Point sa = call.source->LPtoDP({sx, sy});
  const Point sb = call.source->LPtoDP({sx + swidth, sy + sheight});
  const int dw = sb.x - sa.x;
  const int dh = sb.y - sa.y;
  if (dw == 0 || dh == 0) return;
  const int w_pixels = std::abs(dw);
  const int h_pixels = std::abs(dh);
  const std::size_t row_bytes = DibRowBytes(w_pixels, 24);
  const std::size_t start = Begin(META_DIBSTRETCHBLT);
  ByteWriter w(body_);
  w.U32(rop);
  // The source size, then its y and x. The bitmap holds just the cut-out rectangle, so its origin
  // is zero.
  w.S16(h_pixels);
  w.S16(w_pixels);
  w.S16(0);
  w.S16(0);
  w.S16(height);
  w.S16(width);
  w.S16(y);
  w.S16(x);
  PutDibHeader(w, w_pixels, h_pixels, 24, std::uint32_t(row_bytes * h_pixels));
  const std::size_t bits = body_.size();
  // The rows are zeroed first, so pixels outside the source stay black and row padding is zero.
  body_.resize(bits + row_bytes * h_pixels, 0);
  for (int j = 0; j < h_pixels; ++j) {
    // A negative extent runs backwards from the pixel before the corner: from 10 to 6 the rows
    // read are 9, 8, 7, 6. The mirroring is thus already in the bitmap. Columns work the same way.
    const int source_y = dh > 0 ? sa.y + j : sa.y - 1 - j;
    std::uint8_t* row = body_.data() + bits + row_bytes * (h_pixels - 1 - j);
    if (source_y < 0 || source_y >= from.height) continue;
    const std::uint32_t* source_row = from.Row(source_y);
    for (int i = 0; i < w_pixels; ++i) {
      const int source_x = dw > 0 ? sa.x + i : sa.x - 1 - i;
      if (source_x < 0 || source_x >= from.width) continue;
      const std::uint32_t v = source_row[source_x];
      // Pixels are stored blue first, which is the grid's low byte; its top byte is dropped.
      row[3 * i] = std::uint8_t(v);
      row[3 * i + 1] = std::uint8_t(v >> 8);
      row[3 * i + 2] = std::uint8_t(v >> 16);
    }
  }
  End(start);
}

// Only 24-bit and 32-bit bitmaps are recorded, and the whole bitmap goes in whatever part the call
// draws. The source rectangle is kept as given.
void WmfRecordingDC::StretchDib(const DcCall& call) {
  const DibView& dib = call.dib;
  if (dib.bits == nullptr || dib.width <= 0 || dib.height == 0 ||
      (dib.bit_count != 32 && dib.bit_count != 24))
    return;
  const auto& a = call.args;
  const int rows = std::abs(dib.height);
  const std::size_t row_bytes = DibRowBytes(dib.width, dib.bit_count);
  const std::size_t start = Begin(META_STRETCHDIB);
  ByteWriter w(body_);
  w.U32(std::uint32_t(a[8]));
  w.U16(DIB_RGB_COLORS);
  w.S16(a[7]);
  w.S16(a[6]);
  w.S16(a[5]);
  w.S16(a[4]);
  w.S16(a[3]);
  w.S16(a[2]);
  w.S16(a[1]);
  w.S16(a[0]);
  PutDibHeader(w, dib.width, rows, dib.bit_count, std::uint32_t(row_bytes * rows));
  const auto* bytes = static_cast<const std::uint8_t*>(dib.bits);
  // Stored bottom row first, whichever way the caller's rows ran.
  for (int r = 0; r < rows; ++r) {
    // A negative height means the caller's rows run from the top, so they are read in reverse: of
    // three rows, the first one written is row 2.
    const int stored = dib.height > 0 ? r : rows - 1 - r;
    const std::uint8_t* row = bytes + row_bytes * stored;
    body_.insert(body_.end(), row, row + row_bytes);
  }
  End(start);
}

// ---- the calls --------------------------------------------------------------------

void WmfRecordingDC::Note(const DcCall& call) {
  // A curve drawn with the null pen strokes nothing but still moves.
  if (curve_ == Curve::from_position) Record(META_MOVETO, {curve_end_.y, curve_end_.x});
  // Cleared even when no stroke came, or the next shape's stroke would be taken for the curve.
  curve_ = Curve::none;
  const auto found = Calls().find(call.name);
  if (found == Calls().end()) return;
  const auto& a = call.args;
  switch (found->second) {
    case Call::pen:
      // The pen is read back from the context, which must therefore hold the new one by the time
      // the call is noted. Brush and font work alike.
      SelectPen(GetCurrentPen());
      break;
    case Call::brush:
      SelectBrush(GetCurrentBrush());
      break;
    case Call::font:
      SelectFont(GetCurrentFont());
      break;
    case Call::text_color:
      RecordColor(META_SETTEXTCOLOR, COLORREF(a[0]));
      break;
    case Call::bk_color:
      RecordColor(META_SETBKCOLOR, COLORREF(a[0]));
      break;
    case Call::bk_mode:
      Record(META_SETBKMODE, {a[0]});
      break;
    case Call::rop2:
      Record(META_SETROP2, {a[0]});
      break;
    case Call::fill_mode:
      Record(META_SETPOLYFILLMODE, {a[0]});
      break;
    case Call::stretch_mode:
      Record(META_SETSTRETCHBLTMODE, {a[0]});
      break;
    case Call::text_align:
      Record(META_SETTEXTALIGN, {a[0]});
      break;
    case Call::map_mode:
      Record(META_SETMAPMODE, {a[0]});
      break;
    case Call::window_org:
      Record(META_SETWINDOWORG, {a[1], a[0]});
      break;
    case Call::window_ext:
      // The text mapping takes no extents; the context kept its own.
      if (GetMapMode() != MM_TEXT && a[0] != 0 && a[1] != 0)
        Record(META_SETWINDOWEXT, {a[1], a[0]});
      break;
    case Call::viewport_org:
      Record(META_SETVIEWPORTORG, {a[1], a[0]});
      break;
    case Call::offset_viewport_org:
      Record(META_OFFSETVIEWPORTORG, {a[1], a[0]});
      break;
    case Call::viewport_ext:
      // Extents are left out under the text mapping here too, and so are zero ones.
      if (GetMapMode() != MM_TEXT && a[0] != 0 && a[1] != 0)
        Record(META_SETVIEWPORTEXT, {a[1], a[0]});
      break;
    case Call::move_to:
      Record(META_MOVETO, {a[1], a[0]});
      break;
    case Call::line_to:
      Record(META_LINETO, {a[1], a[0]});
      break;
    case Call::polyline:
      // A long line goes in pieces that share their ends.
      for (std::size_t at = 0; at + 1 < call.points.size(); at += kMaxPoints - 1) {
        const std::size_t end = std::min(call.points.size(), at + kMaxPoints);
        Points(META_POLYLINE,
               std::vector<Point>(call.points.begin() + at, call.points.begin() + end));
      }
      break;
    case Call::polygon:
      // Unlike a line, a polygon cannot be cut into pieces without changing its fill, so one that
      // is too long is dropped whole.
      if (call.points.size() <= std::size_t(kMaxPoints)) Points(META_POLYGON, call.points);
      break;
    case Call::poly_polygon:
      PolyPolygon(call);
      break;
    case Call::rectangle:
      Record(META_RECTANGLE, {a[3], a[2], a[1], a[0]});
      break;
    case Call::ellipse:
      Record(META_ELLIPSE, {a[3], a[2], a[1], a[0]});
      break;
    case Call::round_rect:
      Record(META_ROUNDRECT, {a[5], a[4], a[3], a[2], a[1], a[0]});
      break;
    case Call::arc:
    case Call::chord:
    case Call::pie: {
      const std::uint16_t function = found->second == Call::arc     ? META_ARC
                                     : found->second == Call::chord ? META_CHORD
                                                                    : META_PIE;
      Record(function, {a[7], a[6], a[5], a[4], a[3], a[2], a[1], a[0]});
      break;
    }
    case Call::fill_rect:
      FillRect(call);
      break;
    case Call::set_pixel: {
      const std::size_t start = Begin(META_SETPIXEL);
      ByteWriter w(body_);
      w.U32(COLORREF(a[2]) & 0xFFFFFF);
      w.S16(a[1]);
      w.S16(a[0]);
      End(start);
      break;
    }
    case Call::intersect_clip:
      Record(META_INTERSECTCLIPRECT, {a[3], a[2], a[1], a[0]});
      break;
    case Call::save_dc:
      SaveState();
      break;
    case Call::restore_dc:
      RestoreState(a[0]);
      break;
    case Call::text_out:
      Text(a[0], a[1], call.text, 0, nullptr, GetTextAdvances(call.text));
      break;
    case Call::ext_text_out:
      ExtTextOut(call);
      break;
    case Call::polyline_to: {
      std::vector<Point> line = call.points;
      // The noted points do not include the start, so the current position goes in front. It must
      // still be the one from before the call.
      line.insert(line.begin(), GetCurrentPosition());
      Polylines(line);
      // The polyline record does not move the position, so later lines would start from the wrong
      // point without this.
      Record(META_MOVETO, {line.back().y, line.back().x});
      break;
    }
    case Call::poly_polyline: {
      std::size_t at = 0;
      // The counts cut one run of points into lines: 2 and 3 take points 0 to 1 and 2 to 4. Their
      // sum must not exceed the number of points.
      for (int n : call.counts) {
        Polylines(std::vector<Point>(call.points.begin() + at, call.points.begin() + at + n));
        at += std::size_t(n);
      }
      break;
    }
    case Call::poly_bezier:
      // Nothing is written yet: the lines come with the stroke that follows. This kind leaves the
      // current position where it was.
      curve_ = Curve::from_start;
      break;
    case Call::poly_bezier_to:
      curve_ = Curve::from_position;
      // The end is kept in logical units, ready for the move record. The call must have at least
      // one point.
      curve_end_ = call.points.back();
      break;
    case Call::bit_blt:
      Blit(call, false);
      break;
    case Call::stretch_blt:
      Blit(call, true);
      break;
    case Call::pat_blt:
      PatBlt(a[0], a[1], a[2], a[3], std::uint32_t(a[4]));
      break;
    case Call::stretch_dib:
      StretchDib(call);
      break;
  }
}

}  // namespace platform
