// The short text of a byte count used wherever sizes are listed.
#pragma once

#include <cstdint>
#include <string>

// A byte count in six columns with a unit letter for each power of 1024
// ("  1.00 K"), or the plain count and two blanks.
std::wstring ToStringX(std::int64_t value);
