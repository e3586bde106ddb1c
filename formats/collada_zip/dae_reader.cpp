#include "formats/collada_zip/dae_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "document/utf8_text.h"
#include "document/xml_reader.h"
#include "formats/collada_zip/dae_lists.h"
#include "formats/support/list_cuts.h"
#include "formats/support/number_runs.h"
#include "formats/support/texture_path.h"
#include "formats/support/time_stamps.h"
#include "foundation/number_text.h"
#include "foundation/progress.h"
#include "foundation/trace_log.h"
#include "geometry/color.h"
#include "settings/debug_dump.h"

using namespace dae_lists;

namespace {

constexpr double kPi = 3.141592653589793;
// Nodes nested or instanced deeper than this are not followed.
constexpr int kMaxNodeDepth = 64;
// Instances of nodes and geometries: the records, and the corners they may
// build beyond those the file holds.
constexpr std::size_t kMaxInstances = 100000;
constexpr std::size_t kMaxNodeVisits = 1000000;
constexpr std::uint64_t kCornerFactor = 64;
constexpr std::uint64_t kCornerAllowance = std::uint64_t{1} << 22;

// The reader's listings of what it read (the asset, the tables of elements,
// the placement matrices) are a developer's aid: they go to the debug dump
// ("Debug" / "DbgDump") and are only made while it is on.
bool dumping() {
  const Dbg probe;
  return Dbg::OutIsValid != 0;
}

std::int32_t int_attribute(const Xml_E& e, std::string_view name, std::int32_t missing) {
  const std::string& text = e.GetAttributeUtf8(name);
  if (text.empty()) return missing;
  return int_of(text.data(), text.data() + text.size());
}

// A reference without its first character ("#id" names id); empty for a
// reference of fewer than two characters.
std::string_view referenced(const std::string& url) {
  return url.size() >= 2 ? std::string_view(url).substr(1) : std::string_view();
}

std::wstring wide(std::string_view text) { return FromUtf8(text); }

// ---------------------------------------------------------------------------
// Asset, images, effects, materials

dae_asset get_asset(const Xml_E& asset) {
  dae_asset a;
  const Xml_E& unit = asset.GetElement(std::string_view("unit"));
  if (!unit.IsEmpty()) {
    const std::string& meter = unit.GetAttributeUtf8("meter");
    const double value = ttod(meter.data(), meter.data() + meter.size(), nullptr);
    if (value > 0.0) a.SetUnit(value);
  }
  const Xml_E& up = asset.GetElement(std::string_view("up_axis"));
  if (!up.IsEmpty()) a.SetUpAxis(up.GetTextUtf8() == "Y_UP" ? 1 : 0);
  if (dumping()) DbgDump(a.To_tstring().c_str());
  return a;
}

void get_lib_image(const Xml_E& library, std::vector<dae_image>* out) {
  for (const Xml_E& image : library.GetChildren()) {
    if (image.GetNameUtf8() != "image") continue;
    const std::string& id = image.GetAttributeUtf8("id");
    const Xml_E& init = image.GetChildElement(std::string_view("init_from"));
    if (id.empty() || init.GetTextUtf8().empty()) continue;
    dae_image record;
    record.set_ID(wide(id));
    record.SetTexture(wide(init.GetTextUtf8()));
    out->push_back(std::move(record));
  }
}

// The diffuse colour: red, green, blue (0.75 each) and alpha (1) replaced by
// the first up to four numbers of the first "color"; light grey for a
// texture.
std::uint32_t get_color(const Xml_E& e) {
  const Xml_E& color = e.GetChildElement(std::string_view("color"));
  if (color.IsEmpty()) return 0xFFC0C0C0;
  double rgba[4] = {0.75, 0.75, 0.75, 1.0};
  const std::vector<double> values = doubles_of(color.GetTextUtf8());
  std::copy_n(values.begin(), std::min<std::size_t>(values.size(), 4), rgba);
  return To_Color(Vector4<double>(rgba[0], rgba[1], rgba[2], rgba[3]));
}

void get_lib_effect(const Xml_E& library, std::vector<dae_effect>* out) {
  for (const Xml_E& effect : library.GetChildren()) {
    if (effect.GetNameUtf8() != "effect") continue;
    const Xml_E& profile = effect.GetChildElement(std::string_view("profile_COMMON"));
    if (profile.IsEmpty()) continue;
    dae_effect record;
    for (const Xml_E& c : profile.GetChildren()) {
      const Xml_E& diffuse = c.GetElement(std::string_view("diffuse"));
      if (!diffuse.IsEmpty()) record.SetColor(get_color(diffuse));
      if (!c.GetElement(std::string_view("surface")).IsEmpty()) {
        record.SetImageID(
            wide(effect.GetChildElement(std::string_view("init_from")).GetTextUtf8()));
      }
    }
    record.set_ID(wide(effect.GetAttributeUtf8("id")));
    out->push_back(std::move(record));
  }
}

void get_lib_material(const Xml_E& library, std::vector<dae_material>* out) {
  for (const Xml_E& material : library.GetChildren()) {
    if (material.GetNameUtf8() != "material") continue;
    const Xml_E& instance = material.GetChildElement(std::string_view("instance_effect"));
    if (instance.IsEmpty()) continue;
    const std::string_view effect = referenced(instance.GetAttributeUtf8("url"));
    if (effect.empty()) continue;
    dae_material record;
    record.set_ID(wide(material.GetAttributeUtf8("id")));
    record.set_URL(wide(effect));
    out->push_back(std::move(record));
  }
}

// ---------------------------------------------------------------------------
// Meshes

struct Source {
  NumberTriples values;
  std::size_t stride = 0;  // 0: not usable
  std::size_t Count() const { return stride == 0 ? 0 : values.size() / stride; }
};

// The accessor's stride; 1 without one.
std::int32_t get_stride(const Xml_E& e) {
  const Xml_E& accessor = e.GetChildElement(std::string_view("accessor"));
  return accessor.IsEmpty() ? 1 : int_attribute(accessor, "stride", 1);
}

Source get_source(const Xml_E& source, NumberLists* lists) {
  Source s;
  const Xml_E& array = source.GetChildElement(std::string_view("float_array"));
  const Xml_E& technique = source.GetChildElement(std::string_view("technique_common"));
  const std::int32_t stride = get_stride(source);
  if (array.IsEmpty() || technique.IsEmpty() || stride <= 0) return s;
  s.values = doubles_in(array, int_attribute(array, "count", 0), lists);
  s.stride = std::size_t(stride);
  return s;
}

using Sources = std::unordered_map<std::string, Source>;

// An input of a primitive (or of the vertices): the source it reads and where
// its index stands in each corner's tuple.
struct Input {
  Source* source = nullptr;
  std::uint64_t offset = 0;
  bool present = false;
};

Source* usable(Sources& sources, const std::string& url, std::size_t minStride) {
  const auto it = sources.find(std::string(referenced(url)));
  return it != sources.end() && it->second.stride >= minStride ? &it->second : nullptr;
}

// The vertices element: the position source and the normals and texture
// coordinates that go with each vertex.
struct Vertices {
  std::string id;
  Source* position = nullptr;
  Source* normal = nullptr;
  Source* texture = nullptr;
};

Vertices get_vertices(const Xml_E& vertices, Sources& sources) {
  Vertices v;
  v.id = vertices.GetAttributeUtf8("id");
  for (const Xml_E& input : vertices.GetChildren()) {
    if (input.GetNameUtf8() != "input") continue;
    const std::string& semantic = input.GetAttributeUtf8("semantic");
    const std::string& url = input.GetAttributeUtf8("source");
    if (semantic == "POSITION") v.position = usable(sources, url, 3);
    if (semantic == "NORMAL") v.normal = usable(sources, url, 3);
    if (semantic == "TEXCOORD" && v.texture == nullptr) v.texture = usable(sources, url, 2);
  }
  return v;
}

// Renumbers the values of one source that a part uses, in order of first
// use; reused from part to part of a mesh. While every new value is the
// next of the source (as a mesh without shared values is mostly written),
// the numbers are the source's own and no table of them is kept; the last
// part to use a source of points that uses them all in order takes the
// source's points over instead of copying them.
class Packer {
 public:
  explicit Packer(Source* source) : m_source(source) {}
  // One more part reads the source.
  void AddUse() { ++m_usesLeft; }
  std::int32_t Take(std::int32_t index) {
    if (m_inOrder) {
      if (std::size_t(index) < m_taken) return index;
      if (std::size_t(index) == m_taken) {
        ++m_taken;
        return index;
      }
      KeepTable();
    }
    std::int32_t& n = m_number[std::size_t(index)];
    if (n < 0) {
      n = std::int32_t(m_used.size());
      m_used.push_back(index);
    }
    return n;
  }
  // The used values as the part's list, the numbering undone for the next.
  template <typename Point>
  std::vector<Point> Finish() {
    std::vector<Point> out;
    const bool last = m_usesLeft > 0 && --m_usesLeft == 0;
    const NumberTriples& values = m_source->values;
    if constexpr (std::is_same_v<Point, Vector3<double>>) {
      if (last && m_inOrder && m_source->stride == 3 && m_taken * 3 == values.size()) {
        out = m_source->values.TakeWholePoints();
        m_taken = 0;
        return out;
      }
    }
    const auto put = [&](std::size_t index) {
      const std::size_t at = index * m_source->stride;
      if constexpr (std::is_same_v<Point, Vector3<double>>) {
        if (m_source->stride == 3) {
          out.push_back(values.Points()[index]);
        } else {
          out.emplace_back(values[at], values[at + 1], values[at + 2]);
        }
      } else {
        out.emplace_back(values[at], values[at + 1]);
      }
    };
    if (m_inOrder) {
      out.reserve(m_taken);
      for (std::size_t index = 0; index < m_taken; ++index) put(index);
    } else {
      out.reserve(m_used.size());
      for (const std::int32_t index : m_used) {
        put(std::size_t(index));
        m_number[std::size_t(index)] = -1;
      }
    }
    m_used.clear();
    m_inOrder = true;
    m_taken = 0;
    return out;
  }

