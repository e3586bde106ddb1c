// The output side of the text formats: text is gathered as UTF-8
// bytes and handed to the file in large blocks. The file is replaced only
// when every block, the flush and the close succeeded; a writer that stops
// early, or fails, leaves the old file as it was.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <omp.h>

#include "platform/shared_file.h"

// Text being gathered as UTF-8 bytes, with the number forms the writers
// use.
class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = default;
  TextBuffer& operator=(const TextBuffer&) = default;
  virtual ~TextBuffer() = default;

  TextBuffer& operator<<(std::string_view s) {
    m_bytes.append(s);
    return *this;
  }
  TextBuffer& operator<<(char c) {
    m_bytes.push_back(c);
    return *this;
  }
  // Wide text as UTF-8, cut at a NUL character as the line writer does.
  TextBuffer& Wide(std::wstring_view s);
  // Fixed notation with at most p decimals, trailing zeros and a bare point
  // removed (To_tstring_rz).
  TextBuffer& Rz(double v, int p);
  TextBuffer& Int(std::int64_t v);
  // Lower-case hexadecimal, zero-padded to eight digits.
  TextBuffer& Hex8(std::uint32_t v);
  // Lower-case hexadecimal without padding.
  TextBuffer& Hex(std::uint32_t v);
  // CR LF.
  TextBuffer& End() {
    m_bytes.append("\r\n");
    LineEnded();
    return *this;
  }
  // Whole lines, each ended by CR LF.
  TextBuffer& Lines(std::string_view text) {
    m_bytes.append(text);
    LineEnded();
    return *this;
  }
  // Drops the blanks at the end of the text (of the line being written).
  void TrimLineEnd();

  std::string& Bytes() { return m_bytes; }

 protected:
  // Called after every line end.
  virtual void LineEnded() {}

 private:
  std::string m_bytes;
};

class TextOut : public TextBuffer {
 public:
  // Opens the file the way every text writer of the suite does (waiting up
  // to 10 seconds for another program that holds it); withMark starts the
  // text with EF BB BF.
  TextOut(const std::wstring& path, bool withMark);
  TextOut(const TextOut&) = delete;
  TextOut& operator=(const TextOut&) = delete;
  // A writer that did not call Close leaves the old file.
  ~TextOut() override = default;

  bool IsOpen() const { return m_file.is_open(); }

  // Lines of n items: each(buffer, i) writes the lines of item i. Blocks of
  // items are formatted on all processors and written in order.
  template <typename Each>
  void Items(std::size_t n, Each each);
  // The most items a block of Items holds.
  static constexpr std::size_t kItemsPerTask = 2048;
  // The same a block at a time: block(buffer, from, to) writes the lines of
  // items [from, to), at most `items` of them (a writer whose lines repeat
  // within a block makes its blocks long).
  template <typename Block>
  void Blocks(std::size_t n, Block block, std::size_t items = kItemsPerTask);

  // Writes what is left and makes it safe on disk, leaving only the
  // replacement of the file to Close; true only when every step succeeded.
  // Nothing may be added afterwards.
  bool Finish();
  // Finishes the text when that was not done and replaces the file; true
  // only when every step succeeded.
  bool Close();

 private:
  static constexpr std::size_t kBlock = 1 << 20;
  static constexpr std::size_t kDirect = 1 << 16;
  // Blocks go to the file only at line ends, so that TrimLineEnd always
  // sees the whole line.
  void LineEnded() override {
    if (Bytes().size() >= kBlock) Flush();
  }
  void Flush();
  void Append(std::string& bytes);
  // Items [from, to) of n formatted by format(buffer, from, to) in blocks
  // on all processors, while one more thread writes the finished blocks in
  // order; a block waits for room among a few buffers per processor, so
  // the formatted text stays small. Every wait sleeps: on a busy machine
  // a spinning wait takes the processor from the thread waited for.
  void FormatInOrder(std::size_t n, std::size_t items,
                     const std::function<void(TextBuffer&, std::size_t, std::size_t)>& format);

  platform::SharedFile m_file;
  bool m_failed = false;
  bool m_finished = false;
};

template <typename Each>
void TextOut::Items(std::size_t n, Each each) {
  Blocks(n, [&each](TextBuffer& b, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) each(b, i);
  });
}

template <typename Block>
void TextOut::Blocks(std::size_t n, Block block, std::size_t items) {
  if (n <= items || omp_in_parallel() || omp_get_max_threads() < 2) {
    for (std::size_t from = 0; from < n; from += items) {
      block(static_cast<TextBuffer&>(*this), from, std::min(from + items, n));
    }
    return;
  }
  FormatInOrder(n, items, block);
}

// A name or path as it may stand in a line of a text file: control
// characters (a line break would start a line of its own) become '_'; with
// quoted set, so does a double quote, which would end the quoted text.
std::wstring LineSafe(std::wstring_view text, bool quoted);
