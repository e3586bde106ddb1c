/*
 * Builds a DXF drawing entity by entity and assembles the file at the end. An entity's groups are
 * appended to entities_, its points widen extMin_ and extMax_, and EntityDone then moves the
 * buffer to a temporary file once it has grown to kSpillSize. Close writes the header and tables
 * from the collected extents and layers, then the spilled bytes, then what is still in entities_,
 * so the entities keep the order in which they were given. After Close the writer only repeats its
 * result.
 */
#include "formats/dxf/dxf_out.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>

#include "formats/dxf/dxf_entities.h"
#include "formats/dxf/dxf_text.h"
#include "foundation/suite_folders.h"
#include "platform/posix_util.h"
#include "platform/shared_file.h"
#include "platform/text_codec.h"
#include "settings/env.h"

namespace {

constexpr std::size_t kMaxLayers = 500;
// Entities are moved to the temporary file in blocks of about this size.
constexpr std::size_t kSpillSize = std::size_t{1} << 20;
// The start of an empty extent: the first finite coordinate is below +infinity and above
// -infinity, so it replaces both without a special case.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Pads to three characters: 0 becomes "  0", 62 becomes " 62", and a code of three digits gets no
// blank. The 16 characters hold any int, so the error result of to_chars is not looked at.
void put_code(std::string& out, int code) {
  std::array<char, 16> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), code).ptr;
  const std::size_t length = static_cast<std::size_t>(end - digits.data());
  if (length < 3) out.append(3 - length, ' ');
  out.append(digits.data(), length);
  out += "\r\n";
}

// The value goes out byte for byte, so it must be ASCII without line breaks; texts from the caller
// take DxfOut__Write instead.
void put_literal(std::string& out, int code, std::string_view value) {
  put_code(out, code);
  out += value;
  out += "\r\n";
}

// An integer, or a real as the shortest text that reads back as the same
// double.
template <class Number>
void put_number(std::string& out, int code, Number value) {
  // The shortest form of a double needs at most 24 characters ("-2.2250738585072014e-308"), so 32
  // are enough. to_chars ignores the locale, which keeps the decimal separator a point; a whole
  // value such as 420.0 comes out as "420".
  std::array<char, 32> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  put_literal(out, code,
              std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
}

void put_int(std::string& out, int code, int value) { put_number(out, code, value); }
void put_real(std::string& out, int code, double value) { put_number(out, code, value); }

// The point's groups from `x_code` on (10, 20, 30 or 11, 21, 31 ...).
void put_point(std::string& out, int x_code, const P3& p, bool with_z) {
  put_real(out, x_code, p.x);
  put_real(out, x_code + 10, p.y);
  if (with_z) put_real(out, x_code + 20, p.z);
}

// The groups that open an entity: its kind, layer and colour. The layer is written as given and is
// not looked up in layers_.
void put_entity_head(std::string& out, std::string_view kind, std::wstring_view l, int c) {
  put_literal(out, 0, kind);
  DxfOut__Write(out, 8, l);
  put_int(out, 62, c);
}

// Extents that no point has widened are still infinite, and "inf" is no number a DXF reader
// expects. In a 3D drawing made of P2 points alone this turns just the z values into 0.
double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

P3 finite_or_zero(const P3& p) {
  return {finite_or_zero(p.x), finite_or_zero(p.y), finite_or_zero(p.z)};
}

// An unnamed file in the temporary folder that is gone as soon as it is
// closed; invalid when none can be made.
platform::UniqueFd anonymous_temporary() {
  // The file name is appended to the folder without a separator, so the folder has to end in one.
  const std::string folder = platform::to_utf8(GetTempPathW());
  // O_TMPFILE creates a file that never has a name, but not every file system supports it; the
  // named file below is the fallback. O_CLOEXEC keeps the descriptor out of programs started
  // meanwhile.
  platform::UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (fd.valid()) return fd;
  std::string name = folder + "quenta-dxf-XXXXXX";
  fd = platform::UniqueFd(::mkostemp(name.data(), O_CLOEXEC));
  // mkostemp has put the real name in place of the X's. Once unlinked, the data lives only as long
  // as the descriptor is open.
  if (fd.valid()) ::unlink(name.c_str());
  return fd;
}

// Copies the first `size` bytes of `from` to `to`.
bool copy_file(int from, std::uint64_t size, platform::SharedFile& to) {
  // With a size of 0 the loop does not run, so `from` may be an invalid descriptor when nothing
  // was spilled.
  std::string block(kSpillSize, '\0');
  std::uint64_t done = 0;
  while (done < size) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - done));
    // pread takes its own offset; the descriptor's position still stands at the end of what was
    // written, where a plain read would find nothing.
    const ssize_t n = ::pread(from, block.data(), want, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // An end of file before `size` bytes is a failure too, since the drawing would lack entities.
    if (n <= 0) return false;
    if (!to.write(block.data(), static_cast<std::size_t>(n))) return false;
    done += static_cast<std::uint64_t>(n);
  }
  return true;
}

}  // namespace

