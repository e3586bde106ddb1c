// Vectors and lists of them as the text that the text and XML writers put
// into their files: doubles with 15 decimals and floats with 7, trailing
// zeros and a bare point removed (To_tstring_rz), integers in decimal. The
// separator goes between the components, never after the last one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/point.h"
#include "geometry/vector.h"

std::wstring V2_To_tstring(const Vector2<double>& v, std::wstring_view sp);
std::wstring V2_To_tstring(const P2& v, std::wstring_view sp);
std::wstring V2_To_tstring(const Vector2<float>& v, std::wstring_view sp);
std::wstring V2_To_tstring(const Vector2<std::int32_t>& v, std::wstring_view sp);
std::wstring V3_To_tstring(const Vector3<double>& v, std::wstring_view sp);
std::wstring V3_To_tstring(const P3& v, std::wstring_view sp);
std::wstring V3_To_tstring(const Vector3<float>& v, std::wstring_view sp);
std::wstring V3_To_tstring(const Vector3<std::int32_t>& v, std::wstring_view sp);
std::wstring V4_To_tstring(const Vector4<std::uint16_t>& v, std::wstring_view sp);
// The same texts appended to out, for writers that build long texts
// without a string per vector.
void V2_Append(std::wstring& out, const Vector2<float>& v, std::wstring_view sp);
void V3_Append(std::wstring& out, const Vector3<float>& v, std::wstring_view sp);
void Vx_Append(std::wstring& out, std::int64_t v);

// Every value followed by sp, the last one included.
std::wstring Vx_To_tstring(const std::vector<std::int32_t>& v, std::wstring_view sp);

// One point per line: each point as above followed by lineEnd, the last one
// included; an empty list gives an empty text.
std::wstring V2_To_tstring(const std::vector<Vector2<double>>& v, std::wstring_view sp,
                           std::wstring_view lineEnd);
std::wstring V3_To_tstring(const std::vector<Vector3<double>>& v, std::wstring_view sp,
                           std::wstring_view lineEnd);

// The coordinates by To_tstring_rz with the caller's width and precision.
std::wstring To_tstring(const P3& p, std::wstring_view sp, int width, int precision);
