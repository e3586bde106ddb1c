/*
 * Reads and writes pictures as text dumps with one pixel value per line, and reads PRW data, a
 * run-length coded picture of 80 x 80. Text from a file or from a list of lines goes through
 * DumpReader, which appends values straight to the pixel array, and FinishImport then settles the
 * size and rejects one out of proportion to the text. ReadInfoTxt uses the same reader without a
 * pixel array. WriteDump is the common source for both the file output and the exported lines, and
 * its format is one that DumpReader reads back.
 */
#include "image/codecs/txt_prw.h"

#include "foundation/number_text.h"
#include "foundation/path.h"
#include "foundation/text_file.h"
#include "image/image_archive.h"
#include "platform/char_class.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <string_view>

namespace {

// A dump of values only is as wide as its values; the size a header states
// may be padded with zero pixels, up to this many per byte of text.
constexpr std::uint64_t kPixelsPerByte = 64;
constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr int kPrwSide = 80;

template <typename C>
bool IsSpace(C c) {
  // The step through the unsigned type keeps bytes from 0x80 up from being sign-extended where
  // char is signed: 0xE9 is tested as 0x00E9.
  return platform::is_space(static_cast<wchar_t>(static_cast<std::make_unsigned_t<C>>(c)));
}

template <typename C>
std::size_t SkipSpace(std::basic_string_view<C> s) {
  std::size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  return i;
}

// A signed decimal at the start, saturated to 32 bits; 0 when none.
template <typename C>
std::int32_t DecimalOf(std::basic_string_view<C> s) {
  std::size_t i = SkipSpace(s);
  const bool negative = i < s.size() && s[i] == C('-');
  if (i < s.size() && (s[i] == C('-') || s[i] == C('+'))) ++i;
  std::int64_t magnitude = 0;
  for (; i < s.size() && s[i] >= C('0') && s[i] <= C('9'); ++i) {
    // Capping at 2^32 after each digit keeps the product far from the 64-bit limit however long
    // the digits run. The cap lies outside the 32-bit range, so the clamp below still saturates:
    // 99999999999 gives 2147483647.
    magnitude = std::min<std::int64_t>(magnitude * 10 + (s[i] - C('0')), std::int64_t{1} << 32);
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      negative ? -magnitude : magnitude, std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max()));
}

// An unsigned hexadecimal at the start ("0x" allowed), all bits set when it
// overflows, negated by a minus sign; 0 when none.
template <typename C>
std::uint32_t HexOf(std::basic_string_view<C> s) {
  std::size_t i = SkipSpace(s);
  const bool negative = i < s.size() && s[i] == C('-');
  if (i < s.size() && (s[i] == C('-') || s[i] == C('+'))) ++i;
  if (i + 1 < s.size() && s[i] == C('0') && (s[i + 1] == C('x') || s[i + 1] == C('X'))) i += 2;
  std::uint64_t value = 0;
  for (; i < s.size(); ++i) {
    const C c = s[i];
    int d = -1;
    if (c >= C('0') && c <= C('9')) d = c - C('0');
    if (c >= C('a') && c <= C('f')) d = c - C('a') + 10;
    if (c >= C('A') && c <= C('F')) d = c - C('A') + 10;
    if (d < 0) break;
    value = value * 16 + static_cast<unsigned>(d);
    // Tested after each digit, so value never grows past 36 bits before the loop is left.
    if (value > 0xFFFFFFFFu) return 0xFFFFFFFFu;
  }
  const auto result = static_cast<std::uint32_t>(value);
  return negative ? 0u - result : result;
}

template <typename C>
bool StartsWith(std::basic_string_view<C> s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (s[i] != C(prefix[i])) return false;
  return true;
}

// The state of reading dump lines: the mode a ";" line chose, the size, and
// the values read (only counted when there is no pixel array to fill).
struct DumpReader {
  enum class Mode { width, height, data };
  // Starting in data mode lets a file without any ";" line be read as bare values.
  Mode mode = Mode::data;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint32_t>* values = nullptr;
  std::uint64_t count = 0;

