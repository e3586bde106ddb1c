/*
 * Gathers formatted text as bytes and passes it to a file in large blocks. Small pieces collect in
 * one buffer that is flushed at a line end once it is large enough, while long item lists are
 * formatted in parallel and appended by a single writer thread in item order. A failed open or
 * write sets a flag that stops later writes, so callers learn of it from Finish or Close.
 */
#include "formats/support/text_out.h"

#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "document/utf8_text.h"
#include "formats/support/fixed_text.h"
#include "foundation/number_text.h"
#include "foundation/open_file.h"

namespace {
constexpr int kWaitSeconds = 10;
}  // namespace

TextOut::TextOut(const std::wstring& path, bool withMark)
    : m_file(Open_File(path.c_str(), L"wb", Open_WriteWait(path.c_str(), kWaitSeconds))) {
  // The extra quarter leaves room for the line that crosses kBlock, since the flush waits for its
  // end.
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
  m_bytes.append(text, Put_rz_fast(text, v, p));
  return *this;
}

TextBuffer& TextBuffer::Int(std::int64_t v) {
  // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
  // room.
  char text[24];
  m_bytes.append(text, std::to_chars(text, text + sizeof text, v).ptr);
  return *this;
}

TextBuffer& TextBuffer::Hex8(std::uint32_t v) {
  char text[8];
  // Fills from the right, lowest four bits first: 0x1A2B gives "00001a2b".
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

// The bytes are dropped even after a failure, so a failed output does not keep growing in memory.
void TextOut::Flush() {
  if (!m_failed && !(m_file.is_open() && m_file.write(Bytes()))) m_failed = true;
  Bytes().clear();
}

void TextOut::Append(std::string& bytes) {
  // A large block goes to the file as it is, after what was gathered
  // before it; small ones are gathered.
  if (bytes.size() >= kDirect) {
    Flush();
    if (!m_failed && !(m_file.is_open() && m_file.write(bytes))) m_failed = true;
  } else {
    if (Bytes().size() + bytes.size() >= kBlock) Flush();
    Bytes().append(bytes);
  }
  bytes.clear();
}

void TextOut::FormatInOrder(
    std::size_t n, std::size_t items,
    const std::function<void(TextBuffer&, std::size_t, std::size_t)>& format) {
  // Rounds up: 5000 items in blocks of 2048 make 3 blocks, the last holding items 4096 to 4999.
  const std::size_t blocks = (n + items - 1) / items;
  const std::size_t room = 2 * std::size_t(omp_get_max_threads());
  // Buffer k % room holds block k; the writer waits for the block it is
  // at, and a formatter for its buffer to be written out. Each wakes only
  // the one thread that may go on.
  struct Buffer {
    TextBuffer text;
    std::size_t block = 0;  // the block it may take next
    bool full = false;
    std::condition_variable emptied;
  };
  std::vector<Buffer> buffers(room);
  for (std::size_t i = 0; i < room; ++i) buffers[i].block = i;
  std::mutex lock;
  std::condition_variable filled;

  // Until the join this thread alone appends to the output, so m_file and the gathered bytes need
  // no lock.
  std::thread writer([&] {
    for (std::size_t k = 0; k < blocks; ++k) {
      Buffer& b = buffers[k % room];
      {
        std::unique_lock<std::mutex> hold(lock);
        filled.wait(hold, [&] { return b.full; });
      }
      // Runs without the lock: while full is set, no formatter touches this buffer.
      Append(b.text.Bytes());
      {
        const std::lock_guard<std::mutex> hold(lock);
        b.full = false;
        // With 8 buffers, buffer 3 serves blocks 3, 11, 19 and so on.
        b.block = k + room;
      }
      b.emptied.notify_one();
    }
  });
  const std::int64_t count = std::int64_t(blocks);
#pragma omp parallel for schedule(dynamic, 1)
  for (std::int64_t t = 0; t < count; ++t) {
    const std::size_t k = std::size_t(t);
    Buffer& b = buffers[k % room];
    {
      std::unique_lock<std::mutex> hold(lock);
      b.emptied.wait(hold, [&] { return b.block == k; });
    }
    const std::size_t from = k * items;
    format(b.text, from, std::min(from + items, n));
    {
      const std::lock_guard<std::mutex> hold(lock);
      b.full = true;
    }
    filled.notify_one();
  }
  writer.join();
}

bool TextOut::Finish() {
  if (!m_finished) {
    Flush();
    m_finished = true;
    // After an earlier failure finish_content is not tried; a repeated call just returns the first
    // result.
    if (m_failed || !m_file.finish_content()) m_failed = true;
  }
  return !m_failed;
}

bool TextOut::Close() {
  if (!Finish() || !m_file.close()) {
    m_file.abandon();
    return false;
  }
  return true;
}

std::wstring LineSafe(std::wstring_view text, bool quoted) {
  std::wstring out(text);
  for (wchar_t& c : out) {
    // Where wchar_t is signed, the test against 0 keeps negative values from counting as control
    // characters.
    if ((c >= 0 && c < 0x20) || c == 0x7F || (quoted && c == L'"')) c = L'_';
  }
  return out;
}
