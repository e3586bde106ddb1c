#include "formats/obj_mqo_ply_ac3d/ply_body.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "formats/obj_mqo_ply_ac3d/text_scan.h"

using namespace text_scan;

namespace ply {
namespace {

// A colour channel from a value of its declared type: reals span 0 to 1,
// integers keep their low 8 bits.
std::uint32_t Channel(double v, Type t) {
  if (IsReal(t)) return std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
  return std::uint32_t(std::int64_t(std::clamp(v, -1e18, 1e18))) & 0xFF;
}

void SetVertexValue(PLY_Vert* v, Role role, double value, Type t) {
  const auto channel = [&](int shift) {
    v->col = (v->col & ~(0xFFu << shift)) | Channel(value, t) << shift;
  };
  switch (role) {
    case Role::X:
      v->pnt.x = value;
      break;
    case Role::Y:
      v->pnt.y = value;
      break;
    case Role::Z:
      v->pnt.z = value;
      break;
    case Role::NX:
      v->nrm.x = value;
      break;
    case Role::NY:
      v->nrm.y = value;
      break;
    case Role::NZ:
      v->nrm.z = value;
      break;
    case Role::Flags:
      v->flags = std::int32_t(std::clamp(value, -2147483648.0, 2147483647.0));
      break;
    case Role::Red:
      channel(0);
      break;
    case Role::Green:
      channel(8);
      break;
    case Role::Blue:
      channel(16);
      break;
    case Role::Alpha:
      channel(24);
      break;
    default:
      break;
  }
}

std::int32_t ToInt(double v) { return std::int32_t(std::clamp(v, -2147483648.0, 2147483647.0)); }

// A face index from a value: one beyond 32 bits names no vertex.
std::int32_t ToIndex(double v) { return v >= 0 && v <= 2147483647.0 ? std::int32_t(v) : -1; }

bool IsColour(Role r) {
  return r == Role::Red || r == Role::Green || r == Role::Blue || r == Role::Alpha;
}

// Moves *at past blanks; false at the end.
bool SkipBlanks(const char** at, const char* end) {
  while (*at < end && IsBlank(**at)) ++*at;
  return *at < end;
}

// ReadLeadingInt of the text at *at, moving *at past what it read: a
// vertex number of up to nine digits, which needs no limits, in place.
std::int32_t LeadingInt(const char** at, const char* end) {
  const char* p = *at;
  std::int32_t value = 0;
  while (p < end && p - *at < 9 && unsigned(*p - '0') < 10) value = value * 10 + (*p++ - '0');
  if (p != *at && (p == end || unsigned(*p - '0') >= 10)) {
    *at = p;
    return value;
  }
  // A sign, no digit or more than nine digits.
  std::string_view rest(*at, std::size_t(end - *at));
  const std::int32_t read = ReadLeadingInt(&rest);
  *at = rest.data();
  return read;
}

// The body in text: one non-empty line per element instance, words read
// in property order; a line that runs out of words leaves the rest at
// their defaults.
class AsciiBody {
 public:
  explicit AsciiBody(std::string_view body) : m_lines(body) {}

  bool NextLine(std::string_view* line) {
    while (m_lines.Next(line)) {
      if (!line->empty()) return true;
    }
    return false;
  }

  static void Vertex(const Element& e, std::string_view line, PLY_Vert* v) {
    for (const Property& p : e.properties) {
      if (p.list) {
        const std::uint64_t n = ReadUnsigned(NextQuotedWord(&line)) & 0xFFFF;
        for (std::uint64_t k = 0; k < n && !NextQuotedWord(&line).empty(); ++k) {
        }
        continue;
      }
      const std::string_view w = NextQuotedWord(&line);
      if (w.empty()) return;
      if (IsColour(p.role)) {
        SetVertexValue(v, p.role, IsReal(p.type) ? ReadDouble(w) : double(ReadUnsigned(w) & 0xFF),
                       p.type);
      } else if (p.role == Role::Flags) {
        v->flags = ReadInt(w);
      } else if (p.role != Role::None) {
        SetVertexValue(v, p.role, ReadDouble(w), p.type);
      }
    }
  }

