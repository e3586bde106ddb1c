/*
 * Cuts a text into lines, classes each line by its first character and turns runs of lines into
 * spline patches or plain point records, which then become meshes or drawing models. On the qpl
 * path, PatchReader gathers degree, knots and control rows into patches, evaluate turns each patch
 * into a record list, and the list becomes parts. The qnp path has no patches: its lists go
 * straight from the lines to the model builder, which does the smoothing. Both paths read vertices
 * through qpl_ToVd4A, which moves the caller's line index, so each caller must know where that
 * index stops. A control block cut off by the end of the lines makes either reader return nothing.
 */
#include "formats/native/qpl_reader.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "formats/support/row_faces.h"
#include "foundation/number_text.h"
#include "foundation/progress.h"
#include "foundation/text_file.h"
#include "geometry/array_convert.h"
#include "model/parts_ops.h"
#include "model/polygon_list.h"

namespace {

// A fixed set rather than the locale's, so bytes above ASCII never count as white space.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

// The line as its class sees it: trimmed when it starts with white space.
std::string_view classified(std::string_view line) {
  // A line without leading white space keeps its trailing blanks; one made only of blanks becomes
  // empty and so classes as a comment.
  return (!line.empty() && is_space(line.front())) ? trim(line) : line;
}

// CR and LF are here because a text cut at CR LF can still hold a lone CR or LF inside a line; it
// then ends a field.
bool is_separator(char c) { return c == ',' || c == ';' || c == '\r' || c == '\n'; }

// The fields of a line, cut at every comma, semicolon, CR and LF; a field
// that starts with a quote runs past its closing quote. An empty last field
// is not a field.
class Fields {
 public:
  // The fields are views into the line, so its text must outlive them.
  explicit Fields(std::string_view line) : m_rest(line) {}

  // False means no field was delivered, and it stays false afterwards. "1,,2," gives "1", an empty
  // field and "2"; the empty rest after the last comma ends the line.
  bool Next(std::string_view* field) {
    if (m_done) return false;
    std::size_t end = 0;
    if (!m_rest.empty() && (m_rest[0] == '"' || m_rest[0] == '\'')) {
      // Only a quote at the very start of a field protects separators, and the quotes stay in the
      // field. Without a closing quote the field takes the whole rest of the line.
      const std::size_t close = m_rest.find(m_rest[0], 1);
      end = close == std::string_view::npos ? m_rest.size() : close + 1;
    }
    while (end < m_rest.size() && !is_separator(m_rest[end])) ++end;
    *field = m_rest.substr(0, end);
    if (end == m_rest.size()) {
      m_done = true;
      // The last field counts only when it holds something.
      return !field->empty();
    }
    // end lies on a separator here, so end + 1 never runs past the rest.
    m_rest.remove_prefix(end + 1);
    return true;
  }

 private:
  std::string_view m_rest;
  bool m_done = false;
};

// The size test comes before Next, so a very long line is cut only as far as the caller needs.
std::vector<std::string_view> fields_of(std::string_view line, std::size_t most) {
  std::vector<std::string_view> out;
  Fields fields(line);
  std::string_view f;
  while (out.size() < most && fields.Next(&f)) out.push_back(f);
  return out;
}

std::size_t field_count_below(std::string_view line, std::size_t limit) {
  return fields_of(line, limit).size();
}

// Both ends are passed because a view has no terminating NUL to stop at.
double number(std::string_view field) {
  return ttod(field.data(), field.data() + field.size(), nullptr);
}

// Leading blanks skipped, the longest digit prefix, 0 without one;
// saturating.
unsigned long count_of(std::string_view field) {
  // A sign is not a digit, so "-3" counts as 0.
  std::size_t i = 0;
  while (i < field.size() && is_space(field[i])) ++i;
  unsigned long v = 0;
  for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    const auto d = static_cast<unsigned long>(field[i] - '0');
    // The test runs before the multiplication, which could wrap. With a 32-bit long, 429496729
    // followed by 5 still fits as 4294967295, while a following 6 gives the maximum; once there,
    // further digits leave it unchanged.
    v = v > (~0UL - d) / 10 ? ~0UL : v * 10 + d;
  }
  return v;
}

