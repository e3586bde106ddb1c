#include "formats/vrml_x3d_web/x3d_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "document/utf8_text.h"
#include "document/xml_reader.h"
#include "formats/support/list_cuts.h"
#include "formats/support/vector_parse.h"
#include "formats/vrml_x3d_web/number_lists.h"
#include "formats/vrml_x3d_web/vrml_values.h"
#include "foundation/quoting.h"
#include "model/mesh_normals.h"
#include "model/vector_mesh_ops.h"

namespace {

// An url field: the first quoted file name of a list, its escapes resolved;
// an unquoted value as it stands.
std::wstring first_url(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')) {
    const char quote = value.front();
    std::size_t close = 1;
    while (close < value.size() && value[close] != quote) close += value[close] == '\\' ? 2 : 1;
    if (close < value.size()) return FromUtf8(VRML_UnquotedText(value.substr(1, close - 1)));
  }
  return QuotM_Del_All(FromUtf8(value));
}

// The first element of that name below a shape, depth first, never inside
// a shape nested in it: a geometry belongs to its innermost shape alone, so
// that shapes nested in shapes read each geometry once.
const Xml_E* find_in_shape(const Xml_E& element, std::string_view name) {
  for (const Xml_E& child : element.GetChildren()) {
    if (child.GetNameUtf8() == name) return &child;
    if (child.GetNameUtf8() == "Shape") continue;
    if (const Xml_E* found = find_in_shape(child, name)) return found;
  }
  return nullptr;
}

const Xml_E& in_shape(const Xml_E& shape, std::string_view name) {
  static const Xml_E none;
  const Xml_E* found = find_in_shape(shape, name);
  return found != nullptr ? *found : none;
}

// The long number lists of a file, read straight from its text before the
// XML reader sees it (list_cuts.h): the tree holds marks in their place.
struct NumberLists {
  std::vector<std::vector<double>> doubles;
  std::vector<std::vector<std::int32_t>> ints;
};

// The attributes that hold the long lists, as the shapes read them.
struct ListAttribute {
  std::string_view element;
  std::string_view attribute;
  bool integers;
};
constexpr ListAttribute kListAttributes[] = {
    {"Coordinate", "point", false},
    {"TextureCoordinate", "point", false},
    {"Normal", "vector", false},
    {"IndexedFaceSet", "coordIndex", true},
    {"IndexedFaceSet", "texCoordIndex", true},
    {"IndexedLineSet", "coordIndex", true},
};

// Cuts the list values of the element whose tag starts at i and ends at
// the ">" at end: each value written name="..." (or '...') without
// references.
void cut_values(std::string_view t, std::size_t i, std::size_t end, NumberLists& lists,
                std::vector<ListCut>& cuts) {
  for (const ListAttribute& list : kListAttributes) {
    if (!Xml_StartsTag(t, i, list.element)) continue;
    std::size_t at = i + 1 + list.element.size();
    while (at < end) {
      // Attributes stand after a blank; a quoted value is passed over whole.
      if (t[at] == '"' || t[at] == '\'') {
        const std::size_t close = t.find(t[at], at + 1);
        at = close == std::string_view::npos ? end : close + 1;
        continue;
      }
      const std::size_t equals = at + list.attribute.size();
      if (!Xml_IsBlank(t[at - 1]) || t.compare(at, list.attribute.size(), list.attribute) != 0 ||
          equals + 1 >= end || t[equals] != '=' ||
          (t[equals + 1] != '"' && t[equals + 1] != '\'')) {
        ++at;
        continue;
      }
      const std::size_t from = equals + 2;
      const std::size_t to = t.find(t[equals + 1], from);
      if (to == std::string_view::npos || to > end) break;
      const std::string_view value = t.substr(from, to - from);
      std::string mark(kListMark);
      mark += list.integers ? 'i' : 'd';
      mark += std::to_string(list.integers ? lists.ints.size() : lists.doubles.size());
      if (value.size() > mark.size() && value.find('&') == std::string_view::npos) {
        if (list.integers) {
          lists.ints.push_back(List_Integers(value));
        } else {
          lists.doubles.push_back(List_Doubles(value));
        }
        cuts.push_back({from, to, std::move(mark)});
      }
      at = to + 1;
    }
  }
}

// Where the walk for lists starts: after a document type declaration
// without an internal subset (as X3D files have), which the XML reader
// passes over; at the start otherwise, where the walk stops at one.
std::size_t walk_start(std::string_view t) {
  const std::size_t doctype = t.find("<!DOCTYPE");
  if (doctype == std::string_view::npos) return 0;
  // Only the declaration, instructions and comments stand before it.
  for (std::size_t i = t.find('<'); i < doctype; i = t.find('<', i + 1)) {
    if (t[i + 1] != '?' && t[i + 1] != '!') return 0;
  }
  const std::size_t end = t.find('>', doctype);
  if (end == std::string_view::npos ||
      t.substr(doctype, end - doctype).find('[') != std::string_view::npos)
    return 0;
  return end + 1;
}

// Reads the list values of the text and cuts them out, each replaced by
// its mark; the text that remains, closed up in place.
std::string_view cut_number_lists(std::span<char> text, NumberLists& lists) {
  if (text.empty()) return {};
  const std::size_t start = walk_start(std::string_view(text.data(), text.size()));
  const std::string_view t(text.data(), text.size());
  std::vector<ListCut> cuts;
  Xml_ForEachTag(t.substr(start), [&](std::size_t at) {
    const std::size_t i = start + at;
    const std::size_t end = Xml_TagEnd(t, i);
    if (end == std::string_view::npos) return end;
    cut_values(t, i, end, lists, cuts);
    return end - start;
  });
  // One tag's cuts come in the order of the attributes looked for, which
  // need not be the text's; they are closed up in text order.
  std::sort(cuts.begin(), cuts.end(),
            [](const ListCut& a, const ListCut& b) { return a.from < b.from; });
  return Xml_CloseUpCuts(text, cuts);
}

