#include "formats/vrml_x3d_web/wrl_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "document/utf8_text.h"
#include "formats/support/list_cuts.h"
#include "formats/support/texture_path.h"
#include "formats/support/vector_parse.h"
#include "formats/vrml_x3d_web/number_lists.h"
#include "formats/vrml_x3d_web/vrml_values.h"
#include "foundation/file_ops.h"
#include "foundation/number_text.h"
#include "foundation/progress.h"
#include "foundation/quoting.h"
#include "foundation/text_file.h"
#include "foundation/trace_log.h"
#include "geometry/array_convert.h"
#include "model/mesh_normals.h"
#include "model/polygon_list.h"
#include "model/vector_mesh_ops.h"

namespace {

// ---------------------------------------------------------------------------
// The bracket tree of a text, as ParseBracket builds it, over the bytes of
// the text: the nodes lie in document order (an outer node, its inner node,
// then the nodes of the groups nested in it), so that the subtree of a node
// is the run of nodes up to its end and a search in document order is a
// scan of that run.

constexpr std::size_t kNamedTextLimit = 1000;

struct TreeNode {
  std::size_t begin = 0;  // the node's text in the tree's bytes
  std::size_t size = 0;
  std::uint32_t end = 0;  // one past the last node of its subtree
};

class ClassicTree {
 public:
  // The tree of text (which must outlive the tree); false when the nesting
  // is deeper than kBracketMaxDepth.
  bool Parse(std::string_view text);
  // The tree of a bracket tree's node, as its own copy of the texts.
  explicit ClassicTree(const Nst_E& root);
  ClassicTree() = default;

  std::string_view Text(std::uint32_t i) const {
    return {Base() + m_nodes[i].begin, m_nodes[i].size};
  }
  std::uint32_t End(std::uint32_t i) const { return m_nodes[i].end; }

 private:
  const char* Base() const { return m_own.empty() ? m_text.data() : m_own.data(); }
  void Append(const Nst_E& node);

  std::string m_own;
  std::string_view m_text;
  std::vector<TreeNode> m_nodes;
};

bool ClassicTree::Parse(std::string_view text) {
  m_text = text;
  m_nodes.assign(1, TreeNode{});
  // The open groups, innermost last: the index of each one's inner node and
  // the character that closes it. The root never closes.
  struct Open {
    std::uint32_t inner;
    char closer;
  };
  std::vector<Open> open{{0, '\0'}};
  std::size_t since = 0;
  const auto close_inner = [&](std::size_t at, bool keepText) {
    TreeNode& inner = m_nodes[open.back().inner];
    if (keepText) {
      inner.begin = since;
      inner.size = at - since;
    }
    inner.end = std::uint32_t(m_nodes.size());
    m_nodes[open.back().inner - 1].end = inner.end;  // its outer node
    open.pop_back();
  };
  for (std::size_t p = 0; p < text.size(); ++p) {
    const char c = text[p];
    if (open.size() > 1 && c == open.back().closer) {
      close_inner(p, true);
      since = p + 1;
    } else if (c == '{' || c == '[') {
      if (open.size() > std::size_t(kBracketMaxDepth)) {
        LogMessage(L"WRL_ToGonsA: nesting too deep, the file was not read");
        m_nodes.assign(1, TreeNode{0, 0, 1});
        return false;
      }
      m_nodes.push_back({since, p - since, 0});  // the outer node: the header
      m_nodes.push_back({});
      open.push_back({std::uint32_t(m_nodes.size() - 1), c == '{' ? '}' : ']'});
      since = p + 1;
    }
  }
  // Groups still open at the end run to it and keep no text of their own.
  while (open.size() > 1) close_inner(text.size(), false);
  m_nodes[0].end = std::uint32_t(m_nodes.size());
  return true;
}

ClassicTree::ClassicTree(const Nst_E& root) {
  Append(root);
  if (m_own.empty()) m_own.push_back('\0');  // keeps Base() on the own copy
}

void ClassicTree::Append(const Nst_E& node) {
  const std::uint32_t at = std::uint32_t(m_nodes.size());
  const std::string text = ToUtf8(node.Text());
  m_nodes.push_back({m_own.size(), text.size(), 0});
  m_own += text;
  for (const Nst_E& child : node.GetChildren()) Append(child);
  m_nodes[at].end = std::uint32_t(m_nodes.size());
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (Xml_IsBlank(s.front()) || s.front() == '\v' || s.front() == '\f'))
    s.remove_prefix(1);
  while (!s.empty() && (Xml_IsBlank(s.back()) || s.back() == '\v' || s.back() == '\f'))
    s.remove_suffix(1);
  return s;
}

