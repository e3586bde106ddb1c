/*
 * Builds transparent pictures by comparison: a scene is drawn once over dark grey and once over
 * white, and a pixel it leaves bare shows two different backgrounds. The contexts open on first
 * use at the size set by then, the caller draws into both, and MakeImage compares them pixel by
 * pixel, so the drawing must come before GetImage. The free functions place icons in rectangles
 * and run a metafile through that same comparison.
 */
#include "image/image_alpha.h"

#include "foundation/progress.h"
#include "image/dib_draw.h"
#include "platform/emf_player.h"
#include "platform/file_icon.h"

#include <algorithm>
#include <cstdlib>

ImageAlpha::ImageAlpha(std::int32_t size) {
  if (size > 0) m_width = m_height = size;
}

ImageAlpha::~ImageAlpha() { TermMemoryDC(); }

bool ImageAlpha::SetImageSize(std::int32_t width, std::int32_t height) {
  if (width < 1) return false;
  m_width = width;
  m_height = height < 1 ? width : height;
  return true;
}

// Opens both contexts on first use, so the size must be set before this call to take effect on
// them. The pointer stays owned here and is dead after TermMemoryDC.
platform::DC* ImageAlpha::GetMemoryDC1() {
  InitMemoryDC();
  return m_memoryDC1.get();
}

platform::DC* ImageAlpha::GetMemoryDC2() {
  InitMemoryDC();
  return m_memoryDC2.get();
}

q_DIB ImageAlpha::GetImage() {
  MakeImage();
  return m_image;
}

bool ImageAlpha::InitMemoryDC() {
  // Both getters come through here, so a repeated call must not refill the contexts: that would
  // wipe what was already drawn.
  if (m_initialized == 0) {
    if (m_width < 1) m_width = 10;
    if (m_height < 1) m_height = 10;
    m_memoryDC1 = std::make_unique<platform::RasterDC>(m_width, m_height);
    m_memoryDC2 = std::make_unique<platform::RasterDC>(m_width, m_height);
    const platform::Rect all{-1, -1, m_width + 1, m_height + 1};
    m_memoryDC1->FillSolidRect(all, platform::RGB(100, 100, 100));
    m_memoryDC2->FillSolidRect(all, platform::RGB(255, 255, 255));
  }
  m_initialized = 1;
  return true;
}

bool ImageAlpha::TermMemoryDC() {
  m_memoryDC1.reset();
  m_memoryDC2.reset();
  m_initialized = 0;
  return true;
}

bool ImageAlpha::MakeImage() {
  m_image.Create(m_width, m_height);
  if (m_memoryDC1 == nullptr || m_memoryDC2 == nullptr) return true;
  MessageMFC progress;
  progress.SetBar(L"ImageAlpha::MakeImage ...", std::uint32_t(m_height));
  const std::span<const std::uint32_t> a = m_memoryDC1->Bits();
  const std::span<const std::uint32_t> b = m_memoryDC2->Bits();
  std::span<std::uint32_t> out = m_image.Pixels();
  const std::int32_t width = m_image.GetWidth();
  const std::int32_t height = m_image.GetHeight();
  const std::int32_t context_width = m_memoryDC1->GetPixels().width;
  const std::int32_t context_height = m_memoryDC1->GetPixels().height;
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::size_t i = std::size_t(y) * width + x;
      // Contexts opened before a size change keep theirs: what lies outside
      // them is background.
      std::uint32_t value = 0;
      if (x < context_width && y < context_height) {
        const std::size_t j = std::size_t(y) * context_width + x;
        // Bare pixels differ, 100 against 255 per channel, and stay 0. A half-transparent edge
        // blends to two different colours as well, so it ends up fully transparent.
        if (a[j] == b[j]) value = a[j] | 0xFF000000;
      }
      out[i] = value;
    }
    progress.SetBarInc();
  }
  progress.Reset();
  return true;
}

q_DIB GetIcon_DIB(const wchar_t* filePath, std::int32_t size) {
  if (filePath == nullptr || size <= 0) return {};
  // Asked at the size it is drawn at, so that it is not blown up.
  const platform::Bitmap icon = platform::FileTypeIcon(filePath, std::max(size - 20, 16));
  if (!icon) return {};
  platform::RasterDC memory(size, size);
  memory.FillSolidRect({0, 0, size, size}, platform::RGB(240, 240, 255));
  Icon_Draw(memory, {10, 10, size - 10, size - 10}, icon, 1, 1);
  return ToPelkan(memory);
}

bool Icon_Draw(platform::DC& dc, platform::Rect rect, const platform::Bitmap& hIcn, int resize,
               int stretch) {
  if (!hIcn) return false;
  const int left = std::min(rect.left, rect.right);
  const int top = std::min(rect.top, rect.bottom);
  int w = std::abs(rect.right - rect.left);
  int h = std::abs(rect.bottom - rect.top);
  if (resize != 0 && stretch != 0 && w >= 1 && h >= 1) return dc.DrawIconEx(left, top, hIcn, w, h);
  const int iw = hIcn.width();
  const int ih = hIcn.height();
  // A side of length 0 takes the icon's own length, so it counts as fitting in the test below.
  if (w == 0) w = iw;
  if (h == 0) h = ih;
  if (resize == 0 && w >= iw && h >= ih)
    return dc.DrawIconEx(left + (w - iw) / 2, top + (h - ih) / 2, hIcn, iw, ih);
  if (iw != 0 && ih != 0) {
    // The tighter side sets the scale; the cross products are taken in 64 bits so that they cannot
    // overflow. For a 32 x 16 icon in a 64 x 64 rectangle, 2048 is not below 1024, so s = 64 / 32
    // = 2 and the icon becomes 64 x 32, placed 16 below the top.
    const double s = std::int64_t(iw) * h < std::int64_t(ih) * w ? double(h) / ih : double(w) / iw;
    const int dw = int(iw * s);
    const int dh = int(ih * s);
    return dc.DrawIconEx(left + (w - dw) / 2, top + (h - dh) / 2, hIcn, dw, dh);
  }
  return dc.DrawIcon(left, top, hIcn);
}

q_DIB EMF_ToAlphaDIB(std::span<const std::uint8_t> emf, std::int32_t width, std::int32_t height) {
  // The height is checked here because SetImageSize would turn one below 1 into a square instead
  // of refusing it.
  if (!platform::IsWholeEmf(emf) || width < 1 || height < 1) return {};
  ImageAlpha picture;
  picture.SetImageSize(width, height);
  picture.InitMemoryDC();
  const platform::Rect target{0, 0, width - 1, height - 1};
  platform::PlayEnhMetaFile(*picture.GetMemoryDC1(), emf, target);
  platform::PlayEnhMetaFile(*picture.GetMemoryDC2(), emf, target);
  return picture.GetImage();
}
