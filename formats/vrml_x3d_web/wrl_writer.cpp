/*
 * Streams a model as tab-separated VRML text through one TextOut. Both exports write the head
 * line, then the comment head, and then hand each part to write_shape, whose list types are
 * template parameters so that both mesh forms share it. In either form a corner's x numbers its
 * position and its z its texture coordinate. The vector mesh is turned and scaled one part at a
 * time, the array mesh as one whole copy.
 */
#include "formats/vrml_x3d_web/wrl_writer.h"

#include <cstdint>
#include <string>
#include <vector>

#include "formats/support/export_header.h"
#include "formats/support/text_out.h"
#include "formats/support/texture_path.h"
#include "formats/vrml_x3d_web/mesh_items.h"
#include "formats/vrml_x3d_web/vrml_values.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "foundation/string_edit.h"
#include "geometry/array_convert.h"
#include "model/gons.h"
#include "model/mesh_read.h"
#include "model/pgons.h"
#include "model/vector_mesh_ops.h"

namespace {

// What one Shape is written from, whichever mesh it comes from.
struct ShapeHead {
  std::wstring name;
  std::wstring texture;  // the reference as stored, empty for none
  Vector3<float> color;
  // Governs both lists together, since indexes without their points would refer to nothing.
  bool writeTexture = false;  // the texCoord and texCoordIndex lists
};

// Has to run before any other output: readers tell the encoding by the very first line, so even
// the comment head comes after it.
void write_head_line(TextBuffer& out, const std::wstring& outName) {
  out << (Path_GetExtLow(outName) == L"x3dv" ? "#X3D V3.0 utf8" : "#VRML V2.0 utf8");
  out.End();
}

// In VRML a -1 ends a face and a comma counts as a blank, so corners with x 0, 1, 2 read back as 0
// 1 2 -1. Position and texture lists come from the same walk over the faces, which keeps their
// corners and their -1 marks in step.
template <typename Faces>
void write_face_indexes(TextBuffer& out, const Faces& faces, bool texture) {
  for (const auto& face : faces) {
    for (const auto& corner : Items(face)) out.Int(texture ? corner.z : corner.x) << '\t';
    out << "-1\t,\t";
    out.End();
  }
}

template <typename Positions, typename TexUVs, typename Faces>
void write_shape(TextBuffer& out, const ShapeHead& s, const Positions& positions,
                 const TexUVs& texUVs, const Faces& faces) {
  out << "DEF\t";
  out.Wide(VRML_SafeName(s.name)) << "\tShape\t{";
  out.End() << "\tappearance\tAppearance\t{";
  out.End();
  if (s.texture.empty()) {
    out << "\t\tmaterial\tMaterial\t{\t\tdiffuseColor\t";
    out.Rz(s.color.x, 7) << ' ';
    out.Rz(s.color.y, 7) << ' ';
    out.Rz(s.color.z, 7) << "\t\t}";
  } else {
    out << "\t\ttexture\tImageTexture\t{\t\turl\t\"";
    // The reference stands inside a quoted string, where a bare quote would end it early.
    out.Wide(VRML_QuotedText(s.texture)) << "\"\t\t}";
  }
  out.End() << "\t\t}";
  out.End() << "\tgeometry\tIndexedFaceSet\t{";
  out.End() << "\t\tcoord\tCoordinate\t{";
  out.End() << "\t\t\tpoint\t[";
  out.End();
  for (const auto& p : Items(positions)) {
    out << "\t\t\t\t";
    out.Rz(p.x, 15) << '\t';
    out.Rz(p.y, 15) << '\t';
    out.Rz(p.z, 15) << ',';
    out.End();
  }
  out << "\t\t\t\t]";
  out.End() << "\t\t\t}";
  out.End();
  if (s.writeTexture) {
    out << "\t\ttexCoord\tTextureCoordinate\t{";
    out.End() << "\t\t\tpoint\t[";
    out.End();
    for (const auto& t : Items(texUVs)) {
      out << "\t\t\t\t";
      out.Rz(t.x, 15) << '\t';
      out.Rz(t.y, 15) << ',';
      out.End();
    }
    out << "\t\t\t\t]";
    out.End() << "\t\t\t}";
    out.End();
  }
  out << "\t\tcoordIndex\t[";
  out.End();
  write_face_indexes(out, faces, false);
  out << "\t\t\t]";
  out.End();
  if (s.writeTexture) {
    out << "\t\ttexCoordIndex\t[";
    out.End();
    write_face_indexes(out, faces, true);
    out << "\t\t\t]";
    out.End();
  }
  out << "\t\t}";
  out.End() << "\t}";
  out.End();
}

}  // namespace

// Returns false before writing anything when the file does not open. A null outName is treated as
// an empty path.
bool GonsA_ToWRL(const GonsA& gonsA, const wchar_t* outName) {
  const std::wstring path = outName ? outName : L"";
  const std::vector<std::wstring> names = GonsA_UniqueNames(gonsA);
  TextOut out(path, false);
  if (!out.IsOpen()) return false;
  write_head_line(out, path);
  out.Wide(Header_Text(Header_Request(HeaderRow::GonsA_ToWRL,
                                      {L"Wed Jul  7 16:48:24 2021", L"ga_wrl"}, gonsA, path)));
  MessageMFC progress(L"Export WRL ...", std::uint32_t(gonsA.size()));
  for (std::size_t i = 0; i < gonsA.size(); ++i) {
    // Counted before the skip below, so that parts without positions advance the bar too.
    progress.SetBarInc();
    const Gons1& stored = gonsA[i];
    if (stored.GetCountPosition() == 0) continue;
    // One part at a time is turned and scaled: the model is never copied whole.
    Gons part = stored;
    To_File_Axes(part);
    // The name is taken by the part's index in the whole model, so skipped parts do not shift the
    // names of later ones. The texture lists depend on the part having texture coordinates, not on
    // its having a texture.
    const ShapeHead head{names[i], GetSaveTexturePath(path, stored.GetTexture()),
                         Color_Channels(stored.GetColor(), true), !part.TexUVs().empty()};
    write_shape(out, head, part.Positions(), part.TexUVs(), part.Polys());
  }
  return out.Close();
}

bool PgonsA_ToWRL(const d3D_PgonsA& pgonsA, const wchar_t* outName) {
  const std::wstring path = outName ? outName : L"";
  // The turn, the scale and the unique names all change the model itself, so they work on a copy;
  // the comment head is still made from the caller's model.
  d3D_PgonsA copy = pgonsA;
  copy.Rotate(ToP3(kToFileAxes));
  copy.Scale(P3(kToMetres, kToMetres, kToMetres));
  copy.SetUniqueName();
  TextOut out(path, false);
  if (!out.IsOpen()) return false;
  write_head_line(out, path);
  out.Wide(Header_Text(Header_Request(HeaderRow::PgonsA_ToWRL,
                                      {L"Mon Apr 17 17:51:12 2023", L"PgA_WRL"}, pgonsA, path)));
  for (int i = 0; i < copy.GetCount(); ++i) {
    d3D_Pgons1& part = copy[i];
    // Must come before write_shape: the head below sets writeTexture to true unconditionally, so
    // the faces need their texture numbers by then.
    GiveDefaultTexUV(&part);
    const ShapeHead head{part.GetName(), GetSaveTextureName(path, part.GetTexture()),
                         Color_Channels(part.GetColor(), false), true};
    write_shape(out, head, part.Positions(), part.TexUVs(), part.Polys());
  }
  return out.Close();
}
