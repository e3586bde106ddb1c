/*
 * Carries text and raw bytes between memory, files and archives and settles the encoding on the
 * way. Loading reads all the bytes, then tries a byte order mark, then a declaration in the first
 * lines, and otherwise leaves the decoding to To_tstring. The SaveText functions encode into a
 * byte buffer first and only then open the file. Some functions open through Open_File and answer
 * failure with an empty result or false, others go through FileWait and mostly answer 0; the
 * archive functions use the same encoders and decoders.
 */
#include "foundation/text_file.h"

#include "foundation/archive.h"
#include "foundation/charset.h"
#include "foundation/file_ops.h"
#include "foundation/file_status.h"
#include "foundation/file_wait.h"
#include "foundation/open_file.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "foundation/string_list.h"
#include "foundation/string_split.h"
#include "platform/host.h"
#include "platform/shared_file.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr int kWaitSeconds = 10;
// A reader asks that nobody write meanwhile and a writer asks to have the file to itself, so that
// neither meets the other's half-finished work.
constexpr std::uint32_t kReadFlags = file_mode_read | file_share_deny_write;
constexpr std::uint32_t kWriteFlags =
    file_mode_create | file_mode_read_write | file_share_exclusive;

// The rest of an open file; nothing when a read fails.
std::optional<std::vector<char>> read_rest(platform::SharedFile& file) {
  std::vector<char> bytes;
  // The size is only a hint for the allocation; the loop runs until a read returns 0 bytes, so a
  // file that has grown is still read to its end.
  if (const auto size = file.size()) bytes.reserve(static_cast<std::size_t>(*size));
  char buffer[65536];
  for (;;) {
    const auto n = file.read(buffer, sizeof buffer);
    // What was read so far is thrown away, so a caller never takes part of a file for the whole.
    // An empty file gives an empty vector instead.
    if (!n) return std::nullopt;
    if (*n == 0) return bytes;
    bytes.insert(bytes.end(), buffer, buffer + *n);
  }
}

// Up to `limit` bytes from the beginning of an open file.
std::optional<std::vector<char>> read_head(platform::SharedFile& file, std::size_t limit) {
  std::vector<char> bytes(limit);
  std::size_t done = 0;
  // A read may return fewer bytes than asked for, so the loop goes on until the limit or the end
  // of the file.
  while (done < limit) {
    const auto n = file.read(bytes.data() + done, limit - done);
    if (!n) return std::nullopt;
    if (*n == 0) break;
    done += *n;
  }
  // A file shorter than the limit gives only the bytes it has, without padding.
  bytes.resize(done);
  return bytes;
}

std::optional<std::vector<char>> wait_read_all(const std::wstring& fileName) {
  platform::SharedFile file;
  if (FileWait::WaitOpenRead(fileName.c_str(), &file, kReadFlags) == 0) return std::nullopt;
  return read_rest(file);
}

// The bytes become the whole file, or the file stays as it was.
bool wait_write_all(const std::wstring& fileName, std::string_view bytes) {
  platform::SharedFile file;
  if (FileWait::WaitOpenWrite(fileName.c_str(), &file, kWriteFlags) == 0) return false;
  // Success needs the close as well, since an error may show up only then.
  return file.write(bytes) && file.close();
}

// How much of a file the text probe looks at.
constexpr std::size_t kTextProbeBytes = 64 * 1024;

// Up to `limit` bytes from the beginning of the file, opened as v_c_Load
// opens it; empty without any wait for a missing file.
std::vector<char> load_head(const wchar_t* pathName, std::size_t limit) {
  if (!File_IsExist(pathName, false)) return {};
  platform::SharedFile file = Open_File(pathName, L"rb", kWaitSeconds);
  if (!file) return {};
  return read_head(file, limit).value_or(std::vector<char>());
}

// An empty file counts as unreadable here, which is why LoadText by file name returns 0 for it
// just as for a missing file.
bool is_readable_and_not_empty(const std::wstring& fileName) {
  const F_Stat status(fileName);
  return !status.IsError() && status.GetSize() != 0;
}

