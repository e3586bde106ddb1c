#include "formats/obj_mqo_ply_ac3d/ply_reader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "document/utf8_text.h"
#include "formats/obj_mqo_ply_ac3d/format_common.h"
#include "formats/obj_mqo_ply_ac3d/text_scan.h"
#include "foundation/file_ops.h"
#include "foundation/open_file.h"
#include "foundation/progress.h"
#include "foundation/text_file.h"
#include "geometry/exact_index.h"
#include "model/mesh_normals.h"
#include "platform/allocator.h"
#include "platform/mapped_file.h"

using namespace text_scan;

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;

enum class Encoding { Ascii, LittleEndian, BigEndian };

// A property's value type; its size in a binary body.
enum class Type : std::uint8_t {
  Int8,
  UInt8,
  Int16,
  UInt16,
  Int32,
  UInt32,
  Float32,
  Float64,
  Unknown
};

Type TypeOf(std::string_view w) {
  if (w == "char" || w == "int8") return Type::Int8;
  if (w == "uchar" || w == "uint8") return Type::UInt8;
  if (w == "short" || w == "int16") return Type::Int16;
  if (w == "ushort" || w == "uint16") return Type::UInt16;
  if (w == "int" || w == "int32") return Type::Int32;
  if (w == "uint" || w == "uint32") return Type::UInt32;
  if (w == "float" || w == "float32") return Type::Float32;
  if (w == "double" || w == "float64") return Type::Float64;
  return Type::Unknown;
}

std::size_t SizeOf(Type t) {
  switch (t) {
    case Type::Int8:
    case Type::UInt8:
      return 1;
    case Type::Int16:
    case Type::UInt16:
      return 2;
    case Type::Int32:
    case Type::UInt32:
    case Type::Float32:
      return 4;
    case Type::Float64:
      return 8;
    case Type::Unknown:
      break;
  }
  return 0;
}

bool IsReal(Type t) { return t == Type::Float32 || t == Type::Float64; }

// What a property means to us.
enum class Role : std::uint8_t {
  None,
  X,
  Y,
  Z,
  NX,
  NY,
  NZ,
  Flags,
  Red,
  Green,
  Blue,
  Alpha,  // vertex
  Indices,
  FaceFlags,
  TexCoord,
  TexNumber  // face
};

struct Property {
  bool list = false;
  Type countType = Type::Unknown;
  Type type = Type::Unknown;
  Role role = Role::None;
};

struct Element {
  enum Kind { Vertex, Face, Other } kind = Other;
  std::uint64_t count = 0;
  std::vector<Property> properties;
};

Role VertexRole(std::string_view name) {
  static constexpr std::pair<std::string_view, Role> kRoles[] = {
      {"x", Role::X},         {"y", Role::Y},       {"z", Role::Z},         {"nx", Role::NX},
      {"ny", Role::NY},       {"nz", Role::NZ},     {"flags", Role::Flags}, {"red", Role::Red},
      {"green", Role::Green}, {"blue", Role::Blue}, {"alpha", Role::Alpha}};
  for (const auto& [n, r] : kRoles)
    if (n == name) return r;
  return Role::None;
}

Role FaceRole(const Property& p, std::string_view name) {
  if (p.list && (name == "vertex_indices" || name == "vertex_index")) return Role::Indices;
  if (!p.list && name == "flags") return Role::FaceFlags;
  if (p.list && name == "texcoord") return Role::TexCoord;
  if (!p.list && name == "texnumber") return Role::TexNumber;
  return Role::None;
}

struct Header {
  Encoding encoding = Encoding::Ascii;
  std::vector<Element> elements;
  std::vector<std::wstring> textures;
  std::size_t bodyStart = 0;  // the whole file when there is no "end_header"
};

