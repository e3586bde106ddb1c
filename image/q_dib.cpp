/*
 * Makes, trims, flips, reads and writes 32-bit bitmaps, each held as a header block plus a vector
 * of pixels. Width and height are read back from the header block, so Create, which writes the
 * header and sizes the pixels together, has to run before pixels are filled through Pixels(). The
 * loaders and the ToPelkan conversions check their source, create the picture and then copy or
 * convert the rows into it. They report failure as an empty picture, the savers as false.
 * DIB_SaveAs and ConvertDIB go through the Image codecs, and ConvertDIB falls back on the
 * converter functions when those do not take the file.
 */
#include "image/q_dib.h"

#include "foundation/file_status.h"
#include "foundation/open_file.h"
#include "image/image.h"
#include "image/image_converter.h"
#include "platform/bitmap.h"
#include "platform/host.h"
#include "platform/text_codec.h"

#include <cairo.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <utility>

// Load_BMP reads 32-bit file bytes straight into the pixel values and DIB_Save writes them
// straight out, so another byte order would swap the channels in both directions.
static_assert(std::endian::native == std::endian::little,
              "pixel values are stored as the bytes blue, green, red, alpha");

namespace {

// The smallest file that holds both headers, 14 + 40 = 54 bytes. It is also the pixel offset
// DIB_Save writes.
constexpr std::uint64_t kMinBmpBytes = BitmapFileHeader::kBytes + BitmapInfoHeader::kBytes;
constexpr std::uint64_t kMaxBmpBytes = std::uint64_t{1} << 30;
constexpr std::size_t kWorkBlockBytes = 1068;

// The upper limit keeps the sums in 32 bits: 20000 * 20000 is 400,000,000 pixels, which fits a
// signed count, and four times that, 1,600,000,000 bytes, fits the size fields.
std::int32_t ClampSide(std::int32_t side) { return std::clamp(side, 0, q_DIB::kMaxSide); }

// Sides that pass are left unclamped by Create and cannot make it answer false, which is why
// callers that check here ignore its result. A negative height, the mark of a top-down bitmap,
// fails.
bool SideFits(std::int64_t side) { return side >= 1 && side <= q_DIB::kMaxSide; }

// Blue ends in the lowest byte: blue 0x10, green 0x20, red 0x30 give 0xFF302010.
std::uint32_t Opaque(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  return 0xFF000000u | std::uint32_t{red} << 16 | std::uint32_t{green} << 8 | blue;
}

// 24-bit rows of blue, green and red, each padded to four bytes, into a
// created picture; a pixel not wholly inside `bytes` ends its row.
void FillFrom24(q_DIB& dib, std::span<const std::uint8_t> bytes) {
  const std::size_t width = static_cast<std::size_t>(dib.GetWidth());
  const std::size_t height = static_cast<std::size_t>(dib.GetHeight());
  // Three bytes a pixel need width % 4 bytes of padding to reach a multiple of four, because 3 *
  // width + width is one. Width 5 gives 15 + 1 = 16, width 6 gives 18 + 2 = 20.
  const std::size_t stride = width * 3 + width % 4;
  std::span<std::uint32_t> out = dib.Pixels();
  for (std::size_t y = 0; y < height; ++y) {
    const std::size_t start = y * stride;
    // With short data the remaining rows keep the values they had, which are 0 in a newly created
    // picture.
    if (start >= bytes.size()) break;
    // Counts complete pixels only: with 10 bytes left, 3 pixels are taken and the odd byte is
    // ignored.
    const std::size_t whole = std::min(width, (bytes.size() - start) / 3);
    const std::uint8_t* in = bytes.data() + start;
    std::uint32_t* row = out.data() + y * width;
    for (std::size_t x = 0; x < whole; ++x, in += 3) row[x] = Opaque(in[0], in[1], in[2]);
  }
}

// Reads exactly `count` bytes; false when the file ends or fails first.
bool ReadFully(platform::SharedFile& file, void* data, std::size_t count) {
  auto* at = static_cast<std::uint8_t*>(data);
  while (count > 0) {
    // One read may deliver fewer bytes than asked for, so the loop goes on from where it stopped.
    // On failure the bytes already read stay in the buffer, and the callers discard their picture.
    const auto n = file.read(at, count);
    if (!n || *n == 0) return false;
    at += *n;
    count -= *n;
  }
  return true;
}

// Divides each colour channel by alpha, rounding to nearest, to undo premultiplication. Alpha 128
// with channel 64 gives (64 * 255 + 64) / 128 = 128.
std::uint32_t Straight(std::uint32_t premultiplied) {
  const std::uint32_t alpha = premultiplied >> 24;
  if (alpha == 255) return premultiplied;
  // A fully clear pixel has no colour to recover, and going on would divide by zero.
  if (alpha == 0) return 0;
  std::uint32_t value = alpha << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const std::uint32_t c = (premultiplied >> shift) & 0xFF;
    // A channel larger than its alpha would exceed 255 and spill into the next channel: 200 at
    // alpha 100 gives 510, capped to 255.
    value |= std::min<std::uint32_t>(255, (c * 255 + alpha / 2) / alpha) << shift;
  }
  return value;
}

}  // namespace