// Opened at once, without waiting: the probes only glance at a file.
std::optional<std::vector<char>> glance(const std::wstring& fileName, std::size_t limit) {
  if (!is_readable_and_not_empty(fileName)) return std::nullopt;
  platform::SharedFile file;
  if (file.open(Path_Normalize(fileName), platform::FileAccess::read) !=
      platform::OpenResult::opened) {
    return std::nullopt;
  }
  return read_head(file, limit);
}

// The size test keeps std::equal from reading past a short file. A mark given as a literal ends at
// its first zero byte, so it must not contain one.
bool starts_with(const std::vector<char>& bytes, std::string_view mark) {
  return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

std::int32_t code_of_mark(const std::vector<char>& bytes) {
  if (starts_with(bytes, "\xFF\xFE")) return kCharCodeUtf16LE;
  if (starts_with(bytes, "\xFE\xFF")) return kCharCodeUtf16BE;
  if (starts_with(bytes, "\xEF\xBB\xBF")) return kCharCodeUtf8;
  return kCharCodeUnknown;
}

// UTF-16 units from `from` on, up to the first zero unit.
std::wstring utf16_up_to_zero(std::string_view units) {
  // Moves by whole units, so the zero high byte of a plain letter (41 00) does not end the text.
  // An odd last byte is left out.
  std::size_t end = 0;
  while (end + 1 < units.size() && (units[end] != 0 || units[end + 1] != 0)) end += 2;
  return platform::from_utf16le(units.substr(0, end));
}

// The first ten lines are all a declaration can be in; code page 932 never
// uses CR or LF inside a character, so the bytes can be cut there.
std::string_view first_ten_lines(std::string_view bytes) {
  std::size_t at = 0;
  // With fewer than ten CR LF pairs the whole text is returned; otherwise the cut comes just after
  // the tenth pair.
  for (int line = 0; line < 10; ++line) {
    at = bytes.find("\r\n", at);
    if (at == std::string_view::npos) return bytes;
    at += 2;
  }
  return bytes.substr(0, at);
}

std::wstring up_to_nul(const std::wstring& text) { return text.substr(0, text.find(L'\0')); }

std::string utf16_file_bytes(const std::wstring& text) {
  return "\xFF\xFE" + platform::to_utf16le(text);
}

}  // namespace

std::vector<char> v_c_Load(const wchar_t* pathName) {
  platform::SharedFile file = Open_File(pathName, L"rb", kWaitSeconds);
  if (!file) return {};
  // A failed read and an empty file look the same to the caller: both give an empty vector.
  return read_rest(file).value_or(std::vector<char>());
}

// Writes the file, then checks that it really has a size, and tries again after a pause if it does
// not. `count` is the number of tries already used: starting from 0, the last write happens at 11,
// so there are at most twelve writes with eleven pauses between them. A failed open, write or
// close ends it at once.
bool v_c_Save(const wchar_t* pathName, const std::vector<char>& buff, int count) {
  // Retried iteratively: the retry writes the same bytes again.
  for (;; ++count) {
    platform::SharedFile file = Open_File(pathName, L"wb", kWaitSeconds);
    if (!file) return false;
    if (!file.write(buff.data(), buff.size()) || !file.close()) return false;
    // An empty buffer leaves a file of size 0, so the size check below could never succeed for it.
    if (buff.empty()) return true;
    if (F_Stat(pathName == nullptr ? L"" : pathName).GetSize() != 0) return true;
    if (count > 10) return false;
    platform::host().sleep(10);
  }
}

std::vector<char> ReadHead(const wchar_t* pathName, unsigned readByte) {
  platform::SharedFile file = Open_File(pathName, L"rb", 0);
  if (!file) return {};
  const auto head = read_head(file, readByte);
  if (!head) return {};
  // The result is longer than what was read and filled up with zeros: 10 bytes asked for give 22.
  // Its size therefore does not tell how much the file held; only an empty result means that
  // opening or reading failed. The cast comes first so that doubling is done in size_t.
  std::vector<char> buffer(static_cast<std::size_t>(readByte) * 2 + 2, '\0');
  std::copy(head->begin(), head->end(), buffer.begin());
  return buffer;
}

std::wstring LoadText(const wchar_t* pathName) {
  if (!File_IsExist(pathName, false)) return {};
  return To_tstring(v_c_Load(pathName));
}