// The last word of a text (Nst_E::GetName): the whole text when it is long
// or holds no word.
std::string_view last_word(std::string_view text) {
  if (text.size() >= kNamedTextLimit) return text;
  const std::string_view trimmed = trim(text);
  if (trimmed.empty()) return text;
  std::size_t at = trimmed.size();
  while (at > 0 && !Xml_IsBlank(trimmed[at - 1])) --at;
  return trimmed.substr(at);
}

// One node of a tree; the node past the end stands for "none".
class Node {
 public:
  Node(const ClassicTree& tree, std::uint32_t index, std::uint32_t limit)
      : m_tree(&tree), m_index(index), m_limit(limit) {}

  bool IsNone() const { return m_index >= m_limit; }
  std::string_view Text() const { return IsNone() ? std::string_view() : m_tree->Text(m_index); }
  std::string_view Name() const { return last_word(Text()); }
  bool IsIncludeName(std::string_view name) const {
    const std::string_view text = Text();
    return text == name || (text.size() < kNamedTextLimit && last_word(text) == name);
  }
  // The children in order, and the text of the first one.
  template <typename F>
  void ForEachChild(F f) const {
    if (IsNone()) return;
    const std::uint32_t end = m_tree->End(m_index);
    for (std::uint32_t c = m_index + 1; c < end; c = m_tree->End(c)) f(Node(*m_tree, c, end));
  }
  std::uint32_t ChildCount() const {
    std::uint32_t n = 0;
    ForEachChild([&n](const Node&) { ++n; });
    return n;
  }
  std::string_view FirstChildText() const {
    if (IsNone() || m_index + 1 >= m_tree->End(m_index)) return {};
    return m_tree->Text(m_index + 1);
  }
  // This node or the first node below it, in document order, that includes
  // the name (Nst_E::GetElement).
  Node Find(std::string_view name) const { return Search(name, false); }
  // Find within a shape: the nodes of a shape nested in this one are
  // skipped, as a geometry belongs to its innermost shape alone (shapes
  // nested in shapes read each geometry once).
  Node FindInShape(std::string_view name) const { return Search(name, true); }

 private:
  Node Search(std::string_view name, bool skipNestedShapes) const {
    if (!IsNone()) {
      const std::uint32_t end = m_tree->End(m_index);
      for (std::uint32_t i = m_index; i < end; ++i) {
        const Node n(*m_tree, i, end);
        if (n.IsIncludeName(name)) return n;
        if (skipNestedShapes && i != m_index && n.Name() == "Shape") i = m_tree->End(i) - 1;
      }
    }
    return Node(*m_tree, m_limit, m_limit);
  }

  const ClassicTree* m_tree;
  std::uint32_t m_index;
  std::uint32_t m_limit;
};

std::string_view after(std::string_view text, std::string_view word) {
  const std::size_t at = text.find(word);
  return at == std::string_view::npos ? std::string_view() : text.substr(at + word.size());
}

// ---------------------------------------------------------------------------
// Shapes.

struct Dialect {
  std::string_view coordinate;
  std::string_view texCoord;
  std::string_view texture;
  std::string_view fileField;
  std::string_view texIndex;
};
constexpr Dialect kVrml2{"Coordinate", "TextureCoordinate", "ImageTexture", "url", "texCoordIndex"};
constexpr Dialect kVrml1{"Coordinate3", "TextureCoordinate2", "Texture2", "filename",
                         "textureCoordIndex"};

