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
  m_buffer.reserve(kBlock + (kBlock >> 2));
  if (withMark) m_buffer.append("\xEF\xBB\xBF");
}

TextOut& TextOut::Wide(std::wstring_view s) {
  const std::size_t nul = s.find(L'\0');
  if (nul != std::wstring_view::npos) s = s.substr(0, nul);
  AppendUtf8(m_buffer, s);
  return *this;
}

TextOut& TextOut::Rz(double v, int p) {
  char text[kPutRzRoom];
  m_buffer.append(text, Put_rz(text, v, p));
  return *this;
}

TextOut& TextOut::Int(std::int64_t v) {
  char text[24];
  m_buffer.append(text, std::to_chars(text, text + sizeof text, v).ptr);
  return *this;
}

TextOut& TextOut::Hex8(std::uint32_t v) {
  char text[8];
  for (int i = 7; i >= 0; --i, v >>= 4) text[i] = "0123456789abcdef"[v & 15];
  m_buffer.append(text, 8);
  return *this;
}

TextOut& TextOut::Hex(std::uint32_t v) {
  char text[8];
  m_buffer.append(text, std::to_chars(text, text + sizeof text, v, 16).ptr);
  return *this;
}

void TextOut::TrimLineEnd() {
  while (!m_buffer.empty() && m_buffer.back() == ' ') m_buffer.pop_back();
}

void TextOut::Flush() {
  if (!m_failed && !(m_file.is_open() && m_file.write(m_buffer))) m_failed = true;
  m_buffer.clear();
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
    if ((c >= 0 && c < 0x20) || c == 0x7F || (quoted && c == L'"')) c = L'_';
  }
  return out;
}