 private:
  // From here on the numbers go through the table: the values taken so
  // far are numbered as they stand.
  void KeepTable() {
    if (m_number.empty()) m_number.assign(m_source->Count(), -1);
    m_used.reserve(m_source->Count());
    for (std::size_t index = 0; index < m_taken; ++index) {
      m_number[index] = std::int32_t(index);
      m_used.push_back(std::int32_t(index));
    }
    m_inOrder = false;
  }

  Source* m_source;
  std::size_t m_usesLeft = 0;
  bool m_inOrder = true;
  std::size_t m_taken = 0;  // in order: the values 0 .. m_taken - 1 are used
  std::vector<std::int32_t> m_number;
  std::vector<std::int32_t> m_used;
};

// The corners of one primitive element and how they are grouped.
struct Primitive {
  Input vertex;
  Input normal;
  Input texture;
  std::uint64_t width = 1;  // numbers per corner
  std::vector<std::int32_t> p;
};

// The inputs of a primitive resolved against the mesh's sources; the tuple
// is as wide as the largest offset of any input plus one.
bool resolve_inputs(const Xml_E& element, Sources& sources, const Vertices& vertices,
                    Primitive* prim) {
  std::int64_t largest = 0;
  for (const Xml_E& input : element.GetChildren()) {
    if (input.GetNameUtf8() != "input") continue;
    const std::int32_t offset = int_attribute(input, "offset", 0);
    if (offset < 0) continue;
    largest = std::max<std::int64_t>(largest, offset);
    const std::string& semantic = input.GetAttributeUtf8("semantic");
    const std::string& url = input.GetAttributeUtf8("source");
    if (semantic == "VERTEX" && !prim->vertex.present) {
      prim->vertex = {vertices.position, std::uint64_t(offset), true};
      if (std::string(referenced(url)) != vertices.id) prim->vertex.source = nullptr;
    } else if (semantic == "NORMAL" && !prim->normal.present) {
      prim->normal = {usable(sources, url, 3), std::uint64_t(offset), true};
    } else if (semantic == "TEXCOORD" && !prim->texture.present) {
      prim->texture = {usable(sources, url, 2), std::uint64_t(offset), true};
    }
  }
  prim->width = std::uint64_t(largest) + 1;
  if (!prim->vertex.present || prim->vertex.source == nullptr) return false;
  // Normals and texture coordinates declared with the vertices go by the
  // vertex's own number.
  if (!prim->normal.present && vertices.normal != nullptr)
    prim->normal = {vertices.normal, prim->vertex.offset, true};
  if (!prim->texture.present && vertices.texture != nullptr)
    prim->texture = {vertices.texture, prim->vertex.offset, true};
  // An input whose source cannot be read is passed over, not made to drop
  // every face.
  if (prim->normal.source == nullptr) prim->normal.present = false;
  if (prim->texture.source == nullptr) prim->texture.present = false;
  return true;
}

// Builds one part from groups of corners; a group with fewer than three
// corners, or with an index outside its source, gives no polygon.
class PartBuilder {
 public:
  PartBuilder(const Primitive& prim, Packer& positions, Packer& normals, Packer& textures)
      : m_prim(prim), m_positions(positions), m_normals(normals), m_textures(textures) {}