// The texture file of a file field's value: the first quoted string, its
// escapes resolved; an unquoted value as it stands, enclosing quotes removed.
std::wstring texture_name(std::string_view value) {
  value = trim(value);
  if (value.size() >= 2 && value.front() == '"') {
    std::size_t close = 1;
    while (close < value.size() && value[close] != '"') close += value[close] == '\\' ? 2 : 1;
    if (close < value.size()) return FromUtf8(VRML_UnquotedText(value.substr(1, close - 1)));
  }
  return QuotM_Del_All(FromUtf8(value));
}

// One shape as it stands in the file: its material and its lists.
struct RawShape {
  Material material;
  std::vector<Vector3<double>> positions;
  std::vector<Vector2<double>> texUVs;
  FlatFaces faces;
};

RawShape read_shape(const Node& node, const Dialect& d) {
  RawShape shape;
  shape.material = Gons1().GetMaterial();
  const Node coords = node.FindInShape(d.coordinate);
  if (coords.IsNone()) return shape;
  shape.positions = List_Triples(coords.Find("point").FirstChildText());
  if (const Node tc = node.FindInShape(d.texCoord); !tc.IsNone()) {
    shape.texUVs = List_Pairs(tc.Find("point").FirstChildText());
  }
  if (node.Name() == "Shape") {
    const std::string_view head = node.Text();
    const std::size_t def = head.find("DEF");
    if (def != std::string_view::npos) {
      std::string_view rest = trim(head.substr(def + 3));
      std::size_t word = 0;
      while (word < rest.size() && !Xml_IsBlank(rest[word])) ++word;
      shape.material.SetName(FromUtf8(rest.substr(0, word)));
    }
  }
  if (const Node material = node.FindInShape("Material"); !material.IsNone()) {
    const std::string_view text = material.FirstChildText();
    if (text.find("diffuseColor") != std::string_view::npos) {
      const Vector3<double> c = String_ToVd3(FromUtf8(after(text, "diffuseColor")), L" \t\r\n");
      shape.material.SetColor(Color_Channel(c.x) | Color_Channel(c.y) << 8 |
                              Color_Channel(c.z) << 16);
    }
  }
  if (const Node texture = node.FindInShape(d.texture); !texture.IsNone()) {
    const std::string_view text = texture.FirstChildText();
    if (text.find(d.fileField) != std::string_view::npos) {
      shape.material.SetTexture(texture_name(after(text, d.fileField)));
    }
  }
  if (const Node ifs = node.FindInShape("IndexedFaceSet"); !ifs.IsNone()) {
    shape.faces = Index_Faces(List_Integers(ifs.Find("coordIndex").FirstChildText()),
                              List_Integers(ifs.Find(d.texIndex).FirstChildText()),
                              {shape.positions.size(), 0, shape.texUVs.size()});
  }
  return shape;
}

// The vector mesh keeps only the positions its faces use when they use few,
// and gets vertex normals.
Gons1 finish(RawShape shape) {
  Gons1 part;
  part.SetMaterial(shape.material);
  part.SetPoly(Faces_Nested(shape.faces));
  if (!shape.positions.empty()) part.SetPosition(std::move(shape.positions));
  if (!shape.texUVs.empty()) part.SetTexUV(std::move(shape.texUVs));
  if (2 * std::int64_t(part.GetCountPoly()) < part.GetCountPosition()) Gons_Pack(&part);
  Gons_CalcNormal(&part, 30);
  return part;
}

// The array mesh keeps its positions and gets vertex normals, or face
// normals where those cannot be had.
d3D_Pgons1 finish_array(const RawShape& shape) {
  d3D_Pgons1 part;
  part.SetMaterial(shape.material);
  part.SetPosition(ToP3A(shape.positions));
  part.SetTexUV(ToP2A(shape.texUVs));
  part.SetPoly(Faces_Pi3A(shape.faces));
  if (part.GetNormalCount() == 0) part = CalcVertexNormal(part, 30.0);
  if (part.GetNormalCount() == 0) part.CalcNormal();
  return part;
}

