/*
 * Assembles COLLADA fragments from the inside out: small local helpers make an element with an
 * attribute, wrap a child or attach a comment, and the public builders nest the results, moving
 * finished children into their parents. References tie the pieces together. A source links its
 * accessor to its number array through the array's id, and a textured effect leads from texture to
 * sampler to surface through their sid names, so those literals must agree across the builders.
 */
#include "formats/support/dae_builders.h"

#include <initializer_list>
#include <string>
#include <utility>

#include "document/xml_writer.h"
#include "formats/support/fixed_text.h"
#include "foundation/number_text.h"
#include "foundation/time_text.h"

namespace {

// Constructing a std::wstring from a null pointer is undefined behaviour, so null becomes an empty
// string here.
std::wstring text_of(const wchar_t* text) { return text != nullptr ? text : L""; }

Xml_E with_attribute(const wchar_t* name, const wchar_t* attribute, const wchar_t* value) {
  Xml_E e(name);
  e.AddAttribute(attribute, value);
  return e;
}

Xml_E holding(const wchar_t* name, Xml_E child) {
  Xml_E e(name);
  e.AddChild(std::move(child));
  return e;
}

Xml_E with_comment(Xml_E e, const wchar_t* comment) {
  Xml_Out::AddComment(e, std::vector<std::wstring>{comment});
  return e;
}

// The count is in points, not in single numbers, and the stride has to equal the number of names
// in params.
Xml_E accessor(std::int64_t count, const wchar_t* uri, const wchar_t* stride,
               std::initializer_list<const wchar_t*> params) {
  Xml_E e(L"accessor");
  e.AddAttribute(L"count", std::to_wstring(count));
  e.AddAttribute(L"source", text_of(uri));
  e.AddAttribute(L"stride", stride);
  for (const wchar_t* name : params) {
    Xml_E param = with_attribute(L"param", L"name", name);
    param.AddAttribute(L"type", L"float");
    e.AddChild(std::move(param));
  }
  return e;
}

// Each point's values TAB-separated and followed by two TABs, made as the
// UTF-8 text the tree holds: a large model's arrays are written without a
// wide copy, through a buffer on the stack in large appends.
char* put_point(char* at, const Vector3<double>& p) {
  // The position returned is just past the last value, which is where array_text adds the two
  // closing TABs.
  at = Put_rz_fast(at, p.x, 15);
  *at++ = '\t';
  at = Put_rz_fast(at, p.y, 15);
  *at++ = '\t';
  return Put_rz_fast(at, p.z, 15);
}
char* put_point(char* at, const Vector2<double>& p) {
  at = Put_rz_fast(at, p.x, 15);
  *at++ = '\t';
  return Put_rz_fast(at, p.y, 15);
}
template <typename Point>
std::string array_text(const std::vector<Point>& points) {
  // Sized for a triple: three numbers with a separator each, plus two more characters. A pair
  // needs less, so one bound serves both put_point overloads.
  constexpr std::size_t kPointRoom = 3 * (kPutRzRoom + 1) + 2;
  std::string out;
  // Most values are short: reserved room that is never written is never
  // touched.
  out.reserve(points.size() * 3 * 20);
  char chunk[1 << 16];
  char* at = chunk;
  for (const Point& p : points) {
    // The test comes before the point is written because put_point does not know where the buffer
    // ends. As soon as fewer than kPointRoom of the 65536 bytes remain, the filled part is
    // appended and writing starts again at the front.
    if (std::size_t(at - chunk) + kPointRoom > sizeof chunk) {
      out.append(chunk, std::size_t(at - chunk));
      at = chunk;
    }
    at = put_point(at, p);
    *at++ = '\t';
    *at++ = '\t';
  }
  // Appends what the last round left in the buffer; for an empty list that is nothing, and the
  // text stays empty.
  out.append(chunk, std::size_t(at - chunk));
  return out;
}

// The caller must pair dimension with the matching accessor: 3 with accessor_XYZ, 2 with
// accessor_ST.
template <typename Point>
Xml_E source_of(const wchar_t* srcName, const std::vector<Point>& points, int dimension,
                Xml_E (*accessor_of)(std::int64_t, const wchar_t*)) {
  const auto n = std::int64_t(points.size());
  Xml_E e = with_attribute(L"source", L"id", text_of(srcName).c_str());
  const std::wstring arrayId = text_of(srcName) + L"_A";
  // The array counts numbers while the accessor counts points: four triples give 12 here and 4 in
  // the accessor.
  Xml_E array = dae_out::float_array(arrayId.c_str(), n * dimension, L"");
  array.SetTextUtf8(array_text(points));
  // Taken before the array is moved into the source, since its id cannot be relied on after the
  // move.
  const std::wstring uri = dae_out::GetURI(array);
  e.AddChild(std::move(array));
  e.AddChild(holding(L"technique_common", accessor_of(n, uri.c_str())));
  if (n == 0) return with_comment(std::move(e), L"source - count == 0");
  return e;
}

}  // namespace

