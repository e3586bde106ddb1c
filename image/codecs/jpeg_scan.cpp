// The decoding half of the JPEG reader: the scan, MCU by MCU: Huffman
// decoding of each block, dequantisation, the integer inverse DCT,
// upsampling by replication and the conversion from YCbCr to the picture's
// pixels. The arithmetic is fixed by the constants below.
#include "image/codecs/jpeg.h"

#include "foundation/number_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// The inverse DCT of T.81 (A.3.3) with both cosine factors and both C
// factors scaled by 1000 and truncated. The basis is kept per coefficient,
// so that a block sums only over its non-zero coefficients.
struct DctTables {
  std::int32_t basis[64][64];  // [coefficient u * 8 + v][sample a * 8 + b]
  std::int32_t scale[64];      // C(u) * C(v) * 1000

  DctTables() {
    double cosine[8][8];  // [u][x]
    for (int u = 0; u < 8; ++u)
      for (int x = 0; x < 8; ++x) cosine[u][x] = std::cos(((2 * x + 1) * u) * 0.196349540625);
    for (int a = 0; a < 8; ++a)
      for (int b = 0; b < 8; ++b)
        for (int u = 0; u < 8; ++u)
          for (int v = 0; v < 8; ++v)
            basis[u * 8 + v][a * 8 + b] =
                static_cast<std::int32_t>(cosine[u][a] * cosine[v][b] * 1000);
    const auto c = [](int k) { return k == 0 ? 0.707106782373095 : 1.0; };
    for (int u = 0; u < 8; ++u)
      for (int v = 0; v < 8; ++v) scale[u * 8 + v] = static_cast<std::int32_t>(c(u) * c(v) * 1000);
  }
};

const DctTables& Dct() {
  static const DctTables tables;
  return tables;
}

std::uint8_t Clamp255(std::int32_t v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// One block of samples from its non-zero coefficients (already scaled by
// C(u) * C(v) * 1000): each adds its basis, the sums are divided by
// 4,000,000 toward zero, shifted and clamped. The sums wrap in 32 bits; for
// any block of baseline data the total fits.
__attribute__((target_clones("avx2", "default"))) void InverseDct(const std::int32_t (*basis)[64],
                                                                  const std::uint32_t* scaled,
                                                                  const std::uint8_t* positions,
                                                                  int count, std::int32_t shift,
                                                                  std::uint8_t* out) {
  std::uint32_t acc[64] = {};
  for (int i = 0; i < count; ++i) {
    const std::int32_t* b = basis[positions[i]];
    const std::uint32_t f = scaled[i];
    for (int p = 0; p < 64; ++p) acc[p] += static_cast<std::uint32_t>(b[p]) * f;
  }
  for (int p = 0; p < 64; ++p) {
    out[p] = Clamp255(static_cast<std::int32_t>(acc[p]) / 4000000 + shift);
  }
}

// Replicates an 8 x 8 block into a plane, each sample covering rowScale x
// colScale samples.
void Upsample(const std::uint8_t* block, std::uint8_t* plane, unsigned stride, unsigned rowScale,
              unsigned colScale) {
  for (unsigned r = 0; r < 8 * rowScale; ++r) {
    const std::uint8_t* in = block + (r / rowScale) * 8;
    std::uint8_t* out = plane + r * stride;
    if (colScale == 1) {
      std::memcpy(out, in, 8);
    } else if (colScale == 2) {
      for (unsigned c = 0; c < 8; ++c) out[2 * c] = out[2 * c + 1] = in[c];
    } else {
      for (unsigned c = 0; c < 8 * colScale; ++c) out[c] = in[c / colScale];
    }
  }
}

// The colour conversion's terms as whole numbers. For a whole luminance Y
// and a term t that is not itself whole, truncating the clamped Y + t is
// clamping Y + floor(t), and t lies at least 1/10000 from any whole number,
// far beyond the rounding of the double arithmetic. The red and blue terms
// are whole only at 0; the green term is whole for a few pairs of chroma
// values, which keep the arithmetic in doubles.
struct ColourTables {
  static constexpr std::int16_t kWholeGreen = INT16_MIN;
  std::int32_t red[256];         // floor(1.402 * cr)
  std::int32_t blue[256];        // floor(1.7718 * cb)
  std::int16_t green[256][256];  // [Cb][Cr]: floor(-0.3441 * cb - 0.7139 * cr)
  ColourTables() {
    for (int i = 0; i < 256; ++i) {
      red[i] = static_cast<std::int32_t>(std::floor(1.402 * (i - 128)));
      blue[i] = static_cast<std::int32_t>(std::floor(1.7718 * (i - 128)));
    }
    for (int cb = -128; cb < 128; ++cb) {
      for (int cr = -128; cr < 128; ++cr) {
        const int tenThousandths = -(3441 * cb + 7139 * cr);
        const bool whole = tenThousandths % 10000 == 0;
        const int floor =
            tenThousandths >= 0 ? tenThousandths / 10000 : -((-tenThousandths + 9999) / 10000);
        green[cb + 128][cr + 128] = whole ? kWholeGreen : static_cast<std::int16_t>(floor);
      }
    }
  }
};

const ColourTables& Colours() {
  static const ColourTables tables;
  return tables;
}

}  // namespace