// ---------------------------------------------------------------------------
// Walkers. Parts collects the parts of either mesh form.

struct VectorParts {
  using Part = Gons1;
  GonsA model;
  static Part Read(const Node& shape, const Dialect& d) { return finish(read_shape(shape, d)); }
  void Add(const Node& shape, const Dialect& d) { model.push_back(Read(shape, d)); }
  void Append(Part part) { model.push_back(std::move(part)); }
  void AppendAll(VectorParts other) {
    for (Part& part : other.model) model.push_back(std::move(part));
  }
  static bool HasFace(const Part& part) { return part.GetCountPoly() > 0; }
  static bool HasPosition(const Part& part) { return part.GetCountPosition() > 0; }
  // The accumulator keeps its material; the shape's lists are appended.
  static void Join(Part& into, const Part& part) { Gons_Add(&into, part); }
};

struct ArrayParts {
  using Part = d3D_Pgons1;
  d3D_PgonsA model;
  static Part Read(const Node& shape, const Dialect& d) {
    return finish_array(read_shape(shape, d));
  }
  void Add(const Node& shape, const Dialect& d) { model.Add(Read(shape, d)); }
  void Append(Part part) { model.Add(std::move(part)); }
  void AppendAll(ArrayParts other) {
    for (const Part& part : other.model.PartList()) model.Add(part);
  }
  static bool HasFace(const Part& part) { return part.GetCount() > 0; }
  static bool HasPosition(const Part& part) { return part.GetPositionCount() > 0; }
  static void Join(Part& into, const Part& part) {
    static_cast<d3D_Polygons&>(into) = PGS_Add(&into, part);
  }
};

template <typename Parts>
void walk_vrml2(const Node& node, Parts& parts, bool report) {
  if (node.Name() == "Shape") parts.Add(node, kVrml2);
  std::optional<MessageMFC> progress;
  if (report) progress.emplace(L"Import WRL ...", node.ChildCount());
  node.ForEachChild([&](const Node& child) {
    if (progress) progress->SetBarInc();
    walk_vrml2(child, parts, report);
  });
}

bool is_grouping(const Node& node) {
  const std::string_view name = node.Name();
  return name == "Separator" || name == "Group";
}

// A grouping node whose body (its children) holds a node of one of the
// names, directly or, for a body of no name of its own, one level down.
bool holds_one_of(const Node& node, std::string_view a, std::string_view b) {
  if (!is_grouping(node)) return false;
  const auto named = [&](std::string_view n) { return n == a || n == b; };
  bool found = false;
  node.ForEachChild([&](const Node& body) {
    const std::string_view name = trim(body.Name());
    if (named(name)) found = true;
    if (name.empty()) body.ForEachChild([&](const Node& c) { found = found || named(c.Name()); });
  });
  return found;
}

bool is_vrml1_shape(const Node& node) {
  return holds_one_of(node, "Coordinate3", "IndexedFaceSet");
}
bool is_vrml1_material(const Node& node) { return holds_one_of(node, "Material", "Material"); }

template <typename Parts>
void walk_vrml1(const Node& node, Parts& parts) {
  if (is_vrml1_shape(node)) {
    parts.Add(node, kVrml1);
    return;
  }
  node.ForEachChild([&](const Node& child) { walk_vrml1(child, parts); });
}

// The merging walker of the files of the two named generators: the shapes
// among a node's children (for VRML 1.0, the groups that hold a Material)
// become one part with the first one's material, standing behind the parts
// of the nested levels.
template <typename Parts>
Parts walk_merging(const Node& node, bool vrml2, const wchar_t* progressText) {
  Parts parts;
  typename Parts::Part merged;
  std::optional<MessageMFC> progress;
  if (progressText) progress.emplace(progressText, node.ChildCount());
  node.ForEachChild([&](const Node& child) {
    if (progress) progress->SetBarInc();
    const bool shape = vrml2 ? child.Name() == "Shape" : is_vrml1_material(child);
    // A shape's own nodes are read with it; shapes nested in a VRML 2.0
    // shape are parts of their own.
    if (!shape || vrml2) parts.AppendAll(walk_merging<Parts>(child, vrml2, progressText));
    if (!shape) return;
    typename Parts::Part part = Parts::Read(child, vrml2 ? kVrml2 : kVrml1);
    if (!Parts::HasFace(merged)) {
      merged = std::move(part);
    } else {
      Parts::Join(merged, part);
    }
  });
  if (Parts::HasPosition(merged)) parts.Append(std::move(merged));
  return parts;
}

