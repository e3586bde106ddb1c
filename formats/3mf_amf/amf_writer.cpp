/*
 * Writes a model as one AMF document, sending the mesh out line by line instead of through an
 * element tree. Both public functions gather the texture listings and a header request, then call
 * write_amf, which triangulates the parts and writes the volumes, the vertices and the textures,
 * in that order. Volumes refer to vertices by number before those are written, so put_volume and
 * put_vertices must walk parts and triangles in the same order. Listings are tied to parts by
 * texture name, and their ids must exist before the volumes that quote them.
 */
#include "formats/3mf_amf/amf_writer.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "document/utf8_text.h"
#include "document/xml_writer.h"
#include "formats/3mf_amf/amf_textures.h"
#include "formats/3mf_amf/xml_stream.h"
#include "formats/support/export_header.h"
#include "formats/support/fixed_text.h"
#include "formats/support/text_out.h"
#include "foundation/number_text.h"
#include "foundation/trace_log.h"
#include "model/gons.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"
#include "model/pgons.h"

namespace {

// The writers' own fixed stamps: the same model gives the same bytes from
// every build.
const WriterStamp kVectorStamp{L"Wed Jul  7 16:40:11 2021", L"ga_amf"};
const WriterStamp kArrayStamp{L"Mon Apr 17 17:51:12 2023", L"PgA_AMF"};

// The triangles of a triangulated part: its faces of three corners.
std::vector<const PolyCorners*> triangles_of(const Gons1& part) {
  // The pointers lead into part.Polys() and hold only while the part stays unchanged. The volumes,
  // the vertices and the running count in write_amf all rely on this one selection; a different
  // one in any of them would shift the vertex numbers.
  std::vector<const PolyCorners*> triangles;
  triangles.reserve(part.Polys().size());
  for (const auto& poly : part.Polys())
    if (poly.size() == 3) triangles.push_back(&poly);
  return triangles;
}

template <typename T>
T at(const std::vector<T>& list, std::int32_t i) {
  // A number outside the list, such as -1 for a corner without a texture coordinate, gives a zero
  // value, so the corner is still written and the numbering holds.
  return i >= 0 && std::size_t(i) < list.size() ? list[std::size_t(i)] : T{};
}

void put_number_element(TextBuffer& b, const char* name, double v) {
  b << '<' << name << "\t>";
  b.Rz(v, 6) << "</" << name << '>';
}

// One line of the long lists, made on the stack and appended whole: a
// vertex's thirty-odd short pieces cost one append.
class ListLine {
 public:
  template <std::size_t N>
  ListLine& operator<<(const char (&text)[N]) {
    // N counts the literal's closing zero, which is not copied. The pieces of one line must fit
    // m_text together: the fixed text of a vertex line takes 135 characters of the 256 set aside
    // for it.
    std::memcpy(m_at, text, N - 1);
    m_at += N - 1;
    return *this;
  }
  ListLine& Rz(double v) {
    m_at = Put_rz_fast(m_at, v, 6);
    return *this;
  }
  ListLine& Int(std::int64_t v) {
    // The longest 64-bit number takes 20 characters with its sign, so 24 are enough.
    m_at = std::to_chars(m_at, m_at + 24, v).ptr;
    return *this;
  }
  void AppendTo(TextBuffer& b) const { b << std::string_view(m_text, std::size_t(m_at - m_text)); }