Vector4<double> vertex_of(std::string_view line) {
  Vector4<double> v(0, 0, 0, 1);
  // The slots are filled in field order and the first missing field stops the loop, so "5,6"
  // becomes (5, 6, 0, 1). Fields after the fourth are ignored.
  double* slots[] = {&v.x, &v.y, &v.z, &v.w};
  Fields fields(line);
  std::string_view f;
  for (double* slot : slots) {
    if (!fields.Next(&f)) break;
    *slot = number(f);
  }
  return v;
}

// n and m of a control block header, or of a short point line standing
// for one ("12,3" reads as "C,12,3").
std::pair<unsigned long, unsigned long> block_size(std::string_view line, bool standIn) {
  const std::vector<std::string_view> f = fields_of(line, 3);
  const std::size_t first = standIn ? 0 : 1;
  const unsigned long n = f.size() > first ? count_of(f[first]) : 0;
  const unsigned long m = f.size() > first + 1 ? count_of(f[first + 1]) : 0;
  return {n, m};
}

// A point line that starts a record with fewer than three fields is a
// control block header.
bool is_stand_in_header(std::string_view line) { return field_count_below(line, 3) < 3; }

// w is dropped, not divided through.
std::vector<Vector3<double>> xyz(const std::vector<Vector4<double>>& row) {
  std::vector<Vector3<double>> out;
  out.reserve(row.size());
  for (const Vector4<double>& p : row) out.emplace_back(p.x, p.y, p.z);
  return out;
}

P3A p3a(const std::vector<Vector4<double>>& row) {
  P3A out;
  for (const Vector4<double>& p : row) out.Add(P3(p.x, p.y, p.z));
  return out;
}

// The progress bar follows the line the main loop takes, redrawn every
// 1024 lines.
class LineProgress {
 public:
  LineProgress(const wchar_t* text, std::size_t lines)
      : m_bar(text, std::uint32_t(std::min<std::size_t>(lines, UINT32_MAX))) {}
  // Runs on every way out of a reader, so the bar is reset after an early return as well.
  ~LineProgress() { m_bar.Reset(); }
  void At(std::size_t line) {
    if ((line & 0x3FF) == 0)
      m_bar.SetBarCount(std::uint32_t(std::min<std::size_t>(line, UINT32_MAX)));
  }

 private:
  MessageMFC m_bar;
};

// The patch being read and the control rows waiting for it.
class PatchReader {
 public:
  // Keeps a reference only: the lines must outlive the reader.
  explicit PatchReader(const QplLines& lines) : m_lines(lines) {}

  std::vector<BSP> Read() {
    if (m_lines.size() == 0) return {};
    LineProgress progress(L"qpl_To_BSP ...", m_lines.size());
    std::size_t i = 0;
    // Every branch moves i forward by at least one line, which is what ends the loop.
    while (i < m_lines.size()) {
      progress.At(i);
      const std::string_view line = classified(m_lines[i]);
      const char type = qpl_get_type(line);
      // Must be tested before the plain 'p' branch, or "12,3" would be read as a point instead of
      // a 12 by 3 block. Only the line that starts a run is tested; a short line further inside a
      // run is an ordinary vertex.
      if (type == 'p' && is_stand_in_header(line)) {
        i = Block(i, block_size(line, true));
      } else if (type == 'P' || type == 'L' || type == 'F') {
        // Rows still waiting go first, as a patch of their own.
        Flush();
        ++i;
        PLFList records = qpl_To_v_PLF(m_lines, &i, wchar_t(type));
        if (!records.empty()) {
          m_patch.SetPLF(std::move(records));
          Append();
        }
      } else if (type == 'C') {
        i = Block(i, block_size(line, false));
      } else if (type == 'M') {
        // Waiting rows were read under the previous degree, so they have to leave before the new
        // one is set.
        Flush();
        m_patch.SetDegree(qpl_To_Degree(line));
        ++i;
      } else if (type == 'T') {
        Flush();
        // Knots follow the same rule as the degree. With no rows waiting, the flush does nothing,
        // so a T line right after an M line keeps that degree.
        m_patch.SetKnot(qpl_To_Knot(line));
        ++i;
      } else if (type == 'p') {
        i = PointRun(i);
      } else {
        ++i;
      }
    }
    // No later line closes the rows of a surface at the end of the file, so they are flushed here.
    Flush();
    // A block cut off by the end of the file is a truncated file: nothing
    // of it is taken rather than a model missing its end.
    if (m_truncated) return {};
    // A member is not moved by a plain return, so the move is spelled out to avoid copying all
    // patches.
    return std::move(m_result);
  }

