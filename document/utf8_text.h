// UTF-8 as the XML tree holds it: wide text in and out, validity checks, and
// a text file read into UTF-8 bytes with the same encoding detection as
// LoadText, without making a wide copy of the whole file.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mapped_file.h"

// Appends the UTF-8 form of one character; a value that is no Unicode
// character becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);
// Appends the UTF-8 form of a wide text.
void AppendUtf8(std::string& out, std::wstring_view text);
std::string ToUtf8(std::wstring_view text);
std::string ToUtf8(const wchar_t* text);  // null is the empty text
// Malformed sequences become U+FFFD.
std::wstring FromUtf8(std::string_view bytes);

// True for well-formed UTF-8 (no overlong forms, surrogates or values beyond
// U+10FFFF).
bool IsValidUtf8(std::string_view bytes);
// The bytes when they are valid UTF-8, else a copy with U+FFFD in place of
// every malformed sequence.
std::string ValidUtf8(std::string bytes);

// The text of a file as valid UTF-8, decoded as LoadText decodes it: a
// byte-order mark (UTF-8, UTF-16 or UTF-32, either order) decides and is
// dropped; without one the bytes are UTF-8 when they read as such, else code
// page 932. Like LoadText, the text ends at its first NUL character (UTF-32
// drops NUL characters instead). A missing or unreadable file is empty.
class Utf8File {
 public:
  // Mapped: UTF-8 text is read where the file is mapped, which touches no
  // fresh memory for it, but leaves none behind for what the reader makes
  // next either; for a reader whose file is far larger than its model.
  enum class Read { into_memory, mapped };
  explicit Utf8File(const wchar_t* pathName, Read read = Read::into_memory);
  // The same for a file's bytes already in memory.
  explicit Utf8File(std::vector<char> bytes);
  Utf8File(const Utf8File&) = delete;
  Utf8File& operator=(const Utf8File&) = delete;

  std::string_view Text() const { return m_text; }
  // The same text to change in place, for a reader that blanks out the
  // parts it has read by itself before the XML reader sees the rest.
  std::span<char> MutableText() {
    // An empty text may stand in no buffer (an empty file has none).
    if (m_text.empty()) return {};
    char* base = !m_mapped.empty()     ? m_mapped.bytes().data()
                 : m_converted.empty() ? m_bytes.data()
                                       : m_converted.data();
    return {base + (m_text.data() - base), m_text.size()};
  }
  // Gives back the memory of a piece of the text that the reader has done
  // with, where the text lies in the mapped file. Read again, the piece
  // comes back from the file: only for a piece that was not changed.
  void ReleaseRead(std::string_view part) {
    if (!m_mapped.empty()) m_mapped.Release({part.data(), part.size()});
  }

 private:
  // The text of m_bytes: as it stands where it is UTF-8 (a fraction of the
  // cost of the detection, which would find the same), else converted.
  void Decode();
  // The text of m_bytes that is not UTF-8 as it stands.
  void Convert();

  platform::MappedFile m_mapped;  // the file, when its UTF-8 text is read there
  std::vector<char> m_bytes;      // the file as read
  std::string m_converted;        // its text, when it had to be converted
  std::string_view m_text;        // into one of the three
};
