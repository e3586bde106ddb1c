/*
 * Reads the XML form of a 3DS chunk tree into Chunk_3DS nodes and hands the root to Ch3_ToGonsA.
 * Control runs down the tree: a container reader picks a reader for each child by its element
 * name, and the leaf readers parse attributes and text into the node's data. Every reader starts
 * from get_qx3_chunk, which sets identifier and length, and adds content only if the element has
 * the name it expects. The result is returned by value and no state is kept between calls.
 */
#include "formats/3ds_stl_off/qx3_reader.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

#include "document/xml_reader.h"
#include "formats/3ds_stl_off/chunk_ids_3ds.h"
#include "formats/3ds_stl_off/chunk_mesh_3ds.h"
#include "foundation/number_text.h"

namespace {

using Reader = Chunk_3DS (*)(const Xml_E&);

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The entries of a text: runs of characters between separators.
std::vector<std::string_view> Entries(std::string_view text, std::size_t most = SIZE_MAX) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  // The scan stops once enough entries are found, so callers that pass a limit ignore whatever
  // follows.
  while (i < text.size() && out.size() < most) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    if (i > start) out.push_back(text.substr(start, i - start));
  }
  return out;
}

// The leading number of an entry, signed decimal, its low 16 bits kept
// (no digits read as 0).
std::uint16_t Word(std::string_view s) {
  const bool negative = !s.empty() && s.front() == '-';
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  std::uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') break;
    // The mask keeps the product from overflowing and leaves the low 16 bits exact. "65537" gives
    // 1, and "-1" gives 0xFFFF through the negation below.
    v = (v * 10 + std::uint64_t(c - '0')) & 0xFFFFFFFF;
  }
  return std::uint16_t(negative ? (0 - v) : v);
}

// The leading hexadecimal or decimal number of a text, after white space;
// 0 without digits.
std::uint32_t Leading(std::string_view s, int base) {
  while (!s.empty() &&
         (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  std::uint64_t v = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      break;
    // 48 bits times 16 still fits 64 bits, so long digit runs cannot overflow; the caller gets the
    // low 32 bits.
    v = (v * std::uint64_t(base) + std::uint64_t(d)) & 0xFFFFFFFFFFFF;
  }
  return std::uint32_t(v);
}

float Real(std::string_view s) { return float(ttod(s.data(), s.data() + s.size(), nullptr)); }

bool Is(const Xml_E& e, std::string_view name) { return e.GetNameUtf8() == name; }

// Reads the element with its own reader when its name is expected; its
// children by the table, the others as bare chunks.
template <typename Dispatch>
Chunk_3DS Container(const Xml_E& e, std::string_view name, Dispatch dispatch) {
  // The identifier and length are taken before the name test, so an unexpected element still
  // yields a chunk, just one without children.
  Chunk_3DS node = get_qx3_chunk(e);
  if (!Is(e, name)) return node;
  for (const Xml_E& child : e.GetChildren()) {
    const Reader read = dispatch(child.GetNameUtf8());
    // A child without a reader is kept as a bare chunk in its place; its own children are not
    // visited.
    node.AddChild((read != nullptr ? read : get_qx3_nop)(child));
  }
  return node;
}

Chunk_3DS NameChunk(const Xml_E& e) {
  Chunk_3DS node = get_qx3_chunk(e);
  node.SetStr(e.GetText());
  return node;
}

Chunk_3DS ColorChunk(const Xml_E& e) {
  Chunk_3DS node = get_qx3_chunk(e);
  const std::vector<std::string_view> v = Entries(e.GetTextUtf8(), 3);
  // With fewer than three entries no colour is set at all. Red goes to the low byte: "255 128 0"
  // gives 0x0080FF.
  if (v.size() == 3)
    node.SetRGB(std::uint32_t(Word(v[0]) & 0xFF) | std::uint32_t(Word(v[1]) & 0xFF) << 8 |
                std::uint32_t(Word(v[2]) & 0xFF) << 16);
  return node;
}

// The count is what the attribute claims, cut to 16 bits; it is not compared with the number of
// entries actually read.
std::uint16_t CountOf(const Xml_E& e) {
  return std::uint16_t(Leading(e.GetAttributeUtf8("Count"), 10));
}

}  // namespace

Chunk_3DS get_qx3_chunk(const Xml_E& e) {
  Chunk_3DS node(Chunk_3DS::kNotFound);
  std::string_view id = e.GetAttributeUtf8("qx3_id");
  // Without the attribute, the element name supplies the identifier: "_4D4D_MAIN3DS" loses its
  // first character, and the hexadecimal reading stops at the next underscore, giving 0x4D4D.
  if (id.empty()) {
    id = e.GetNameUtf8();
    if (!id.empty()) id.remove_prefix(1);
  }
  node.SetID(std::uint16_t(Leading(id, 16)));
  // The length is the one stated in the XML, not measured from the content, and is 0 without the
  // attribute.
  node.SetLen(Leading(e.GetAttributeUtf8("qx3_len"), 10));
  return node;
}