 private:
  // The patch joins the result, and a new one begins.
  void Append() {
    m_result.push_back(std::move(m_patch));
    // m_patch was just moved from; clearing it makes it usable for the next patch.
    m_patch.Clear();
  }

  void Flush() {
    // Leaving early keeps the degree and knots already set on m_patch for rows still to come.
    if (m_pending.empty()) return;
    m_patch.SetCP(std::move(m_pending));
    Append();
    m_pending.clear();
  }

  // Reads a block of n rows of m points, or one row of n points when m is 0, and returns the line
  // where the main loop goes on.
  std::size_t Block(std::size_t i, std::pair<unsigned long, unsigned long> nm) {
    Flush();
    const auto [n, m] = nm;
    if (n == 0) return i + 1;
    std::size_t j = i + 1;
    if (m == 0) {
      // The clamp keeps the count positive where long has 32 bits. A larger count could turn
      // negative, and -1 has its own meaning for qpl_ToVd4A.
      std::vector<Vector4<double>> row = qpl_ToVd4A(m_lines, &j, long(std::min(n, 0x7FFFFFFFUL)));
      // Nothing was read, so j already stands on the line that stopped the run, and the main loop
      // still has to see that line.
      if (row.empty()) return j;
      if (row.size() < n && j >= m_lines.size()) m_truncated = true;
      m_patch.SetCP({std::move(row)});
      Append();
      // A complete row leaves j on its last vertex, so the next line is one further.
      return j + 1;
    }
    unsigned long rows = 0;
    while (rows < n && j < m_lines.size()) {
      // Comment lines between the points are passed over because the count is not negative. For
      // "C,2,3", "M,3,3" and six points, the first pass stops at the M line without a vertex and
      // sets the degree; the next two passes read three points each.
      std::vector<Vector4<double>> row = qpl_ToVd4A(m_lines, &j, long(std::min(m, 0x7FFFFFFFUL)));
      if (row.size() < m && j >= m_lines.size()) m_truncated = true;
      if (!row.empty()) {
        m_pending.push_back(std::move(row));
        // Only rows with vertices count towards n, so degree and knot lines inside the block take
        // no row's place.
        ++rows;
      } else if (j < m_lines.size()) {
        const std::string_view line = classified(m_lines[j]);
        const char type = qpl_get_type(line);
        if (type == 'M') m_patch.SetDegree(qpl_To_Degree(line));
        if (type == 'T') m_patch.SetKnot(qpl_To_Knot(line));
      }
      ++j;
    }
    // The loop stops short of n rows only when the lines run out.
    if (rows < n) m_truncated = true;
    if (rows > 0) {
      // A block with no degree, neither before it nor inside it, gets degree 2 both ways. This has
      // to happen before the flush hands the patch over.
      if (m_patch.GetDegree() == Vector2<long>(0, 0)) m_patch.SetDegree({2, 2});
      Flush();
    }
    return j;
  }

  // What a loose run becomes depends on the degree in force: none gives plain records, a degree in
  // one direction a curve, and degrees in both directions one more row of a surface. Surface rows
  // wait in m_pending until an M, T or record line, a block header or the end flushes them.
  std::size_t PointRun(std::size_t i) {
    std::vector<Vector4<double>> run = qpl_ToVd4A(m_lines, &i, -1);
    if (run.empty()) return i + 1;
    const Vector2<long> degree = m_patch.GetDegree();
    if (degree == Vector2<long>(0, 0)) {
      // A loose run stands for its points and for the polyline through them.
      PLFList both;
      // The first record copies the run and the second takes it over, so the order of these two
      // lines matters.
      both.emplace_back(L'P', run);
      both.emplace_back(L'L', std::move(run));
      m_patch.SetPLF(std::move(both));
      Append();
    } else {
      m_pending.push_back(std::move(run));
      if (degree.y == 0) {
        // A curve of its own, keeping degree and knots for the next run;
        // its row does not stay behind in the patch.
        m_patch.SetCP(m_pending);
        m_result.push_back(m_patch);
        m_patch.SetCP({});
        m_pending.clear();
      }
    }
    return i;
  }