Header ReadHeader(std::string_view text) {
  Header h;
  Lines lines(text);
  std::string_view line;
  while (lines.Next(&line)) {
    std::string_view rest = line;
    const std::string_view w0 = NextQuotedWord(&rest);
    if (w0.empty()) continue;
    if (w0 == "end_header") {
      h.bodyStart = text.size() - lines.Rest().size();
      return h;
    }
    const std::string_view w1 = NextQuotedWord(&rest);
    const std::string_view w2 = NextQuotedWord(&rest);
    if (w0 == "format") {
      if (w1 == "binary_little_endian") h.encoding = Encoding::LittleEndian;
      if (w1 == "binary_big_endian") h.encoding = Encoding::BigEndian;
    } else if (w0 == "comment" && w1 == "TextureFile") {
      h.textures.push_back(Wide(w2));
    } else if (w0 == "element") {
      Element e;
      e.kind = w1 == "vertex" ? Element::Vertex : w1 == "face" ? Element::Face : Element::Other;
      e.count = ReadUnsigned(w2);
      h.elements.push_back(std::move(e));
    } else if (w0 == "property" && !h.elements.empty()) {
      Element& e = h.elements.back();
      Property p;
      std::string_view name = w2;
      if (w1 == "list") {
        p.list = true;
        p.countType = TypeOf(w2);
        p.type = TypeOf(NextQuotedWord(&rest));
        name = NextQuotedWord(&rest);
      } else {
        p.type = TypeOf(w1);
      }
      if (e.kind == Element::Vertex) p.role = VertexRole(name);
      if (e.kind == Element::Face) p.role = FaceRole(p, name);
      e.properties.push_back(p);
    }
  }
  // Without "end_header" every line is a line of the body.
  h.encoding = Encoding::Ascii;
  h.bodyStart = 0;
  return h;
}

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

// Where the faces go as they are read: to the records, or, once every
// vertex is known, straight on to the parts.
using FaceSink = std::function<void(PLY_Face&&)>;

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

// A face as the parts read it: its corners' vertex numbers, their texture
// coordinates and the texture number.
struct FaceView {
  std::span<const std::int32_t> vertices;
  std::span<const V2> texcoord;
  std::int32_t texnumber = -1;
};

FaceView ViewOf(const PLY_Face& f) { return {f.vertices, f.texcoord, f.texnumber}; }

// Faces kept in a few flat lists instead of two small lists each. The
// lists of texture coordinates and texture numbers are made only once a
// face has some: most files have none, where they would take 8 bytes a
// face for nothing.
class FlatFaces {
 public:
  std::size_t Size() const { return m_vertexEnds.size(); }
  void Add(const PLY_Face& f) {
    if (!f.texcoord.empty()) WithTexcoords();
    if (f.texnumber != kNoTexture) WithTexnumbers();
    m_vertices.insert(m_vertices.end(), f.vertices.begin(), f.vertices.end());
    m_vertexEnds.push_back(std::uint32_t(m_vertices.size()));
    if (m_withTexcoords) {
      m_texcoord.insert(m_texcoord.end(), f.texcoord.begin(), f.texcoord.end());
      m_texcoordEnds.push_back(std::uint32_t(m_texcoord.size()));
    }
    if (m_withTexnumbers) m_texnumbers.push_back(f.texnumber);
  }
  // Room for faces of the given numbers of corners and texture coordinates.
  void Reserve(std::size_t faces, std::size_t corners, std::size_t texcoords) {
    m_vertices.reserve(corners);
    m_vertexEnds.reserve(faces);
    if (texcoords > 0) {
      m_texcoord.reserve(texcoords);
      m_texcoordEnds.reserve(faces);
    }
  }
  std::size_t Corners() const { return m_vertices.size(); }
  // The vertex numbers of all corners, face after face, and where face i's
  // begin (i up to Size()).
  std::span<const std::int32_t> Vertices() const { return m_vertices; }
  std::size_t CornerStart(std::size_t i) const { return i == 0 ? 0 : m_vertexEnds[i - 1]; }
  std::size_t Texcoords() const { return m_texcoord.size(); }
  // Moves the faces of other to the end of these.
  void Append(FlatFaces&& other) {
    if (other.m_withTexcoords) WithTexcoords();
    if (other.m_withTexnumbers) WithTexnumbers();
    const std::size_t faces = other.Size();
    Join(m_vertices, m_vertexEnds, other.m_vertices, other.m_vertexEnds);
    if (m_withTexcoords) {
      if (other.m_withTexcoords) {
        Join(m_texcoord, m_texcoordEnds, other.m_texcoord, other.m_texcoordEnds);
      } else {
        m_texcoordEnds.insert(m_texcoordEnds.end(), faces, std::uint32_t(m_texcoord.size()));
      }
    }
    if (other.m_withTexnumbers) {
      m_texnumbers.insert(m_texnumbers.end(), other.m_texnumbers.begin(), other.m_texnumbers.end());
    } else if (m_withTexnumbers) {
      m_texnumbers.insert(m_texnumbers.end(), faces, kNoTexture);
    }
    other = FlatFaces();
  }
  FaceView operator[](std::size_t i) const {
    const std::size_t v = i == 0 ? 0 : m_vertexEnds[i - 1];
    FaceView face{std::span<const std::int32_t>(m_vertices.data() + v, m_vertexEnds[i] - v),
                  {},
                  m_withTexnumbers ? m_texnumbers[i] : kNoTexture};
    if (m_withTexcoords) {
      const std::size_t t = i == 0 ? 0 : m_texcoordEnds[i - 1];
      face.texcoord = std::span<const V2>(m_texcoord.data() + t, m_texcoordEnds[i] - t);
    }
    return face;
  }

