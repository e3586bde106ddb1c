/*
 * Walks the marker segments of a JPEG held in memory, logging them in the information text and
 * gathering the frame, scan and table settings for decoding. ImportJpg keeps ImageIndex on a
 * segment's FF while it picks a handler by the marker byte; the handlers read at offsets from
 * there and return 0 to end the walk, and ImportJpg then steps past the segment. ReadInfoJpg and
 * SerializeJpg share this walk and differ in readAll, which has the scan data decoded right after
 * its SOS header. Tables are kept in members, so they must be read before the scan that uses them.
 */
#include "image/codecs/jpeg.h"

#include "foundation/number_text.h"
#include "image/image_archive.h"

#include <algorithm>
#include <cstdio>

namespace {

// The sparsest baseline data gives a grey 8 x 8 block in 2 bits, 256 pixels
// a byte; a file may be cut to a quarter of that and still give a partial
// picture.
constexpr std::uint64_t kPixelsPerByte = 1024;
// A magnitude category above this would shift past what a coefficient holds.
constexpr int kMaxCategory = 11;

std::wstring Hex2(unsigned value) {
  wchar_t text[8];
  std::swprintf(text, 8, L"%02X", value & 0xFF);
  return text;
}

// The decoding tables of a Huffman table whose lengths, codes and values
// are set (codes numbered as T.81 Annex C gives them). A code that does not
// fit its length, which only a broken table makes, can never match.
void BuildDecoder(HuffmanT& t) {
  t.fast.fill(0);
  t.maxCode.fill(-1);
  t.firstIndex.fill(0);
  t.firstCode.fill(0);
  t.maxLength = 0;
  for (int i = 0; i < t.Count; ++i) {
    const int len = t.length[i];
    const std::uint32_t code = t.code[i];
    t.maxLength = std::max(t.maxLength, len);
    if (code >= (1u << len)) continue;
    // Codes of one length are consecutive and stored side by side, so the symbol of a code is
    // value[firstIndex + code - firstCode]. The first code of a length sets both starts; each
    // later one only raises maxCode.
    if (t.maxCode[len] < 0) {
      t.firstIndex[len] = i;
      t.firstCode[len] = code;
    }
    t.maxCode[len] = code;
    if (len <= HuffmanT::kFastBits) {
      const int shift = HuffmanT::kFastBits - len;
      // Every index that begins with the code gets its entry, whatever bits follow. Code 101 of
      // length 3 has shift 6 and fills 320 to 383. As len is at least 1, a filled entry is never
      // 0, the mark of a longer code.
      for (int k = 0; k < (1 << shift); ++k) {
        t.fast[(code << shift) | k] = static_cast<std::uint16_t>(len << 8 | (t.value[i] & 0xFF));
      }
    }
  }
}

}  // namespace

std::wstring GetMarkString(std::uint8_t mark2) {
  static const wchar_t* const kFrames[16] = {
      L"SOF0 ", L"SOF1 ", L"SOF2 ", L"SOF3 ", L"DHT  ", L"SOF5 ", L"SOF6 ", L"SOF7 ",
      L"JPG  ", L"SOF9 ", L"SOF10", L"SOF11", L"DAC  ", L"SOF13", L"SOF14", L"SOF15"};
  static const wchar_t* const kD8toDF[8] = {L"SOI  ", L"EOI  ", L"SOS  ", L"DQT  ",
                                            L"DNL  ", L"DRI  ", L"DHP  ", L"EXP  "};
  if (mark2 == 0x00) return L"Skip ";
  if (mark2 == 0xFF) return L"Mark1";
  // The range C0 to CF also holds three markers that start no frame: DHT, JPG and DAC.
  if (mark2 >= 0xC0 && mark2 <= 0xCF) return kFrames[mark2 - 0xC0];
  if (mark2 >= 0xD0 && mark2 <= 0xD7) return L"RST" + std::to_wstring(mark2 - 0xD0) + L" ";
  if (mark2 >= 0xD8 && mark2 <= 0xDF) return kD8toDF[mark2 - 0xD8];
  if (mark2 >= 0xE0 && mark2 <= 0xEF) {
    std::wstring name = L"APP" + std::to_wstring(mark2 - 0xE0);
    // The number has one or two digits, so the name is four or five characters long and the
    // padding count cannot drop below 0.
    return name.append(5 - name.size(), L' ');
  }
  if (mark2 >= 0xF0 && mark2 <= 0xFD) {
    std::wstring name = L"JPG" + std::to_wstring(mark2 - 0xF0);
    return name.append(5 - name.size(), L' ');
  }
  if (mark2 == 0xFE) return L"COM  ";
  return L"?????";
}

