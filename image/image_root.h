// The in-memory picture that every image codec fills: its size, the bit depth
// of the file it came from, its file name, the two bitmap headers handed to
// drawing, and one 32-bit value 0xAARRGGBB per pixel (blue in the low byte),
// rows bottom-up: pixel (x, y) is element y * width + x and y = 0 is the
// bottom row, so the pixels are the bits of a bottom-up 32-bit bitmap.
// Alpha 255 is opaque. Also the small helpers the codecs share.
#pragma once

#include "foundation/number_text.h"
#include "foundation/progress.h"
#include "geometry/vector.h"
#include "image/bitmap_info.h"
#include "platform/host.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class ImageArchive;

namespace platform {
class DC;
}

// The largest side, in pixels, of a picture any reader accepts.
inline constexpr std::int64_t kMaxImageSide = 20000;

class ImageRoot {
 public:
  ImageRoot();
  ImageRoot(const ImageRoot& other) = default;
  virtual ~ImageRoot() = default;
  // Clears this picture, then copies every member of other.
  virtual ImageRoot& operator=(const ImageRoot& other);

  // Empties the picture, the headers and both texts; the file name stays, so
  // that an operation given an empty name reads the same file again.
  virtual int Clear();
  // The supported flag when `file` is empty or the stored name and the
  // picture has a size; otherwise the flag becomes ReadInfo(file).
  virtual int IsSupport(const std::wstring& file);
  // Reads only the header of a file; this base reads nothing and answers 0.
  virtual int ReadInfo(const std::wstring& file);
  // The library's own path: mode 0 reads the file through Serialize, any
  // other mode writes it. Reading answers 1 when a codec understood the file
  // (or gave part of a cut one); a file of a kind no codec knows answers 0.
  // Writing answers 1 only when a codec wrote the picture and the file was
  // replaced with it; otherwise the file stays as it was, or absent. An
  // empty name stands for the stored one (0 when that is empty too).
  virtual int ReadWrite(unsigned mode, const std::wstring& file);
  // Loads or stores the picture; this base does nothing.
  virtual void Serialize(ImageArchive& ar);

  // The readable description of the file (or why it was refused), and the
  // second text, which the TIFF reader fills with its tag listing.
  std::wstring GetInfoString() const { return m_info; }
  std::wstring GetInfoDebug() const { return m_debug; }
  void SetFileName(const std::wstring& file) { m_fileName = file; }
  std::wstring GetFileName() const { return m_fileName; }

  unsigned GetWidth() const { return m_width; }
  unsigned GetHeight() const { return m_height; }
  unsigned GetBitCount() const { return m_bitCount; }
  // width * height, which differs from the pixel count after SetWidth or
  // SetHeight until SetImageSize or UpdateBMI runs.
  unsigned GetCount() const { return m_width * m_height; }
  unsigned GetImageSize() const { return static_cast<unsigned>(m_pixels.size()); }
  unsigned GetIndex(int x, int y) const {
    return static_cast<unsigned>(x) + static_cast<unsigned>(y) * m_width;
  }

  // Reads: 0 at or past the end of the pixels; std::invalid_argument for a
  // negative index (and, for the channel reads, past the end too).
  std::uint32_t GetARGB(int x, int y) const { return GetARGB(static_cast<int>(GetIndex(x, y))); }
  std::uint32_t GetARGB(int index) const;
  std::uint32_t GetABGR(int index) const;
  unsigned char GetA(int x, int y) const { return GetA(static_cast<int>(GetIndex(x, y))); }
  unsigned char GetA(int index) const { return Channel(index, 24); }
  unsigned char GetR(int x, int y) const { return GetR(static_cast<int>(GetIndex(x, y))); }
  unsigned char GetR(int index) const { return Channel(index, 16); }
  unsigned char GetG(int x, int y) const { return GetG(static_cast<int>(GetIndex(x, y))); }
  unsigned char GetG(int index) const { return Channel(index, 8); }
  unsigned char GetB(int x, int y) const { return GetB(static_cast<int>(GetIndex(x, y))); }
  unsigned char GetB(int index) const { return Channel(index, 0); }
  // The first pixel; null for a picture without pixels.
  const std::uint32_t* GetARGB() const { return m_pixels.empty() ? nullptr : m_pixels.data(); }

  void SetWidth(unsigned value) { m_width = value; }
  void SetHeight(unsigned value) { m_height = value; }
  void SetBitCount(unsigned value) { m_bitCount = value; }
  // Sizes the pixels to width * height; values keep their index, new ones
  // are 0. Nothing is laid out anew.
  void SetImageSize();
  void SetImageSize(unsigned width, unsigned height);

