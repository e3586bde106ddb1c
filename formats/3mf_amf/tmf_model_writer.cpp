/*
 * Turns a model into the XML text of a 3MF model part. The texture and colour elements are built
 * first as a small tree, which yields one colour record per part; the file is then written
 * straight through, with those resources, one object per part that has positions, and the build
 * list. Records and parts are matched by index alone, so nothing between the two passes may add,
 * drop or reorder parts. The array mesh is converted to the vector form first, and both forms
 * share the writing code.
 */
#include "formats/3mf_amf/tmf_model_writer.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string_view>

#include "document/utf8_text.h"
#include "document/xml_writer.h"
#include "formats/3mf_amf/xml_stream.h"
#include "formats/support/export_header.h"
#include "formats/support/text_out.h"
#include "foundation/path.h"
#include "foundation/trace_log.h"
#include "model/gons.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"
#include "model/pgons.h"

namespace {

// The writers' own fixed stamps: the same model gives the same bytes from
// every build.
const WriterStamp kVectorStamp{L"Wed Jul  7 16:42:18 2021", L"ga_3mf"};
const WriterStamp kArrayStamp{L"Mon Apr 17 17:52:40 2023", L"PgA_3MF"};

constexpr std::string_view kCoreNamespace =
    "http://schemas.microsoft.com/3dmanufacturing/core/2013/01";

std::wstring content_type(const std::wstring& textureName, bool arrayMesh) {
  if (arrayMesh) return L"image/png";
  const std::wstring ext = Path_GetExtLow(textureName);
  if (ext == L"png") return L"image/png";
  if (ext == L"jpg") return L"image/jpeg";
  if (ext == L"bmp") return L"image/bmp";
  return L"";
}

// Texture elements go into resources as they are met while colours wait for a second pass, so a
// texture stands before the colours that refer to it; the reader resolves a "tex(...)" value only
// against textures it has already passed. With the id counter at 0, parts with a.png, no texture
// and a.png give texture 1 and colours 2, 3 and 4, where 2 and 4 both hold tex(1).
std::vector<tMF_Color> make_resources(Xml_E* resources, const GonsA& model, bool arrayMesh) {
  std::vector<tMF_Texture> textures;
  std::vector<tMF_Color> colors;
  for (const Gons1& part : model) {
    tMF_Color color;
    const std::wstring name = Path_GetName(part.GetTexture());
    if (!name.empty()) {
      std::wstring id;
      for (const tMF_Texture& t : textures)
        if (t.GetTexture() == name) {
          id = t.GetID();
          break;
        }
      if (id.empty()) {
        tMF_Texture texture;
        texture.SetID(id = tMF_GetID());
        texture.SetTexture(name);
        textures.push_back(texture);
        Xml_E element(L"texture");
        element.AddAttribute(L"id", id);
        // "wood.png" becomes "/wood.png", a path from the package root; a name that already starts
        // with a slash stays as it is.
        element.AddAttribute(L"path", name.front() == L'/' ? name : L"/" + name);
        element.AddAttribute(L"contenttype", content_type(name, arrayMesh));
        resources->AddChild(std::move(element));
      }
      color.SetTexture(L"tex(" + id + L")");
      color.SetID(tMF_GetID());
    } else {
      color.SetID(tMF_GetID());
      // Only an untextured part has its own colour written; the record of a textured part carries
      // the texture reference instead.
      color.SetColor(part.GetColor());
    }
    // Added even for a part that later gets no object, which keeps colors[i] the record of
    // model[i].
    colors.push_back(color);
  }
  for (const tMF_Color& color : colors) {
    Xml_E element(L"color");
    element.AddAttribute(L"id", color.GetID());
    element.AddAttribute(L"value", color.GetTexture().empty() ? tMF_ColorText(color.GetColor())
                                                              : color.GetTexture());
    resources->AddChild(std::move(element));
  }
  return colors;
}

// One part's object: its mesh with every position and texture coordinate of
// the triangulated part and one triangle per polygon of three or more
// corners.
void put_object(TextOut& out, const Gons1& part, const std::wstring& objectId,
                const std::wstring* colorId) {
  // The attribute and its closing tab are made once, for the object and for each of its triangles;
  // without a colour id the text is empty and both go without.
  const std::string color = colorId != nullptr ? "colorid=\"" + ToUtf8(*colorId) + "\"\t" : "";
  out << "\t\t<object\tid=\"" << ToUtf8(objectId) << "\"\t" << color << '>';
  out.End();
  XmlStream_Open(out, "mesh", 3);
  const auto& positions = part.Positions();
  const auto& texUVs = part.TexUVs();
  const auto& polys = part.Polys();
  if (positions.empty()) {
    out << "\t\t\t\t<vertices\t/>";
    out.End();
  } else {
    XmlStream_Open(out, "vertices", 4);
    out.Items(positions.size(), [&](TextBuffer& b, std::size_t i) {
      const Vector3<double>& p = positions[i];
      b << "\t\t\t\t\t<vertex\tx=\"";
      b.Rz(p.x, 6) << "\"\ty=\"";
      b.Rz(p.y, 6) << "\"\tz=\"";
      b.Rz(p.z, 6) << "\"\t/>";
      b.End();
    });
    XmlStream_Close(out, "vertices", 4);
  }
  if (texUVs.empty()) {
    out << "\t\t\t\t<texturevertices\t/>";
    out.End();
  } else {
    XmlStream_Open(out, "texturevertices", 4);
    out.Items(texUVs.size(), [&](TextBuffer& b, std::size_t i) {
      b << "\t\t\t\t\t<texturevertex\tu=\"";
      b.Rz(texUVs[i].x, 6) << "\"\tv=\"";
      b.Rz(texUVs[i].y, 6) << "\"\t/>";
      b.End();
    });
    XmlStream_Close(out, "texturevertices", 4);
  }
  bool anyTriangle = false;
  // Polygons of fewer than three corners write nothing in the loop below, so a list of only such
  // polygons takes the self-closing form.
  for (const auto& poly : polys) anyTriangle = anyTriangle || poly.size() >= 3;
  if (!anyTriangle) {
    out << "\t\t\t\t<triangles\t/>";
    out.End();
  } else {
    XmlStream_Open(out, "triangles", 4);
    out.Items(polys.size(), [&](TextBuffer& b, std::size_t f) {
      const auto& poly = polys[f];
      if (poly.size() < 3) return;
      b << "\t\t\t\t\t<triangle\tv1=\"";
      // A corner's x is its position number and its z the texture coordinate number, written as
      // they stand. Leaving an unused entry out of the lists above would therefore shift the
      // numbers that follow it.
      b.Int(poly[0].x) << "\"\tv2=\"";
      b.Int(poly[1].x) << "\"\tv3=\"";
      b.Int(poly[2].x) << "\"\t" << color;
      for (int c = 0; c < 3; ++c) {
        // Corners with z of 4, -1 and 7 give cv1="4" and cv3="7": a corner without a texture
        // coordinate just loses its attribute.
        if (poly[c].z < 0) continue;
        b << "cv" << char('1' + c) << "=\"";
        b.Int(poly[c].z) << "\"\t";
      }
      b << "/>";
      b.End();
    });
    XmlStream_Close(out, "triangles", 4);
  }
  XmlStream_Close(out, "mesh", 3);
  XmlStream_Close(out, "object", 2);
}

bool write_model(const GonsA& model, const wchar_t* outName, const HeaderRequest& request,
                 bool arrayMesh) {
  Xml_E resources(L"resources");
  // Comes before the file is opened, so ids are used up even when opening fails. The parts are
  // triangulated one by one further down, which leaves their indexes matching these records.
  const std::vector<tMF_Color> colors = make_resources(&resources, model, arrayMesh);

  TextOut out(outName != nullptr ? outName : L"", false);
  if (!out.IsOpen()) return false;
  XmlStream_Declaration(out);
  out << "<model\tunit=\"millimeter\"\txmlns=\"" << kCoreNamespace << "\"\t>";
  out.End();
  for (const Xml_E& comment : Header_Comment(request).GetChildren())
    XmlStream_Element(out, comment, 1);
  XmlStream_Open(out, "resources", 1);
  for (const Xml_E& element : resources.GetChildren()) XmlStream_Element(out, element, 2);
  std::vector<std::wstring> items;
  for (std::size_t i = 0; i < model.size(); ++i) {
    // A part of triangles is written as it stands, without a copy.
    std::optional<Gons1> made;
    if (!Gons_IsTriangulated(model[i])) made.emplace(Gons_Triangulation(model[i]));
    const Gons1& part = made ? *made : model[i];
    // A part without positions leaves only a comment with its name. It is skipped before an id is
    // drawn for it, so the build list names only objects that were written.
    if (part.GetCountPosition() == 0) {
      Xml_E holder;
      Xml_Out::AddComment(holder, part.GetName().c_str());
      for (const Xml_E& comment : holder.GetChildren()) XmlStream_Element(out, comment, 2);
      continue;
    }
    items.push_back(tMF_GetID());
    const std::wstring colorId = i < colors.size() ? colors[i].GetID() : L"";
    put_object(out, part, items.back(), i < colors.size() ? &colorId : nullptr);
    q_Trace((L"add object\t" + std::to_wstring(i + 1)).c_str());
  }
  XmlStream_Close(out, "resources", 1);
  if (items.empty()) {
    out << "\t<build\t/>";
    out.End();
  } else {
    XmlStream_Open(out, "build", 1);
    for (const std::wstring& id : items) {
      out << "\t\t<item\tobjectid=\"" << ToUtf8(id) << "\"\t/>";
      out.End();
    }
    XmlStream_Close(out, "build", 1);
  }
  XmlStream_Close(out, "model", 0);
  return out.Close();
}

// The array mesh as the model document holds it: each part triangulated,
// and given texture coordinates (for a texture of 100 x 100) when the first
// corner of its first polygon has none.
GonsA array_model(const d3D_PgonsA& pgonsA) {
  GonsA model;
  for (int i = 0; i < pgonsA.GetCount(); ++i) {
    const d3D_Pgons1 source = pgonsA.Get(i);
    d3D_Polygons triangles = Pgons_ToTriangle(source);
    const auto& polys = triangles.Polys();
    if (!polys.empty() && polys[0].GetCount() > 0 && polys[0][0].z < 0) {
      triangles.CalcTexUV(P2{100, 100});
    }
    Gons1 part;
    // Assigns only the Gons base of the new part, so the material has to be set separately from
    // the source.
    static_cast<Gons&>(part) = To_Gons(triangles);
    part.SetMaterial(source.GetMaterial());
    model.push_back(std::move(part));
  }
  return model;
}

}  // namespace

