/*
 * Turns a TIFF file into a list of pages, of which one at a time is the current picture. ImportTif
 * drives it in a fixed order: the header gives the byte order that Word and DWord depend on,
 * ImportTif_GetIFD_Count walks the chain of directories, ImportTifIFD copies their entries into
 * parallel arrays, and ImportTifIFD_1 interprets the slice of those arrays that belongs to one
 * page. Page fields such as the bit count, the palette and the strip or tile byte counts are
 * members that the later steps read, so they must be filled before the pixel data is decoded. An
 * info request stops after the first page's size and summary.
 */
#include "image/codecs/tiff.h"

#include "foundation/number_text.h"
#include "image/image_archive.h"

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace {

// PackBits turns 2 bytes into 128, 1024 pixels of one bit; a file may be
// cut to a quarter of that and still give a partial picture.
constexpr std::uint64_t kPixelsPerByte = 4096;

constexpr std::uint16_t kImageWidth = 256;
constexpr std::uint16_t kImageLength = 257;
constexpr std::uint16_t kBitsPerSample = 258;
constexpr std::uint16_t kCompression = 259;
constexpr std::uint16_t kPhotometric = 262;
constexpr std::uint16_t kStripOffsets = 273;
constexpr std::uint16_t kStripByteCounts = 279;
constexpr std::uint16_t kColorMap = 320;
constexpr std::uint16_t kTileWidth = 322;
constexpr std::uint16_t kTileLength = 323;
constexpr std::uint16_t kTileOffsets = 324;
constexpr std::uint16_t kTileByteCounts = 325;
constexpr std::uint16_t kExtraSamples = 338;

// Selects the page that ImportTif shows first; a page with another compression is still stored,
// but only shown if no page passes this test.
bool Decoded(std::uint32_t compression) {
  return compression == 1 || compression == 32771 || compression == 32773;
}

// Compression names: the listing column, then the summary column.
const wchar_t* CompressionName(std::uint32_t value, bool listing) {
  switch (value) {
    case 1:
      return listing ? L"無圧縮     (1)" : L" 無圧縮 (1)";
    case 2:
      return listing ? L"CCITT 1D      " : L" CCITT 1D  ";
    case 3:
      return listing ? L"CCITT Group 3 " : L" CCITT Group 3 ";
    case 4:
      return listing ? L"CCITT Group 4 " : L" CCITT Group 4 ";
    case 5:
      return listing ? L"LZW           " : L" LZW ";
    case 6:
      return listing ? L"JPEG          " : L" JPEG ";
    case 32771:
      return listing ? L"無圧縮 (32771)" : L" 無圧縮 (32771)";
    case 32773:
      return listing ? L"Packbits      " : L" Packbits ";
    default:
      return listing ? L"?? 圧縮形式 ??" : L" 圧縮形式 ??";
  }
}

const wchar_t* PhotometricName(std::uint32_t value, bool listing) {
  static const wchar_t* const kListing[9] = {
      L"白が０     (V4,V5,V6) ", L"黒が０     (V4,V5,V6) ", L"ＲＧＢ     (V4,V5,V6) ",
      L"ＲＧＢパレット(V5,V6) ", L"透過             (V6) ", L"ＣＭＹＫ         (V6) ",
      L"ＹＣｂＣｒ       (V6) ", L"－－－－－？？？？？  ", L"ＣＩＥＬａｂ     (V6) "};
  static const wchar_t* const kSummary[9] = {
      L" 白が０ (V4,V5,V6) ",     L" 黒が０ (V4,V5,V6) ", L" ＲＧＢ (V4,V5,V6) ",
      L" ＲＧＢパレット(V5,V6) ", L" 透過       (V6) ",   L" ＣＭＹＫ   (V6) ",
      L" ＹＣｂＣｒ (V6) ",       L" －－－   ？？？ ",   L" ＣＩＥＬａｂ (V6) "};
  // The tables are indexed by the value itself. Value 7 has a placeholder text so that 8 still
  // lands on its own name; 9 and above get the general text.
  if (value < 9) return listing ? kListing[value] : kSummary[value];
  return listing ? L"??? カラーモデル ???? " : L" カラーモデル ???? ";
}

// Text already at or over the width comes back unchanged; nothing is cut off.
std::wstring Padded(std::wstring text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), L' ');
  return text;
}

}  // namespace

