#include "formats/3mf_amf/amf_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "document/utf8_text.h"
#include "document/xml_reader.h"
#include "formats/3mf_amf/part_pack.h"
#include "formats/3mf_amf/zipped_document.h"
#include "formats/support/list_cuts.h"
#include "formats/support/texture_path.h"
#include "formats/support/work_folder.h"
#include "foundation/charset.h"
#include "foundation/deferred_delete.h"
#include "foundation/path.h"
#include "foundation/string_split.h"
#include "image/q_dib.h"
#include "model/mesh_normals.h"
#include "model/vector_mesh_ops.h"

namespace {

double unit_factor(const std::string& unit) {
  if (unit == "meter") return 1000.0;
  if (unit == "inch") return 25.4;
  if (unit == "feet") return 304.8;
  if (unit == "micron") return 0.001;
  return 1.0;
}

// The text of the last child of that name; empty without one.
const std::string& last_text(const Xml_E& e, std::string_view name) {
  const Xml_E* found = nullptr;
  for (const Xml_E& c : e.GetChildren())
    if (c.GetNameUtf8() == name) found = &c;
  return found != nullptr ? found->GetTextUtf8() : Xml_E::Empty().GetTextUtf8();
}

Vector3<double> triple(const Xml_E& e, const char* x, const char* y, const char* z) {
  return {MF_LeadingDouble(last_text(e, x)), MF_LeadingDouble(last_text(e, y)),
          MF_LeadingDouble(last_text(e, z))};
}

// One mesh as its elements come: the vertices, and each volume's triangles
// kept as numbers until the mesh ends (its vertices may follow its volumes).
class AmfMesh {
 public:
  void AddVertex(const Xml_E& vertex) {
    if (m_verticesDone) return;
    for (const Xml_E& c : vertex.GetChildren()) {
      if (c.GetNameUtf8() == "coordinates")
        m_coord.push_back(AMF_coordinates_To(c));
      else if (c.GetNameUtf8() == "normal")
        m_normal.push_back(AMF_normal_To(c));
    }
  }
  // Vertices read straight from the text, as AddVertex takes them.
  void AddVertices(std::vector<Vector3<double>>&& coord, std::vector<Vector3<double>>&& normal) {
    if (m_verticesDone) return;
    Append(m_coord, std::move(coord));
    Append(m_normal, std::move(normal));
  }
  // Only the first vertex list of a mesh counts.
  void EndVertices() { m_verticesDone = true; }
  void SetVertices(const AMF_Vertices& vertices) {
    m_coord = vertices.GetCoord();
    m_normal = vertices.GetNormal();
    m_verticesDone = true;
  }
  AMF_Vertices Vertices() const {
    AMF_Vertices vertices;
    vertices.SetCoord(m_coord);
    vertices.SetNormal(m_normal);
    return vertices;
  }

  void AddTriangle(const Xml_E& triangle) {
    Volume& v = m_open;
    std::array<std::int64_t, 3> uv{-1, -1, -1};
    if (const Xml_E* map = last_map(triangle)) {
      const AMF_Texmap texmap = AMF_texmap_To(*map);
      if (texmap.IsValid()) {
        if (v.key.empty()) v.key = texmap.MakeNameID();
        const Vector2<double> corners[3] = {texmap.GetUV1(), texmap.GetUV2(), texmap.GetUV3()};
        for (std::size_t k = 0; k < 3; ++k) {
          uv[k] = std::int64_t(v.texUVs.size());
          v.texUVs.push_back(corners[k]);
        }
      }
    }
    v.positions.push_back({MF_LeadingIndex(last_text(triangle, "v1")),
                           MF_LeadingIndex(last_text(triangle, "v2")),
                           MF_LeadingIndex(last_text(triangle, "v3"))});
    v.uvs.push_back(uv);
  }

  // Triangles without texture maps read straight from the text, as
  // AddTriangle takes them.
  void AddTriangles(std::vector<std::array<std::int64_t, 3>>&& positions) {
    m_open.uvs.insert(m_open.uvs.end(), positions.size(), {-1, -1, -1});
    Append(m_open.positions, std::move(positions));
  }

  // The volume's other children (name, colour); its triangles came before.
  void EndVolume(const Xml_E& volume) {
    Volume& v = m_open;
    for (const Xml_E& c : volume.GetChildren()) {
      if (c.GetNameUtf8() == "color")
        v.color = AMF_color_To(c);
      else if (c.GetNameUtf8() == "metadata")
        v.name = FromUtf8(c.GetTextUtf8());
    }
    m_volumes.push_back(std::move(v));
    m_open = Volume();
  }

