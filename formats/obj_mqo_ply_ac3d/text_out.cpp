/*
 * Gathers formatted text in a memory buffer and passes it to the output file in blocks. The first
 * failed write sets m_failed; from then on text is still formatted but dropped, and the failure
 * shows in Close's result, so a writer has to end with Close and check it.
 */
#include "formats/obj_mqo_ply_ac3d/text_out.h"

#include <charconv>

#include "document/utf8_text.h"
#include "foundation/number_text.h"
#include "foundation/open_file.h"

namespace {
constexpr int kWaitSeconds = 10;
}  // namespace

TextOut::TextOut(const std::wstring& path, bool withMark)
    : m_file(Open_File(path.c_str(), L"wb", kWaitSeconds)) {
  // The extra quarter leaves room for the line that carries the buffer past kBlock before it is
  // flushed, so the buffer seldom has to grow.
  Bytes().reserve(kBlock + (kBlock >> 2));
  if (withMark) Bytes().append("\xEF\xBB\xBF");
}

TextBuffer& TextBuffer::Wide(std::wstring_view s) {
  const std::size_t nul = s.find(L'\0');
  if (nul != std::wstring_view::npos) s = s.substr(0, nul);
  AppendUtf8(m_bytes, s);
  return *this;
}

TextBuffer& TextBuffer::Rz(double v, int p) {
  char text[kPutRzRoom];
  m_bytes.append(text, Put_rz(text, v, p));
  return *this;
}

TextBuffer& TextBuffer::Int(std::int64_t v) {
  char text[24];
  m_bytes.append(text, std::to_chars(text, text + sizeof text, v).ptr);
  return *this;
}

TextBuffer& TextBuffer::Hex8(std::uint32_t v) {
  char text[8];
  // Filled from the last digit backwards, so 0x1A2 becomes 000001a2.
  for (int i = 7; i >= 0; --i, v >>= 4) text[i] = "0123456789abcdef"[v & 15];
  m_bytes.append(text, 8);
  return *this;
}

TextBuffer& TextBuffer::Hex(std::uint32_t v) {
  char text[8];
  m_bytes.append(text, std::to_chars(text, text + sizeof text, v, 16).ptr);
  return *this;
}

void TextBuffer::TrimLineEnd() {
  while (!m_bytes.empty() && m_bytes.back() == ' ') m_bytes.pop_back();
}

void TextOut::Flush() {
  if (!m_failed && !(m_file.is_open() && m_file.write(Bytes()))) m_failed = true;
  Bytes().clear();
}

void TextOut::Append(std::string& bytes) {
  // What is already gathered goes out first to keep the order; a large text is then written
  // directly instead of being copied.
  if (Bytes().size() + bytes.size() >= kBlock) Flush();
  if (bytes.size() >= kBlock) {
    if (!m_failed && !(m_file.is_open() && m_file.write(bytes))) m_failed = true;
  } else {
    Bytes().append(bytes);
  }
  bytes.clear();
}

bool TextOut::Close() {
  Flush();
  if (m_failed || !m_file.close()) {
    m_file.abandon();
    return false;
  }
  return true;
}

std::wstring LineSafe(std::wstring_view text, bool quoted) {
  std::wstring out(text);
  for (wchar_t& c : out) {
    // wchar_t may be signed, so without the test for c >= 0 a negative value would count as a
    // control character.
    if ((c >= 0 && c < 0x20) || c == 0x7F || (quoted && c == L'"')) c = L'_';
  }
  return out;
}