// Gives the name column of the debug listing. The width of 25 is that of the longest name,
// PhotometricInterpretation, so the named tags line up.
std::wstring GetTagString(std::uint16_t tag) {
  struct Named {
    std::uint16_t tag;
    const wchar_t* name;
  };
  static constexpr Named kNames[] = {{254, L"NewSubfileType"},
                                     {255, L"SubfileType"},
                                     {256, L"ImageWidth"},
                                     {257, L"ImageLength"},
                                     {258, L"BitsPerSample"},
                                     {259, L"Compression"},
                                     {262, L"PhotometricInterpretation"},
                                     {263, L"Threshholding"},
                                     {264, L"CellWidth"},
                                     {265, L"CenLength"},
                                     {266, L"FillOrder"},
                                     {269, L"DocumentName"},
                                     {270, L"ImageDescription"},
                                     {271, L"Make"},
                                     {272, L"Model"},
                                     {273, L"StripOffsets"},
                                     {274, L"Orientation"},
                                     {277, L"SamplePerPixel"},
                                     {278, L"RowsPerStrip"},
                                     {279, L"StripByteCounts"},
                                     {280, L"MinSampleValue"},
                                     {281, L"MaxSampleValue"},
                                     {282, L"XResolution"},
                                     {283, L"YResolution"},
                                     {284, L"PlanarConfiguration"},
                                     {285, L"PageName"},
                                     {286, L"XPosition"},
                                     {287, L"YPosition"},
                                     {296, L"ResolutionUnit"},
                                     {305, L"Software"},
                                     {306, L"DateTime"},
                                     {315, L"Artist"},
                                     {316, L"HostComputer"},
                                     {317, L"Predictor"},
                                     {318, L"WhitePoint"},
                                     {319, L"PrimaryChromaticities"},
                                     {320, L"ColorMap"},
                                     {322, L"TileWidth"},
                                     {323, L"TileLength"},
                                     {324, L"TileOffsets"},
                                     {325, L"TileByteCounts"}};
  constexpr std::size_t kWidth = 25;
  for (const Named& n : kNames) {
    if (n.tag == tag) return Padded(n.name, kWidth);
  }
  // Numbers outside 254 to 335 get a short text that is not padded to the column.
  if (tag < 254 || tag > 335) return L"?? " + std::to_wstring(tag) + L" ??";
  wchar_t hex[16];
  std::swprintf(hex, 16, L"? 0x%04X ?", unsigned{tag});
  std::wstring name = hex;
  // Unnamed tags of the first block carry their decimal number at the end.
  if (tag >= 260 && tag <= 314) {
    // The number takes its room from the padding, so the total stays 25. Tag 260 gives "? 0x0104
    // ?" padded to 20 characters, followed by the 5 characters of "260  ".
    const std::wstring number = std::to_wstring(tag) + L"  ";
    return Padded(name, kWidth - number.size()) + number;
  }
  return Padded(name, kWidth);
}

ImageTIF& ImageTIF::operator=(const ImageTIF& other) {
  // Without this test Clear would wipe the source of a self-assignment before it is copied.
  if (this == &other) return *this;
  Clear();
  ImageRoot::operator=(other);
  m_headerBytes[0] = other.m_headerBytes[0];
  m_headerBytes[1] = other.m_headerBytes[1];
  m_length = other.m_length;
  m_position = other.m_position;
  m_compression = other.m_compression;
  m_photometric = other.m_photometric;
  m_ifh = other.m_ifh;
  m_tagTotal = other.m_tagTotal;
  m_tag = other.m_tag;
  m_tileWidth = other.m_tileWidth;
  m_tileLength = other.m_tileLength;
  m_firstSupported = other.m_firstSupported;
  m_ifdCount = other.m_ifdCount;
  // The stored pages and m_ifdCount are both copied because SwitchImage checks its index against
  // the two of them.
  m_images = other.m_images;
  m_ifdOffsets = other.m_ifdOffsets;
  m_nextIFDFields = other.m_nextIFDFields;
  return *this;
}

