/*
 * Writes two kinds of mesh model as an XML document with the root "nxr", and reads such a document
 * back into a GonsA. Both exporters turn a copy of the model by minus a quarter turn, make its
 * part names unique, and pass the parts that have positions to Sections, which gathers their
 * geometries, materials and groups and writes the file. The import walks the element tree, makes a
 * part of each geometry that has no ref, and turns the result back by the same angle. It takes
 * only geometry and names from the file, so colours and textures do not survive a round trip.
 */
#include "formats/native/nxr_format.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "document/xml_reader.h"
#include "document/xml_writer.h"
#include "formats/support/export_header.h"
#include "formats/support/list_cuts.h"
#include "formats/support/number_runs.h"
#include "formats/support/texture_path.h"
#include "formats/support/x3d_nxr_builders.h"
#include "foundation/number_text.h"
#include "geometry/array_convert.h"
#include "model/mesh_convert.h"
#include "model/mesh_normals.h"
#include "model/mesh_triangulation.h"
#include "model/vector_mesh_ops.h"

namespace {

constexpr double kQuarter = std::numbers::pi / 2;

// The lowest byte is the first channel and the top byte is ignored: 0x00FF8000 gives (0, 128/255,
// 1).
Vector3<float> channels(std::uint32_t color) {
  return {float(color & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
          float((color >> 16) & 0xFF) / 255.0f};
}

// The three lists of the document, one entry per written part.
struct Sections {
  Xml_E geometries{L"geometries"};
  Xml_E materials{L"materials"};
  Xml_E scene{L"scene"};

  // The group finds its geometry and material by the names "G_" and "M_" plus the part's name. The
  // caller must therefore have named the geometry "G_" + name, and no two parts may share a name.
  template <typename Builders>
  void Add(const std::wstring& name, Xml_E&& geometry, const std::wstring& texture,
           std::uint32_t color) {
    geometries.AddChild(std::move(geometry));
    materials.AddChild(Builders::material(L"M_" + name, false, texture, channels(color)));
    scene.AddChild(Builders::group(L"Group_" + name, L"Model_" + name, L"G_" + name, L"M_" + name));
  }

  // The lists are moved into root, so a Sections can be written only once.
  bool Write(Xml_E&& root, const std::wstring& path) {
    root.AddChild(std::move(geometries));
    root.AddChild(std::move(materials));
    root.AddChild(std::move(scene));
    return Xml_Out::ExportI(root, path.c_str());
  }
};

// This struct and the next give two sets of element builders the same signatures, so that
// Sections::Add can take either as its template argument.
struct VectorMeshBuilders {
  static Xml_E material(const std::wstring& n, bool l, const std::wstring& t,
                        const Vector3<float>& c) {
    return nxr_out::material(n, l, t, c);
  }
  static Xml_E group(const std::wstring& g, const std::wstring& m, const std::wstring& ge,
                     const std::wstring& ma) {
    return nxr_out::group(g, m, ge, ma);
  }
};

struct ArrayMeshBuilders {
  static Xml_E material(const std::wstring& n, bool l, const std::wstring& t,
                        const Vector3<float>& c) {
    return NxrOut::material(n, l, t, c);
  }
  static Xml_E group(const std::wstring& g, const std::wstring& m, const std::wstring& ge,
                     const std::wstring& ma) {
    return NxrOut::group(g, m, ge, ma);
  }
};

// The file counts from 1 and the model from 0, so index 1 becomes 0. A list without entries gets
// -1, which marks the corner as having no such value. The subtraction is done in 64 bits because
// the smallest 32-bit index would overflow; it stays at that limit.
std::int32_t corner_of(std::int32_t index, bool listEmpty) {
  if (listEmpty) return -1;
  const std::int64_t c = std::int64_t(index) - 1;
  return std::int32_t(std::max<std::int64_t>(c, std::numeric_limits<std::int32_t>::min()));
}

const Xml_E* child_named(const Xml_E& element, const char* name) {
  for (int i = 0; i < element.GetChildCount(); ++i) {
    const Xml_E& c = element.GetChild(i);
    if (!c.IsComment() && c.GetNameUtf8() == name) return &c;
  }
  return nullptr;
}

const std::string& text_of(const Xml_E& element, const char* name) {
  // Static, so that the reference returned for a missing child stays valid. Callers then see a
  // missing list as an empty one.
  static const std::string kNone;
  const Xml_E* c = child_named(element, name);
  return c ? c->GetTextUtf8() : kNone;
}

// f(first, last) for every piece of the text between blanks, TABs, CRs and
// LFs; a piece that begins with a quote runs past its closing quote. Read
// straight from the document's UTF-8 text: a geometry of a million
// triangles holds tens of millions of numbers.
template <typename F>
void for_each_piece(std::string_view text, F f) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    while (p < end && Xml_IsBlank(*p)) ++p;
    const char* const first = p;
    if (p < end && (*p == '"' || *p == '\'')) {
      const char* const close = std::find(p + 1, end, *p);
      // A quote that is never closed takes the rest of the text into this piece.
      p = close == end ? end : close + 1;
    }
    while (p < end && !Xml_IsBlank(*p)) ++p;
    if (p > first) f(first, p);
  }
}

