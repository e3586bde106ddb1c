// Runs of numbers in attribute values and element texts read back into
// vectors and lists. Reading is forgiving: the text is cut at every
// separator character (runs of them give no empty pieces; a piece that
// begins with a quote runs past the closing quote), a piece that is no
// number reads as 0 (ttod for doubles, ttoi4 for integers, which stop where
// the number ends), missing components give a zero vector and surplus
// pieces are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/point.h"
#include "geometry/point_array.h"
#include "geometry/vector.h"

// The first two (three) pieces; a zero vector with fewer.
Vector2<double> String_ToVd2(std::wstring_view text, std::wstring_view sp);
Vector3<double> String_ToVd3(std::wstring_view text, std::wstring_view sp);
Vector3<std::int32_t> String_ToVl3(std::wstring_view text, std::wstring_view sp);
// Pieces 0-1, 2-3, ... (0-2, 3-5, ...); pieces left over are ignored.
std::vector<Vector2<double>> String_ToVd2A(std::wstring_view text, std::wstring_view sp);
std::vector<Vector3<double>> String_ToVd3A(std::wstring_view text, std::wstring_view sp);
// One value per piece.
std::vector<double> String_To_v_double(std::wstring_view text, std::wstring_view sp);
std::vector<std::int32_t> String_To_v_long(std::wstring_view text, std::wstring_view sp);

// The older layer splits at blank, tab, CR and LF.
// 1 after filling *strAry with the pieces (emptied first); 0 for a null
// array or an empty text.
int D3_ToStringArray(std::wstring_view text, std::vector<std::wstring>* strAry);
// Items 0, 1 and 2; zero with fewer than three items.
P3 D3_StringArray_ToP3(const std::vector<std::wstring>& strAry);
Pi3 D3_StringArray_ToPi3(const std::vector<std::wstring>& strAry);
// One point per three pieces; left-over pieces are ignored.
P3A D3_PointAry_ToP3A(std::wstring_view text);