int ImageTIF::Clear() {
  ImageRoot::Clear();
  m_headerBytes[0] = m_headerBytes[1] = 0;
  m_length = m_position = 0;
  m_compression = m_photometric = 0;
  m_ifh = TifIFH();
  m_tagTotal = 0;
  m_tileWidth = m_tileLength = 0;
  m_ifdCount = 0;
  // -1 means that no page with a decodable compression has been found; 0 would already name the
  // first page.
  m_firstSupported = -1;
  m_entriesPerIFD.clear();
  m_images.clear();
  m_ifdOffsets.clear();
  m_nextIFDFields.clear();
  return 1;
}

int ImageTIF::ReadInfo(const std::wstring& file) {
  return ReadInfoWith(file, {L"tif", L"tiff"}, true,
                      [this](ImageArchive& ar) { return ReadInfoTif(ar); });
}

void ImageTIF::Serialize(ImageArchive& ar) {
  SerializeWith(
      ar, {L"tif", L"tiff"}, [this](ImageArchive& a) { return ReadInfoTif(a); },
      [this](ImageArchive& a) { SerializeTif(a); });
}

int ImageTIF::ReadInfoTif(ImageArchive& ar) {
  if (ar.IsStoring()) return 0;
  // Only the base part is cleared here; ImportTif resets the page list, the counts and the budgets
  // itself. The 0 passed to it asks for size and summary without pixels.
  ImageRoot::Clear();
  return ImportTif(ar, 0) != 0 ? 1 : 0;
}

void ImageTIF::SerializeTif(ImageArchive& ar) {
  if (ar.IsStoring()) {
    ErrorMessage(L"ＴＩＦ形式の出力はサポートしていません　ファイルサイズは０になります", 500);
    return;
  }
  ImageRoot::Clear();
  if (ImportTif(ar, 1) != 0) SetSupported(1);
}

// Copies a stored page over the base part of this object. The page also stays in m_images, so
// switching back and forth is possible. After an info request m_ifdCount may be set while m_images
// is empty, hence both bounds; a bad index returns 0 and leaves the current picture alone.
int ImageTIF::SwitchImage(unsigned index) {
  if (index >= m_ifdCount || index >= m_images.size()) return 0;
  ImageRoot::operator=(m_images[index]);
  return 1;
}

// Byte order 1 is low byte first, 0 is high byte first. ImportTifIFH must have set it before the
// first call. m_length goes along as the limit of the file.
std::uint16_t ImageTIF::Word(ImageBytes image, std::uint64_t at) const {
  return m_ifh.byteOrder == 1 ? ImportGetWordL(image, at, m_length)
                              : ImportGetWordH(image, at, m_length);
}

std::uint32_t ImageTIF::DWord(ImageBytes image, std::uint64_t at) const {
  return m_ifh.byteOrder == 1 ? ImportGetDWrdL(image, at, m_length)
                              : ImportGetDWrdH(image, at, m_length);
}