  template <typename C>
  void Line(std::basic_string_view<C> line) {
    // An empty line must not count as a pixel; read as a number it would give 0.
    if (line.empty()) return;
    if (line[0] == C(';')) {
      // A ";" line that is neither ";Width" nor ";Height" switches to data, whatever its text.
      // Only ";Data" also drops the values gathered before it.
      mode = StartsWith(line, ";Width")    ? Mode::width
             : StartsWith(line, ";Height") ? Mode::height
                                           : Mode::data;
      if (StartsWith(line, ";Data") && values != nullptr) values->clear();
      return;
    }
    if (mode == Mode::width) {
      width = static_cast<std::uint32_t>(DecimalOf(line));
    } else if (mode == Mode::height) {
      height = static_cast<std::uint32_t>(DecimalOf(line));
    } else {
      // A line read as decimal 0 is read again as hexadecimal.
      std::uint32_t value = static_cast<std::uint32_t>(DecimalOf(line));
      // "FF8000" has no decimal digit at its start, gives 0 and is then read as 0xFF8000; "0x10"
      // stops after its 0 and becomes 16. "10" stays ten, as a nonzero decimal is final, and a
      // true 0 is 0 both ways.
      if (value == 0) value = HexOf(line);
      if (values != nullptr) values->push_back(value);
      ++count;
    }
  }
};

// Each CR LF line of text up to a NUL, at most maxLines of them; an empty
// last piece is no line.
template <typename C, typename F>
void ForEachLine(std::basic_string_view<C> text, std::size_t maxLines, F line) {
  text = text.substr(0, text.find(C(0)));
  const C crlf[2] = {C('\r'), C('\n')};
  const std::basic_string_view<C> sep(crlf, 2);
  std::size_t at = 0;
  for (std::size_t n = 0; n < maxLines && at < text.size(); ++n) {
    std::size_t end = text.find(sep, at);
    if (end == std::basic_string_view<C>::npos) end = text.size();
    line(text.substr(at, end - at));
    // This may step past the end when the last line has no CR LF; the loop condition tests at
    // before it is used again.
    at = end + 2;
  }
}

// Runs the reader over a file's text: UTF-16 with a mark is decoded first;
// anything else is read as bytes, which the digits, signs and ";" lines of a
// dump are in every other code the file may use.
void ReadDump(std::span<const std::uint8_t> bytes, std::size_t maxLines, DumpReader& reader) {
  const auto starts = [&](std::initializer_list<std::uint8_t> mark) {
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
  };
  if (starts({0xFF, 0xFE}) || starts({0xFE, 0xFF})) {
    std::wstring text;
    LoadText(std::vector<char>(bytes.begin(), bytes.end()), text, 0);
    ForEachLine(std::wstring_view(text), maxLines, [&](auto line) { reader.Line(line); });
    return;
  }
  // With the mark left in place the first line would not start with ";" and would be read as a
  // value instead of a header.
  if (starts({0xEF, 0xBB, 0xBF})) bytes = bytes.subspan(3);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  ForEachLine(text, maxLines, [&](auto line) { reader.Line(line); });
}