Chunk_3DS get_qx3_nop(const Xml_E& e) { return get_qx3_chunk(e); }

// A wrong root name or a missing main element gives a node with the identifier kNotFound, by which
// a caller can tell failure from an empty tree.
Chunk_3DS get_qx3(const Xml_E& root) {
  if (!Is(root, "q_xml_3DS")) return Chunk_3DS(Chunk_3DS::kNotFound);
  const Xml_E& main = root.GetElement(std::string_view("_4D4D_MAIN3DS"));
  if (main.IsEmpty()) return Chunk_3DS(Chunk_3DS::kNotFound);
  // The return type is spelled out because the branches return functions and nullptr, from which
  // no common type could be deduced.
  return Container(main, "_4D4D_MAIN3DS", [](std::string_view n) -> Reader {
    if (n == "_3D3D_EDIT3DS") return get_qx3_edit;
    if (n == "_B000_KEYF3DS") return get_qx3_keyf;
    return nullptr;
  });
}

Chunk_3DS get_qx3_edit(const Xml_E& e) {
  return Container(e, "_3D3D_EDIT3DS", [](std::string_view n) -> Reader {
    if (n == "_AFFF_MATERIAL") return get_qx3_e_material;
    if (n == "_4000_OBJECT") return get_qx3_object;
    return nullptr;
  });
}

// Name, diffuse colour and texture map are the only children read in full; other material settings
// stay as bare chunks.
Chunk_3DS get_qx3_e_material(const Xml_E& e) {
  return Container(e, "_AFFF_MATERIAL", [](std::string_view n) -> Reader {
    if (n == "_A000_MAT_NAME01") return NameChunk;
    if (n == "_A020_MAT_DIFFUSE") return get_qx3_diffuse;
    if (n == "_A200_MAT_TEXMAP") return get_qx3_texmap;
    return nullptr;
  });
}

Chunk_3DS get_qx3_diffuse(const Xml_E& e) {
  return Container(e, "_A020_MAT_DIFFUSE", [](std::string_view n) -> Reader {
    return n == "_0011_COL_TRU" ? ColorChunk : nullptr;
  });
}

Chunk_3DS get_qx3_texmap(const Xml_E& e) {
  Chunk_3DS node = Container(e, "_A200_MAT_TEXMAP", [](std::string_view n) -> Reader {
    return n == "_A300_MAT_MAPNAME" ? NameChunk : nullptr;
  });
  // A name child takes precedence over text in the element itself. When only the text is there, it
  // is wrapped in such a child, so later code finds the name in one place for both forms.
  if (Is(e, "_A200_MAT_TEXMAP") && !e.GetTextUtf8().empty() &&
      node.GetElement(id3ds::MAT_MAPNAME).GetID() == Chunk_3DS::kNotFound) {
    // The older array-mesh writers put the name straight into the map
    // element.
    Chunk_3DS name(id3ds::MAT_MAPNAME);
    name.SetStr(e.GetText());
    node.AddChild(std::move(name));
  }
  return node;
}

Chunk_3DS get_qx3_object(const Xml_E& e) {
  Chunk_3DS node = Container(e, "_4000_OBJECT", [](std::string_view n) -> Reader {
    return n == "_4100_TRIMESH" ? get_qx3_trimesh : nullptr;
  });
  // The object's name is an attribute, not a child element, so Container does not pick it up.
  if (Is(e, "_4000_OBJECT")) node.SetStr(e.GetAttribute(L"Name"));
  return node;
}

Chunk_3DS get_qx3_trimesh(const Xml_E& e) {
  return Container(e, "_4100_TRIMESH", [](std::string_view n) -> Reader {
    if (n == "_4110_VERTEXL") return get_qx3_vertexl;
    if (n == "_4140_MAPPINGCOORS") return get_qx3_mapcoor;
    if (n == "_4120_FACEL") return get_qx3_facel;
    return nullptr;
  });
}

Chunk_3DS get_qx3_vertexl(const Xml_E& e) {
  Chunk_3DS node = get_qx3_chunk(e);
  if (!Is(e, "_4110_VERTEXL")) return node;
  node.SetU_2(CountOf(e));
  std::vector<Vector3<float>> points;
  points.reserve(e.GetChildren().size());
  for (const Xml_E& child : e.GetChildren()) {
    if (!Is(child, "vPosition")) continue;
    const std::vector<std::string_view> v = Entries(child.GetTextUtf8(), 3);
    // A point with fewer than three numbers still gets an entry. Skipping it would move every
    // later vertex down by one, and the faces refer to vertices by number.
    points.push_back(v.size() < 3 ? Vector3<float>()
                                  : Vector3<float>(Real(v[0]), Real(v[1]), Real(v[2])));
  }
  node.SetVf3A(points);
  return node;
}

