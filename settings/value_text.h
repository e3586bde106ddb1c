// The text forms of the typed settings values: the quoted multi-field texts
// kept beside each value ("_LTRB", "_L_XY", "_P_3_"), the "%.20g" text of a
// double, their parsers and the field splitter they share. Numbers are
// written and read in the C locale.
#pragma once

#include "geometry/point.h"
#include "platform/host.h"

#include <cstdint>
#include <string>
#include <vector>

// A point of the screen or of a window, in pixels.
struct ScreenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;

  bool operator==(const ScreenPoint&) const = default;
};

// "%d %d %d %d" (left, top, right, bottom), "%d %d" and "%.20g %.20g %.20g",
// each enclosed in double quotes (Add_QuotM_Auto).
std::wstring RECTtoT(const platform::Rect& rect);
std::wstring POINTtoT(const ScreenPoint& point);
std::wstring P3toT(const P3& point);

// One pair of enclosing quotes removed, the words taken in order; a missing
// or non-numeric field reads as 0.
platform::Rect TtoRECT(const std::wstring& text);
ScreenPoint TtoPOINT(const std::wstring& text);
P3 TtoP3(const std::wstring& text);

// The same fields from a text taken as it is (no quotes removed).
platform::Rect RectOfWords(const std::wstring& text);
ScreenPoint PointOfWords(const std::wstring& text);
P3 P3OfWords(const std::wstring& text);

// Words at every single blank: consecutive blanks give empty words, and a
// text ending in a blank (or an empty text) gives an empty last word.
// Always 1.
int IL_StrToStrAry(const std::wstring& str, std::vector<std::wstring>& strAry);

// "%.20g": every double reads back exactly.
std::wstring FtoT(double value);

// printf forms used for the settings' plain texts: "%g", "%f" and "%09d".
std::wstring Format_g(double value);
std::wstring Format_f(double value);
std::wstring Format_09d(std::int32_t value);