  std::uint64_t CornerCount() const { return m_prim.p.size() / m_prim.width; }
  // Room for the polygons the primitive says it holds, as far as its
  // corners can make them.
  void Reserve(std::uint64_t polygons) { m_polys.reserve(polygons); }

  // The corners first .. first + count - 1 of the p list as one polygon.
  void AddGroup(std::uint64_t first, std::uint64_t count) {
    if (count < 3) return;
    const std::uint64_t end = (first + count) * m_prim.width;
    for (std::uint64_t k = first * m_prim.width; k < end; k += m_prim.width) {
      if (index_of(m_prim.vertex, k) < 0) return;
      if (m_prim.normal.present && index_of(m_prim.normal, k) < 0) return;
      if (m_prim.texture.present && index_of(m_prim.texture, k) < 0) return;
    }
    PolyCorners polygon;
    polygon.reserve(count);
    for (std::uint64_t k = first * m_prim.width; k < end; k += m_prim.width) {
      polygon.emplace_back(
          m_positions.Take(index_of(m_prim.vertex, k)),
          m_prim.normal.present ? m_normals.Take(index_of(m_prim.normal, k)) : -1,
          m_prim.texture.present ? m_textures.Take(index_of(m_prim.texture, k)) : -1);
    }
    m_polys.push_back(std::move(polygon));
  }