ImageJPG& ImageJPG::operator=(const ImageJPG& other) {
  // Without this test, assigning a picture to itself would clear the source before it is copied.
  if (this != &other) {
    Clear();
    ImageRoot::operator=(other);
  }
  return *this;
}

int ImageJPG::Clear() { return ImageRoot::Clear(); }

int ImageJPG::ReadInfo(const std::wstring& file) {
  return ReadInfoWith(file, {L"jpg", L"jpe", L"jpeg", L"jif", L"jfi", L"jfif"}, false,
                      [this](ImageArchive& ar) { return ReadInfoJpg(ar); });
}

void ImageJPG::Serialize(ImageArchive& ar) {
  SerializeWith(
      ar, {L"jpg", L"jpe", L"jpeg", L"jif", L"jfi", L"jfif"},
      [this](ImageArchive& a) { return ReadInfoJpg(a); },
      [this](ImageArchive& a) { SerializeJpg(a); });
}

int ImageJPG::ReadInfoJpg(ImageArchive& ar) {
  if (ar.IsStoring()) return 0;
  // The qualified call runs the root's version directly, passing over any override of Clear;
  // SerializeJpg calls Clear through the virtual table instead.
  ImageRoot::Clear();
  return ImportJpg(ar, 0) != 0 ? 1 : 0;
}

void ImageJPG::SerializeJpg(ImageArchive& ar) {
  if (ar.IsStoring()) return;
  Clear();
  ImportJpg(ar, 1);
}

std::uint64_t ImageJPG::ImportJpgSOI(ImageBytes image) const {
  // Reads image unchecked, so ImageLength must already equal its size. Writing the bound as i + 1
  // keeps the pair inside and copes with a length of 0, where ImageLength - 1 would wrap round.
  // Bytes ahead of the first FF D8 are tolerated.
  for (std::uint64_t i = 0; i + 1 < ImageLength; ++i) {
    if (image[i] == 0xFF && image[i + 1] == 0xD8) return i;
  }
  return ImageLength;
}

int ImageJPG::ImportJpg(ImageArchive& ar, int readAll) {
  if (ar.IsStoring() || ar.GetLength() == 0) return 0;
  const ImageBytes image = ar.GetBytes();
  ImageLength = image.size();
  m_scanDecoded = false;
  // The frame and the restart interval are the file's own; only tables may
  // come from an earlier stream, as abbreviated JPEG streams expect.
  m_sof0 = JpgSOF0();
  m_dri = JpgDRI();
  // With no FF D8 the search returns the length, so adding 2 lands beyond the end and the next
  // test refuses the file.
  ImageIndex = ImportJpgSOI(image) + 2;
  if (ImageIndex >= ImageLength || image[ImageIndex] != 0xFF) return 0;
  while (ImageIndex < ImageLength) {
    // Bytes between segments that are not FF are stepped over one at a time until the next
    // possible marker.
    if (image[ImageIndex] != 0xFF) {
      ++ImageIndex;
      continue;
    }
    const std::uint8_t m = ImportGetByte(image, ImageIndex + 1, ImageLength);
    int result = 1;
    // After the scan is decoded only the end of the file matters; a second
    // frame or scan is passed over.
    const bool passed = m_scanDecoded && (m == 0xC0 || m == 0xDA);
    if (passed) {
      result = ImportJpgSkip(m);
    } else if (m == 0xC0) {
      result = ImportJpgSOF0(image);
    } else if (m == 0xC4) {
      result = ImportJpgDHT(image);
    } else if (m == 0xDB) {
      result = ImportJpgDQT(image);
    } else if (m == 0xDA) {
      result = ImportJpgSOS(image);
    } else if (m == 0xDD) {
      result = ImportJpgDRI(image);
    } else if (m == 0xE0) {
      result = ImportJpgAPP0(image);
    } else if (m == 0xFE) {
      // C4 was taken above as a Huffman table, and C8 is no frame type, so it falls through to the
      // skip branch.
      result = ImportJpgCOM(image);
    } else if ((m >= 0xC1 && m <= 0xCF && m != 0xC4 && m != 0xC8) || m == 0xDE || m == 0xDF) {
      result = ImportJpgStop(m);
    } else if (m == 0xD8) {
      // The walk began behind an FF D8, so another one met here ends it as a failure.
      return 0;
    } else if (m == 0xD9) {
      // The walk itself sets the flag only on reaching FF D9; running out of data also returns 1
      // but does not set it here.
      SetSupported(1);
      return 1;
    } else {
      result = ImportJpgSkip(m);
    }
    if (result == 0) return 0;
    // The length field counts itself but not the two marker bytes, hence the extra 2: a DRI
    // segment of length 4 takes 6 bytes. Handlers must leave ImageIndex on the FF for this to
    // work. A length of 0, also read when the field lies outside the file, still advances by 2, so
    // the loop ends.
    const std::uint16_t length = ImportGetWordH(image, ImageIndex + 2, ImageLength);
    ImageIndex += std::uint64_t{length} + 2;
    // Runs after the step above because the entropy-coded data starts directly behind the SOS
    // header, where ImageIndex now points.
    if (m == 0xDA && !passed && readAll != 0) {
      if (ImportJpgDecode(image) == 0) return 0;
      m_scanDecoded = true;
    }
  }
  return 1;
}