int ImageTIF::ImportTif(ImageArchive& ar, int readAll) {
  if (ar.IsStoring() || ar.GetLength() == 0) return 0;
  const ImageBytes image = ar.GetBytes();
  m_length = image.size();
  m_images.clear();
  m_firstSupported = -1;
  m_ifdCount = 0;
  // One budget for the whole file, drawn on by each page in ImportTifIFD_1: a file of 1000 bytes
  // may yield 4,096,000 pixels over all its pages together.
  m_pixelBudget = kPixelsPerByte * m_length;
  // Strips and tiles of a sound file never overlap: all of them together
  // read the file at most once.
  m_dataBudget = 4 * m_length;
  if (ImportTifIFH(image) == 0) return 0;
  m_ifdCount = ImportTif_GetIFD_Count(image);
  ImportTifIFD(image);
  std::size_t tagStart = 0;
  for (unsigned i = 0; i < m_ifdCount; ++i) {
    const int r = ImportTifIFD_1(image, tagStart, m_entriesPerIFD[i], readAll);
    if (i == 0 && r == 0) Pixels().clear();  // a first page that fails gives no picture
    // A failing first page ends the import, and an info request needs no more than this page. In
    // both cases nothing has been added to m_images.
    if (i == 0 && (r == 0 || readAll == 0)) return r;
    SetSupported(r);
    // A later page that fails is stored as well, with its supported flag at 0. That keeps the
    // index in m_images equal to the directory number, which m_firstSupported and SwitchImage rely
    // on.
    m_images.push_back(static_cast<const ImageRoot&>(*this));
    if (Decoded(m_compression) && m_firstSupported < 0) m_firstSupported = static_cast<int>(i);
    // The tag arrays run on across directories, so the start is a running sum: with 12 and 9
    // entries, page 0 uses tags 0 to 11 and page 1 uses 12 to 20.
    tagStart += m_entriesPerIFD[i];
  }
  // After the loop the base part holds the last page read. This puts the first page with a
  // decodable compression in its place, or page 0 if there is none.
  if (!m_images.empty()) {
    const bool usable =
        m_firstSupported >= 0 && static_cast<std::size_t>(m_firstSupported) < m_images.size();
    SwitchImage(usable ? static_cast<unsigned>(m_firstSupported) : 0);
  }
  return 1;
}

// Accepts "II" or "MM" and returns 0 for any other start. The byte order must be stored before
// version and firstIFD are read, since Word and DWord choose by it.
int ImageTIF::ImportTifIFH(ImageBytes image) {
  m_headerBytes[0] = ImportGetByte(image, 0, m_length);
  m_headerBytes[1] = ImportGetByte(image, 1, m_length);
  if (m_headerBytes[0] == 'I' && m_headerBytes[1] == 'I') {
    m_ifh.byteOrder = 1;
  } else if (m_headerBytes[0] == 'M' && m_headerBytes[1] == 'M') {
    m_ifh.byteOrder = 0;
  } else {
    return 0;
  }
  m_ifh.version = Word(image, 2);
  m_ifh.firstIFD = DWord(image, 4);
  m_position = 4;
  return 1;
}

// Follows the chain of directories and records for each its offset, the number of entries that fit
// in the file and the place of its link to the next one. The chain ends at a link of 0, a link
// past the end of the file, a repeated offset or too many entries in total.
unsigned ImageTIF::ImportTif_GetIFD_Count(ImageBytes image) {
  m_entriesPerIFD.clear();
  m_ifdOffsets.clear();
  m_nextIFDFields.clear();
  // A chain that comes back to a directory ends there; directories of a
  // sound file do not overlap, so they hold at most one entry per 12 bytes.
  std::unordered_set<std::uint32_t> visited;
  std::uint64_t entries = 0;
  for (std::uint32_t offset = m_ifh.firstIFD; offset != 0 && offset < m_length;) {
    if (!visited.insert(offset).second) break;
    const std::uint64_t n = Word(image, offset);
    // The number of whole 12-byte entries between the 2-byte count and the end of the file. In a
    // file of 200 bytes a directory at 100 has room for (100 - 2) / 12 = 8, so a stated count of
    // 500 is cut to 8. The inner min keeps the unsigned subtraction from wrapping when only one
    // byte is left.
    const std::uint64_t inside =
        (m_length - offset - std::min<std::uint64_t>(m_length - offset, 2)) / 12;
    const std::uint64_t kept = std::min(n, inside);
    // Distinct offsets can still overlap, each with many entries; this total keeps the tag arrays
    // in proportion to the file. For 200 bytes it is 17 entries.
    if (entries + kept > m_length / 12 + 1) break;
    entries += kept;
    m_ifdOffsets.push_back(offset);
    m_entriesPerIFD.push_back(static_cast<std::uint32_t>(kept));
    // The link follows the entries as stated, so n is used here and not the reduced count. A
    // directory at 8 with 10 entries has its link at 8 + 2 + 120 = 130.
    const std::uint64_t next = offset + 2 + 12 * n;
    m_nextIFDFields.push_back(
        static_cast<std::uint32_t>(std::min<std::uint64_t>(next, 0xFFFFFFFFu)));
    offset = DWord(image, next);
  }
  return static_cast<unsigned>(m_ifdOffsets.size());
}

