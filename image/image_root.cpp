/*
 * Keeps one picture's pixels, size, headers and texts, and gives codecs a common way in and out of
 * a file. ReadWrite resolves the name and hands over to ReadWriteFile, which opens an archive and
 * passes it to the virtual Serialize, where a codec loads or stores the picture; ReadInfoWith and
 * SerializeWith pick the codec step by file extension. The pixel array and the stored width and
 * height are separate state and can disagree until a call such as SetImageSize resizes the array.
 * The byte helpers at the end stop at the end of their input when the data is cut short.
 */
#include "image/image_root.h"

#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/progress.h"
#include "foundation/trace_log.h"
#include "image/image_archive.h"
#include "platform/host.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr std::uint32_t kNoticeText = 0x00FFFFFF;        // white
constexpr std::uint32_t kNoticeBackground = 0x000000FF;  // red

std::uint32_t SwapRedBlue(std::uint32_t value) {
  // Alpha and green stay in place while the other two bytes trade places: 0xFF112233 becomes
  // 0xFF332211. Applying it twice gives the value back, so one function serves both directions.
  return (value & 0xFF00FF00u) | (value & 0xFFu) << 16 | (value >> 16 & 0xFFu);
}

bool HasExtension(const std::wstring& file, std::initializer_list<std::wstring_view> extensions) {
  const std::wstring ext = Path_GetExtLow(file);
  return std::find(extensions.begin(), extensions.end(), ext) != extensions.end();
}

}  // namespace

ImageRoot::ImageRoot() : m_workHeader(BitmapInfoHeader::Initial()) {}

ImageRoot& ImageRoot::operator=(const ImageRoot& other) {
  if (this == &other) return *this;
  // Only the picture is cleared: a codec's own state is not the picture's.
  ImageRoot::Clear();
  // m_notified is not copied but stays as Clear left it, so the copy can still show a notice of
  // its own.
  m_width = other.m_width;
  m_height = other.m_height;
  m_bitCount = other.m_bitCount;
  m_supported = other.m_supported;
  m_fileName = other.m_fileName;
  m_drawHeader = other.m_drawHeader;
  m_workHeader = other.m_workHeader;
  m_pixels = other.m_pixels;
  m_info = other.m_info;
  m_debug = other.m_debug;
  return *this;
}

int ImageRoot::Clear() {
  m_width = m_height = m_bitCount = 0;
  m_supported = 0;
  m_drawHeader = BitmapInfo();
  m_workHeader = BitmapInfoHeader::Initial();
  m_pixels.clear();
  m_pixels.shrink_to_fit();
  m_info.clear();
  m_debug.clear();
  m_notified = false;
  return 1;
}

int ImageRoot::IsSupport(const std::wstring& file) {
  // Once a size is known the stored flag answers without touching the file; a picture still at 0 x
  // 0 goes through ReadInfo again.
  if ((file.empty() || file == m_fileName) && (m_width != 0 || m_height != 0)) return m_supported;
  m_supported = ReadInfo(file);
  return m_supported;
}

int ImageRoot::ReadInfo(const std::wstring&) { return 0; }

void ImageRoot::Serialize(ImageArchive&) {}

int ImageRoot::ReadWrite(unsigned mode, const std::wstring& file) {
  if (file.empty()) return m_fileName.empty() ? 0 : ReadWrite(mode, m_fileName);
  try {
    return ReadWriteFile(mode, file);
  } catch (const std::bad_alloc&) {
    // A picture too large for the memory left is a file that cannot be read.
    Clear();
    return 0;
  }
}

int ImageRoot::ReadWriteFile(unsigned mode, const std::wstring& file) {
  if (mode == 0) {
    if (FileIsNothing(file)) return 0;
    auto archive = ImageArchive::Load(file);
    return archive ? ReadArchive(*archive) : 0;
  }
  ImageArchive archive(file);
  Serialize(archive);
  if (!archive.Commit()) return 0;
  // The stored name changes only after a successful commit, so after a failed save an empty name
  // still means the earlier file.
  SetFileName(file);
  return 1;
}

int ImageRoot::ReadArchive(ImageArchive& archive) {
  Serialize(archive);
  SetFileName(archive.GetFilePath());
  // A file no codec understood is no picture read.
  return m_supported != 0 || !m_pixels.empty() ? 1 : 0;
}