  // Writes: a write at or past the end grows the pixels to index + 1 (new
  // values 0); std::invalid_argument for a negative index.
  void SetARGB(int x, int y, std::uint32_t argb) {
    SetARGB(static_cast<int>(GetIndex(x, y)), argb);
  }
  void SetARGB(int index, std::uint32_t argb);
  void SetABGR(int x, int y, std::uint32_t abgr) {
    SetABGR(static_cast<int>(GetIndex(x, y)), abgr);
  }
  void SetABGR(int index, std::uint32_t abgr);
  void SetA(int x, int y, unsigned char value) { SetA(static_cast<int>(GetIndex(x, y)), value); }
  void SetA(int index, unsigned char value) { SetChannel(index, 24, value); }
  void SetR(int x, int y, unsigned char value) { SetR(static_cast<int>(GetIndex(x, y)), value); }
  void SetR(int index, unsigned char value) { SetChannel(index, 16, value); }
  void SetG(int x, int y, unsigned char value) { SetG(static_cast<int>(GetIndex(x, y)), value); }
  void SetG(int index, unsigned char value) { SetChannel(index, 8, value); }
  void SetB(int x, int y, unsigned char value) { SetB(static_cast<int>(GetIndex(x, y)), value); }
  void SetB(int index, unsigned char value) { SetChannel(index, 0, value); }

  // Reverses the order of the rows; 0 for a picture of 0 x 0.
  int ReverseTB();

  // Nearest-neighbour scaling. Resize fits the picture inside width x height
  // keeping its aspect ratio; Stretch makes it exactly width x height. 0 for
  // an empty picture, an empty target or a side beyond kMaxImageSide; 1
  // without change for the picture's own size.
  virtual int Resize(unsigned width);
  virtual int Resize(const platform::Rect& rect);
  virtual int Resize(unsigned width, unsigned height);
  virtual int Stretch(unsigned width);
  virtual int Stretch(const platform::Rect& rect);
  virtual int Stretch(unsigned width, unsigned height);
  // Crops to a rectangle of pixel-array coordinates (rows counted from the
  // bottom), clipped to the picture; a rectangle of the picture's own size
  // counts as the whole picture wherever it lies. 0 for an empty picture or
  // rectangle.
  virtual int Trim(unsigned width);
  virtual int Trim(unsigned width, unsigned height);
  virtual int Trim(const platform::Rect& rect);
  // Crops away a border of the colour of four equal corners, keeping one
  // border row below and one column left of the content and a margin of 10
  // pixels where the picture has room for all of it.
  virtual int TrimBack();
  // Shifts the picture cyclically by cPos (half its size when cPos.x is not
  // positive or a part lies outside), so that its corners meet in the middle
  // and a texture's seams show.
  virtual int SortTile(const Vector2<std::int32_t>& cPos);

  // Drawing into a context (image_draw.cpp), each 0 when there are no
  // pixels. The picture is fitted into rect with its aspect ratio kept and
  // centred, or drawn at its own size at the origin for an empty rect. A
  // raster display takes the pixels directly; a printer, a metafile or a
  // context without an attribute context gets them through a white memory
  // bitmap of rect's size copied with GetRasterOp(). DrawAB blends by the
  // picture's alpha (a 32-bit picture's only), directly on displays and
  // metafiles.
  virtual int Draw(platform::DC* pDC, const platform::Rect& rect, int useAB);
  virtual int Draw(platform::DC* pDC, const platform::Rect& rect);
  virtual int DrawAB(platform::DC* pDC, const platform::Rect& rect);

  // The stretch mode set before a picture is drawn directly (suite-wide
  // "Draw" / "StretchBltMode", default 3, colour on colour) and the raster
  // operation with which a picture drawn through a memory bitmap is copied
  // (the program's "Draw" / "RasterOperation", default 0xCC0020, a plain
  // copy). The getters read the settings on every call; the setters return 1.
  static int SetStretchMode(int mode);
  static int GetStretchMode();
  static int SetRasterOp(std::uint32_t rop);
  static std::uint32_t GetRasterOp();
  // Grows the pixels to width * height where they are fewer and brings the
  // working header's size (and biSizeImage, the pixel count) up to date in
  // the drawing header.
  int UpdateBMI();
  // The header handed to drawing with the pixels, as UpdateBMI left it.
  const BitmapInfo& GetBitmapInfo() const { return m_drawHeader; }

  int IsSupported() const { return m_supported; }

