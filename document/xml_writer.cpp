#include "document/xml_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "document/utf8_text.h"
#include "foundation/open_file.h"
#include "foundation/progress.h"
#include "foundation/string_split.h"
#include "foundation/trace_log.h"
#include "platform/shared_file.h"

namespace {

constexpr std::string_view kDeclaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
constexpr std::string_view kTabs = "\t\t\t\t\t\t\t\t\t\t\t\t\t";  // the deepest indentation
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";         // U+FFFD
constexpr std::size_t kReportedChildren = 10;                     // fewer would get no bar
constexpr int kOpenWaitSeconds = 10;

std::string_view indentation(int depth) {
  return kTabs.substr(0, static_cast<std::size_t>(std::clamp<int>(depth, 0, kTabs.size())));
}

enum class Place { text, value, comment };

// What an ASCII character becomes in that place; nullptr keeps it.
const char* replacement_of(unsigned char c, Place place) {
  if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return kReplacement.data();  // no XML form
  if (place == Place::comment) return nullptr;
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '"':
      return "&quot;";
    case '\r':
      return "&#13;";
    case '\n':
      // A parser turns line breaks and TABs in a value into blanks.
      return place == Place::value ? "&#10;" : nullptr;
    case '\t':
      return place == Place::value ? "&#9;" : nullptr;
    default:
      return nullptr;
  }
}

// U+FFFE and U+FFFF, which XML cannot hold either.
bool is_noncharacter_at(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xEF && i + 2 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) == 0xBF &&
         (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE;
}

// For each place, the bytes that may need a replacement: the ASCII ones
// replacement_of changes and the lead byte of U+FFFE and U+FFFF. Large texts
// (the number arrays of model files) pass through a table look-up per byte.
struct AttentionTable {
  bool bytes[3][256] = {};
  constexpr AttentionTable() {
    for (const Place place : {Place::text, Place::value, Place::comment}) {
      for (int c = 0; c < 0x80; ++c) {
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') bytes[int(place)][c] = true;
      }
      bytes[int(place)][0xEF] = true;
      if (place == Place::comment) continue;
      for (const char c : {'&', '<', '>', '"', '\r'}) bytes[int(place)][int(c)] = true;
      if (place == Place::value) bytes[int(place)][int('\n')] = bytes[int(place)][int('\t')] = true;
    }
  }
};
constexpr AttentionTable kAttention;

// Sixteen bytes at once, in whatever vector registers the machine has.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// Whether one of the 16 bytes at p may need a replacement in text or in a
// value: a control character (TAB and LF kept in text), one of the four
// markup characters or a byte of a multi-byte character.
bool any_attention(const char* p, Place place) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  auto m = (v < 0x20) | (v == '"') | (v == '&') | (v == '<') | (v == '>') | (v >= 0x80);
  if (place == Place::text) m &= ~((v == '\t') | (v == '\n'));
  std::uint64_t half[2];
  std::memcpy(half, &m, sizeof half);
  return (half[0] | half[1]) != 0;
}

// The start of the first 16 bytes at or after from that may need a
// replacement; bytes before it need none. Long number lists pass through
// here 16 bytes at a time.
std::size_t skip_plain(std::string_view text, std::size_t from, Place place) {
  if (place == Place::comment) return from;
  while (text.size() - from >= 16 && !any_attention(text.data() + from, place)) from += 16;
  return from;
}

void append_escaped(std::string& out, std::string_view text, Place place) {
  const bool* attention = kAttention.bytes[int(place)];
  std::size_t run = 0;
  std::size_t plainEnd = 0;  // bytes from here on are looked at one by one
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i >= plainEnd) {
      i = skip_plain(text, i, place);
      plainEnd = i + 16;
      if (i >= text.size()) break;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (!attention[c]) continue;
    const char* replacement = nullptr;
    std::size_t length = 1;
    if (c < 0x80) {
      replacement = replacement_of(c, place);
    } else if (is_noncharacter_at(text, i)) {
      replacement = kReplacement.data();
      length = 3;
    }
    if (replacement == nullptr) continue;
    out.append(text, run, i - run);
    out += replacement;
    i += length - 1;
    run = i + 1;
  }
  out.append(text, run, text.size() - run);
}

// Comment text as a comment may hold it: every "--" broken by a TAB as
// SetComment breaks it, and a TAB after a last "-", which would run into the
// closing "-->".
void append_comment(std::string& out, std::string_view text) {
  const std::size_t from = out.size();
  append_escaped(out, text, Place::comment);
  for (std::size_t at = out.find("--", from); at != std::string::npos;
       at = out.find("--", at + 1)) {
    out[at + 1] = '\t';
  }
  if (out.size() > from && out.back() == '-') out += '\t';
}

