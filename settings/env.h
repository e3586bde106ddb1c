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

// The OpenGL view's settings class; the settings store defines the two
// switches of the program's own settings that it reads for the views.
class EnvOpenGL : public Env {
 public:
  explicit EnvOpenGL(const wchar_t* name) : Env(name) {}

  // "Debug\\OpenGL" / "SupportTexture9x", default 0.
  static int IsSupportTexture();
  // "OpenGL" / "StartDrawWire", default 1.
  static int Is_L_StartDrawWire();

  // "OpenGL" / "MakeThumbnail" and "Texture100mmToPixel" of this store;
  // the store's result.
  int SetMakeThumbnail(int value);
  int SetTexture100mm(int value);
  // "OpenGL" / "DrawFaceColor" and "DrawLineColor", default 0.
  int GetDrawFaceType();
  int GetDrawLineType();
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
