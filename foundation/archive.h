// A byte archive of one file, for loading or for storing, in the layout of
// the documents' binary files: little-endian integers and IEEE doubles, and
// strings with a length prefix (FF FE FF for UTF-16, then the length in a
// byte, or FF and 16 bits, or FF FF FF and 32 bits).
//
// A load never reads past the bytes it holds: a read that would, a store
// into a loading archive or a load from a storing one puts the archive into
// its failed state, after which every read gives zero values and every
// write is dropped. Callers check Failed() once after a whole record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Archive {
 public:
  // An archive loading the given bytes; filePath names where they came from.
  static Archive ForLoading(std::vector<char> bytes, std::wstring filePath);
  // An empty archive for storing into filePath.
  static Archive ForStoring(std::wstring filePath);

  bool IsLoading() const { return loading; }
  bool IsStoring() const { return !loading; }
  const std::wstring& GetFilePath() const { return filePath; }
  bool Failed() const { return failed; }
  // Marks the archive failed (a caller found a value it cannot take).
  void Fail() { failed = true; }

  // Loading. Remaining() is what is left to read.
  std::size_t Remaining() const { return failed ? 0 : bytes.size() - position; }
  std::uint8_t ReadU8();
  std::uint16_t ReadU16();
  std::int32_t ReadI32();
  std::uint32_t ReadU32();
  double ReadF64();
  // A string in the layout above; without the UTF-16 tag its bytes are
  // taken as code page 932. A length beyond the remaining bytes fails.
  std::wstring ReadString();
  // Up to n raw bytes (fewer at the end; never fails).
  std::vector<char> ReadBytes(std::size_t n);
  // The rest of the bytes.
  std::vector<char> ReadRest();

  // Storing.
  void WriteU8(std::uint8_t v);
  void WriteU16(std::uint16_t v);
  void WriteI32(std::int32_t v);
  void WriteU32(std::uint32_t v);
  void WriteF64(double v);
  // Always in the UTF-16 form.
  void WriteString(const std::wstring& s);
  // The UTF-16LE code units alone (characters beyond 16 bits as pairs).
  void WriteUnits(const std::wstring& s);
  void WriteBytes(const char* data, std::size_t n);

  // The bytes stored so far (or held for loading).
  const std::vector<char>& Bytes() const { return bytes; }

  // The whole file for loading; a failed archive when it cannot be read.
  static Archive Load(const std::wstring& filePath);
  // Replaces the file with the stored bytes (whole or not at all); false
  // for a failed or loading archive or a file that cannot be written.
  bool Save() const;

 private:
  Archive(bool loading, std::vector<char> bytes, std::wstring filePath);
  // Whether n more bytes can be read; fails the archive otherwise.
  bool Take(std::size_t n);
  bool CanStore();

  bool loading;
  bool failed = false;
  std::vector<char> bytes;
  std::size_t position = 0;
  std::wstring filePath;
};