 private:
  // Six numbers and the tags around them.
  char m_text[6 * kPutRzRoom + 256];
  // Points into this object's own m_text, so a ListLine must not be copied: the copy would go on
  // writing into the first one's array.
  char* m_at = m_text;
};

// firstVertex is the number of vertices that belong to the volumes before this one; listing is
// null for a part whose texture has no listing.
void put_volume(TextOut& out, const Gons1& part, std::int64_t firstVertex,
                const AMF_Textures* listing) {
  XmlStream_Open(out, "volume", 3);
  Xml_E metadata(L"metadata", part.GetName().c_str());
  metadata.AddAttribute(L"type", L"name");
  XmlStream_Element(out, metadata, 4);
  const auto triangles = triangles_of(part);
  // Red, green and blue ids are all needed for a mapping; the listing of an unreadable picture has
  // none, and its part is written without texmaps. Alpha is optional.
  const bool mapped = listing != nullptr && !listing->GetR_ID().empty() &&
                      !listing->GetG_ID().empty() && !listing->GetB_ID().empty();
  // The opening tag is the same for every triangle of the part, so it is built once, outside the
  // loop.
  std::string texmapHead;
  if (mapped) {
    texmapHead = "\t\t<texmap\trtexid=\"" + ToUtf8(listing->GetR_ID()) + "\"\tgtexid=\"" +
                 ToUtf8(listing->GetG_ID()) + "\"\tbtexid=\"" + ToUtf8(listing->GetB_ID()) + "\"\t";
    if (!listing->GetA_ID().empty())
      texmapHead += "atexid=\"" + ToUtf8(listing->GetA_ID()) + "\"\t";
    texmapHead += ">\t\t";
  }
  const auto& texUVs = part.TexUVs();
  out.Items(triangles.size(), [&](TextBuffer& b, std::size_t f) {
    // Corners are not shared, so the numbers follow from the position in the list: with
    // firstVertex 12, triangle 2 gets 18, 19 and 20.
    const std::int64_t n = firstVertex + 3 * std::int64_t(f);
    ListLine line;
    line << "\t\t\t\t<triangle\t>\t<v1\t>";
    line.Int(n) << "</v1>\t<v2\t>";
    line.Int(n + 1) << "</v2>\t<v3\t>";
    line.Int(n + 2) << "</v3>";
    line.AppendTo(b);
    if (mapped) {
      b << texmapHead;
      const auto& poly = *triangles[f];
      for (int c = 0; c < 3; ++c) {
        const Vector2<double> uv = at(texUVs, poly[c].z);
        const char digit = char('1' + c);
        if (c > 0) b << '\t';
        b << "<utex" << digit << "\t>";
        b.Rz(uv.x, 6) << "</utex" << digit << ">\t<vtex" << digit << "\t>";
        b.Rz(uv.y, 6) << "</vtex" << digit << '>';
      }
      b << "\t</texmap>";
    }
    b << "</triangle>";
    b.End();
  });
  XmlStream_Open(out, "color", 4);
  // Red is the lowest byte, so c = 0, 1, 2 gives r, g, b: 0x000080FF is written as 1, 128/255
  // (about 0.502) and 0.
  const std::uint32_t color = part.GetColor();
  const char* const names[] = {"r", "g", "b"};
  for (int c = 0; c < 3; ++c) {
    XmlStream_Indent(out, 5);
    put_number_element(out, names[c], double((color >> (8 * c)) & 0xFF) / 255.0);
    out.End();
  }
  XmlStream_Close(out, "color", 4);
  XmlStream_Close(out, "volume", 3);
}

void put_vertices(TextOut& out, const Gons1& part) {
  const auto triangles = triangles_of(part);
  const auto& positions = part.Positions();
  const auto& normals = part.Normals();
  // Item i is corner i % 3 of triangle i / 3, the order put_volume counts in: item 7 is the second
  // corner of triangle 2. In a corner, x numbers the position, y the normal and z the texture
  // coordinate.
  out.Items(triangles.size() * 3, [&](TextBuffer& b, std::size_t i) {
    const Vector3<std::int32_t>& corner = (*triangles[i / 3])[i % 3];
    const Vector3<double> p = at(positions, corner.x);
    const Vector3<double> n = at(normals, corner.y);
    ListLine line;
    line << "\t\t\t\t<vertex\t>\t<coordinates\t>\t\t<x\t>";
    line.Rz(p.x) << "</x>\t<y\t>";
    line.Rz(p.y) << "</y>\t<z\t>";
    line.Rz(p.z) << "</z>\t</coordinates>\t<normal\t>\t\t<nx\t>";
    line.Rz(n.x) << "</nx>\t<ny\t>";
    line.Rz(n.y) << "</ny>\t<nz\t>";
    line.Rz(n.z) << "</nz>\t</normal>\t</vertex>";
    line.AppendTo(b);
    b.End();
  });
}

bool write_amf(const GonsA& model, const std::vector<AMF_Textures>& listings,
               const HeaderRequest& header, const wchar_t* outName) {
  // The named copy is triangulated in place.
  GonsA parts = GonsA_Triangulation(GonsA_SetUniqueName(model));
  // Drawn from the same counter as the texture ids, so the object cannot share an id with a
  // texture of this document.
  const std::wstring objectId = AMF_GetID();

  TextOut out(outName != nullptr ? outName : L"", false);
  if (!out.IsOpen()) return false;
  XmlStream_Declaration(out);
  out << "<amf\tunit=\"millimeter\"\t>";
  out.End();
  for (const Xml_E& comment : Header_Comment(header).GetChildren())
    XmlStream_Element(out, comment, 1);
  out << "\t<object\tid=\"" << ToUtf8(objectId) << "\"\t>";
  out.End();
  XmlStream_Open(out, "mesh", 2);
  std::unordered_map<std::wstring, const AMF_Textures*> listingOf;  // the first of a texture
  for (const AMF_Textures& l : listings) listingOf.emplace(l.GetTexture(), &l);
  std::int64_t vertexCount = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Gons1& part = parts[i];
    // A part without positions leaves only a comment with its name and does not move vertexCount.
    if (part.GetCountPosition() == 0) {
      Xml_E holder;
      Xml_Out::AddComment(holder, part.GetName().c_str());
      for (const Xml_E& comment : holder.GetChildren()) XmlStream_Element(out, comment, 3);
      continue;
    }
    const auto listing = listingOf.find(part.GetTexture());
    put_volume(out, part, vertexCount, listing != listingOf.end() ? listing->second : nullptr);
    // Each volume starts where the one before ended: after volumes of 2 and 5 triangles the third
    // starts at vertex 21.
    vertexCount += 3 * std::int64_t(triangles_of(part).size());
    q_Trace((L"add volume\t" + std::to_wstring(i + 1)).c_str());
  }
  if (vertexCount == 0) {
    out << "\t\t\t<vertices\t/>";
    out.End();
  } else {
    XmlStream_Open(out, "vertices", 3);
    for (const Gons1& part : parts) put_vertices(out, part);
    XmlStream_Close(out, "vertices", 3);
  }
  XmlStream_Close(out, "mesh", 2);
  XmlStream_Close(out, "object", 1);
  // The geometry is not needed any more; the textures come from the listings alone.
  parts.clear();
  for (const AMF_Textures& listing : listings)
    for (const Xml_E& element : listing.GetElements()) XmlStream_Element(out, element, 1);
  XmlStream_Close(out, "amf", 0);
  return out.Close();
}

}  // namespace

