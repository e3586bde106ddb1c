// Reading the text model formats from their bytes: the file as UTF-8 (read
// once, converted only when it is in another encoding), lines and words as
// views into it, and numbers read in place. Wide text is made only for what
// a model keeps (names, texture references).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "document/utf8_text.h"

namespace text_scan {

// The whole file as UTF-8 text, read into the heap; empty for a missing or
// unreadable file. A mapped file would cost a fault for every page on its
// first reading (on a virtual machine more than the read into the heap's
// huge pages), and the heap's memory is taken again by the model made of it.
class ModelText {
 public:
  explicit ModelText(const std::wstring& path);
  ModelText(const ModelText&) = delete;
  ModelText& operator=(const ModelText&) = delete;

  std::string_view Text() const { return m_file ? m_file->Text() : std::string_view(); }

 private:
  std::unique_ptr<Utf8File> m_file;
};

// Lines of a text: CR LF, LF and a lone CR each end one; the last line
// needs no end.
class Lines {
 public:
  explicit Lines(std::string_view text) : m_rest(text) {}
  // The next line without its end; false after the last.
  bool Next(std::string_view* line);
  // What has not been returned yet.
  std::string_view Rest() const { return m_rest; }

 private:
  std::string_view m_rest;
  bool m_done = false;
};

// The text cut at line ends into pieces of about a mebibyte (the last
// one shorter), for reading on several processors: Lines reads the lines
// of the pieces one after another as it reads the whole text's.
std::vector<std::string_view> LinePieces(std::string_view text);

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view TrimLeft(std::string_view s);
std::string_view TrimRight(std::string_view s);
std::string_view Trim(std::string_view s);

// The next word of *rest at blanks, TABs, CRs and LFs; *rest moves past it.
// Empty when none is left.
std::string_view NextWord(std::string_view* rest);
// The same, where a word that begins with a double quote or an apostrophe
// runs to the next same quote and from there to the next separator, quotes
// kept; without a closing quote it runs to the end.
std::string_view NextQuotedWord(std::string_view* rest);

// The leading number as the C library reads it (leading white space, sign,
// digits, point, exponent); 0 when the text does not begin with one.
double ReadDouble(std::string_view s);
// A leading signed decimal integer, limited to 32 bits; 0 when there is none.
std::int32_t ReadInt(std::string_view s);
// The same of a text that starts without blanks; *rest moves past the sign
// and digits read.
std::int32_t ReadLeadingInt(std::string_view* rest);
// A leading unsigned decimal integer as strtoul reads it (a minus sign
// negates); limited to 64 bits.
std::uint64_t ReadUnsigned(std::string_view s);

// Enclosing quote pairs (double quote or apostrophe) removed while any are
// left, as QuotM_Del_All does.
std::string_view Unquote(std::string_view s);

// Wide text of UTF-8 bytes.
std::wstring Wide(std::string_view utf8);

}  // namespace text_scan