// Increment and read are one atomic step, so two threads saving at once draw different ids.
std::wstring tMF_GetID() {
  static std::atomic<std::uint32_t> counter{0};
  return std::to_wstring(++counter);
}

// Works from the low byte up, two hex digits a byte, high digit first: 0x00FF8040 gives 40, 80 and
// ff, so "#4080ffff" with the fixed alpha. The top byte of the colour is ignored.
std::wstring tMF_ColorText(std::uint32_t color) {
  constexpr char kHex[] = "0123456789abcdef";
  std::wstring text = L"#";
  for (int shift : {0, 8, 16}) {
    text += wchar_t(kHex[(color >> (shift + 4)) & 0xF]);
    text += wchar_t(kHex[(color >> shift) & 0xF]);
  }
  return text + L"ff";
}

std::vector<tMF_Color> GonsA_To3MF(Xml_E* resources, const GonsA& gonsA) {
  return make_resources(resources, gonsA, false);
}

std::vector<tMF_Color> PgonsA_To3MF(Xml_E* resources, const d3D_PgonsA& pgonsA) {
  return make_resources(resources, array_model(pgonsA), true);
}

bool GonsA_To_model(const GonsA& gonsA, const wchar_t* outName) {
  const HeaderRequest request =
      Header_Request(HeaderRow::GonsA_To_model, kVectorStamp, gonsA, outName ? outName : L"");
  return write_model(gonsA, outName, request, false);
}

bool PgonsA_To_model(const d3D_PgonsA& pgonsA, const wchar_t* outName) {
  const HeaderRequest request =
      Header_Request(HeaderRow::PgonsA_To_model, kArrayStamp, pgonsA, outName ? outName : L"");
  return write_model(array_model(pgonsA), outName, request, true);
}