void DxfOut__Write(std::string& of, int code, std::wstring_view data) {
  put_code(of, code);
  // Carets are encoded while the text is still wide: the second byte of a code page 932 character
  // can itself be 0x5E, the caret. The encoding also keeps a line feed from ending the value line
  // early, so "A", line feed, "B" goes out as "A^JB".
  of += platform::to_cp932(DxfCaretEncode(data), '_').bytes;
  of += "\r\n";
}

// Opens the ENTITIES section that Close ends. The extents start inverted, and the upper limit is
// 420 by about 296.98.
DxfOut::DxfOut(char kind)
    : kind_(kind),
      extMin_(kInfinity),
      extMax_(-kInfinity),
      limMax_(420.0, 420.0 / std::numbers::sqrt2) {
  put_literal(entities_, 0, "SECTION");
  put_literal(entities_, 2, "ENTITIES");
}

// Registers with the colour current at this moment, so SetColor has to come first. Setting the
// same layer again after another SetColor recolours its table entry.
int DxfOut::SetLayer(std::wstring_view l) {
  layer_ = DxfTrimSpace(l);
  if (layer_.empty()) layer_ = L"Unknown";
  return RegLayer(layer_, color_);
}

int DxfOut::SetLayer(int l) {
  layer_ = std::to_wstring(l);
  return RegLayer(layer_, color_);
}

int DxfOut::RegLayer(std::wstring_view l, int c) {
  // Names are compared exactly, upper and lower case apart. The search comes before the check for
  // a full table so that a registered layer can still change its colour when there is no room for
  // new ones.
  const auto found = std::find_if(layers_.begin(), layers_.end(),
                                  [l](const Layer& layer) { return layer.name == l; });
  if (found != layers_.end()) {
    found->color = static_cast<short>(c);
    return 1;
  }
  if (layers_.size() >= kMaxLayers) return 0;
  layers_.push_back({std::wstring(l), static_cast<short>(c)});
  return 1;
}

void DxfOut::Line(const P2& p1, const P2& p2, std::wstring_view l, int c) {
  put_entity_head(entities_, "LINE", l, c);
  // The conversion to P3 only fits the helper's parameter; with_z false leaves out the z group.
  put_point(entities_, 10, P3(p1), false);
  put_point(entities_, 11, P3(p2), false);
  // The P2 form leaves the z extents alone, so a flat line in a 3D drawing does not pull them to
  // 0.
  CheckExt(p1);
  CheckExt(p2);
  // Must stay the last step of an entity: it may move or empty entities_, and a block must not end
  // in the middle of an entity.
  EntityDone();
}

void DxfOut::Line(const P3& p1, const P3& p2, std::wstring_view l, int c) {
  put_entity_head(entities_, "LINE", l, c);
  put_point(entities_, 10, p1, true);
  put_point(entities_, 11, p2, true);
  CheckExt(p1);
  CheckExt(p2);
  EntityDone();
}

void DxfOut::Line(const P2& p1, const P2& p2) { Line(p1, p2, layer_, color_); }
void DxfOut::Line(const P3& p1, const P3& p2) { Line(p1, p2, layer_, color_); }

void DxfOut::Line(int l, int n, double x1, double y1, double x2, double y2) {
  Line(P2(x1, y1), P2(x2, y2), std::to_wstring(l), n);
}

void DxfOut::Circle(const P2& p, double r, std::wstring_view l, int c) {
  put_entity_head(entities_, "CIRCLE", l, c);
  put_point(entities_, 10, P3(p), false);
  put_real(entities_, 40, r);
  // The extents use the absolute radius, so a negative one does not swap the corners; group 40
  // still gets r as given.
  CheckExt(p - P2(std::abs(r)));
  CheckExt(p + P2(std::abs(r)));
  EntityDone();
}

void DxfOut::Circle(const P3& p, double r, std::wstring_view l, int c) {
  put_entity_head(entities_, "CIRCLE", l, c);
  put_point(entities_, 10, p, true);
  put_real(entities_, 40, r);
  // The circle is taken as lying flat at the height of its centre, so z is not widened by r.
  // Centre (10, 5, 3) with r = -2 gives the corners (8, 3, 3) and (12, 7, 3).
  CheckExt(p - P3(std::abs(r), std::abs(r), 0.0));
  CheckExt(p + P3(std::abs(r), std::abs(r), 0.0));
  EntityDone();
}

