// The qpx writer. The text is built as bytes: numbers straight from the
// shared number texts, strings (layers, texts, fonts, the program path) in
// UTF-8, so that a model of only ASCII characters is already its code page
// 932 file and only a model with other characters is converted once.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "formats/native/qpx_text.h"
#include "foundation/charset.h"
#include "foundation/number_text.h"
#include "foundation/suite_folders.h"
#include "foundation/text_escape.h"
#include "foundation/text_file.h"
#include "model/parts_array.h"
#include "model/parts_members.h"

namespace {

// Collects the file as one growing byte vector. The separators belong to the helpers: the Sp
// variants end with a blank, quoted strings and groups with a quote and a blank, so callers add
// only tags and line ends.
class QpxOut {
 public:
  std::vector<char> text;

  void Raw(std::string_view s) { text.insert(text.end(), s.begin(), s.end()); }
  void Int(std::int64_t v) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room. It writes no terminator; the length comes from the returned end pointer.
    char buf[24];
    Raw(std::string_view(buf, std::size_t(std::to_chars(buf, buf + sizeof buf, v).ptr - buf)));
  }
  void Real(double v) {
    char buf[kPutToStringRoom];
    Raw(std::string_view(buf, std::size_t(Put_ToString(buf, v, 15) - buf)));
  }
  // Values each followed by one blank.
  void IntSp(std::int64_t v) {
    Int(v);
    text.push_back(' ');
  }
  void RealSp(double v) {
    Real(v);
    text.push_back(' ');
  }
  void Quoted(const std::wstring& s) {
    text.push_back('"');
    Raw(To_UTF8(s.c_str()));
    Raw("\" ");
  }
  void EndLine() { Raw("\r\n"); }

  // A double-quoted group of values, each followed by a blank.
  template <typename Range, typename Put>
  void Group(const Range& values, Put put) {
    text.push_back('"');
    for (const auto& v : values) put(v);
    Raw("\" ");
  }
  // The values 3 and 5 become "3 5 " with a blank inside the closing quote and another after it;
  // an empty range still writes its pair of quotes, so the field keeps its place.
  void IntGroup(const auto& values) {
    Group(values, [this](auto v) { IntSp(std::int64_t(v)); });
  }
  void P3Group(const P3& p) {
    text.push_back('"');
    RealSp(p.x);
    RealSp(p.y);
    RealSp(p.z);
    Raw("\" ");
  }
  // One value of a single-quoted group.
  void SqInt(std::int64_t v) {
    text.push_back('\'');
    Int(v);
    Raw("' ");
  }
  void SqReal(double v) {
    text.push_back('\'');
    Real(v);
    Raw("' ");
  }
};

// Opens a block: count, auto-grow as 1 or 0, tag, line end. The count is written before the
// elements, so the caller must follow it with exactly one line per element.
template <typename A>
void block_head(QpxOut& out, const A& array, std::string_view tag) {
  out.IntSp(array.GetCount());
  out.IntSp(array.GetAutoGrow() ? 1 : 0);
  out.Raw(tag);
  out.EndLine();
}

// Leaves the line open, because text_h_line goes on with more fields on the same line; block()
// ends it in both cases.
void text_line(QpxOut& out, const Text& t) {
  out.IntSp(t.GetPoint());
  out.Quoted(MultiLineToItem(t.GetText().c_str()));
}

void text_h_line(QpxOut& out, const TextH& t) {
  text_line(out, t);
  out.RealSp(t.GetWidth());
  out.RealSp(t.GetHeight());
  out.RealSp(t.GetIncX());
  out.RealSp(t.GetIncY());
  out.Quoted(t.GetFont());
  out.IntSp(t.IsChangeScale());
  // The outline is one double-quoted group holding a single-quoted x y pair per point. Its closing
  // quote gets no blank, as it is the last field before the line end.
  const P2A outline = t.GetExtent();
  out.Raw("\"");
  for (int i = 0; i < outline.GetCount(); ++i) {
    const P2 p = outline.GetAt(i);
    out.Raw("'");
    out.RealSp(p.x);
    out.RealSp(p.y);
    out.Raw("' ");
  }
  out.Raw("\"");
}