 protected:
  // What the codecs share. Pixels are written through the array itself in
  // the decoding loops.
  std::vector<std::uint32_t>& Pixels() { return m_pixels; }
  void SetSupported(int flag) { m_supported = flag; }
  void SetInfo(std::wstring text) { m_info = std::move(text); }
  void AppendInfo(std::wstring_view text) { m_info += text; }
  void AppendDebug(std::wstring_view text) { m_debug += text; }
  BitmapInfoHeader& WorkingHeader() { return m_workHeader; }
  // Reads a loaded file through Serialize: 1 when a codec understood it.
  int ReadArchive(ImageArchive& archive);

  // Whether a picture of width x height can come from a file of fileBytes
  // bytes whose densest form packs at most pixelsPerByte pixels into a byte:
  // each side from 1 to kMaxImageSide, and no more pixels than the file can
  // describe, so that a short or hostile header cannot make a reader
  // allocate far beyond the file. A refused size is noted in the
  // information text.
  bool CheckSize(std::int64_t width, std::int64_t height, std::uint64_t fileBytes,
                 std::uint64_t pixelsPerByte);

  // Whether the writers can write the picture: no side beyond kMaxImageSide,
  // which no reader would take back and no picture of pixels can have.
  bool SizeWritable() const { return m_width <= kMaxImageSide && m_height <= kMaxImageSide; }

  // Shows an error notice about the file being read, once per read: a bad
  // file gives one notice, not one per bad spot. Clear starts a new read.
  void Notify(const std::wstring& message, unsigned long timer);

  // The entry points of a codec used on its own. ReadInfoWith: resets the
  // size, opens the file and, for one of `extensions` (lower case), lets
  // `header` read it; the result is the supported flag. SerializeWith: a
  // file of one of `extensions` goes straight to `serializer`; another is
  // first tried with `header`, and only a file it accepts is serialized.
  using ArchiveStep = std::function<int(ImageArchive&)>;
  int ReadInfoWith(const std::wstring& file, std::initializer_list<std::wstring_view> extensions,
                   bool clearAll, const ArchiveStep& header);
  void SerializeWith(ImageArchive& ar, std::initializer_list<std::wstring_view> extensions,
                     const ArchiveStep& header,
                     const std::function<void(ImageArchive&)>& serializer);

 private:
  unsigned char Channel(int index, int shift) const;
  // Grows the pixels to width * height where they are fewer.
  void SetImageSizeAtLeast();
  // Resize and Stretch once the factors and the new size are known.
  int Resample(double sx, double sy, unsigned width, unsigned height);
  void SetChannel(int index, int shift, unsigned char value);
  // The read or write behind ReadWrite, with the name already resolved.
  int ReadWriteFile(unsigned mode, const std::wstring& file);

  std::uint32_t m_width = 0;
  std::uint32_t m_height = 0;
  std::uint32_t m_bitCount = 0;
  std::int32_t m_supported = 0;
  std::wstring m_fileName;
  BitmapInfo m_drawHeader;
  BitmapInfoHeader m_workHeader;
  std::vector<std::uint32_t> m_pixels;
  std::wstring m_info;
  std::wstring m_debug;
  bool m_notified = false;  // a notice was shown since the last Clear
};

// The progress of a decoding loop: the picture's information text (or
// "データ読み込み中．．．" while it has none) over a green bar of `max` steps.
class ReadProgress : public Message {
 public:
  ReadProgress(const std::wstring& info, std::uint32_t max);
};

// Shows the message as an error notice (white on red in the status bar, with
// the error beep) and writes it to the trace log; returns 1. `timer` is how
// long the notice is meant to be read; nothing waits for it.
int ErrorMessage(const std::wstring& message, unsigned long timer);

// The value in decimal. With ToString(int) of the number texts (a Part's
// "long" is 32 bits there) it writes the counts of file headers.
std::wstring ToString(unsigned int value);

// PackBits decoding: a header byte n (signed) copies the next n + 1 bytes
// (0 to 127), repeats the next byte 1 - n times (-1 to -127) or is skipped
// (-128). A literal run cut by the end of src stops there; a repeat header
// in the last byte ends the decoding. dst is replaced. Returns 1.
int Import_PB(std::vector<std::uint8_t>* dst, std::span<const std::uint8_t> src);
// The same, stopping once dst holds `limit` bytes.
void Import_PB(std::vector<std::uint8_t>* dst, std::span<const std::uint8_t> src,
               std::size_t limit);
// dst becomes copyCount bytes of src from index on; 0 when src ends first
// (dst then holds what there was), else 1.
int MemoryCopy(std::vector<std::uint8_t>* dst, std::span<const std::uint8_t> src,
               std::uint64_t index, std::uint64_t copyCount);