// Header and pixels are taken together, so the source reports width 0 and also holds no pixels.
// Taking only one would leave a size that does not match the data.
q_DIB::q_DIB(q_DIB&& other) noexcept
    : m_header(std::exchange(other.m_header, {})), m_pixels(std::exchange(other.m_pixels, {})) {}

q_DIB& q_DIB::operator=(q_DIB&& other) noexcept {
  if (this != &other) {
    m_header = std::exchange(other.m_header, {});
    m_pixels = std::exchange(other.m_pixels, {});
  }
  return *this;
}

bool q_DIB::Create(std::int32_t width, std::int32_t height) {
  width = ClampSide(width);
  height = ClampSide(height);
  // A second Create keeps the header bytes that exist, so info fields not set below and the colour
  // entries survive a change of size. In a new picture they are 0.
  m_header.resize(kHeaderBytes, 0);
  BitmapInfoHeader info = GetInfoHeader();
  info.biSize = BitmapInfoHeader::kBytes;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = kBiRgb;
  info.biSizeImage = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) * 4;
  info.biClrUsed = 0;
  std::vector<std::uint8_t> bytes;
  info.Write(bytes);
  // Overlays only the info header at the front; the room for colour entries behind it is
  // untouched.
  std::copy(bytes.begin(), bytes.end(), m_header.begin());
  const std::size_t count = std::size_t(width) * std::size_t(height);
  if (count == 0) {
    // The bits pointer stays valid for a picture with a side of 0.
    m_pixels.assign(1, 0);
    return false;
  }
  // Values stay at their index, not at their coordinates. Growing from 2 x 2 to 3 x 2 turns the
  // old pixel (0, 1), index 2, into pixel (2, 0), so callers must refill the picture after
  // changing its width.
  m_pixels.resize(count, 0);
  return true;
}

// Both vectors are emptied together and asked to give back their memory. GetP_BMI and GetP_Bits
// answer null until the next Create.
bool q_DIB::Clear() {
  m_header.clear();
  m_header.shrink_to_fit();
  m_pixels.clear();
  m_pixels.shrink_to_fit();
  return true;
}

BitmapInfoHeader q_DIB::GetInfoHeader() const { return BitmapInfoHeader::Read(m_header); }

std::int32_t q_DIB::GetWidth() const { return m_header.empty() ? 0 : GetInfoHeader().biWidth; }

std::int32_t q_DIB::GetHeight() const { return m_header.empty() ? 0 : GetInfoHeader().biHeight; }

// Counts from the header, not from the vector, so a picture with a side of 0 counts 0 and is empty
// although it holds one placeholder pixel.
std::int32_t q_DIB::GetPixelCount() const { return GetWidth() * GetHeight(); }