std::vector<std::wstring> LoadTextFile(const wchar_t* pathName) {
  // String_SplitLine protects quotes, so a line that begins with a quote runs on to the next same
  // quote, even across CR LF. The LoadText that fills a list uses StringToStringArray, where
  // quotes mean nothing.
  return String_SplitLine(LoadText(pathName).c_str(), true);
}

std::string ws_To_UTF8(const wchar_t* wcStr, int wLen) {
  if (wcStr == nullptr) return {};
  // A negative length means text up to its NUL; otherwise exactly wLen characters are taken, any
  // NUL among them included.
  const std::wstring_view text = wLen < 0
                                     ? std::wstring_view(wcStr)
                                     : std::wstring_view(wcStr, static_cast<std::size_t>(wLen));
  return platform::to_utf8(text);
}

bool SaveUTF8(const wchar_t* pathName, const std::vector<std::wstring>& strAry, bool with_BOM) {
  platform::SharedFile file = Open_File(pathName, L"wb", kWaitSeconds);
  if (!file) return false;
  // An empty list leaves an empty file, without a mark even when with_BOM is set.
  if (strAry.empty()) return file.close();
  std::string bytes = with_BOM ? "\xEF\xBB\xBF" : "";
  MessageMFC reporter(L"::SaveUTF8 ...", ProgressMaxOf(strAry.size()));
  for (const auto& line : strAry) {
    reporter.SetBarInc();
    const std::wstring ended = up_to_nul(line + L"\r\n");
    bytes += ws_To_UTF8(ended.c_str(), static_cast<int>(ended.size()));
  }
  reporter.Reset();
  return file.write(bytes) && file.close();
}

bool File_Is_ZIP(const wchar_t* fileName) {
  const std::vector<char> head = ReadHead(fileName, 10);
  // A failed read gives an empty vector and stops here; a file shorter than four bytes is filled
  // up with zeros and matches none of the kinds below.
  if (head.size() < 4 || head[0] != 'P' || head[1] != 'K') return false;
  const std::string_view kind(head.data() + 2, 2);
  return kind == "\x03\x04" || kind == "\x05\x06" || kind == "\x07\x08";
}

// Goes from the surest sign to the weakest: a ZIP beginning rules text out, an XML declaration or
// a recognised character code settles it, and a NUL in the decoded text rules it out. Only then
// does the ratio of bytes to characters decide, which an empty head passes as 0 <= 0.
bool File_Is_Text(const wchar_t* fileName) {
  if (File_Is_ZIP(fileName)) return false;
  // The head tells as well as the whole file would, and a large file is
  // never loaded (its text would take four times its size).
  const std::vector<char> head = load_head(fileName, kTextProbeBytes);
  const std::wstring text = To_tstring(head);
  if (String_Is_xml(text)) return true;
  if (String_GetCharCode(text.c_str()) != kCharCodeUnknown) return true;
  if (text.find(L'\0') != std::wstring::npos) return false;
  // Roughly one character for every eight bytes or better. Characters are
  // counted as code points here, which only differs beyond U+FFFF.
  if (head.size() / 4 <= 2 * text.size()) return true;
  // Reached only when the head gave few characters, fewer than 8192 for a full 65536 bytes. A zero
  // byte then means binary data.
  return std::find(head.begin(), head.end(), '\0') == head.end();
}

bool String_Is_xml(const std::wstring& str) { return str.find(L"<?xml") != std::wstring::npos; }

// Decodes a whole buffer and replaces str. With loadWC set the bytes are taken as UTF-16LE just as
// they are, with no mark looked for and no cut at a zero; decode_line depends on that. Otherwise
// the mark is skipped and the text ends at its first NUL in the marked and the declared UTF-8
// cases.
int LoadText(const std::vector<char>& bytes, std::wstring& str, int loadWC) {
  const std::string_view all(bytes.data(), bytes.size());
  if (loadWC != 0) {
    str = platform::from_utf16le(all);
    return 1;
  }
  switch (code_of_mark(bytes)) {
    case kCharCodeUtf16LE:
      str = utf16_up_to_zero(all.substr(2));
      return 1;
    case kCharCodeUtf16BE: {
      std::string swapped(all.substr(2));
      // Turns big-endian units into little-endian ones for the shared decoder. An odd last byte
      // stays in place and is dropped there.
      for (std::size_t i = 0; i + 1 < swapped.size(); i += 2) std::swap(swapped[i], swapped[i + 1]);
      str = utf16_up_to_zero(swapped);
      return 1;
    }
    case kCharCodeUtf8:
      str = up_to_nul(platform::from_utf8(all.substr(3)));
      return 1;
    default:
      break;
  }
  // Copied into a string because the call below needs a terminated text, which a view into the
  // buffer is not.
  const std::string head(first_ten_lines(all));
  // Only a declared UTF-8 changes the decoding; any other declaration goes to To_tstring like a
  // text without one.
  if (StringGetCharCode(ToStringTC(head.c_str())) == kCharCodeUtf8) {
    str = up_to_nul(platform::from_utf8(all));
  } else {
    str = To_tstring(bytes);
  }
  return 1;
}