void DxfOut::Circle(const P2& p, double r) { Circle(p, r, layer_, color_); }
void DxfOut::Circle(const P3& p, double r) { Circle(p, r, layer_, color_); }

void DxfOut::Circle(int l, int n, double x1, double y1, double r) {
  Circle(P2(x1, y1), r, std::to_wstring(l), n);
}

void DxfOut::Arc(const P2& p, double r, double s, double e, std::wstring_view l, int c) {
  put_entity_head(entities_, "ARC", l, c);
  put_point(entities_, 10, P3(p), false);
  put_real(entities_, 40, r);
  // The angles are written as given; ArcExtent brings them into range for its own use only.
  put_real(entities_, 50, s);
  put_real(entities_, 51, e);
  ArcExtent(P3(p), r, s, e, false);
  EntityDone();
}

void DxfOut::Arc(const P3& p, double r, double s, double e, std::wstring_view l, int c) {
  put_entity_head(entities_, "ARC", l, c);
  put_point(entities_, 10, p, true);
  put_real(entities_, 40, r);
  put_real(entities_, 50, s);
  put_real(entities_, 51, e);
  ArcExtent(p, r, s, e, true);
  EntityDone();
}

void DxfOut::Arc(const P2& p, double r, double s, double e) { Arc(p, r, s, e, layer_, color_); }
void DxfOut::Arc(const P3& p, double r, double s, double e) { Arc(p, r, s, e, layer_, color_); }

// The arc's end points and the points where it crosses an axis through its
// centre; equal angles mean the whole circle.
void DxfOut::ArcExtent(const P3& centre, double r, double s, double e, bool with_z) {
  const double radius = std::abs(r);
  // The counter-clockwise span in (0, 360]. From 350 to 10, fmod gives -340 and the sweep is 20;
  // from 0 to 360 it gives 0 and the sweep is 360.
  double sweep = std::fmod(e - s, 360.0);
  if (sweep <= 0.0) sweep += 360.0;
  auto at = [&](double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    return P3(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), centre.z);
  };
  auto widen = [&](const P3& p) {
    if (with_z) {
      CheckExt(p);
    } else {
      CheckExt(p.XY());
    }
  };
  // From a start in [0, 360) the axes crossed are a few steps of 90 degrees.
  double start = std::fmod(s, 360.0);
  // fmod keeps the sign of its argument, so -30 stays -30 and becomes 330 here.
  if (start < 0.0) start += 360.0;
  widen(at(start));
  widen(at(start + sweep));
  // Starts at the first multiple of 90 not below the start. For start 350 and sweep 20 that is
  // 360, which lies below 370 and adds the rightmost point; 450 ends the loop. With an angle that
  // is not finite the comparison is false and the loop does not run.
  for (double axis = std::ceil(start / 90.0) * 90.0; axis < start + sweep; axis += 90.0) {
    widen(at(axis));
  }
}

// The common body of the Text and VText forms. Only the insertion point p widens the extents; the
// length and height of the string do not count.
void DxfOut::TextEntity(const P3& p, bool with_z, std::wstring_view t, double h, double rx,
                        double xs, double ry, std::wstring_view l, int c, bool vertical) {
  put_entity_head(entities_, "TEXT", l, c);
  put_real(entities_, 40, h);
  DxfOut__Write(entities_, 1, t);
  // The name must match the VTEXT entry that HeaderAndTables puts in the STYLE table.
  if (vertical) put_literal(entities_, 7, "VTEXT");
  if (rx != 0.0) put_real(entities_, 50, rx);
  if (xs != 0.0 && xs != 1.0) put_real(entities_, 41, xs);
  if (ry != 0.0) put_real(entities_, 51, ry);
  put_point(entities_, 10, p, with_z);
  if (with_z) {
    CheckExt(p);
  } else {
    CheckExt(p.XY());
  }
  EntityDone();
}

void DxfOut::Text(const P2& p, std::wstring_view t, double h, double rx, double xs, double ry,
                  std::wstring_view l, int c) {
  TextEntity(P3(p), false, t, h, rx, xs, ry, l, c, false);
}

void DxfOut::Text(const P3& p, std::wstring_view t, double h, double rx, double xs, double ry,
                  std::wstring_view l, int c) {
  TextEntity(p, true, t, h, rx, xs, ry, l, c, false);
}

