#include "image/codecs/pnm.h"

#include "foundation/number_text.h"
#include "foundation/string_list.h"
#include "image/codecs/byte_readers.h"
#include "image/image_archive.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <vector>

namespace {

// A binary bitmap packs 8 pixels into a byte; a file may be cut to an eighth
// of its rows and still give a partial picture.
constexpr std::uint64_t kPixelsPerByte = 64;
// Header lines longer than this are read only this far: no real header
// needs more, and a file without line ends must not become one huge text.
constexpr std::uint64_t kMaxHeaderLine = 4096;
constexpr std::uint32_t kOpaque = 0xFF000000u;

std::uint32_t Grey(std::uint8_t c) { return kOpaque | c * 0x010101u; }

// A sample as an 8-bit channel: the integer part of s * 255 / max, of which
// the low 8 bits are kept; a value no 32-bit integer holds gives 0.
std::uint8_t Scale(double sample, std::uint32_t max) {
  const double v = sample * 255.0 / static_cast<double>(max);
  if (!(v > -2147483649.0 && v < 2147483648.0)) return 0;
  return static_cast<std::uint8_t>(static_cast<std::int64_t>(v) & 0xFF);
}

// The number at the start of a text sample, as a C library reads a double:
// leading blanks skipped, a sign, the longest number there; 0 when none.
double SampleValue(std::string_view piece) {
  std::size_t i = 0;
  while (i < piece.size() && (piece[i] == '\t' || piece[i] == '\v' || piece[i] == '\f')) ++i;
  bool negative = false;
  if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) negative = piece[i++] == '-';
  double value = 0;
  std::from_chars(piece.data() + i, piece.data() + piece.size(), value);
  return negative ? -value : value;
}

// Where the line at `from` ends (its line feed, or the end of the data).
std::uint64_t LineEnd(std::span<const std::uint8_t> bytes, std::uint64_t from) {
  if (from >= bytes.size()) return bytes.size();
  const void* lf = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
  return lf ? static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(lf) - bytes.data())
            : bytes.size();
}

std::wstring HeaderLine(std::span<const std::uint8_t> bytes, std::uint64_t from) {
  return ImportGetByteX(bytes, from, std::min<std::uint64_t>(bytes.size(), from + kMaxHeaderLine),
                        '\n');
}

}  // namespace

ImagePNM& ImagePNM::operator=(const ImagePNM& other) {
  if (this != &other) {
    Clear();
    ImageRoot::operator=(other);
  }
  return *this;
}

int ImagePNM::Clear() { return ImageRoot::Clear(); }

int ImagePNM::ReadInfo(const std::wstring& file) {
  return ReadInfoWith(file, {L"ppm", L"pgm", L"pnm"}, true,
                      [this](ImageArchive& ar) { return ReadInfoPnm(ar); });
}

void ImagePNM::Serialize(ImageArchive& ar) {
  SerializeWith(
      ar, {L"ppm", L"pgm", L"pbm"}, [this](ImageArchive& a) { return ReadInfoPnm(a); },
      [this](ImageArchive& a) { SerializePnm(a); });
}

int ImagePNM::ReadInfoPnm(ImageArchive& ar) {
  Clear();
  return ImportPnm(ar, 0) != 0 ? 1 : 0;
}

void ImagePNM::SerializePnm(ImageArchive& ar) {
  if (ar.IsStoring()) {
    ErrorMessage(L"ＰＮＭ形式の出力はサポートしていません　ファイルサイズは０になります", 500);
    return;
  }
  Clear();
  if (ImportPnm(ar, 1) != 0) SetSupported(1);
}

int ImagePNM::ImportPnm(ImageArchive& ar, int readAll) {
  if (ar.IsStoring() || ar.GetLength() == 0) return 0;
  const auto bytes = ar.GetBytes();
  m_length = static_cast<std::uint32_t>(bytes.size());
  m_position = 0;

  const std::wstring magic = HeaderLine(bytes, 0);
  static constexpr std::array<const wchar_t*, 6> kMagics = {L"P1", L"P2", L"P3",
                                                            L"P4", L"P5", L"P6"};
  const auto found = std::find(kMagics.begin(), kMagics.end(), magic);
  if (found == kMagics.end()) return 0;
  const int kind = static_cast<int>(found - kMagics.begin()) + 1;
  const bool bitmap = kind == 1 || kind == 4;
  if (bitmap) SetBitCount(1);

  // The header goes on at byte 3, however long the magic line was.
  std::uint64_t pos = 3;
  std::wstring comments;
  while (pos < bytes.size() && bytes[pos] == '#') {
    comments += HeaderLine(bytes, pos).substr(1) + L" ";
    pos = LineEnd(bytes, pos) + 1;
  }
  std::vector<std::wstring> pieces;
  Line1ToStringArray(HeaderLine(bytes, pos) + L"\r", pieces, L" \r\n");
  if (pieces.size() < 2) {
    SetInfo(comments);
    return 0;
  }
  const std::int32_t width = ttoi4(pieces[0]);
  const std::int32_t height = ttoi4(pieces[1]);
  SetWidth(static_cast<unsigned>(width));
  SetHeight(static_cast<unsigned>(height));
  pos = LineEnd(bytes, pos) + 1;

  std::uint32_t max = 1;
  if (!bitmap) {
    max = static_cast<std::uint32_t>(ttoi4(HeaderLine(bytes, pos)));
    pos = LineEnd(bytes, pos) + 1;
    const unsigned channels = kind == 3 || kind == 6 ? 3 : 1;
    SetBitCount(max == 15 ? 4 * channels : max == 255 ? 8 * channels : max + 1);
  }
  m_position = static_cast<std::uint32_t>(std::min<std::uint64_t>(pos, bytes.size()));
  SetInfo(L"　　" + ToString(width) + L" Ｘ " + ToString(height) + L" 　 " +
          u64tot(bytes.size(), 10) + L" Byte" + L"　　" + ToString(GetBitCount()) + L"    " +
          magic + L"    " + comments);
  if (!CheckSize(width, height, bytes.size(), kPixelsPerByte)) return 0;
  if (readAll == 0) return 1;

  const auto data = bytes.subspan(m_position);
  switch (kind) {
    case 1:
      ImportPbmA(data, max);
      break;
    case 2:
      ImportPgmA(data, max);
      break;
    case 3:
      ImportPpmA(data, max);
      break;
    case 4:
      ImportPbmB(data, max);
      break;
    case 5:
      ImportPgmB(data, max);
      break;
    default:
      ImportPpmB(data, max);
      break;
  }
  ReverseTB();
  return 1;
}