bool q_DIB::IsEmpty() const { return GetPixelCount() == 0; }

// One pixel can meet both conditions: a single alpha of 128 answers true at once. Pictures that
// are wholly alpha 0 or wholly alpha 255 answer false, as does one without pixels.
bool q_DIB::CheckAlpha() const {
  bool someNotClear = false;
  bool someNotOpaque = false;
  for (const std::uint32_t v : m_pixels) {
    const std::uint32_t alpha = v >> 24;
    someNotClear = someNotClear || alpha != 0;
    someNotOpaque = someNotOpaque || alpha != 255;
    if (someNotClear && someNotOpaque) return true;
  }
  return false;
}

std::int32_t q_DIB::GetPosition(std::int32_t x, std::int32_t y) const {
  return static_cast<std::int32_t>(std::int64_t{GetWidth()} * y + x);
}

std::uint32_t q_DIB::GetPixel(std::int32_t x, std::int32_t y) const {
  if (x < 0 || y < 0) return 0;
  // Computed in 64 bits so that a large y cannot wrap round to a valid index: 20000 * 300000 is
  // 6,000,000,000, past the range of 32 bits.
  const std::int64_t at = std::int64_t{GetWidth()} * y + x;
  return at < static_cast<std::int64_t>(m_pixels.size()) ? m_pixels[std::size_t(at)] : 0;
}

bool q_DIB::SetPixel(std::int32_t x, std::int32_t y, std::uint32_t c) {
  if (x < 0 || y < 0) return false;
  const std::int64_t at = std::int64_t{GetWidth()} * y + x;
  if (at >= static_cast<std::int64_t>(m_pixels.size())) return false;
  m_pixels[std::size_t(at)] = c;
  return true;
}

// Copies the clipped rectangle row by row into a new picture. A reversed rectangle, or one wholly
// outside, clips to a side of 0 or less, which Create turns into a picture that counts as empty.
q_DIB DIB_Trim(const q_DIB& dib_, const platform::Rect& rect) {
  const std::int32_t width = dib_.GetWidth();
  const std::int32_t height = dib_.GetHeight();
  if (width == 0 || height == 0 || rect.right == rect.left || rect.bottom == rect.top) return dib_;
  // Only the size is compared, not the place: for a 100 x 100 picture the rectangle 10, 10, 110,
  // 110 returns the whole picture unshifted. The differences are taken in 64 bits so that extreme
  // coordinates cannot overflow.
  if (dib_.GetP_BMI() != nullptr && std::int64_t{width} == std::int64_t{rect.right} - rect.left &&
      std::int64_t{height} == std::int64_t{rect.bottom} - rect.top) {
    return dib_;
  }
  const std::int32_t left = std::max(rect.left, 0);
  const std::int32_t top = std::max(rect.top, 0);
  const std::int32_t right = std::min(rect.right, width);
  const std::int32_t bottom = std::min(rect.bottom, height);
  q_DIB result;
  if (!result.Create(right - left, bottom - top)) return result;
  const std::span<const std::uint32_t> in = dib_.Pixels();
  const std::span<std::uint32_t> out = result.Pixels();
  const std::size_t rowWidth = static_cast<std::size_t>(right - left);
  for (std::int32_t j = 0; j < bottom - top; ++j) {
    // Index of the first source pixel of the row. It is checked against the real pixel count, so
    // the copy stays inside the vector even if that holds less than the header says.
    const std::size_t from = std::size_t(width) * std::size_t(top + j) + std::size_t(left);
    if (from >= in.size()) break;
    const std::size_t count = std::min(rowWidth, in.size() - from);
    std::copy_n(in.begin() + std::ptrdiff_t(from), count,
                out.begin() + std::ptrdiff_t(std::size_t(j) * rowWidth));
  }
  return result;
}