// False for a face with fewer edge numbers than vertices.
bool face_block(QpxOut& out, const FaceA& faces) {
  block_head(out, faces, ";\tFaceA\t");
  for (const Face& f : faces.Elements()) {
    // first() below takes as many edge numbers as the face has vertices, so a face with fewer must
    // stop here. What is already written of the block is dropped with the rest of the text.
    if (f.GetCountE() < f.GetCountV()) return false;
    out.IntSp(f.GetCountV());
    out.IntSp(f.GetCountV());
    out.IntSp(f.GetCountE());
    out.IntGroup(f.VertNos());
    // Surplus edge numbers are cut off: a triangle holding 4 of them writes the counts 3 3 4 and
    // then three edge numbers.
    out.IntGroup(f.EdgeNos().first(f.VertNos().size()));
    out.IntSp(f.IsPaint());
    out.IntSp(f.GetMPntNo());
    out.EndLine();
  }
  return true;
}

void point_block(QpxOut& out, const PointA& points) {
  block_head(out, points, ";\tPointA\t");
  for (const Point& p : points.Elements()) {
    out.IntSp(p.GetPntNo());
    out.IntSp(p.IsSharp());
    out.IntSp(p.GetMPntNo());
    out.IntGroup(p.EdgeNos());
    out.EndLine();
  }
}

// The line callback writes only the fields of one element; the line end is added here, so a
// callback that ended its own line would leave blank lines in the block.
template <typename A, typename Line>
void block(QpxOut& out, const A& array, std::string_view tag, Line line) {
  block_head(out, array, tag);
  for (const auto& e : array.Elements()) {
    line(out, e);
    out.EndLine();
  }
}

void style_line(QpxOut& out, const Parts1& part) {
  // The cast writes colours as signed 32-bit numbers, so 0xFFFFFFFF comes out as -1. Colour and
  // style are written here and again inside the first group below.
  out.IntSp(std::int32_t(part.GetPColor()));
  out.IntSp(part.GetPStyle());
  out.Quoted(part.GetLayer());
  out.Raw("\"");
  out.SqInt(part.GetPStyle());
  out.SqReal(part.GetPWidth());
  out.SqInt(std::int32_t(part.GetPColor()));
  out.SqReal(part.GetUWidth());
  out.SqReal(part.GetULength());
  // Closes one double-quoted group and opens the next. The line holds three groups, of five, three
  // and three single-quoted values.
  out.Raw("\" \"");
  out.SqInt(part.GetBStyle());
  out.SqInt(std::int32_t(part.GetBColor()));
  out.SqInt(part.GetBHatch());
  out.Raw("\" \"");
  out.SqReal(part.GetHWidth());
  out.SqInt(part.GetIncline());
  out.SqReal(part.GetInterval());
  out.Raw("\" ");
  out.EndLine();
}

void part_line(QpxOut& out, const Parts& part) {
  const Eye eye = part.GetEye();
  out.IntSp(eye.GetType());
  out.P3Group(eye.eye);
  const E6 extent = part.GetExtent();
  out.P3Group(extent.min);
  out.P3Group(extent.max);
  out.IntGroup(part.RealFlags());
  out.IntSp(part.GetType());
  out.IntSp(part.GetCCS_Count());
  out.EndLine();
}

