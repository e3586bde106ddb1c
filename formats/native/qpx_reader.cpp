// The qpx reader. The file is read once into bytes (a file with a byte-order
// mark or with bytes beyond ASCII is decoded and held in UTF-8), cut into
// line views at CR LF, and every value parsed from its view in place.
//
// Framing follows the form exactly, also for texts the writer does not make:
// a block is its header line and as many lines as the header's first value
// says; the next block starts where the header's leading integer points;
// joining a part's lines and a block's lines again drops every empty line
// but the first, so a hand-made file with empty lines frames as it always
// has.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/native/qpx_text.h"
#include "foundation/charset.h"
#include "foundation/number_text.h"
#include "foundation/text_escape.h"
#include "foundation/text_file.h"
#include "model/parts_array.h"
#include "model/parts_members.h"

namespace {

using Lines = std::vector<std::string_view>;
// Lines framed from a text: a run of its own lines or a joined copy.
using LineSpan = std::span<const std::string_view>;

// The lines at every CR LF; the rest after the last one only when not empty.
Lines cut_lines(std::string_view text) {
  Lines lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find("\r\n", start);
    if (at == std::string_view::npos) break;
    lines.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool is_separator(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// The tokens of a line: cut at blank, CR and LF; a token that begins with a
// quote runs to the next quote of its kind; two separators in a row give an
// empty token; a trailing separator gives none.
class Tokens {
 public:
  explicit Tokens(std::string_view line) : line(line) {}

  bool Next(std::string_view& token) {
    if (pos >= line.size()) return false;
    std::size_t from = pos;
    const char c = line[pos];
    if (c == '"' || c == '\'') {
      const std::size_t close = line.find(c, pos + 1);
      if (close == std::string_view::npos) return Last(token);
      from = close + 1;
    }
    std::size_t sep = from;
    while (sep < line.size() && !is_separator(line[sep])) ++sep;
    if (sep >= line.size()) return Last(token);
    token = line.substr(pos, sep - pos);
    pos = sep + 1;
    return true;
  }

  // The next token, or nothing (a missing field).
  bool Field(std::string_view& token) {
    token = {};
    return Next(token);
  }

 private:
  bool Last(std::string_view& token) {
    token = line.substr(pos);
    pos = line.size();
    return !token.empty();
  }

  std::string_view line;
  std::size_t pos = 0;
};

std::string_view trim_quotes(std::string_view s) {
  if (s.size() >= 2 && s.front() == s.back() && (s.front() == '"' || s.front() == '\'')) {
    return s.substr(1, s.size() - 2);
  }
  return s;
}

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Leading white space, a sign and decimal digits, saturating at the 32-bit
// limits; 0 when there are no digits.
std::int32_t to_int(std::string_view s) {
  const char* p = s.data();
  const char* const end = p + s.size();
  while (p < end && is_space(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  // Digits past the 32-bit range only keep the value saturated.
  constexpr std::int64_t kCap = std::int64_t(1) << 32;
  std::int64_t v = 0;
  for (; p < end && static_cast<unsigned char>(*p - '0') < 10; ++p) {
    if (v < kCap) v = v * 10 + (*p - '0');
  }
  if (negative) v = -v;
  return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max()));
}

double to_real(std::string_view s) { return ttod(s.data(), s.data() + s.size(), nullptr); }

std::wstring to_wide(std::string_view s) { return UTF8_To_ws(s.data(), int(s.size())); }

// Field readers: the token at the next place, or the value assumed when the
// line has no more fields.
std::int32_t int_field(Tokens& t, std::int32_t missing) {
  std::string_view tok;
  return t.Field(tok) ? to_int(tok) : missing;
}

double real_field(Tokens& t) {
  std::string_view tok;
  return t.Field(tok) ? to_real(tok) : 0.0;
}

// The items of a quoted group, each with its own quotes removed.
void group_items(std::string_view token, std::vector<std::string_view>& items) {
  items.clear();
  Tokens inner(trim_quotes(token));
  std::string_view item;
  while (inner.Next(item)) items.push_back(trim_quotes(item));
}

std::vector<std::string_view> group_items(std::string_view token) {
  std::vector<std::string_view> items;
  group_items(token, items);
  return items;
}

// The integers of a quoted group, in order.
void group_ints(std::string_view token, std::vector<std::int32_t>& values) {
  values.clear();
  Tokens inner(trim_quotes(token));
  std::string_view item;
  while (inner.Next(item)) values.push_back(to_int(trim_quotes(item)));
}

// Reused lists of a face line's groups.
struct FaceScratch {
  std::vector<std::int32_t> numbers;
  std::vector<std::int32_t> verts;
  std::vector<std::int32_t> edges;
};

P3 p3_group(Tokens& t) {
  std::string_view tok;
  if (!t.Field(tok)) return P3(0, 0, 0);
  Tokens inner(trim_quotes(tok));
  const double x = real_field(inner);
  const double y = real_field(inner);
  return P3(x, y, real_field(inner));
}

std::wstring text_field(Tokens& t) {
  std::string_view tok;
  if (!t.Field(tok)) return {};
  return ItemToMultiLine(to_wide(trim_quotes(tok)).c_str());
}

std::wstring name_field(Tokens& t) {
  std::string_view tok;
  return t.Field(tok) ? to_wide(trim_quotes(tok)) : std::wstring();
}

Text text_record(std::string_view line) {
  Tokens t(line);
  const std::int32_t point = int_field(t, -1);
  return Text(point, text_field(t));
}

TextH text_h_record(std::string_view line) {
  Tokens t(line);
  const std::int32_t point = int_field(t, -1);
  std::wstring text = text_field(t);
  const double w = real_field(t);
  const double h = real_field(t);
  const double x = real_field(t);
  const double y = real_field(t);
  std::wstring font = name_field(t);
  TextH r(point, text, w, h, x, y, font, int_field(t, 0));
  std::string_view outline;
  if (t.Field(outline)) {
    P2A points;
    for (const std::string_view item : group_items(outline)) {
      Tokens xy(item);
      const double px = real_field(xy);
      points.Add(P2(px, real_field(xy)));
    }
    r.SetExtent(points);
  }
  return r;
}

// A face line; false for a count its line cannot hold.
bool face_record(std::string_view line, Face& face, FaceScratch& scratch) {
  Tokens t(line);
  int_field(t, 0);
  const std::int32_t nV = std::max(int_field(t, 0), 0);
  const std::int32_t nE = std::max(int_field(t, 0), 0);
  // A hand-made line may name more vertices than its group lists (they
  // read as -1), but never more than its own length.
  if (std::size_t(nV) > line.size() || std::size_t(nE) > line.size()) return false;
  std::string_view tok;
  auto& verts = scratch.verts;
  auto& edges = scratch.edges;
  verts.clear();
  edges.clear();
  if (t.Field(tok)) group_ints(tok, verts);
  if (t.Field(tok)) group_ints(tok, edges);
  auto& numbers = scratch.numbers;
  numbers.assign(std::size_t(nV), -1);
  std::copy_n(verts.begin(), std::min(verts.size(), numbers.size()), numbers.begin());
  const std::int32_t paint = int_field(t, 0);
  face = Face(numbers, paint);
  if (nE > nV) face.SetEdgeNo(nE - 1, 0);
  for (std::size_t i = 0; i < std::size_t(nV) && i < edges.size(); ++i) {
    face.SetEdgeNo(std::int32_t(i), edges[i]);
  }
  face.SetMPntNo(int_field(t, -1));
  return true;
}

Point point_record(std::string_view line) {
  Tokens t(line);
  const std::int32_t no = int_field(t, -1);
  const std::int32_t sharp = int_field(t, 0);
  const std::int32_t mid = int_field(t, -1);
  std::vector<std::int32_t> edges;
  std::string_view tok;
  if (t.Field(tok)) {
    group_ints(tok, edges);
  }
  Point p(no, sharp, std::move(edges));
  p.SetMPntNo(mid);
  return p;
}

// The lines of a joined text: every empty line but the first is dropped.
void append_joined(Lines& out, LineSpan lines, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (i == from || !lines[i].empty()) out.push_back(lines[i]);
  }
}

// A framed block: its lines, and where they start in the framed text when
// they are a run of it (npos for a joined copy or an empty block).
struct Block {
  LineSpan lines;
  std::size_t start = std::string_view::npos;
};

// Frames the block whose header is line i and moves i to the next block's
// header. The block is its run of lines when none of them is empty, else
// its joined lines copied into scratch. False for a header
// whose leading integer is negative behind a blank: it would send the next
// block back over lines already framed, which only a hostile file does.
bool frame_block(LineSpan lines, std::int64_t& i, Lines& scratch, Block& block) {
  block = Block();
  if (i < 0 || i >= std::int64_t(lines.size())) {
    ++i;
    return true;
  }
  const std::string_view head = lines[std::size_t(i)];
  Tokens t(head);
  const std::int32_t n = int_field(t, 0);
  if (n < 0) {
    ++i;
    return true;
  }
  const auto from = std::size_t(i);
  const auto to = std::size_t(std::min<std::int64_t>(i + n, std::int64_t(lines.size()) - 1)) + 1;
  const auto run = lines.subspan(from, to - from);
  if (std::none_of(run.begin(), run.end(), [](std::string_view l) { return l.empty(); })) {
    block = Block{lines.subspan(from, to - from), from};
  } else {
    scratch.clear();
    append_joined(scratch, lines, from, to);
    block.lines = scratch;
  }
  const std::int32_t lead = head.empty() ? 0 : to_int(head);
  i += std::int64_t(lead) + 1;
  return lead >= 0;
}

// One block into its array: the header's count and grow flag, then one
// line per element. False when the block holds fewer lines than its count.
template <typename A, typename Read>
bool read_block(LineSpan block, A& array, Read read) {
  array.Clear();
  if (block.empty()) return true;
  Tokens t(block[0]);
  const std::int32_t count = int_field(t, 0);
  array.SetAutoGrow(int_field(t, 0) != 0);
  if (count < 0 || std::size_t(count) >= block.size()) return count <= 0;
  array.SetSize(count);
  for (std::int32_t j = 0; j < count; ++j) {
    if (!read(block[std::size_t(j) + 1], array, j)) return false;
  }
  return true;
}

template <typename A, typename Record>
bool read_records(LineSpan block, A& array, Record record) {
  return read_block(block, array, [&](std::string_view line, A& a, std::int32_t j) {
    a[j] = record(line);
    return true;
  });
}

void style_line(std::string_view line, Parts1& part) {
  Tokens t(line);
  std::string_view tok;
  part.SetPColor(std::uint32_t(t.Field(tok) ? to_int(trim_quotes(tok)) : -1));
  part.SetPStyle(int_field(t, 0));
  part.SetLayer(name_field(t));
  if (t.Field(tok)) {
    const auto items = group_items(tok);
    const std::size_t n = items.size();
    if (n > 0) part.SetPStyle(to_int(items[0]));
    if (n > 1) part.SetPWidth(to_real(items[1]));
    if (n > 2) part.SetPColor(std::uint32_t(to_int(items[2])));
    if (n > 3) part.SetUWidth(to_real(items[3]));
    if (n > 4) part.SetULength(to_real(items[4]));
  }
  if (t.Field(tok)) {
    const auto items = group_items(tok);
    if (items.size() > 0) part.SetBStyle(to_int(items[0]));
    if (items.size() > 1) part.SetBColor(std::uint32_t(to_int(items[1])));
    if (items.size() > 2) part.SetBHatch(to_int(items[2]));
  }
  if (t.Field(tok)) {
    const auto items = group_items(tok);
    if (items.size() > 0) part.SetHWidth(to_real(items[0]));
    if (items.size() > 1) part.SetIncline(to_int(items[1]));
    if (items.size() > 2) part.SetInterval(to_real(items[2]));
  }
}

void part_line(std::string_view line, Parts& part) {
  Tokens t(line);
  Eye& eye = PartsMembers::EyeOf(part);
  eye.SetType(Eye::GetEyeType(char(int_field(t, 'P') & 0xFF)));
  eye = p3_group(t);
  const P3 min = p3_group(t);
  part.SetExtent(min, p3_group(t));
  std::string_view tok;
  auto& flags = PartsMembers::RealFlags(part);
  flags.clear();
  if (t.Field(tok)) {
    std::vector<std::int32_t> values;
    group_ints(tok, values);
    flags.assign(values.begin(), values.end());
  }
  const std::int32_t type = int_field(t, -1);
  PartsMembers::SetDivision(part, type, int_field(t, -1));
}

// One part's body: the part line, then the thirteen blocks framed anew.
bool part_body(LineSpan lines, Parts& part) {
  part.Clear();
  if (lines.empty()) return true;
  part_line(lines[0], part);
  std::int64_t i = 1;
  Lines joined;
  Block block;
  bool framed = true;
  const auto next = [&]() -> LineSpan {
    framed = frame_block(lines, i, joined, block) && framed;
    return block.lines;
  };
  P3A& positions = PartsMembers::Positions(part);
  bool ok = read_block(next(), positions, [](std::string_view line, P3A& a, std::int32_t j) {
    Tokens t(line);
    const double x = real_field(t);
    const double y = real_field(t);
    a.SetAt(j, P3(x, y, real_field(t)));
    return true;
  });
  ok = ok && read_records(next(), PartsMembers::Names(part), text_record);
  ok = ok && read_records(next(), PartsMembers::Lines(part), [](std::string_view line) {
         Tokens t(line);
         const std::int32_t s = int_field(t, -1);
         return Line1(s, int_field(t, -1));
       });
  ok = ok && read_records(next(), PartsMembers::Circles(part), [](std::string_view line) {
         Tokens t(line);
         const std::int32_t centre = int_field(t, -1);
         const double radius = real_field(t);
         const std::int32_t paint = int_field(t, 0);
         const std::int32_t s = int_field(t, -1);
         return Circle(centre, radius, paint, s, int_field(t, -1));
       });
  FaceScratch scratch;
  const auto faces = [&](FaceA& array) {
    return read_block(next(), array, [&](std::string_view line, FaceA& a, std::int32_t j) {
      return face_record(line, a[j], scratch);
    });
  };
  ok = ok && faces(PartsMembers::Polylines(part));
  ok = ok && faces(PartsMembers::Splines(part));
  ok = ok && faces(PartsMembers::Faces(part));
  ok = ok && read_records(next(), PartsMembers::Edges(part), [](std::string_view line) {
         Tokens t(line);
         const std::int32_t s = int_field(t, -1);
         const std::int32_t e = int_field(t, -1);
         const std::int32_t type = int_field(t, '-');
         const std::int32_t l = int_field(t, -1);
         const std::int32_t r = int_field(t, -1);
         Edge1 edge(s, e, type, l, r, int_field(t, 0));
         edge.SetMPntNo(int_field(t, -1));
         return edge;
       });
  ok = ok && read_records(next(), PartsMembers::Points(part), point_record);
  ok = ok && read_records(next(), PartsMembers::Texts(part), text_record);
  ok = ok && read_records(next(), PartsMembers::TextsH(part), text_h_record);
  ok = ok && read_records(next(), PartsMembers::TextsV(part), [](std::string_view line) {
         const TextH h = text_h_record(line);
         TextV v(h.GetPoint(), h.GetText(), h.GetWidth(), h.GetHeight(), h.GetIncX(), h.GetIncY(),
                 h.GetFont(), h.IsChangeScale());
         v.SetExtent(h.GetExtent());
         return v;
       });
  ok = ok && read_records(next(), PartsMembers::Vertices(part), point_record);
  return ok && framed;
}

// The lines every part takes at the least: style, part line and thirteen
// block headers.
constexpr std::int64_t kLinesPerPart = 15;

int import_text(PartsA& model, std::string_view text) {
  model.Clear();
  const Lines lines = cut_lines(text);
  if (lines.empty()) return 1;
  Tokens head(lines[0]);
  const std::int32_t n = int_field(head, 0);
  const std::int32_t grow = int_field(head, 0);
  if (n < 0 || std::int64_t(n) * kLinesPerPart > std::int64_t(lines.size()) - 1) return 0;
  std::vector<Parts1> parts(static_cast<std::size_t>(n));
  std::int64_t i = 1;
  Lines body;
  Lines scratch;
  Block block;
  const auto line_at = [&](std::int64_t k) {
    return k >= 0 && k < std::int64_t(lines.size()) ? lines[std::size_t(k)] : std::string_view();
  };
  for (Parts1& part : parts) {
    // The part's text as the framing joins it: the style line always, the
    // part line when not empty, then each block's joined lines; the body is
    // all but the style line, joined once more. A written part is one run
    // of lines without empty ones, which the body then is itself.
    style_line(line_at(i), part);
    const std::int64_t start = i + 1;
    std::int64_t runEnd = start + 1;
    bool copying = line_at(start).empty();
    body.clear();
    i += 2;
    for (int b = 0; b < 13; ++b) {
      if (!frame_block(lines, i, scratch, block)) return 0;
      if (block.lines.empty()) continue;
      if (!copying && std::int64_t(block.start) == runEnd) {
        runEnd += std::int64_t(block.lines.size());
        continue;
      }
      if (!copying) {
        copying = true;
        body.assign(lines.begin() + start, lines.begin() + runEnd);
      }
      for (const std::string_view line : block.lines) {
        if (body.empty() || !line.empty()) body.push_back(line);
      }
    }
    const LineSpan run =
        copying ? LineSpan(body)
                : LineSpan(lines).subspan(std::size_t(start), std::size_t(runEnd - start));
    if (!part_body(run, part)) return 0;
  }
  PartsMembers::SetParts(model, std::move(parts), grow);
  return 1;
}

}  // namespace

int PartsA_ImportTxt(PartsA& model, const std::wstring& text) {
  return import_text(model, To_UTF8(text.c_str()));
}

int PartsA_ImportTxtBytes(PartsA& model, std::string_view bytes) {
  const bool plain = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return std::uint8_t(c) < 0x80 && c != '\0'; });
  if (plain) return import_text(model, bytes);
  std::wstring text;
  LoadText(std::vector<char>(bytes.begin(), bytes.end()), text, 0);
  return import_text(model, To_UTF8(text.c_str()));
}