bool GonsA_ToAMF(const GonsA& gonsAry, const wchar_t* outName) {
  const std::wstring out = outName != nullptr ? outName : L"";
  // Without textures the copy would be the model itself: none is made.
  const bool textured = std::any_of(gonsAry.begin(), gonsAry.end(),
                                    [](const Gons1& part) { return !part.GetTexture().empty(); });
  if (!textured) {
    return write_amf(gonsAry, {},
                     Header_Request(HeaderRow::GonsA_ToAMF, kVectorStamp, gonsAry, out), outName);
  }
  // From here on the copy stands in for the model: its parts carry the new texture paths, and the
  // lookup in write_amf succeeds only if listings and parts use the same ones.
  const GonsA copy = ToAMF_Copy_texture(gonsAry, out);
  const std::vector<AMF_Textures> listings = GonsA_ToAMF_texture(copy);
  return write_amf(copy, listings, Header_Request(HeaderRow::GonsA_ToAMF, kVectorStamp, copy, out),
                   outName);
}

bool PgonsA_ToAMF(const d3D_PgonsA& pgonsAry, const wchar_t* outName) {
  const std::wstring out = outName != nullptr ? outName : L"";
  // Made from the model as it stands; no copy of the textures is made here.
  const std::vector<AMF_Textures> listings = PgonsA_ToAMF_texture(pgonsAry);
  return write_amf(To_GonsA(pgonsAry), listings,
                   Header_Request(HeaderRow::PgonsA_ToAMF, kArrayStamp, pgonsAry, out), outName);
}
