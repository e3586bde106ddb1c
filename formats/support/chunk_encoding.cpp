/*
 * Serializes word lists, colours and names into chunk data bytes, and maps a chunk tree to XML
 * elements depth first, with the supplied function choosing the element for each node.
 */
#include "formats/support/chunk_encoding.h"

#include <limits>

#include "platform/text_codec.h"

// The list {1, 258} becomes 02 00 01 00 02 01: the count 2, then 1 and 258, low byte first.
std::vector<std::uint8_t> To_v_u__8(const std::vector<std::uint16_t>& fi) {
  if (fi.size() > std::numeric_limits<std::uint16_t>::max()) return {};
  std::vector<std::uint8_t> out;
  out.reserve(2 + fi.size() * 2);
  auto put = [&out](std::uint16_t v) {
    out.push_back(std::uint8_t(v & 0xFF));
    out.push_back(std::uint8_t(v >> 8));
  };
  put(std::uint16_t(fi.size()));
  for (std::uint16_t v : fi) put(v);
  return out;
}

std::vector<std::uint8_t> To_v_u__8(std::uint32_t color) {
  return {std::uint8_t(color & 0xFF), std::uint8_t((color >> 8) & 0xFF),
          std::uint8_t((color >> 16) & 0xFF)};
}

std::vector<std::uint8_t> To_v_u__8(const std::wstring& name) {
  const std::string utf8 = platform::to_utf8(name);
  std::vector<std::uint8_t> out(utf8.begin(), utf8.end());
  out.push_back(0);
  return out;
}

Xml_E To_qx3(const Chunk_3DS& chnk, Ch3_ElementOf element_of) {
  Xml_E element = element_of(chnk);
  // AddChild appends the children of an unnamed element in its place.
  for (const Chunk_3DS& child : chnk.Children()) element.AddChild(To_qx3(child, element_of));
  return element;
}