template <typename Parts>
Parts walk_merging(const Node& node, bool vrml2) {
  const wchar_t* text = vrml2 ? L"Import WRL ..." : L"Import WRL 1 ...";
  return walk_merging<Parts>(node, vrml2, std::is_same_v<Parts, VectorParts> ? text : nullptr);
}

Node root_of(const ClassicTree& tree) { return Node(tree, 0, tree.End(0)); }

// ---------------------------------------------------------------------------
// The file entries.

struct Loaded {
  std::vector<char> bytes;  // the file's text without its comments, UTF-8
  std::size_t begin = 0;    // past a byte-order mark
  std::size_t end = 0;
  bool vrml2 = false;
  bool turn = true;      // no generator signature: Y-up metres
  bool merging = false;  // a file of the two named other generators

  std::string_view Text() const { return {bytes.data() + begin, end - begin}; }
};

// The file's text as UTF-8: read as it is unless it is no UTF-8 (a byte-order
// mark of UTF-16, or another code page), which is decoded first.
void read_text(const wchar_t* path, Loaded& f) {
  if (!File_IsExist(path)) return;
  f.bytes = v_c_Load(path);
  f.end = f.bytes.size();
  if (f.Text().starts_with("\xEF\xBB\xBF")) f.begin = 3;
  if (IsValidUtf8(f.Text())) return;
  std::wstring decoded;
  LoadText(f.bytes, decoded, 0);
  const std::string text = ToUtf8(decoded);
  f.bytes.assign(text.begin(), text.end());
  f.begin = 0;
  f.end = f.bytes.size();
}

// Every line of the text d[0, n) cut at its first "#"; a line left empty is
// dropped. The new length.
std::size_t strip_comments(char* const d, const std::size_t n) {
  std::size_t w = 0;
  for (std::size_t r = 0; r < n;) {
    const void* nl = std::memchr(d + r, '\n', n - r);
    const std::size_t eol = nl ? std::size_t(static_cast<const char*>(nl) - d) : n;
    const void* hash = std::memchr(d + r, '#', eol - r);
    if (hash == nullptr) {
      const std::size_t len = std::min(eol + 1, n) - r;
      if (w != r) std::memmove(d + w, d + r, len);
      w += len;
    } else if (const std::size_t keep = std::size_t(static_cast<const char*>(hash) - d) - r) {
      std::memmove(d + w, d + r, keep);
      w += keep;
      d[w++] = '\n';
    }
    r = eol + 1;
  }
  return w;
}

Loaded load(const wchar_t* path) {
  Loaded f;
  read_text(path, f);
  const std::string_view text = f.Text();
  f.vrml2 = text.find("utf8") != std::string_view::npos;
  f.merging = text.find("StoneMeister") != std::string_view::npos ||
              text.find("PHOTRON") != std::string_view::npos;
  f.turn = !f.merging && text.find("K.Orlent") == std::string_view::npos;
  f.end = f.begin + strip_comments(f.bytes.data() + f.begin, f.end - f.begin);
  return f;
}

template <typename Parts>
Parts read_file(const Loaded& f) {
  Parts parts;
  ClassicTree tree;
  if (!tree.Parse(f.Text())) return parts;
  const Node root = root_of(tree);
  if (f.merging) return walk_merging<Parts>(root, f.vrml2);
  if (f.vrml2) {
    walk_vrml2(root, parts, std::is_same_v<Parts, VectorParts>);
  } else {
    walk_vrml1(root, parts);
  }
  return parts;
}

}  // namespace

