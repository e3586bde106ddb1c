/*
 * Generates or loads pictures for use as textures, brings them to a square power-of-two size and
 * caches them by name. For a generated picture the make size and colours are set first, then
 * MakeImage draws it; ScalePow2 comes last, as it records the original size and fills the separate
 * ABGR copy. TextureAry::GetTexture runs that sequence for a name it does not hold, or whose
 * colours have changed, and stores the result for later calls. Textures are handed out by value,
 * so a caller's changes do not reach the cache.
 */
#include "image/texture.h"

#include "image/image_transform.h"
#include "settings/env.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace {

constexpr unsigned kGeneratedSide = 128;
constexpr unsigned kLargestSide = 1024;
constexpr int kCrtRandMax = 32767;

// The C runtime keeps one generator per thread, seeded with 1.
CrtRand& ThreadRand() {
  // The generator outlives the call, so successive pictures on one thread continue the sequence
  // and differ, while a new thread starts it again.
  thread_local CrtRand generator;
  return generator;
}

// Accepts 8, 16, 32 and so on up to 1024; 100 fails because it has more than one bit set.
bool IsTextureSide(unsigned side) {
  return side >= 8 && side <= kLargestSide && std::has_single_bit(side);
}

}  // namespace

// ImageRoot has to be named in the list: left out, it would be default-constructed instead of
// copied from the other texture.
Texture::Texture(const Texture& other)
    : ImageRoot(other),
      Image(other),
      m_makeWidth(other.m_makeWidth),
      m_makeHeight(other.m_makeHeight),
      m_color1(other.m_color1),
      m_color2(other.m_color2),
      m_color3(other.m_color3),
      m_color4(other.m_color4),
      m_orgWidth(other.m_orgWidth),
      m_orgHeight(other.m_orgHeight),
      m_abgr(other.m_abgr) {}

Texture& Texture::operator=(const Texture& other) {
  // Without this test, assigning a texture to itself would clear the source before it is copied.
  if (this == &other) return *this;
  Clear();
  Image::operator=(other);
  m_makeWidth = other.m_makeWidth;
  m_makeHeight = other.m_makeHeight;
  m_color1 = other.m_color1;
  m_color2 = other.m_color2;
  m_color3 = other.m_color3;
  m_color4 = other.m_color4;
  m_orgWidth = other.m_orgWidth;
  m_orgHeight = other.m_orgHeight;
  m_abgr = other.m_abgr;
  return *this;
}

// Like the other setters, only stores the value; the picture changes with the next MakeImage.
int Texture::SetColor1(std::uint32_t abgr) {
  m_color1 = abgr;
  return 1;
}

int Texture::SetColor2(std::uint32_t abgr) {
  m_color2 = abgr;
  return 1;
}

int Texture::SetColor3(std::uint32_t abgr) {
  m_color3 = abgr;
  return 1;
}

int Texture::SetColor4(std::uint32_t abgr) {
  m_color4 = abgr;
  return 1;
}

// A null pointer leaves the colours as they are and still answers 1.
int Texture::SetColor(const Color4M* argr4) {
  if (argr4 == nullptr) return 1;
  m_color1 = argr4->GetColor1();
  m_color2 = argr4->GetColor2();
  m_color3 = argr4->GetColor3();
  m_color4 = argr4->GetColor4();
  return 1;
}

int Texture::SetMakeSize(unsigned size) {
  m_makeWidth = m_makeHeight = size;
  return 1;
}

int Texture::SetMakeWidth(unsigned width) {
  m_makeWidth = width;
  return 1;
}

int Texture::SetMakeHeight(unsigned height) {
  m_makeHeight = height;
  return 1;
}

Color4M Texture::GetColor() const { return Color4M(m_color1, m_color2, m_color3, m_color4); }

// The original side is known once ScalePow2 has recorded it; until then the current side stands
// in.
unsigned Texture::GetOrgWidth() { return m_orgWidth != 0 ? m_orgWidth : GetWidth(); }