// The dump's text, line by line (each with its CR LF).
template <typename F>
void WriteDump(const ImageRoot& image, F line) {
  line(";Width\r\n");
  line(std::to_string(image.GetWidth()) + "\r\n");
  line(";Height\r\n");
  line(std::to_string(image.GetHeight()) + "\r\n");
  line(";Data\r\n");
  const unsigned count = image.GetCount();
  const std::uint32_t* pixels = image.GetARGB();
  char buffer[16];
  for (unsigned i = 0; i < count; ++i) {
    // The stated size may exceed the pixels held; the missing ones are written as 0 so that the
    // number of lines matches width and height.
    const std::uint32_t v = i < image.GetImageSize() ? pixels[i] : 0;
    // Written as signed, so opaque black 0xFF000000 becomes -16777216, and DecimalOf gives the
    // same bits back. The longest case, -2147483648 with CR LF and the NUL, takes 14 of the 16
    // characters.
    const int n = std::snprintf(buffer, sizeof buffer, "%10d\r\n", static_cast<std::int32_t>(v));
    line(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
}

}  // namespace

ImageTXT& ImageTXT::operator=(const ImageTXT& other) {
  if (this != &other) {
    Clear();
    ImageRoot::operator=(other);
  }
  return *this;
}

int ImageTXT::Clear() { return ImageRoot::Clear(); }

int ImageTXT::ReadInfo(const std::wstring& file) {
  return ReadInfoWith(file, {L"txt"}, false, [this](ImageArchive& ar) { return ReadInfoTxt(ar); });
}

void ImageTXT::Serialize(ImageArchive& ar) {
  if (Path_GetExtLow(ar.GetFilePath()) != L"txt" && ar.IsLoading()) {
    // For a file with another extension the size and info text are taken first; the position is
    // put back before the actual read.
    const std::uint64_t position = ar.GetPosition();
    ReadInfoTxt(ar);
    ar.Seek(position);
  }
  SerializeTxt(ar);
}

int ImageTXT::ExportTxt(std::vector<std::wstring>& txt) const {
  WriteDump(*this, [&txt](std::string_view line) { txt.emplace_back(line.begin(), line.end()); });
  return 1;
}

int ImageTXT::ImportTxt(const std::vector<std::wstring>& txt) {
  if (txt.empty()) return 0;
  DumpReader reader;
  reader.values = &Pixels();
  std::uint64_t characters = 0;
  ReadProgress bar(L"", static_cast<std::uint32_t>(std::min<std::size_t>(txt.size(), 0x7FFFFFFF)));
  for (const std::wstring& line : txt) {
    reader.Line(std::wstring_view(line));
    // The 2 stands for the CR LF that each line would have in a file, so the size check in
    // FinishImport works with the same measure for lists and files.
    characters += line.size() + 2;
    bar.SetBarInc();
  }
  return FinishImport(reader.width, reader.height, characters);
}

// Expects the values already in Pixels(). Without a stated size they become a single row, so 300
// values give 300 x 1. A size that fails the check leaves an empty picture of 0 x 0 rather than
// pixels without a valid size.
int ImageTXT::FinishImport(std::uint32_t width, std::uint32_t height, std::uint64_t textBytes) {
  if (width == 0 && height == 0 && !Pixels().empty()) {
    width = GetImageSize();
    height = 1;
  }
  if (!CheckSize(width, height, textBytes, kPixelsPerByte)) {
    SetWidth(0);
    SetHeight(0);
    Pixels().clear();
    return 0;
  }
  SetWidth(width);
  SetHeight(height);
  UpdateBMI();
  SetBitCount(32);
  return 1;
}

int ImageTXT::ReadInfoTxt(ImageArchive& ar) {
  if (ar.IsStoring() || ar.GetLength() == 0) return 0;
  DumpReader reader;
  // Ten lines are enough for the header that WriteDump produces, which takes five including
  // ";Data", without going through the whole text.
  ReadDump(ar.GetBytes(), 10, reader);
  std::uint32_t width = reader.width;
  std::uint32_t height = reader.height;
  if (width == 0 && height == 0 && reader.count != 0) {
    width = static_cast<std::uint32_t>(reader.count);
    height = 1;
  }
  SetWidth(width);
  SetHeight(height);
  SetInfo(L"　　" + ToString(width) + L" Ｘ " + ToString(height) + L" 　 " +
          u64tot(ar.GetLength(), 10) + L" Byte");
  return CheckSize(width, height, ar.GetLength(), kPixelsPerByte) ? 1 : 0;
}

void ImageTXT::SerializeTxt(ImageArchive& ar) {
  if (ar.IsStoring()) {
    if (!SizeWritable()) return;
    std::vector<std::uint8_t> bytes;
    WriteDump(*this, [&bytes](std::string_view line) {
      bytes.insert(bytes.end(), line.begin(), line.end());
    });
    ar.Write(bytes);
    return;
  }
  // The reader appends to the pixel array, so the old picture has to be gone before reading
  // starts.
  Clear();
  Message bar(L"データ読み込み中．．．");
  DumpReader reader;
  reader.values = &Pixels();
  ReadDump(ar.GetBytes(), std::numeric_limits<std::size_t>::max(), reader);
  if (FinishImport(reader.width, reader.height, ar.GetLength()) != 0) SetSupported(1);
}

ImagePRW& ImagePRW::operator=(const ImagePRW& other) {
  if (this != &other) {
    Clear();
    ImageRoot::operator=(other);
  }
  return *this;
}

int ImagePRW::Clear() { return ImageRoot::Clear(); }

int ImagePRW::ReadInfo(const std::wstring& file) {
  return ReadInfoWith(file, {L"prw"}, false, [this](ImageArchive& ar) { return ReadInfoPrw(ar); });
}

// The extension alone decides; for any other one the data is left unread and only the info text is
// set.
void ImagePRW::Serialize(ImageArchive& ar) {
  if (Path_GetExtLow(ar.GetFilePath()) == L"prw") {
    SerializePrw(ar);
    return;
  }
  SetInfo(L"未サポート");
}

int ImagePRW::ReadInfoPrw(ImageArchive& ar) {
  if (ar.IsStoring()) return 0;
  const auto head = ar.Read(2);
  if (head.size() < 2) return 0;
  if (head[0] == 0xD3 && head[1] == 0xD3) {
    Notify(L"???? Header ... FileSize == 211,211......", 500);
    return 0;
  }
  return 1;
}

void ImagePRW::SerializePrw(ImageArchive& ar) {
  if (ar.IsStoring()) {
    ErrorMessage(L"ＰＲＷ形式の出力はサポートしていません\nファイルサイズは０になります", 500);
    return;
  }
  Clear();
  const auto head = ar.Read(2);
  if (head.size() == 2 && head[0] == 0xD3 && head[1] == 0xD3) {
    Notify(L"???? Header ... FileSize == 211,211......", 500);
  }
  // The picture data begins right after the two header bytes consumed above.
  const auto data = ar.Rest();
  SetImageSize(kPrwSide, kPrwSide);
  auto& pixels = Pixels();
  // Pixels beyond the 80 x 80 picture would never be shown; they are dropped.
  std::size_t index = 0;
  std::size_t pos = 0;
  // Reads three bytes in the order red, green, blue; the callers make sure that three are left.
  const auto rgb = [&data](std::size_t at) {
    return kOpaque | std::uint32_t{data[at]} << 16 | std::uint32_t{data[at + 1]} << 8 |
           data[at + 2];
  };
  while (pos < data.size() && index < pixels.size()) {
    const unsigned control = data[pos++];
    const std::size_t n = control & 0x7F;
    // A control byte of 1 to 0x7F is followed by that many separate pixels; above 0x80 the low 7
    // bits are the length of a run of one colour. So 03 takes nine bytes for three pixels, and 85
    // 10 20 30 gives five pixels of 0xFF102030. Both 0 and 0x80 come here with n = 0 and do
    // nothing.
    if (control <= 0x80) {
      for (std::size_t k = 0; k < n && index < pixels.size(); ++k, pos += 3) {
        if (data.size() - pos < 3) {
          // Data that ends inside a pixel ends the decoding: moving pos to the end stops the outer
          // loop too. As pos never passes the end, the unsigned differences here cannot wrap.
          pos = data.size();
          break;
        }
        pixels[index++] = rgb(pos);
      }
    } else {
      if (data.size() - pos < 3) break;
      const std::uint32_t value = rgb(pos);
      pos += 3;
      // A run is cut at the end of the picture: at index 6398 of 6400, a run of 5 fills 2 pixels.
      const std::size_t fill = std::min(n, pixels.size() - index);
      std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(index), fill, value);
      index += fill;
    }
  }
  ReverseTB();
  SetBitCount(24);
  SetSupported(1);
}