  // The part, named after the primitive's symbol; nothing without polygons.
  bool Finish(const std::string& symbol, GonsA* mesh) {
    if (m_polys.empty()) return false;
    Gons1 part;
    part.SetName(wide(symbol));
    part.SetColor(0xC0C0C0);
    part.SetPosition(m_positions.Finish<Vector3<double>>());
    if (m_prim.normal.present) part.SetNormal(m_normals.Finish<Vector3<double>>());
    if (m_prim.texture.present) part.SetTexUV(m_textures.Finish<Vector2<double>>());
    part.SetPoly(std::move(m_polys));
    mesh->push_back(std::move(part));
    return true;
  }

 private:
  // The input's index of the corner at k; -1 outside the p list or the
  // source.
  std::int32_t index_of(const Input& input, std::uint64_t k) const {
    const std::uint64_t at = k + input.offset;
    if (at >= m_prim.p.size()) return -1;
    const std::int32_t index = m_prim.p[at];
    return index >= 0 && std::uint64_t(index) < input.source->Count() ? index : -1;
  }

  const Primitive& m_prim;
  Packer& m_positions;
  Packer& m_normals;
  Packer& m_textures;
  PolyList m_polys;
};

// The parts of one mesh element: one per polylist, triangles or polygons
// element that gives polygons.
GonsA get_mesh(const Xml_E& mesh, NumberLists* lists) {
  Sources sources;
  for (const Xml_E& child : mesh.GetChildren()) {
    if (child.GetNameUtf8() == "source")
      sources[child.GetAttributeUtf8("id")] = get_source(child, lists);
  }
  Vertices vertices;
  for (const Xml_E& child : mesh.GetChildren()) {
    if (child.GetNameUtf8() == "vertices") vertices = get_vertices(child, sources);
  }
  GonsA out;
  std::unordered_map<const Source*, Packer> packers;
  const auto packer = [&packers](const Input& input) -> Packer& {
    Source* s = input.present ? input.source : nullptr;
    return packers.try_emplace(s, s).first->second;
  };
  // The primitives are resolved first, so that each packer knows which part
  // reads its source last.
  std::vector<std::pair<const Xml_E*, Primitive>> primitives;
  for (const Xml_E& child : mesh.GetChildren()) {
    const std::string& kind = child.GetNameUtf8();
    if (kind == "source" || kind == "vertices" || child.IsComment()) continue;
    if (kind != "polylist" && kind != "triangles" && kind != "polygons") {
      if (dumping()) dump_dae_xml(child);
      continue;
    }
    Primitive prim;
    if (!resolve_inputs(child, sources, vertices, &prim)) continue;
    for (const Input* input : {&prim.vertex, &prim.normal, &prim.texture}) {
      if (input->present) packer(*input).AddUse();
    }
    primitives.emplace_back(&child, std::move(prim));
  }
  for (auto& [element, prim] : primitives) {
    const Xml_E& child = *element;
    const std::string& kind = child.GetNameUtf8();
    PartBuilder builder(prim, packer(prim.vertex), packer(prim.normal), packer(prim.texture));
    if (kind == "polygons") {
      builder.Reserve(child.GetChildren().size());
      // One polygon per "p"; of a polygon with holes, its outline.
      for (const Xml_E& p : child.GetChildren()) {
        const Xml_E& outline =
            p.GetNameUtf8() == "ph" ? p.GetChildElement(std::string_view("p")) : p;
        if (outline.GetNameUtf8() != "p") continue;
        prim.p = ints_in(outline, lists);
        builder.AddGroup(0, builder.CornerCount());
      }
    } else {
      prim.p = ints_in(child.GetChildElement(std::string_view("p")), lists);
      const std::uint64_t corners = builder.CornerCount();
      std::uint64_t next = 0;
      if (kind == "triangles") {
        const std::int32_t count = int_attribute(child, "count", 0);
        const std::uint64_t triangles =
            count > 0 ? std::min<std::uint64_t>(std::uint64_t(count), corners / 3) : corners / 3;
        builder.Reserve(triangles);
        for (std::uint64_t t = 0; t < triangles; ++t, next += 3) builder.AddGroup(next, 3);
      } else {
        const std::int32_t count = int_attribute(child, "count", 0);
        if (count > 0) builder.Reserve(std::min<std::uint64_t>(std::uint64_t(count), corners / 3));
        const Xml_E& vcount = child.GetChildElement(std::string_view("vcount"));
        for_each_token(vcount.GetTextUtf8(), [&](const char* a, const char* b) {
          const std::int32_t n = int_of(a, b);
          if (n <= 0 || next >= corners) return;
          const std::uint64_t take = std::min<std::uint64_t>(std::uint64_t(n), corners - next);
          builder.AddGroup(next, take);
          next += take;
        });
      }
    }
    // The corners are numbered: their list goes before the part's lists
    // are made.
    std::vector<std::int32_t>().swap(prim.p);
    builder.Finish(child.GetAttributeUtf8("material"), &out);
  }
  return out;
}

void get_lib_geometry(const Xml_E& library, std::vector<dae_geometry>* out, NumberLists* lists) {
  for (const Xml_E& geometry : library.GetChildren()) {
    if (geometry.GetNameUtf8() != "geometry") continue;
    const Xml_E& mesh = geometry.GetChildElement(std::string_view("mesh"));
    if (mesh.IsEmpty()) continue;
    GonsA parts = get_mesh(mesh, lists);
    if (parts.empty()) continue;
    dae_geometry record;
    record.set_ID(wide(geometry.GetAttributeUtf8("id")));
    record.SetGonsA(std::move(parts));
    out->push_back(std::move(record));
  }
}

// ---------------------------------------------------------------------------
// Nodes

Matrix4<double> matrix_of(const std::vector<double>& values) {
  double m[16] = {};
  std::copy_n(values.begin(), std::min<std::size_t>(values.size(), 16), m);
  return Matrix4<double>(m);
}

// The transform of one transform element; the identity for others.
Matrix4<double> transform_of(const Xml_E& e) {
  const std::string& kind = e.GetNameUtf8();
  if (kind != "matrix" && kind != "translate" && kind != "rotate" && kind != "scale") return {};
  std::vector<double> v = doubles_of(e.GetTextUtf8());
  if (kind == "matrix") return matrix_of(v);
  v.resize(4, 0.0);
  Matrix4<double> m;
  if (kind == "translate") {
    m.rows[0].w = v[0];
    m.rows[1].w = v[1];
    m.rows[2].w = v[2];
  } else if (kind == "scale") {
    m.rows[0].x = v[0];
    m.rows[1].y = v[1];
    m.rows[2].z = v[2];
  } else {
    // About the axis (x, y, z) by the angle in degrees, counter-clockwise.
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0) return m;
    const double x = v[0] / length, y = v[1] / length, z = v[2] / length;
    const double c = std::cos(v[3] * kPi / 180.0), s = std::sin(v[3] * kPi / 180.0), t = 1.0 - c;
    m.rows[0] = {t * x * x + c, t * x * y - s * z, t * x * z + s * y, 0.0};
    m.rows[1] = {t * x * y + s * z, t * y * y + c, t * y * z - s * x, 0.0};
    m.rows[2] = {t * x * z - s * y, t * y * z + s * x, t * z * z + c, 0.0};
  }
  return m;
}