std::vector<double> doubles_of(const std::string& value, NumberLists* lists) {
  return Xml_ListOf(value, "d", lists ? &lists->doubles : nullptr, List_Doubles);
}

std::vector<std::int32_t> ints_of(const std::string& value, NumberLists* lists) {
  return Xml_ListOf(value, "i", lists ? &lists->ints : nullptr, List_Integers);
}

template <typename Point>
std::vector<Point> points_of(const std::vector<double>& v) {
  constexpr std::size_t n = sizeof(Point) / sizeof(double);
  static_assert(sizeof(Point) == n * sizeof(double) && std::is_trivially_copyable_v<Point>,
                "a point is its coordinates alone");
  std::vector<Point> points(v.size() / n);
  if (!points.empty())
    std::memcpy(static_cast<void*>(points.data()), v.data(), points.size() * sizeof(Point));
  return points;
}

Gons1 shape_to(const Xml_E& shape, NumberLists* lists);

void add_shapes(GonsA& gonsA, const Xml_E& element, NumberLists* lists) {
  if (element.GetNameUtf8() == "Shape") gonsA.push_back(shape_to(element, lists));
  for (const Xml_E& child : element.GetChildren()) add_shapes(gonsA, child, lists);
}

GonsA model_of(const Xml_E& root, NumberLists* lists) {
  GonsA model;
  if (root.GetNameUtf8() != "X3D") return model;
  const Xml_E& scene = root.GetElement(std::string_view("Scene"));
  for (const Xml_E& child : scene.GetChildren()) add_shapes(model, child, lists);
  return GonsA_Scale(GonsA_Rotate(std::move(model), kFromFileAxes),
                     {kFromMetres, kFromMetres, kFromMetres});
}

}  // namespace

namespace {

Gons1 shape_to(const Xml_E& shape, NumberLists* lists) {
  Gons1 part;
  const Xml_E& coordinate = in_shape(shape, "Coordinate");
  if (coordinate.IsEmpty()) return part;
  std::vector<Vector3<double>> positions =
      points_of<Vector3<double>>(doubles_of(coordinate.GetAttributeUtf8("point"), lists));
  std::vector<Vector3<double>> normals = points_of<Vector3<double>>(
      doubles_of(in_shape(shape, "Normal").GetAttributeUtf8("vector"), lists));
  std::vector<Vector2<double>> texUVs = points_of<Vector2<double>>(
      doubles_of(in_shape(shape, "TextureCoordinate").GetAttributeUtf8("point"), lists));
  part.SetName(FromUtf8(shape.GetAttributeUtf8("DEF")));
  if (const Xml_E& material = in_shape(shape, "Material"); !material.IsEmpty()) {
    const Vector3<double> c =
        String_ToVd3(FromUtf8(material.GetAttributeUtf8("diffuseColor")), L" \t\r\n");
    part.SetColor(Color_Channel(c.x) | Color_Channel(c.y) << 8 | Color_Channel(c.z) << 16);
  }
  if (const Xml_E& texture = in_shape(shape, "ImageTexture"); !texture.IsEmpty()) {
    part.SetTexture(first_url(texture.GetAttributeUtf8("url")));
  }
  if (const Xml_E& ifs = in_shape(shape, "IndexedFaceSet"); !ifs.IsEmpty()) {
    part.SetPoly(Index_Polys(ints_of(ifs.GetAttributeUtf8("coordIndex"), lists),
                             ints_of(ifs.GetAttributeUtf8("texCoordIndex"), lists),
                             {positions.size(), normals.size(), texUVs.size()}));
  }
  if (const Xml_E& ils = in_shape(shape, "IndexedLineSet"); !ils.IsEmpty()) {
    part.SetLine(Index_Lines(ints_of(ils.GetAttributeUtf8("coordIndex"), lists), positions.size()));
  }
  if (!positions.empty()) part.SetPosition(std::move(positions));
  if (!normals.empty()) part.SetNormal(std::move(normals));
  if (!texUVs.empty()) part.SetTexUV(std::move(texUVs));
  if (part.GetCountNormal() == 0) Gons_CalcNormal(&part, 30);
  return part;
}

}  // namespace

Gons1 X3D_Shape_To_(const Xml_E& shape) { return shape_to(shape, nullptr); }

bool X3D_ToGonsA(GonsA& gonsA, const Xml_E& element) {
  add_shapes(gonsA, element, nullptr);
  return true;
}

GonsA X3D_ToGonsA(const Xml_E& root) { return model_of(root, nullptr); }

GonsA X3D_ToGonsA(const wchar_t* path) {
  // The long lists are read from the text, which then goes before the
  // parts are made of them.
  auto file = std::make_unique<Utf8File>(path);
  NumberLists lists;
  std::string small;
  const std::string_view rest =
      Xml_RestOfCuts(cut_number_lists(file->MutableText(), lists), file, small);
  const XmlTake keepAll = [](Xml_E&, const std::vector<std::string_view>&) { return false; };
  const Xml_E root = Parse_xml_utf8(rest, keepAll);
  file.reset();
  if (root.GetNameUtf8() != "X3D") return GonsA();
  GonsA model = model_of(root, &lists);
  model.SetName(path);
  model.SetVisible(true);
  Resolve_Textures(model, path);
  return model;
}