 private:
  static constexpr std::int32_t kNoTexture = -1;

  // The faces so far had none: their texture coordinates all end at 0.
  void WithTexcoords() {
    if (m_withTexcoords) return;
    m_texcoordEnds.reserve(m_vertexEnds.capacity());
    m_texcoordEnds.assign(Size(), 0);
    m_withTexcoords = true;
  }
  void WithTexnumbers() {
    if (m_withTexnumbers) return;
    m_texnumbers.reserve(m_vertexEnds.capacity());
    m_texnumbers.assign(Size(), kNoTexture);
    m_withTexnumbers = true;
  }

  template <typename T>
  static void Join(std::vector<T>& items, std::vector<std::uint32_t>& ends,
                   const std::vector<T>& more, const std::vector<std::uint32_t>& moreEnds) {
    const std::uint32_t shift = std::uint32_t(items.size());
    items.insert(items.end(), more.begin(), more.end());
    for (std::uint32_t end : moreEnds) ends.push_back(end + shift);
  }

  std::vector<std::int32_t> m_vertices;
  std::vector<std::uint32_t> m_vertexEnds;
  std::vector<V2> m_texcoord;
  std::vector<std::uint32_t> m_texcoordEnds;  // with m_withTexcoords alone
  std::vector<std::int32_t> m_texnumbers;     // with m_withTexnumbers alone
  bool m_withTexcoords = false;
  bool m_withTexnumbers = false;
};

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

// The faces in runs of equal (colour, texture number), each run one part:
// Corner(face, vertex, i) for each corner naming a vertex, EndFace() after
// each kept face, End(run) after a run.
struct PartRun {
  std::uint32_t col = 0;
  std::int32_t tex = 0;
};

template <typename Parts>
class FaceRuns {
 public:
  FaceRuns(const std::vector<PLY_Vert>& vertices, Parts* parts)
      : m_vertices(vertices), m_parts(parts) {}