// Spreads the entries of all directories into parallel arrays that share one index, then writes a
// line per tag to the debug listing. It needs the offsets and entry counts from
// ImportTif_GetIFD_Count.
int ImageTIF::ImportTifIFD(ImageBytes image) {
  m_tagTotal = 0;
  m_tag.clear();
  m_type.clear();
  m_count.clear();
  m_value.clear();
  m_entryAt.clear();
  for (std::size_t i = 0; i < m_ifdOffsets.size(); ++i) {
    for (std::uint32_t k = 0; k < m_entriesPerIFD[i]; ++k) {
      const std::uint64_t p = std::uint64_t{m_ifdOffsets[i]} + 2 + 12 * std::uint64_t{k};
      const std::uint16_t tag = Word(image, p);
      const std::uint16_t type = Word(image, p + 2);
      const std::uint32_t count = DWord(image, p + 4);
      // A single 16-bit value fills the first two bytes of the 4-byte field. With the high byte
      // first, 00 08 00 00 would read as 0x00080000 through DWord, so Word is used to get 8. With
      // the low byte first, 08 00 00 00 gives 8 through DWord already.
      const std::uint32_t value = m_ifh.byteOrder == 0 && count == 1 && type == 3
                                      ? Word(image, p + 8)
                                      : DWord(image, p + 8);
      m_tag.push_back(tag);
      m_type.push_back(type);
      m_count.push_back(count);
      m_value.push_back(value);
      // The position of the entry is kept because ArrayValue reads short arrays straight from the
      // entry's own value field.
      m_entryAt.push_back(static_cast<std::uint32_t>(p));
    }
  }
  m_tagTotal = m_tag.size();
  for (std::size_t t = 0; t < m_tagTotal; ++t) {
    wchar_t head[16];
    std::swprintf(head, 16, L"%04X ", unsigned{m_tag[t]});
    wchar_t tail[48];
    std::swprintf(tail, 48, L" %2d %2d %x ", int{m_type[t]}, static_cast<int>(m_count[t]),
                  static_cast<unsigned>(m_value[t]));
    std::wstring line = head + GetTagString(m_tag[t]) + tail;
    if (m_tag[t] == kCompression) line += CompressionName(m_value[t], true);
    if (m_tag[t] == kPhotometric) line += PhotometricName(m_value[t], true);
    AppendDebug(line + L"\r\n");
  }
  return 1;
}

// Reads element j of a tag's array. Type 3 has 2-byte elements; other types are taken as 4 bytes.
// An array of up to 4 bytes lies in the entry itself, 8 bytes in; a longer one lies at the offset
// given by the value. Two 16-bit values are read at entry + 8 and entry + 10, while three of them
// need 6 bytes and are read from the offset.
std::uint32_t ImageTIF::ArrayValue(ImageBytes image, std::size_t tagIndex, std::uint64_t j) const {
  const std::uint64_t size = m_type[tagIndex] == 3 ? 2 : 4;
  const std::uint64_t at = std::uint64_t{m_count[tagIndex]} * size <= 4
                               ? std::uint64_t{m_entryAt[tagIndex]} + 8 + j * size
                               : std::uint64_t{m_value[tagIndex]} + j * size;
  return size == 2 ? Word(image, at) : DWord(image, at);
}