// Moves the four edges inwards while they show only the background colour, widens the result by
// the margin and lets DIB_Trim do the cutting. If the corners differ there is no single background
// and the picture is returned whole.
q_DIB DIB_TrimBack(const q_DIB& dib_, std::int32_t trm_margin) {
  const std::int32_t width = dib_.GetWidth();
  const std::int32_t height = dib_.GetHeight();
  if (width == 0 || height == 0) return dib_;
  const auto at = [&](std::int32_t x, std::int32_t y) { return dib_.GetPixel(x, y); };
  const std::uint32_t back = at(0, 0);
  if (at(width - 1, 0) != back || at(0, height - 1) != back || at(width - 1, height - 1) != back) {
    return dib_;
  }
  // The bounds are half-open: right and bottom lie one past the content. The lambdas below see
  // their current values, so the column scan covers only the rows that the row scan kept.
  std::int32_t left = 0, top = 0, right = width, bottom = height;
  const auto plainRow = [&](std::int32_t y) {
    for (std::int32_t x = left; x < right; ++x) {
      if (at(x, y) != back) return false;
    }
    return true;
  };
  const auto plainColumn = [&](std::int32_t x) {
    for (std::int32_t y = top; y < bottom; ++y) {
      if (at(x, y) != back) return false;
    }
    return true;
  };
  while (top < height && plainRow(top)) ++top;
  // If every row is background, top has reached height and this scan is skipped. The column scan
  // then has no rows to look at, so left runs on to width as well.
  if (top < height - 1) {
    std::int32_t y = height - 1;
    while (y > top && plainRow(y)) --y;
    bottom = y + 1;
  }
  while (left < right && plainColumn(left)) ++left;
  if (left < right) {
    std::int32_t x = right - 1;
    while (x > left && plainColumn(x)) --x;
    right = x + 1;
  }
  const std::int64_t side = std::max<std::int64_t>({0, bottom - top, right - left});
  const std::int64_t percent = std::max(trm_margin, 0);
  const std::int64_t p = side * percent;
  // The product decides between percent and plain pixels. Side 200 with margin 10 gives 2000, so
  // 20 pixels; side 10 with margin 10 gives 100, not above 100, so 10 pixels.
  const std::int64_t m = p > 100 ? p / 100 : percent;
  // Each edge gets the margin whole or not at all, and only when more room than the margin is
  // there. With margin 5, a top of 12 becomes 7 but a top of 5 stays 5.
  if (m < top) top -= static_cast<std::int32_t>(m);
  if (m < left) left -= static_cast<std::int32_t>(m);
  if (height - m > bottom) bottom += static_cast<std::int32_t>(m);
  if (width - m > right) right += static_cast<std::int32_t>(m);
  return DIB_Trim(dib_, platform::Rect{left, top, right, bottom});
}

q_DIB DIB_FlipVertical(const q_DIB& dib_) {
  q_DIB result = dib_;
  const std::size_t width = static_cast<std::size_t>(std::max(dib_.GetWidth(), 0));
  const std::size_t height = static_cast<std::size_t>(std::max(dib_.GetHeight(), 0));
  std::span<std::uint32_t> pixels = result.Pixels();
  // Also catches the picture with a side of 0, whose placeholder pixel must not be treated as a
  // row.
  if (width == 0 || height == 0 || pixels.size() < width * height) return result;
  // Swaps pairs from the outside in, and a middle row stays: with height 5, rows 0 and 4 and rows
  // 1 and 3 change places.
  for (std::size_t i = 0; i < height / 2; ++i) {
    std::swap_ranges(pixels.begin() + std::ptrdiff_t(i * width),
                     pixels.begin() + std::ptrdiff_t((i + 1) * width),
                     pixels.begin() + std::ptrdiff_t((height - 1 - i) * width));
  }
  return result;
}

q_DIB DIB_Load(const wchar_t* loadName) { return Load_BMP(loadName); }

