// What the readers and writers of OBJ, Metasequoia, PLY and AC3D share
// beyond bytes in and out: texture references resolved next to the model
// file, the quarter turns between the y-up files and the z-up models, the
// comment header at the top of a written file, and the renumbering that
// builds a part from file-wide lists without copying them.
#pragma once

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/support/export_header.h"
#include "formats/support/fixed_text.h"
#include "formats/support/text_out.h"
#include "formats/support/texture_path.h"
#include "foundation/number_text.h"
#include "geometry/exact_index.h"
#include "geometry/vector.h"
#include "model/gons.h"
#include "model/pgons.h"

// The texture file that a reference in the model file of `textures` names,
// as its FullPath (firstInTree) or Path resolve it; empty when no such file
// exists, so that the part stays untextured.
std::wstring ExistingTexture(TextureResolver& textures, const std::wstring& reference,
                             bool firstInTree);

// +90 degrees about x, from a y-up file into the model; -90 degrees back.
inline const Vector3<double> kTurnIn{1.5707963267948966, 0.0, 0.0};
inline const Vector3<double> kTurnOut{-1.5707963267948966, 0.0, 0.0};

// The parts' names as the vector-mesh writers write them: unique among the
// parts (GonsA_SetUniqueName), with control characters (and, for quoted
// names, double quotes) replaced.
std::vector<std::wstring> UniquePartNames(const GonsA& model, bool quoted);

// What the Metasequoia and AC3D writers put into a part's quoted name and
// texture reference, and its colour.
struct PartText {
  std::wstring name;
  std::wstring texture;  // the reference to write
  std::uint32_t color;
};
// The vector mesh's parts: unique names, texture references for outName
// (GetSaveTexturePath).
std::vector<PartText> PartTexts(const GonsA& model, const std::wstring& outName);
// The array mesh as those writers write it: a copy turned y-up, with unique
// names and texture coordinates where the first corner has none; *parts
// receives its texts (references by GetSaveTextureName).
d3D_PgonsA ArrayForWriting(const d3D_PgonsA& model, const std::wstring& outName,
                           std::vector<PartText>* parts);

// The header block's lines, each ended by CR LF.
void PutLines(TextOut& out, const std::vector<std::wstring>& lines);

// Lines made in place and handed to a text in large pieces: the writers'
// big files have millions of lines of a dozen short pieces each, and
// adding every piece, or every line, to the text on its own costs more
// than making it. Ended lines are kept until the room runs low, so a
// LineText that lives for a block of lines hands them over a few dozen at
// a time; what is left goes over when it ends. Nothing may be added to the
// text by other means while a LineText for it lives.
class LineText {
 public:
  explicit LineText(TextBuffer& out) : m_out(out) {}
  LineText(const LineText&) = delete;
  LineText& operator=(const LineText&) = delete;
  ~LineText() { Flush(); }

  LineText& operator<<(std::string_view s) {
    if (s.size() > kRoom) {
      Flush();
      m_out << s;
      return *this;
    }
    Room(s.size());
    std::memcpy(m_at, s.data(), s.size());
    m_at += s.size();
    return *this;
  }
  LineText& operator<<(char c) {
    Room(1);
    *m_at++ = c;
    return *this;
  }
  // As TextBuffer's Rz and Int.
  LineText& Rz(double v, int p) {
    Room(kPutRzRoom);
    m_at = Put_rz_fast(m_at, v, p);
    return *this;
  }
  LineText& Int(std::int64_t v) {
    Room(kIntRoom);
    m_at = std::to_chars(m_at, m_at + kIntRoom, v).ptr;
    return *this;
  }
  // As TextBuffer::Hex.
  LineText& Hex(std::uint32_t v) {
    Room(kIntRoom);
    m_at = std::to_chars(m_at, m_at + kIntRoom, v, 16).ptr;
    return *this;
  }
  // At most n bytes (no more than kRoom) made in place by make(at), which
  // returns the end of what it made.
  template <typename Make>
  LineText& Made(std::size_t n, Make make) {
    Room(n);
    m_at = make(m_at);
    return *this;
  }
  // The line's end, as TextBuffer::End; the lines ended go over once the
  // room left is short.
  void End() {
    Room(2);
    *m_at++ = '\r';
    *m_at++ = '\n';
    if (std::size_t(m_text + kRoom - m_at) < kShort) Flush();
  }
  // Drops the blanks at the end of the line (TextBuffer::TrimLineEnd):
  // those made here first (an ended line before them stops it), and the
  // text's own only when all that is kept here was blanks.
  void TrimLineEnd() {
    while (m_at != m_text && m_at[-1] == ' ') --m_at;
    if (m_at == m_text) m_out.TrimLineEnd();
  }

 private:
  static constexpr std::size_t kRoom = 4096;
  // Room left below which ended lines go over.
  static constexpr std::size_t kShort = 512;
  static constexpr std::size_t kIntRoom = 24;
  void Room(std::size_t n) {
    if (std::size_t(m_text + kRoom - m_at) < n) Flush();
  }
  // What is kept goes over: as whole lines when it ends with a line end,
  // so that a file's text may be written out after them.
  void Flush() {
    if (m_at == m_text) return;
    const std::string_view kept(m_text, std::size_t(m_at - m_text));
    if (m_at[-1] == '\n') {
      m_out.Lines(kept);
    } else {
      m_out << kept;
    }
    m_at = m_text;
  }
  TextBuffer& m_out;
  char m_text[kRoom];
  char* m_at = m_text;
};