// Appends to bytes without clearing them, so a caller can put a mark in front. With saveWC set the
// text becomes UTF-16LE without a mark.
int SaveText(std::vector<char>& bytes, const std::wstring& str, int saveWC) {
  std::string encoded;
  if (saveWC != 0) {
    encoded = platform::to_utf16le(str);
  } else {
    const platform::Cp932Bytes ansi = platform::to_cp932(up_to_nul(str));
    // When a character has no code page 932 form, the whole text is written as UTF-16LE instead,
    // so no character is lost; the mark lets LoadText recognise it later.
    encoded = ansi.used_default ? utf16_file_bytes(str) : ansi.bytes;
  }
  bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  return 1;
}

int LoadText(const std::wstring& fileName, std::wstring& str) {
  // Cleared before any test, so a failed load leaves an empty text and not the old one.
  str.clear();
  if (!is_readable_and_not_empty(fileName)) return 0;
  const auto bytes = wait_read_all(fileName);
  if (!bytes) return 0;
  return LoadText(*bytes, str, 0);
}

int LoadText(const std::wstring& fileName, std::vector<std::wstring>& strAry) {
  std::wstring text;
  if (LoadText(fileName, text) == 0) return 0;
  // The lines are added to what strAry already holds; after a failed load the list is untouched.
  StringToStringArray(text.c_str(), strAry, L"\r\n");
  return 1;
}

int SaveText(const std::wstring& fileName, const std::wstring& str, int saveWC) {
  std::vector<char> bytes;
  if (saveWC != 0) {
    // The encoder adds no mark when saveWC is set, so it goes in first here. With saveWC 0 the
    // encoder decides by itself whether one is needed.
    bytes = {'\xFF', '\xFE'};
  }
  SaveText(bytes, str, saveWC);
  return wait_write_all(fileName, std::string_view(bytes.data(), bytes.size())) ? 1 : 0;
}

int SaveText(const std::wstring& fileName, const std::vector<std::wstring>& strAry, int saveWC) {
  std::wstring text;
  StringArrayToString(strAry, text, L"\r\n");
  return SaveText(fileName, text, saveWC);
}

std::int32_t FileGetCharCodeBOM(const std::wstring& fileName) {
  // Three bytes are enough for the longest mark, that of UTF-8.
  const auto head = glance(fileName, 3);
  return head ? code_of_mark(*head) : kCharCodeUnknown;
}

std::int32_t FileGetCharCode(const std::wstring& fileName) {
  // Relies on kCharCodeUnknown being zero: only then does a file without a mark go on to the
  // search for a declaration.
  if (const std::int32_t code = FileGetCharCodeBOM(fileName)) return code;
  const auto head = glance(fileName, 1024);
  if (!head) return kCharCodeUnknown;
  // The string supplies the terminator; a zero byte within the 1024 bytes ends the text that is
  // searched.
  const std::string text(head->begin(), head->end());
  return StringGetCharCode(ToStringTC(text.c_str()));
}

std::int32_t StringGetCharCode(const std::wstring& txtStr) {
  std::vector<std::wstring> lines;
  StringToStringArray(txtStr.c_str(), lines, L"\r\n");
  return String_GetXmlCharCode(lines);
}