// The number of elements that can be read before the file ends, which bounds the loops and
// allocations of the callers. A count of 100 4-byte values at offset 900 of a 1000-byte file gives
// 25; an offset at or past the end gives 0.
std::uint64_t ImageTIF::ValuesInside(std::size_t tagIndex) const {
  const std::uint64_t count = m_count[tagIndex];
  const std::uint64_t size = m_type[tagIndex] == 3 ? 2 : 4;
  if (count * size <= 4) return count;
  const std::uint64_t at = m_value[tagIndex];
  return at < m_length ? std::min(count, (m_length - at) / size) : 0;
}

int ImageTIF::ImportTifBPS(ImageBytes image, std::size_t tagIndex) {
  if (m_tag[tagIndex] != kBitsPerSample) return 0;
  if (m_count[tagIndex] == 1) {
    SetBitCount(m_value[tagIndex]);
    return 1;
  }
  // With several samples the bits per pixel are their sum: 8, 8, 8 becomes 24. The sum is built in
  // 64 bits and capped, so it cannot wrap to a small bit count.
  std::uint64_t sum = 0;
  const std::uint64_t n = ValuesInside(tagIndex);
  for (std::uint64_t j = 0; j < n; ++j) sum += ArrayValue(image, tagIndex, j);
  SetBitCount(static_cast<unsigned>(std::min<std::uint64_t>(sum, 0xFFFFFFFFu)));
  return 1;
}

int ImageTIF::ReadCounts(ImageBytes image, std::size_t tagIndex,
                         std::vector<std::uint32_t>& counts) const {
  counts.clear();
  // A single count is already in m_value, whatever its type. Longer arrays are accepted only as
  // type 3 or 4; otherwise the list stays empty and the result is 0.
  if (m_count[tagIndex] == 1) {
    counts.push_back(m_value[tagIndex]);
    return 1;
  }
  if (m_type[tagIndex] != 3 && m_type[tagIndex] != 4) return 0;
  // Counts beyond the end of the file would read as 0: strips without data.
  const std::uint64_t n = ValuesInside(tagIndex);
  counts.resize(static_cast<std::size_t>(n));
  for (std::uint64_t j = 0; j < n; ++j) counts[j] = ArrayValue(image, tagIndex, j);
  return 1;
}

int ImageTIF::ImportTifSBC(ImageBytes image, std::size_t tagIndex) {
  if (m_tag[tagIndex] != kStripByteCounts) return 0;
  return ReadCounts(image, tagIndex, m_stripByteCounts);
}

int ImageTIF::ImportTifTBC(ImageBytes image, std::size_t tagIndex) {
  if (m_tag[tagIndex] != kTileByteCounts) return 0;
  return ReadCounts(image, tagIndex, m_tileByteCounts);
}

// Builds the palette from the colour map, which holds all reds, then all greens, then all blues as
// 16-bit values. Its length comes from the bit count, so the bits per sample must have been read
// before.
int ImageTIF::ImportTifCM(ImageBytes image, std::size_t tagIndex) {
  if (m_tag[tagIndex] != kColorMap) return 0;
  // A colour map indexes pixels of at most 16 bits.
  if (GetBitCount() > 16) return 1;
  const std::uint64_t entries = std::uint64_t{1} << GetBitCount();
  const std::uint64_t at = m_value[tagIndex];
  m_palette.resize(static_cast<std::size_t>(entries));
  for (std::uint64_t j = 0; j < entries; ++j) {
    // Only the high byte of each 16-bit value is kept, so 0xFFFF becomes 0xFF. At 8 bits there are
    // 256 entries, which puts the greens 512 bytes and the blues 1024 bytes after the reds.
    const std::uint32_t r = Word(image, at + 2 * j) >> 8;
    const std::uint32_t g = Word(image, at + 2 * (entries + j)) >> 8;
    const std::uint32_t b = Word(image, at + 2 * (2 * entries + j)) >> 8;
    m_palette[j] = 0xFF000000u | r << 16 | g << 8 | b;
  }
  return 1;
}