int ImageJPG::ImportJpgSOF0(ImageBytes image) {
  const std::uint64_t at = ImageIndex;
  JpgSOF0& f = m_sof0;
  // Starting from an empty frame matters for MaxH and MaxV, which only grow in the loop below.
  f = JpgSOF0();
  f.P = ImportGetByte(image, at + 4, ImageLength);
  f.Y = ImportGetWordH(image, at + 5, ImageLength);
  f.X = ImportGetWordH(image, at + 7, ImageLength);
  // Held in a local until the check against three has passed, so a refused count leaves Nf at 0
  // and never indexes the three-element arrays. Size, depth and text are set before that, so they
  // are there for a refused file too. Three components of 8 bits give a depth of 24.
  const std::uint8_t components = ImportGetByte(image, at + 9, ImageLength);
  SetWidth(f.X);
  SetHeight(f.Y);
  SetBitCount(unsigned{components} * f.P);
  AppendInfo(L"　　" + ToString(int(f.X)) + L" Ｘ " + ToString(int(f.Y)) + L" 　 " +
             u64tot(ImageLength, 10) + L" Byte" + L"　　" + ToString(GetBitCount()));
  if (components > 3) {
    Notify(L"この形式は未サポートです SOF0 Nf=" + ToString(int(components)), 500);
    return 0;
  }
  f.Nf = components;
  for (int i = 0; i < f.Nf; ++i) {
    const std::uint64_t c = at + 10 + 3 * std::uint64_t(i);
    f.C[i] = ImportGetByte(image, c, ImageLength);
    f.H[i] = ImportGetBitH(image, c + 1, ImageLength);
    f.V[i] = ImportGetBitL(image, c + 1, ImageLength);
    f.Tq[i] = ImportGetByte(image, c + 2, ImageLength);
    // The largest factors fix the size of an interleaved MCU, 8 * MaxH by 8 * MaxV samples:
    // horizontal factors 2, 1, 1 make it 16 wide.
    f.MaxH = std::max<std::uint16_t>(f.MaxH, f.H[i]);
    f.MaxV = std::max<std::uint16_t>(f.MaxV, f.V[i]);
    // Factors of 0 would divide by zero, and selectors beyond the four
    // tables would read past them.
    if (f.H[i] < 1 || f.H[i] > 4 || f.V[i] < 1 || f.V[i] > 4 || f.Tq[i] > 3) {
      Notify(L"この形式は未サポートです SOF0 H/V/Tq", 500);
      return 0;
    }
  }
  return CheckSize(f.X, f.Y, ImageLength, kPixelsPerByte) ? 1 : 0;
}

