/*
 * Rescales, crops and shifts a picture by index arithmetic on its pixel array, and also holds the
 * drawing settings and a four-colour gradient. Resize and Stretch work out factors for Resample,
 * while TrimBack only finds the borders and leaves the cropping to Trim. Resample and Trim move
 * the old pixels aside, set the new size and fill it from the old array, where a missing source
 * pixel becomes 0. None of these operations refreshes the bitmap headers, so UpdateBMI has to run
 * before the headers match the new size.
 */
#include "image/image_transform.h"

#include "image/image_root.h"
#include "settings/env.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool SideFits(unsigned side) { return side <= kMaxImageSide; }

constexpr wchar_t kDraw[] = L"Draw";
constexpr int kColorOnColor = 3;
constexpr std::uint32_t kSourceCopy = 0xCC0020;

// The settings object is built on the first call and shared by all later ones. The stretch mode
// lives here, the raster operation in ProgramSettings.
Env& SuiteSettings() {
  static Env settings(Profile::GetReg_Common().c_str());
  return settings;
}

Profile& ProgramSettings() {
  static Profile settings(L"");
  return settings;
}

}  // namespace

int ImageRoot::Resize(unsigned width) { return Resize(width, width); }

int ImageRoot::Resize(const platform::Rect& rect) {
  return Resize(static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()));
}

int ImageRoot::Stretch(unsigned width) { return Stretch(width, width); }

int ImageRoot::Stretch(const platform::Rect& rect) {
  // A negative side turns into an unsigned value far beyond kMaxImageSide, which Resample refuses.
  return Stretch(static_cast<unsigned>(rect.width()), static_cast<unsigned>(rect.height()));
}

int ImageRoot::Resize(unsigned width, unsigned height) {
  if (m_width == 0 || m_height == 0 || width == 0 || height == 0) return 0;
  if (width == m_width && height == m_height) return 1;
  // The smaller factor keeps both sides inside the box, and the new sides are rounded down: 400 x
  // 202 into 100 x 100 gives 0.25 and a picture of 100 x 50.
  const double s = std::min(double(width) / m_width, double(height) / m_height);
  return Resample(s, s, static_cast<unsigned>(m_width * s), static_cast<unsigned>(m_height * s));
}

int ImageRoot::Stretch(unsigned width, unsigned height) {
  if (m_width == 0 || m_height == 0 || width == 0 || height == 0) return 0;
  if (width == m_width && height == m_height) return 1;
  return Resample(double(width) / m_width, double(height) / m_height, width, height);
}

int ImageRoot::Resample(double sx, double sy, unsigned width, unsigned height) {
  // A size no picture may have would only ask for memory without end.
  if (!SideFits(width) || !SideFits(height)) return 0;
  const unsigned oldWidth = m_width;
  const unsigned oldHeight = m_height;
  // The size check comes before this move, so a refused call leaves the picture untouched.
  // Clearing the moved-from array makes SetImageSize fill it with zeros, not with leftover values.
  const std::vector<std::uint32_t> old = std::move(m_pixels);
  m_pixels.clear();
  SetImageSize(width, height);
  // The lower source pixel, in exactly this form, so that a picture scales
  // to the same pixels as it always has.
  std::vector<std::size_t> columns(width);
  for (unsigned j = 0; j < width; ++j) {
    // This amounts to j / sx rounded down. Halving a row of 4 pixels (sx = 0.5) takes columns 0
    // and 2. The list is built once because it is the same for every row.
    columns[j] = static_cast<std::size_t>(j * (oldWidth / sx) / oldWidth);
  }
  for (unsigned i = 0; i < height; ++i) {
    const auto row = static_cast<std::size_t>(i * (oldHeight / sy) / oldHeight);
    std::uint32_t* out = m_pixels.data() + std::size_t{i} * width;
    for (unsigned j = 0; j < width; ++j) {
      const std::size_t at = row * oldWidth + columns[j];
      // The old array may hold fewer pixels than its width and height promise; those places stay
      // 0.
      if (at < old.size()) out[j] = old[at];
    }
  }
  return 1;
}

int ImageRoot::Trim(unsigned width) { return Trim(width, width); }