// Reads both headers and refuses unsuitable files before the picture is allocated, then reads the
// pixels by depth. A read that fails later gives a new empty picture, not a half-filled one.
q_DIB Load_BMP(const wchar_t* loadName) {
  q_DIB dib;
  if (loadName == nullptr) return dib;
  const std::uint64_t size = F_Stat(loadName).GetSize();
  if (size < kMinBmpBytes || size > kMaxBmpBytes) return dib;
  platform::SharedFile file = Open_File(loadName, L"rb", 10);
  if (!file) return dib;
  std::uint8_t head[kMinBmpBytes];
  if (!ReadFully(file, head, sizeof head)) return dib;

  const BitmapFileHeader fileHeader = BitmapFileHeader::Read(head);
  // A header longer than 40 bytes is accepted if the pixels follow it directly: biSize 108 needs
  // bfOffBits 122. That sum is made in 64 bits so that a huge biSize cannot wrap round to a
  // matching offset.
  const BitmapInfoHeader info =
      BitmapInfoHeader::Read(std::span(head).subspan(BitmapFileHeader::kBytes));
  // Colour tables and channel masks between the header and the pixels are
  // refused; the masks of a larger header are not read.
  if (fileHeader.bfType != kBmpType || info.biSize < BitmapInfoHeader::kBytes ||
      fileHeader.bfOffBits != std::uint64_t{info.biSize} + BitmapFileHeader::kBytes ||
      (info.biBitCount != 32 && info.biBitCount != 24) ||
      (info.biCompression != kBiRgb && info.biCompression != kBiBitfields) ||
      !SideFits(info.biWidth) || !SideFits(info.biHeight)) {
    return dib;
  }
  dib.Create(info.biWidth, info.biHeight);
  const std::uint64_t rowBytes = size > fileHeader.bfOffBits ? size - fileHeader.bfOffBits : 0;
  // A file that ends with its header still gives a picture of the stated size, with all pixels 0.
  if (rowBytes == 0) return dib;
  // Needed because only the first 54 bytes have been read, while the pixels of a file with a
  // longer header start further on.
  if (!file.seek(fileHeader.bfOffBits)) return q_DIB();
  // The pixels of a 32-bit file go straight into the bitmap.
  if (info.biBitCount == 32) {
    // The smaller size wins: bytes after the pixels are ignored, and a file cut short leaves its
    // last rows, the top of the picture, at 0.
    const std::size_t count = std::min<std::uint64_t>(dib.Pixels().size_bytes(), rowBytes);
    // std::move matters here: inside a conditional expression the local picture would otherwise be
    // copied, pixels and all.
    return ReadFully(file, dib.Pixels().data(), count) ? std::move(dib) : q_DIB();
  }
  const std::uint64_t width = static_cast<std::uint64_t>(info.biWidth);
  // The buffer is never larger than the pixel bytes in the file, whatever size the header states.
  std::vector<std::uint8_t> rows(
      std::min<std::uint64_t>(rowBytes, (width * 3 + width % 4) * std::uint64_t(info.biHeight)));
  if (!ReadFully(file, rows.data(), rows.size())) return q_DIB();
  FillFrom24(dib, rows);
  return dib;
}

// Builds a fresh 54-byte header and writes the pixel vector behind it unchanged.
bool DIB_Save(const q_DIB& dib, const wchar_t* saveName) {
  if (dib.IsEmpty() || saveName == nullptr) return false;
  const auto width = static_cast<std::uint32_t>(dib.GetWidth());
  const auto height = static_cast<std::uint32_t>(dib.GetHeight());
  const std::uint32_t pixelBytes = width * height * 4;
  std::vector<std::uint8_t> header;
  BitmapFileHeader file;
  file.bfType = kBmpType;
  file.bfSize = pixelBytes + static_cast<std::uint32_t>(kMinBmpBytes);
  file.bfOffBits = static_cast<std::uint32_t>(kMinBmpBytes);
  file.Write(header);
  // Starts from the initial header, not the picture's own, so other fields kept in the header
  // block do not reach the file. Write appends, so the file header has to be written first.
  BitmapInfoHeader info = BitmapInfoHeader::Initial();
  info.biWidth = static_cast<std::int32_t>(width);
  info.biHeight = static_cast<std::int32_t>(height);
  info.biSizeImage = pixelBytes;
  info.Write(header);
  platform::SharedFile out = Open_File(saveName, L"wb", 10);
  if (!out) return false;
  bool good = out.write(header.data(), header.size());
  good = good && out.write(dib.GetP_Bits(), pixelBytes);
  // Giving up the output here is what leaves an existing file of that name as it was.
  if (!good) {
    out.abandon();
    return false;
  }
  // The result of closing counts as well, so a failure at this last step is also reported as
  // false.
  return out.close();
}