int ImagePNM::ImportText(std::span<const std::uint8_t> image, std::uint32_t max, int channels) {
  SetImageSize(GetWidth(), GetHeight());
  auto& pixels = Pixels();
  const std::string_view text(reinterpret_cast<const char*>(image.data()), image.size());
  std::size_t at = 0;
  // The next sample: pieces between spaces and line ends, empty ones dropped.
  const auto next = [&](double& value) {
    at = text.find_first_not_of(" \r\n", at);
    if (at == std::string_view::npos) return false;
    std::size_t end = text.find_first_of(" \r\n", at);
    if (end == std::string_view::npos) end = text.size();
    value = SampleValue(text.substr(at, end - at));
    at = end;
    return true;
  };
  ReadProgress bar(GetInfoString(), static_cast<std::uint32_t>(GetHeight()));
  const std::size_t width = std::max(1u, GetWidth());
  double s[3];
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (!next(s[0])) break;
    if (channels == 3 && !(next(s[1]) && next(s[2]))) break;
    if (channels == 3) {
      pixels[i] = kOpaque | std::uint32_t{Scale(s[0], max)} << 16 |
                  std::uint32_t{Scale(s[1], max)} << 8 | Scale(s[2], max);
    } else {
      pixels[i] = Grey(Scale(s[0], max));
    }
    if ((i + 1) % width == 0) bar.SetBarInc();
  }
  return 1;
}

int ImagePNM::ImportPbmA(std::span<const std::uint8_t> image, std::uint32_t max) {
  // Each 0 or 1 is a pixel of its own, with or without white space between:
  // the plain bitmaps netpbm writes have none.
  SetImageSize(GetWidth(), GetHeight());
  auto& pixels = Pixels();
  const std::uint32_t colours[2] = {Grey(static_cast<std::uint8_t>(255 - Scale(0, max))),
                                    Grey(static_cast<std::uint8_t>(255 - Scale(1, max)))};
  std::size_t i = 0;
  for (std::size_t at = 0; at < image.size() && i < pixels.size(); ++at) {
    if (image[at] == '0' || image[at] == '1') pixels[i++] = colours[image[at] - '0'];
  }
  return 1;
}

int ImagePNM::ImportPgmA(std::span<const std::uint8_t> image, std::uint32_t max) {
  return ImportText(image, max, 1);
}
int ImagePNM::ImportPpmA(std::span<const std::uint8_t> image, std::uint32_t max) {
  return ImportText(image, max, 3);
}

int ImagePNM::ImportPbmB(std::span<const std::uint8_t> image, std::uint32_t max) {
  SetImageSize(GetWidth(), GetHeight());
  auto& pixels = Pixels();
  const std::size_t width = GetWidth();
  const std::size_t rowBytes = (width + 7) / 8;
  const std::uint32_t colours[2] = {Grey(static_cast<std::uint8_t>(255 - Scale(0, max))),
                                    Grey(static_cast<std::uint8_t>(255 - Scale(1, max)))};
  ReadProgress bar(GetInfoString(), GetHeight());
  for (std::size_t y = 0; y < GetHeight() && y * rowBytes < image.size(); ++y) {
    const std::uint8_t* row = image.data() + y * rowBytes;
    const std::size_t count = std::min(width, (image.size() - y * rowBytes) * 8);
    for (std::size_t x = 0; x < count; ++x) {
      pixels[y * width + x] = colours[row[x / 8] >> (7 - x % 8) & 1];
    }
    bar.SetBarInc();
  }
  return 1;
}

int ImagePNM::ImportPgmB(std::span<const std::uint8_t> image, std::uint32_t max) {
  SetImageSize(GetWidth(), GetHeight());
  auto& pixels = Pixels();
  std::array<std::uint32_t, 256> grey;
  for (unsigned s = 0; s < 256; ++s) grey[s] = Grey(Scale(s, max));
  const std::size_t count = std::min(pixels.size(), image.size());
  for (std::size_t i = 0; i < count; ++i) pixels[i] = grey[image[i]];
  return 1;
}

int ImagePNM::ImportPpmB(std::span<const std::uint8_t> image, std::uint32_t max) {
  SetImageSize(GetWidth(), GetHeight());
  auto& pixels = Pixels();
  std::array<std::uint8_t, 256> scaled;
  for (unsigned s = 0; s < 256; ++s) scaled[s] = Scale(s, max);
  // A pixel cut by the end of the data is left out.
  const std::size_t count = std::min(pixels.size(), image.size() / 3);
  const std::uint8_t* p = image.data();
  for (std::size_t i = 0; i < count; ++i, p += 3) {
    pixels[i] = kOpaque | std::uint32_t{scaled[p[0]]} << 16 | std::uint32_t{scaled[p[1]]} << 8 |
                scaled[p[2]];
  }
  return 1;
}