std::uint32_t ImageRoot::GetARGB(int index) const {
  if (index < 0) throw std::invalid_argument("pixel index out of range");
  return static_cast<unsigned>(index) < m_pixels.size() ? m_pixels[static_cast<unsigned>(index)]
                                                        : 0;
}

std::uint32_t ImageRoot::GetABGR(int index) const { return SwapRedBlue(GetARGB(index)); }

unsigned char ImageRoot::Channel(int index, int shift) const {
  if (index < 0 || static_cast<unsigned>(index) >= m_pixels.size()) {
    throw std::invalid_argument("pixel index out of range");
  }
  return static_cast<unsigned char>(m_pixels[static_cast<unsigned>(index)] >> shift);
}

void ImageRoot::SetARGB(int index, std::uint32_t argb) {
  if (index < 0) throw std::invalid_argument("pixel index out of range");
  const auto at = static_cast<unsigned>(index);
  // Growing leaves m_width and m_height alone. Writing index 5 into an array of 3 pixels makes it
  // 6 long, with 3 and 4 set to 0.
  if (at >= m_pixels.size()) m_pixels.resize(std::size_t{at} + 1, 0);
  m_pixels[at] = argb;
}

void ImageRoot::SetABGR(int index, std::uint32_t abgr) { SetARGB(index, SwapRedBlue(abgr)); }

void ImageRoot::SetChannel(int index, int shift, unsigned char value) {
  // Past the end GetARGB gives 0, so such a write grows the array with the other three channels at
  // 0. For shift 16 and value 0x80, 0xFF112233 becomes 0xFF802233.
  const std::uint32_t mask = 0xFFu << shift;
  SetARGB(index, (GetARGB(index) & ~mask) | std::uint32_t{value} << shift);
}

// Unlike SetImageSizeAtLeast, this also cuts off surplus pixels.
void ImageRoot::SetImageSize() { m_pixels.resize(std::size_t{m_width} * m_height, 0); }

void ImageRoot::SetImageSize(unsigned width, unsigned height) {
  m_width = width;
  m_height = height;
  SetImageSize();
}

int ImageRoot::ReverseTB() {
  if (m_width == 0 && m_height == 0) return 0;
  // Writing a row past the end grows the pixels, as SetARGB does.
  SetImageSizeAtLeast();
  const auto row = [this](std::size_t y) {
    return m_pixels.begin() + static_cast<std::ptrdiff_t>(y * m_width);
  };
  // Half the rows are enough, as each is swapped with its mirror: of 5 rows, 0 trades with 4 and 1
  // with 3, while row 2 stays.
  for (std::size_t i = 0; i < m_height / 2; ++i) {
    std::swap_ranges(row(i), row(i + 1), row(m_height - 1 - i));
  }
  return 1;
}

void ImageRoot::SetImageSizeAtLeast() {
  const std::size_t count = std::size_t{m_width} * m_height;
  if (m_pixels.size() < count) m_pixels.resize(count, 0);
}

int ImageRoot::UpdateBMI() {
  // The pixels have to grow before GetImageSize is read below, or biSizeImage would hold the old
  // count.
  SetImageSizeAtLeast();
  m_workHeader.biWidth = static_cast<std::int32_t>(m_width);
  m_workHeader.biHeight = static_cast<std::int32_t>(m_height);
  m_workHeader.biSizeImage = GetImageSize();
  m_drawHeader.bmiHeader = m_workHeader;
  return 1;
}

bool ImageRoot::CheckSize(std::int64_t width, std::int64_t height, std::uint64_t fileBytes,
                          std::uint64_t pixelsPerByte) {
  const bool sides = width >= 1 && width <= kMaxImageSide && height >= 1 && height <= kMaxImageSide;
  // The sides are tested first, so the product is at most 400,000,000. At 8 pixels per byte a 100
  // x 100 picture needs 1250 bytes; with 1249 it is refused.
  if (sides && static_cast<std::uint64_t>(width * height) <= fileBytes * pixelsPerByte) return true;
  m_info += L"　画像の大きさが不正です";
  return false;
}

void ImageRoot::Notify(const std::wstring& message, unsigned long timer) {
  if (m_notified) return;
  m_notified = true;
  ErrorMessage(message, timer);
}