q_DIB ToPelkan(const ImageRoot& img) {
  q_DIB dib;
  const std::uint32_t* pixels = img.GetARGB();
  // Multiplied in 64 bits so that two large sides cannot wrap to 0 and pass for an empty picture.
  const std::uint64_t count = std::uint64_t{img.GetWidth()} * img.GetHeight();
  if (pixels == nullptr || img.GetCount() == 0 || count == 0) return dib;
  dib.Create(static_cast<std::int32_t>(std::min<std::uint64_t>(img.GetWidth(), q_DIB::kMaxSide)),
             static_cast<std::int32_t>(std::min<std::uint64_t>(img.GetHeight(), q_DIB::kMaxSide)));
  // Bounded by the source counts and by the room in the new picture, so neither side is overrun.
  const std::size_t copy =
      std::min({std::size_t{img.GetCount()}, dib.Pixels().size(), std::size_t{img.GetImageSize()}});
  std::copy_n(pixels, copy, dib.Pixels().begin());
  return dib;
}

// The source length is not passed, so the caller must supply every row in full: width * height * 4
// bytes for 32 bits, or padded rows for 24 bits, such as 16 * 2 = 32 bytes for 5 x 2.
q_DIB ToPelkan(const void* s_bits, std::int32_t bitCount, std::int32_t width, std::int32_t height) {
  q_DIB dib;
  if (s_bits == nullptr || !SideFits(width) || !SideFits(height)) return dib;
  if (bitCount != 32 && bitCount != 24) return dib;
  dib.Create(width, height);
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t h = static_cast<std::size_t>(height);
  if (bitCount == 32) {
    std::memcpy(dib.Pixels().data(), s_bits, dib.Pixels().size_bytes());
  } else {
    // Every row keeps its padding, so the last rows are read whole.
    const std::size_t bytes = (w * 3 + w % 4) * h;
    FillFrom24(dib, std::span(static_cast<const std::uint8_t*>(s_bits), bytes));
  }
  return dib;
}

std::vector<std::uint8_t> DIB_WorkBlock(const platform::Bitmap& bitmap) {
  if (!bitmap) return {};
  cairo_surface_t* surface = bitmap.surface();
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  BitmapInfoHeader info = BitmapInfoHeader::Initial();
  info.biWidth = bitmap.width();
  info.biHeight = bitmap.height();
  // CAIRO_FORMAT_RGB24 also stores 32 bits a pixel, so it shares the depth of ARGB32. Formats not
  // named here are described as 1 bit.
  info.biBitCount =
      static_cast<std::uint16_t>(format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24 ? 32
                                 : format == CAIRO_FORMAT_RGB16_565                            ? 16
                                 : format == CAIRO_FORMAT_A8                                   ? 8
                                                                                               : 1);
  // Rounds a row up to whole 32-bit units: width 10 at 8 bits gives (80 + 31) / 32 * 4 = 12 bytes.
  // This is the bitmap row size, which may differ from the cairo stride.
  const std::uint64_t rowBytes = (std::uint64_t(info.biWidth) * info.biBitCount + 31) / 32 * 4;
  info.biSizeImage = static_cast<std::uint32_t>(rowBytes * std::uint64_t(info.biHeight));
  std::vector<std::uint8_t> block;
  info.Write(block);
  block.resize(kWorkBlockBytes, 0);
  return block;
}