void DxfOut::Text(const P2& p, std::wstring_view t, double h, double rx, double xs, double ry) {
  Text(p, t, h, rx, xs, ry, layer_, color_);
}

void DxfOut::Text(const P3& p, std::wstring_view t, double h, double rx, double xs, double ry) {
  Text(p, t, h, rx, xs, ry, layer_, color_);
}

void DxfOut::Text(int l, int n, double x1, double y1, double cw, double ch, double, double,
                  std::wstring_view t, double rx, double ry) {
  constexpr double kDegrees = 180.0 / std::numbers::pi;
  // Turns the radians into the degrees that TextEntity writes. With cw = 2 and ch = 2.5 the width
  // factor is 0.8; with cw equal to ch it is 1 and its group is left out. ch divides here and must
  // not be 0.
  Text(P2(x1, y1), t, ch, rx * kDegrees, cw / ch, ry * kDegrees, std::to_wstring(l), n);
}

void DxfOut::VText(const P2& p, std::wstring_view t, double h, double rx, double xs, double ry,
                   std::wstring_view l, int c) {
  TextEntity(P3(p), false, t, h, rx, xs, ry, l, c, true);
}

void DxfOut::VText(const P2& p, std::wstring_view t, double h, double rx, double xs, double ry) {
  VText(p, t, h, rx, xs, ry, layer_, color_);
}

void DxfOut::Face3d(const P3& p1, const P3& p2, const P3& p3, const P3& p4, std::wstring_view l,
                    int c) {
  put_entity_head(entities_, "3DFACE", l, c);
  // The codes 10 to 13 number the corners; put_point adds 10 for y and 20 for z, so the second
  // corner takes 11, 21 and 31.
  put_point(entities_, 10, p1, true);
  put_point(entities_, 11, p2, true);
  put_point(entities_, 12, p3, true);
  put_point(entities_, 13, p4, true);
  put_literal(entities_, 70, "0");  // no invisible edges
  CheckExt(p1);
  CheckExt(p2);
  CheckExt(p3);
  CheckExt(p4);
  EntityDone();
}

void DxfOut::Face3d(const P3& p1, const P3& p2, const P3& p3, const P3& p4) {
  Face3d(p1, p2, p3, p4, layer_, color_);
}

void DxfOut::Face3d(const P3& p1, const P3& p2, const P3& p3, std::wstring_view l, int c) {
  Face3d(p1, p2, p3, p3, l, c);
}

void DxfOut::Face3d(const P3& p1, const P3& p2, const P3& p3) {
  Face3d(p1, p2, p3, p3, layer_, color_);
}

void DxfOut::CheckExt(const P2& p) {
  // The argument order matters for a NaN: the comparison is false and std::min and std::max return
  // their first argument, the old extent.
  extMin_.x = std::min(extMin_.x, p.x);
  extMin_.y = std::min(extMin_.y, p.y);
  extMax_.x = std::max(extMax_.x, p.x);
  extMax_.y = std::max(extMax_.y, p.y);
}

void DxfOut::CheckExt(const P3& p) {
  extMin_ = extMin_.ExtMin(p);
  extMax_ = extMax_.ExtMax(p);
}

// The size is checked after a whole entity, so a block can be somewhat larger than kSpillSize.
// Once spilling has failed it is not tried again.
void DxfOut::EntityDone() {
  if (closed_) {
    entities_.clear();
  } else if (entities_.size() >= kSpillSize && !spillFailed_) {
    spillFailed_ = !Spill();
  }
}

// False when the entities cannot go to the temporary file; they then stay
// in memory, as does everything after them.
bool DxfOut::Spill() {
  // The temporary file is made at the first spill, so a small drawing never needs one.
  if (!spill_.valid()) spill_ = anonymous_temporary();
  // A failed write may leave part of the block in the file. That does no harm: spilled_ is not
  // advanced, copy_file reads only that many bytes, and entities_ still holds the whole block.
  if (!spill_.valid() || !platform::write_all(spill_.get(), entities_)) return false;
  spilled_ += entities_.size();
  entities_.clear();
  return true;
}

