/*
 * Cuts a text into pieces at the separators and converts the pieces to numbers, singly or in
 * fixed-size groups. The pieces are views into the caller's text, so nothing is copied until a
 * value is made. The single-vector readers check the piece count themselves, while the list
 * readers leave that to groups. The D3 functions use the fixed blank, tab, CR and LF set, and can
 * keep the pieces as strings for a later conversion.
 */
#include "formats/support/vector_parse.h"

#include "foundation/number_text.h"
#include "foundation/string_split.h"

namespace {

constexpr std::wstring_view kD3Separators = L" \t\r\n";

using Pieces = std::vector<std::wstring_view>;

// Groups of `width` pieces, each read by `read` into one vector.
template <typename V, typename Read>
std::vector<V> groups(const Pieces& pieces, std::size_t width, Read read) {
  std::vector<V> out;
  out.reserve(pieces.size() / width);
  // The bound admits complete groups only, so read may use width pieces from its pointer. Seven
  // pieces with width 3 give groups at 0 and 3, and the seventh is dropped.
  for (std::size_t i = 0; i + width <= pieces.size(); i += width) out.push_back(read(&pieces[i]));
  return out;
}

// Reads p[0] and p[1] unchecked; callers make sure that many pieces exist.
Vector2<double> vd2(const std::wstring_view* p) { return {ttod(p[0]), ttod(p[1])}; }
Vector3<double> vd3(const std::wstring_view* p) { return {ttod(p[0]), ttod(p[1]), ttod(p[2])}; }

}  // namespace

Vector2<double> String_ToVd2(std::wstring_view text, std::wstring_view sp) {
  const Pieces pieces = String_SplitSpaceViews(text, sp);
  return pieces.size() < 2 ? Vector2<double>() : vd2(pieces.data());
}

Vector3<double> String_ToVd3(std::wstring_view text, std::wstring_view sp) {
  const Pieces pieces = String_SplitSpaceViews(text, sp);
  return pieces.size() < 3 ? Vector3<double>() : vd3(pieces.data());
}

Vector3<std::int32_t> String_ToVl3(std::wstring_view text, std::wstring_view sp) {
  const Pieces pieces = String_SplitSpaceViews(text, sp);
  if (pieces.size() < 3) return {};
  return {ttoi4(pieces[0]), ttoi4(pieces[1]), ttoi4(pieces[2])};
}

std::vector<Vector2<double>> String_ToVd2A(std::wstring_view text, std::wstring_view sp) {
  return groups<Vector2<double>>(String_SplitSpaceViews(text, sp), 2, vd2);
}

std::vector<Vector3<double>> String_ToVd3A(std::wstring_view text, std::wstring_view sp) {
  return groups<Vector3<double>>(String_SplitSpaceViews(text, sp), 3, vd3);
}

std::vector<double> String_To_v_double(std::wstring_view text, std::wstring_view sp) {
  return groups<double>(String_SplitSpaceViews(text, sp), 1,
                        [](const std::wstring_view* p) { return ttod(*p); });
}

std::vector<std::int32_t> String_To_v_long(std::wstring_view text, std::wstring_view sp) {
  return groups<std::int32_t>(String_SplitSpaceViews(text, sp), 1,
                              [](const std::wstring_view* p) { return ttoi4(*p); });
}

int D3_ToStringArray(std::wstring_view text, std::vector<std::wstring>* strAry) {
  if (strAry == nullptr) return 0;
  // Emptied before the text is looked at, so an empty text returns 0 without leaving old items
  // behind.
  strAry->clear();
  if (text.empty()) return 0;
  const Pieces pieces = String_SplitSpaceViews(text, kD3Separators);
  // Copies the views into strings of their own, so the array stays valid after the text is gone. A
  // text of separators alone gives an empty array but still returns 1.
  strAry->assign(pieces.begin(), pieces.end());
  return 1;
}

P3 D3_StringArray_ToP3(const std::vector<std::wstring>& strAry) {
  if (strAry.size() < 3) return {};
  return {ttod(strAry[0]), ttod(strAry[1]), ttod(strAry[2])};
}

Pi3 D3_StringArray_ToPi3(const std::vector<std::wstring>& strAry) {
  if (strAry.size() < 3) return {};
  return {ttoi4(strAry[0]), ttoi4(strAry[1]), ttoi4(strAry[2])};
}

P3A D3_PointAry_ToP3A(std::wstring_view text) {
  P3A out;
  // "0 0 0 1 2 3 9" gives the points (0,0,0) and (1,2,3).
  for (const Vector3<double>& v : String_ToVd3A(text, kD3Separators)) out.Add(P3(v.x, v.y, v.z));
  return out;
}