  void Add(const FaceView& face) {
    PartRun run{m_previous.col, face.texnumber};
    // A face whose first corner names no vertex keeps the previous colour.
    if (!face.vertices.empty() && face.vertices[0] >= 0 &&
        std::size_t(face.vertices[0]) < m_vertices.size())
      run.col = m_vertices[std::size_t(face.vertices[0])].col;
    if (m_open && (run.col != m_previous.col || run.tex != m_previous.tex)) {
      m_parts->End(m_previous);
      m_open = false;
    }
    m_previous = run;
    bool kept = false;
    for (std::size_t i = 0; i < face.vertices.size(); ++i) {
      const std::int32_t v = face.vertices[i];
      if (v < 0 || std::size_t(v) >= m_vertices.size()) continue;
      m_parts->Corner(face, m_vertices[std::size_t(v)], i);
      kept = true;
    }
    if (kept || face.vertices.empty()) {
      m_parts->EndFace();
      m_open = true;
    }
  }
  void Finish() {
    if (m_open) m_parts->End(m_previous);
    m_open = false;
  }

 private:
  const std::vector<PLY_Vert>& m_vertices;
  Parts* m_parts;
  PartRun m_previous;
  bool m_open = false;
};

// The parts that FaceRuns makes of a list of faces, recorded: each part's
// run and the faces it keeps.
struct Segments {
  struct Segment {
    PartRun run;
    std::size_t first;  // into kept
    std::size_t end;
  };
  std::vector<std::uint32_t> kept;  // faces kept, in order
  std::vector<Segment> list;
  std::size_t face = 0;  // the face being added

  void Corner(const FaceView&, const PLY_Vert&, std::size_t) {}
  void EndFace() { kept.push_back(std::uint32_t(face)); }
  void End(const PartRun& run) {
    const std::size_t first = list.empty() ? 0 : list.back().end;
    list.push_back({run, first, kept.size()});
  }
};

bool Inside(std::int32_t v, const std::vector<PLY_Vert>& vertices) {
  return v >= 0 && std::size_t(v) < vertices.size();
}

bool AllInside(std::span<const std::int32_t> numbers, const std::vector<PLY_Vert>& vertices) {
  const std::int64_t n = std::int64_t(numbers.size());
  bool inside = true;
#pragma omp parallel for schedule(static) reduction(&& : inside)
  for (std::int64_t k = 0; k < n; ++k) inside = Inside(numbers[std::size_t(k)], vertices) && inside;
  return inside;
}

class VectorParts {
 public:
  explicit VectorParts(const std::wstring& path) : m_textures(path) {}

  std::vector<std::wstring> textures;

  void Corner(const FaceView& face, const PLY_Vert& v, std::size_t i) {
    m_corners.emplace_back(m_pos.Take(v.pnt), v.nrm == V3() ? -1 : m_nrm.Take(v.nrm),
                           i < face.texcoord.size() ? m_tex.Take(face.texcoord[i]) : -1);
  }
  void EndFace() { m_polys.push_back(std::exchange(m_corners, {})); }
  void End(const PartRun& run) { Finish(TakePart(), run); }

  // The parts of a whole list of faces: the parts FaceRuns would make,
  // the large ones made at once. The faces and vertices are given back
  // before the last part gets its normals, and for a large list the pages
  // of the holes they leave too, as those of the normals' tables after.
  void AddFaces(FlatFaces&& faces, std::vector<PLY_Vert>&& vertices) {
    const bool large = faces.Size() >= kLarge;
    Segments segments;
    {
      FaceRuns<Segments> runs(vertices, &segments);
      for (; segments.face < faces.Size(); ++segments.face) runs.Add(faces[segments.face]);
      runs.Finish();
    }
    for (std::size_t s = 0; s < segments.list.size(); ++s) {
      const Segments::Segment& segment = segments.list[s];
      const std::span<const std::uint32_t> kept(segments.kept.data() + segment.first,
                                                segment.end - segment.first);
      Gons1 part;
      if (kept.size() >= kLarge) {
        part = BuildLarge(faces, kept, vertices);
      } else {
        for (std::uint32_t f : kept) {
          const FaceView face = faces[f];
          for (std::size_t i = 0; i < face.vertices.size(); ++i) {
            if (Inside(face.vertices[i], vertices))
              Corner(face, vertices[std::size_t(face.vertices[i])], i);
          }
          EndFace();
        }
        part = TakePart();
      }
      const PartRun run = segment.run;
      const bool last = s + 1 == segments.list.size();
      if (last) {
        faces = FlatFaces();
        // Assigning {} would only empty the list and keep its room.
        std::vector<PLY_Vert>().swap(vertices);
        segments = Segments();
        m_points.reset();
        m_normals.reset();
        if (large) platform::release_free_pages();
      }
      Finish(std::move(part), run);
      if (last && large) platform::release_free_pages();
    }
  }