// Collects the geometry instances below nodes, each with the transform of
// its node and of every node above it, following instance_node into the
// nodes it names.
class NodeReader {
 public:
  NodeReader(const std::unordered_map<std::string, const Xml_E*>& named, std::vector<dae_node>* out)
      : m_named(named), m_out(out) {}

  void Read(const Xml_E& node, const Matrix4<double>& parent, int depth) {
    // Nodes that instance each other many times over would multiply without
    // end: depth and visits are bounded.
    if (depth > kMaxNodeDepth || ++m_visits > kMaxNodeVisits) return;
    // A node's transforms apply to everything it holds.
    Matrix4<double> world = parent;
    for (const Xml_E& child : node.GetChildren()) world = world * transform_of(child);
    const std::wstring id = wide(node.GetAttributeUtf8("id"));
    for (const Xml_E& child : node.GetChildren()) {
      const std::string& kind = child.GetNameUtf8();
      if (kind == "node") {
        Read(child, world, depth + 1);
      } else if (kind == "instance_geometry") {
        AddInstance(child, id, world);
      } else if (kind == "instance_node") {
        const auto it = m_named.find(std::string(referenced(child.GetAttributeUtf8("url"))));
        if (it != m_named.end()) Read(*it->second, world, depth + 1);
      }
    }
  }