  // One part per volume; the mesh is then empty again.
  GonsA Finish() {
    GonsA parts;
    PartPack pack(std::move(m_coord), std::move(m_normal));
    for (Volume& v : m_volumes) {
      Gons1 part;
      if (v.color) part.SetColor(*v.color);
      part.SetName(v.name);
      pack.Reserve(v.positions.size());
      for (std::size_t t = 0; t < v.positions.size(); ++t)
        pack.Add(v.positions[t], v.uvs[t], v.texUVs);
      pack.Take(part, &v == &m_volumes.back());
      part.SetTexture(v.key);
      if (part.GetCountNormal() == 0) Gons_CalcNormal(&part, 30);
      parts.push_back(std::move(part));
    }
    *this = AmfMesh();
    return parts;
  }

 private:
  struct Volume {
    std::vector<std::array<std::int64_t, 3>> positions;
    std::vector<std::array<std::int64_t, 3>> uvs;
    std::vector<Vector2<double>> texUVs;
    std::wstring key;  // of the first mapped triangle
    std::wstring name;
    std::optional<std::uint32_t> color;
  };

  // A list taken over where there is none yet, else appended.
  template <typename T>
  static void Append(std::vector<T>& to, std::vector<T>&& from) {
    if (to.empty()) {
      to = std::move(from);
    } else {
      to.insert(to.end(), from.begin(), from.end());
    }
  }

  static const Xml_E* last_map(const Xml_E& triangle) {
    const Xml_E* map = nullptr;
    for (const Xml_E& m : triangle.GetChildren())
      if (m.GetNameUtf8() == "texmap" || m.GetNameUtf8() == "map") map = &m;
    return map;
  }

  std::vector<Vector3<double>> m_coord;
  std::vector<Vector3<double>> m_normal;
  bool m_verticesDone = false;
  std::vector<Volume> m_volumes;
  Volume m_open;
};

// A volume element whole, as the streamed reading sees it piece by piece.
void feed_volume(AmfMesh& builder, const Xml_E& volume) {
  for (const Xml_E& t : volume.GetChildren())
    if (t.GetNameUtf8() == "triangle") builder.AddTriangle(t);
  builder.EndVolume(volume);
}

std::uint32_t channel(const std::vector<std::uint8_t>& data, std::size_t i) {
  return i < data.size() ? data[i] : 255;
}

// ---- The long lists read straight from the text ----
//
// A run of "vertex" elements of nothing but coordinates (and a normal), or
// of "triangle" elements of nothing but v1, v2 and v3, each a plain number
// without blanks, is read here without the XML reader: the run is cut out
// and replaced by an element, "quenta-vertices" or "quenta-triangles", whose
// text numbers the list, which the streamed reading takes where the run
// stood. Anything else is left to the XML reader.

constexpr std::string_view kVertexMark = "quenta-vertices";
constexpr std::string_view kTriangleMark = "quenta-triangles";

struct VertexRun {
  std::vector<Vector3<double>> coord;
  std::vector<Vector3<double>> normal;
};

struct AmfLists {
  std::vector<VertexRun> vertices;
  std::vector<std::vector<std::array<std::int64_t, 3>>> triangles;
};

// Reads the plain elements of one form from the text, step by step; a step
// that finds anything else fails, and the cursor then means nothing.
class PlainElements {
 public:
  PlainElements(std::string_view t, std::size_t at) : m_t(t), m_at(at) {}
  std::size_t At() const { return m_at; }

