// Small conversions that the 2D output shares with other writers and
// readers: fixed-width integer texts, wide text to UTF-8 bytes, string
// lists, times as text and a triangle as a position array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/point_array.h"
#include "model/gons.h"

// The integer text of value (radix bounded to 2..36; in radix 10 the value
// is signed, in others its 32-bit pattern), padded on the left to at least
// len characters: with blanks in radix 10 when it is negative, else with
// "0". A longer text stays whole.
std::wstring ToString_0B(unsigned long value, int radix, int len);
// strP as UTF-8 bytes, without terminator or byte-order mark; the number of
// bytes. A null text gives none.
unsigned ToStringUTF8(std::string* mbStr, const wchar_t* strP);
// dstAry becomes a copy of srcAry; false for a null dstAry.
bool ToStringArray(const std::vector<std::wstring>& srcAry, std::vector<std::wstring>* dstAry);
// The local time of tim_v (seconds since 1970) in a wcsftime pattern; empty
// when it cannot be converted.
std::wstring Time_Format(std::int64_t tim_v, const wchar_t* fmt);
// The triangle's corners in order.
P3A ToP3A(const Gon3& tri);