 private:
  void AddInstance(const Xml_E& instance, const std::wstring& id, const Matrix4<double>& world) {
    const std::string_view url = referenced(instance.GetAttributeUtf8("url"));
    if (url.empty() || m_out->size() >= kMaxInstances) return;
    dae_node record;
    record.set_ID(id);
    record.set_URL(wide(url));
    record.set_matrix(world);
    const Xml_E& technique = instance.GetChildElement(std::string_view("technique_common"));
    for (const Xml_E& binding : technique.GetChildren()) {
      if (binding.GetNameUtf8() != "instance_material") continue;
      record.AddBinding(wide(binding.GetAttributeUtf8("symbol")),
                        wide(referenced(binding.GetAttributeUtf8("target"))));
    }
    m_out->push_back(std::move(record));
  }

  const std::unordered_map<std::string, const Xml_E*>& m_named;
  std::vector<dae_node>* m_out;
  std::size_t m_visits = 0;
};

// Every node with an id below the element, for instance_node; of two with
// one id the first.
void index_nodes(const Xml_E& e, std::unordered_map<std::string, const Xml_E*>* named) {
  for (const Xml_E& child : e.GetChildren()) {
    if (child.GetNameUtf8() == "node" && !child.GetAttributeUtf8("id").empty())
      named->try_emplace(child.GetAttributeUtf8("id"), &child);
    index_nodes(child, named);
  }
}

// ---------------------------------------------------------------------------
// Placing

bool is_identity(const Matrix4<double>& m) {
  const Matrix4<double> identity;
  for (int r = 0; r < 4; ++r) {
    if (m.rows[r] != identity.rows[r]) return false;
  }
  return true;
}

std::wstring matrix_text(const Matrix4<double>& m) {
  std::wstring text;
  for (const Vector4<double>& row : m.rows) {
    text += To_tstring_rz(row.x, 0, 15) + L"\t" + To_tstring_rz(row.y, 0, 15) + L"\t" +
            To_tstring_rz(row.z, 0, 15) + L"\t" + To_tstring_rz(row.w, 0, 15) + L"\n";
  }
  return text;
}

// How an instance's part reaches the model: its node's transform, then the
// document's Y up turned to Z up, then its unit to millimetres.
class Placement {
 public:
  Placement(const Matrix4<double>& m, bool yUp, double toMillimetres)
      : m_m(m), m_moved(!is_identity(m)), m_yUp(yUp), m_scale(toMillimetres) {
    // Normals follow the inverse transpose: the cofactors, with the sign of
    // the determinant.
    const auto& r = m.rows;
    m_n[0] = {r[1].y * r[2].z - r[1].z * r[2].y, r[1].z * r[2].x - r[1].x * r[2].z,
              r[1].x * r[2].y - r[1].y * r[2].x};
    m_n[1] = {r[2].y * r[0].z - r[2].z * r[0].y, r[2].z * r[0].x - r[2].x * r[0].z,
              r[2].x * r[0].y - r[2].y * r[0].x};
    m_n[2] = {r[0].y * r[1].z - r[0].z * r[1].y, r[0].z * r[1].x - r[0].x * r[1].z,
              r[0].x * r[1].y - r[0].y * r[1].x};
    const double det = r[0].x * m_n[0].x + r[0].y * m_n[0].y + r[0].z * m_n[0].z;
    if (det < 0.0) {
      for (Vector3<double>& row : m_n) row = row * -1.0;
    }
  }

  // Where the lists stand: a copy beside a large part's lists would take
  // as much fresh memory again.
  void Apply(Gons1* part) const {
    std::vector<Vector3<double>> positions = part->TakePosition();
    for (Vector3<double>& p : positions) p = Axes(Move(p)) * m_scale;
    std::vector<Vector3<double>> normals = part->TakeNormal();
    for (Vector3<double>& n : normals) n = Axes(Turn(n));
    part->SetPosition(std::move(positions));
    part->SetNormal(std::move(normals));
  }

