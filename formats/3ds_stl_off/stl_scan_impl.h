// Templates of stl_scan.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "formats/3ds_stl_off/byte_io.h"
#include "foundation/number_text.h"

namespace stl_scan {

// Cuts STL text into lines of tokens, or binary STL into 50-byte records, and hands each facet to
// the caller's visitor as soon as it is complete. STL_ScanASCII pulls lines through NextLine and
// tracks its nesting level; STL_ScanBinary steps over the header and leaves the records to
// STL_ScanRecords. Both paths run STL_MendNormal last, since it may need the corners. One facet
// object is reused between visits, so a visitor must copy what it keeps.
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A whole token equal to the keyword, letters compared without case.
inline bool Is(std::string_view token, std::string_view keyword) {
  // Only the token is folded, so the keyword must be given in lower case.
  if (token.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < token.size(); ++i) {
    char c = token[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != keyword[i]) return false;
  }
  return true;
}

// The first tokens of one line (at most kMax; the rest only counted).
struct Line {
  // Enough for the longest line the walk uses, "facet normal x y z".
  static constexpr std::size_t kMax = 5;
  std::array<std::string_view, kMax> token;
  std::size_t count = 0;
};

// Splits the line that starts at *pos and moves *pos past its end (LF, CR
// or CR LF).
inline Line NextLine(std::string_view text, std::size_t* pos) {
  Line line;
  std::size_t i = *pos;
  const std::size_t n = text.size();
  while (i < n && text[i] != '\n' && text[i] != '\r') {
    while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= n || text[i] == '\n' || text[i] == '\r') break;
    const std::size_t start = i;
    while (i < n && !IsSpace(text[i])) ++i;
    if (line.count < Line::kMax) line.token[line.count] = text.substr(start, i - start);
    // Counts past kMax too, so it is no bound for indexing token.
    ++line.count;
  }
  if (i < n && text[i] == '\r') ++i;
  if (i < n && text[i] == '\n') ++i;
  *pos = i;
  return line;
}

inline double Number(std::string_view token) {
  return ttod(token.data(), token.data() + token.size(), nullptr);
}

inline Vector3<double> Vector(const Line& line, std::size_t first) {
  return {Number(line.token[first]), Number(line.token[first + 1]), Number(line.token[first + 2])};
}

}  // namespace stl_scan

template <typename T>
void STL_MendNormal(BasicStlFacet<T>* facet) {
  const Vector3<T>& n = facet->normal;
  // One test for zero, NaN and infinity alike: only a finite length above
  // zero passes.
  const T length2 = n.x * n.x + n.y * n.y + n.z * n.z;
  // A normal that passes is kept at its own length. The square may overflow: a float component of
  // 1e20 gives infinity, and that normal is replaced too.
  if (length2 > T(0) && length2 < std::numeric_limits<T>::infinity()) return;
  const Vector3<double> a(facet->vertex[0].x, facet->vertex[0].y, facet->vertex[0].z);
  const Vector3<double> b(facet->vertex[1].x, facet->vertex[1].y, facet->vertex[1].z);
  const Vector3<double> c(facet->vertex[2].x, facet->vertex[2].y, facet->vertex[2].z);
  const Vector3<double> u = b - a;
  const Vector3<double> v = c - a;
  // Corners (0,0,0), (1,0,0), (0,1,0) give u = (1,0,0), v = (0,1,0) and the normal (0,0,1).
  const Vector3<double> cross(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
  const double length = std::sqrt(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z);
  // Negated so that a NaN length also ends in the zero normal.
  if (!(length > 0.0 && length < std::numeric_limits<double>::infinity())) {
    facet->normal = Vector3<T>();
    return;
  }
  facet->normal = Vector3<T>(T(cross.x / length), T(cross.y / length), T(cross.z / length));
}

template <typename Visit>
bool STL_ScanASCII(std::string_view text, std::uint16_t color, Visit&& visit) {
  using namespace stl_scan;
  enum class Level { File, Solid, Facet, Loop };
  Level level = Level::File;
  StlFacet facet;
  facet.color = color;
  int corners = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const Line line = NextLine(text, &pos);
    if (line.count == 0) continue;
    const std::string_view first = line.token[0];
    switch (level) {
      case Level::File:
        if (Is(first, "solid")) level = Level::Solid;
        break;
      case Level::Solid:
        if (Is(first, "facet")) {
          if (line.count >= 5 && Is(line.token[1], "normal")) facet.normal = Vector(line, 2);
          level = Level::Facet;
        } else if (Is(first, "endsolid")) {
          level = Level::File;
        }
        break;
      // Without "endfacet" the level stays here: the next "facet" line is passed over with its
      // normal, but its loop is still read.
      case Level::Facet:
        if (Is(first, "outer") && line.count >= 2 && Is(line.token[1], "loop")) {
          level = Level::Loop;
          corners = 0;
        } else if (Is(first, "endfacet")) {
          level = Level::Solid;
        }
        break;
      case Level::Loop:
        if (Is(first, "vertex")) {
          if (line.count >= 4 && corners < 3)
            facet.vertex[std::size_t(corners++)] = Vector(line, 1);
        } else if (Is(first, "endloop")) {
          STL_MendNormal(&facet);
          visit(facet);
          // Clears the normal as well, so a second loop in the same facet gets one computed from
          // its own corners.
          facet = StlFacet();
          facet.color = color;
          level = Level::Facet;
        }
        break;
    }
  }
  return level == Level::File;
}

template <typename T>
void STL_DecodeRecord(const char* p, BasicStlFacet<T>* facet) {
  // Triple k starts at byte 12 * k: the normal at 0, the corners at 12, 24 and 36, which leaves
  // the colour at 48.
  auto vec = [p](int k) {
    return Vector3<T>(Get_F32(p + 12 * k), Get_F32(p + 12 * k + 4), Get_F32(p + 12 * k + 8));
  };
  facet->normal = vec(0);
  for (int k = 0; k < 3; ++k) facet->vertex[std::size_t(k)] = vec(k + 1);
  facet->color = Get_U16(p + 48);
  STL_MendNormal(facet);
}

template <typename T, typename Visit>
void STL_ScanRecords(std::string_view records, Visit&& visit) {
  BasicStlFacet<T> facet;
  // at never passes the size, so the unsigned difference cannot wrap; 120 bytes give two records
  // and leave 20.
  for (std::size_t at = 0; records.size() - at >= 50; at += 50) {
    STL_DecodeRecord(records.data() + at, &facet);
    visit(facet);
  }
}

template <typename Visit>
void STL_ScanBinary(std::string_view bytes, Visit&& visit) {
  if (bytes.size() < 84) return;
  // Held in 64 bits because count * 50 can exceed 32: 100,000,000 facets take 5,000,000,000 bytes.
  const std::uint64_t count = Get_U32(bytes.data() + 80);
  bytes.remove_prefix(84);
  STL_ScanRecords(bytes.substr(0, std::size_t(std::min<std::uint64_t>(count * 50, bytes.size()))),
                  visit);
}