// An element's text: escaped, or as it stands when it is markup.
void append_text(std::string& out, const Xml_E& e) {
  if (e.IsMarkup()) {
    out += e.GetTextUtf8();
  } else {
    append_escaped(out, e.GetTextUtf8(), Place::text);
  }
}

// The start of an opening tag: "<", the name, a TAB, and every attribute
// followed by a TAB; put_value puts a value's escaped form into out.
template <typename PutValue>
void append_tag_head(std::string& out, const Xml_E& e, PutValue put_value) {
  out += '<';
  out += e.GetNameUtf8();
  out += '\t';
  for (const Xml_Attribute& attribute : e.GetAttributes()) {
    out += attribute.GetNameUtf8();
    out += "=\"";
    put_value(attribute.GetValueUtf8());
    out += "\"\t";
  }
}

void append_tag_head(std::string& out, const Xml_E& e) {
  append_tag_head(out, e, [&out](std::string_view v) { append_escaped(out, v, Place::value); });
}

// Whether the text goes out as it stands in that place.
bool is_plain(std::string_view text, Place place) {
  const bool* attention = kAttention.bytes[int(place)];
  for (std::size_t i = skip_plain(text, 0, place); i < text.size(); ++i) {
    if (attention[static_cast<unsigned char>(text[i])]) return false;
  }
  return true;
}

// Where the lines of a tree go. Each entry is put into out() and ended by
// end_entry().
class LineSink {
 public:
  virtual ~LineSink() = default;
  std::string& out() { return m_out; }
  virtual void end_entry() = 0;
  // An element's text into out().
  virtual void text(const Xml_E& e) { append_text(m_out, e); }
  // The start of an element's opening tag into out().
  virtual void tag_head(const Xml_E& e) { append_tag_head(m_out, e); }

 protected:
  std::string m_out;
};

// Lines into a file, CR LF after each, written in large blocks.
class FileSink : public LineSink {
 public:
  explicit FileSink(platform::SharedFile& file) : m_file(file) {}

  void end_entry() override {
    m_out += "\r\n";
    if (m_out.size() >= kBlock) flush();
  }

  // A long text or value (the number lists of a large model) goes out in
  // blocks as it is escaped: it is not gathered whole a second time.
  void text(const Xml_E& e) override { put(e.GetTextUtf8(), e.IsMarkup(), Place::text); }

  void tag_head(const Xml_E& e) override {
    append_tag_head(m_out, e, [this](std::string_view v) { put(v, false, Place::value); });
  }

  // Writes what is left and finishes the file; true when every write did.
  bool finish() {
    flush();
    return m_file.close();
  }

 private:
  static constexpr std::size_t kBlock = 1 << 20;

  void flush() {
    m_file.write(m_out);  // a failure makes close() report false
    m_out.clear();
  }

  // Blocks cut before an ASCII byte, so that no character is split. A
  // block that needs no replacement is written from where it is.
  void put(std::string_view text, bool markup, Place place) {
    std::size_t from = 0;
    while (text.size() - from > kBlock) {
      std::size_t cut = from + kBlock;
      while (cut > from && static_cast<unsigned char>(text[cut]) >= 0x80) --cut;
      if (cut == from) break;
      const std::string_view piece = text.substr(from, cut - from);
      if (markup || is_plain(piece, place)) {
        flush();
        m_file.write(piece);
      } else {
        append_escaped(m_out, piece, place);
        flush();
      }
      from = cut;
    }
    const std::string_view rest = text.substr(from);
    if (markup) {
      m_out += rest;
    } else {
      append_escaped(m_out, rest, place);
    }
  }

  platform::SharedFile& m_file;
};

// The entries as wide strings without line ends.
class EntrySink : public LineSink {
 public:
  void end_entry() override {
    m_entries.push_back(FromUtf8(m_out));
    m_out.clear();
  }
  std::vector<std::wstring> take() { return std::move(m_entries); }

 private:
  std::vector<std::wstring> m_entries;
};

// The entries joined by CR LF into one text.
class JoinSink : public LineSink {
 public:
  void end_entry() override { m_out += "\r\n"; }
  std::string take() {
    if (!m_out.empty()) m_out.resize(m_out.size() - 2);  // no line end after the last
    return std::move(m_out);
  }
};

void write_element(LineSink& sink, const Xml_E& e, int depth);

void write_comment(LineSink& sink, const Xml_E& e, int depth) {
  std::string& out = sink.out();
  out += indentation(depth);
  out += "<!--";
  append_comment(out, e.GetTextUtf8());
  out += "-->";
  if (e.GetChildCount() > 0) {
    // The children, commented out below the comment.
    out += "\r\n";
    out += indentation(depth);
    out += "<!--";
    JoinSink inner;
    for (const Xml_E& child : e.GetChildren()) write_element(inner, child, depth + 1);
    const std::string lines = inner.take();
    if (!lines.empty()) {
      out += "\r\n";
      append_comment(out, lines);
      out += "\r\n";
    }
    out += indentation(depth + 1);
    out += "-->";
  }
  sink.end_entry();
}