  // Not owned.
  const QplLines& m_lines;
  std::vector<BSP> m_result;
  // Collects degree and knots before its control rows arrive.
  BSP m_patch;
  V4Grid m_pending;
  // Once set it stays set, and Read then drops every patch, including those read completely.
  bool m_truncated = false;
};

// One control row is evaluated as a curve, several as a surface. The patch is not const because
// its own records may be moved out.
PLFList evaluate(BSP& patch) {
  PLFList out;
  const V4Grid& cp = patch.GetCP();
  if (cp.size() == 1) {
    const V4Row& row = cp[0];
    // Two divisions per control point: a row of 5 points asks for 10.
    const long div = 2 * long(row.size());
    const V4Row curve = patch.GetKnot1().empty()
                            ? b_spline(row, patch.GetOrder1(), div)
                            : b_spline_o(row, patch.GetKnot1(), patch.GetOrder1(), div);
    if (!curve.empty()) out.emplace_back(L'L', curve);
  } else if (!cp.empty()) {
    // The division count -1 leaves the choice to the spline's default.
    const V4Grid grid = patch.GetKnot1().empty()
                            ? b_spline(cp, patch.GetOrder1(), patch.GetOrder2(), -1)
                            : b_spline(cp, patch.GetKnot1(), patch.GetKnot2(), patch.GetOrder1(),
                                       patch.GetOrder2(), -1);
    std::vector<PointRow> rows;
    rows.reserve(grid.size());
    for (const V4Row& r : grid) rows.push_back(xyz(r));
    out = ToPLF(BuildFace(rows, true, true), L'F');
  }
  // Reached without control rows and also when the evaluation gave nothing.
  if (out.empty()) return patch.TakePLF();
  return out;
}

// k is the list's place counted from 1; it alone decides the colour.
Parts1 styled(Parts&& parts, std::size_t k) {
  Parts1 out;
  out = std::move(parts);
  out.SetLayer(L"");
  out.SetStyle(0);
  out.SetColor(qpl_color(k));
  return out;
}

}  // namespace

QplLines QplLines::Load(const std::wstring& path) {
  const std::vector<char> bytes = v_c_Load(path.c_str());
  if (bytes.size() >= 2 && ((std::uint8_t(bytes[0]) == 0xFF && std::uint8_t(bytes[1]) == 0xFE) ||
                            (std::uint8_t(bytes[0]) == 0xFE && std::uint8_t(bytes[1]) == 0xFF))) {
    std::wstring wide;
    LoadText(bytes, wide, 0);
    // Starting from '?' turns every non-ASCII unit into a character that is no digit, letter or
    // separator, so it cannot split a field or pass for a record letter.
    std::string narrow(wide.size(), '?');
    for (std::size_t i = 0; i < wide.size(); ++i) {
      if (wide[i] < 0x80) narrow[i] = char(wide[i]);
    }
    return FromText(std::move(narrow));
  }
  // Left in place, the mark would be the first character of the first line and make that line a
  // comment.
  const std::size_t skip = bytes.size() >= 3 && std::uint8_t(bytes[0]) == 0xEF &&
                                   std::uint8_t(bytes[1]) == 0xBB && std::uint8_t(bytes[2]) == 0xBF
                               ? 3
                               : 0;
  return FromText(std::string(bytes.begin() + std::ptrdiff_t(skip), bytes.end()));
}