int ImageJPG::ImportJpgAPP0(ImageBytes image) {
  const std::uint64_t at = ImageIndex;
  const std::wstring id = ImportGetByteS(image, at + 4, ImageLength, 4);
  if (id == L"JFIF") {
    // The major and minor numbers are separate bytes behind the identifier and its closing 0, so 1
    // and 2 show as 1.02.
    const double version = ImportGetByte(image, at + 9, ImageLength) +
                           ImportGetByte(image, at + 10, ImageLength) * 0.01;
    AppendInfo(L" " + id + L" " + ToString(version, 15));
  } else if (id == L"JFXX") {
    Notify(L"APP0 ID:" + id, 3000);
    const std::uint8_t extension = ImportGetByte(image, at + 9, ImageLength);
    const wchar_t* kind = extension == 0x10   ? L"E:0x10 JPEG "
                          : extension == 0x11 ? L"E:0x11 1byte"
                          : extension == 0x13 ? L"E:0x13 3Byte"
                                              : L"E:0x????????";
    AppendInfo(L" " + id + L" " + kind);
  } else {
    // An unknown identifier is only reported and logged; the segment is not needed for decoding,
    // so the walk goes on.
    Notify(L"APP0 ID:??" + id, 3000);
    AppendInfo(L" " + id + L" ??????");
  }
  return 1;
}

int ImageJPG::ImportJpgDQT(ImageBytes image) {
  const std::uint64_t length = ImportGetWordH(image, ImageIndex + 2, ImageLength);
  // One segment may hold several tables of 65 bytes, a selector and 64 values: length 132 gives
  // (132 - 2) / 65 = 2. A length below 2 gives none instead of wrapping round.
  const std::uint64_t tables = length >= 2 ? (length - 2) / 65 : 0;
  for (std::uint64_t n = 0; n < tables; ++n) {
    const std::uint64_t at = ImageIndex + 4 + 65 * n;
    const std::uint8_t pqTq = ImportGetByte(image, at, ImageLength);
    if (pqTq > 15) Notify(L"DQT p != 0 ", 3000);
    std::uint8_t tq = pqTq & 15;
    if (tq > 3) {
      Notify(L"DQT t >= 4 ", 3000);
      // Keeps the index within the four tables; selector 5 is stored as table 1.
      tq %= 4;
    }
    for (int i = 0; i < 64; ++i) {
      // The file lists the values in zigzag order, but they are stored in natural order, the one
      // m_coef's positions use. The third value (i = 2) goes to position 8, the start of the
      // second row.
      m_quant[tq][kJpegDeZigzag[i]] = ImportGetByte(image, at + 1 + std::uint64_t(i), ImageLength);
    }
  }
  return 1;
}

int ImageJPG::ImportJpgDHT(ImageBytes image) {
  const std::uint64_t length = ImportGetWordH(image, ImageIndex + 2, ImageLength);
  if (length <= 2) return 1;
  // A segment may define several tables back to back. If its length reaches past the file, the
  // next selector reads as 255 and the class check refuses it.
  for (std::uint64_t offset = 0; offset < length - 2;) {
    const std::uint64_t at = ImageIndex + 4 + offset;
    const std::uint8_t tcTh = ImportGetByte(image, at, ImageLength);
    if (tcTh > 31) {
      Notify(L"DHT TC > 1", 500);
      return 0;
    }
    if ((tcTh & 15) > 3) {
      Notify(L"DHT TH > 3", 500);
      return 0;
    }
    const int tc = tcTh >> 4;
    HuffmanT& t = m_huffman[tc][tcTh & 15];
    int counts[17] = {0};
    t.Count = 0;
    for (int len = 1; len <= 16; ++len) {
      counts[len] = ImportGetByte(image, at + std::uint64_t(len), ImageLength);
      t.Count += counts[len];
    }
    // A table without codes decodes nothing.
    if (t.Count == 0) {
      Notify(L"DHT Count == 0", 500);
      return 0;
    }
    t.length.assign(t.Count, 0);
    t.code.assign(t.Count, 0);
    t.value.assign(t.Count, 0);
    int code = 0;
    // Numbers the codes canonically: one up within a length, doubled on moving to the next. One
    // code of length 2 and five of length 3 give 00, then 010 to 110, and length 4 would start at
    // 1110.
    for (int len = 1, i = 0; len <= 16; ++len, code <<= 1) {
      for (int k = 0; k < counts[len]; ++k, ++i, ++code) {
        t.length[i] = static_cast<std::uint16_t>(len);
        t.code[i] = static_cast<std::uint32_t>(code);
      }
    }
    for (int i = 0; i < t.Count; ++i) {
      const std::uint8_t symbol = ImportGetByte(image, at + 17 + std::uint64_t(i), ImageLength);
      t.value[i] = symbol;
      // DC symbols are sizes themselves; AC symbols carry theirs in the low bits.
      const int size = tc == 0 ? symbol : symbol & 15;
      if (size > kMaxCategory) {
        // BuildDecoder has not run for these codes yet, so the table is left marked as having
        // none.
        t.Count = 0;
        Notify(L"DHT size > 11", 500);
        return 0;
      }
    }
    BuildDecoder(t);
    // A table takes 1 selector byte, 16 counts and one byte per symbol. Count is at least 1 here,
    // so offset always moves on.
    offset += 17 + std::uint64_t(t.Count);
  }
  return 1;
}

