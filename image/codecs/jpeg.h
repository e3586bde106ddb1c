// The own JPEG reader: baseline sequential DCT with Huffman coding (ITU-T
// T.81) in JFIF files: 8-bit samples, one scan holding every component (at
// most three), whole-number sampling ratios, restart intervals. The marker
// walk logs the file in the information text. Other frame types are refused;
// JPEG files are never written.
#pragma once

#include "image/codecs/byte_readers.h"
#include "image/image_root.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Zigzag order (T.81 Figure A.6) to natural, row-major order.
inline constexpr std::uint8_t kJpegDeZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The frame header (SOF0). Components beyond the third are refused.
struct JpgSOF0 {
  std::uint8_t P = 0;   // sample precision
  std::uint16_t Y = 0;  // lines
  std::uint16_t X = 0;  // samples per line
  std::uint8_t Nf = 0;  // components
  std::array<std::uint8_t, 3> C{};
  std::array<std::uint8_t, 3> H{};
  std::array<std::uint8_t, 3> V{};
  std::array<std::uint8_t, 3> Tq{};
  std::uint16_t MaxH = 0;
  std::uint16_t MaxV = 0;
};

// The scan header (SOS); selectors of the first four components are kept.
struct JpgSOS {
  std::uint8_t Ns = 0;
  std::array<std::uint8_t, 4> Cs{};
  std::array<std::uint8_t, 4> Td{};
  std::array<std::uint8_t, 4> Ta{};
  std::uint8_t Ss = 0;
  std::uint8_t Se = 0;
  std::uint8_t Ah = 0;
  std::uint8_t Al = 0;
};

struct JpgDRI {
  std::uint16_t Ri = 0;  // MCUs per restart interval; 0 for none
};

// One Huffman table: the code lengths, codes and symbol values in the order
// of its DHT segment, and the tables decoding reads them through.
struct HuffmanT {
  int Count = 0;
  std::vector<std::uint16_t> length;
  std::vector<std::uint32_t> code;
  std::vector<std::uint16_t> value;
  // Codes of up to kFastBits bits: (length << 8 | symbol), 0 for a longer one.
  static constexpr int kFastBits = 9;
  std::array<std::uint16_t, 1 << kFastBits> fast{};
  // Per length: the largest code (-1 for none) and where its codes start.
  std::array<std::int32_t, 17> maxCode{};
  std::array<std::int32_t, 17> firstIndex{};
  std::array<std::int32_t, 17> firstCode{};
  int maxLength = 0;  // the longest code, usable or not
};

class ImageJPG : public virtual ImageRoot {
 public:
  ImageJPG();
  // Copies only the picture; the decoder of the copy starts empty.
  ImageJPG(const ImageJPG& other) : ImageJPG() { ImageRoot::operator=(other); }
  ImageJPG& operator=(const ImageJPG& other);

  // Walks the markers without decoding: size, depth and information text;
  // 1 when the walk succeeds.
  virtual int ReadInfoJpg(ImageArchive& ar);
  // Loading: the whole file (the supported flag tells how it went).
  // Storing: nothing is written.
  virtual void SerializeJpg(ImageArchive& ar);

  // Clears the picture; the Huffman and quantisation tables stay until a
  // later segment replaces them.
  int Clear() override;
  int ReadInfo(const std::wstring& file) override;
  void Serialize(ImageArchive& ar) override;

 protected:
  // Walks the markers in file order; readAll also decodes the scan.
  int ImportJpg(ImageArchive& ar, int readAll);
  // Where the first FF D8 is; the length when there is none.
  std::uint64_t ImportJpgSOI(ImageBytes image) const;
  // Segment handlers; ImageIndex is on the segment's FF.
  int ImportJpgSOF0(ImageBytes image);
  int ImportJpgAPP0(ImageBytes image);
  int ImportJpgDQT(ImageBytes image);
  int ImportJpgDHT(ImageBytes image);
  int ImportJpgSOS(ImageBytes image);
  int ImportJpgCOM(ImageBytes image);
  int ImportJpgDRI(ImageBytes image);
  int ImportJpgSkip(std::uint8_t mark2);
  int ImportJpgStop(std::uint8_t mark2);

  // The scan: decoded MCU by MCU into the picture.
  int ImportJpgDecode(ImageBytes image);
  int ImportJpgDecMCU();
  int ImportJpgMakeRGB(unsigned x, unsigned y);
  int DecodeHuffmanBlock(int sc);
  int Decode1HuffmanCode(int tc, int sc);
  // Dequantisation and the inverse DCT of the block just decoded, into the
  // sample block.
  int InverseQuantization(int sc);
  int ImportJpgInvDCT();

  std::uint64_t ImageLength = 0;  // bytes of the file read
  std::uint64_t ImageIndex = 0;   // position in the file
  std::uint64_t ImageBitPos() const { return m_readPos * 8 - m_bitCount; }

 private:
  // The next entropy-coded segment from ImageIndex into m_scan; a new bit
  // position.
  std::uint64_t CopySegment(ImageBytes image);
  void FillBits();
  std::uint32_t GetBits(int n);

  JpgSOF0 m_sof0;
  JpgSOS m_sos;
  JpgDRI m_dri;
  HuffmanT m_huffman[2][4];
  std::uint8_t m_quant[4][64] = {};
  bool m_scanDecoded = false;  // the first scan was decoded; later ones are passed over

  // Decoding state: the current segment without its stuffed bytes and the
  // bit reader over it (bits past its end read as 1).
  std::vector<std::uint8_t> m_scan;
  std::size_t m_readPos = 0;
  std::uint64_t m_bits = 0;  // the next bits, most significant first
  int m_bitCount = 0;
  // One MCU of each plane after upsampling, and the geometry of an MCU.
  std::vector<std::uint8_t> m_mcuY;
  std::vector<std::uint8_t> m_mcuCb;
  std::vector<std::uint8_t> m_mcuCr;
  unsigned m_mcuWidth = 0;
  unsigned m_mcuHeight = 0;
  std::int32_t m_dc[3] = {0, 0, 0};
  std::int32_t m_coef[64] = {};
  std::uint8_t m_nonZero[64] = {};  // natural positions written in m_coef
  int m_nonZeroCount = 0;
  std::uint8_t m_sample[64] = {};
};

// The five-character name of marker FF mark2 ("SOF0 ", "DHT  ", "APP1 ", ...).
std::wstring GetMarkString(std::uint8_t mark2);

// Copies the scan data from index on into copy with the stuffed zero after
// each FF removed, up to a marker, whose FF ends the copy. The number of
// source bytes before that FF; 0 when no marker follows.
std::uint64_t ImportGetMCU(ImageBytes image, std::uint64_t index, std::uint64_t imageLength,
                           std::vector<std::uint8_t>* copy);
