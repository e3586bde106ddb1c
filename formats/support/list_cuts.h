// Readers of large XML documents read their long number lists straight
// from the text before the XML reader sees it: each list read is cut out
// and replaced by a mark, "quenta-list <n>", that the reader then finds as
// the element's text. The tree holds no copy of the lists, and the file's
// text can go once what remains is parsed.
#pragma once

#include <charconv>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Utf8File;

inline constexpr std::string_view kListMark = "quenta-list ";

// XML white space.
inline bool Xml_IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The number n that the text spells, in decimal digits alone, when it is
// below count; nullopt for any other text.
std::optional<std::size_t> Xml_MarkNumber(std::string_view text, std::size_t count);

// The list a mark names: kListMark, then kind (a reader's own letters for
// the kind of list, or none), then the list's number among lists; nullptr
// for a text that is no such mark.
template <typename List>
List* Xml_MarkedList(std::string_view text, std::string_view kind, std::vector<List>& lists) {
  if (!text.starts_with(kListMark) || !text.substr(kListMark.size()).starts_with(kind))
    return nullptr;
  const std::optional<std::size_t> n =
      Xml_MarkNumber(text.substr(kListMark.size() + kind.size()), lists.size());
  return n ? &lists[*n] : nullptr;
}

// The list an element's text holds: the one read before (moved out of
// lists) when the text is its mark, else parse(text). Each list belongs to
// one element, which the reader reads once.
template <typename List, typename Parse>
List Xml_ListOf(std::string_view text, std::string_view kind, std::vector<List>* lists,
                Parse parse) {
  if (lists != nullptr) {
    if (List* list = Xml_MarkedList(text, kind, *lists)) return std::move(*list);
  }
  return parse(text);
}

// The first ">" after i outside quoted values (the end of the tag that
// starts at i); npos when there is none.
std::size_t Xml_TagEnd(std::string_view text, std::size_t i);

// Whether an element of that name starts at i: "<name", then a blank, "/"
// or ">".
bool Xml_StartsTag(std::string_view text, std::size_t i, std::string_view name);

// Calls next(i) for every "<" of the text that may start an element, in
// order; comments, CDATA sections and instructions are passed over whole,
// and a document type declaration (which may define entities) ends the
// walk. next gives the position the walk goes on after, npos to stop.
template <typename Next>
void Xml_ForEachTag(std::string_view t, Next next) {
  for (std::size_t i = t.find('<'); i != std::string_view::npos; i = t.find('<', i + 1)) {
    // The end is looked for after the opening, as the XML reader does: in
    // "<!-->" or "<!--->" the dashes of the opening end nothing. The walk
    // goes on at the next "<" after the end.
    const auto skip_to = [&](std::string_view open, std::string_view end) {
      const std::size_t at = t.find(end, i + open.size());
      return at == std::string_view::npos ? at : at + end.size() - 1;
    };
    if (t.compare(i, 4, "<!--") == 0)
      i = skip_to("<!--", "-->");
    else if (t.compare(i, 9, "<![CDATA[") == 0)
      i = skip_to("<![CDATA[", "]]>");
    else if (t.compare(i, 2, "<?") == 0)
      i = skip_to("<?", "?>");
    else if (t.compare(i, 2, "<!") == 0)
      break;
    else
      i = next(i);
    if (i == std::string_view::npos) break;
  }
}

// The text [from, to) of a list, to be replaced by mark.
struct ListCut {
  std::size_t from;
  std::size_t to;
  std::string mark;
};

// The text closed up over the cuts (in text order, each longer than its
// mark) in place, so that the writing never overtakes the reading; the
// text that remains.
std::string_view Xml_CloseUpCuts(std::span<char> text, const std::vector<ListCut>& cuts);

// The text left after the cuts, as the reader goes on with it. When it is
// mostly small, it is copied into small and the file's text goes at once,
// before the parts are made, which take its memory; else the file stays
// until the reader lets it go.
std::string_view Xml_RestOfCuts(std::string_view rest, std::unique_ptr<Utf8File>& file,
                                std::string& small);