q_DIB ToPelkan(const platform::Bitmap& bitmap) {
  q_DIB dib;
  const std::vector<std::uint8_t> block = DIB_WorkBlock(bitmap);
  if (block.empty()) return dib;
  const BitmapInfoHeader info = BitmapInfoHeader::Read(block);
  // Only 32-bit rows carry the colours the picture is made of.
  if (info.biBitCount != 32 || !SideFits(info.biWidth) || !SideFits(info.biHeight)) return dib;
  cairo_surface_t* surface = bitmap.surface();
  // Cairo requires a flush before the pixel memory is read directly; without it, pending drawing
  // might be absent.
  cairo_surface_flush(surface);
  const std::uint8_t* data = cairo_image_surface_get_data(surface);
  if (data == nullptr) return dib;
  // In RGB24 the top byte of a pixel is undefined, so the loop sets it to opaque instead of
  // reading it as alpha.
  const bool hasAlpha = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32;
  // Cairo may pad its rows, so they are stepped by its stride and not by width * 4.
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
  dib.Create(info.biWidth, info.biHeight);
  const std::size_t width = static_cast<std::size_t>(info.biWidth);
  const std::size_t height = static_cast<std::size_t>(info.biHeight);
  std::span<std::uint32_t> out = dib.Pixels();
  for (std::size_t y = 0; y < height; ++y) {
    // The platform's rows run top-down.
    const std::uint8_t* in = data + (height - 1 - y) * stride;
    std::uint32_t* row = out.data() + y * width;
    for (std::size_t x = 0; x < width; ++x) {
      std::uint32_t v;
      std::memcpy(&v, in + x * 4, 4);
      row[x] = hasAlpha ? Straight(v) : (v | 0xFF000000u);
    }
  }
  return dib;
}

bool DIB_SaveAs(const q_DIB& dib, const std::wstring& saveName) {
  // The extension is tested first, so no pixels are converted for a format that cannot be written.
  if (dib.IsEmpty() || Image::IsSupportSave(saveName.c_str()) == 0) return false;
  Image image;
  BitmapInfo bmi;
  bmi.bmiHeader = dib.GetInfoHeader();
  const auto* bits = static_cast<const std::uint8_t*>(dib.GetP_Bits());
  if (image.SetImageBmp(bmi, {bits, dib.Pixels().size() * 4}) == 0) return false;
  return image.Save(saveName) == 1;
}

// Tries the Image codecs first. If the extension is not theirs, or loading fails, the converter
// makes an intermediate bitmap and then dst from it.
bool ConvertDIB(const wchar_t* src, const wchar_t* dst, std::int32_t resize_w) {
  if (src == nullptr || dst == nullptr) return false;
  Image image;
  if (Image::IsSupportExt(src) != 0 && image.Load(std::wstring(src)) != 0) {
    // With resize_w 256 the limit is 512: a 300 x 200 picture, sum 500, keeps its size although it
    // is wider than 256, while 400 x 200, sum 600, is resized. A negative resize_w becomes a very
    // large unsigned value, so it asks for no reduction.
    const std::uint64_t twice = std::uint64_t{static_cast<std::uint32_t>(resize_w)} * 2;
    if (std::uint64_t{image.GetWidth()} + image.GetHeight() > twice) {
      image.Resize(static_cast<unsigned>(resize_w), static_cast<unsigned>(resize_w));
    }
    return DIB_Save(ToPelkan(image), dst);
  }
  const std::wstring bitmap = im_convert_bmp(src, resize_w);
  if (bitmap.empty()) return false;
  const bool converted = im_convert_to(bitmap, dst);
  std::error_code ignored;
  // The intermediate file goes whether or not the second step worked, and the error_code form
  // keeps a failed removal from throwing or changing the result.
  std::filesystem::remove(platform::to_utf8(bitmap), ignored);
  return converted;
}
