// Preparing a drawing part for drawing (the members of Parts are declared
// in model/parts.h): its display copy, subdivided or with its faces cut into
// convex pieces, and the caches of its positions projected for one eye and
// turned into device points for one scale. Also the reading of one counted
// block of text lines that the part's text form uses.
#pragma once

#include <string>
#include <vector>

// The suite-wide setting "Parts" / "CheckConvex" (default 1); 0 keeps
// parts from being cut into convex faces for drawing.
int Parts_CheckConvex();

// The line readIndex (a count n) and the n lines after it, as far as there
// are lines, each followed by "\r\n"; empty when readIndex is not a line.
std::wstring Parts_ReadBlock(const std::vector<std::wstring>& strAry, long readIndex);
