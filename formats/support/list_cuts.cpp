/*
 * Finds tag boundaries in XML text, closes the text up in place over cut lists and reads the
 * numbers of their marks. Views are passed around, so each holds only while its buffer does.
 */
#include "formats/support/list_cuts.h"

#include <charconv>
#include <cstring>

#include "document/utf8_text.h"

std::size_t Xml_TagEnd(std::string_view t, std::size_t i) {
  for (std::size_t end = i + 1; end < t.size(); ++end) {
    if (t[end] == '>') return end;
    // A quoted value (a long list, maybe) is passed over at once.
    if (t[end] == '"' || t[end] == '\'') {
      // Jumps to the matching quote, so the > in a="x>y" does not end the tag.
      end = t.find(t[end], end + 1);
      if (end == std::string_view::npos) break;
    }
  }
  return std::string_view::npos;
}

std::string_view Xml_RestOfCuts(std::string_view rest, std::unique_ptr<Utf8File>& file,
                                std::string& small) {
  if (rest.size() > file->Text().size() / 4) return rest;
  // The copy comes before the reset because rest may point into the file's text.
  small = rest;
  file.reset();
  return small;
}

bool Xml_StartsTag(std::string_view t, std::size_t i, std::string_view name) {
  const std::size_t end = i + 1 + name.size();
  return end < t.size() && t[i] == '<' && t.compare(i + 1, name.size(), name) == 0 &&
         (Xml_IsBlank(t[end]) || t[end] == '/' || t[end] == '>');
}

std::string_view Xml_CloseUpCuts(std::span<char> text, const std::vector<ListCut>& cuts) {
  std::size_t w = 0;
  std::size_t r = 0;
  for (const ListCut& cut : cuts) {
    // Cuts must be sorted and must not overlap, or the unsigned cut.from - r wraps. Source and
    // target can overlap, hence memmove.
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

std::optional<std::size_t> Xml_MarkNumber(std::string_view text, std::size_t count) {
  std::size_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Parsing must reach the end, so 12x is refused; with count 3, 2 passes and 3 does not.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || n >= count)
    return std::nullopt;
  return n;
}