 private:
  Vector3<double> Move(const Vector3<double>& p) const {
    if (!m_moved) return p;
    const auto& r = m_m.rows;
    return {r[0].x * p.x + r[0].y * p.y + r[0].z * p.z + r[0].w,
            r[1].x * p.x + r[1].y * p.y + r[1].z * p.z + r[1].w,
            r[2].x * p.x + r[2].y * p.y + r[2].z * p.z + r[2].w};
  }
  Vector3<double> Turn(const Vector3<double>& n) const {
    if (!m_moved) return n;
    const Vector3<double> t(m_n[0].x * n.x + m_n[0].y * n.y + m_n[0].z * n.z,
                            m_n[1].x * n.x + m_n[1].y * n.y + m_n[1].z * n.z,
                            m_n[2].x * n.x + m_n[2].y * n.y + m_n[2].z * n.z);
    const double length = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    return length > 0.0 ? t * (1.0 / length) : n;
  }
  // A quarter turn about x: (x, y, z) becomes (x, -z, y).
  Vector3<double> Axes(const Vector3<double>& p) const {
    return m_yUp ? Vector3<double>(p.x, -p.z, p.y) : p;
  }

  Matrix4<double> m_m;
  Vector3<double> m_n[3];
  bool m_moved;
  bool m_yUp;
  double m_scale;
};

std::uint64_t corner_count(const Gons& part) {
  std::uint64_t n = 0;
  for (const auto& poly : part.Polys()) n += poly.size();
  return n;
}

void dump_listing(const wchar_t* label, const std::wstring& text) {
  DbgDump((label + text).c_str());
}

// The records of a document whose long lists may stand in lists.
dae_collada dae_records(const Xml_E& root, NumberLists* lists) {
  dae_collada dae;
  if (root.GetNameUtf8() != "COLLADA") return dae;
  std::unordered_map<std::string, const Xml_E*> named;
  for (const Xml_E& child : root.GetChildren()) {
    if (child.GetNameUtf8() == "library_nodes" || child.GetNameUtf8() == "library_visual_scenes")
      index_nodes(child, &named);
  }
  NodeReader libraryNodes(named, &dae.nodes);
  NodeReader sceneNodes(named, &dae.visual_scene_nodes);
  const Matrix4<double> identity;
  for (const Xml_E& child : root.GetChildren()) {
    const std::string& kind = child.GetNameUtf8();
    if (kind == "asset") {
      dae.asset = get_asset(child);
    } else if (kind == "library_images") {
      get_lib_image(child, &dae.images);
    } else if (kind == "library_effects") {
      get_lib_effect(child, &dae.effects);
    } else if (kind == "library_materials") {
      get_lib_material(child, &dae.materials);
    } else if (kind == "library_geometries") {
      get_lib_geometry(child, &dae.geometries, lists);
    } else if (kind == "library_nodes") {
      for (const Xml_E& node : child.GetChildren()) {
        if (node.GetNameUtf8() == "node") libraryNodes.Read(node, identity, 0);
      }
    } else if (kind == "library_visual_scenes") {
      for (const Xml_E& scene : child.GetChildren()) {
        if (scene.GetNameUtf8() != "visual_scene") continue;
        for (const Xml_E& node : scene.GetChildren()) {
          if (node.GetNameUtf8() == "node") sceneNodes.Read(node, identity, 0);
        }
      }
    } else if (!child.IsComment() && dumping()) {
      dump_dae_xml(child);
    }
  }
  return dae;
}

}  // namespace

dae_collada get_dae(const Xml_E& root) { return dae_records(root, nullptr); }

std::vector<Material> to_Material(const dae_collada& dae) {
  std::unordered_map<std::wstring, const dae_effect*> effects;
  for (const dae_effect& e : dae.effects) effects.try_emplace(e.get_ID(), &e);
  std::unordered_map<std::wstring, const dae_image*> images;
  for (const dae_image& i : dae.images) images.try_emplace(i.get_ID(), &i);
  std::vector<Material> out;
  out.reserve(dae.materials.size());
  for (const dae_material& m : dae.materials) {
    Material material;
    material.SetName(m.get_ID());
    material.SetColor(0xFF4080C0);
    const auto effect = effects.find(m.get_URL());
    if (effect != effects.end()) {
      material.SetColor(effect->second->GetColor());
      const auto image = images.find(effect->second->GetImageID());
      if (!effect->second->GetImageID().empty() && image != images.end())
        material.SetTexture(image->second->GetTexture());
    }
    out.push_back(std::move(material));
  }
  return out;
}

