// The own TIFF reader: TIFF 6.0 in both byte orders, every directory (IFD)
// of the chain as one page, uncompressed and PackBits strips and tiles of
// 1, 4, 8, 16, 24, 32, 48 and 64 bits per pixel taken as interleaved samples.
// Other compressions are handed on as they are and give noise. The reader
// writes a summary of each page into the information text and a listing of
// every tag into the debug text. TIFF files are never written.
#pragma once

#include "image/codecs/byte_readers.h"
#include "image/image_root.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The image file header.
struct TifIFH {
  std::int32_t byteOrder = 0;  // 1 for "II" (little-endian), 0 for "MM"
  std::uint16_t version = 0;   // 42 in a valid file; not checked
  std::uint32_t firstIFD = 0;  // offset of the first directory
};

class ImageTIF : public virtual ImageRoot {
 public:
  ImageTIF() = default;
  ImageTIF(const ImageTIF& other) = default;
  // Clears this picture, then copies the picture, the header, the tag
  // numbers, the pages and the directory offsets.
  ImageTIF& operator=(const ImageTIF& other);

  // Describes the first page (size, depth, summary) and lists every tag.
  virtual int ReadInfoTif(ImageArchive& ar);
  // Loading: every page; the first page whose compression is decoded (else
  // page 0) becomes the picture. Storing: refused with a notice.
  virtual void SerializeTif(ImageArchive& ar);
  // Pages of the last read.
  virtual unsigned GetImageCount() const { return m_ifdCount; }
  // Makes page `index` the picture; 0, nothing changed, for no such page.
  virtual int SwitchImage(unsigned index);

  int Clear() override;
  int ReadInfo(const std::wstring& file) override;
  void Serialize(ImageArchive& ar) override;

 protected:
  int ImportTif(ImageArchive& ar, int readAll);
  int ImportTifIFH(ImageBytes image);
  // One directory: the entries tagStart to tagStart + tagCount - 1.
  int ImportTifIFD_1(ImageBytes image, std::size_t tagStart, std::size_t tagCount, int readAll);
  unsigned ImportTif_GetIFD_Count(ImageBytes image);
  int ImportTifIFD(ImageBytes image);
  // Array-valued tags at tagIndex: 0 for an entry of another tag.
  int ImportTifBPS(ImageBytes image, std::size_t tagIndex);
  int ImportTifSBC(ImageBytes image, std::size_t tagIndex);
  int ImportTifTBC(ImageBytes image, std::size_t tagIndex);
  int ImportTifCM(ImageBytes image, std::size_t tagIndex);
  // The pixel data of strips (StripOffsets) or tiles (TileOffsets).
  int ImportTif_SO(ImageBytes image, std::size_t tagIndex);
  int ImportTif_TO(ImageBytes image, std::size_t tagIndex);
  // Pixel decoders by bit count: from the start of data (imageBytes of it
  // count), at most `limit` pixels stored from *argbIndex on, which they
  // advance. Rows start at whole bytes.
  int ImportTif_SO__1(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                      std::uint64_t* argbIndex, std::uint64_t limit);
  int ImportTif_SO__4(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                      std::uint64_t* argbIndex, std::uint64_t limit);
  int ImportTif_SO__8(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                      std::uint64_t* argbIndex, std::uint64_t limit);
  int ImportTif_SO_16(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                      std::uint64_t* argbIndex, std::uint64_t limit);
  int ImportTif_SO_24(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                      std::uint64_t* argbIndex, std::uint64_t limit);
  int ImportTif_SO_32(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                      std::uint64_t* argbIndex, std::uint64_t limit);
  int ImportTif_SO_48(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                      std::uint64_t* argbIndex, std::uint64_t limit);
  int ImportTif_SO_64(std::span<const std::uint8_t> data, std::uint64_t imageBytes,
                      std::uint64_t* argbIndex, std::uint64_t limit);

 private:
  std::uint16_t Word(ImageBytes image, std::uint64_t at) const;
  std::uint32_t DWord(ImageBytes image, std::uint64_t at) const;
  // Value j of an array-valued entry: from the entry itself when the values
  // fit in its four bytes, else from the offset its value holds.
  std::uint32_t ArrayValue(ImageBytes image, std::size_t tagIndex, std::uint64_t j) const;
  // Values of an entry that lie inside the file (all of them when they sit
  // in the entry itself).
  std::uint64_t ValuesInside(std::size_t tagIndex) const;
  // StripByteCounts or TileByteCounts into counts; 0 for a type other than
  // SHORT or LONG.
  int ReadCounts(ImageBytes image, std::size_t tagIndex, std::vector<std::uint32_t>& counts) const;
  // The bytes of one strip or tile (count of them from offset, fewer where
  // the file ends), unpacked as far as `needed`; empty once the read has
  // spent its data budget.
  std::span<const std::uint8_t> FetchData(ImageBytes image, std::uint64_t offset,
                                          std::uint64_t count, std::uint64_t needed);
  int DecodeByBits(std::span<const std::uint8_t> data, std::uint64_t* argbIndex,
                   std::uint64_t limit);
  // Bytes a decoder takes for `pixels` pixels of the current depth.
  std::uint64_t BytesFor(std::uint64_t pixels) const;
  void AppendUnsupported();

  unsigned char m_headerBytes[2] = {0, 0};
  std::uint64_t m_length = 0;
  std::uint64_t m_position = 0;
  std::uint32_t m_compression = 0;
  std::uint32_t m_photometric = 0;
  TifIFH m_ifh;
  std::size_t m_tagTotal = 0;
  std::vector<std::uint16_t> m_tag;
  std::vector<std::uint16_t> m_type;
  std::vector<std::uint32_t> m_count;
  std::vector<std::uint32_t> m_value;
  std::vector<std::uint32_t> m_entryAt;  // where each entry lies in the file
  std::vector<std::uint32_t> m_palette;
  std::vector<std::uint32_t> m_stripByteCounts;
  std::uint32_t m_tileWidth = 0;
  std::uint32_t m_tileLength = 0;
  std::vector<std::uint32_t> m_tileByteCounts;
  std::int32_t m_firstSupported = -1;
  unsigned m_ifdCount = 0;
  std::vector<std::uint32_t> m_entriesPerIFD;
  std::vector<ImageRoot> m_images;
  std::vector<std::uint32_t> m_ifdOffsets;
  std::vector<std::uint32_t> m_nextIFDFields;
  // Bit 15 of a 16-bit pixel is alpha only in a page that states extra samples.
  bool m_extraSamples = false;
  std::vector<std::uint8_t> m_unpacked;  // the last PackBits strip or tile
  // What one read may still spend: pixels of all pages, bytes of all strips
  // and tiles, so that pages or strips that share data cannot multiply it.
  std::uint64_t m_pixelBudget = 0;
  std::uint64_t m_dataBudget = 0;
};

// The 25-character name of a tag for the listing ("ImageWidth" and spaces).
std::wstring GetTagString(std::uint16_t tag);