int ImageRoot::Trim(unsigned width, unsigned height) {
  // Capping at INT32_MAX keeps a large unsigned size from becoming a negative coordinate. The part
  // kept starts at pixel (0, 0), the bottom left corner.
  return Trim(platform::Rect{0, 0, static_cast<int>(std::min<unsigned>(width, INT32_MAX)),
                             static_cast<int>(std::min<unsigned>(height, INT32_MAX))});
}

int ImageRoot::Trim(const platform::Rect& rect) {
  // The differences are taken in 64 bits, as extreme int coordinates could overflow. They are
  // negative for a rectangle with swapped edges, which the min and max below put in order.
  const long long rw = static_cast<long long>(rect.right) - rect.left;
  const long long rh = static_cast<long long>(rect.bottom) - rect.top;
  if (m_width == 0 || m_height == 0 || rw == 0 || rh == 0) return 0;
  if (rw == m_width && rh == m_height) return 1;
  const long long left = std::max<long long>(std::min(rect.left, rect.right), 0);
  const long long top = std::max<long long>(std::min(rect.top, rect.bottom), 0);
  const long long right = std::min<long long>(std::max(rect.left, rect.right), m_width);
  const long long bottom = std::min<long long>(std::max(rect.top, rect.bottom), m_height);
  // For a rectangle wholly outside the picture the difference is negative; without the floor of 0
  // it would become a huge unsigned size. On a 100 x 80 picture, (90, -10, 120, 20) clips to 10 x
  // 20.
  const auto width = static_cast<unsigned>(std::max(right - left, 0LL));
  const auto height = static_cast<unsigned>(std::max(bottom - top, 0LL));
  const unsigned oldWidth = m_width;
  const std::vector<std::uint32_t> old = std::move(m_pixels);
  m_pixels.clear();
  SetImageSize(width, height);
  for (unsigned i = 0; i < height; ++i) {
    for (unsigned j = 0; j < width; ++j) {
      const std::size_t at = (std::size_t(i) + top) * oldWidth + j + left;
      if (at < old.size()) m_pixels[std::size_t{i} * width + j] = old[at];
    }
  }
  return 1;
}

int ImageRoot::TrimBack() {
  if (m_width == 0 || m_height == 0) return 0;
  const unsigned w = m_width;
  const unsigned h = m_height;
  const std::uint32_t back = GetARGB(0, 0);
  // Unless all four corners match there is no common border colour, and the picture stays as it
  // is.
  if (GetARGB(int(w - 1), 0) != back || GetARGB(0, int(h - 1)) != back ||
      GetARGB(int(w - 1), int(h - 1)) != back) {
    return 1;
  }
  const auto plainRow = [&](unsigned y, unsigned from, unsigned to) {
    for (unsigned x = from; x < to; ++x) {
      if (GetARGB(static_cast<int>(GetIndex(int(x), int(y)))) != back) return false;
    }
    return true;
  };
  const auto plainColumn = [&](unsigned x, unsigned from, unsigned to) {
    for (unsigned y = from; y < to; ++y) {
      if (GetARGB(static_cast<int>(GetIndex(int(x), int(y)))) != back) return false;
    }
    return true;
  };
  unsigned left = 0, top = 0, right = w, bottom = h;
  // top ends on the last plain row, so one border row stays, while bottom is exclusive and ends
  // just past the content. With 100 rows and content in 20 to 59, top is 19 and bottom 60.
  for (unsigned y = 0; y < h && plainRow(y, 0, w); ++y) top = y;
  for (unsigned y = h - 1; y > top && plainRow(y, 0, w); --y) bottom = y;
  // Columns are tested only between top and bottom, since the rows outside that span are already
  // known to be plain.
  for (unsigned x = 0; x < right && plainColumn(x, top, bottom); ++x) left = x;
  for (unsigned x = right - 1; x > left && plainColumn(x, top, bottom); --x) right = x;
  constexpr unsigned kMargin = 10;
  // A side moves outwards only if the full margin fits. In the example above rows 9 to 69 remain;
  // a 100 x 100 picture of a single colour shrinks to 11 x 11.
  if (top > kMargin) top -= kMargin;
  if (left > kMargin) left -= kMargin;
  if (bottom + kMargin < h) bottom += kMargin;
  if (right + kMargin < w) right += kMargin;
  return Trim(platform::Rect{int(left), int(top), int(right), int(bottom)});
}

