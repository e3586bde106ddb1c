#include "document/xml_reader.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "document/utf8_text.h"
#include "foundation/open_file.h"
#include "foundation/progress.h"
#include "foundation/text_file.h"
#include "foundation/trace_log.h"
#include "platform/char_class.h"
#include "platform/text_codec.h"

namespace {

constexpr std::size_t npos = std::string_view::npos;
// How far the scan moves between two updates of the progress reporter.
constexpr std::size_t kReportStep = 1 << 16;
// The longest reference decoded ("&#x0010FFFF;" and the named ones fit).
constexpr std::size_t kLongestReference = 12;

// ---- Characters of UTF-8 bytes and of wide text alike ----

// The character at i and its length in units; text given to the scanner is
// valid UTF-8, anything else reads as U+FFFD one byte at a time.
char32_t code_at(std::string_view t, std::size_t i, std::size_t& length) {
  const auto b = static_cast<unsigned char>(t[i]);
  length = 1;
  if (b < 0x80) return b;
  std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
  if (n == 0 || i + n > t.size()) return 0xFFFD;
  char32_t c = b & (0x3F >> (n - 1));
  for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(t[i + k]) & 0x3F);
  length = n;
  return c;
}

char32_t code_at(std::wstring_view t, std::size_t i, std::size_t& length) {
  length = 1;
  return static_cast<char32_t>(t[i]);
}

bool is_space_code(char32_t c) { return platform::is_space(static_cast<wchar_t>(c)); }

// The length of the white-space character at i, 0 for any other.
template <typename Char>
std::size_t space_at(std::basic_string_view<Char> t, std::size_t i) {
  if (static_cast<std::uint32_t>(t[i]) < 0x80) return is_space_code(t[i]) ? 1 : 0;
  std::size_t length = 0;
  return is_space_code(code_at(t, i, length)) ? length : 0;
}

// The length of the white-space character that ends just before `end`.
template <typename Char>
std::size_t space_before(std::basic_string_view<Char> t, std::size_t end) {
  std::size_t start = end - 1;
  if constexpr (sizeof(Char) == 1) {
    while (start > 0 && (static_cast<unsigned char>(t[start]) & 0xC0) == 0x80) --start;
  }
  std::size_t length = 0;
  return is_space_code(code_at(t, start, length)) ? end - start : 0;
}

template <typename Char>
std::basic_string_view<Char> trimmed(std::basic_string_view<Char> t) {
  std::size_t from = 0;
  std::size_t to = t.size();
  while (from < to) {
    const std::size_t n = space_at(t, from);
    if (n == 0) break;
    from += n;
  }
  while (to > from) {
    const std::size_t n = space_before(t, to);
    if (n == 0) break;
    to -= n;
  }
  return t.substr(from, to - from);
}

void append_units(std::string& out, std::string_view units) { out.append(units); }
void append_units(std::string& out, std::wstring_view units) { AppendUtf8(out, units); }

template <typename Char>
bool starts_at(std::basic_string_view<Char> t, std::size_t pos, std::string_view ascii) {
  if (pos > t.size() || t.size() - pos < ascii.size()) return false;
  for (std::size_t k = 0; k < ascii.size(); ++k) {
    if (t[pos + k] != static_cast<Char>(ascii[k])) return false;
  }
  return true;
}

template <typename Char>
std::size_t find_ascii(std::basic_string_view<Char> t, std::string_view ascii, std::size_t from) {
  for (std::size_t at = t.find(static_cast<Char>(ascii[0]), from); at != npos;
       at = t.find(static_cast<Char>(ascii[0]), at + 1)) {
    if (starts_at(t, at, ascii)) return at;
  }
  return npos;
}

bool is_quote(char32_t c) { return c == '"' || c == '\''; }

// Whether a tag's name in the text is the (UTF-8) name of an element.
bool same_name(std::string_view tag, std::string_view name) { return tag == name; }
bool same_name(std::wstring_view tag, std::string_view name) { return ToUtf8(tag) == name; }

// Tokens of a tag's inside: white space and "/" separate them, a quote runs
// to the next same quote (or the end) inside its token.
template <typename Char>
std::optional<std::basic_string_view<Char>> next_token(std::basic_string_view<Char> t,
                                                       std::size_t& i) {
  while (i < t.size()) {
    const std::size_t space = space_at(t, i);
    if (space == 0 && t[i] != '/') break;
    i += space == 0 ? 1 : space;
  }
  if (i >= t.size()) return std::nullopt;
  const std::size_t from = i;
  while (i < t.size()) {
    if (is_quote(t[i])) {
      const std::size_t closing = t.find(t[i], i + 1);
      i = closing == npos ? t.size() : closing + 1;
      continue;
    }
    if (t[i] == '/' || space_at(t, i) != 0) break;
    ++i;
  }
  return t.substr(from, i - from);
}