// Groups of n numbers (a number or 0 per piece); a trailing incomplete
// group is ignored.
template <typename V, int n>
std::vector<V> groups_of(std::string_view text) {
  std::vector<V> out;
  double v[n] = {};
  int have = 0;
  for_each_piece(text, [&](const char* first, const char* last) {
    // A piece without a number still fills its place, so the values after it do not shift: "1 x 3"
    // gives (1, 0, 3).
    v[have++] = ttod(first, last, nullptr);
    if (have < n) return;
    if constexpr (n == 3) {
      out.emplace_back(v[0], v[1], v[2]);
    } else {
      out.emplace_back(v[0], v[1]);
    }
    have = 0;
  });
  return out;
}

// Decimal integers, held at the 32-bit limits; 0 for a piece without one.
std::vector<std::int32_t> integers_of(std::string_view text) {
  std::vector<std::int32_t> out;
  for_each_piece(text, [&out](const char* first, const char* last) {
    std::int32_t value = 0;
    ttoi4_run(first, last, &value);
    // Pushed even when no number was found, since dropping the entry would shift every later
    // triangle by one corner.
    out.push_back(value);
  });
  return out;
}

}  // namespace

bool GonsA_ToNXR(const GonsA& gonsA, const std::wstring& outPath) {
  // The names are made unique before any element is built, because the links between the three
  // lists are derived from them.
  const GonsA model = GonsA_SetUniqueName(GonsA_Rotate(gonsA, Vector3<double>(-kQuarter, 0, 0)));
  Xml_E root = nxr_out::nxr();
  root.AddChild(Header_Comment(Header_Request(
      HeaderRow::GonsA_ToNXR, {L"Tue Mar 11 10:21:44 2025", L"ga_nxr"}, model, outPath)));
  Sections sections;
  for (const Gons1& part : model) {
    // A part without positions is left out of all three lists, so no group refers to a geometry
    // that was not written.
    if (part.GetCountPosition() < 1) continue;
    const std::wstring name = part.GetName();
    sections.Add<VectorMeshBuilders>(
        name, nxr_out::geometry(L"G_" + name, Gons_Triangulation(part)),
        GetSaveTexturePath(outPath, part.GetTexture()), part.GetColor());
  }
  return sections.Write(std::move(root), outPath);
}