int ImageRoot::SortTile(const Vector2<std::int32_t>& cPos) {
  if (m_width == 0 && m_height == 0) return 0;
  // Leaving here also keeps the remainders below from dividing by zero.
  if (m_width == 0 || m_height == 0) return 1;
  const std::int64_t w = m_width;
  const std::int64_t h = m_height;
  std::uint32_t dx = m_width / 2;
  std::uint32_t dy = m_height / 2;
  if (cPos.x > 0) {
    // A coordinate at or past its side falls back to half that side on its own, without affecting
    // the other.
    dx = cPos.x < w ? static_cast<std::uint32_t>(cPos.x) : m_width / 2;
    dy = cPos.y < h ? static_cast<std::uint32_t>(cPos.y) : m_height / 2;
  }
  SetImageSizeAtLeast();
  // The shift needs a full copy, because writing in place would overwrite pixels that are still to
  // be read. With width 4 and dx 2, columns 0 1 2 3 land in 2 3 0 1.
  const std::vector<std::uint32_t> old = m_pixels;
  for (std::uint32_t i = 0; i < m_height; ++i) {
    const std::uint32_t y = (i + dy) % m_height;
    for (std::uint32_t j = 0; j < m_width; ++j) {
      const std::size_t at = std::size_t{i} * m_width + j;
      m_pixels[std::size_t{y} * m_width + (j + dx) % m_width] = old[at];
    }
  }
  return 1;
}

int ImageRoot::SetStretchMode(int mode) {
  SuiteSettings().SetInt(kDraw, L"StretchBltMode", mode);
  return 1;
}

int ImageRoot::GetStretchMode() {
  return static_cast<int>(SuiteSettings().GetInt(kDraw, L"StretchBltMode", kColorOnColor));
}

int ImageRoot::SetRasterOp(std::uint32_t rop) {
  ProgramSettings().SetInt(kDraw, L"RasterOperation", static_cast<int>(rop));
  return 1;
}

std::uint32_t ImageRoot::GetRasterOp() {
  return ProgramSettings().GetInt(kDraw, L"RasterOperation", static_cast<int>(kSourceCopy));
}

std::uint32_t MakeHalftone(std::uint32_t c1, std::uint32_t c2, double weight) {
  if (weight > 1) return c1;
  // Written as a negation so that a NaN weight gives c2 as well, like a negative one.
  if (!(weight >= 0)) return c2;
  std::uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double b1 = (c1 >> shift) & 0xFF;
    const double b2 = (c2 >> shift) & 0xFF;
    // weight is the share of c1, and the result is rounded down: bytes 200 and 100 at 0.25 give
    // 125. Alpha is mixed like the colours, so the byte order of the two values does not matter as
    // long as it is the same.
    mixed |= static_cast<std::uint32_t>(b2 * (1 - weight) + b1 * weight) << shift;
  }
  return mixed;
}

int MakeGradation4(std::uint32_t c1, std::uint32_t c2, std::uint32_t c3, std::uint32_t c4,
                   ImageRoot* image) {
  if (image == nullptr) return 1;
  const unsigned h = image->GetHeight();
  const unsigned w = image->GetWidth();
  if (h == 0 || w == 0) return 1;
  for (unsigned i = 0; i < h; ++i) {
    // Row 0 is the bottom, where t is 0 and the edges are exactly c2 and c4. They move towards c1
    // and c3 without reaching them: with 4 rows t ends at 0.75.
    const double t = double(i) / h;
    image->SetABGR(0, int(i), MakeHalftone(c1, c2, t));
    image->SetABGR(int(w - 1), int(i), MakeHalftone(c3, c4, t));
  }
  // Both edge columns must be finished before this pass, which reads its end colours back from
  // them.
  for (unsigned j = 0; j < h; ++j) {
    const std::uint32_t left = image->GetABGR(static_cast<int>(image->GetIndex(0, int(j))));
    const std::uint32_t right =
        image->GetABGR(static_cast<int>(image->GetIndex(int(w - 1), int(j))));
    for (unsigned k = 1; k + 1 < w; ++k) {
      // The weight is the share of the left edge: with width 4, columns 1 and 2 take 0.75 and 0.5
      // of it. The edge columns themselves are not rewritten.
      image->SetABGR(int(k), int(j), MakeHalftone(left, right, double(w - k) / w));
    }
  }
  return 1;
}