unsigned Texture::GetOrgHeight() { return m_orgHeight != 0 ? m_orgHeight : GetHeight(); }

unsigned Texture::GetOrgSize() { return GetOrgWidth() * GetOrgHeight(); }

int Texture::Clear() {
  ImageRoot::Clear();
  m_makeWidth = m_makeHeight = kGeneratedSide;
  // Colours are 0xAABBGGRR, so the defaults are red, green, blue and grey, with an alpha byte of
  // 0.
  m_color1 = 0x0000FF;
  m_color2 = 0x00FF00;
  m_color3 = 0xFF0000;
  m_color4 = 0x808080;
  m_orgWidth = m_orgHeight = 0;
  m_abgr.clear();
  m_abgr.shrink_to_fit();
  return 1;
}

// Draws a mirrored gradient (0), random pixels from ten colours (1) or four (2), or grey noise for
// other types. It answers 1 even when the make size is too large, and the picture then stays
// empty.
int Texture::MakeImage(std::int32_t type) {
  // Only the base picture is cleared. Texture::Clear would also reset the make size and colours
  // that the caller has just set.
  ImageRoot::Clear();
  // No picture may be larger than a reader would take.
  if (m_makeWidth > kMaxImageSide || m_makeHeight > kMaxImageSide) return 1;
  SetImageSize(m_makeWidth, m_makeHeight);
  const int count = static_cast<int>(GetCount());
  CrtRand& rand = ThreadRand();
  switch (type) {
    case 0: {
      Image quarter;
      quarter.SetImageSize(m_makeWidth / 2, m_makeHeight / 2);
      MakeGradation4(m_color1, m_color2, m_color3, m_color4, &quarter);
      const unsigned tw = quarter.GetWidth();
      const unsigned th = quarter.GetHeight();
      // A picture of one pixel a side has no quarter to mirror.
      if (tw == 0 || th == 0) break;
      for (unsigned y = 0; y < m_makeHeight; ++y) {
        // Past the quarter the rows run backwards: with th 64, row 64 reads 63 and row 127 reads
        // 0. The remainder keeps an odd last row in range: with height 5 and th 2, row 4 reads row
        // 1.
        const unsigned sy = y < th ? y : th - (y % th) - 1;
        for (unsigned x = 0; x < m_makeWidth; ++x) {
          const unsigned sx = x < tw ? x : tw - (x % tw) - 1;
          SetARGB(int(x), int(y), quarter.GetARGB(int(sx), int(sy)));
        }
      }
      break;
    }
    case 1: {
      const std::array<std::uint32_t, 10> palette = {m_color1,
                                                     m_color2,
                                                     m_color3,
                                                     m_color4,
                                                     MakeHalftone(m_color1, m_color2, 0.5),
                                                     MakeHalftone(m_color1, m_color3, 0.5),
                                                     MakeHalftone(m_color1, m_color4, 0.5),
                                                     MakeHalftone(m_color2, m_color3, 0.5),
                                                     MakeHalftone(m_color2, m_color4, 0.5),
                                                     MakeHalftone(m_color3, m_color4, 0.5)};
      // A draw of 32767 gives exactly 10, one past the last colour, and the final % 10 folds it
      // back to 0.
      for (int i = 0; i < count; ++i) SetABGR(i, palette[(rand.Next() * 10 / kCrtRandMax) % 10]);
      break;
    }
    case 2: {
      const std::array<std::uint32_t, 4> colours = {m_color1, m_color2, m_color3, m_color4};
      for (int i = 0; i < count; ++i) SetABGR(i, colours[(rand.Next() * 4 / kCrtRandMax) % 4]);
      break;
    }
    default:
      for (int i = 0; i < count; ++i) {
        const auto grey = static_cast<std::uint8_t>(rand.Next() * 255 / kCrtRandMax);
        // Four numbers are drawn per pixel and one is used. Dropping the extra draws would change
        // the noise and the random pictures that follow on this thread.
        for (int unused = 0; unused < 3; ++unused) rand.Next();
        SetARGB(i, grey * 0x010101u);
      }
      break;
  }
  return 1;
}