namespace dae_out {

Xml_E asset() {
  constexpr const wchar_t* kForm = L"%Y-%m-%dT%H:%M:%SZ";
  Xml_E e(L"asset");
  e.AddChild(Xml_E(L"created", Now_FormatGMT(kForm).c_str()));
  e.AddChild(Xml_E(L"modified", Now_FormatGMT(kForm).c_str()));
  Xml_E unit = with_attribute(L"unit", L"name", L"meter");
  unit.AddAttribute(L"meter", L"1");
  e.AddChild(std::move(unit));
  e.AddChild(Xml_E(L"up_axis", L"Y_UP"));
  return e;
}

Xml_E effect(const wchar_t* id, bool textured, const wchar_t* imageId,
             const wchar_t* texCoordSymbol, std::uint32_t col) {
  Xml_E profile(L"profile_COMMON");
  if (textured) {
    // The COLLADA schema places the parameters of a profile ahead of its technique, so this order
    // must stay.
    profile.AddChild(newparam_surface(imageId));
    profile.AddChild(newparam_sampler());
    profile.AddChild(technique(texCoordSymbol));
  } else {
    Xml_E shading = with_attribute(L"technique", L"sid", L"t0");
    shading.AddChild(phong(col));
    profile.AddChild(std::move(shading));
  }
  Xml_E e = with_attribute(L"effect", L"id", id);
  e.AddChild(std::move(profile));
  return e;
}

Xml_E image(const wchar_t* id, const wchar_t* texPath) {
  Xml_E e = with_attribute(L"image", L"id", id);
  e.AddChild(init_from(texPath));
  return text_of(texPath).empty() ? with_comment(std::move(e), L"texPath ... empty") : e;
}

Xml_E init_from(const wchar_t* text) { return Xml_E(L"init_from", text); }

Xml_E source(const wchar_t* srcName, const std::vector<Vector3<double>>& points) {
  return source_of(srcName, points, 3, accessor_XYZ);
}

Xml_E source(const wchar_t* srcName, const std::vector<Vector2<double>>& points) {
  return source_of(srcName, points, 2, accessor_ST);
}

Xml_E float_array(const wchar_t* aryName, std::int64_t count, const std::wstring& text) {
  Xml_E e = with_attribute(L"float_array", L"id", aryName);
  e.AddAttribute(L"count", std::to_wstring(count));
  e.SetText(text);
  return e;
}

Xml_E accessor_XYZ(std::int64_t count, const wchar_t* uri) {
  return accessor(count, uri, L"3", {L"X", L"Y", L"Z"});
}

Xml_E accessor_ST(std::int64_t count, const wchar_t* uri) {
  return accessor(count, uri, L"2", {L"S", L"T"});
}

std::wstring GetURI(const Xml_E& element) { return L"#" + element.GetAttribute(L"id"); }

Xml_E newparam_surface(const wchar_t* imageId) {
  Xml_E surface = with_attribute(L"surface", L"type", L"2D");
  surface.AddChild(init_from(imageId));
  Xml_E e = with_attribute(L"newparam", L"sid", L"surface");
  e.AddChild(std::move(surface));
  return e;
}

Xml_E newparam_sampler() {
  Xml_E e = with_attribute(L"newparam", L"sid", L"sampler");
  // The text "surface" is the sid that newparam_surface gives its parameter. Changing one without
  // the other would cut the texture off from its image.
  e.AddChild(holding(L"sampler2D", Xml_E(L"source", L"surface")));
  return e;
}

Xml_E technique(const wchar_t* texCoordSymbol) {
  // The first "texture" is the element, the second its attribute, and "sampler" the sid set in
  // newparam_sampler.
  Xml_E texture = with_attribute(L"texture", L"texture", L"sampler");
  texture.AddAttribute(L"texcoord", text_of(texCoordSymbol));
  Xml_E e = with_attribute(L"technique", L"sid", L"t0");
  e.AddChild(holding(L"phong", holding(L"diffuse", std::move(texture))));
  return e;
}

Xml_E phong(std::uint32_t col) {
  std::wstring text;
  // The shifts pick red, green and blue in that order. For 0x00FF8000 they yield 0, 128 and 255,
  // so the values written stand for 0, about 0.502 and 1.
  for (int shift : {0, 8, 16}) text += To_tstring_rz(((col >> shift) & 0xFF) / 255.0, 0, 15) + L" ";
  text += L"0";
  return holding(L"phong", holding(L"diffuse", Xml_E(L"color", text.c_str())));
}

}  // namespace dae_out

namespace DaeOut {

// For example, "a", null and "_A" give "#a_A".
std::wstring MakeURI(const wchar_t* id, const wchar_t* sub1, const wchar_t* sub2) {
  return L"#" + text_of(id) + text_of(sub1) + text_of(sub2);
}

}  // namespace DaeOut