// Values stored once each, numbered in order of first use, through an
// index of exact values (geometry/exact_index.h). A value holding NaN is
// never equal to another and is stored anew.
template <typename V, std::size_t W>
class ValueMerge {
 public:
  std::int32_t Take(const V& v) {
    const std::int32_t n = m_table.Insert(KeyOf(v));
    if (n >= 0 && std::size_t(n) < m_listIndex.size()) return m_listIndex[std::size_t(n)];
    const std::int32_t at = std::int32_t(m_values.size());
    m_values.push_back(v);
    if (n >= 0) m_listIndex.push_back(at);
    return at;
  }
  // The values taken, leaving the merge empty for the next part.
  std::vector<V> Release() {
    m_table.Clear();
    m_listIndex.clear();
    return std::exchange(m_values, {});
  }

 private:
  ExactTable m_table{W};
  std::vector<std::int32_t> m_listIndex;  // list entry of each table number
  std::vector<V> m_values;
};

// Gons_Pack done through exact-value indexes: the part keeps only the
// values its polygons and polylines use, equal values once, numbered in
// order of first use. Normals already merged so (normalsMerged, as
// Gons_CalcPackedNormal leaves them) are kept as they are. positionNumbers,
// when given, is ExactNumbers of the part's positions as they stand.
void PackPart(Gons1* part, bool normalsMerged = false,
              const ExactNumbering* positionNumbers = nullptr);

// New numbers, in order of first use, for the entries of a file-wide list
// that one part uses: the part takes only those entries. Reused from part
// to part, at a cost proportional to the part.
class Renumbering {
 public:
  // The part's number for file entry i (taken now when new).
  std::int32_t Take(std::size_t i);
  // File entries in the order of their new numbers.
  const std::vector<std::int32_t>& Used() const { return m_used; }
  // Renumbers the entries taken so far in ascending file order; the result
  // maps each earlier number to its new one.
  std::vector<std::int32_t> SortUsed();
  // Forgets the part's numbers.
  void Clear();

 private:
  std::vector<std::int32_t> m_number;  // by file entry; -1 when unused
  std::vector<std::int32_t> m_used;
};

// The numbers that Renumbering::Take gives the entries named by a part's
// corners one after another, found on all threads for a large part: each
// entry's first corner is found, then one pass in corner order numbers
// the first corners, and every other corner takes its first corner's.
struct FirstUses {
  std::vector<std::int32_t> numbers;  // by corner; -1 for a corner naming none
  std::vector<std::uint32_t> firsts;  // by number: the corner that took it
};

// entryOf(k): the entry that corner k names, below `entries`; -1 for
// none; kFreshEntry for a value taken anew at every corner (one holding
// NaN, which equals nothing). Fewer than 2^31 corners.
constexpr std::int32_t kFreshEntry = -2;

template <typename EntryOf>
FirstUses NumberByFirstUse(std::size_t corners, std::size_t entries, EntryOf entryOf) {
  // A fixed number of pieces in corner order: the same work on any number
  // of threads.
  constexpr std::int64_t kPieces = 64;
  const std::size_t piece = (corners + kPieces - 1) / kPieces;
  const auto each = [&](std::int64_t c, auto body) {
    const std::size_t end = std::min(corners, std::size_t(c + 1) * piece);
    for (std::size_t k = std::size_t(c) * piece; k < end; ++k) body(k);
  };
  std::vector<std::uint32_t> first(entries, std::numeric_limits<std::uint32_t>::max());
#pragma omp parallel for schedule(dynamic, 1)
  for (std::int64_t c = 0; c < kPieces; ++c) {
    each(c, [&](std::size_t k) {
      const std::int32_t e = entryOf(k);
      if (e < 0) return;
      std::atomic_ref<std::uint32_t> at(first[std::size_t(e)]);
      std::uint32_t seen = at.load(std::memory_order_relaxed);
      while (k < seen &&
             !at.compare_exchange_weak(seen, std::uint32_t(k), std::memory_order_relaxed)) {
      }
    });
  }
  const auto isFirst = [&](std::size_t k, std::int32_t e) {
    return e == kFreshEntry || (e >= 0 && first[std::size_t(e)] == k);
  };
  std::vector<std::uint32_t> start(kPieces + 1, 0);
#pragma omp parallel for schedule(dynamic, 1)
  for (std::int64_t c = 0; c < kPieces; ++c) {
    std::uint32_t count = 0;
    each(c, [&](std::size_t k) { count += isFirst(k, entryOf(k)); });
    start[std::size_t(c) + 1] = count;
  }
  for (std::size_t c = 0; c < std::size_t(kPieces); ++c) start[c + 1] += start[c];
  FirstUses out;
  out.numbers.resize(corners);
  out.firsts.resize(start.back());
#pragma omp parallel for schedule(dynamic, 1)
  for (std::int64_t c = 0; c < kPieces; ++c) {
    std::uint32_t next = start[std::size_t(c)];
    each(c, [&](std::size_t k) {
      const std::int32_t e = entryOf(k);
      if (!isFirst(k, e)) return;
      out.firsts[next] = std::uint32_t(k);
      out.numbers[k] = std::int32_t(next++);
    });
  }
  // Every first corner is numbered by now.
#pragma omp parallel for schedule(dynamic, 1)
  for (std::int64_t c = 0; c < kPieces; ++c) {
    each(c, [&](std::size_t k) {
      const std::int32_t e = entryOf(k);
      if (e == -1) {
        out.numbers[k] = -1;
      } else if (!isFirst(k, e)) {
        out.numbers[k] = out.numbers[first[std::size_t(e)]];
      }
    });
  }
  return out;
}