  // Vertex and Face for the usual elements, word by word in place: a
  // vertex of single values, a face of vertex numbers alone. False, with
  // the record to be reset and read by Vertex or Face, for an element of
  // other properties or a line with a quoted word.
  static bool PlainVertex(const Element& e, std::string_view line, PLY_Vert* v) {
    const char* at = line.data();
    const char* const end = at + line.size();
    for (const Property& p : e.properties) {
      if (p.list) return false;
      if (!SkipBlanks(&at, end)) return true;
      if (*at == '"' || *at == '\'') return false;
      const std::string_view word(at, std::size_t(std::find_if(at, end, IsBlank) - at));
      at += word.size();
      if (IsColour(p.role)) {
        SetVertexValue(v, p.role,
                       IsReal(p.type) ? ReadDouble(word) : double(ReadUnsigned(word) & 0xFF),
                       p.type);
      } else if (p.role == Role::Flags) {
        v->flags = ReadInt(word);
      } else if (p.role != Role::None) {
        SetVertexValue(v, p.role, ReadDouble(word), p.type);
      }
    }
    return true;
  }
  static bool PlainFace(const Element& e, std::string_view line, PLY_Face* f) {
    if (e.properties.size() != 1 || !e.properties[0].list || e.properties[0].role != Role::Indices)
      return false;
    const std::string_view countWord = NextQuotedWord(&line);
    if (countWord.empty()) return true;
    if (countWord[0] == '"' || countWord[0] == '\'') return false;
    const std::uint64_t n = ReadUnsigned(countWord) & 0xFFFF;
    const char* at = line.data();
    const char* const end = at + line.size();
    for (std::uint64_t k = 0; k < n && SkipBlanks(&at, end); ++k) {
      if (*at == '"' || *at == '\'') return false;
      f->vertices.push_back(LeadingInt(&at, end));
      while (at < end && !IsBlank(*at)) ++at;
    }
    return true;
  }

  static void Face(const Element& e, std::string_view line, PLY_Face* f) {
    for (const Property& p : e.properties) {
      if (!p.list) {
        const std::string_view w = NextQuotedWord(&line);
        if (w.empty()) return;
        if (p.role == Role::FaceFlags) f->flags = ReadInt(w);
        if (p.role == Role::TexNumber) f->texnumber = ReadInt(w);
        continue;
      }
      const std::string_view countWord = NextQuotedWord(&line);
      if (countWord.empty()) return;
      const std::uint64_t n = ReadUnsigned(countWord) & 0xFFFF;
      std::vector<double> values;
      for (std::uint64_t k = 0; k < n; ++k) {
        const std::string_view w = NextQuotedWord(&line);
        if (w.empty()) break;
        if (p.role == Role::Indices) {
          f->vertices.push_back(ReadInt(w));
        } else if (p.role == Role::TexCoord) {
          values.push_back(ReadDouble(w));
        }
      }
      if (p.role == Role::TexCoord) {
        f->texcoord.clear();
        for (std::size_t k = 0; k + 1 < values.size(); k += 2)
          f->texcoord.emplace_back(values[k], values[k + 1]);
      }
    }
  }

 private:
  Lines m_lines;
};

// The body in binary: values of their declared sizes in the declared byte
// order. Reading stops for good at the end of the bytes.
class BinaryBody {
 public:
  BinaryBody(std::string_view body, bool bigEndian) : m_at(body), m_big(bigEndian) {}

  bool Ok() const { return m_ok; }

  double Value(Type t) {
    const std::size_t size = SizeOf(t);
    if (!m_ok || size == 0 || m_at.size() < size) {
      m_ok = false;
      return 0;
    }
    unsigned char b[8];
    std::memcpy(b, m_at.data(), size);
    m_at.remove_prefix(size);
    if (m_big != (std::endian::native == std::endian::big)) std::reverse(b, b + size);
    switch (t) {
      case Type::Int8:
        return double(std::int8_t(b[0]));
      case Type::UInt8:
        return double(b[0]);
      case Type::Int16:
        return double(Get<std::int16_t>(b));
      case Type::UInt16:
        return double(Get<std::uint16_t>(b));
      case Type::Int32:
        return double(Get<std::int32_t>(b));
      case Type::UInt32:
        return double(Get<std::uint32_t>(b));
      case Type::Float32:
        return double(Get<float>(b));
      case Type::Float64:
        return Get<double>(b);
      case Type::Unknown:
        break;
    }
    return 0;
  }