// The order of the blocks is part of the format: FaceA stands three times, TextA and PointA twice,
// so a tag alone does not tell which list follows. Empty lists still write their head line.
bool part_text(QpxOut& out, const Parts1& part) {
  style_line(out, part);
  part_line(out, part);
  const P3A& positions = part.Positions();
  block_head(out, positions, ";\tP3A_\t");
  for (int i = 0; i < positions.GetCount(); ++i) {
    const P3 p = positions.GetAt(i);
    out.RealSp(p.x);
    out.RealSp(p.y);
    out.RealSp(p.z);
    out.EndLine();
  }
  block(out, part.Names(), ";\tTextA\t", text_line);
  block(out, part.Lines(), ";\tLineA\t", [](QpxOut& o, const Line1& l) {
    o.IntSp(l.GetLineS());
    o.IntSp(l.GetLineE());
  });
  block(out, part.Circles(), ";\tCircleA\t", [](QpxOut& o, const Circle& c) {
    o.IntSp(c.GetCenter());
    o.RealSp(c.GetRadius());
    o.IntSp(c.IsPaint());
    o.IntSp(c.GetArcS());
    o.IntSp(c.GetArcE());
  });
  // The calls both write and test. Evaluation from left to right gives the order polylines,
  // splines, faces, and the first failure skips the remaining blocks.
  if (!face_block(out, part.Polylines()) || !face_block(out, part.Splines()) ||
      !face_block(out, part.Faces())) {
    return false;
  }
  block(out, part.Edges(), ";\tEdgeA\t", [](QpxOut& o, const Edge1& e) {
    o.IntSp(e.GetLineS());
    o.IntSp(e.GetLineE());
    o.IntSp(e.GetType());
    o.IntSp(e.GetFaceNoL());
    o.IntSp(e.GetFaceNoR());
    o.IntSp(e.IsSharp());
    o.IntSp(e.GetMPntNo());
  });
  point_block(out, part.Points());
  block(out, part.Texts(), ";\tTextA\t", text_line);
  block(out, part.TextsH(), ";\tTextHA\t", text_h_line);
  block(out, part.TextsV(), ";\tTextVA\t", text_h_line);
  point_block(out, part.Vertices());
  return true;
}

// The text in bytes (strings in UTF-8); false for a face it cannot write.
bool model_text(const PartsA& model, const std::wstring& program, std::vector<char>& text) {
  QpxOut out;
  // Room for the usual line lengths, so that a large text is not copied as
  // it grows; pages are only touched as they are written.
  std::size_t elements = 0;
  for (const Parts1& part : model.PartList()) {
    elements += std::size_t(part.GetPositionCount()) + part.GetFaceCount() + part.GetEdgeCount() +
                part.GetVertexCount() + part.GetLineCount() + part.GetPolylineCount();
  }
  // Only an estimate: 1000 elements reserve 64256 bytes. Circles, splines, points and texts are
  // not counted, and the vector grows past the reserve when it has to.
  out.text.reserve(256 + 64 * elements);
  out.IntSp(model.GetCount());
  out.IntSp(PartsMembers::AutoGrow(model));
  out.Raw(";\tPartsA\t\t\tExporter  Ver.");
  out.Raw(To_UTF8(PartsA::GetCurrentVerStr().c_str()));
  out.Raw("\t\"");
  out.Raw(To_UTF8(program.c_str()));
  out.Raw("\"");
  out.EndLine();
  for (const Parts1& part : model.PartList()) {
    if (!part_text(out, part)) return false;
  }
  // Handed over only after every part succeeded, so the caller's vector is unchanged when the
  // result is false.
  text = std::move(out.text);
  return true;
}

}  // namespace

std::wstring PartsA_ExportTxt(const PartsA& model) {
  return PartsA_ExportTxt(model, GetModuleFileNameW());
}

std::wstring PartsA_ExportTxt(const PartsA& model, const std::wstring& program) {
  std::vector<char> text;
  // An empty string stands for failure; a successful text has at least the header line.
  if (!model_text(model, program, text)) return {};
  return UTF8_To_ws(text.data(), int(text.size()));
}

bool PartsA_ExportTxtBytes(const PartsA& model, const std::wstring& program,
                           std::vector<char>& bytes) {
  // Cleared before anything can fail, so a false result leaves the caller no bytes from an earlier
  // use.
  bytes.clear();
  std::vector<char> text;
  if (!model_text(model, program, text)) return false;
  // In UTF-8 every byte of a character outside ASCII is 0x80 or above, as C3 A9 for é, so looking
  // at single bytes is enough. Without the cast a signed char would make such bytes negative and
  // pass the test.
  const bool ascii =
      std::all_of(text.begin(), text.end(), [](char c) { return std::uint8_t(c) < 0x80; });
  if (ascii) {
    bytes = std::move(text);
  } else {
    SaveText(bytes, UTF8_To_ws(text.data(), int(text.size())), 0);
  }
  return true;
}
