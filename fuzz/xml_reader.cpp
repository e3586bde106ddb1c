// The XML reader over a file, the probes of the format dispatch, the scanner
// of wide text, and the writer over whatever tree came out.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "document/utf8_text.h"
#include "document/xml_reader.h"
#include "document/xml_writer.h"
#include "fuzz/scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const FuzzScratchFile scratch("input.xml");
  const std::wstring file = scratch.Write(data, size);
  const Xml_E root = Load_xml_2018_12(file.c_str());
  Xml_Out::CreateElement(root, 0);
  root.ToText();
  root.GetChildElement(L"mesh");
  File_GetXmlRootName(file.c_str());
  Parse_xml(FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size)));
  return 0;
}
