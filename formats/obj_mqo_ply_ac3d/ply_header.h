// The header of a PLY file: its encoding, its elements in the order the
// body holds them, each property's type and what it means to the reader,
// and the texture names of its "comment TextureFile" lines. Shared by the
// PLY reader's units; not for other readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ply {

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

inline std::size_t SizeOf(Type t) {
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

inline bool IsReal(Type t) { return t == Type::Float32 || t == Type::Float64; }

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

struct Header {
  Encoding encoding = Encoding::Ascii;
  std::vector<Element> elements;
  std::vector<std::wstring> textures;
  std::size_t bodyStart = 0;  // the whole file when there is no "end_header"
};

// The header at the start of the text; without "end_header", a header of
// no elements whose body is the whole text.
Header ReadHeader(std::string_view text);

// Whether every vertex element comes before the first face element, so
// that faces can become parts as they are read.
bool VerticesFirst(const Header& h);

}  // namespace ply
