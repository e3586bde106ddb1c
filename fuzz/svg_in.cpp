// The SVG reader over arbitrary bytes: the element walk, styles, colours,
// point lists and path data all come from the file.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "document/xml_reader.h"
#include "draw2d/svg_in.h"
#include "model/parts_array.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Xml_E root =
      Parse_xml_utf8(std::string_view(reinterpret_cast<const char*>(data), size),
                     [](Xml_E&, const std::vector<std::string_view>&) { return false; });
  PartsA parts;
  SvgIn::ToPartsA(&parts, root, MetricPBH());
  parts.GetExtent();
  return 0;
}