  // "<name>", blanks allowed around it and before its ">".
  bool Open(std::string_view name) {
    Blanks();
    if (!Xml_StartsTag(m_t, m_at, name)) return false;
    m_at += 1 + name.size();
    Blanks();
    return Take(">");
  }
  // "</name>", blanks allowed before it.
  bool Close(std::string_view name) {
    Blanks();
    return Take("</") && Take(name) && Take(">");
  }
  // "<name>text</name>" of a text without blanks, references or markup.
  bool Text(std::string_view name, std::string_view* text) {
    if (!Open(name)) return false;
    const std::size_t from = m_at;
    while (m_at < m_t.size() && m_t[m_at] != '<' && m_t[m_at] != '&' && !Xml_IsBlank(m_t[m_at]))
      ++m_at;
    *text = m_t.substr(from, m_at - from);
    return !text->empty() && Take("</") && Take(name) && Take(">");
  }
  bool Triple(std::string_view name, const char* x, const char* y, const char* z,
              Vector3<double>* v) {
    std::string_view a, b, c;
    if (!Open(name) || !Text(x, &a) || !Text(y, &b) || !Text(z, &c) || !Close(name)) return false;
    *v = {MF_LeadingDouble(a), MF_LeadingDouble(b), MF_LeadingDouble(c)};
    return true;
  }
  // Whether the next tag (after blanks) is "<name".
  bool Next(std::string_view name) {
    Blanks();
    return Xml_StartsTag(m_t, m_at, name);
  }

 private:
  void Blanks() {
    while (m_at < m_t.size() && Xml_IsBlank(m_t[m_at])) ++m_at;
  }
  // An equality test of the literal's known length, which the compiler
  // makes a few instructions where a comparison calls the library's.
  bool Take(std::string_view s) {
    if (m_t.size() - m_at < s.size() || std::memcmp(m_t.data() + m_at, s.data(), s.size()) != 0)
      return false;
    m_at += s.size();
    return true;
  }

  std::string_view m_t;
  std::size_t m_at;
};

// The shortest texts of a vertex and of a triangle, with one-digit numbers.
constexpr std::size_t kLeastVertexText =
    std::string_view("<vertex><coordinates><x>0</x><y>0</y><z>0</z></coordinates></vertex>").size();
constexpr std::size_t kLeastTriangleText =
    std::string_view("<triangle><v1>0</v1><v2>0</v2><v3>0</v3></triangle>").size();

// Room for as many items as the rest of the text could hold: room that is
// never written is never touched, and the list never moves as it grows. Only
// the first run of a file gets it (a file of one large mesh), so that many
// runs never hold room for the whole text each.
template <typename T>
void reserve_for(std::vector<T>& list, bool first, std::size_t textLeft, std::size_t leastText) {
  if (first) list.reserve(textLeft / leastText + 1);
}

// The plain vertices from i on; the end of the run (i when there is none).
// first: the file's first run.
std::size_t read_vertices(std::string_view t, std::size_t i, bool first, VertexRun* run) {
  std::size_t end = i;
  for (PlainElements in(t, i); in.Open("vertex"); end = in.At()) {
    Vector3<double> coord;
    if (!in.Triple("coordinates", "x", "y", "z", &coord)) break;
    Vector3<double> normal;
    const bool withNormal = in.Next("normal");
    if (withNormal && !in.Triple("normal", "nx", "ny", "nz", &normal)) break;
    if (!in.Close("vertex")) break;
    // Room is taken once a vertex was read: a run refused at its first
    // element takes none.
    if (run->coord.empty()) reserve_for(run->coord, first, t.size() - i, kLeastVertexText);
    run->coord.push_back(coord);
    if (withNormal && run->normal.empty())
      reserve_for(run->normal, first, t.size() - i, kLeastVertexText);
    if (withNormal) run->normal.push_back(normal);
  }
  // What a broken vertex added stays out.
  return end;
}

// The plain triangles from i on; the end of the run (i when there is none).
std::size_t read_triangles(std::string_view t, std::size_t i, bool first,
                           std::vector<std::array<std::int64_t, 3>>* run) {
  std::size_t end = i;
  for (PlainElements in(t, i); in.Open("triangle"); end = in.At()) {
    std::array<std::string_view, 3> v;
    if (!in.Text("v1", &v[0]) || !in.Text("v2", &v[1]) || !in.Text("v3", &v[2]) ||
        !in.Close("triangle"))
      break;
    if (run->empty()) reserve_for(*run, first, t.size() - i, kLeastTriangleText);
    run->push_back({MF_LeadingIndex(v[0]), MF_LeadingIndex(v[1]), MF_LeadingIndex(v[2])});
  }
  return end;
}

// Reads the plain runs of the text and cuts them out, each replaced by its
// mark element; the text that remains, closed up in place.
std::string_view read_lists(std::span<char> text, AmfLists& lists) {
  if (text.empty()) return {};
  const std::string_view t(text.data(), text.size());
  std::vector<ListCut> cuts;
  const auto cut = [&](std::size_t from, std::size_t to, std::string_view name, std::size_t n) {
    const std::string tag(name);
    std::string mark = "<" + tag + ">" + std::to_string(n) + "</" + tag + ">";
    if (to - from <= mark.size()) return false;
    cuts.push_back({from, to, std::move(mark)});
    return true;
  };
  Xml_ForEachTag(t, [&](std::size_t i) {
    if (Xml_StartsTag(t, i, "vertex")) {
      VertexRun run;
      const std::size_t to = read_vertices(t, i, lists.vertices.empty(), &run);
      if (to == i || !cut(i, to, kVertexMark, lists.vertices.size())) return i;
      lists.vertices.push_back(std::move(run));
      return to - 1;
    }
    if (Xml_StartsTag(t, i, "triangle")) {
      std::vector<std::array<std::int64_t, 3>> run;
      const std::size_t to = read_triangles(t, i, lists.triangles.empty(), &run);
      if (to == i || !cut(i, to, kTriangleMark, lists.triangles.size())) return i;
      lists.triangles.push_back(std::move(run));
      return to - 1;
    }
    return i;
  });
  return Xml_CloseUpCuts(text, cuts);
}

// The number of the list a mark element names.
std::optional<std::size_t> list_mark(const Xml_E& e, std::size_t count) {
  return Xml_MarkNumber(e.GetTextUtf8(), count);
}

}  // namespace