Chunk_3DS get_qx3_mapcoor(const Xml_E& e) {
  Chunk_3DS node = get_qx3_chunk(e);
  if (!Is(e, "_4140_MAPPINGCOORS")) return node;
  node.SetU_2(CountOf(e));
  std::vector<Vector2<float>> pairs;
  pairs.reserve(e.GetChildren().size());
  for (const Xml_E& child : e.GetChildren()) {
    if (!Is(child, "tPosition")) continue;
    const std::vector<std::string_view> v = Entries(child.GetTextUtf8(), 2);
    // An incomplete pair also keeps its place, so the pairs after it stay at their own index.
    pairs.push_back(v.size() < 2 ? Vector2<float>() : Vector2<float>(Real(v[0]), Real(v[1])));
  }
  node.SetVf2A(pairs);
  return node;
}

Chunk_3DS get_qx3_facel(const Xml_E& e) {
  Chunk_3DS node = get_qx3_chunk(e);
  if (!Is(e, "_4120_FACEL")) return node;
  node.SetU_2(CountOf(e));
  std::vector<Vector4<std::uint16_t>> faces;
  faces.reserve(e.GetChildren().size());
  for (const Xml_E& child : e.GetChildren()) {
    if (!Is(child, "vIndex")) continue;
    const std::vector<std::string_view> v = Entries(child.GetTextUtf8(), 3);
    // Material groups list faces by number, so a short line becomes a default face and is not left
    // out. The fourth word, the flags, is set to 0 whatever the line holds after the three
    // corners.
    faces.push_back(v.size() < 3 ? Vector4<std::uint16_t>()
                                 : Vector4<std::uint16_t>(Word(v[0]), Word(v[1]), Word(v[2]), 0));
  }
  node.SetVw4A(faces);
  // A second pass over the same children: the vIndex elements went into the face list above, and
  // the material groups become sub-chunks of it.
  for (const Xml_E& child : e.GetChildren()) {
    if (Is(child, "_4130_MATERIAL")) node.AddChild(get_qx3_material(child));
  }
  return node;
}

Chunk_3DS get_qx3_material(const Xml_E& e) {
  Chunk_3DS node = get_qx3_chunk(e);
  if (!Is(e, "_4130_MATERIAL")) return node;
  node.SetStr(e.GetAttribute(L"Name"));
  node.SetU_2(CountOf(e));
  std::vector<std::uint16_t> words;
  // No limit is passed here, since the text holds the whole list of face numbers; each is cut to
  // 16 bits by Word.
  for (std::string_view s : Entries(e.GetTextUtf8())) words.push_back(Word(s));
  node.SetFiwA(words);
  return node;
}

Chunk_3DS get_qx3_keyf(const Xml_E& e) {
  return Container(e, "_B000_KEYF3DS", [](std::string_view n) -> Reader {
    return n == "_B002_KEYF_OBJDES" ? get_qx3_key_obj : nullptr;
  });
}

Chunk_3DS get_qx3_key_obj(const Xml_E& e) {
  return Container(e, "_B002_KEYF_OBJDES", [](std::string_view n) -> Reader {
    return n == "_B010_KEYF_OBJHIERARCH" ? get_qx3_hierarchy : nullptr;
  });
}

Chunk_3DS get_qx3_hierarchy(const Xml_E& e) {
  Chunk_3DS node = get_qx3_chunk(e);
  if (!Is(e, "_B010_KEYF_OBJHIERARCH")) return node;
  node.SetStr(e.GetAttribute(L"Name"));
  const std::vector<std::string_view> v = Entries(e.GetTextUtf8(), 3);
  // Missing words are filled in so that there are three in any case. The default of the last,
  // 0xFFFF, is also what Word makes of "-1".
  node.SetFiwA({v.size() > 0 ? Word(v[0]) : std::uint16_t(0),
                v.size() > 1 ? Word(v[1]) : std::uint16_t(0),
                v.size() > 2 ? Word(v[2]) : std::uint16_t(0xFFFF)});
  return node;
}

GonsA qx3_ToGonsA(const Xml_E& root) { return Ch3_ToGonsA(get_qx3(root)); }

GonsA qx3_ToGonsA(const wchar_t* pathName) {
  const std::wstring path = pathName == nullptr ? L"" : pathName;
  // The loaded document is a temporary that lives until the end of this statement, long enough for
  // the readers, whose string views point into its text. The path goes along to the conversion,
  // unlike in the overload above.
  return Ch3_ToGonsA(get_qx3(Load_xml_2018_12(path.c_str())), path);
}