int FileIsWideChar(const std::wstring& fileName) {
  if (!is_readable_and_not_empty(fileName)) return 0;
  platform::SharedFile file;
  // Waits for a busy file, unlike FileGetCharCodeBOM, which only glances at it. A file that cannot
  // be opened gives 0, the same answer as for one that is not wide.
  if (FileWait::WaitOpenRead(fileName.c_str(), &file, kReadFlags) == 0) return 0;
  const auto head = read_head(file, 2);
  if (!head) return 0;
  const std::int32_t code = code_of_mark(*head);
  return code == kCharCodeUtf16LE || code == kCharCodeUtf16BE ? 1 : 0;
}

int FileChangeWideChar(const std::wstring& fileName) {
  // Either byte order counts as wide, so a big-endian file is left as it is.
  if (FileIsWideChar(fileName) != 0) return 1;
  std::wstring text;
  // Converting what could not be read would empty the file.
  if (LoadText(fileName, text) == 0 && File_IsExist(fileName, true)) return 0;
  // Also reached for a file that does not exist, which is then created holding just the two-byte
  // mark.
  return wait_write_all(fileName, utf16_file_bytes(up_to_nul(text))) ? 1 : 0;
}

int FileLoadBA(const std::wstring& fileName, std::vector<std::uint8_t>* ba) {
  const auto bytes = wait_read_all(fileName);
  if (!bytes) return 0;
  if (ba == nullptr) return 0;
  ba->assign(bytes->begin(), bytes->end());
  // An empty file gives 0 too, with ba emptied; when the file cannot be read, ba keeps its old
  // content.
  return ba->empty() ? 0 : 1;
}

int FileSaveBA(const std::wstring& fileName, const std::vector<std::uint8_t>& ba) {
  return wait_write_all(fileName,
                        std::string_view(reinterpret_cast<const char*>(ba.data()), ba.size()))
             ? 1
             : 0;
}

int ChangeText(const std::wstring& oldStr, const std::wstring& newStr,
               std::vector<std::wstring>& strAry) {
  // An empty oldStr would be found at every position without moving `from` on, and the loop below
  // would never end.
  if (oldStr.empty()) return 0;
  if (oldStr == newStr) return 1;
  for (auto& line : strAry) {
    if (line.find(oldStr) == std::wstring::npos) continue;
    // The new line is built beside the old one and inserted text is not searched again, so newStr
    // may contain oldStr: "a" to "aa" turns "aba" into "aabaa".
    std::wstring rebuilt;
    std::size_t from = 0;
    for (std::size_t at; (at = line.find(oldStr, from)) != std::wstring::npos;
         from = at + oldStr.size()) {
      rebuilt.append(line, from, at - from);
      rebuilt += newStr;
    }
    rebuilt.append(line, from, std::wstring::npos);
    line = std::move(rebuilt);
  }
  return 1;
}

bool ChangeText(const std::wstring& oldStr, const std::wstring& newStr, const std::wstring& srcFile,
                const std::wstring& dstFile) {
  if (oldStr.empty() || (srcFile.empty() && dstFile.empty())) return false;
  // With one name empty the same file is both source and target. The source is read completely
  // before the target is opened, which makes that possible.
  const std::wstring& source = srcFile.empty() ? dstFile : srcFile;
  const std::wstring& target = dstFile.empty() ? srcFile : dstFile;

  const auto bytes = wait_read_all(source);
  if (!bytes) return false;
  std::wstring text;
  LoadText(*bytes, text, 0);
  std::vector<std::wstring> lines;
  StringToStringArray(text.c_str(), lines, L"\r\n");

  // The result needs no test, because an empty oldStr was refused above. If nothing matches, the
  // target is still written.
  ChangeText(oldStr, newStr, lines);

  std::wstring changed;
  // Every line gets a CR LF, so a last line that had none gains one.
  StringArrayToString(lines, changed, L"\r\n");
  std::vector<char> out;
  // The characters choose the target's encoding, not the source: a UTF-8 file comes out in code
  // page 932, or in UTF-16LE with a mark if something does not fit.
  SaveText(out, changed, 0);
  return wait_write_all(target, std::string_view(out.data(), out.size()));
}