void write_element(LineSink& sink, const Xml_E& e, int depth) {
  const std::string& name = e.GetNameUtf8();
  if (name.empty()) return;
  if (e.IsComment()) return write_comment(sink, e, depth);
  sink.out() += indentation(depth);
  sink.tag_head(e);
  std::string& out = sink.out();
  if (e.GetTextUtf8().empty() && e.GetChildCount() == 0) {
    out += "/>";
    return sink.end_entry();
  }
  out += '>';
  sink.text(e);
  if (e.GetChildCount() == 0) {
    out += "</";
    out += name;
    out += '>';
    return sink.end_entry();
  }
  sink.end_entry();
  std::optional<MessageMFC> reporter;
  if (e.GetChildren().size() >= kReportedChildren) {
    reporter.emplace(L"Xml_Out::CreateElement ...", ProgressMaxOf(e.GetChildren().size()));
  }
  for (const Xml_E& child : e.GetChildren()) {
    if (reporter) reporter->SetBarInc();
    write_element(sink, child, depth + 1);
  }
  // The closing tag stands at the depth of the children.
  std::string& tail = sink.out();
  tail += indentation(depth + 1);
  tail += "</";
  tail += name;
  tail += '>';
  sink.end_entry();
}

void append_text_form(std::string& out, const Xml_E& e);

// The children's text forms with a TAB between each two.
void append_children_text(std::string& out, const Xml_E& e) {
  bool first = true;
  for (const Xml_E& child : e.GetChildren()) {
    if (!first) out += '\t';
    first = false;
    append_text_form(out, child);
  }
}

void append_text_form(std::string& out, const Xml_E& e) {
  const bool hasText = !e.GetTextUtf8().empty();
  if (e.GetNameUtf8().empty()) {
    return hasText ? append_text(out, e) : append_children_text(out, e);
  }
  if (e.IsComment()) {
    out += "<!--";
    append_comment(out, e.GetTextUtf8());
    out += "-->";
    if (e.GetChildCount() > 0) {
      std::string children;
      append_children_text(children, e);
      out += "\r\n<!--";
      append_comment(out, children);
      out += "-->";
    }
    return;
  }
  append_tag_head(out, e);
  if (hasText) {
    out += '>';
    append_text(out, e);
  }
  // The separator goes in first and out again when the children give no text.
  const std::size_t separator = out.size();
  out += hasText ? "\t\t" : ">\t\t";
  const std::size_t children = out.size();
  append_children_text(out, e);
  const bool hasChildrenText = out.size() > children;
  if (!hasChildrenText) out.resize(separator);
  if (!hasText && !hasChildrenText) {
    out += "/>";
    return;
  }
  if (hasChildrenText) out += '\t';
  out += "</";
  out += e.GetNameUtf8();
  out += '>';
}

}  // namespace

std::wstring Xml_E::ToText() const {
  std::string out;
  append_text_form(out, *this);
  return FromUtf8(out);
}

std::wstring Xml_E::Child_ToText() const {
  std::string out;
  append_children_text(out, *this);
  return FromUtf8(out);
}

bool Xml_Out::ExportI(const Xml_E& elements, const wchar_t* xmlName) {
  q_Trace(L"Xml_Out::ExportI");
  platform::SharedFile file = Open_File(xmlName, L"wb", Open_WriteWait(xmlName, kOpenWaitSeconds));
  if (!file) return false;
  FileSink sink(file);
  sink.out() += kDeclaration;
  sink.end_entry();
  write_element(sink, elements, 0);
  const bool written = sink.finish();
  q_Trace(written ? L"End Xml_Out::ExportI" : L"Xml_Out::ExportI failed");
  return written;
}

std::vector<std::wstring> Xml_Out::CreateElement(const Xml_E& elements, int indent) {
  EntrySink sink;
  write_element(sink, elements, indent);
  return sink.take();
}

bool Xml_Out::AddComment(Xml_E& xml_e, const std::vector<std::wstring>& cmt_ary) {
  for (const std::wstring& line : cmt_ary) {
    Xml_E comment;
    comment.SetComment(line);
    xml_e.AddChild(std::move(comment));
  }
  return true;
}

bool Xml_Out::AddComment(Xml_E& xml_e, const wchar_t* comment) {
  return AddComment(xml_e, String_SplitLine(comment, true));
}

bool Xml_Out::SetComment(Xml_E* xml_e, const wchar_t* comment) {
  if (xml_e == nullptr) return true;
  Xml_E fresh;
  fresh.SetComment(comment);
  *xml_e = std::move(fresh);
  return true;
}