GonsA WRL_ToGonsA(const wchar_t* path) {
  const Loaded f = load(path);
  GonsA model = read_file<VectorParts>(f).model;
  if (f.turn) {
    model = GonsA_Scale(GonsA_Rotate(std::move(model), kFromFileAxes),
                        {kFromMetres, kFromMetres, kFromMetres});
  }
  model.SetName(path);
  model.SetVisible(true);
  Resolve_Textures(model, path);
  return model;
}

d3D_PgonsA WRL_ToPgonsA(const wchar_t* path) {
  const Loaded f = load(path);
  d3D_PgonsA model = read_file<ArrayParts>(f).model;
  TextureResolver textures(path);
  for (int i = 0; i < model.GetCount(); ++i) {
    const std::wstring texture = model[i].GetTexture();
    if (!texture.empty()) model[i].SetTexture(textures.Path(texture));
  }
  if (f.turn) {
    model.Rotate(P3(kFromFileAxes.x, kFromFileAxes.y, kFromFileAxes.z));
    model.Scale(P3(kFromMetres, kFromMetres, kFromMetres));
  }
  model.SetName(path);
  return model;
}

GonsA WRL_ToGonsA(const Nst_E& node) {
  const ClassicTree tree(node);
  VectorParts parts;
  walk_vrml2(root_of(tree), parts, true);
  return std::move(parts.model);
}

d3D_PgonsA WRL_ToPgonsA(const Nst_E& node) {
  const ClassicTree tree(node);
  ArrayParts parts;
  walk_vrml2(root_of(tree), parts, false);
  return std::move(parts.model);
}

GonsA WR1_ToGonsA(const Nst_E& node) {
  const ClassicTree tree(node);
  VectorParts parts;
  walk_vrml1(root_of(tree), parts);
  return std::move(parts.model);
}

d3D_PgonsA WR1_ToPgonsA(const Nst_E& node) {
  const ClassicTree tree(node);
  ArrayParts parts;
  walk_vrml1(root_of(tree), parts);
  return std::move(parts.model);
}

Gons1 WRL_Shape_To_(const Nst_E& node) {
  const ClassicTree tree(node);
  return finish(read_shape(root_of(tree), kVrml2));
}

d3D_Pgons1 WRL_Shape_To(const Nst_E& node) {
  const ClassicTree tree(node);
  return finish_array(read_shape(root_of(tree), kVrml2));
}

Gons1 WR1_Shape_To_(const Nst_E& node) {
  const ClassicTree tree(node);
  return finish(read_shape(root_of(tree), kVrml1));
}

d3D_Pgons1 WR1_Shape_To(const Nst_E& node) {
  const ClassicTree tree(node);
  return finish_array(read_shape(root_of(tree), kVrml1));
}

bool WR1_ToGonsA_IsShape(const Nst_E& node) { return is_vrml1_shape(root_of(ClassicTree(node))); }
bool WR1_ToGonsA_IsMaterial(const Nst_E& node) {
  return is_vrml1_material(root_of(ClassicTree(node)));
}
bool WR1_ToPgonsA_IsShape(const Nst_E& node) { return WR1_ToGonsA_IsShape(node); }
bool WR1_ToPgonsA_IsMaterial(const Nst_E& node) { return WR1_ToGonsA_IsMaterial(node); }

GonsA P_WRL_ToGonsA(const Nst_E& node) {
  const ClassicTree tree(node);
  return walk_merging<VectorParts>(root_of(tree), true).model;
}

d3D_PgonsA P_WRL_ToPgonsA(const Nst_E& node) {
  const ClassicTree tree(node);
  return walk_merging<ArrayParts>(root_of(tree), true).model;
}

GonsA P_WR1_ToGonsA(const Nst_E& node) {
  const ClassicTree tree(node);
  return walk_merging<VectorParts>(root_of(tree), false).model;
}

d3D_PgonsA P_WR1_ToPgonsA(const Nst_E& node) {
  const ClassicTree tree(node);
  return walk_merging<ArrayParts>(root_of(tree), false).model;
}
