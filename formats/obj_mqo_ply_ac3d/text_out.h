// The output side of the text model formats: text is gathered as UTF-8
// bytes and handed to the file in large blocks. The file is replaced only
// when every block, the flush and the close succeeded; a writer that stops
// early, or fails, leaves the old file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/shared_file.h"

class TextOut {
 public:
  // Opens the file the way every text writer of the suite does (waiting up
  // to 10 seconds for another program that holds it); withMark starts the
  // text with EF BB BF.
  TextOut(const std::wstring& path, bool withMark);
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;
  // A writer that did not call Close leaves the old file.
  ~TextOut() = default;

  bool IsOpen() const { return m_file.is_open(); }

  TextOut& operator<<(std::string_view s) {
    m_buffer.append(s);
    return *this;
  }
  TextOut& operator<<(char c) {
    m_buffer.push_back(c);
    return *this;
  }
  // Wide text as UTF-8, cut at a NUL character as the line writer does.
  TextOut& Wide(std::wstring_view s);
  // Fixed notation with at most p decimals, trailing zeros and a bare point
  // removed (To_tstring_rz).
  TextOut& Rz(double v, int p);
  TextOut& Int(std::int64_t v);
  // Lower-case hexadecimal, zero-padded to eight digits.
  TextOut& Hex8(std::uint32_t v);
  // Lower-case hexadecimal without padding.
  TextOut& Hex(std::uint32_t v);
  // CR LF. Blocks go to the file only at line ends, so that TrimLineEnd
  // always sees the whole line.
  TextOut& End() {
    m_buffer.append("\r\n");
    if (m_buffer.size() >= kBlock) Flush();
    return *this;
  }
  // Drops trailing blanks of the line being written (back to the last line
  // end in the buffer).
  void TrimLineEnd();

  // Writes what is left and replaces the file; true only when every step
  // succeeded.
  bool Close();

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  void Flush();

  platform::SharedFile m_file;
  std::string m_buffer;
  bool m_failed = false;
};

// A name or path as it may stand in a line of a text file: control
// characters (a line break would start a line of its own) become '_'; with
// quoted set, so does a double quote, which would end the quoted text.
std::wstring LineSafe(std::wstring_view text, bool quoted);
