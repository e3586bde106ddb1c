#include "formats/collada_zip/dae_lists.h"

#include <algorithm>

#include "document/utf8_text.h"
#include "foundation/number_text.h"

namespace dae_lists {
namespace {

// Room for the numbers of a text: the count the file declares when the text
// can hold that many, else a guess from the text's length; never more than
// the text can hold.
std::size_t room_for(std::string_view text, std::int64_t declared, std::size_t bytesPerNumber) {
  const std::size_t most = text.size() / 2 + 1;
  if (declared > 0 && std::uint64_t(declared) <= most) return std::size_t(declared);
  return text.size() / bytesPerNumber;
}

// The numbers of a float_array, three to a point.
NumberTriples triples_of(std::string_view text, std::int64_t declared) {
  NumberTriples out;
  out.reserve(room_for(text, declared, 8));
  // In one pass: a second half read beside it (Number_ReadInHalves) would
  // take as much memory again while the whole file is mapped, when the
  // read's memory is highest.
  Number_ReadList(text, is_blank, &out);
  return out;
}

void append_ints(std::string_view text, std::vector<std::int32_t>* out) {
  For_EachNumberRun(text, is_blank, [out](const char* first, const char* end) {
    std::int32_t value = 0;
    const char* const stop = ttoi4_run(first, end, &value);
    out->push_back(value);
    return stop;
  });
}

std::vector<std::int32_t> ints_of(std::string_view text) {
  std::vector<std::int32_t> out;
  out.reserve(room_for(text, 0, 4));
  append_ints(text, &out);
  return out;
}

// The count attribute of a tag's text (its digits at least), 0 without one:
// room for a list is made once where the file says how long it is.
std::int64_t declared_count(std::string_view tag) {
  for (std::size_t at = tag.find("count="); at != std::string_view::npos;
       at = tag.find("count=", at + 1)) {
    if (!Xml_IsBlank(tag[at - 1]) || at + 7 >= tag.size()) continue;
    std::int32_t count = 0;
    ttoi4_run(tag.data() + at + 7, tag.data() + tag.size(), &count);
    return count;
  }
  return 0;
}

// Reads a long list's text a piece at a time, cut after white space (no
// number holds any, so the numbers are those of one pass), and gives back
// what is read as it goes: a list of a large model is most of its file.
template <typename Read>
void read_in_pieces(Utf8File& file, std::string_view text, Read read) {
  constexpr std::size_t kPiece = std::size_t{4} << 20;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t cut = std::min(text.size(), from + kPiece);
    while (cut < text.size() && !is_blank(text[cut])) ++cut;
    read(text.substr(from, cut - from));
    file.ReleaseRead(text.substr(0, cut));
    from = cut;
  }
}

}  // namespace

// A token that is no number reads as 0.
std::vector<double> doubles_of(std::string_view text, std::int64_t declared) {
  std::vector<double> out;
  out.reserve(room_for(text, declared, 8));
  Number_ReadList(text, is_blank, &out);
  return out;
}

// The decimal integer at the token's start (ttoi4_run).
std::int32_t int_of(const char* p, const char* end) {
  std::int32_t value = 0;
  ttoi4_run(p, end, &value);
  return value;
}

NumberTriples doubles_in(const Xml_E& e, std::int64_t declared, NumberLists* lists) {
  return Xml_ListOf(e.GetTextUtf8(), "", lists != nullptr ? &lists->doubles : nullptr,
                    [declared](std::string_view text) { return triples_of(text, declared); });
}

std::vector<std::int32_t> ints_in(const Xml_E& e, NumberLists* lists) {
  return Xml_ListOf(e.GetTextUtf8(), "", lists != nullptr ? &lists->ints : nullptr, ints_of);
}

std::string_view cut_number_lists(Utf8File& file, NumberLists& lists) {
  const std::span<char> text = file.MutableText();
  if (text.empty()) return {};
  const std::string_view t(text.data(), text.size());
  std::vector<ListCut> cuts;
  Xml_ForEachTag(t, [&](std::size_t i) {
    const bool floats = Xml_StartsTag(t, i, "float_array");
    if (!floats && !Xml_StartsTag(t, i, "p")) return i;
    const std::size_t head = Xml_TagEnd(t, i);
    if (head == std::string_view::npos) return head;
    if (t[head - 1] == '/') return i;
    const std::size_t from = head + 1;
    const std::size_t to = t.find('<', from);
    if (to == std::string_view::npos) return to;
    const std::string_view close = floats ? "</float_array>" : "</p>";
    const std::string_view content = t.substr(from, to - from);
    std::string mark(kListMark);
    mark += std::to_string(floats ? lists.doubles.size() : lists.ints.size());
    if (t.compare(to, close.size(), close) != 0 || content.size() <= mark.size() ||
        content.find('&') != std::string_view::npos)
      return to - 1;
    if (floats) {
      NumberTriples list;
      list.reserve(room_for(content, declared_count(t.substr(i, head - i)), 8));
      read_in_pieces(file, content,
                     [&list](std::string_view piece) { Number_ReadList(piece, is_blank, &list); });
      lists.doubles.push_back(std::move(list));
    } else {
      std::vector<std::int32_t> list;
      list.reserve(room_for(content, 0, 4));
      read_in_pieces(file, content, [&list](std::string_view piece) { append_ints(piece, &list); });
      lists.ints.push_back(std::move(list));
    }
    cuts.push_back({from, to, std::move(mark)});
    return to + close.size() - 1;
  });
  return Xml_CloseUpCuts(text, cuts);
}

}  // namespace dae_lists