// Reads one page in up to three passes over its tags: first the plain values, then the byte counts
// and colour map, and last the strips or tiles that use them. With readAll at 0 it ends after the
// first pass and the size check.
int ImageTIF::ImportTifIFD_1(ImageBytes image, std::size_t tagStart, std::size_t tagCount,
                             int readAll) {
  // These members are shared by all pages; without the reset a page that lacks a tag would take
  // over the value of the page before.
  m_tileWidth = m_tileLength = 0;
  m_compression = m_photometric = 0;
  m_extraSamples = false;
  m_palette.clear();
  m_stripByteCounts.clear();
  m_tileByteCounts.clear();
  const std::size_t tagEnd = std::min(tagStart + tagCount, m_tagTotal);
  for (std::size_t t = tagStart; t < tagEnd; ++t) {
    switch (m_tag[t]) {
      case kImageWidth:
        SetWidth(m_value[t]);
        break;
      case kImageLength:
        SetHeight(m_value[t]);
        break;
      case kBitsPerSample:
        ImportTifBPS(image, t);
        break;
      case kCompression:
        m_compression = m_value[t];
        break;
      case kPhotometric:
        m_photometric = m_value[t];
        break;
      case kTileWidth:
        m_tileWidth = m_value[t];
        break;
      case kTileLength:
        m_tileLength = m_value[t];
        break;
      // Only the presence of this tag is noted; its value is not read.
      case kExtraSamples:
        m_extraSamples = true;
        break;
      default:
        break;
    }
  }
  std::wstring summary = L"　　" + ToString(GetWidth()) + L" Ｘ " + ToString(GetHeight()) +
                         L" 　 " + u64tot(m_length, 10) + L" Byte" + L"　　" +
                         ToString(GetBitCount()) + L"    " + wchar_t(m_headerBytes[0]) +
                         wchar_t(m_headerBytes[1]) + L"    " + ToString(m_ifh.version) + L"    " +
                         ToString(m_ifh.firstIFD) + L"    " + ToString(m_ifdCount) + L"    " +
                         u64tot(m_tagTotal, 10) + CompressionName(m_compression, false) +
                         PhotometricName(m_photometric, false);
  if (m_tileWidth != 0 && m_tileLength != 0) {
    summary += L"　Tile " + ToString(m_tileWidth) + L" Ｘ " + ToString(m_tileLength);
  }
  // Set before the size check, so a page that is refused still shows the size it states.
  SetInfo(summary);
  if (!CheckSize(GetWidth(), GetHeight(), m_length, kPixelsPerByte)) return 0;
  if (readAll == 0) return 1;
  // Pages that share their data cannot multiply it beyond what one could.
  const std::uint64_t pixels = std::uint64_t{GetWidth()} * GetHeight();
  // In a file of 1000 bytes, a first page of 2000 x 2000 leaves 96,000 of the 4,096,000 pixels, so
  // a second page of that size is refused.
  if (pixels > m_pixelBudget) {
    AppendInfo(L"　画像の大きさが不正です");
    return 0;
  }
  m_pixelBudget -= pixels;

  // A page starts empty: what its strips or tiles do not reach stays 0.
  Pixels().clear();
  int result = 1;
  // Offsets have lower tag numbers (273, 324) than their byte counts (279, 325), and the colour
  // map is 320. In a directory sorted by tag, a single pass would start decoding before these were
  // loaded, so they get a pass of their own.
  for (std::size_t t = tagStart; t < tagEnd; ++t) {
    if (m_tag[t] == kStripByteCounts) result = ImportTifSBC(image, t);
    if (m_tag[t] == kColorMap) result = ImportTifCM(image, t);
    if (m_tag[t] == kTileByteCounts) result = ImportTifTBC(image, t);
  }
  for (std::size_t t = tagStart; t < tagEnd; ++t) {
    if (m_tag[t] == kStripOffsets) result = ImportTif_SO(image, t);
    if (m_tag[t] == kTileOffsets) result = ImportTif_TO(image, t);
  }
  if (result == 0) return 0;
  ReverseTB();
  return 1;
}
