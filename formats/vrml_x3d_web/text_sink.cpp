/*
 * Text gathers in m_buffer and reaches the file only through Flush, which End calls at a full
 * block and Close for the rest. After a failed write m_failed stays set, later blocks are dropped,
 * and Close returns false.
 */
#include "formats/vrml_x3d_web/text_sink.h"

#include <charconv>

#include "document/utf8_text.h"
#include "foundation/number_text.h"
#include "foundation/open_file.h"

TextSink::TextSink(const std::wstring& path) : m_file(Open_File(path.c_str(), L"wb", 10)) {
  // The extra quarter block takes the line that crosses kBlock before End flushes, without a
  // reallocation.
  m_buffer.reserve(kBlock + (kBlock >> 2));
}

TextSink& TextSink::Wide(std::wstring_view s) {
  AppendUtf8(m_buffer, s);
  return *this;
}

TextSink& TextSink::Rz(double v, int p) {
  char text[kPutRzRoom];
  m_buffer.append(text, Put_rz(text, v, p));
  return *this;
}

TextSink& TextSink::Int(std::int64_t v) {
  char text[24];
  m_buffer.append(text, std::to_chars(text, text + sizeof text, v).ptr);
  return *this;
}

void TextSink::Flush() {
  if (!m_failed && !m_file.write(m_buffer)) m_failed = true;
  m_buffer.clear();
}

bool TextSink::Close() {
  if (!m_file.is_open()) return false;
  Flush();
  const bool closed = m_file.close();
  return closed && !m_failed;
}