Vector3<double> AMF_coordinates_To(const Xml_E& coordinates) {
  if (coordinates.GetNameUtf8() != "coordinates") return {};
  return triple(coordinates, "x", "y", "z");
}

Vector3<double> AMF_normal_To(const Xml_E& normal) {
  if (normal.GetNameUtf8() != "normal") return {};
  return triple(normal, "nx", "ny", "nz");
}

std::uint32_t AMF_color_To(const Xml_E& color) {
  if (color.GetNameUtf8() != "color") return 0xFFFFFFFF;
  std::uint32_t value = 0;
  const char* const names[] = {"r", "g", "b"};
  for (int c = 0; c < 3; ++c) {
    const double v = MF_LeadingDouble(last_text(color, names[c])) * 255.0;
    // Truncated toward zero and kept to 8 bits (values above 1 wrap); a
    // value beyond any integer counts as 0.
    const std::int64_t byte = v > -1e15 && v < 1e15 ? std::int64_t(v) : 0;
    value |= std::uint32_t(byte & 0xFF) << (8 * c);
  }
  return value;
}

AMF_Texmap AMF_texmap_To(const Xml_E& texmap) {
  AMF_Texmap map;
  if (texmap.GetNameUtf8() != "texmap" && texmap.GetNameUtf8() != "map") return map;
  map.SetR_ID(FromUtf8(texmap.GetAttributeUtf8("rtexid")));
  map.SetG_ID(FromUtf8(texmap.GetAttributeUtf8("gtexid")));
  map.SetB_ID(FromUtf8(texmap.GetAttributeUtf8("btexid")));
  map.SetA_ID(FromUtf8(texmap.GetAttributeUtf8("atexid")));
  std::array<std::string_view, 6> texts;  // u1 u2 u3 v1 v2 v3
  for (const Xml_E& c : texmap.GetChildren()) {
    const std::string& name = c.GetNameUtf8();
    std::string key = name;
    if (key.size() == 5 && key.compare(1, 3, "tex") == 0) key = key.substr(0, 1) + key.substr(4);
    if (key.size() != 2 || (key[0] != 'u' && key[0] != 'v') || key[1] < '1' || key[1] > '3')
      continue;
    texts[(key[0] == 'v' ? 3 : 0) + (key[1] - '1')] = c.GetTextUtf8();
  }
  bool valid = true;
  for (const std::string_view t : texts) valid = valid && !t.empty();
  map.SetUV1({MF_LeadingDouble(texts[0]), MF_LeadingDouble(texts[3])});
  map.SetUV2({MF_LeadingDouble(texts[1]), MF_LeadingDouble(texts[4])});
  map.SetUV3({MF_LeadingDouble(texts[2]), MF_LeadingDouble(texts[5])});
  map.SetValid(valid);
  return map;
}

