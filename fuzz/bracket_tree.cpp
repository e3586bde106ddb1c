// The bracket tree over a text decoded as LoadText decodes a file, walked as
// the Metasequoia and VRML readers walk it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/bracket_tree.h"
#include "foundation/charset.h"
#include "foundation/string_split.h"

namespace {

void Walk(const Nst_E& node) {
  node.GetName();
  for (const Nst_E& child : node.GetChildren()) Walk(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::wstring text = To_tstring(std::vector<char>(data, data + size));
  const std::wstring lines =
      String_Join(Parse_TrimComment(String_SplitLine(text.c_str(), false), L"#"), L"\n");
  const Nst_E tree = ParseBracket(lines, L"{[(<\"");
  Walk(tree);
  tree.GetElement(L"Object");
  unsigned int index = 0;
  ParseBracket(text, L'}', L"{[", &index);
  return 0;
}