int Texture::ScalePow2() {
  // Recorded only while still 0, so a second call keeps the size from before the first scaling.
  // Clear resets it.
  if (m_orgWidth == 0) m_orgWidth = GetWidth();
  if (m_orgHeight == 0) m_orgHeight = GetHeight();
  const unsigned width = GetWidth();
  const unsigned height = GetHeight();
  // The logarithm of an empty side has no meaning: nothing to scale.
  if (width != 0 && height != 0) {
    const unsigned limit = EnvOpenGL(Profile::GetReg_Common().c_str()).GetTextureSizeMax();
    if (!IsTextureSide(width) || width != height || limit < width) {
      const double e = std::log(double(std::max(width, height))) / std::log(2.0);
      // Rounds the larger side to the nearest power on the logarithmic scale: 300 gives 8.23, so
      // 256, while 400 gives 8.64, so 512. From 1024 upwards the side is 1024.
      const unsigned side = e < 10 ? 1u << static_cast<int>(e + 0.5) : kLargestSide;
      Stretch(std::min(side, limit), std::min(side, limit));
    }
  }
  const unsigned count = GetCount();
  m_abgr.resize(count);
  // Filled after scaling because Stretch changes the pixels and their number. MakeImage does not
  // refresh this copy, so ScalePow2 has to run again after it.
  for (unsigned i = 0; i < count; ++i) m_abgr[i] = ImageRoot::GetABGR(static_cast<int>(i));
  return 1;
}

int TextureAry::Clear() {
  m_codes.clear();
  m_textures.clear();
  return 1;
}

// Codes and textures are parallel vectors matched by index, so both must grow and be cleared
// together. The search is linear and compares the code exactly.
std::ptrdiff_t TextureAry::Find(const std::wstring& code) const {
  const std::size_t count = std::min(m_codes.size(), m_textures.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (m_codes[i] == code) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

int TextureAry::Add(const std::wstring& code, const Texture& tex) {
  const std::ptrdiff_t at = Find(code);
  if (at >= 0) {
    m_textures[std::size_t(at)] = tex;
  } else {
    m_codes.push_back(code);
    m_textures.push_back(tex);
  }
  return 1;
}

// An unknown code gives a default texture, without adding it to the cache.
Texture TextureAry::Search(const std::wstring& code) const {
  const std::ptrdiff_t at = Find(code);
  return at >= 0 ? m_textures[std::size_t(at)] : Texture();
}

// Looks in the cache first. With isC4m set, an entry is reused only if it has a picture in the
// same four colours; otherwise a new one is made and replaces it under the same code.
Texture TextureAry::GetTexture(const std::wstring& code, int isC4m, const Color4M& c4m) {
  const std::ptrdiff_t at = Find(code);
  if (at >= 0) {
    const Texture& cached = m_textures[std::size_t(at)];
    const bool hasPicture = cached.GetARGB() != nullptr;
    // A file that failed once stays failed: it is not read again per draw.
    if (isC4m == 0 || (hasPicture && cached.GetColor() == c4m)) return cached;
  }
  Texture made;
  if (isC4m != 0) {
    made.SetMakeSize(kGeneratedSide);
    made.SetColor(&c4m);
    made.MakeImage(2);
  } else {
    // A model may name any file: a text file is drawn as no picture, never
    // as the text dump made of it.
    made.LoadPicture(code);
  }
  made.ScalePow2();
  // Stored after scaling, so later hits need no further work. A load that gave no picture is
  // stored too.
  Add(code, made);
  return made;
}

TextureAry* TextureAry::Get() {
  // Created on the first call and shared by all callers, who must not delete it. Its methods take
  // no lock, so use from several threads has to be serialised outside.
  static TextureAry cache;
  return &cache;
}
