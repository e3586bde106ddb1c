// The data bytes of 3DS chunks made from model values: word lists, colours
// and names, little-endian as the format stores them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The number of values as an unsigned 16-bit count, then every value, each
// little-endian. A list longer than the count can hold (65535 values) gives
// an empty result rather than a wrapped count: the writers split such
// objects before they get here.
std::vector<std::uint8_t> To_v_u__8(const std::vector<std::uint16_t>& fi);
// Red, green, blue: the three low bytes of 0x00BBGGRR in that order.
std::vector<std::uint8_t> To_v_u__8(std::uint32_t color);
// The name in UTF-8, then one zero byte.
std::vector<std::uint8_t> To_v_u__8(const std::wstring& name);
