#include "formats/obj_mqo_ply_ac3d/obj_pieces.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "formats/obj_mqo_ply_ac3d/text_scan.h"

using namespace text_scan;

namespace obj {
namespace {

// A field's leading number as ReadLeadingInt reads it; *word moves past
// it. Nearly every file numbers with at most nine digits and no sign, read
// here without the general reader's checks.
std::int32_t LeadingNumber(std::string_view* word) {
  constexpr std::size_t kPlain = 9;
  const std::size_t size = std::min(word->size(), kPlain + 1);
  std::uint32_t value = 0;
  std::size_t k = 0;
  for (; k < size; ++k) {
    const unsigned digit = unsigned((*word)[k]) - unsigned('0');
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  if (k == 0 || k > kPlain) return ReadLeadingInt(word);
  word->remove_prefix(k);
  return std::int32_t(value);
}

// The lines of a piece and the words of each, as Lines and NextWord give
// them (a line ends at LF, CR or CR LF, and within it only spaces and TABs
// are blanks), in loops the compiler sees whole: the geometry passes go
// through every byte of the file twice.
class LineScan {
 public:
  explicit LineScan(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

  // Whether a line starts where the last one ended.
  bool More() const { return m_at != m_end; }
  // Past the blanks before the line's next word; whether there is one.
  bool SkipBlanks() {
    while (m_at != m_end && (*m_at == ' ' || *m_at == '\t')) ++m_at;
    return m_at != m_end && !LineEnd(*m_at);
  }
  const char* At() const { return m_at; }
  // The line's next word; empty at its end.
  std::string_view Word() {
    SkipBlanks();
    const char* const word = m_at;
    while (m_at != m_end && !IsBlank(*m_at)) ++m_at;
    return {word, std::size_t(m_at - word)};
  }
  // Moves to the line's end; where it is.
  const char* ToLineEnd() {
    while (m_at != m_end && !LineEnd(*m_at)) ++m_at;
    return m_at;
  }
  // Moves past the rest of the line and its end.
  void EndLine() {
    if (ToLineEnd() == m_end) return;
    const bool cr = *m_at++ == '\r';
    if (cr && m_at != m_end && *m_at == '\n') ++m_at;
  }

 private:
  static bool LineEnd(char c) { return c == '\n' || c == '\r'; }

  const char* m_at;
  const char* const m_end;
};

// A face's corners (file numbers, from raw on) made zero-based and checked
// against the counts, written from out on (which may be raw itself): a corner without
// a position read so far is dropped, and so is a face that named corners
// and kept none. The number of corners written.
std::size_t ResolveFace(CornerList& corners, std::size_t raw, std::size_t size, const Counts& c,
                        std::size_t out) {
  std::size_t kept = 0;
  for (std::size_t k = 0; k < size; ++k) {
    const VL3 corner = corners[raw + k];
    const std::int32_t p = FromFileNumber(corner.x, c.positions);
    if (p < 0 || std::size_t(p) >= c.positions) continue;
    corners.Set(out + kept++, VL3(p, WithinOrNone(FromFileNumber(corner.y, c.normals), c.normals),
                                  WithinOrNone(FromFileNumber(corner.z, c.texUV), c.texUV)));
  }
  return kept;
}

// The statements that act on the parts and the materials; the geometry
// is read apart from them.
bool IsPartStatement(std::string_view key) {
  return key == "o" || key == "g" || key == "usemtl" || key == "l" || key == "mtllib" ||
         key == "newmtl" || key == "Kd" || key == "map_Kd";
}

}  // namespace

// The fields of one corner word v/vt/vn as the file numbers them, 0 for an
// empty or missing field: (position, normal, texture coordinate).
VL3 CornerOf(std::string_view word) {
  std::array<std::int32_t, 3> field{};
  // A word holds no blanks; what follows a field's digits up to its '/'
  // is not read.
  for (std::size_t k = 0; k < 3 && !word.empty(); ++k) {
    field[k] = LeadingNumber(&word);
    const std::size_t slash = !word.empty() && word[0] == '/' ? 0 : word.find('/');
    word = slash == std::string_view::npos ? std::string_view() : word.substr(slash + 1);
  }
  return {field[0], field[2], field[1]};
}

void Piece::Count(const Flavour& f) { Scan<false>(f, nullptr); }

void Piece::Parse(const Flavour& f, FileLists& lists) { Scan<true>(f, &lists); }

void Piece::Resolve(FileLists& lists) {
  std::uint32_t* const faceEnds = lists.faceEnds.data() + faceAt;
  std::size_t run = 0;
  std::size_t statement = 0;
  std::size_t first = 0;
  std::size_t kept = 0;
  std::size_t keptFaces = 0;
  for (std::size_t face = 0; face < faces; ++face) {
    while (run + 1 < runs.size() && runs[run + 1].face <= face) ++run;
    for (; statement < statements.size() && statements[statement].faces <= face; ++statement)
      statements[statement].faces = keptFaces;
    const std::size_t end = faceEnds[face];
    const std::size_t before = kept;
    kept += ResolveFace(lists.corners, cornerAt + first, end - first, at + runs[run].counts,
                        cornerAt + kept);
    if (kept > before || end == first) faceEnds[keptFaces++] = std::uint32_t(kept);
    first = end;
  }
  for (; statement < statements.size(); ++statement) statements[statement].faces = keptFaces;
  corners = kept;
  faces = keptFaces;
}

template <bool kStore>
void Piece::Scan(const Flavour& f, FileLists* lists) {
  Counts n;
  std::size_t face = 0;
  std::size_t corner = 0;
  std::size_t lineNumber = 0;
  LineScan in(text);
  const auto word = [&in] { return in.Word(); };
  for (; in.More(); in.EndLine(), ++lineNumber) {
    if (!in.SkipBlanks() || *in.At() == '#') continue;
    const char* const line = in.At();
    const std::string_view key = in.Word();
    if (key == "v") {
      if (!in.SkipBlanks()) continue;
      if constexpr (kStore)
        lists->positions[at.positions + n.positions] = ReadNumbers<V3, 3>(word, f);
      ++n.positions;
    } else if (key == "vt") {
      if (!in.SkipBlanks()) continue;
      if constexpr (kStore) lists->texUV[at.texUV + n.texUV] = ReadNumbers<V2, 2>(word, f);
      ++n.texUV;
    } else if (key == "vn") {
      if (!in.SkipBlanks()) continue;
      if constexpr (kStore) lists->normals[at.normals + n.normals] = ReadNumbers<V3, 3>(word, f);
      ++n.normals;
    } else if (key == "f") {
      if constexpr (kStore) {
        if (runs.empty() || runs.back().counts.positions != n.positions ||
            runs.back().counts.normals != n.normals || runs.back().counts.texUV != n.texUV)
          runs.push_back({face, n});
      }
      for (std::string_view w = in.Word(); !w.empty(); w = in.Word()) {
        if constexpr (kStore) lists->corners.Set(cornerAt + corner, CornerOf(w));
        ++corner;
      }
      if constexpr (kStore) lists->faceEnds[faceAt + face] = std::uint32_t(corner);
      ++face;
    } else if (kStore && IsPartStatement(key)) {
      const std::string_view whole(line, std::size_t(in.ToLineEnd() - line));
      statements.push_back({whole, lineNumber, face, n});
    }
  }
  read = n;
  faces = face;
  corners = corner;
  lines = lineNumber;
}

// The whole text read piece by piece on all processors into the file-wide
// lists: each piece counted, then read into its place, its faces numbered
// against the counts before it, and last the faces closed up where a
// piece dropped any. Face ends then count from the file's first corner.
std::vector<Piece> ReadPieces(std::string_view text, const Flavour& f, FileLists& lists) {
  std::vector<Piece> pieces;
  for (std::string_view piece : LinePieces(text)) pieces.emplace_back().text = piece;
  const std::int64_t count = std::int64_t(pieces.size());
#pragma omp parallel for schedule(dynamic, 1)
  for (std::int64_t i = 0; i < count; ++i) pieces[std::size_t(i)].Count(f);
  Counts total;
  std::size_t faces = 0;
  std::size_t corners = 0;
  for (Piece& piece : pieces) {
    piece.at = total;
    piece.faceAt = faces;
    piece.cornerAt = corners;
    total = total + piece.read;
    faces += piece.faces;
    corners += piece.corners;
  }
  lists.positions.resize(total.positions);
  lists.normals.resize(total.normals);
  lists.texUV.resize(total.texUV);
  lists.corners = CornerList(corners, total.normals == 0 && total.texUV == 0);
  lists.faceEnds.resize(faces);
#pragma omp parallel for schedule(dynamic, 1)
  for (std::int64_t i = 0; i < count; ++i) {
    Piece& piece = pieces[std::size_t(i)];
    piece.Parse(f, lists);
    piece.Resolve(lists);
  }
  std::size_t face = 0;
  std::size_t corner = 0;
  for (Piece& piece : pieces) {
    if (piece.cornerAt != corner) lists.corners.MoveDown(piece.cornerAt, piece.corners, corner);
    for (std::size_t k = 0; k < piece.faces; ++k)
      lists.faceEnds[face + k] = std::uint32_t(lists.faceEnds[piece.faceAt + k] + corner);
    piece.faceAt = face;
    piece.cornerAt = corner;
    face += piece.faces;
    corner += piece.corners;
  }
  lists.corners.Shorten(corner);
  lists.faceEnds.resize(face);
  return pieces;
}

// The statements' lines copied out of the text, each statement's line now
// pointing into the copy: the rest of the text is not read again, and the
// file-wide lists made from the pieces can take its room.
std::vector<char> OwnStatementLines(std::vector<Piece>& pieces) {
  std::size_t size = 0;
  for (const Piece& piece : pieces) {
    for (const Piece::Statement& st : piece.statements) size += st.line.size();
  }
  std::vector<char> lines(size);
  std::size_t at = 0;
  for (Piece& piece : pieces) {
    piece.text = {};
    for (Piece::Statement& st : piece.statements) {
      std::copy(st.line.begin(), st.line.end(), lines.begin() + std::ptrdiff_t(at));
      st.line = std::string_view(lines.data() + at, st.line.size());
      at += st.line.size();
    }
  }
  return lines;
}

// Calls each(line) for the statements of the pieces in order (as
// ForEachStatement does for a text).
void ForEachPieceStatement(const std::vector<Piece>& pieces,
                           const std::function<bool(std::string_view)>& each) {
  for (const Piece& piece : pieces) {
    for (const Piece::Statement& st : piece.statements) {
      if (!each(st.line)) return;
    }
  }
}

std::size_t CountLines(const std::vector<Piece>& pieces) {
  std::size_t n = 0;
  for (const Piece& piece : pieces) n += piece.lines;
  return n;
}

}  // namespace obj