  GonsA model;

 private:
  static constexpr std::size_t kLarge = 1 << 15;

  // Equal values found once for the whole vertex list, so that a large
  // part merges its corners' values by number: the first corner of a
  // value numbers it, as ValueMerge does corner by corner.
  class VertexClasses {
   public:
    VertexClasses(const std::vector<PLY_Vert>& vertices, bool normals) {
      std::vector<V3> values(vertices.size());
      for (std::size_t i = 0; i < vertices.size(); ++i)
        values[i] = normals ? vertices[i].nrm : vertices[i].pnt;
      m_class = ExactNumbers(values).numbers;
    }
    // The entry of vertex v's value for NumberByFirstUse: a value with NaN
    // is never equal to another and is taken anew.
    std::int32_t EntryOf(std::size_t v, const V3& value) const {
      return HasNaN(KeyOf(value)) ? kFreshEntry : m_class[v];
    }
    std::size_t Entries() const { return m_class.size(); }

   private:
    std::vector<std::int32_t> m_class;
  };

  // The part of the corners merged so far.
  Gons1 TakePart() {
    Gons1 part;
    part.SetPosition(m_pos.Release());
    part.SetNormal(m_nrm.Release());
    part.SetTexUV(m_tex.Release());
    part.SetPoly(std::exchange(m_polys, {}));
    return part;
  }