QplLines QplLines::FromText(std::string text) {
  QplLines out;
  // The text ends at a NUL character, as the line cutter reads it.
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  // The text must be in its member before any line is cut, because the lines are views into that
  // storage.
  out.m_text = std::move(text);
  const std::string_view t = out.m_text;
  const std::size_t firstBreak = t.find("\r\n");
  // A CR LF at the very end of the text does not count as lying between lines. "a", LF, "b", CR,
  // LF is therefore cut at every CR and LF and gives "a", "b" and an empty line.
  const bool byCrLf = firstBreak != std::string_view::npos && firstBreak + 2 < t.size();
  std::size_t start = 0;
  while (start < t.size()) {
    std::size_t end;
    std::size_t next;
    if (byCrLf) {
      end = t.find("\r\n", start);
      next = end == std::string_view::npos ? t.size() : end + 2;
    } else {
      end = t.find_first_of("\r\n", start);
      next = end == std::string_view::npos ? t.size() : end + 1;
    }
    if (end == std::string_view::npos) end = t.size();
    // A last line without a line end is kept too.
    out.m_lines.push_back(t.substr(start, end - start));
    start = next;
  }
  return out;
}

char qpl_get_type_(char c) {
  // A leading decimal point is not in the set, so ".5,1,2" is a comment, not a point.
  if ((c >= '0' && c <= '9') || c == '+' || c == '-') return 'p';
  switch (c) {
    case 'P':
    case 'L':
    case 'F':
    case 'C':
    case 'M':
    case 'T':
      return c;
    default:
      return is_space(c) ? ' ' : 'n';
  }
}

char qpl_get_type(std::string_view line) {
  if (line.empty()) return 'n';
  const char type = qpl_get_type_(line.front());
  if (type != ' ') return type;
  const std::string_view t = trim(line);
  // The trimmed text cannot start with white space, so ' ' never reaches the caller.
  return t.empty() ? 'n' : qpl_get_type_(t.front());
}

std::vector<Vector4<double>> qpl_ToVd4A(const QplLines& lines, std::size_t* index, long count) {
  std::vector<Vector4<double>> out;
  // Most runs are a face's few corners.
  out.reserve(4);
  // A reference to the caller's index: every step taken here is seen there.
  std::size_t& i = *index;
  while (i < lines.size()) {
    const std::string_view line = classified(lines[i]);
    const char type = qpl_get_type(line);
    if (type == 'p') {
      out.push_back(vertex_of(line));
      // Returns before the step, so a full run leaves the index on its last vertex and the caller
      // must move on by itself.
      if (count >= 0 && long(out.size()) >= count) return out;
    } else if (type != 'n' || count == -1) {
      return out;
    }
    ++i;
  }
  return out;
}

PLFList qpl_To_v_PLF(const QplLines& lines, std::size_t* index, wchar_t letter) {
  PLFList out;
  std::size_t& i = *index;
  while (i < lines.size()) {
    std::vector<Vector4<double>> run = qpl_ToVd4A(lines, &i, -1);
    // Several comment lines in a row give empty runs, which make no records. An "F" header
    // followed by three runs with blank lines between them gives three faces.
    if (!run.empty()) out.emplace_back(letter, std::move(run));
    if (i >= lines.size() || qpl_get_type(lines[i]) != 'n') break;
    ++i;
  }
  return out;
}

Vector2<long> qpl_To_Degree(std::string_view line) {
  line = classified(line);
  if (qpl_get_type(line) != 'M') return {0, 0};
  const std::vector<std::string_view> f = fields_of(line, 3);
  const auto degree = [&f](std::size_t i) {
    // The cap is applied before the conversion to long, so a huge count cannot overflow it:
    // "M,40,3" gives (16, 3). A missing field gives 0, so "M,3" gives (3, 0), which marks a curve.
    return i < f.size() ? long(std::min<unsigned long>(count_of(f[i]), kMaxSplineDegree)) : 0L;
  };
  return {degree(1), degree(2)};
}

