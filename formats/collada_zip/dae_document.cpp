/*
 * Builds the pieces of a COLLADA 1.4.1 document as Xml_E trees in two text styles, dae_out and
 * DaeOut, which share the helpers at the top and differ mainly in how numbers and blanks are laid
 * out. A mesh starts with a DaeCorners plan that decides which polygons are written and which
 * indices a corner has; where a corner lacks a normal, normals are computed and the plan is made
 * again. Only then are the sources and the polylist built from that one plan, possibly in
 * parallel, so it must not change any more. Elements refer to each other by ids made from a mesh
 * id and a suffix, so the suffixes must agree throughout.
 */
#include "formats/collada_zip/dae_document.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <utility>

#include "document/xml_writer.h"
#include "formats/support/text_in_place.h"
#include "foundation/number_text.h"
#include "foundation/time_text.h"
#include "geometry/eye.h"
#include "model/mesh_normals.h"

namespace {

constexpr const wchar_t* kNamespace = L"http://www.collada.org/2005/11/COLLADASchema";
constexpr double kPi = 3.141592653589793;
constexpr int kDecimals = 15;
// Written for the eye type of the cameras; only its presence matters here.
constexpr EyeType kCameraEyeType = 51;

// ---------------------------------------------------------------------------
// Texts, made as the UTF-8 the tree holds so that large arrays need no wide
// copy.

void append_int(std::string& out, std::int64_t v) {
  // The longest value, the smallest 64-bit integer, takes 20 characters with its sign, so to_chars
  // cannot run out of room and its error code needs no check.
  char text[24];
  out.append(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// DaeOut: 15 significant digits.
void append_ts(std::string& out, double v) {
  char text[kPutToStringRoom];
  out.append(text, Put_ToString(text, v, kDecimals));
}

std::wstring rz(double v) { return To_tstring_rz(v, 0, kDecimals); }
std::wstring fixed6(double v) { return To_tstring(v, 0, 6, std::ios_base::fixed); }

Xml_E with_attribute(const wchar_t* name, const wchar_t* attribute, const std::wstring& value) {
  Xml_E e(name);
  e.AddAttribute(attribute, value.c_str());
  return e;
}

Xml_E holding(const wchar_t* name, Xml_E child) {
  Xml_E e(name);
  e.AddChild(std::move(child));
  return e;
}

// The text comes by value and is moved on, so a caller that passes a temporary or moves its string
// in hands over a large array without a copy on the way to SetTextUtf8.
Xml_E text_element(const wchar_t* name, std::string text) {
  Xml_E e(name);
  e.SetTextUtf8(std::move(text));
  return e;
}

// What an element without content becomes.
Xml_E comment(const wchar_t* text) {
  Xml_E e;
  Xml_Out::SetComment(&e, text);
  return e;
}

// The source must already be a URI with its '#', as MakeURI gives it; the offset tells a reader
// which number of each corner in the p text belongs to this input.
Xml_E input(const wchar_t* semantic, const std::wstring& source, int offset) {
  Xml_E e = with_attribute(L"input", L"offset", std::to_wstring(offset));
  e.AddAttribute(L"semantic", semantic);
  e.AddAttribute(L"source", source.c_str());
  return e;
}

// The set number 0 is the one that bind_material names as input_set; the two must match for the
// texture to find its coordinates.
Xml_E texture_input(const std::wstring& source, int offset) {
  Xml_E e = input(L"TEXCOORD", source, offset);
  e.AddAttribute(L"set", L"0");
  return e;
}

// ---------------------------------------------------------------------------
// Polygons of either mesh form

struct PolyView {
  // Borrowed from the polygon, so a view is valid only while the polygon lives unchanged. In each
  // corner x is the position index, y the normal index and z the texture coordinate index.
  const Vector3<std::int32_t>* corners;
  std::int32_t count;
};
PolyView view_of(const PolyCorners& poly) { return {poly.data(), std::int32_t(poly.size())}; }
struct Pi3View {
  const Pi3* corners;
  std::int32_t count;
};
Pi3View view_of(const Pi3A& poly) { return {poly.GetData(), poly.GetSize()}; }

// Counts what will be written and notes which corners lack an index. A mesh without a single
// normal gets normal == false and is therefore not marked lostNormal, so the mesh functions
// compute no normals for it.
template <typename Poly>
DaeCorners plan_of(const std::vector<Poly>& polys, std::int32_t positions, std::int32_t normals,
                   std::int32_t texUVs, bool textured) {
  DaeCorners plan;
  // Set before the loop, because Written is asked of this same plan while it is still being
  // filled.
  plan.positions = positions;
  plan.normals = normals;
  plan.texUVs = texUVs;
  plan.normal = normals > 0;
  plan.texture = textured && texUVs > 0;
  for (const Poly& poly : polys) {
    const auto v = view_of(poly);
    // Polygons left out here count neither as polygons nor as corners, and their bad indices set
    // no flag. The text functions repeat this same test, which keeps the count attribute, vcount
    // and p in step.
    if (!plan.Written(v.corners, v.count)) continue;
    ++plan.polygons;
    plan.corners += v.count;
    for (std::int32_t i = 0; i < v.count; ++i) {
      const auto& c = v.corners[i];
      // With 4 normals the indices 0 to 3 are good; -1 or 4 marks the plan, and one such corner is
      // enough for the mesh functions to compute the normals.
      if (plan.normal && (c.y < 0 || c.y >= normals)) plan.lostNormal = true;
      // A corner without a usable texture coordinate does not drop the texture; the mesh functions
      // add one spare coordinate at the end of the list instead.
      if (plan.texture && (c.z < 0 || c.z >= texUVs)) plan.spareUV = true;
    }
  }
  return plan;
}

// A triangle followed by a quad gives "3 4 ", with the last blank kept. The reserve of three
// characters a polygon is an estimate, and the string still grows past it if needed.
std::string vcount_text(const auto& polys, const DaeCorners& plan) {
  std::string out;
  out.reserve(std::size_t(plan.polygons) * 3);
  for (const auto& poly : polys) {
    const auto v = view_of(poly);
    if (!plan.Written(v.corners, v.count)) continue;
    append_int(out, v.count);
    out += ' ';
  }
  return out;
}

// The p text: a line end, then each written polygon's corners on a line.
// dae_out joins a corner's numbers by a blank; DaeOut follows each by two
// blanks and pads the numbers a corner lacks with three blanks each.
std::string p_text(const auto& polys, const DaeCorners& plan, bool aligned) {
  std::string out;
  // About eight characters a number, more when aligned.
  out.reserve(std::size_t(plan.corners) * std::size_t(plan.Stride()) * (aligned ? 11 : 8) +
              std::size_t(plan.polygons) * 2 + 2);
  out = "\r\n";
  // A corner's line takes at most three numbers of 11 characters, each
  // with two blanks, the padding and a TAB.
  constexpr std::size_t kCornerRoom = 3 * (11 + 2) + 9 + 1;
  for (const auto& poly : polys) {
    const auto v = view_of(poly);
    if (!plan.Written(v.corners, v.count)) continue;
    // The callback writes through the bare pointer without checking, so the room asked for must
    // cover the worst case: a triangle gets 3 * 49 + 2 = 149 characters, the 2 being the line end.
    // Any change to the layout below has to be carried into kCornerRoom.
    Text_AppendInPlace(out, kCornerRoom * std::size_t(v.count) + 2, [&](char* w) {
      for (std::int32_t i = 0; i < v.count; ++i) {
        const auto& c = v.corners[i];
        const std::int32_t numbers[3] = {c.x, c.y, plan.UV(c.z)};
        // Position, normal, texture coordinate is also the order in which polylist_of hands out
        // offsets. If either order changes alone, readers take one index for another.
        const bool present[3] = {true, plan.normal, plan.texture};
        bool first = true;
        for (int k = 0; k < 3; ++k) {
          if (!present[k]) continue;
          if (!aligned && !first) *w++ = ' ';
          first = false;
          // Eleven characters hold any 32-bit integer, the longest being -2147483648, so the
          // conversion cannot fail.
          w = std::to_chars(w, w + 11, numbers[k]).ptr;
          if (aligned) w = std::fill_n(w, 2, ' ');
        }
        // Where Stride() gives 2, this writes 3 * (3 - 2) = 3 blanks, as wide as a one-digit
        // number with its two blanks.
        if (aligned) w = std::fill_n(w, 3 * (3 - plan.Stride()), ' ');
        *w++ = '\t';
      }
      *w++ = '\r';
      *w++ = '\n';
      // The returned end tells how much of the room was really used.
      return w;
    });
  }
  return out;
}

// The inputs of a polylist, at consecutive offsets.
template <typename InputV, typename InputN, typename InputT>
Xml_E polylist_of(const std::wstring& id, const std::wstring& matSym, const auto& polys,
                  const DaeCorners& plan, bool aligned, InputV inputV, InputN inputN,
                  InputT inputT) {
  Xml_E e = with_attribute(L"polylist", L"material", matSym);
  e.AddAttribute(L"count", std::to_wstring(plan.polygons));
  // The offset moves on only for inputs that are present: with no normals the texture input gets
  // offset 1 instead of 2, just as p_text then writes its index second.
  int offset = 0;
  e.AddChild(inputV(id, offset++));
  if (plan.normal) e.AddChild(inputN(id, offset++));
  if (plan.texture) e.AddChild(inputT(id, offset++));
  e.AddChild(text_element(L"vcount", vcount_text(polys, plan)));
  e.AddChild(text_element(L"p", p_text(polys, plan, aligned)));
  return e;
}

// DaeOut's float arrays: each component followed by a blank, the points
// joined by a TAB, without the last blank.
template <typename Point>
std::string ts_points(const Point* points, std::int32_t count, int dimension) {
  // The points (1, 2, 3) and (4, 5, 6) become "1 2 3 " + TAB + "4 5 6". Whether z is written
  // depends on the point type having one; dimension only sizes the reserve.
  std::string out;
  out.reserve(std::size_t(count) * std::size_t(dimension) * 16);
  for (std::int32_t i = 0; i < count; ++i) {
    if (i > 0) out += '\t';
    append_ts(out, points[i].x);
    out += ' ';
    append_ts(out, points[i].y);
    out += ' ';
    if constexpr (requires { points[i].z; }) {
      append_ts(out, points[i].z);
      out += ' ';
    }
  }
  // Every point ends with a blank, so this takes off the one after the last point; an empty list
  // simply stays an empty text.
  while (!out.empty() && (out.back() == ' ' || out.back() == '\r' || out.back() == '\n'))
    out.pop_back();
  return out;
}

// The array holds count * dimension numbers while the accessor counts points: 8 points of
// dimension 3 give 24 and 8. The product is made in 64 bits so that a large mesh cannot overflow
// it.
Xml_E daeout_source(const std::wstring& srcName, std::string text, std::int32_t count,
                    int dimension) {
  Xml_E e = with_attribute(L"source", L"id", srcName);
  Xml_E array =
      dae_out::float_array(DaeOut::MakeID_A(srcName).c_str(), std::int64_t(count) * dimension, L"");
  array.SetTextUtf8(std::move(text));
  // Taken before the array is moved into the source, since the URI is read from the element
  // itself.
  const std::wstring uri = DaeOut::GetURI(array);
  e.AddChild(std::move(array));
  e.AddChild(holding(L"technique_common", dimension == 3
                                              ? DaeOut::MakeParamXYZ(count, uri)
                                              : dae_out::accessor_ST(count, uri.c_str())));
  return e;
}

// Makes the large texts of a mesh (its sources and polylist) at once when
// the mesh is large enough to gain from it; they are independent.
void build_all(const DaeCorners& plan, const std::vector<std::function<void()>>& builders) {
  constexpr std::int64_t kLargeMesh = 20000;
  const int n = int(builders.size());
#pragma omp parallel for schedule(dynamic, 1) if (plan.corners > kLargeMesh)
  // The builders may run in any order and at the same time, so each may assign only its own
  // element and must just read the plan and the lists. All of them are done when the loop ends,
  // which lets callers capture locals by reference.
  for (int i = 0; i < n; ++i) builders[std::size_t(i)]();
}

// "mesh" of its pieces in their order; an empty piece adds nothing.
Xml_E mesh_of(const std::wstring& id, Xml_E positions, Xml_E normals, Xml_E uvs, Xml_E polylist) {
  // The COLLADA schema wants the sources first, then vertices, then the primitives, so this order
  // is not free to change.
  Xml_E e(L"mesh");
  e.AddChild(std::move(positions));
  e.AddChild(std::move(normals));
  e.AddChild(std::move(uvs));
  e.AddChild(dae_out::vertices(id));
  e.AddChild(std::move(polylist));
  return e;
}

// The angle and the far distance come as finished text, because the two styles format them
// differently.
Xml_E camera_of(const std::wstring& id, const std::wstring& xfov, const std::wstring& zfar) {
  Xml_E perspective(L"perspective");
  perspective.AddChild(Xml_E(L"xfov", xfov.c_str()));
  perspective.AddChild(Xml_E(L"znear", L"0.0001"));
  perspective.AddChild(Xml_E(L"zfar", zfar.c_str()));
  Xml_E e = with_attribute(L"camera", L"id", id);
  e.AddChild(holding(L"optics", holding(L"technique_common", std::move(perspective))));
  return e;
}

// The camera id comes without '#', which is added here. The text must hold nine numbers: the eye,
// the target and the up direction.
Xml_E lookat_node(const std::wstring& id, const std::wstring& id_camera, const std::wstring& text) {
  Xml_E e = with_attribute(L"node", L"id", id);
  e.AddChild(Xml_E(L"lookat", text.c_str()));
  e.AddChild(with_attribute(L"instance_camera", L"url", L"#" + id_camera));
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------

DaeCameras Dae_Cameras(const Extent3<double>& extent) {
  const Vector3<double> middle = extent.Middle();
  const Vector3<double> span = extent.Volume();
  const double d = std::sqrt(span.x * span.x + span.y * span.y + span.z * span.z);
  // The direction (7, 6, 10) has the length sqrt(49 + 36 + 100) = sqrt(185), so dividing by it
  // puts the eyes three box diagonals from the middle. A box of 2 by 3 by 6 has d = 7 and unit =
  // 21 / 13.601 = 1.544, which gives an offset of about (10.8, 9.3, 15.4), 21 long, and a zfar of
  // 70.
  const double unit = 3.0 * d / std::sqrt(185.0);
  const Vector3<double> offsetR(7.0 * unit, 6.0 * unit, 10.0 * unit);
  const Vector3<double> offsetL(-7.0 * unit, 6.0 * unit, 10.0 * unit);
  const P3 target(middle.x, middle.y, middle.z);
  const Eye right(P3(offsetR.x, offsetR.y, offsetR.z), kCameraEyeType, target);
  const E6 box(P3(extent.min.x, extent.min.y, extent.min.z),
               P3(extent.max.x, extent.max.y, extent.max.z));
  DaeCameras c;
  c.target = middle;
  c.eyeR = middle + offsetR;
  c.eyeL = middle + offsetL;
  // Turned from radians into the degrees that xfov takes. The left eye mirrors the right one in x,
  // and the angle of the right eye is given for both.
  c.fovDegrees = right.GetViewAngle(box) * 180.0 / kPi;
  c.zfar = 10.0 * d;
  return c;
}

template <typename Poly>
DaeCorners DaeCorners::Of(const std::vector<Poly>& polys, std::int32_t positions,
                          std::int32_t normals, std::int32_t texUVs, bool textured) {
  return plan_of(polys, positions, normals, texUVs, textured);
}
// The template is defined only in this source file, so each polygon list type used elsewhere needs
// its instantiation here, and a view_of overload above for its polygons.
template DaeCorners DaeCorners::Of(const PolyList&, std::int32_t, std::int32_t, std::int32_t, bool);
template DaeCorners DaeCorners::Of(const std::vector<Pi3A>&, std::int32_t, std::int32_t,
                                   std::int32_t, bool);

// The URL is written as given, so the caller supplies the '#' in front of the effect's id.
Xml_E Dae_Material(const std::wstring& id, const std::wstring& effectUrl) {
  Xml_E e = with_attribute(L"material", L"id", id);
  e.AddChild(with_attribute(L"instance_effect", L"url", effectUrl));
  return e;
}

Xml_E Dae_Scene() {
  return holding(L"scene", with_attribute(L"instance_visual_scene", L"url",
                                          L"#" + std::wstring(dae_ids::kVisualScene)));
}

// ---------------------------------------------------------------------------

namespace dae_out {

std::wstring MakeID(const std::wstring& id, const std::wstring& sub1) { return id + sub1; }
// For a mesh id "g" the position source is "g_P" and its number array "g_P_A". The input functions
// and vertices spell the same suffixes out as literals, so a suffix has to change in both places.
std::wstring MakeID_P(const std::wstring& id) { return id + L"_P"; }
std::wstring MakeID_N(const std::wstring& id) { return id + L"_N"; }
std::wstring MakeID_T(const std::wstring& id) { return id + L"_T"; }
std::wstring MakeID_V(const std::wstring& id) { return id + L"_V"; }
std::wstring MakeID_x_A(const std::wstring& id) { return id + L"_A"; }
std::wstring MakeURI(const std::wstring& id, const std::wstring& sub1) {
  return L"#" + MakeID(id, sub1);
}

Xml_E COLLADA() {
  Xml_E e = with_attribute(L"COLLADA", L"xmlns", kNamespace);
  e.AddAttribute(L"version", L"1.4.1");
  return e;
}

// The polylist's VERTEX input points at this element ("_V"), which in turn points at the position
// source ("_P"); positions are reached only through this step.
Xml_E vertices(const std::wstring& id) {
  Xml_E e = with_attribute(L"vertices", L"id", MakeID_V(id));
  Xml_E position = with_attribute(L"input", L"semantic", L"POSITION");
  position.AddAttribute(L"source", MakeURI(id, L"_P"));
  e.AddChild(std::move(position));
  return e;
}

Xml_E input_V(const std::wstring& id, int offset) {
  return input(L"VERTEX", MakeURI(id, L"_V"), offset);
}
Xml_E input_N(const std::wstring& id, int offset) {
  return input(L"NORMAL", MakeURI(id, L"_N"), offset);
}
Xml_E input_T(const std::wstring& id, int offset) {
  return texture_input(MakeURI(id, L"_T"), offset);
}

Xml_E vcount(const PolyList& polygons, const DaeCorners& plan) {
  return text_element(L"vcount", vcount_text(polygons, plan));
}

Xml_E polylist(const std::wstring& id, const std::wstring& matSym, const PolyList& polygons,
               const DaeCorners& plan) {
  return polylist_of(id, matSym, polygons, plan, false, input_V, input_N, input_T);
}

Xml_E mesh(const Gons1& part, const std::wstring& id, const std::wstring& matSym, bool tex) {
  return mesh(part, part, id, matSym, tex);
}

Xml_E mesh(const Gons1& part, const Gons& turned, const std::wstring& id,
           const std::wstring& matSym, bool tex) {
  // The corner indices and texture coordinates come from the first argument, the sizes of the
  // position and normal lists from the second. The turned lists must therefore keep the order of
  // the part's own.
  const auto plan_for = [tex](const Gons& polygons, const Gons& lists) {
    return DaeCorners::Of(polygons.Polys(), lists.GetCountPosition(), lists.GetCountNormal(),
                          std::int32_t(polygons.TexUVs().size()), tex);
  };
  // The turned positions and normals with the part's polygons and texture
  // coordinates; normals computed where a corner lacks one.
  const Gons* polygons = &part;
  const Gons* lists = &turned;
  DaeCorners plan = plan_for(part, turned);
  // Declared outside the branch because polygons and lists may point to it until the elements are
  // built.
  Gons1 normalled;
  if (plan.lostNormal) {
    normalled = part;
    // The turned positions go in before the normals are computed, so that the normals belong to
    // the turned shape.
    normalled.SetPosition(turned.Positions());
    Gons_CalcNormal(&normalled, 30);
    // The computation can change the normal indices and their number, so the first plan no longer
    // holds.
    plan = plan_for(normalled, normalled);
    // When a corner still has no normal, the polylist goes without the normal input. The normals
    // source is written all the same, just not referred to.
    if (plan.lostNormal) plan.normal = false;
    polygons = lists = &normalled;
  }
  const auto source_or_comment = [](const std::wstring& name, const auto& points) {
    return points.empty() ? comment(L"source - count == 0") : source(name.c_str(), points);
  };
  Xml_E positions, normals, uvs, polylistElement;
  build_all(plan, {[&] { positions = source_or_comment(MakeID_P(id), lists->Positions()); },
                   [&] { normals = source_or_comment(MakeID_N(id), lists->Normals()); },
                   [&] {
                     // Leaves uvs an empty element, which adds nothing to the mesh.
                     if (!tex) return;
                     if (!plan.spareUV) {
                       uvs = source_or_comment(MakeID_T(id), part.TexUVs());
                       return;
                     }
                     std::vector<Vector2<double>> spared = part.TexUVs();
                     // With 8 coordinates the added one gets index 8, the first that the plan
                     // counted as out of range.
                     spared.emplace_back(0.0, 0.0);
                     uvs = source_or_comment(MakeID_T(id), spared);
                   },
                   [&] { polylistElement = polylist(id, matSym, polygons->Polys(), plan); }});
  return mesh_of(id, std::move(positions), std::move(normals), std::move(uvs),
                 std::move(polylistElement));
}

// Both ids come without '#'. The symbol id_M_s has to equal the material attribute of the mesh's
// polylist, or the material binds to nothing.
Xml_E instance_geometry(const std::wstring& id_Geo, const std::wstring& id_Mat,
                        const std::wstring& id_M_s, const std::wstring& texCoordSymbol) {
  Xml_E e = with_attribute(L"instance_geometry", L"url", L"#" + id_Geo);
  e.AddChild(DaeOut::bind_material(id_M_s, L"#" + id_Mat, texCoordSymbol));
  return e;
}

Xml_E camera(const std::wstring& id, double fov, double z_far) {
  return camera_of(id, fixed6(fov), fixed6(z_far));
}

Xml_E node_lookat(const std::wstring& id, const std::wstring& id_camera, const Vector3<double>& eye,
                  const Vector3<double>& target) {
  const auto joined = [](const Vector3<double>& v) {
    return rz(v.x) + L" " + rz(v.y) + L" " + rz(v.z);
  };
  return lookat_node(id, id_camera, joined(eye) + L"\t" + joined(target) + L"\t0 1 0");
}

}  // namespace dae_out

// ---------------------------------------------------------------------------

namespace DaeOut {

std::wstring MakeID(const std::wstring& id, const std::wstring& sub1, const std::wstring& sub2) {
  return id + sub1 + sub2;
}
// These must stay equal to the suffixes in dae_out, because the vertices and inputs of this style
// are made by the functions there.
std::wstring MakeID_P(const std::wstring& id) { return id + L"_P"; }
std::wstring MakeID_N(const std::wstring& id) { return id + L"_N"; }
std::wstring MakeID_T(const std::wstring& id) { return id + L"_T"; }
std::wstring MakeID_V(const std::wstring& id) { return id + L"_V"; }
std::wstring MakeID_A(const std::wstring& id) { return id + L"_A"; }
std::wstring GetURI(const Xml_E& element) { return dae_out::GetURI(element); }

Xml_E COLLADA() { return dae_out::COLLADA(); }

Xml_E asset() {
  // The closing Z marks the time as UTC, which is why the clock is read in GMT.
  constexpr const wchar_t* kForm = L"%Y-%m-%dT%H:%M:%SZ";
  Xml_E e(L"asset");
  e.AddChild(Xml_E(L"created", Now_FormatGMT(kForm).c_str()));
  e.AddChild(Xml_E(L"modified", Now_FormatGMT(kForm).c_str()));
  return e;
}

Xml_E MakeParamXYZ(std::int64_t count, const std::wstring& uri) {
  return dae_out::accessor_XYZ(count, uri.c_str());
}

// Takes the complete source name, whereas sourceT takes the mesh id and adds "_T" itself. An empty
// list still gives a source, with count 0, where sourceT gives a comment.
Xml_E source(const std::wstring& srcName, const P3A& points) {
  return daeout_source(srcName, ts_points(points.GetData(), points.GetSize(), 3), points.GetSize(),
                       3);
}

Xml_E sourceT(const std::wstring& id, const P2A& points) {
  if (points.GetSize() == 0) return comment(L"source - count == 0");
  return daeout_source(MakeID_T(id), ts_points(points.GetData(), points.GetSize(), 2),
                       points.GetSize(), 2);
}

Xml_E vertices(const std::wstring& id) { return dae_out::vertices(id); }
Xml_E inputV(const std::wstring& id, int offset) { return dae_out::input_V(id, offset); }
Xml_E inputN(const std::wstring& id, int offset) { return dae_out::input_N(id, offset); }
Xml_E inputT(const std::wstring& id, int offset) { return dae_out::input_T(id, offset); }

Xml_E polylist(const std::wstring& id, const std::wstring& matSym,
               const std::vector<Pi3A>& polygons, const DaeCorners& plan) {
  return polylist_of(id, matSym, polygons, plan, true, inputV, inputN, inputT);
}

// With 3 positions the segments (0, 1), (2, 3) and (1, 2) leave two lines, "0  1" and "1  2",
// since index 3 is out of range. The indices refer to the same vertices element as the polylist.
Xml_E lines(const std::wstring& id, const std::wstring& matSym, const Pi2A& lineA,
            std::int32_t positions) {
  std::string text = "\r\n";
  std::int64_t count = 0;
  const auto valid = [positions](std::int32_t i) { return i >= 0 && i < positions; };
  for (std::int32_t i = 0; i < lineA.GetSize(); ++i) {
    const Pi2& segment = lineA.GetData()[i];
    if (!valid(segment.x) || !valid(segment.y)) continue;
    // The line end goes before every kept segment but the first, so skipped segments leave no
    // empty lines; the counter grows in the same step.
    if (count++ > 0) text += "\r\n";
    append_int(text, segment.x);
    text += "  ";
    append_int(text, segment.y);
    text += "  \t";
  }
  // The number of valid segments is known only after the loop, so the element is made last, or
  // replaced by a comment when there are none.
  if (count == 0) return comment(L"lines == 0");
  text += "\r\n";
  Xml_E e = with_attribute(L"lines", L"material", matSym);
  e.AddAttribute(L"count", std::to_wstring(count));
  e.AddChild(inputV(id, 0));
  e.AddChild(text_element(L"p", std::move(text)));
  return e;
}

Xml_E mesh(d3D_Polygons polygons, const std::wstring& id, const std::wstring& matSym, bool tex) {
  // The first corner of the first polygon stands for the whole mesh: a negative texture index
  // there has the coordinates computed. The two size tests come first so that front() and element
  // 0 exist. This must precede the plan, which depends on the coordinate count and indices.
  if (polygons.GetCount() > 0 && polygons.Polys().front().GetSize() > 0 &&
      polygons.Polys().front().GetData()[0].z < 0) {
    polygons.CalcTexUV(P2(100.0, 100.0));
  }
  DaeCorners plan = DaeCorners::Of(polygons.Polys(), polygons.GetPositionCount(),
                                   polygons.GetNormalCount(), polygons.GetTexUV_Count(), tex);
  if (plan.lostNormal) {
    polygons.CalcNormal();
    // CalcNormal alters the polygons, so the plan is made anew from the current lists; if a corner
    // is still without a normal, the polylist is written without that input.
    plan = DaeCorners::Of(polygons.Polys(), polygons.GetPositionCount(), polygons.GetNormalCount(),
                          polygons.GetTexUV_Count(), tex);
    if (plan.lostNormal) plan.normal = false;
  }
  Xml_E positions, normals, uvs, polylistElement;
  build_all(plan, {[&] { positions = source(MakeID_P(id), polygons.Positions()); },
                   [&] { normals = source(MakeID_N(id), polygons.Normals()); },
                   [&] {
                     if (!tex) return;
                     if (!plan.spareUV) {
                       uvs = sourceT(id, polygons.TexUVs());
                       return;
                     }
                     P2A spared = polygons.TexUVs();
                     // Added at the end so that the existing indices keep their meaning.
                     spared.Add(P2(0.0, 0.0));
                     uvs = sourceT(id, spared);
                   },
                   [&] { polylistElement = polylist(id, matSym, polygons.Polys(), plan); }});
  Xml_E e = mesh_of(id, std::move(positions), std::move(normals), std::move(uvs),
                    std::move(polylistElement));
  // The line segments follow the polylist as a second primitive of the same mesh.
  e.AddChild(lines(id, matSym, polygons.Lines(), polygons.GetPositionCount()));
  return e;
}

Xml_E image(const std::wstring& id, const std::wstring& texPath) {
  if (texPath.empty()) return comment(L"texPath ... empty");
  return dae_out::image(id.c_str(), texPath.c_str());
}

Xml_E newparamSu(const std::wstring& imageID) { return dae_out::newparam_surface(imageID.c_str()); }
Xml_E newparamSa() { return dae_out::newparam_sampler(); }
Xml_E technique(const std::wstring& texCoordSymbol) {
  return dae_out::technique(texCoordSymbol.c_str());
}

Xml_E technique(std::uint32_t col) {
  std::wstring text;
  // The lowest byte is written first, as red in COLLADA's order, and the highest byte is ignored.
  // For 0x0000FF80 the parts are 128 / 255, about 0.502, then 1 and 0; the fourth number is always
  // 0.
  for (int shift : {0, 8, 16}) text += fixed6(((col >> shift) & 0xFF) / 255.0) + L" ";
  text += fixed6(0.0);
  Xml_E e = with_attribute(L"technique", L"sid", L"t0");
  e.AddChild(holding(L"phong", holding(L"diffuse", Xml_E(L"color", text.c_str()))));
  return e;
}

Xml_E effect(const std::wstring& id, bool tex, const std::wstring& imageID,
             const std::wstring& texCoordSymbol, std::uint32_t col) {
  // The image and the coordinate symbol matter only here; an effect without a texture uses the
  // colour alone.
  if (tex) return dae_out::effect(id.c_str(), true, imageID.c_str(), texCoordSymbol.c_str(), col);
  Xml_E e = with_attribute(L"effect", L"id", id);
  e.AddChild(holding(L"profile_COMMON", technique(col)));
  return e;
}

Xml_E bind_material(const std::wstring& matSym, const std::wstring& targetUrl,
                    const std::wstring& texCoordSymbol) {
  // Ties the symbol that the effect's technique uses for its texture coordinates to the mesh input
  // with semantic TEXCOORD and set 0, as texture_input writes it.
  Xml_E binding = with_attribute(L"bind_vertex_input", L"semantic", texCoordSymbol);
  binding.AddAttribute(L"input_semantic", L"TEXCOORD");
  binding.AddAttribute(L"input_set", L"0");
  Xml_E material = with_attribute(L"instance_material", L"symbol", matSym);
  material.AddAttribute(L"target", targetUrl.c_str());
  material.AddChild(std::move(binding));
  return holding(L"bind_material", holding(L"technique_common", std::move(material)));
}

Xml_E camera(const std::wstring& id, double fov, double z_far) {
  return camera_of(id, ToString(fov, kDecimals), ToString(z_far, kDecimals));
}

Xml_E node_lookat(const std::wstring& id, const std::wstring& id_camera, const P3& eye,
                  const P3& target) {
  // Fifteen digits here, where dae_out joins its numbers by blanks; this style puts one TAB
  // between numbers and two between the eye, the target and the up direction.
  const auto ts = [](double v) { return ToString(v, kDecimals); };
  return lookat_node(id, id_camera,
                     ts(eye.x) + L"\t" + ts(eye.y) + L"\t" + ts(eye.z) + L"\t\t" + ts(target.x) +
                         L"\t" + ts(target.y) + L"\t" + ts(target.z) + L"\t\t0\t1\t0");
}

}  // namespace DaeOut