int PgonsA_ToNXR(const d3D_PgonsA& pgonsA, const std::wstring& outPath, const wchar_t* /*search*/) {
  // Rotate and SetUniqueName change the model in place, so they work on a copy and the caller's
  // model stays as it was.
  d3D_PgonsA model = pgonsA;
  model.Rotate(P3(-kQuarter, 0, 0));
  model.SetUniqueName();
  Xml_E root = NxrOut::nxr();
  root.AddChild(Header_Comment(Header_Request(
      HeaderRow::PgonsA_ToNXR, {L"Tue Mar 11 10:21:44 2025", L"PgA_NXR"}, model, outPath)));
  Sections sections;
  for (const d3D_Pgons1& part : model.PartList()) {
    if (part.Positions().GetSize() < 1) continue;
    const std::wstring name = part.GetName();
    sections.Add<ArrayMeshBuilders>(name, NxrOut::geometry(L"G_" + name, Pgons_ToTriangle(part)),
                                    GetSaveTexturePath(outPath, part.GetTexture()),
                                    part.GetColor());
  }
  return sections.Write(std::move(root), outPath) ? 1 : 0;
}

GonsA NXR_ToGonsA(const std::wstring& path) {
  const Xml_E root = Load_xml_2018_12(path.c_str());
  if (root.GetNameUtf8() != "nxr") return GonsA();
  GonsA model;
  NXR_ToGonsA(&model, root, path);
  // Undoes the turn made on export.
  model = GonsA_Rotate(std::move(model), Vector3<double>(kQuarter, 0, 0));
  model.SetName(path.c_str());
  model.SetVisible(true);
  return model;
}

// Appends to gonsA without clearing it, in document order and at any depth. The result is true
// even when nothing was found.
bool NXR_ToGonsA(GonsA* gonsA, const Xml_E& element, const std::wstring& path) {
  for (int i = 0; i < element.GetChildCount(); ++i) {
    const Xml_E& child = element.GetChild(i);
    if (child.IsComment()) continue;
    // A geometry with a ref gives no part of its own, but its children are still walked.
    if (child.GetNameUtf8() == "geometry" && child.GetAttribute(L"ref").empty()) {
      gonsA->push_back(NXR_geometry_ToGons1(child, path));
    }
    NXR_ToGonsA(gonsA, child, path);
  }
  return true;
}

// The file has one index per corner, shared by coordinates, normals and texture coordinates.
// Indices "1 2 3" give corners 0, 1 and 2 in each list that has entries and -1 in the others. An
// element of another name gives an empty part.
Gons1 NXR_geometry_ToGons1(const Xml_E& element, const std::wstring& /*path*/) {
  Gons1 part;
  if (element.GetNameUtf8() != "geometry") return part;
  part.SetPosition(groups_of<Vector3<double>, 3>(text_of(element, "coords")));
  part.SetNormal(groups_of<Vector3<double>, 3>(text_of(element, "normals")));
  part.SetTexUV(groups_of<Vector2<double>, 2>(text_of(element, "texcoords")));
  part.SetName(element.GetAttribute(L"name"));
  const std::vector<std::int32_t> indices = integers_of(text_of(element, "indices"));
  // Noted before normals are calculated below, as both the corners and that step depend on what
  // the file itself held.
  const bool noPositions = part.Positions().empty();
  const bool noNormals = part.Normals().empty();
  const bool noTexUVs = part.TexUVs().empty();
  PolyList polys;
  polys.reserve(indices.size() / 3);
  // One or two indices left over at the end are dropped: 7 indices make 2 triangles.
  for (std::size_t i = 0; i + 3 <= indices.size(); i += 3) {
    PolyCorners tri;
    for (std::size_t c = i; c < i + 3; ++c) {
      tri.emplace_back(corner_of(indices[c], noPositions), corner_of(indices[c], noNormals),
                       corner_of(indices[c], noTexUVs));
    }
    polys.push_back(std::move(tri));
  }
  part.SetPoly(std::move(polys));
  // Must follow SetPoly, since the normals are worked out from the polygons. Normals read from the
  // file are kept.
  if (noNormals) Gons_CalcNormal(&part, 30);
  return part;
}
