// Numbers of DXF group values. A value is read from its start: leading
// blanks, a sign, decimal digits with an optional fraction and exponent; the
// rest is ignored, and a value without such a start reads as 0. Reading
// never fails.
#pragma once

#include <string_view>

// Saturates at the limits of int.
int DxfToInt(std::string_view text);
// A number too large for a double gives an infinity of its sign, one too
// small gives 0.
double DxfToReal(std::string_view text);

// The same for wide texts; a character beyond ASCII ends the number.
int DxfToInt(std::wstring_view text);
double DxfToReal(std::wstring_view text);
