// The data bytes of 3DS chunks made from model values (word lists, colours
// and names, little-endian as the format stores them), and the XML element
// tree of the qx3 form of a chunk tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/xml_element.h"
#include "formats/support/chunk_3ds.h"

// The number of values as an unsigned 16-bit count, then every value, each
// little-endian. A list longer than the count can hold (65535 values) gives
// an empty result rather than a wrapped count: the writers split such
// objects before they get here.
std::vector<std::uint8_t> To_v_u__8(const std::vector<std::uint16_t>& fi);
// Red, green, blue: the three low bytes of 0x00BBGGRR in that order.
std::vector<std::uint8_t> To_v_u__8(std::uint32_t color);
// The name in UTF-8, then one zero byte.
std::vector<std::uint8_t> To_v_u__8(const std::wstring& name);

// The element of one chunk without its children: the qx3 writer's
// Ch3_to_xml.
using Ch3_ElementOf = Xml_E (*)(const Chunk_3DS& chnk);
// The qx3 element tree of the chunk tree: element_of(chnk) with the tree of
// every child appended in order. An unnamed child element is dissolved: its
// own children take its place.
Xml_E To_qx3(const Chunk_3DS& chnk, Ch3_ElementOf element_of);
