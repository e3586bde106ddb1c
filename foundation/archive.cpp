/*
 * Turns integers, doubles and strings into little-endian bytes in one growing buffer, and back
 * again through a read position. Each fixed-size read passes through Take, which checks the
 * remaining length before the position moves; each write passes through CanStore. Both set the
 * same sticky failed flag, so a record can be processed without testing every call. The signed and
 * double forms reuse the unsigned conversions. Load fills the buffer from a file and Save hands it
 * back, so values must be read in the order they were written.
 */
#include "foundation/archive.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "foundation/charset.h"
#include "foundation/file_ops.h"
#include "foundation/text_file.h"

namespace {

// The tag that marks a UTF-16 string, and the escapes of longer lengths.
constexpr std::uint8_t kLengthEscape = 0xFF;
constexpr std::uint16_t kUnicodeTag = 0xFFFE;
// An all-ones length field means that the length follows in the next wider field.
constexpr std::uint16_t kLength32 = 0xFFFF;
constexpr std::uint32_t kLength64 = 0xFFFFFFFF;

template <typename T>
T from_le(const char* p) {
  T v = 0;
  // The cast through uint8_t stops a signed char from sign-extending: byte 0x80 must add 0x80, not
  // set the higher bits too. Shifting also makes the result independent of the host's byte order.
  for (std::size_t i = 0; i < sizeof v; ++i) v |= T(std::uint8_t(p[i])) << (8 * i);
  return v;
}

template <typename T>
void append_le(std::vector<char>& out, T v) {
  for (std::size_t i = 0; i < sizeof v; ++i) out.push_back(char(std::uint8_t(v >> (8 * i))));
}

}  // namespace

Archive::Archive(bool loading, std::vector<char> bytes, std::wstring filePath)
    : loading(loading), bytes(std::move(bytes)), filePath(std::move(filePath)) {}

Archive Archive::ForLoading(std::vector<char> bytes, std::wstring filePath) {
  return Archive(true, std::move(bytes), std::move(filePath));
}

Archive Archive::ForStoring(std::wstring filePath) {
  return Archive(false, {}, std::move(filePath));
}

bool Archive::Take(std::size_t n) {
  // position never exceeds bytes.size(), so the subtraction cannot wrap, whereas position + n
  // could for a huge n.
  if (failed || !loading || bytes.size() - position < n) {
    failed = true;
    return false;
  }
  return true;
}

std::uint8_t Archive::ReadU8() {
  if (!Take(1)) return 0;
  return std::uint8_t(bytes[position++]);
}

std::uint16_t Archive::ReadU16() {
  if (!Take(2)) return 0;
  const auto v = from_le<std::uint16_t>(bytes.data() + position);
  position += 2;
  return v;
}

std::int32_t Archive::ReadI32() { return std::int32_t(ReadU32()); }

std::uint32_t Archive::ReadU32() {
  if (!Take(4)) return 0;
  const auto v = from_le<std::uint32_t>(bytes.data() + position);
  position += 4;
  return v;
}

double Archive::ReadF64() {
  if (!Take(8)) return 0.0;
  const auto v = from_le<std::uint64_t>(bytes.data() + position);
  position += 8;
  return std::bit_cast<double>(v);
}

std::wstring Archive::ReadString() {
  std::uint64_t length = ReadU8();
  bool wide = false;
  if (length == kLengthEscape) {
    std::uint16_t w = ReadU16();
    if (w == kUnicodeTag) {
      wide = true;
      length = ReadU8();
      // For example, FF FE FF FF 2C 01 announces 300 UTF-16 units: the second FF sends the length
      // to the 16-bit field 0x012C.
      w = length == kLengthEscape ? ReadU16() : std::uint16_t(length);
    }
    length = w;
    if (w == kLength32) {
      length = ReadU32();
      if (length == kLength64) {
        // The low half is read in its own statement because the operands of | have no fixed
        // evaluation order.
        const std::uint64_t low = ReadU32();
        length = low | (std::uint64_t(ReadU32()) << 32);
      }
    }
  }
  // The plain length is tested first, so length * 2 cannot overflow when it is reached.
  if (failed || length > Remaining() || (wide && length * 2 > Remaining())) {
    failed = true;
    return {};
  }
  const std::uint64_t size = wide ? length * 2 : length;
  const char* p = bytes.data() + position;
  position += std::size_t(size);
  if (!wide) return ts_toWCs(std::string(p, std::size_t(size)).c_str());
  std::wstring s(std::size_t(length), L'\0');
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = wchar_t(from_le<std::uint16_t>(p + 2 * i));
  return s;
}