GonsA to_GonsA(dae_collada dae) {
  const std::vector<Material> materials = to_Material(dae);
  std::unordered_map<std::wstring, const Material*> materialById;
  for (const Material& m : materials) materialById.try_emplace(m.GetName(), &m);
  std::unordered_map<std::wstring, std::vector<std::size_t>> geometryById;
  // The corners of each part of each geometry, counted once: every
  // placement is weighed against the budget before anything is copied.
  std::vector<std::vector<std::uint64_t>> cornersOf(dae.geometries.size());
  std::uint64_t cornersRead = 0;
  for (std::size_t g = 0; g < dae.geometries.size(); ++g) {
    geometryById[dae.geometries[g].get_ID()].push_back(g);
    for (const Gons1& part : dae.geometries[g].Parts()) {
      cornersOf[g].push_back(corner_count(part));
      cornersRead += cornersOf[g].back();
    }
  }
  // How often each geometry is still to be placed: its last placement takes
  // the mesh instead of copying it.
  std::vector<std::size_t> uses(dae.geometries.size(), 0);
  for (const dae_node& node : dae.visual_scene_nodes) {
    const auto it = geometryById.find(node.get_URL());
    if (it == geometryById.end()) continue;
    for (const std::size_t g : it->second) ++uses[g];
  }

  const bool dump = dumping();
  if (dump) {
    dump_listing(L"image       \t", To_tstring(dae.images));
    dump_listing(L"effect      \t", To_tstring(dae.effects));
    dump_listing(L"material    \t", To_tstring(dae.materials));
    dump_listing(L"geometry    \t", To_tstring(dae.geometries));
    dump_listing(L"node        \t", To_tstring(dae.nodes));
    dump_listing(L"visual_scene\t", To_tstring(dae.visual_scene_nodes));
    dump_listing(L"material    \t", To_tstring(materials));
  }

  const bool yUp = dae.asset.GetUpAxis() == 1;
  const double toMillimetres = dae.asset.GetUnit() * 1000.0;
  const std::uint64_t budget = cornersRead * kCornerFactor + kCornerAllowance;
  std::uint64_t cornersBuilt = 0;
  bool overBudget = false;
  GonsA model;
  MessageMFC bar(L"to_GonsA ...", ProgressMaxOf(dae.visual_scene_nodes.size()));
  for (const dae_node& node : dae.visual_scene_nodes) {
    bar.SetBarInc();
    const auto it = geometryById.find(node.get_URL());
    if (it == geometryById.end()) continue;
    const Placement placement(node.get_matrix(), yUp, toMillimetres);
    if (dump && !is_identity(node.get_matrix())) DbgDump(matrix_text(node.get_matrix()).c_str());
    for (const std::size_t g : it->second) {
      dae_geometry& geometry = dae.geometries[g];
      const bool last = --uses[g] == 0;
      GonsA taken = last ? geometry.TakeGonsA() : GonsA();
      for (std::size_t k = 0; k < cornersOf[g].size(); ++k) {
        const std::uint64_t corners = cornersOf[g][k];
        if (cornersBuilt + corners > budget) {
          overBudget = true;
          continue;
        }
        cornersBuilt += corners;
        Gons1 part = last ? std::move(taken[k]) : geometry.Parts()[k];
        for (const auto& [symbol, target] : node.GetBindings()) {
          if (symbol != part.GetName()) continue;
          const auto material = materialById.find(target);
          if (material != materialById.end()) {
            part.SetMaterial(*material->second);
            part.SetName(geometry.get_ID());
          }
          break;
        }
        placement.Apply(&part);
        model.push_back(std::move(part));
      }
    }
  }
  if (overBudget) LogMessage(L"to_GonsA: instances beyond the model's size were left out");
  return model;
}

GonsA DAE_ToGonsA(const wchar_t* pathName) {
  const std::wstring path = pathName != nullptr ? pathName : L"";
  // The long lists are read from the text, which then goes before the
  // meshes are made of them. The text is read where the file is mapped: it
  // takes no fresh memory, and the lists are most of what the model needs.
  auto file = std::make_unique<Utf8File>(path.c_str(), Utf8File::Read::mapped);
  NumberLists lists;
  const std::string rest(cut_number_lists(*file, lists));
  file.reset();
  const XmlTake keepAll = [](Xml_E&, const std::vector<std::string_view>&) { return false; };
  dae_collada records = dae_records(Parse_xml_utf8(rest, keepAll), &lists);
  GonsA model = to_GonsA(std::move(records));
  model.SetName(path.c_str());
  model.SetVisible(true);
  TextureResolver textures(path);
  for (Gons1& part : model) {
    if (!part.GetTexture().empty()) part.SetTexture(textures.FullPath(part.GetTexture()));
  }
  return model;
}