namespace {

// The bytes of one line: up to and including the next LF, read as 16-bit
// units (wide) or bytes. Empty at the end of the archive.
std::vector<char> read_line_bytes(Archive& ar, bool wide) {
  std::vector<char> line;
  const std::size_t step = wide ? 2 : 1;
  // In wide mode a single left-over byte is not read and stays in the archive.
  while (ar.Remaining() >= step) {
    const std::vector<char> unit = ar.ReadBytes(step);
    line.insert(line.end(), unit.begin(), unit.end());
    // A wide LF needs a zero high byte as well; U+010A is stored as 0A 01 and must not end the
    // line.
    if (unit[0] == '\n' && (!wide || unit[1] == '\0')) break;
  }
  return line;
}

std::wstring decode_line(const std::vector<char>& bytes, bool wide) {
  if (!wide) return ts_toWCs(std::string(bytes.begin(), bytes.end()).c_str());
  std::wstring text;
  // The 1 asks for plain UTF-16LE, so a line is never tested for a mark or a declaration.
  LoadText(bytes, text, 1);
  return text;
}

}  // namespace

int LoadText(Archive& ar, std::wstring& str, int loadWC) {
  str.clear();
  // Takes everything left in the archive, so the text must be the last item stored there.
  return LoadText(ar.ReadRest(), str, loadWC);
}

int SaveText(Archive& ar, const std::wstring& str, int saveWC) {
  std::vector<char> bytes;
  SaveText(bytes, str, saveWC);
  // No mark goes in for a wide text, so the reader has to pass the same choice in loadWC.
  ar.WriteBytes(bytes.data(), bytes.size());
  return 1;
}

int TextAccessF(Archive& ar, std::vector<std::wstring>& strAry, int accsWC) {
  if (ar.IsLoading()) {
    std::wstring text;
    // Consumes the rest of the archive, and the lines are then appended to strAry, not put in
    // place of its content.
    LoadText(ar, text, accsWC);
    StringToStringArray(text.c_str(), strAry, L"\r\n");
  } else {
    std::wstring text;
    StringArrayToString(strAry, text, L"\r\n");
    SaveText(ar, text, accsWC);
  }
  return 1;
}

int TextAccessC(Archive& ar, std::vector<std::wstring>& strAry, unsigned lineMax) {
  if (ar.IsLoading()) {
    // After loading the list has exactly lineMax elements; those the archive had no data for stay
    // empty.
    strAry.assign(lineMax, std::wstring());
    for (std::wstring& line : strAry) {
      if (ar.Remaining() < 2) break;
      line = decode_line(read_line_bytes(ar, true), true);
      // Takes off one LF and then one CR, in that order, as the line was read with its line end.
      if (!line.empty() && line.back() == L'\n') line.pop_back();
      if (!line.empty() && line.back() == L'\r') line.pop_back();
    }
  } else {
    const std::size_t n = std::min<std::size_t>(lineMax, strAry.size());
    for (std::size_t i = 0; i < n; ++i) {
      for (const wchar_t c : strAry[i]) ar.WriteU8(std::uint8_t(c));
    }
  }
  return 1;
}

int TextAccessLF(Archive& ar, std::vector<std::wstring>& strAry, unsigned lineMax, int wide) {
  if (ar.IsLoading()) {
    strAry.clear();
    const std::size_t step = wide != 0 ? 2 : 1;
    // Every line takes at least its LF: more lines than that cannot be there.
    if (std::size_t(lineMax) * step > ar.Remaining()) {
      ar.Fail();
      return 0;
    }
    // The test above has limited lineMax by the bytes that are really left, so a wrong count
    // cannot cause a huge allocation here.
    strAry.reserve(lineMax);
    for (unsigned i = 0; i < lineMax; ++i) {
      const std::vector<char> bytes = read_line_bytes(ar, wide != 0);
      // The archive can run out in the middle of a line, and only a closing LF proves the line
      // complete. Otherwise the list is cleared, so the caller never gets part of it.
      const bool ended = bytes.size() >= step && bytes[bytes.size() - step] == '\n' &&
                         (step == 1 || bytes.back() == '\0');
      if (!ended) {
        ar.Fail();
        strAry.clear();
        return 0;
      }
      // The line end stays in the element, unlike in TextAccessC.
      strAry.push_back(decode_line(bytes, wide != 0));
    }
  } else {
    const std::size_t n = std::min<std::size_t>(lineMax, strAry.size());
    // No line end is added on the way out: each element must already hold its own, as loading
    // leaves it, or the lines cannot be told apart when read again.
    for (std::size_t i = 0; i < n; ++i) ar.WriteUnits(strAry[i]);
  }
  return 1;
}