std::vector<char> Archive::ReadBytes(std::size_t n) {
  if (failed || !loading) return {};
  // The clamp lets ReadRest pass the full buffer size from any position.
  n = std::min(n, bytes.size() - position);
  std::vector<char> out(bytes.begin() + std::ptrdiff_t(position),
                        bytes.begin() + std::ptrdiff_t(position + n));
  position += n;
  return out;
}

std::vector<char> Archive::ReadRest() { return ReadBytes(bytes.size()); }

bool Archive::CanStore() {
  if (loading) failed = true;
  return !failed;
}

void Archive::WriteU8(std::uint8_t v) {
  if (CanStore()) bytes.push_back(char(v));
}

void Archive::WriteU16(std::uint16_t v) {
  if (CanStore()) append_le(bytes, v);
}

void Archive::WriteI32(std::int32_t v) { WriteU32(std::uint32_t(v)); }

void Archive::WriteU32(std::uint32_t v) {
  if (CanStore()) append_le(bytes, v);
}

void Archive::WriteF64(double v) {
  if (CanStore()) append_le(bytes, std::bit_cast<std::uint64_t>(v));
}

void Archive::WriteUnits(const std::wstring& s) {
  if (!CanStore()) return;
  for (const wchar_t c : s) {
    const auto u = std::uint32_t(c);
    if (u > 0xFFFF) {
      // U+1F600 leaves 0xF600 after the subtraction, giving the pair D83D DE00.
      WriteU16(std::uint16_t(0xD800 + ((u - 0x10000) >> 10)));
      WriteU16(std::uint16_t(0xDC00 + ((u - 0x10000) & 0x3FF)));
    } else {
      WriteU16(std::uint16_t(u));
    }
  }
}

void Archive::WriteString(const std::wstring& s) {
  if (!CanStore()) return;
  std::size_t n = s.size();
  // The prefix counts 16-bit units, so a character that WriteUnits splits into a pair counts
  // twice.
  for (const wchar_t c : s) n += std::uint32_t(c) > 0xFFFF ? 1 : 0;
  WriteU8(kLengthEscape);
  WriteU16(kUnicodeTag);
  if (n < kLengthEscape) {
    WriteU8(std::uint8_t(n));
  } else if (n < kUnicodeTag) {
    WriteU8(kLengthEscape);
    WriteU16(std::uint16_t(n));
  } else {
    WriteU8(kLengthEscape);
    WriteU16(kLength32);
    WriteU32(std::uint32_t(n));
  }
  WriteUnits(s);
}

void Archive::WriteBytes(const char* data, std::size_t n) {
  if (CanStore()) bytes.insert(bytes.end(), data, data + n);
}

Archive Archive::Load(const std::wstring& filePath) {
  std::vector<std::uint8_t> ba;
  if (FileLoadBA(filePath, &ba) == 0) {
    // An empty file loads as an empty archive; a missing one fails.
    Archive ar(true, {}, filePath);
    if (!File_IsExist(filePath, false)) ar.Fail();
    return ar;
  }
  return Archive(true, std::vector<char>(ba.begin(), ba.end()), filePath);
}

bool Archive::Save() const {
  if (failed || loading) return false;
  return FileSaveBA(filePath, std::vector<std::uint8_t>(bytes.begin(), bytes.end())) != 0;
}
