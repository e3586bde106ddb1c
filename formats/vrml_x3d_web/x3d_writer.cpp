/*
 * Builds a tree of X3D elements and hands it to the XML writer. The local helpers turn points,
 * faces and lines into attribute text in a given Layout; the public builders pass kListing and the
 * two exports kFile. The vector export numbers the corners through a Gons_Packer while it writes
 * the index text and only then takes the packed points, whereas the array export turns a whole
 * copy and converts its lists. In both, the Appearance has to be the first child of a Shape,
 * because the separate Shape for lines copies it from there.
 */
#include "formats/vrml_x3d_web/x3d_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <utility>

#include "document/xml_writer.h"
#include "formats/support/export_header.h"
#include "formats/support/fixed_text.h"
#include "formats/support/text_in_place.h"
#include "formats/support/texture_path.h"
#include "formats/support/vector_text.h"
#include "formats/vrml_x3d_web/mesh_items.h"
#include "formats/vrml_x3d_web/vrml_values.h"
#include "foundation/number_text.h"
#include "foundation/progress.h"
#include "geometry/array_convert.h"
#include "model/gons.h"
#include "model/gons_packer.h"
#include "model/mesh_read.h"
#include "model/pgons.h"
#include "model/vector_mesh_ops.h"

namespace {

// Formats into a stack buffer, so that no temporary string is made for each coordinate. The buffer
// must have the kPutRzRoom characters.
void put_rz(std::string& out, double v, int p) {
  char text[kPutRzRoom];
  out.append(text, Put_rz_fast(text, v, p));
}

// The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run out
// of room here and its error code needs no look. It writes no terminating zero; the returned
// pointer marks the end.
void put_int(std::string& out, std::int64_t v) {
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// How the list attributes lay out their numbers. The builders give the
// listing form: numbers TAB-separated, CR LF before the first line and after
// every line. An XML reader reads every TAB, CR and LF of a value as a blank,
// but the XML writer keeps them as character references, which readers such
// as assimp refuse; so the files carry the same lists with blanks.
struct Layout {
  // Stands between the coordinates of a point, but after every number of an index list, the
  // closing -1 included.
  std::string_view sep;
  std::string_view eol;
};
constexpr Layout kListing{"\t", "\r\n"};
// With both members a blank, the face 0 1 2 ends in "-1" and two blanks, one from sep and one from
// eol. Readers take a run of blanks as one separator, so the doubling is harmless.
constexpr Layout kFile{" ", " "};

// eol, then one line per point; eol eol for none (the lines joined as
// String_Join_Line joins them).
template <typename Point, typename Put>
std::string point_lines(const std::vector<Point>& points, const Layout& l, MessageMFC* progress,
                        Put put) {
  std::string text(l.eol);
  if (points.empty()) return text.append(l.eol);
  // An estimate that saves regrowing; longer lines still fit, as the string grows on demand.
  text.reserve(points.size() * 40);
  std::uint32_t done = 0;
  for (const Point& p : points) {
    // The mask lets one point in 1024 through, first at done = 1024, so that the bar costs little
    // on long lists.
    if (progress && (++done & 1023) == 0) progress->SetBarCount(done);
    put(text, p);
    text += l.eol;
  }
  return text;
}

Xml_E coordinate(const std::vector<Vector3<double>>& points, const Layout& l,
                 MessageMFC* progress) {
  Xml_E e(L"Coordinate");
  // The text holds digits, signs and blanks, all ASCII, and is therefore valid UTF-8 as it stands.
  e.MoveAttributeUtf8(
      "point", point_lines(points, l, progress, [&l](std::string& t, const Vector3<double>& p) {
        put_rz(t, p.x, 15);
        t += l.sep;
        put_rz(t, p.y, 15);
        t += l.sep;
        put_rz(t, p.z, 15);
      }));
  return e;
}

Xml_E texture_coordinate(const std::vector<Vector2<double>>& points, const Layout& l,
                         MessageMFC* progress) {
  Xml_E e(L"TextureCoordinate");
  e.MoveAttributeUtf8(
      "point", point_lines(points, l, progress, [&l](std::string& t, const Vector2<double>& p) {
        put_rz(t, p.x, 15);
        t += l.sep;
        put_rz(t, p.y, 15);
      }));
  return e;
}

// eol, then per face with corners its indexes (number(corner) for each
// corner: its position or texture number), each followed by sep, and "-1"
// sep eol.
template <typename Faces, typename Number>
std::string face_index_text(const Faces& faces, Number number, const Layout& l,
                            MessageMFC* progress) {
  // The leading eol is written even when there are no faces, so the value is then eol alone.
  std::string text(l.eol);
  text.reserve(faces.size() * 32);
  std::uint32_t done = 0;
  // Each number takes at most 11 characters.
  const std::size_t numberRoom = 11 + l.sep.size();
  for (const auto& face : faces) {
    // Skipped the same way whichever number is asked for, so coordIndex and texCoordIndex made
    // from the same faces keep matching entries.
    if (face.empty()) continue;
    if (progress && (++done & 1023) == 0) progress->SetBarCount(done);
    // Reserves the worst case once per face and lets the lambda write straight into it, returning
    // the end of what it wrote. The extra number's room holds the "-1" and its sep. For a triangle
    // in kListing that is 12 * 4 + 2 = 50 characters, of which at most 36 + 3 + 2 = 41 are used.
    // The room is enough only while number gives 32-bit values.
    Text_AppendInPlace(text, numberRoom * (face.size() + 1) + l.eol.size(), [&](char* w) {
      for (const Vector3<std::int32_t>& c : face) {
        w = std::to_chars(w, w + 11, number(c)).ptr;
        w = std::copy(l.sep.begin(), l.sep.end(), w);
      }
      *w++ = '-';
      *w++ = '1';
      w = std::copy(l.sep.begin(), l.sep.end(), w);
      return std::copy(l.eol.begin(), l.eol.end(), w);
    });
  }
  return text;
}

// The numbers go out unshifted, so they must count from 0 as X3D indexes do.
std::int32_t position_of(const Vector3<std::int32_t>& c) { return c.x; }
std::int32_t texture_of(const Vector3<std::int32_t>& c) { return c.z; }

// The same for lines of position numbers (of two or more numbers each).
template <typename Line>
std::string line_index_text(const std::vector<Line>& lines, const Layout& l) {
  // Does not check the length of a line; callers filter with long_lines or pass pairs. The one
  // line {4, 7} in kFile gives " 4 7 -1" followed by two blanks.
  std::string text(l.eol);
  text.reserve(lines.size() * 24);
  for (const Line& line : lines) {
    for (const std::int32_t i : line) {
      put_int(text, i);
      text += l.sep;
    }
    text += "-1";
    text += l.sep;
    text += l.eol;
  }
  return text;
}

// "IndexedFaceSet" of the index lists given, the texture's only with
// texUVs.
Xml_E face_set(const std::vector<Vector3<double>>& points, std::string coordIndex,
               std::string texCoordIndex, const std::vector<Vector2<double>>& texUVs,
               const Layout& l, MessageMFC* progress) {
  // Without texture coordinates both texCoordIndex and the TextureCoordinate child are left out,
  // whatever index text was passed.
  Xml_E e(L"IndexedFaceSet");
  e.MoveAttributeUtf8("coordIndex", std::move(coordIndex));
  if (!texUVs.empty()) e.MoveAttributeUtf8("texCoordIndex", std::move(texCoordIndex));
  std::optional<MessageMFC> pointProgress;
  // The progress argument serves only as a switch here: when it is set, each point list opens a
  // bar of its own, sized to that list.
  if (progress) pointProgress.emplace(L"X3D_out::Coordinate ...", std::uint32_t(points.size()));
  e.AddChild(coordinate(points, l, pointProgress ? &*pointProgress : nullptr));
  if (!texUVs.empty()) {
    std::optional<MessageMFC> uvProgress;
    if (progress)
      uvProgress.emplace(L"X3D_out::TextureCoordinate ...", std::uint32_t(texUVs.size()));
    e.AddChild(texture_coordinate(texUVs, l, uvProgress ? &*uvProgress : nullptr));
  }
  return e;
}

// "IndexedFaceSet"; named is false for the vector-mesh form, which gives
// nothing without faces.
Xml_E indexed_face_set(const std::vector<Vector3<double>>& points, const X3dFaces& faces,
                       const std::vector<Vector2<double>>& texUVs, const Layout& l, bool named,
                       MessageMFC* progress) {
  // With named true an empty face list still gives the node, its coordIndex being eol alone.
  if (!named && faces.empty()) return Xml_E();
  std::string coordIndex = face_index_text(faces, position_of, l, progress);
  // The second walk over the faces gets no bar, since the first has already counted them.
  std::string texCoordIndex =
      texUVs.empty() ? std::string() : face_index_text(faces, texture_of, l, nullptr);
  return face_set(points, std::move(coordIndex), std::move(texCoordIndex), texUVs, l, progress);
}

// A polyline needs two points to show anything, so shorter ones are dropped. The kept lines are
// copies; the caller's list stays as it is.
std::vector<std::vector<std::int32_t>> long_lines(
    const std::vector<std::vector<std::int32_t>>& lines) {
  std::vector<std::vector<std::int32_t>> kept;
  for (const auto& line : lines) {
    if (line.size() >= 2) kept.push_back(line);
  }
  return kept;
}

// Writes the points in full as the node's own Coordinate, so a part with both lines and faces
// carries its points twice in the file.
Xml_E line_set(const std::vector<Vector3<double>>& points, std::string coordIndex,
               const Layout& l) {
  Xml_E e(L"IndexedLineSet");
  e.MoveAttributeUtf8("coordIndex", std::move(coordIndex));
  e.AddChild(coordinate(points, l, nullptr));
  return e;
}

std::vector<std::array<std::int32_t, 2>> pairs_of(const Pi2A& lines) {
  std::vector<std::array<std::int32_t, 2>> pairs;
  pairs.reserve(std::size_t(lines.GetCount()));
  for (const Pi2& line : Items(lines)) pairs.push_back({line.x, line.y});
  return pairs;
}

Xml_E x3d_root() {
  Xml_E e(L"X3D");
  e.AddAttribute(L"profile", L"Immersive");
  return e;
}

Xml_E scene_with_background() {
  Xml_E background(L"Background");
  background.AddAttribute(L"skyColor", V3_To_tstring(Color_Channels(0xFFE6CD, false), L" "));
  // X3D wants one more ground colour than ground angles: the first colour stands straight down,
  // the other two at 0.7848 and 1.3952 radians from there. Adding a colour therefore means adding
  // an angle.
  background.AddAttribute(L"groundColor", L"1.0 1.0 0.0 \t0.7 0.7 0.0 \t0.4 0.4 0.0");
  background.AddAttribute(L"groundAngle", L"0.7848\t1.3952");
  Xml_E scene(L"Scene");
  scene.AddChild(std::move(background));
  return scene;
}

Xml_E texture_appearance(const std::wstring& reference) {
  Xml_E texture(L"ImageTexture");
  texture.AddAttribute(L"url", reference);
  Xml_E e(L"Appearance");
  e.AddChild(std::move(texture));
  return e;
}

Xml_E shape(const std::wstring& name) {
  Xml_E e(L"Shape");
  e.AddAttribute(L"DEF", VRML_SafeName(name));
  return e;
}

// A Shape holds one geometry: the lines of a part go into a Shape of their
// own in front of the part's Shape, with the same appearance and the name
// followed by "_lines".
void add_line_shape(Xml_E& scene, const Xml_E& partShape, Xml_E lineSet) {
  // Expects the Appearance as partShape's first child, and must be called before partShape is
  // moved into the scene. The DEF is already a safe name, so only the suffix is added: "Wheel"
  // gives "Wheel_lines".
  Xml_E lines(L"Shape");
  lines.AddAttribute(L"DEF", partShape.GetAttribute(L"DEF") + L"_lines");
  lines.AddChild(partShape.GetChild(0));
  lines.AddChild(std::move(lineSet));
  scene.AddChild(std::move(lines));
}

}  // namespace

namespace X3D_out {

Xml_E X3D() { return x3d_root(); }

Xml_E Appearance(const Vector3<float>& diffuseColor) { return X3dOut::Appearance(diffuseColor); }

// The builders of this namespace show a progress bar for points and faces; their namesakes in
// X3dOut run without one.
Xml_E Coordinate(const std::vector<Vector3<double>>& points) {
  MessageMFC progress(L"X3D_out::Coordinate ...", std::uint32_t(points.size()));
  return coordinate(points, kListing, &progress);
}

Xml_E TextureCoordinate(const std::vector<Vector2<double>>& points) {
  MessageMFC progress(L"X3D_out::TextureCoordinate ...", std::uint32_t(points.size()));
  return texture_coordinate(points, kListing, &progress);
}

Xml_E IndexedFaceSet(const std::vector<Vector3<double>>& points, const X3dFaces& faces,
                     const std::vector<Vector2<double>>& texUVs) {
  MessageMFC progress(L"X3D_out::IndexedFaceSet ...", std::uint32_t(faces.size()));
  return indexed_face_set(points, faces, texUVs, kListing, false, &progress);
}

Xml_E IndexedLineSet(const std::vector<Vector3<double>>& points,
                     const std::vector<std::vector<std::int32_t>>& lines) {
  // Only an empty list gives the empty element. Lines of fewer than two numbers are dropped
  // afterwards.
  if (lines.empty()) return Xml_E();
  return line_set(points, line_index_text(long_lines(lines), kListing), kListing);
}

}  // namespace X3D_out

namespace X3dOut {

Xml_E X3D() { return x3d_root(); }

Xml_E TextureCoordinate(const std::vector<Vector2<double>>& points) {
  return texture_coordinate(points, kListing, nullptr);
}

Xml_E IndexedFaceSet(const std::vector<Vector3<double>>& points, const X3dFaces& faces,
                     const std::vector<Vector2<double>>& texUVs) {
  return indexed_face_set(points, faces, texUVs, kListing, true, nullptr);
}

// Takes single segments, so no length filter is needed. An empty list still gives the node, its
// coordIndex being CR LF alone.
Xml_E IndexedLineSet(const std::vector<Vector3<double>>& points,
                     const std::vector<Vector2<std::int32_t>>& lines) {
  std::vector<std::array<std::int32_t, 2>> pairs;
  for (const Vector2<std::int32_t>& line : lines) pairs.push_back({line.x, line.y});
  return line_set(points, line_index_text(pairs, kListing), kListing);
}

}  // namespace X3dOut

// Converts the three array-mesh lists to the vector forms and builds the node from them, in the
// listing layout and without a bar.
Xml_E X3dOut__IndexedFaceSet(const P3A& points, const std::vector<Pi3A>& faces, const P2A& texUVs) {
  return X3dOut::IndexedFaceSet(ToVd3A(points), To_v_Vl3A(faces), ToVd2A(texUVs));
}

// Works through each part in a fixed order: index text through the packer, then its lines, then
// Take for the packed points, then the turn into file axes. The turn may come last because the
// index text holds only numbers, which moving the points does not change.
bool GonsA_ToX3D(const GonsA& gonsA, const wchar_t* outName) {
  const std::wstring path = outName ? outName : L"";
  // Each part is packed, then turned and scaled, one at a time: the model is
  // never copied whole.
  const std::vector<std::wstring> names = GonsA_UniqueNames(gonsA);
  Xml_E root = X3D_out::X3D();
  root.AddChild(Header_Comment(Header_Request(
      HeaderRow::GonsA_ToX3D, {L"Wed Jul  7 16:50:13 2021", L"ga_x3d"}, gonsA, path)));
  Xml_E scene = scene_with_background();
  MessageMFC progress(L"Export X3D ...", std::uint32_t(gonsA.size()));
  for (std::size_t i = 0; i < gonsA.size(); ++i) {
    progress.SetBarInc();
    const Gons1& stored = gonsA[i];
    const std::wstring texture = stored.GetTexture();
    MessageMFC faceProgress(L"X3D_out::IndexedFaceSet ...", std::uint32_t(stored.GetCountPoly()));
    // Packed as Gons_Packed packs without normals (the files hold none); the
    // corners are numbered as the index lists are written, so that the
    // polygons of a large part are never copied.
    Gons_Packer packing(stored, false);
    std::string coordIndex;
    std::string texCoordIndex;
    // The text must be made before Take below, because walking the corners is what gives them
    // their packed numbers. Texture numbers are asked for only when the part has a texture,
    // matching the lists written further down.
    if (!stored.Polys().empty()) {
      coordIndex = face_index_text(
          stored.Polys(), [&](const auto& c) { return packing.Position(c); }, kFile, &faceProgress);
      if (!texture.empty()) {
        texCoordIndex = face_index_text(
            stored.Polys(), [&](const auto& c) { return packing.Texture(c); }, kFile, nullptr);
      }
    }
    std::vector<std::vector<std::int32_t>> lines = packing.Lines();
    // The polygon argument is left empty, since the faces already exist as index text. The packed
    // part therefore has no polygons, and every later question about faces goes to stored.
    Gons part = packing.Take({}, std::move(lines));
    To_File_Axes(part);
    Xml_E s = shape(names[i]);
    // Added before any other child, because add_line_shape copies child 0 as the appearance.
    s.AddChild(texture.empty() ? X3D_out::Appearance(Color_Channels(stored.GetColor(), true))
                               : texture_appearance(GetSaveTexturePath(path, texture)));
    Xml_E count;
    // The faces are counted in stored, as the packed part has none, while lines and points are
    // counted after packing.
    count.SetComment(L"Face:" + std::to_wstring(stored.GetCountPoly()) + L"\tLine:" +
                     std::to_wstring(part.GetCountLine()) + L"\tpoints:" +
                     std::to_wstring(part.GetCountPosition()));
    s.AddChild(std::move(count));
    // Lines are written for untextured parts only. This has to happen while s is still whole,
    // before it is moved into the scene.
    if (texture.empty() && !part.Lines().empty()) {
      add_line_shape(
          scene, s,
          line_set(part.Positions(), line_index_text(long_lines(part.Lines()), kFile), kFile));
    }
    if (!stored.Polys().empty()) {
      // Texture coordinates are written for a textured part only.
      const std::vector<Vector2<double>> none;
      // The index strings are moved in, so they are spent after this call. The packed points must
      // be the ones that these strings were numbered against.
      s.AddChild(face_set(part.Positions(), std::move(coordIndex), std::move(texCoordIndex),
                          texture.empty() ? none : part.TexUVs(), kFile, &faceProgress));
    }
    scene.AddChild(std::move(s));
  }
  root.AddChild(std::move(scene));
  return Xml_Out::ExportI(root, path.c_str());
}

// Turns, scales and renames a full copy, so the caller's model keeps its axes, units and names.
// The result is that of the final export, as everything before it only builds the tree in memory.
bool PgonsA_ToX3D(const d3D_PgonsA& pgonsA, const wchar_t* outName, const wchar_t* extraComment) {
  const std::wstring path = outName ? outName : L"";
  d3D_PgonsA copy = pgonsA;
  copy.Rotate(ToP3(kToFileAxes));
  copy.Scale(P3(kToMetres, kToMetres, kToMetres));
  copy.SetUniqueName();
  Xml_E root = X3dOut::X3D();
  HeaderRequest head = Header_Request(HeaderRow::PgonsA_ToX3D,
                                      {L"Mon Apr 17 17:35:57 2023", L"PgA_X3D"}, pgonsA, path);
  // A given comment replaces the remark of the head; with null the head stays as Header_Request
  // made it.
  if (extraComment) head.remark = extraComment;
  root.AddChild(Header_Comment(head));
  Xml_E scene = scene_with_background();
  for (int i = 0; i < copy.GetCount(); ++i) {
    d3D_Pgons1& part = copy[i];
    // Fills in missing texture coordinates on the copy before the lists are converted; they reach
    // the file only for a part with a texture.
    GiveDefaultTexUV(&part);
    Xml_E s = shape(part.GetName());
    const std::wstring texture = part.GetTexture();
    s.AddChild(texture.empty() ? X3dOut::Appearance(Color_Channels(part.GetColor(), false))
                               : texture_appearance(GetSaveTextureName(path, texture)));
    // Converted once, after the turn and scale, and shared by the line set and the face set, so
    // the indexes of both refer to the same list.
    const std::vector<Vector3<double>> points = ToVd3A(part.Positions());
    const X3dFaces faces = To_v_Vl3A(part.Polys());
    // A textured part is written with its texture coordinates and without its lines. An untextured
    // one passes an empty list instead, which keeps both texture lists out of the file.
    if (!texture.empty()) {
      s.AddChild(indexed_face_set(points, faces, ToVd2A(part.TexUVs()), kFile, true, nullptr));
    } else {
      // A line set needs its lines: one without, which the standard lets
      // stand, readers refuse.
      if (part.Lines().GetCount() > 0)
        add_line_shape(scene, s,
                       line_set(points, line_index_text(pairs_of(part.Lines()), kFile), kFile));
      s.AddChild(indexed_face_set(points, faces, {}, kFile, true, nullptr));
    }
    // Moved in last, so that the Shape for lines, which copies from s, already stands in front of
    // it.
    scene.AddChild(std::move(s));
  }
  root.AddChild(std::move(scene));
  return Xml_Out::ExportI(root, path.c_str());
}
