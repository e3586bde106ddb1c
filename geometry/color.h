// Colour values (0x00BBGGRR) beyond the bare number: the sixteen-colour
// palette of colour codes whose colours, material colours and textures the
// suite-wide settings ("Color") override, the HSV form, the mapping to and
// from DXF colour numbers, and colour values built from components.
#pragma once

#include <cstdint>
#include <string>

#include "geometry/vector.h"

// The four material colours of a palette entry; 0xFFFFFFFF marks a colour
// that is not set.
class Color4M {
 public:
  Color4M();
  Color4M(std::uint32_t col1, std::uint32_t col2, std::uint32_t col3, std::uint32_t col4);
  Color4M(const Color4M&) = default;
  Color4M& operator=(const Color4M&) = default;
  virtual ~Color4M() = default;

  // Compared through the getters of both, so that a derived class decides.
  virtual int operator==(const Color4M& other) const;
  virtual int operator!=(const Color4M& other) const;
  virtual int Clear();
  virtual int SetColor(const Color4M& c4m);
  virtual int SetColor(std::uint32_t col);
  virtual std::uint32_t GetColor1() const { return col1; }
  virtual std::uint32_t GetColor2() const { return col2; }
  virtual std::uint32_t GetColor3() const { return col3; }
  virtual std::uint32_t GetColor4() const { return col4; }

 private:
  std::uint32_t col1;
  std::uint32_t col2;
  std::uint32_t col3;
  std::uint32_t col4;
};

// A colour code: 0 to 15 name the base colours "_Black" to "_White", every
// other value the colour "_Other". Every operation reads the settings anew.
class Color16 {
 public:
  explicit Color16(short c16) : c16_(c16) {}
  virtual ~Color16() = default;

  virtual std::wstring ToString() const;
  virtual std::uint32_t ToRef() const;
  // Fixed; the settings do not move the DXF number.
  virtual short ToDxf() const;
  virtual Color4M ToColor4M() const;
  virtual std::wstring ToTexture() const;
  // Returns 1 whatever the store reports.
  virtual int SetColor4M(const Color4M& c4m);
  // Returns the store's result.
  virtual int SetTexture(const std::wstring& tex);
  virtual short GetBaseColor() const { return c16_; }

 private:
  short c16_;
};

// Hue (whole degrees 0 to 359), saturation and value (0 to 255) of a colour
// value, with its top byte carried through as A.
class ColorHSV {
 public:
  explicit ColorHSV(std::uint32_t ref);
  ColorHSV(const ColorHSV&) = default;
  ColorHSV& operator=(const ColorHSV&) = default;

  virtual std::uint8_t GetA() const { return A; }
  virtual std::uint16_t GetH() const { return H; }
  virtual std::uint16_t GetS() const { return S; }
  virtual std::uint16_t GetV() const { return V; }
  // Not exact back and forth: H and S are truncated.
  virtual std::uint32_t ToRef() const;
  virtual int RefTo(std::uint32_t ref);
  // Each changes this object and returns a copy of it as changed.
  // A near-grey or near-black colour is given enough saturation and value
  // for the new hue to show.
  virtual ColorHSV ChangeHueA(std::uint16_t hue);
  virtual ColorHSV ChangeHueR(short rHue);
  // Brightening past white pales the colour; darkening past black
  // saturates it.
  virtual ColorHSV ChangeValueR(short rValue);

 private:
  std::uint8_t A = 0;
  std::uint16_t H = 0;
  std::uint16_t S = 0;
  std::uint16_t V = 0;
};

// The operations of Color16 on a code. env is accepted and not used.
std::uint32_t ColorToRef(short color, int env = 0);
short ColorToDxf(short color);
std::wstring ColorToString(short color);
Color4M ColorToC4M(short color);
int SetColorC4M(short color, const Color4M& c4m);
int SetColorTexture(short color, const std::wstring& texName);

// The colour code that classifies a colour value by hue, saturation and value.
short ColorRefTo(std::uint32_t colorRef);
// The palette numbers follow the settings; a negative number gives white.
std::uint32_t ColorDxfToRef(short color);
// The nearest DXF colour number; pure colours and the two greys first.
short ColorRefToDxf(std::uint32_t colorRef);

// A colour of three components, 1.0 meaning full.
class Color3d {
 public:
  Color3d() = default;
  Color3d(double r, double g, double b) : r(r), g(g), b(b) {}

  // 0x00BBGGRR: each component times 255, truncated and held to 0 .. 255.
  std::uint32_t GetColorRef() const;

  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

// Components from 0 to 1 (x red, y green, z blue, w the top byte); a
// component outside that range gives 0 or 255.
std::uint32_t To_Color(const Vector3<double>& col);
std::uint32_t To_Color(const Vector4<double>& col);
// The 16 colours of a 4-bit index: bit 3 brightens the channels of bits 0
// (red), 1 (green) and 2 (blue) to 255; every other channel is 128.
std::uint32_t To_Color(unsigned char index);
