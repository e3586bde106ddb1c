// The number texts of a COLLADA document: lists and integers read as the
// reader reads them, and the long lists of "float_array" and "p" elements
// read straight from the file's text before the XML reader sees it. Shared
// by the DAE reader's units; not for other readers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "document/xml_reader.h"
#include "formats/support/list_cuts.h"
#include "formats/support/number_runs.h"

class Utf8File;

namespace dae_lists {

// XML white space as an object, which the number runs inline.
constexpr auto is_blank = [](char c) { return Xml_IsBlank(c); };

// Calls f(first, last) for each run of the text between white space.
template <typename F>
void for_each_token(std::string_view text, F f) {
  For_EachNumberRun(text, is_blank, [&f](const char* first, const char* end) {
    const char* const last = Number_RunEnd(first, end, is_blank);
    f(first, last);
    return last;
  });
}

// A token that is no number reads as 0.
std::vector<double> doubles_of(std::string_view text, std::int64_t declared = 0);

// The decimal integer at the token's start (ttoi4_run).
std::int32_t int_of(const char* p, const char* end);

// The content of a "float_array" or "p" element that is nothing but numbers
// and white space is read before the XML reader sees the text: it is cut
// out and replaced by a mark, "quenta-list <n>", that get_source and
// get_mesh find as the element's text. The tree then holds no copy of the
// long lists, and the file's text can go before the meshes are made. (A
// short list spelling a mark itself reads the list it names, as the 3MF
// reader's marks do: the file's own numbers, nothing beyond them.)

struct NumberLists {
  std::vector<NumberTriples> doubles;
  std::vector<std::vector<std::int32_t>> ints;
};

// The list of a float_array element, three numbers to a point: the one
// read before when its text is a mark, else its own numbers (room made for
// the count the file declares).
NumberTriples doubles_in(const Xml_E& e, std::int64_t declared, NumberLists* lists);
// The list of a "p" element, likewise.
std::vector<std::int32_t> ints_in(const Xml_E& e, NumberLists* lists);

// Reads the plain number lists of the text and cuts them out, each replaced
// by its mark; the text that remains, closed up in place. Each list's text
// is given back as soon as it is read, so that the file does not stay in
// memory whole beside the lists made of it.
std::string_view cut_number_lists(Utf8File& file, NumberLists& lists);

}  // namespace dae_lists