int ImageJPG::ImportJpgSOS(ImageBytes image) {
  const std::uint64_t at = ImageIndex;
  JpgSOS& s = m_sos;
  s = JpgSOS();
  s.Ns = ImportGetByte(image, at + 4, ImageLength);
  for (int i = 0; i < s.Ns; ++i) {
    const std::uint64_t c = at + 5 + 2 * std::uint64_t(i);
    const std::uint8_t cs = ImportGetByte(image, c, ImageLength);
    const std::uint8_t td = ImportGetBitH(image, c + 1, ImageLength);
    const std::uint8_t ta = ImportGetBitL(image, c + 1, ImageLength);
    if (td > 2) {
      Notify(L"SOS Td > 2", 500);
      return 0;
    }
    if (ta > 2) {
      Notify(L"SOS Ta > 2", 500);
      return 0;
    }
    // Ns can be up to 255 while the arrays hold four, so later entries are checked but not stored.
    if (i < 4) s.Cs[i] = cs, s.Td[i] = td, s.Ta[i] = ta;
  }
  // The closing fields follow all Ns pairs, so their place depends on the full count, not on the
  // four kept: Ns = 3 puts them at at + 11.
  const std::uint64_t tail = at + 5 + 2 * std::uint64_t(s.Ns);
  s.Ss = ImportGetByte(image, tail, ImageLength);
  s.Se = ImportGetByte(image, tail + 1, ImageLength);
  s.Ah = ImportGetBitH(image, tail + 2, ImageLength);
  s.Al = ImportGetBitL(image, tail + 2, ImageLength);
  return 1;
}

int ImageJPG::ImportJpgDRI(ImageBytes image) {
  m_dri.Ri = ImportGetWordH(image, ImageIndex + 4, ImageLength);
  return 1;
}

int ImageJPG::ImportJpgCOM(ImageBytes image) {
  const std::uint16_t length = ImportGetWordH(image, ImageIndex + 2, ImageLength);
  // Takes off the length field's own two bytes; a broken length of 0 or 1 gives an empty comment
  // rather than a huge count.
  const std::uint64_t count = length >= 2 ? length - 2u : 0;
  AppendInfo(L" \"" + ImportGetByteS(image, ImageIndex + 4, ImageLength, count) + L"\" ");
  return 1;
}

// Only logs: the segment's content is not looked at, and ImportJpg does the stepping over.
int ImageJPG::ImportJpgSkip(std::uint8_t mark2) {
  AppendInfo(L" Skip " + GetMarkString(mark2) + L"(0xFF" + Hex2(mark2) + L")");
  return 1;
}

int ImageJPG::ImportJpgStop(std::uint8_t mark2) {
  const std::wstring entry = L" Stop " + GetMarkString(mark2) + L"(0xFF" + Hex2(mark2) + L")";
  AppendInfo(entry);
  Notify(L"この形式は未サポートです" + entry, 500);
  // The 0 makes ImportJpg give up at once; what was logged up to and including this marker stays
  // in the information text.
  return 0;
}