  // A large part, built on all threads: its kept corners are laid out
  // flat, and each list is numbered by first use.
  Gons1 BuildLarge(const FlatFaces& faces, std::span<const std::uint32_t> kept,
                   const std::vector<PLY_Vert>& vertices) {
    if (!m_points) m_points = std::make_unique<VertexClasses>(vertices, false);
    const std::int64_t count = std::int64_t(kept.size());
    // Every face kept, every corner naming a vertex and no texture
    // coordinate, a large file's usual case: the face list's own corners
    // serve as they stand, and nothing is laid out anew.
    const bool asListed = kept.size() == faces.Size() && faces.Texcoords() == 0 &&
                          AllInside(faces.Vertices(), vertices);
    // Where each face's corners and texture coordinates begin.
    std::vector<std::uint32_t> cornerStart;
    std::vector<std::uint32_t> texStart;
    std::vector<std::int32_t> laidOut;
    std::vector<std::int32_t> texOf;
    std::vector<V2> texValues;  // in corner order
    bool anyNormal = false;
    if (asListed) {
      const std::span<const std::int32_t> listed = faces.Vertices();
      const std::int64_t n = std::int64_t(listed.size());
#pragma omp parallel for schedule(static) reduction(|| : anyNormal)
      for (std::int64_t k = 0; k < n; ++k)
        anyNormal = anyNormal || vertices[std::size_t(listed[std::size_t(k)])].nrm != V3();
    } else {
      cornerStart.assign(kept.size() + 1, 0);
      texStart.assign(kept.size() + 1, 0);
#pragma omp parallel for schedule(dynamic, 4096)
      for (std::int64_t j = 0; j < count; ++j) {
        const FaceView face = faces[kept[std::size_t(j)]];
        for (std::size_t i = 0; i < face.vertices.size(); ++i) {
          if (!Inside(face.vertices[i], vertices)) continue;
          ++cornerStart[std::size_t(j) + 1];
          if (i < face.texcoord.size()) ++texStart[std::size_t(j) + 1];
        }
      }
      for (std::size_t j = 0; j < kept.size(); ++j) {
        cornerStart[j + 1] += cornerStart[j];
        texStart[j + 1] += texStart[j];
      }
      laidOut.resize(cornerStart.back());
      texOf.assign(texStart.back() > 0 ? laidOut.size() : 0, -1);
      texValues.resize(texStart.back());
#pragma omp parallel for schedule(dynamic, 4096) reduction(|| : anyNormal)
      for (std::int64_t j = 0; j < count; ++j) {
        const FaceView face = faces[kept[std::size_t(j)]];
        std::size_t k = cornerStart[std::size_t(j)];
        std::size_t t = texStart[std::size_t(j)];
        for (std::size_t i = 0; i < face.vertices.size(); ++i) {
          if (!Inside(face.vertices[i], vertices)) continue;
          laidOut[k] = face.vertices[i];
          anyNormal = anyNormal || vertices[std::size_t(face.vertices[i])].nrm != V3();
          if (i < face.texcoord.size()) {
            texOf[k] = std::int32_t(t);
            texValues[t++] = face.texcoord[i];
          }
          ++k;
        }
      }
    }
    const std::span<const std::int32_t> vertexOf =
        asListed ? faces.Vertices() : std::span<const std::int32_t>(laidOut);
    const auto start = [&](std::size_t j) {
      return asListed ? faces.CornerStart(j) : std::size_t(cornerStart[j]);
    };
    const std::size_t corners = vertexOf.size();
    if (anyNormal && !m_normals) m_normals = std::make_unique<VertexClasses>(vertices, true);
    const FirstUses pos = NumberByFirstUse(corners, m_points->Entries(), [&](std::size_t k) {
      const std::size_t v = std::size_t(vertexOf[k]);
      return m_points->EntryOf(v, vertices[v].pnt);
    });
    FirstUses nrm;
    if (anyNormal) {
      nrm = NumberByFirstUse(corners, m_normals->Entries(), [&](std::size_t k) {
        const std::size_t v = std::size_t(vertexOf[k]);
        return vertices[v].nrm != V3() ? m_normals->EntryOf(v, vertices[v].nrm) : -1;
      });
    }
    // Texture coordinates belong to corners, not vertices: all of them are
    // numbered together, in corner order.
    const ExactNumbering tex = ExactNumbers(texValues);
    PolyList polys(kept.size());
#pragma omp parallel for schedule(dynamic, 4096)
    for (std::int64_t j = 0; j < count; ++j) {
      PolyCorners& poly = polys[std::size_t(j)];
      const std::size_t first = start(std::size_t(j));
      const std::size_t end = start(std::size_t(j) + 1);
      poly.reserve(end - first);
      for (std::size_t k = first; k < end; ++k) {
        const std::int32_t t = texOf.empty() ? -1 : texOf[k];
        poly.emplace_back(pos.numbers[k], anyNormal ? nrm.numbers[k] : -1,
                          t < 0 ? -1 : tex.numbers[std::size_t(t)]);
      }
    }
    const auto values = [&](const FirstUses& uses, V3 PLY_Vert::*member) {
      std::vector<V3> out;
      out.reserve(uses.firsts.size());
      for (std::uint32_t k : uses.firsts) out.push_back(vertices[std::size_t(vertexOf[k])].*member);
      return out;
    };
    Gons1 part;
    part.SetPosition(values(pos, &PLY_Vert::pnt));
    part.SetNormal(values(nrm, &PLY_Vert::nrm));
    part.SetTexUV(ExactDistinct(texValues, tex));
    part.SetPoly(std::move(polys));
    return part;
  }