std::vector<std::vector<double>> qpl_To_Knot(std::string_view line) {
  line = classified(line);
  if (qpl_get_type(line) != 'T') return {};
  // The letter and two fields. The quotes hold a blank-separated list together as one field: T,"0
  // 0 1 1","0 1" gives the vectors 0 0 1 1 and 0 1.
  const std::vector<std::string_view> f = fields_of(line, 3);
  std::vector<std::vector<double>> out;
  for (std::size_t i = 1; i < f.size(); ++i) {
    std::string_view s = f[i];
    // The enclosing quotes, as often as they enclose the field.
    while (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) {
      s = s.substr(1, s.size() - 2);
    }
    std::vector<double> knots;
    std::size_t p = 0;
    while (p < s.size()) {
      while (p < s.size() && is_space(s[p])) ++p;
      std::size_t e = p;
      while (e < s.size() && !is_space(s[e])) ++e;
      if (e > p) knots.push_back(number(s.substr(p, e - p)));
      p = e;
    }
    if (!knots.empty()) out.push_back(std::move(knots));
  }
  return out;
}

std::vector<BSP> qpl_To_BSP(const std::wstring& path) { return qpl_To_BSP(QplLines::Load(path)); }

std::vector<BSP> qpl_To_BSP(const QplLines& lines) { return PatchReader(lines).Read(); }

PLFLists qpl_ToPLF(const std::wstring& path) { return qpl_ToPLF(qpl_To_BSP(path)); }

// Taken by value because evaluate may move records out of a patch.
PLFLists qpl_ToPLF(std::vector<BSP> patches) {
  PLFLists out;
  out.reserve(patches.size());
  // A patch that gives nothing still adds an empty list, so the later ones keep their place and
  // colour.
  for (BSP& patch : patches) out.push_back(evaluate(patch));
  return out;
}

GonsA qpl_ToGonsA(const std::wstring& path, bool line_to_face) {
  GonsA out = PLF_ToGonsA(qpl_ToPLF(path), line_to_face);
  out.SetName(path.c_str());
  return out;
}

PartsA qpl_ToPartsA(const std::wstring& path) {
  PartsA out = vv_PLF_ToPartsA(qpl_ToPLF(path));
  out.SetName(path.c_str());
  // A solid read without ridges gets the finish of a 3D model.
  PartsA_Fnc_MakeEdge(&out, 0);
  return out;
}

PLFLists qnp_To_PLF(const std::wstring& path) { return qnp_To_PLF(QplLines::Load(path)); }

// Uses the same line classes as PatchReader but carries no state between records: degree and knot
// lines fall to the last branch and are skipped.
PLFLists qnp_To_PLF(const QplLines& lines) {
  PLFLists out;
  if (lines.size() == 0) return out;
  LineProgress progress(L"qnp_To_PLF ...", lines.size());
  // A block cut off by the end of the file makes the file truncated.
  bool truncated = false;
  std::size_t i = 0;
  while (i < lines.size()) {
    progress.At(i);
    const std::string_view line = classified(lines[i]);
    const char type = qpl_get_type(line);
    const bool standIn = type == 'p' && is_stand_in_header(line);
    if (type == 'P' || type == 'L' || type == 'F') {
      ++i;
      PLFList records = qpl_To_v_PLF(lines, &i, wchar_t(type));
      if (!records.empty()) out.push_back(std::move(records));
    } else if (type == 'C' || standIn) {
      const auto [n, m] = block_size(line, standIn);
      std::size_t j = i + 1;
      if (n == 0) {
        i = j;
      } else if (m == 0) {
        std::vector<Vector4<double>> row = qpl_ToVd4A(lines, &j, long(std::min(n, 0x7FFFFFFFUL)));
        if (row.size() < n && j >= lines.size()) truncated = true;
        if (row.empty()) {
          i = j;
        } else {
          out.emplace_back().emplace_back(L'C', std::move(row));
          // Steps past the last vertex of a complete row, as PatchReader does.
          i = j + 1;
        }
      } else {
        PLFList rows;
        unsigned long r = 0;
        // Every pass counts towards n here, also one that another kind of line left without
        // vertices; only rows with vertices are kept.
        for (; r < n && j < lines.size(); ++r) {
          std::vector<Vector4<double>> row = qpl_ToVd4A(lines, &j, long(std::min(m, 0x7FFFFFFFUL)));
          if (row.size() < m && j >= lines.size()) truncated = true;
          if (!row.empty()) rows.emplace_back(L'C', std::move(row));
          ++j;
        }
        if (r < n) truncated = true;
        if (!rows.empty()) out.push_back(std::move(rows));
        i = j;
      }
    } else if (type == 'p') {
      std::vector<Vector4<double>> run = qpl_ToVd4A(lines, &i, -1);
      // Each loose run becomes a list of its own with a single record.
      out.emplace_back().emplace_back(L'p', std::move(run));
    } else {
      ++i;
    }
  }
  if (truncated) return {};
  return out;
}

