// The output side of the VRML writers: text gathered as UTF-8 bytes and
// handed to the file in large blocks. The file is replaced only when every
// block, the flush and the close succeeded; a writer that fails leaves the
// old file as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/shared_file.h"

class TextSink {
 public:
  // Opens the file as the suite's text writers do (waiting up to 10 seconds
  // for another program that holds it).
  explicit TextSink(const std::wstring& path);
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  bool IsOpen() const { return m_file.is_open(); }

  TextSink& operator<<(std::string_view s) {
    m_buffer.append(s);
    return *this;
  }
  TextSink& operator<<(char c) {
    m_buffer.push_back(c);
    return *this;
  }
  // Wide text as UTF-8.
  TextSink& Wide(std::wstring_view s);
  // Fixed notation with at most p decimals, trailing zeros and a bare point
  // removed.
  TextSink& Rz(double v, int p);
  TextSink& Int(std::int64_t v);
  // CR LF; a full block goes to the file.
  TextSink& End() {
    m_buffer.append("\r\n");
    if (m_buffer.size() >= kBlock) Flush();
    return *this;
  }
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
