/*
 * Turns the header lines of a PLY text into a Header that tells the body readers which elements
 * follow, in what order and with which properties. ReadHeader goes line by line, and each property
 * joins the element declared last, so line order carries meaning. Type words and property names
 * pass through small lookups whose fallbacks are Unknown and None. VerticesFirst then inspects the
 * finished element list, and ReadParts uses its answer to choose how faces are read.
 */
#include "formats/obj_mqo_ply_ac3d/ply_header.h"

#include <utility>

#include "formats/obj_mqo_ply_ac3d/text_scan.h"

using namespace text_scan;

namespace ply {
namespace {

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
  // The list flag must match as well as the name, so p.list has to be set before the call.
  if (p.list && (name == "vertex_indices" || name == "vertex_index")) return Role::Indices;
  if (!p.list && name == "flags") return Role::FaceFlags;
  if (p.list && name == "texcoord") return Role::TexCoord;
  if (!p.list && name == "texnumber") return Role::TexNumber;
  return Role::None;
}

}  // namespace

Header ReadHeader(std::string_view text) {
  Header h;
  Lines lines(text);
  std::string_view line;
  while (lines.Next(&line)) {
    std::string_view rest = line;
    const std::string_view w0 = NextQuotedWord(&rest);
    if (w0.empty()) continue;
    if (w0 == "end_header") {
      // The body starts after what has been consumed: with 300 bytes of text and 180 left, at 120.
      h.bodyStart = text.size() - lines.Rest().size();
      return h;
    }
    const std::string_view w1 = NextQuotedWord(&rest);
    const std::string_view w2 = NextQuotedWord(&rest);
    if (w0 == "format") {
      // Any other format word leaves the default, Ascii.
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
      // "list uchar int vertex_indices" gives countType UInt8, type Int32 and role Indices; in
      // "float x" the second word is already the name.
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
      // Kept even with role None, so the element's declared layout stays complete.
      e.properties.push_back(p);
    }
  }
  // Without "end_header" every line is a line of the body.
  h.encoding = Encoding::Ascii;
  h.bodyStart = 0;
  return h;
}

// Counts are not looked at: a face element of count 0 before a vertex element still gives false.
// No elements give true.
bool VerticesFirst(const Header& h) {
  bool face = false;
  for (const Element& e : h.elements) {
    if (e.kind == Element::Face) face = true;
    if (e.kind == Element::Vertex && face) return false;
  }
  return true;
}

}  // namespace ply