  void Finish(Gons1 part, const PartRun& run) {
    part.SetColor(run.col);
    part.SetName(L"");
    if (run.tex >= 0 && std::size_t(run.tex) < textures.size()) {
      const std::wstring& name = textures[std::size_t(run.tex)];
      part.SetName(name);
      const std::wstring file = ExistingTexture(m_textures, name, true);
      if (!file.empty()) {
        part.SetTexture(file);
        part.SetColor(0xFFFFFFFFu);
      }
    }
    if (part.GetCountNormal() == 0) Gons_CalcNormal(&part, 30);
    model.push_back(std::move(part));
  }

  TextureResolver m_textures;
  ValueMerge<V3, 3> m_pos;
  ValueMerge<V3, 3> m_nrm;
  ValueMerge<V2, 2> m_tex;
  PolyCorners m_corners;
  PolyList m_polys;
  std::unique_ptr<VertexClasses> m_points;
  std::unique_ptr<VertexClasses> m_normals;
};

class ArrayParts {
 public:
  explicit ArrayParts(const std::wstring& path) : m_textures(path) {}

  std::vector<std::wstring> textures;

  void Corner(const FaceView& face, const PLY_Vert& v, std::size_t i) {
    Pi3 c(m_pos.Add(P3(v.pnt.x, v.pnt.y, v.pnt.z)), -1, -1);
    if (v.nrm != V3()) c.y = m_nrm.Add(P3(v.nrm.x, v.nrm.y, v.nrm.z));
    if (i < face.texcoord.size()) c.z = m_tex.Add(P2(face.texcoord[i].x, face.texcoord[i].y));
    m_corners.Add(c);
  }
  void EndFace() { m_polys.push_back(std::exchange(m_corners, Pi3A())); }
  void AddFaces(FlatFaces&& faces, std::vector<PLY_Vert>&& vertices) {
    FaceRuns<ArrayParts> runs(vertices, this);
    for (std::size_t f = 0; f < faces.Size(); ++f) runs.Add(faces[f]);
    runs.Finish();
  }
  void End(const PartRun& run) {
    d3D_Pgons1 part;
    part.SetPosition(m_pos);
    part.SetNormal(m_nrm);
    part.SetTexUV(m_tex);
    part.SetPoly(m_polys);
    m_pos.Clear();
    m_nrm.Clear();
    m_tex.Clear();
    m_polys.clear();
    part.SetColor(run.col);
    if (run.tex >= 0 && std::size_t(run.tex) < textures.size()) {
      const std::wstring& name = textures[std::size_t(run.tex)];
      part.SetName(name);
      const std::wstring file = ExistingTexture(m_textures, name, false);
      if (!file.empty()) {
        part.SetTexture(file);
        part.SetColor(0xFFFFFFFFu);
      }
    }
    if (part.GetNormalCount() == 0) part.CalcNormal();
    model.Add(std::move(part));
  }

  d3D_PgonsA model;

 private:
  TextureResolver m_textures;
  P3A m_pos;
  P3A m_nrm;
  P2A m_tex;
  Pi3A m_corners;
  std::vector<Pi3A> m_polys;
};

// A file's header and body: binary bodies and UTF-8 text where the file is
// mapped (read when it cannot be), text in another encoding converted.
struct PlyFile {
  platform::MappedFile mapped;
  std::vector<char> bytes;
  std::unique_ptr<Utf8File> converted;
  Header header;
  std::string_view body;
};

// Whether a text is UTF-8, checked in pieces on all processors: a piece
// ends at a line end, which no sequence spans.
bool IsUtf8Text(std::string_view text) {
  const std::vector<std::string_view> pieces = LinePieces(text);
  const std::int64_t count = std::int64_t(pieces.size());
  bool valid = true;
#pragma omp parallel for schedule(dynamic, 1) reduction(&& : valid)
  for (std::int64_t i = 0; i < count; ++i) valid = IsValidUtf8(pieces[std::size_t(i)]) && valid;
  return valid;
}