  // A list's count, never more items than the bytes left can hold.
  std::size_t Count(const Property& p) {
    const double n = Value(p.countType);
    const std::size_t size = std::max<std::size_t>(SizeOf(p.type), 1);
    if (!m_ok || n < 0 || n > double(m_at.size() / size)) {
      m_ok = false;
      return 0;
    }
    return std::size_t(n);
  }

  void Vertex(const Element& e, PLY_Vert* v) {
    for (const Property& p : e.properties) {
      if (p.list) {
        for (std::size_t k = Count(p); k > 0; --k) Value(p.type);
      } else {
        SetVertexValue(v, p.role, Value(p.type), p.type);
      }
    }
  }

  void Face(const Element& e, PLY_Face* f) {
    for (const Property& p : e.properties) {
      if (!p.list) {
        const double v = Value(p.type);
        if (p.role == Role::FaceFlags) f->flags = ToInt(v);
        if (p.role == Role::TexNumber) f->texnumber = ToInt(v);
        continue;
      }
      const std::size_t n = Count(p);
      if (p.role == Role::Indices) {
        f->vertices.reserve(n);
        for (std::size_t k = 0; k < n; ++k) f->vertices.push_back(ToIndex(Value(p.type)));
      } else if (p.role == Role::TexCoord) {
        f->texcoord.clear();
        for (std::size_t k = 0; k + 1 < n; k += 2) {
          const double u = Value(p.type);
          f->texcoord.emplace_back(u, Value(p.type));
        }
        if (n % 2 == 1) Value(p.type);
      } else {
        for (std::size_t k = 0; k < n; ++k) Value(p.type);
      }
    }
  }

  void Skip(const Element& e) {
    for (const Property& p : e.properties) {
      if (p.list) {
        for (std::size_t k = Count(p); k > 0; --k) Value(p.type);
      } else {
        Value(p.type);
      }
    }
  }

 private:
  template <typename T>
  static T Get(const unsigned char* b) {
    T v;
    std::memcpy(&v, b, sizeof v);
    return v;
  }