// A character reference's character, when XML may hold it.
std::optional<char32_t> numeric_reference(std::string_view digits) {
  const bool hex = !digits.empty() && digits[0] == 'x';
  if (hex) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (const char d : digits) {
    std::uint32_t v = 0;
    if (d >= '0' && d <= '9') {
      v = static_cast<std::uint32_t>(d - '0');
    } else if (hex && d >= 'a' && d <= 'f') {
      v = static_cast<std::uint32_t>(d - 'a' + 10);
    } else if (hex && d >= 'A' && d <= 'F') {
      v = static_cast<std::uint32_t>(d - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + v;
    if (value > 0x10FFFF) return std::nullopt;
  }
  const bool allowed = value == 0x9 || value == 0xA || value == 0xD ||
                       (value >= 0x20 && value <= 0xD7FF) || (value >= 0xE000 && value <= 0xFFFD) ||
                       value >= 0x10000;
  if (!allowed) return std::nullopt;
  return static_cast<char32_t>(value);
}

// The character a reference between "&" and ";" stands for.
std::optional<char32_t> reference_value(std::string_view name) {
  if (name == "lt") return U'<';
  if (name == "gt") return U'>';
  if (name == "amp") return U'&';
  if (name == "quot") return U'"';
  if (name == "apos") return U'\'';
  if (!name.empty() && name[0] == '#') return numeric_reference(name.substr(1));
  return std::nullopt;
}

// Appends character data with its references decoded; a reference that is
// not one of the predefined ones or a character stays as it is.
template <typename Char>
void append_decoded(std::string& out, std::basic_string_view<Char> t) {
  std::size_t run = 0;
  for (std::size_t amp = t.find(static_cast<Char>('&')); amp != npos;
       amp = t.find(static_cast<Char>('&'), amp + 1)) {
    const std::size_t semicolon = t.substr(0, amp + kLongestReference).find(Char(';'), amp + 1);
    if (semicolon == npos) continue;
    std::string name;
    for (std::size_t k = amp + 1; k < semicolon; ++k) {
      if (static_cast<std::uint32_t>(t[k]) >= 0x80) break;
      name += static_cast<char>(t[k]);
    }
    const std::optional<char32_t> value =
        name.size() == semicolon - amp - 1 ? reference_value(name) : std::nullopt;
    if (!value) continue;
    append_units(out, t.substr(run, amp - run));
    AppendUtf8(out, *value);
    run = semicolon + 1;
    amp = semicolon;
  }
  append_units(out, t.substr(run));
}

template <typename Char>
std::string decoded(std::basic_string_view<Char> t) {
  std::string out;
  append_decoded(out, t);
  return out;
}

template <typename Char>
std::string units(std::basic_string_view<Char> t) {
  std::string out;
  append_units(out, t);
  return out;
}

template <typename Char>
bool is_comment_form(std::basic_string_view<Char> t) {
  return t.size() >= 5 && starts_at(t, 0, "!--") && starts_at(t, t.size() - 2, "--");
}

// After "<!": the end of a declaration (one past its ">"), passing over
// quoted literals and a document type's internal subset with its comments.
// npos when it does not end.
template <typename Char>
std::size_t declaration_end(std::basic_string_view<Char> t, std::size_t from) {
  bool subset = false;
  for (std::size_t i = from; i < t.size(); ++i) {
    const Char c = t[i];
    if (is_quote(c)) {
      i = t.find(c, i + 1);
      if (i == npos) return npos;
    } else if (subset && starts_at(t, i, "<!--")) {
      i = find_ascii(t, "-->", i + 4);
      if (i == npos) return npos;
      i += 2;
    } else if (c == '[') {
      subset = true;
    } else if (c == ']') {
      subset = false;
    } else if (c == '>' && !subset) {
      return i + 1;
    }
  }
  return npos;
}

// Whether the file holds a '<' byte, as every encoding of "<?xml" that
// File_Is_xml reads does; true when the file cannot be read to tell. It is
// read through one small buffer: mapping a large file costs a page fault
// per page and the unmapping, several times the copy.
bool MayHoldLessThan(const wchar_t* fileName) {
  platform::SharedFile file = Open_File(fileName, L"rb", 0);
  if (!file) return true;
  std::vector<char> buffer(std::size_t(256) * 1024);
  for (;;) {
    const std::optional<std::size_t> got = file.read(buffer.data(), buffer.size());
    if (!got) return true;
    if (*got == 0) return false;
    if (std::memchr(buffer.data(), '<', *got) != nullptr) return true;
  }
}

}  // namespace

// One scan of one text. The tree is built in place: the children and
// attributes of the open elements wait on two stacks and move into an
// exactly sized list when their element ends, so reading copies no subtree
// and leaves no spare capacity behind.
template <typename Char>
class XmlScanner {
 public:
  using View = std::basic_string_view<Char>;

  XmlScanner(View text, MessageMFC* bar, const XmlTake* take = nullptr)
      : m_text(text), m_bar(bar), m_take(take) {}

  // The document element of the whole text. An unterminated comment,
  // processing instruction or CDATA section is passed over from its "<" on;
  // any other piece that does not end ends the text.
  Xml_E Document() {
    Xml_E collector("root");
    std::optional<std::size_t> firstElement;
    for (std::size_t p = m_text.find(Char('<')); p != npos; p = m_text.find(Char('<'), p)) {
      const std::size_t before = collector.m_children.size();
      std::size_t next = p;
      Xml_E item;
      bool isElement = false;
      if (starts_at(m_text, p, "<!--") || starts_at(m_text, p, "<?")) {
        item = Piece(next);
      } else if (starts_at(m_text, p, "<![CDATA[")) {
        next = End("]]>", p + 9);
      } else if (starts_at(m_text, p, "<!")) {
        next = declaration_end(m_text, p + 2);
        if (next == npos) break;
      } else if (starts_at(m_text, p, "</")) {
        next = m_text.find(Char('>'), p);
        if (next == npos) break;
        ++next;
      } else {
        MessageMFC reporter(L"import xml ...", ProgressMaxOf(m_text.size()));
        m_bar = &reporter;
        const bool parsed = Element(next, 1, item);
        m_bar = nullptr;
        if (m_refused) {
          LogMessage(L"XML: nesting too deep, the text was not read");
          return Xml_E("root");
        }
        if (!parsed) break;
        isElement = !item.m_name.empty();
      }
      if (next == npos || next == p) {
        p += 1;
        continue;
      }
      p = next;
      collector.AddChild(std::move(item));
      if (isElement && !firstElement) firstElement = before;
    }
    std::vector<Xml_E>& items = collector.m_children;
    if (firstElement) return std::move(items[*firstElement]);
    if (items.empty()) return collector;
    return std::move(items.back());
  }

  // The comment, processing instruction or element at the first "<" at or
  // after pos. On return pos is one past its end, or where the parse
  // stopped; unchanged for a piece that does not end.
  Xml_E Piece(std::size_t& pos) {
    Xml_E e;
    const std::size_t p = m_text.find(Char('<'), pos);
    if (p == npos) return e;
    if (starts_at(m_text, p, "<!--")) {
      const std::size_t end = End("-->", p + 4);
      if (end == npos) return e;
      e.SetComment(FromUtf8(units(m_text.substr(p + 4, end - 3 - p - 4))));
      pos = end;
    } else if (starts_at(m_text, p, "<?")) {
      const std::size_t end = End("?>", p + 2);
      if (end == npos) return e;
      Head(m_text.substr(p + 2, end - 2 - p - 2), e);
      pos = end;
    } else {
      std::size_t next = p;
      if (Element(next, 1, e)) pos = next;
      if (m_refused) e = Xml_E();
    }
    return e;
  }

  // Name and attributes from the inside of a tag.
  void Head(View inside, Xml_E& e) {
    const View t = trimmed(inside);
    if (t.empty()) return;
    if (t.size() >= 2 && t.front() == '?' && t.back() == '?') return;
    if (is_comment_form(t)) return;
    std::size_t i = 0;
    const std::optional<View> name = next_token(t, i);
    if (!name) return;
    e.m_name = units(*name);
    const std::size_t stacked = m_attributes.size();
    while (const std::optional<View> token = next_token(t, i)) {
      View attributeName;
      View value;
      const std::size_t equals = token->find(Char('='));
      if (equals != npos) {
        attributeName = token->substr(0, equals);
        value = token->substr(equals + 1);
        if (value.empty()) value = QuotedValueAhead(t, i);
      } else {
        // name = "value", which XML allows: blanks around the equals sign.
        std::size_t ahead = SkipSpace(t, i);
        if (ahead >= t.size() || t[ahead] != '=') continue;
        ahead = ahead + 1;
        const View quoted = QuotedValueAhead(t, ahead);
        if (quoted.empty()) continue;
        i = ahead;
        attributeName = *token;
        value = quoted;
      }
      if (value.size() >= 2 && is_quote(value.front()) && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
      }
      Xml_Attribute attribute;
      attribute.m_name = units(attributeName);
      attribute.m_value = decoded(value);
      m_attributes.push_back(std::move(attribute));
    }
    e.m_attributes.assign(std::make_move_iterator(m_attributes.begin() + stacked),
                          std::make_move_iterator(m_attributes.end()));
    m_attributes.resize(stacked);
  }

  // The start of the first child element, for the root-name probe.
  std::optional<View> RootName() const {
    const std::size_t declaration = find_ascii(m_text, "<?xml", 0);
    if (declaration == npos) return std::nullopt;
    const std::size_t declared = find_ascii(m_text, "?>", declaration + 2);
    if (declared == npos) return std::nullopt;
    for (std::size_t p = m_text.find(Char('<'), declared); p != npos;
         p = m_text.find(Char('<'), p)) {
      std::size_t next = npos;
      if (starts_at(m_text, p, "<!--")) {
        next = find_ascii(m_text, "-->", p + 4);
        if (next != npos) next += 3;
      } else if (starts_at(m_text, p, "<?")) {
        next = find_ascii(m_text, "?>", p + 2);
        if (next != npos) next += 2;
      } else if (starts_at(m_text, p, "<!")) {
        next = declaration_end(m_text, p + 2);
      } else if (starts_at(m_text, p, "</")) {
        next = p + 2;
      } else {
        if (m_text.find(Char('>'), p) == npos) return std::nullopt;
        return TagName(p);
      }
      if (next == npos) return std::nullopt;
      p = next;
    }
    return std::nullopt;
  }

  // The name after the "<" at p: up to white space, "/" or ">".
  View TagName(std::size_t p) const {
    std::size_t end = p + 1;
    while (end < m_text.size()) {
      const Char c = m_text[end];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>') break;
      ++end;
    }
    return m_text.substr(p + 1, end - p - 1);
  }

 private:
  // One past the first `ending` at or after `from`; npos when none. A search
  // that found none is remembered, so that a text full of unterminated
  // pieces is still read in linear time.
  std::size_t End(std::string_view ending, std::size_t from) {
    std::size_t& none = ending == "-->"  ? m_noComment
                        : ending == "?>" ? m_noInstruction
                                         : m_noCdata;
    if (from >= none) return npos;
    const std::size_t at = find_ascii(m_text, ending, from);
    if (at == npos) {
      none = from;
      return npos;
    }
    return at + ending.size();
  }

  // The first character at or after i that is no white space.
  std::size_t SkipSpace(View t, std::size_t i) const {
    while (i < t.size()) {
      const std::size_t n = space_at(t, i);
      if (n == 0) break;
      i += n;
    }
    return i;
  }

  // A quoted value after optional white space at i (i moves past it); empty
  // when no quote comes next.
  View QuotedValueAhead(View t, std::size_t& i) const {
    const std::size_t at = SkipSpace(t, i);
    if (at >= t.size() || !is_quote(t[at])) return View();
    std::size_t end = at;
    const std::optional<View> token = next_token(t, end);
    i = end;
    return *token;
  }

  // The ">" that ends the tag opened at p; quoted parts are passed over.
  std::size_t TagEnd(std::size_t p) const {
    for (std::size_t i = p + 1; i < m_text.size(); ++i) {
      if (is_quote(m_text[i])) {
        i = m_text.find(m_text[i], i + 1);
        if (i == npos) return npos;
      } else if (m_text[i] == '>') {
        return i;
      }
    }
    return npos;
  }

  // Parses the start tag at pos and all the element holds. False, with pos
  // unchanged, when the tag does not end or the nesting is too deep. On
  // return pos is one past the element's closing tag, or where its content
  // stopped: at the closing tag of an element around it, or the end.
  bool Element(std::size_t& pos, int depth, Xml_E& e) {
    if (depth > kXmlMaxDepth) {
      m_refused = true;
      return false;
    }
    const std::size_t close = TagEnd(pos);
    if (close == npos) return false;
    const View inside = m_text.substr(pos + 1, close - pos - 1);
    Head(inside, e);
    const View tail = trimmed(inside);
    if (!tail.empty() && tail.back() == '/') {
      pos = close + 1;
      return true;
    }
    std::size_t p = Content(close + 1, e);
    const std::size_t stacked = m_children.size();
    m_open.push_back(e.m_name);
    bool closed = false;
    while (p < m_text.size() && !closed && !m_refused) {
      std::size_t next = npos;
      if (starts_at(m_text, p, "</")) {
        const View name = TagName(p + 1);
        if (same_name(name, e.m_name)) {
          closed = true;
        } else if (IsOpen(name)) {
          break;  // the element around this one ends: so does this one
        }
        next = m_text.find(Char('>'), p);
        if (next != npos) ++next;
      } else if (starts_at(m_text, p, "<![CDATA[")) {
        next = End("]]>", p + 9);  // text after a child is dropped
      } else if (starts_at(m_text, p, "<!") && !starts_at(m_text, p, "<!--")) {
        next = declaration_end(m_text, p + 2);
      } else if (starts_at(m_text, p, "<!--") || starts_at(m_text, p, "<?")) {
        next = p;
        AddChild(Piece(next));
        if (next == p) next = npos;
      } else {
        next = p;
        Xml_E child;
        if (!Element(next, depth + 1, child)) next = npos;
        if (m_take == nullptr || !(*m_take)(child, m_open)) AddChild(std::move(child));
        Report(next);
      }
      if (next == npos) {
        p = m_text.size();  // a piece that does not end ends this element too
        break;
      }
      p = closed ? next : std::min(m_text.find(Char('<'), next), m_text.size());
    }
    m_open.pop_back();
    e.m_children.assign(std::make_move_iterator(m_children.begin() + stacked),
                        std::make_move_iterator(m_children.end()));
    m_children.resize(stacked);
    pos = p;
    return true;
  }

  // The text from p up to the first child or closing tag: character data
  // with references decoded and CDATA sections as they are, without white
  // space at either end. Returns where the children begin; a text that runs
  // to the end without a "<" is not kept.
  std::size_t Content(std::size_t p, Xml_E& e) {
    std::string text;
    bool started = false;  // something other than leading white space was met
    View pendingSpace;     // white space at the end of the last data, kept only if more follows
    for (;;) {
      const std::size_t lt = m_text.find(Char('<'), p);
      if (lt == npos) return m_text.size();
      View data = m_text.substr(p, lt - p);
      if (!started) data = data.substr(data.size() - trimmed_front_size(data));
      std::size_t body = data.size();
      while (body > 0) {
        const std::size_t n = space_before(data, body);
        if (n == 0) break;
        body -= n;
      }
      if (body > 0) {
        append_units(text, pendingSpace);
        append_decoded(text, data.substr(0, body));
        pendingSpace = data.substr(body);
        started = true;
      } else if (started) {
        pendingSpace = data;  // white space between two CDATA sections
      }
      if (!starts_at(m_text, lt, "<![CDATA[")) {
        e.m_text = std::move(text);
        return lt;
      }
      const std::size_t end = End("]]>", lt + 9);
      if (end == npos) {
        e.m_text = std::move(text);
        return lt;
      }
      append_units(text, pendingSpace);
      append_units(text, m_text.substr(lt + 9, end - 3 - lt - 9));
      pendingSpace = View();
      started = true;
      p = end;
    }
  }

  // The size of t without its leading white space.
  static std::size_t trimmed_front_size(View t) {
    std::size_t from = 0;
    while (from < t.size()) {
      const std::size_t n = space_at(t, from);
      if (n == 0) break;
      from += n;
    }
    return t.size() - from;
  }

  bool IsOpen(View name) const {
    for (const std::string_view open : m_open) {
      if (same_name(name, open)) return true;
    }
    return false;
  }

  // Adds a child of the element being read, as Xml_E::AddChild would.
  void AddChild(Xml_E&& child) {
    if (!child.m_name.empty()) {
      m_children.push_back(std::move(child));
      return;
    }
    for (Xml_E& grandchild : child.m_children) AddChild(std::move(grandchild));
  }

  void Report(std::size_t pos) {
    if (m_bar == nullptr || pos == npos || pos < m_reported + kReportStep) return;
    m_reported = pos;
    m_bar->SetBarCount(static_cast<std::uint32_t>(std::min<std::size_t>(pos, UINT32_MAX)));
  }

  View m_text;
  MessageMFC* m_bar;
  std::size_t m_reported = 0;
  bool m_refused = false;
  std::vector<Xml_E> m_children;  // of the open elements, innermost last
  std::vector<Xml_Attribute> m_attributes;
  std::vector<std::string_view> m_open;  // names of the open elements
  const XmlTake* m_take = nullptr;
  std::size_t m_noComment = npos;      // no "-->" from here on
  std::size_t m_noInstruction = npos;  // no "?>"
  std::size_t m_noCdata = npos;        // no "]]>"
};

Xml_E Load_xml_2018_12(const wchar_t* xml_file) {
  const Utf8File file(xml_file);
  return XmlScanner<char>(file.Text(), nullptr).Document();
}

Xml_E Load_xml_2018_12(const wchar_t* xml_file, const XmlTake& take) {
  const Utf8File file(xml_file);
  return XmlScanner<char>(file.Text(), nullptr, &take).Document();
}

Xml_E Parse_xml_utf8(std::string_view text, const XmlTake& take) {
  return XmlScanner<char>(text, nullptr, &take).Document();
}

Xml_E Parse_xml(const std::wstring& xml_str) {
  return XmlScanner<wchar_t>(xml_str, nullptr).Document();
}

Xml_E Parse_xml_element(const std::wstring& str, unsigned int* index, MessageMFC* bar) {
  unsigned int start = index != nullptr ? *index : 0;
  if (start >= str.size()) return Xml_E();
  std::size_t pos = start;
  XmlScanner<wchar_t> scanner(str, bar);
  Xml_E e = scanner.Piece(pos);
  const std::size_t lt = str.find(L'<', start);
  if (index != nullptr && lt != std::wstring::npos) {
    *index = static_cast<unsigned int>(pos > lt ? pos - 1 : lt);
  }
  return e;
}

std::wstring Parse_xml_tag(const std::wstring& str, unsigned int index_) {
  const std::size_t lt = str.find(L'<', index_);
  if (lt == std::wstring::npos) return {};
  const std::wstring_view text(str);
  return std::wstring(XmlScanner<wchar_t>(text, nullptr).TagName(lt));
}

Xml_E Parse_xml_attribute(const std::wstring& tag_attr) {
  Xml_E e;
  XmlScanner<wchar_t>(tag_attr, nullptr).Head(tag_attr, e);
  return e;
}

std::vector<std::wstring> Parse_attribute(const std::wstring& ta_str) {
  std::vector<std::wstring> tokens;
  const std::wstring_view text(ta_str);
  std::size_t i = 0;
  while (const std::optional<std::wstring_view> token = next_token(text, i)) {
    tokens.emplace_back(*token);
  }
  return tokens;
}

bool Parse_advance(const std::wstring& str, unsigned int* index, wchar_t sc) {
  if (index == nullptr || *index >= str.size()) return false;
  const std::size_t at = str.find(sc, *index);
  if (at == std::wstring::npos) return false;
  *index = static_cast<unsigned int>(at);
  return true;
}

bool xml_Is_comment(const std::wstring& str) { return is_comment_form(std::wstring_view(str)); }

wchar_t String_GetLast_TC(const std::wstring& str) { return str.empty() ? L'\0' : str.back(); }

bool File_Is_xml(const wchar_t* fileName) {
  const std::vector<char> head = ReadHead(fileName, 1024);
  if (head.empty()) return false;
  const std::string_view bytes(head.data(), head.size());
  if (platform::from_cp932(bytes.substr(0, bytes.find('\0'))).find(L"<?xml") !=
      std::wstring::npos) {
    return true;
  }
  std::size_t units = 0;
  while (units + 1 < bytes.size() && (bytes[units] != 0 || bytes[units + 1] != 0)) units += 2;
  if (platform::from_utf16le(bytes.substr(0, units)).find(L"<?xml") != std::wstring::npos) {
    return true;
  }
  // A large model file without markup is not read whole and checked.
  if (!MayHoldLessThan(fileName)) return false;
  return Utf8File(fileName).Text().find("<?xml") != std::string_view::npos;
}

std::wstring String_GetXmlRootName(const std::wstring& str) {
  const std::optional<std::wstring_view> name = XmlScanner<wchar_t>(str, nullptr).RootName();
  return name ? std::wstring(*name) : std::wstring();
}

std::wstring File_GetXmlRootName(const wchar_t* fileName) {
  if (!File_Is_xml(fileName)) return {};
  const Utf8File file(fileName);
  const std::optional<std::string_view> name = XmlScanner<char>(file.Text(), nullptr).RootName();
  return name ? FromUtf8(*name) : std::wstring();
}
