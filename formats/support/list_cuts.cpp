#include "formats/support/list_cuts.h"

#include <cstring>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool Xml_StartsTag(std::string_view t, std::size_t i, std::string_view name) {
  const std::size_t end = i + 1 + name.size();
  return end < t.size() && t[i] == '<' && t.compare(i + 1, name.size(), name) == 0 &&
         (is_blank(t[end]) || t[end] == '/' || t[end] == '>');
}

std::string_view Xml_CloseUpCuts(std::span<char> text, const std::vector<ListCut>& cuts) {
  std::size_t w = 0;
  std::size_t r = 0;
  for (const ListCut& cut : cuts) {
    std::memmove(text.data() + w, text.data() + r, cut.from - r);
    w += cut.from - r;
    std::memcpy(text.data() + w, cut.mark.data(), cut.mark.size());
    w += cut.mark.size();
    r = cut.to;
  }
  std::memmove(text.data() + w, text.data() + r, text.size() - r);
  w += text.size() - r;
  return {text.data(), w};
}