std::unique_ptr<PlyFile> OpenPly(const std::wstring& pathName) {
  auto f = std::make_unique<PlyFile>();
  if (!File_IsExist(pathName, false)) return f;
  // Opened as v_c_Load opens it, waiting as long for another program.
  constexpr int kOpenWaitSeconds = 10;
  const platform::SharedFile file = Open_File(pathName.c_str(), L"rb", kOpenWaitSeconds);
  if (!file) return f;
  f->mapped = platform::MappedFile(file);
  // Read instead only when the open file could not be mapped; mapped, its
  // pages come at once, as the checks and the read go through all of them.
  f->mapped.Prefault();
  if (f->mapped.empty()) f->bytes = v_c_Load(pathName.c_str());
  std::string_view raw = f->mapped.empty()
                             ? std::string_view(f->bytes.data(), f->bytes.size())
                             : std::string_view(f->mapped.bytes().data(), f->mapped.bytes().size());
  f->header = ReadHeader(raw);
  if (f->header.encoding == Encoding::Ascii && !IsUtf8Text(raw)) {
    f->mapped = platform::MappedFile();
    std::vector<char>().swap(f->bytes);
    f->converted = std::make_unique<Utf8File>(pathName.c_str());
    raw = f->converted->Text();
    f->header = ReadHeader(raw);
  }
  if (raw.starts_with("\xEF\xBB\xBF") && f->header.bodyStart == 0) raw.remove_prefix(3);
  f->body = raw.substr(f->header.bodyStart);
  return f;
}

// Whether every vertex element comes before the first face element, so
// that faces can become parts as they are read.
bool VerticesFirst(const Header& h) {
  bool face = false;
  for (const Element& e : h.elements) {
    if (e.kind == Element::Face) face = true;
    if (e.kind == Element::Vertex && face) return false;
  }
  return true;
}

template <typename Parts>
void ReadParts(const std::wstring& pathName, Parts* parts) {
  MessageMFC progress(L"Import PLY ...", 0);
  std::unique_ptr<PlyFile> file = OpenPly(pathName);
  parts->textures = file->header.textures;
  PLY_Records r;
  // Flat face lists number their corners in 32 bits.
  if (file->header.encoding == Encoding::Ascii && VerticesFirst(file->header) &&
      file->body.size() < 0xFFFFFFFFu) {
    FlatFaces faces;
    ReadAsciiInPieces(file->header, file->body, &r.vertices, &faces);
    file.reset();
    parts->AddFaces(std::move(faces), std::move(r.vertices));
    return;
  }
  FaceRuns<Parts> runs(r.vertices, parts);
  if (VerticesFirst(file->header)) {
    ReadBody(file->header, file->body, &r, [&runs](PLY_Face&& f) { runs.Add(ViewOf(f)); });
  } else {
    ReadBody(file->header, file->body, &r, nullptr);
  }
  // The file is not needed for the last part, often the only one.
  file.reset();
  for (const PLY_Face& f : r.faces) runs.Add(ViewOf(f));
  // Nor are the records: the last part is made from its own lists.
  r = PLY_Records();
  runs.Finish();
}

}  // namespace

PLY_Records PLY_Read(const std::wstring& pathName) {
  const std::unique_ptr<PlyFile> file = OpenPly(pathName);
  PLY_Records r;
  r.textures = file->header.textures;
  ReadBody(file->header, file->body, &r, nullptr);
  return r;
}

GonsA PLY_ToGonsA(const std::wstring& pathName) {
  VectorParts parts(pathName);
  ReadParts(pathName, &parts);
  GonsA model = std::move(parts.model);
  model.SetName(pathName.c_str());
  model.SetVisible(true);
  return model;
}

d3D_PgonsA PLY_ToPgonsA(const std::wstring& pathName) {
  ArrayParts parts(pathName);
  ReadParts(pathName, &parts);
  d3D_PgonsA model = std::move(parts.model);
  model.SetName(pathName.c_str());
  return model;
}