ImageJPG::ImageJPG() {
  // The shared tables are made once, before any decoding.
  Dct();
  Colours();
}

std::uint64_t ImportGetMCU(ImageBytes image, std::uint64_t index, std::uint64_t imageLength,
                           std::vector<std::uint8_t>* copy) {
  copy->clear();
  const std::uint64_t end = std::min<std::uint64_t>(imageLength, image.size());
  std::uint64_t i = index;
  while (i < end) {
    const void* ff = std::memchr(image.data() + i, 0xFF, end - i);
    const std::uint64_t at =
        ff ? static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(ff) - image.data()) : end;
    copy->insert(copy->end(), image.begin() + static_cast<std::ptrdiff_t>(i),
                 image.begin() + static_cast<std::ptrdiff_t>(at));
    if (at == end) break;
    copy->push_back(0xFF);
    if (at + 1 < end && image[at + 1] == 0x00) {
      i = at + 2;
      continue;
    }
    return at - index;  // a marker (or the end right after the FF)
  }
  return 0;
}

std::uint64_t ImageJPG::CopySegment(ImageBytes image) {
  const std::uint64_t count = ImportGetMCU(image, ImageIndex, ImageLength, &m_scan);
  ImageIndex += count;
  m_readPos = 0;
  m_bits = 0;
  m_bitCount = 0;
  return count;
}

void ImageJPG::FillBits() {
  while (m_bitCount <= 56) {
    const std::uint64_t byte = m_readPos < m_scan.size() ? m_scan[m_readPos] : 0xFF;
    ++m_readPos;
    m_bits |= byte << (56 - m_bitCount);
    m_bitCount += 8;
  }
}

std::uint32_t ImageJPG::GetBits(int n) {
  if (m_bitCount < n) FillBits();
  const auto value = static_cast<std::uint32_t>(m_bits >> (64 - n));
  m_bits <<= n;
  m_bitCount -= n;
  return value;
}

int ImageJPG::Decode1HuffmanCode(int tc, int sc) {
  const int id = tc == 0 ? m_sos.Td[sc] : m_sos.Ta[sc];
  const HuffmanT& t = m_huffman[tc][id];
  if (t.Count == 0) {
    Notify(L"theHT.Count == 0 TC=" + ToString(tc) + L" SOS.Td[" + ToString(sc) + L"]=" +
               ToString(int(m_sos.Td[sc])),
           10);
    return 0;
  }
  if (m_bitCount < 16) FillBits();
  const auto peek = static_cast<std::uint32_t>(m_bits >> 48);
  const std::uint16_t fast = t.fast[peek >> (16 - HuffmanT::kFastBits)];
  int length = fast >> 8;
  int symbol = fast & 0xFF;
  if (length == 0) {
    for (length = HuffmanT::kFastBits + 1; length <= 16; ++length) {
      const std::int32_t code = static_cast<std::int32_t>(peek >> (16 - length));
      if (t.maxCode[length] >= 0 && code <= t.maxCode[length] && code >= t.firstCode[length]) {
        symbol = t.value[t.firstIndex[length] + code - t.firstCode[length]];
        break;
      }
    }
    if (length > 16) {
      // No code matches: as many bits as the longest code are taken.
      Notify(L"Decode1HuffmanCode:length over", 10);
      m_bits <<= t.maxLength;
      m_bitCount -= t.maxLength;
      return 0;
    }
  }
  m_bits <<= length;
  m_bitCount -= length;
  return symbol;
}