  std::string_view m_at;
  bool m_big;
  bool m_ok = true;
};

// Room reserved for a count from the file: no more than the body can hold.
std::size_t Room(std::uint64_t count, std::size_t bytes) {
  return std::size_t(std::min<std::uint64_t>(count, bytes / 2 + 1));
}

}  // namespace

void ReadBody(const Header& h, std::string_view body, PLY_Records* r, const FaceSink& sink) {
  const auto face = [&](PLY_Face&& f) {
    if (sink) {
      sink(std::move(f));
    } else {
      r->faces.push_back(std::move(f));
    }
  };
  if (h.encoding == Encoding::Ascii) {
    AsciiBody in(body);
    std::string_view line;
    for (const Element& e : h.elements) {
      if (e.kind == Element::Vertex)
        r->vertices.reserve(r->vertices.size() + Room(e.count, body.size()));
      if (e.kind == Element::Face && !sink)
        r->faces.reserve(r->faces.size() + Room(e.count, body.size()));
      for (std::uint64_t k = 0; k < e.count; ++k) {
        if (!in.NextLine(&line)) return;
        if (e.kind == Element::Vertex) {
          in.Vertex(e, line, &r->vertices.emplace_back());
        } else if (e.kind == Element::Face) {
          PLY_Face f;
          in.Face(e, line, &f);
          face(std::move(f));
        }
      }
    }
    return;
  }
  BinaryBody in(body, h.encoding == Encoding::BigEndian);
  for (const Element& e : h.elements) {
    // An element without properties takes no bytes: its count is no limit
    // the body sets, and nothing is read for it.
    if (e.properties.empty()) continue;
    for (std::uint64_t k = 0; k < e.count && in.Ok(); ++k) {
      if (e.kind == Element::Vertex) {
        PLY_Vert v;
        in.Vertex(e, &v);
        if (in.Ok()) r->vertices.push_back(v);
      } else if (e.kind == Element::Face) {
        PLY_Face f;
        in.Face(e, &f);
        if (in.Ok()) face(std::move(f));
      } else {
        in.Skip(e);
      }
    }
  }
}

// An ASCII body whose vertex elements all come before its faces, read in
// pieces of about a mebibyte on all processors. Every element takes its
// count of non-empty lines, as AsciiBody reads them one after another: the
// pieces count theirs first, so each knows the line numbers it holds.
void ReadAsciiInPieces(const Header& h, std::string_view body, std::vector<PLY_Vert>* vertices,
                       FlatFaces* faces) {
  struct Piece {
    std::string_view text;
    std::uint64_t first = 0;  // number of its first non-empty line
    std::uint64_t lines = 0;
    FlatFaces faces;
  };
  std::vector<Piece> pieces;
  for (std::string_view piece : LinePieces(body)) pieces.emplace_back().text = piece;
  const std::int64_t count = std::int64_t(pieces.size());
#pragma omp parallel for schedule(dynamic, 1)
  for (std::int64_t i = 0; i < count; ++i) {
    AsciiBody in(pieces[std::size_t(i)].text);
    std::string_view line;
    while (in.NextLine(&line)) ++pieces[std::size_t(i)].lines;
  }
  std::uint64_t total = 0;
  for (Piece& piece : pieces) {
    piece.first = total;
    total += piece.lines;
  }
  // Where each element's lines begin, and each vertex element's place in
  // the vertex list.
  struct Span {
    const Element* element;
    std::uint64_t first;
    std::uint64_t end;
    std::size_t vertex;
  };
  std::vector<Span> spans;
  std::uint64_t line = 0;
  std::size_t vertexCount = 0;
  for (const Element& e : h.elements) {
    const std::uint64_t end = line + std::min(e.count, total - line);
    spans.push_back({&e, line, end, vertexCount});
    if (e.kind == Element::Vertex) vertexCount += std::size_t(end - line);
    line = end;
  }
  vertices->assign(vertexCount, PLY_Vert());
  // Each piece's face lists are made here, for the faces it holds and
  // three corners each, so that they come from this thread's heap.
  for (Piece& piece : pieces) {
    std::uint64_t faceLines = 0;
    for (const Span& span : spans) {
      if (span.element->kind != Element::Face) continue;
      const std::uint64_t from = std::max(span.first, piece.first);
      const std::uint64_t to = std::min(span.end, piece.first + piece.lines);
      if (from < to) faceLines += to - from;
    }
    piece.faces.Reserve(std::size_t(faceLines), std::size_t(3 * faceLines), 0);
  }
#pragma omp parallel for schedule(dynamic, 1)
  for (std::int64_t i = 0; i < count; ++i) {
    Piece& piece = pieces[std::size_t(i)];
    AsciiBody in(piece.text);
    std::string_view text;
    PLY_Face face;
    auto span = spans.begin();
    for (std::uint64_t g = piece.first; in.NextLine(&text); ++g) {
      while (span != spans.end() && g >= span->end) ++span;
      if (span == spans.end()) break;
      if (span->element->kind == Element::Vertex) {
        PLY_Vert& v = (*vertices)[span->vertex + (g - span->first)];
        if (!AsciiBody::PlainVertex(*span->element, text, &v)) {
          v = PLY_Vert();
          AsciiBody::Vertex(*span->element, text, &v);
        }
      } else if (span->element->kind == Element::Face) {
        face.vertices.clear();
        face.texcoord.clear();
        face.flags = 0;
        face.texnumber = -1;
        if (!AsciiBody::PlainFace(*span->element, text, &face)) {
          face.vertices.clear();
          AsciiBody::Face(*span->element, text, &face);
        }
        piece.faces.Add(face);
      }
    }
  }
  std::size_t faceCount = 0;
  std::size_t corners = 0;
  std::size_t texcoords = 0;
  for (const Piece& piece : pieces) {
    faceCount += piece.faces.Size();
    corners += piece.faces.Corners();
    texcoords += piece.faces.Texcoords();
  }
  faces->Reserve(faceCount, corners, texcoords);
  for (Piece& piece : pieces) faces->Append(std::move(piece.faces));
}

}  // namespace ply