// Called from Close, when no further entity can change the extents or the layers.
std::string DxfOut::HeaderAndTables() const {
  std::string out;
  put_literal(out, 0, "SECTION");
  put_literal(out, 2, "HEADER");
  // With the setting at 0 both the version and the code page are left out; they are written unless
  // it says so.
  if (Env_GetInt(L"Convert3D", L"Add_ACADVER", 1) != 0) {
    put_literal(out, 9, "$ACADVER");
    put_literal(out, 1, "AC1008");
    // Readers take texts of an older file as their own code page without it.
    put_literal(out, 9, "$DWGCODEPAGE");
    put_literal(out, 3, "ANSI_932");
  }
  const bool with_z = kind_ == '3';
  put_literal(out, 9, "$LIMMIN");
  put_point(out, 10, P3(limMin_), false);
  put_literal(out, 9, "$LIMMAX");
  put_point(out, 10, P3(limMax_), false);
  put_literal(out, 9, "$EXTMIN");
  put_point(out, 10, finite_or_zero(extMin_), with_z);
  put_literal(out, 9, "$EXTMAX");
  put_point(out, 10, finite_or_zero(extMax_), with_z);
  put_literal(out, 0, "ENDSEC");

  put_literal(out, 0, "SECTION");
  put_literal(out, 2, "TABLES");
  put_literal(out, 0, "TABLE");
  put_literal(out, 2, "LTYPE");
  put_literal(out, 70, "1");
  put_literal(out, 0, "LTYPE");
  put_literal(out, 2, "CONTINUOUS");
  put_literal(out, 70, "64");
  put_literal(out, 3, "Solid line");
  put_literal(out, 72, "65");
  put_literal(out, 73, "0");
  put_literal(out, 40, "0.0");
  put_literal(out, 0, "ENDTAB");
  put_literal(out, 0, "TABLE");
  put_literal(out, 2, "LAYER");
  // The number of entries that follow, as are the fixed 1 of the LTYPE table and the 3 of the
  // STYLE table; those two have to change with their entries.
  put_int(out, 70, static_cast<int>(layers_.size()));
  for (const Layer& layer : layers_) {
    put_literal(out, 0, "LAYER");
    // Written the same way as group 8 of an entity, so that a name with replaced or encoded
    // characters still matches its entities.
    DxfOut__Write(out, 2, layer.name);
    put_literal(out, 70, "64");
    put_int(out, 62, layer.color);
    // Names the one line type defined in the LTYPE table above.
    put_literal(out, 6, "CONTINUOUS");
  }
  put_literal(out, 0, "ENDTAB");
  put_literal(out, 0, "TABLE");
  put_literal(out, 2, "STYLE");
  put_literal(out, 70, "3");
  struct Style {
    std::string_view name;
    std::string_view flags;
    std::string_view bigFont;
  };
  // The flags 68 are 64 + 4, where 4 is the bit for vertical text.
  for (const Style& style : {Style{"STANDARD", "64", ""}, Style{"BIGFONT", "64", "bigfont"},
                             Style{"VTEXT", "68", "bigfont"}}) {
    put_literal(out, 0, "STYLE");
    put_literal(out, 2, style.name);
    put_literal(out, 70, style.flags);
    put_literal(out, 40, "0.0");
    put_literal(out, 41, "1.0");
    put_literal(out, 50, "0.0");
    put_literal(out, 71, "0");
    put_literal(out, 42, "3.5");
    put_literal(out, 3, "txt");
    put_literal(out, 4, style.bigFont);
  }
  put_literal(out, 0, "ENDTAB");
  put_literal(out, 0, "ENDSEC");

  put_literal(out, 0, "SECTION");
  put_literal(out, 2, "BLOCKS");
  put_literal(out, 0, "ENDSEC");
  return out;
}

int DxfOut::Close() {
  if (closed_) return closeResult_;
  // Set before the writing starts, so a failed close is final too: a later call returns the stored
  // 0 and does not try again.
  closed_ = true;
  put_literal(entities_, 0, "ENDSEC");
  put_literal(entities_, 0, "EOF");
  // By default the file goes to the suite's private temporary folder: a
  // fixed name in the shared one could be anybody's.
  if (outName_.empty())
    outName_ = Get_Quenta_tmp() + (kind_ == '2' ? L"DXF_2d.dxf" : L"DXF_3d.dxf");
  platform::SharedFile file;
  // The order of the chain is the order of the file, and the first failure skips the rest. close()
  // belongs to the condition because the file counts as written only when that succeeds as well.
  const bool written =
      file.open(outName_, platform::FileAccess::replace) == platform::OpenResult::opened &&
      file.write(HeaderAndTables()) && copy_file(spill_.get(), spilled_, file) &&
      file.write(entities_) && file.close();
  if (!written) file.abandon();
  entities_.clear();
  // clear() alone keeps the capacity; this asks for the memory back while the writer still exists.
  entities_.shrink_to_fit();
  spill_.reset();
  closeResult_ = written ? 1 : 0;
  return closeResult_;
}