int ImageJPG::DecodeHuffmanBlock(int sc) {
  // The value of `size` bits, extended to negative values as T.81 F.2.2.1 does.
  const auto extend = [this](int size) -> std::int32_t {
    const auto bits = static_cast<std::int32_t>(GetBits(size));
    return bits < (1 << (size - 1)) ? bits + 1 - (1 << size) : bits;
  };
  for (int i = 0; i < m_nonZeroCount; ++i) m_coef[m_nonZero[i]] = 0;
  m_nonZeroCount = 0;

  const int dcSize = Decode1HuffmanCode(0, sc);
  const std::int32_t diff = dcSize >= 1 ? extend(dcSize) : 0;
  // Broken data may push the predictor anywhere; it wraps instead of overflowing.
  m_dc[sc] = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_dc[sc]) +
                                       static_cast<std::uint32_t>(diff));
  m_coef[0] = m_dc[sc];
  m_nonZero[m_nonZeroCount++] = 0;

  for (int k = 1; k < 64;) {
    const int rs = Decode1HuffmanCode(1, sc);
    if (rs == 0) break;
    const int run = rs >> 4;
    const int size = rs & 15;
    if (size == 0 && run != 15) Notify(L"DecodeHuffman:wrong Huffman value", 100);
    if (k + run > 63) {
      Notify(L"DecodeHuffman:wrong Run length", 100);
      break;
    }
    k += run;
    const std::int32_t value = size == 0 ? 0 : extend(size);
    if (value != 0) {
      m_coef[kJpegDeZigzag[k]] = value;
      m_nonZero[m_nonZeroCount++] = kJpegDeZigzag[k];
    }
    ++k;
  }
  return 1;
}

int ImageJPG::InverseQuantization(int sc) {
  const std::uint8_t* table = m_quant[m_sof0.Tq[sc]];
  for (int i = 0; i < m_nonZeroCount; ++i) {
    const int n = m_nonZero[i];
    m_coef[n] = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_coef[n]) * table[n]);
  }
  return 1;
}

int ImageJPG::ImportJpgInvDCT() {
  const DctTables& dct = Dct();
  const std::int32_t shift = m_sof0.P == 8 ? 128 : 2048;
  std::uint32_t scaled[64];
  std::uint8_t positions[64];
  int count = 0;
  for (int i = 0; i < m_nonZeroCount; ++i) {
    const int n = m_nonZero[i];
    const std::uint32_t f =
        static_cast<std::uint32_t>(m_coef[n]) * static_cast<std::uint32_t>(dct.scale[n]);
    if (f == 0) continue;
    scaled[count] = f;
    positions[count++] = static_cast<std::uint8_t>(n);
  }
  // A block of its DC alone is flat: every basis value of the DC is 1000.
  if (count == 0 || (count == 1 && positions[0] == 0)) {
    const std::uint32_t sum = count == 0 ? 0 : scaled[0] * 1000u;
    std::memset(m_sample, Clamp255(static_cast<std::int32_t>(sum) / 4000000 + shift), 64);
    return count;
  }
  InverseDct(dct.basis, scaled, positions, count, shift, m_sample);
  return count;
}

int ImageJPG::ImportJpgDecMCU() {
  const JpgSOF0& f = m_sof0;
  const bool single = f.Nf == 1;
  for (int i = 0; i < f.Nf; ++i) {
    // A single component is not interleaved: its MCU is one block.
    const unsigned rowScale = single ? 1 : f.MaxV / f.V[i];
    const unsigned colScale = single ? 1 : f.MaxH / f.H[i];
    const unsigned rows = single ? 1 : f.V[i];
    const unsigned cols = single ? 1 : f.H[i];
    std::uint8_t* plane = i == 1 ? m_mcuCb.data() : i == 2 ? m_mcuCr.data() : m_mcuY.data();
    for (unsigned j = 0; j < rows; ++j) {
      for (unsigned k = 0; k < cols; ++k) {
        // Past the end of the segment's data the rest of the row is left out.
        if (ImageBitPos() / 8 > m_scan.size()) break;
        DecodeHuffmanBlock(i);
        InverseQuantization(i);
        ImportJpgInvDCT();
        Upsample(m_sample, plane + 8 * j * rowScale * m_mcuWidth + 8 * k * colScale, m_mcuWidth,
                 rowScale, colScale);
      }
    }
  }
  return 1;
}

