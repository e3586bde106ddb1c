// Textures: pictures prepared for the OpenGL views (square, a power of two a
// side within the views' size limit, with a second copy of the pixels in the
// red-green-blue-alpha byte order OpenGL takes), loaded from a file or
// generated from four colours, and the process-wide cache of textures by
// code (a file name or a colour key).
#pragma once

#include "geometry/color.h"
#include "image/image.h"

#include <cstdint>
#include <string>
#include <vector>

// The pseudo-random numbers of the original platform's C runtime (0 to
// 32767): state = state * 214013 + 2531011, the number its bits 16 to 30.
// Generated textures come out as they always have; the first numbers after
// the seed 1 are 41, 18467, 6334, 26500.
class CrtRand {
 public:
  explicit CrtRand(std::uint32_t seed = 1) : m_state(seed) {}
  int Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
  }

 private:
  std::uint32_t m_state;
};

class Texture : public Image {
 public:
  Texture() = default;
  Texture(const Texture& other);
  ~Texture() override = default;
  virtual Texture& operator=(const Texture& other);

  // Colours in the form 0xAABBGGRR; each setter returns 1.
  virtual int SetColor1(std::uint32_t abgr);
  virtual int SetColor2(std::uint32_t abgr);
  virtual int SetColor3(std::uint32_t abgr);
  virtual int SetColor4(std::uint32_t abgr);
  virtual int SetColor(const Color4M* argr4);
  // The size of a generated picture.
  virtual int SetMakeSize(unsigned size);
  virtual int SetMakeWidth(unsigned width);
  virtual int SetMakeHeight(unsigned height);
  // Generates a picture of the make size (none for a side beyond 20000): 0
  // a gradient between the four colours mirrored into the four quarters (it
  // tiles without seams), 1 speckles of the four colours and their six
  // halfway mixtures, 2 speckles of the four colours, any other type grey
  // noise. The random numbers come from this thread's CrtRand, as the
  // original's did. Returns 1.
  virtual int MakeImage(std::int32_t type);
  // Makes the picture square with a side of 8 to 1024 that is a power of two
  // (the nearest on a logarithmic scale) and at most the views' limit (the
  // suite-wide "OpenGL" / "TextureSizeMax", default 256), remembering the
  // size it had the first time, and rebuilds the OpenGL copy. Returns 1; a
  // texture without pixels stays without.
  virtual int ScalePow2();
  virtual std::uint32_t GetColor1() const { return m_color1; }
  virtual std::uint32_t GetColor2() const { return m_color2; }
  virtual std::uint32_t GetColor3() const { return m_color3; }
  virtual std::uint32_t GetColor4() const { return m_color4; }
  virtual Color4M GetColor() const;
  // The size before the first ScalePow2, or the current one before it ran.
  virtual unsigned GetOrgSize();
  virtual unsigned GetOrgWidth();
  virtual unsigned GetOrgHeight();

  // The picture, the colours, the sizes and the OpenGL copy back to their
  // first state; 1.
  int Clear() override;
  // The OpenGL copy (red, green, blue, alpha in memory); null when there is
  // none.
  const std::uint32_t* GetABGR() const { return m_abgr.empty() ? nullptr : m_abgr.data(); }
  using ImageRoot::GetABGR;

 private:
  unsigned m_makeWidth = 128;
  unsigned m_makeHeight = 128;
  std::uint32_t m_color1 = 0x0000FF;
  std::uint32_t m_color2 = 0x00FF00;
  std::uint32_t m_color3 = 0xFF0000;
  std::uint32_t m_color4 = 0x808080;
  unsigned m_orgWidth = 0;
  unsigned m_orgHeight = 0;
  std::vector<std::uint32_t> m_abgr;
};

// The cache of textures by code. A code is looked up exactly (case
// counted). Each code has one entry, replaced in place when its colours
// change; a file that could not be loaded is remembered as an entry without
// pixels and not tried again until Clear.
class TextureAry {
 public:
  TextureAry() = default;
  TextureAry(const TextureAry&) = delete;
  TextureAry& operator=(const TextureAry&) = delete;
  virtual ~TextureAry() = default;

  // Forgets every texture; 1.
  virtual int Clear();
  // Keeps a copy of tex under code, replacing the entry of that code; 1.
  virtual int Add(const std::wstring& code, const Texture& tex);
  // A copy of the texture of code; a texture without picture when none.
  virtual Texture Search(const std::wstring& code) const;
  // The texture of code, made once: with isC4m a 128 x 128 speckle of the
  // four colours of c4m (made again when the cached one has other colours),
  // else the picture of the file named by code (Image::LoadPicture: none
  // for a file that is no picture); then prepared by ScalePow2.
  virtual Texture GetTexture(const std::wstring& code, int isC4m, const Color4M& c4m);

  // The process's cache, made on first use. Its users are the views, which
  // call it from the user-interface thread only.
  static TextureAry* Get();

 private:
  // The index of code's entry; -1 when there is none.
  std::ptrdiff_t Find(const std::wstring& code) const;

  std::vector<std::wstring> m_codes;
  std::vector<Texture> m_textures;
};
