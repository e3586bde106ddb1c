// Settings classes with fixed names for the common settings: Env (folder
// paths, mouse colours, drawing limits, recent metafile, point-search
// distance), EnvEye (the views' eye settings), Log (error texts and dumped
// values, one section per program, in the file "Log.ini"), and the free
// readers and writers of single values. An Env named by
// Profile::GetReg_Common() works on the suite-wide "Quenta.ini".
#pragma once

#include "settings/profile.h"

#include <cstdint>
#include <string>

class Env : public Profile {
 public:
  explicit Env(const wchar_t* name) : Profile(name) {}

  // "FilePath" / entry, always ending in a separator; "./" when empty.
  virtual std::wstring GetPath(const wchar_t* lpszEntry, const wchar_t* lpszDefault);
  // A non-empty path is stored with a trailing separator.
  virtual int SetPath(const wchar_t* lpszEntry, const std::wstring& path);
  // "List" and "System" of the suite-wide settings.
  static std::wstring GetPathP_List();
  static std::wstring GetPathP_System();

  // Mouse colours (0x00BBGGRR) of "Mouse": "Color1", "Color2", "ColorP",
  // "ColorM", "ColorS".
  std::uint32_t GetColorP1();
  int SetColorP1(std::uint32_t val);
  std::uint32_t GetColorP2();
  int SetColorP2(std::uint32_t val);
  std::uint32_t GetColorP();
  int SetColorP(std::uint32_t val);
  std::uint32_t GetColorPM();
  int SetColorPM(std::uint32_t val);
  std::uint32_t GetColorS();
  int SetColorS(std::uint32_t val);

  int GetEyeDrawMax();
  int SetEyeDrawMax(int max);
  int GetRecentIsWMF();
  int SetRecentIsWMF(int isWmf);
  std::wstring GetRecentMF();
  int SetRecentMF(const std::wstring& mfName);

  // The point-search distance in millimetres, and in screen pixels.
  double GetSearchPointMM();
  int SetSearchPointMM(double val);
  int GetSearchPoint();
  int SetSearchPoint(int val);
};

class EnvEye : public Env {
 public:
  explicit EnvEye(const wchar_t* name) : Env(name) {}

  virtual double GetDistanceMin();
  virtual double GetDistanceMax();

  // The rotation step (1 to 180 degrees) and timing (1 to 10000), kept in
  // the program's own settings when the suite-wide "EyeChg" / "RegIsLocal"
  // is set, else in the suite-wide settings.
  static int SetRotateDeg(int rotateDeg);
  static int SetRotateTiming(int rotateTim);
  static int GetRotateDeg();
  static int GetRotateTiming();
};

// The OpenGL display options of section "OpenGL": picture sizes for files
// and printing, the extent zoom of the projection, the texture limits and
// the draw types; and a few switches of the program's own settings.
class EnvOpenGL : public Env {
 public:
  explicit EnvOpenGL(const wchar_t* name) : Env(name) {}

  // "ImageSizeFile" 1500, "ImageSizePrint" 2000, "ImageSquareFile" 1,
  // "ImageSquarePrint" 1.
  virtual unsigned GetImageSizeFile();
  virtual unsigned GetImageSizePrint();
  virtual int IsImageSquareFile();
  virtual int IsImageSquarePrint();
  // "OrthoExtentZoom" 1.3: how much the extent is enlarged before fitting;
  // GetExtentZoom is the same in hundredths, truncated.
  virtual double GetExtentZoomF();
  virtual unsigned GetExtentZoom();
  // "Texture100mmToPixel" 600.
  virtual unsigned GetTexture100mm();
  // "TextureSizeMax" 256; a stored 0 or negative value reads as 256, since
  // no texture side can be that.
  virtual unsigned GetTextureSizeMax();
  // The exponent of the largest power of two not above GetTextureSizeMax.
  virtual unsigned GetTextureSizeMPow();
  // "MakeThumbnail" 0.
  virtual int IsMakeThumbnail();

  // Each setter returns what the store's write returns.
  virtual int SetImageSizeFile(unsigned isf);
  virtual int SetImageSizePrint(unsigned isp);
  virtual int SetImageSquareFile(int isf);
  virtual int SetImageSquarePrint(int isp);
  virtual int SetExtentZoomF(double ez);
  // ez / 100.
  virtual int SetExtentZoom(unsigned ez);
  virtual int SetTexture100mm(int value);
  virtual int SetTextureSizeMax(unsigned tsm);
  // 2 to the power tsp, for tsp below 32; 0 otherwise.
  virtual int SetTextureSizeMPow(unsigned tsp);
  virtual int SetMakeThumbnail(int value);

  // "DrawLineColor" and "DrawFaceColor", default 0: 1 draws in the
  // elements' colours, face type 2 with their textures.
  virtual int GetDrawLineType();
  virtual int GetDrawFaceType();
  virtual int IsDrawLineColor();
  virtual int IsDrawFaceColor();
  virtual int IsDrawFaceTexture();
  virtual int SetDrawLineType(unsigned dlt);
  virtual int SetDrawFaceType(unsigned dft);
  virtual int SetDrawLineColor();
  virtual int SetDrawFaceColor();
  virtual int SetDrawFaceTexture();

  // The program's own settings. "Debug\\OpenGL" / "SupportTexture9x",
  // default 0.
  static int IsSupportTexture();
  // "OpenGL" / "StartDrawWire", default 1.
  static int SetL_StartDrawWire(int wir);
  static int Is_L_StartDrawWire();
  // "Debug\\OpenGL": "DefaultIsOpenGL" 1, "DoubleBuffer" 1,
  // "ClearColorWhite" 0xFFFFFF, "ClearColorBlack" 0x201008,
  // "ClearColorIsBlack" 0.
  static int DefaultIsOpenGL();
  static int UseDoubleBuffer();
  static std::uint32_t ClearColorWhite();
  static std::uint32_t ClearColorBlack();
  static int ClearBackIsBlack();
};

class Log : public Profile {
 public:
  Log();

  // isLog 0 deletes the entry.
  int Error(const wchar_t* entry, const wchar_t* message, int isLog);
  int Dump(const wchar_t* entry, const wchar_t* data);
  int Dump(const wchar_t* entry, int data);
  int Dump(const wchar_t* entry, double data);

 private:
  // The program's INI path, or "ErrorLog" without an application object.
  std::wstring section_;
};

// An integer of the suite-wide settings.
std::uint32_t Env_GetInt(const wchar_t* sec, const wchar_t* ent, int def);

int LogError(const wchar_t* entry, const wchar_t* message, int isLog);
int LogDump(const wchar_t* entry, const wchar_t* data);
int LogDump(const wchar_t* entry, int data);
int LogDump(const wchar_t* entry, double data);

// Screen pixels per millimetre of the main window's display (whole pixels
// per metre / 1000); 3 without a main window.
double Ratio_MM_to_Pixel();

// The zoom factors and point-select switch of the program's own settings.
int SetZoomScale(double full, double in, double out, int sel);
void GetZoomScale(double* full, double* in, double* out);
int GetZoomSelect();