PartsA qnp_ToPartsA(const std::wstring& path, int type, long div_c) {
  return qnp_ToPartsA(qnp_To_PLF(path), type, div_c);
}

PartsA qnp_ToPartsA(const PLFLists& lists, int type, long div_c) {
  PartsA out;
  for (std::size_t k = 1; k <= lists.size(); ++k) {
    const PLFList& list = lists[k - 1];
    if (list.empty()) continue;
    const std::size_t first = list.front().GetPoints().size();
    // Decided once, at the first non-empty list, and then kept for all the others because type is
    // no longer negative. 9 rows of 10 points make 90 and choose B-splines; 10 rows of 10 make 100
    // and stay unsmoothed.
    if (type < 0) type = list.size() * first < 100 ? 2 : 0;
    Parts parts;
    // The control points are set as points of the part whatever the smoothing.
    for (const PLF& row : list) parts.SetPoint(p3a(row.GetPoints()));
    if (list.size() == 1) {
      const V4Row& row = list.front().GetPoints();
      P3A line;
      if (type == 1) {
        for (const Vector3<double>& p : cardinal(xyz(row), div_c, 0.5)) line.Add(ToP3(p));
      } else {
        // The B-spline receives the points with w, which is dropped from its result; the cardinal
        // branch drops w beforehand.
        line = p3a(type == 2 ? b_spline(row, 4, div_c) : row);
      }
      parts.SetPolyline(line, 0);
    } else {
      V3Grid grid;
      if (type == 2) {
        V4Grid cp;
        for (const PLF& row : list) cp.push_back(row.GetPoints());
        for (const V4Row& r : b_spline(cp, 3, 3, div_c)) grid.push_back(xyz(r));
      } else {
        for (const PLF& row : list) grid.push_back(xyz(row.GetPoints()));
        if (type == 1) grid = cardinal(grid, div_c);
      }
      Parts_SetEdge(grid, &parts);
      Parts_AddFaces(BuildFace(grid, false, false), &parts);
    }
    Parts1 part = styled(std::move(parts), k);
    out.Add(std::move(part));
  }
  PartsA_Fnc_MakeEdge(&out, 0);
  return out;
}

PartsA vv_PLF_ToPartsA(const PLFLists& lists) {
  PartsA out;
  for (std::size_t k = 1; k <= lists.size(); ++k) {
    // Skipped after k has counted it, so the colours of the following parts do not shift.
    if (lists[k - 1].empty()) continue;
    out.Add(styled(v_PLF_ToParts(lists[k - 1]), k));
  }
  return out;
}

Parts v_PLF_ToParts(const PLFList& list) {
  Parts parts;
  for (const PLF& record : list) {
    if (!record.GetPoints().empty()) PLF_ToParts(record, &parts);
  }
  return parts;
}

bool PLF_ToParts(const PLF& record, Parts* parts) {
  if (record.Is_point()) {
    parts->SetPoint(p3a(record.GetPoints()));
  } else if (record.Is_line()) {
    parts->SetPolyline(p3a(record.GetPoints()), 0);
  } else if (record.Is_face()) {
    std::vector<P3> face;
    face.reserve(record.GetPoints().size());
    for (const Vector4<double>& p : record.GetPoints()) face.emplace_back(p.x, p.y, p.z);
    parts->SetFace(std::span<const P3>(face), 0);
  } else {
    // Nothing has been added to parts in this case; v_PLF_ToParts ignores the result and goes on
    // with the next record.
    return false;
  }
  return true;
}