int ImageRoot::ReadInfoWith(const std::wstring& file,
                            std::initializer_list<std::wstring_view> extensions, bool clearAll,
                            const ArchiveStep& header) {
  if (clearAll) {
    Clear();
  } else {
    // Pixels, texts and the notice flag survive this lighter reset, so Notify stays silent if it
    // has already spoken since the last Clear.
    m_width = m_height = m_bitCount = 0;
  }
  if (file.empty()) {
    // Clear keeps m_fileName, so the name is still there to use; as it is not empty, the recursion
    // ends after one level.
    return m_fileName.empty() ? 0 : ReadInfoWith(m_fileName, extensions, clearAll, header);
  }
  if (FileIsNothing(file)) return 0;
  auto archive = ImageArchive::Load(file);
  if (!archive) return 0;
  if (HasExtension(file, extensions)) {
    m_supported = header(*archive);
  } else {
    m_info = L"このファイルはサポートしていません";
    m_supported = 0;
  }
  // The name is stored for a refused file too, so a later call with an empty name refers to this
  // one.
  SetFileName(file);
  return m_supported;
}

void ImageRoot::SerializeWith(ImageArchive& ar, std::initializer_list<std::wstring_view> extensions,
                              const ArchiveStep& header,
                              const std::function<void(ImageArchive&)>& serializer) {
  if (!HasExtension(ar.GetFilePath(), extensions)) {
    // The header step may move the read position, so it is restored before the serializer runs,
    // which then starts from the same place.
    const std::uint64_t position = ar.GetPosition();
    const int accepted = header(ar);
    ar.Seek(position);
    if (accepted == 0) {
      m_info = L"未サポート";
      return;
    }
  }
  serializer(ar);
}

ReadProgress::ReadProgress(const std::wstring& info, std::uint32_t max) : Message() {
  SetBar(info.empty() ? std::wstring(L"データ読み込み中．．．") : info,
         static_cast<std::int32_t>(max), MessageMFC::DefaultBarColor);
}

int ErrorMessage(const std::wstring& message, unsigned long) {
  {
    Message notice;
    notice.SetMessage(message, kNoticeText, kNoticeBackground);
    platform::host().beep(platform::beep_question);
  }
  LogMessage(message.c_str());
  return 1;
}

std::wstring ToString(unsigned int value) { return u32tot(value, 10); }

void Import_PB(std::vector<std::uint8_t>* dst, std::span<const std::uint8_t> src,
               std::size_t limit) {
  // Because dst is emptied first, src must not be a view into it.
  dst->clear();
  std::size_t i = 0;
  while (i < src.size() && dst->size() < limit) {
    // The sign picks the kind of run: FE AA 02 80 00 2A gives AA three times (n = -2), then the
    // three literal bytes 80 00 2A (n = 2).
    const auto n = static_cast<std::int8_t>(src[i++]);
    if (n >= 0) {
      const std::size_t count = std::min<std::size_t>(std::size_t(n) + 1, src.size() - i);
      dst->insert(dst->end(), src.begin() + static_cast<std::ptrdiff_t>(i),
                  src.begin() + static_cast<std::ptrdiff_t>(i + count));
      i += count;
    } else if (n != -128) {
      if (i >= src.size()) break;
      dst->insert(dst->end(), std::size_t(1 - n), src[i++]);
    }
  }
  // The limit is tested only between runs, so the last run can overshoot by up to 127 bytes, which
  // are cut off here.
  if (dst->size() > limit) dst->resize(limit);
}

int Import_PB(std::vector<std::uint8_t>* dst, std::span<const std::uint8_t> src) {
  Import_PB(dst, src, std::size_t(-1));
  return 1;
}

int MemoryCopy(std::vector<std::uint8_t>* dst, std::span<const std::uint8_t> src,
               std::uint64_t index, std::uint64_t copyCount) {
  // Testing this first keeps the subtraction below from wrapping. Asking for 0 bytes at or past
  // the end still succeeds.
  if (index >= src.size()) {
    dst->clear();
    return copyCount == 0 ? 1 : 0;
  }
  const std::uint64_t available = src.size() - index;
  // Clamping to what is left keeps index + count within src. From 10 bytes, index 8 and copyCount
  // 4 give 2 bytes and the answer 0.
  const std::uint64_t count = std::min(copyCount, available);
  dst->assign(src.begin() + static_cast<std::ptrdiff_t>(index),
              src.begin() + static_cast<std::ptrdiff_t>(index + count));
  return count == copyCount ? 1 : 0;
}