AMF_Texture AMF_texture_To(const Xml_E& texture) {
  AMF_Texture t;
  if (texture.GetNameUtf8() != "texture") return t;
  const auto dimension = [&texture](std::string_view name) {
    const std::int64_t v = MF_LeadingIndex(texture.GetAttributeUtf8(name));
    return v > 0 ? std::uint32_t(v) : 0u;
  };
  t.SetID(FromUtf8(texture.GetAttributeUtf8("id")));
  t.SetWidth(dimension("width"));
  t.SetHeight(dimension("height"));
  const std::string& text = texture.GetTextUtf8();
  const std::vector<char> encoded(text.begin(), text.end());
  const std::vector<char> data = base64_decode(&encoded);
  t.SetTexture(std::vector<std::uint8_t>(data.begin(), data.end()));
  return t;
}

namespace {

// The textures of the red, green and blue channels that a texture-map key
// (MakeNameID) names; a channel the key does not name takes a neighbour's.
// None when the key names no texture of the document, or when the image
// would have more pixels than the file gives bytes for its channels (its
// size is a count from the file, not a licence to fill the disk).
struct TextureChannels {
  const AMF_Texture* r;
  const AMF_Texture* g;
  const AMF_Texture* b;
  auto operator<=>(const TextureChannels&) const = default;
};

std::optional<TextureChannels> channels_of(const std::vector<AMF_Texture>& textures,
                                           const std::wstring& key) {
  if (textures.empty()) return std::nullopt;
  const std::vector<std::wstring> fields = String_SplitSpace(key.c_str(), L" \t\r\n");
  const auto id = [&fields](std::size_t i) {
    return i < fields.size() ? (fields[i].size() > 2 ? fields[i].substr(2) : L"") : L"non";
  };
  const AMF_Texture* found[3] = {nullptr, nullptr, nullptr};
  for (const AMF_Texture& t : textures)
    for (int c = 0; c < 3; ++c)
      if (t.GetID() == id(std::size_t(c))) found[c] = &t;
  if (!found[0] && !found[1] && !found[2]) return std::nullopt;
  const AMF_Texture* first = &textures.front();
  const TextureChannels channels{found[0]   ? found[0]
                                 : found[1] ? found[1]
                                            : first,
                                 found[1]   ? found[1]
                                 : found[2] ? found[2]
                                            : first,
                                 found[2]   ? found[2]
                                 : found[0] ? found[0]
                                            : found[1]};
  const std::uint64_t width = channels.r->GetWidth(), height = channels.r->GetHeight();
  const std::uint64_t bytes =
      std::max({channels.r->GetTexture().size(), channels.g->GetTexture().size(),
                channels.b->GetTexture().size()});
  if (width == 0 || height == 0 || width > std::uint64_t(q_DIB::kMaxSide) ||
      height > std::uint64_t(q_DIB::kMaxSide) || width * height > kAMF_MaxTexturePixels ||
      width * height > bytes) {
    return std::nullopt;
  }
  return channels;
}

std::wstring make_texture_file(const TextureChannels& channels, const std::wstring& key,
                               const std::wstring& folder) {
  std::wstring name = key;
  for (wchar_t& ch : name)
    if (!((ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9')))
      ch = L'_';
  const std::wstring path = Path_Normalize(Path_AddLastSP(folder) + name + L".bmp");
  q_DIB image;
  image.Create(std::int32_t(channels.r->GetWidth()), std::int32_t(channels.r->GetHeight()));
  const std::vector<std::uint8_t> red = channels.r->GetTexture(), green = channels.g->GetTexture(),
                                  blue = channels.b->GetTexture();
  auto pixels = image.Pixels();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = 0xFF000000u | channel(red, i) << 16 | channel(green, i) << 8 | channel(blue, i);
  }
  if (!DIB_Save(DIB_FlipVertical(image), path.c_str())) return L"";
  DelFF_AE_Add(path);
  return path;
}

}  // namespace

std::wstring AMF_MakeTextureFile(const std::vector<AMF_Texture>& textures, const std::wstring& key,
                                 const std::wstring& folder) {
  const std::optional<TextureChannels> channels = channels_of(textures, key);
  return channels ? make_texture_file(*channels, key, folder) : L"";
}

AMF_Vertices AMF_vertices_To(const Xml_E& mesh) {
  AmfMesh builder;
  for (const Xml_E& v : mesh.GetChildElement(std::string_view("vertices")).GetChildren())
    builder.AddVertex(v);
  return builder.Vertices();
}

Gons1 AMF_volume_ToGons(const Xml_E& volume, const AMF_Vertices& vertices) {
  AmfMesh builder;
  builder.SetVertices(vertices);
  feed_volume(builder, volume);
  GonsA parts = builder.Finish();
  return parts.empty() ? Gons1() : std::move(parts.front());
}

GonsA AMF_mesh_ToGonsA(const Xml_E& mesh) {
  if (mesh.GetNameUtf8() != "mesh") return GonsA();
  AmfMesh builder;
  builder.SetVertices(AMF_vertices_To(mesh));
  for (const Xml_E& c : mesh.GetChildren())
    if (c.GetNameUtf8() == "volume") feed_volume(builder, c);
  return builder.Finish();
}

GonsA AMF_ToGonsA(const Xml_E& element) {
  return MF_PartsOfElements(element, "mesh", &AMF_mesh_ToGonsA);
}

GonsA AMF_ToGonsA(const wchar_t* path) {
  const std::wstring file = path != nullptr ? path : L"";
  ZippedDocument document = ZippedDocument_Open(file, L".amf");
  if (document.path.empty()) return GonsA();
  // The long lists are turned into numbers as they are read: vertices and
  // triangles never stand in the tree, nor do finished meshes and textures.
  GonsA model;
  std::vector<AMF_Texture> textures;
  AmfMesh mesh;
  // The text is mostly lists, read once: a plain file is read where it is
  // mapped.
  std::unique_ptr<Utf8File> text = document.TakeText(Utf8File::Read::mapped);
  AmfLists lists;
  std::string small;
  const std::string_view rest = Xml_RestOfCuts(read_lists(text->MutableText(), lists), text, small);
  const XmlTake take = [&](Xml_E& e, const std::vector<std::string_view>& open) {
    const std::string& name = e.GetNameUtf8();
    const std::string_view parent = open.empty() ? std::string_view() : open.back();
    if (open.empty() || open.front() != "amf") return false;
    const auto vertices = name == kVertexMark && parent == "vertices"
                              ? list_mark(e, lists.vertices.size())
                              : std::nullopt;
    const auto triangles = name == kTriangleMark && parent == "volume"
                               ? list_mark(e, lists.triangles.size())
                               : std::nullopt;
    if (vertices) {
      VertexRun& run = lists.vertices[*vertices];
      mesh.AddVertices(std::move(run.coord), std::move(run.normal));
    } else if (triangles) {
      mesh.AddTriangles(std::move(lists.triangles[*triangles]));
    } else if (name == "vertex" && parent == "vertices") {
      mesh.AddVertex(e);
    } else if (name == "vertices") {
      mesh.EndVertices();
    } else if (name == "triangle" && parent == "volume") {
      mesh.AddTriangle(e);
    } else if (name == "volume") {
      mesh.EndVolume(e);
    } else if (name == "mesh") {
      for (Gons1& part : mesh.Finish()) model.push_back(std::move(part));
    } else if (name == "texture" && open.size() == 1) {
      textures.push_back(AMF_texture_To(e));
    } else {
      return false;
    }
    return true;
  };
  const Xml_E root = Parse_xml_utf8(rest, take);
  if (root.GetNameUtf8() != "amf") return GonsA();
  // One image per texture the file defines, made when a part first names
  // it: keys that name the same textures share it, keys that name none get
  // none.
  std::wstring folder;
  std::map<std::wstring, std::wstring> images;              // key -> image
  std::map<TextureChannels, std::wstring> imagesByTexture;  // channels -> image
  for (Gons1& part : model) {
    const std::wstring key = part.GetTexture();
    if (key.empty()) continue;
    if (images.count(key) == 0) {
      std::wstring& image = images[key];
      if (const std::optional<TextureChannels> channels = channels_of(textures, key)) {
        const auto made = imagesByTexture.find(*channels);
        if (made != imagesByTexture.end()) {
          image = made->second;
        } else {
          if (folder.empty()) folder = Get_convert_tmp(L"texture.amf");
          if (!folder.empty()) image = make_texture_file(*channels, key, folder);
          imagesByTexture.emplace(*channels, image);
        }
      }
    }
    part.SetTexture(images[key].empty() ? L"" : GetTextureFullPath(file, images[key]));
  }
  const double f = unit_factor(root.GetAttributeUtf8("unit"));
  if (f != 1.0) model = GonsA_Scale(std::move(model), {f, f, f});
  model.SetName(file.c_str());
  model.SetVisible(true);
  return model;
}