int ImageJPG::ImportJpgMakeRGB(unsigned x, unsigned y) {
  const unsigned width = m_sof0.X;
  const unsigned height = m_sof0.Y;
  const unsigned left = x * m_mcuWidth;
  const unsigned top = y * m_mcuHeight;
  const unsigned columns = std::min(m_mcuWidth, width - left);
  const unsigned rows = std::min(m_mcuHeight, height - top);
  const ColourTables& colours = Colours();
  auto& pixels = Pixels();
  for (unsigned r = 0; r < rows; ++r) {
    // The picture's rows run bottom-up.
    std::uint32_t* out = pixels.data() + std::size_t{height - 1 - (top + r)} * width + left;
    const std::uint8_t* lum = m_mcuY.data() + r * m_mcuWidth;
    if (m_sof0.Nf == 1) {
      for (unsigned c = 0; c < columns; ++c) out[c] = 0xFF000000u | lum[c] * 0x010101u;
      continue;
    }
    const std::uint8_t* cbRow = m_mcuCb.data() + r * m_mcuWidth;
    const std::uint8_t* crRow = m_mcuCr.data() + r * m_mcuWidth;
    for (unsigned c = 0; c < columns; ++c) {
      const std::int32_t yv = lum[c];
      const std::int16_t term = colours.green[cbRow[c]][crRow[c]];
      std::uint32_t g;
      if (term != ColourTables::kWholeGreen) {
        g = Clamp255(yv + term);
      } else {
        const double green = yv - 0.3441 * (cbRow[c] - 128) - 0.7139 * (crRow[c] - 128);
        g = static_cast<std::uint32_t>(std::clamp(green, 0.0, 255.0));
      }
      const auto red = Clamp255(yv + colours.red[crRow[c]]);
      const auto blue = Clamp255(yv + colours.blue[cbRow[c]]);
      out[c] = 0xFF000000u | std::uint32_t{red} << 16 | g << 8 | blue;
    }
  }
  return 1;
}

int ImageJPG::ImportJpgDecode(ImageBytes image) {
  JpgSOF0& f = m_sof0;
  if (f.MaxH == 0) {
    Notify(L"Decode SOF0 MaxH==0", 500);
    return 0;
  }
  if (f.MaxV == 0) {
    Notify(L"Decode SOF0 MaxV==0", 500);
    return 0;
  }
  // The scan must hold every component of the frame, in one interleaved scan.
  if (m_sos.Ns != f.Nf) {
    Notify(L"この形式は未サポートです SOS Ns=" + ToString(int(m_sos.Ns)), 500);
    return 0;
  }
  const bool single = f.Nf == 1;
  m_mcuWidth = single ? 8u : 8u * f.MaxH;
  m_mcuHeight = single ? 8u : 8u * f.MaxV;
  const unsigned across = (f.X + m_mcuWidth - 1) / m_mcuWidth;
  const unsigned down = (f.Y + m_mcuHeight - 1) / m_mcuHeight;
  const std::size_t planeSize = std::size_t{m_mcuWidth} * m_mcuHeight;
  m_mcuY.assign(planeSize, 0);
  m_mcuCb.assign(planeSize, 128);
  m_mcuCr.assign(planeSize, 128);
  std::fill(std::begin(m_dc), std::end(m_dc), 0);
  std::fill(std::begin(m_coef), std::end(m_coef), 0);
  m_nonZeroCount = 0;
  // What the scan does not reach stays black.
  SetImageSize(f.X, f.Y);
  std::fill(Pixels().begin(), Pixels().end(), 0xFF000000u);

  ReadProgress bar(GetInfoString(),
                   static_cast<std::uint32_t>(std::min<std::uint64_t>(ImageLength, 0x7FFFFFFF)));
  std::uint64_t copyCount = CopySegment(image);
  unsigned restartCount = 0;
  for (unsigned y = 0; y < down; ++y) {
    for (unsigned x = 0; x < across; ++x) {
      ImportJpgDecMCU();
      ImportJpgMakeRGB(x, y);
      if (m_dri.Ri == 0 || ++restartCount < m_dri.Ri) continue;
      restartCount = 0;
      const std::uint8_t at = ImportGetByte(image, ImageIndex, ImageLength);
      if (at != 0xFF) {
        ++ImageIndex;
        continue;
      }
      const std::uint8_t marker = ImportGetByte(image, ImageIndex + 1, ImageLength);
      if (marker >= 0xD0 && marker <= 0xD7) {
        std::fill(std::begin(m_dc), std::end(m_dc), 0);
        ImageIndex += 2;
        copyCount = CopySegment(image);
      }
    }
    const std::uint64_t reached = ImageIndex - copyCount + ImageBitPos() / 8;
    bar.SetBarCount(static_cast<std::uint32_t>(std::min<std::uint64_t>(reached, bar.GetBarMax())));
    // The bits ran out of the data: the rows decoded so far stay. (Comparing
    // with the file's length alone would miss it by the stuffed bytes.)
    if (reached > ImageLength || ImageBitPos() / 8 > m_scan.size()) {
      Notify(L"ImageIndex(" + u64tot(ImageIndex, 10) + L")-copyCount(" + u64tot(copyCount, 10) +
                 L")+ImageBitPos/8(" + u64tot(ImageBitPos() / 8, 10) + L") > ImageLength(" +
                 u64tot(ImageLength, 10),
             500);
      break;
    }
  }
  return 1;
}
