/*
 * Maps fixed section and entry names to typed reads and writes of the settings store and supplies
 * the default for each read. Env methods work on the store the object was named for, while the
 * static methods and free functions pick one themselves: Profile(L"") for the program's own
 * settings or GetReg_Common() for the suite-wide ones. No value is cached here, so a getter asks
 * Profile again on each call. The pixel methods convert through Ratio_MM_to_Pixel, because the
 * search distance is stored in millimetres only.
 */
#include "settings/env.h"

#include "foundation/path.h"
#include "platform/host.h"
#include "settings/app_settings.h"

#include <algorithm>
#include <bit>

namespace {

const wchar_t* const kFilePath = L"FilePath";
const wchar_t* const kMouse = L"Mouse";
const wchar_t* const kEyeChg = L"EyeChg";
const wchar_t* const kZoom = L"Zoom";
const wchar_t* const kCurrentFolder = L"./";

// Pixels per metre for one dot per inch: 1 / 0.0253996, as the suite has
// always measured (not 1000 / 25.4).
constexpr double kPixelsPerMetrePerDpi = 39.370698751161434;

std::uint32_t colour(Env& env, const wchar_t* entry, int def) {
  return env.GetInt(kMouse, entry, def);
}

// The cast keeps all 32 bits; colour() hands them back as unsigned, so a value survives the trip
// through the signed SetInt.
int set_colour(Env& env, const wchar_t* entry, std::uint32_t val) {
  return env.SetInt(kMouse, entry, static_cast<int>(val));
}

// The store of the rotation settings: the program's own when the suite says
// so, else the suite-wide one.
template <typename Action>
int with_rotation_store(Action action) {
  // The switch is read from the suite-wide store on every call, so getters and setters agree on
  // the place as long as it stays the same. Changing it moves no values: the other store's own
  // numbers, or the defaults, are read from then on.
  Env suite(Profile::GetReg_Common().c_str());
  if (suite.GetInt(kEyeChg, L"RegIsLocal", 0) != 0) {
    Profile own(L"");
    return action(own);
  }
  // Env is a Profile, so an action written for Profile& serves both stores.
  return action(suite);
}

}  // namespace

// Callers can append a file name directly to the result. The default passes through the same steps
// as a stored value, so it needs no trailing separator of its own.
std::wstring Env::GetPath(const wchar_t* lpszEntry, const wchar_t* lpszDefault) {
  std::wstring path = GetStr(kFilePath, lpszEntry, lpszDefault);
  if (path.empty()) path = kCurrentFolder;
  return FolderLastIsSP(path) ? path : FolderAddLastSP(path);
}

// An empty path is stored empty, because adding a separator would turn it into the root folder;
// GetPath later reads it as "./".
int Env::SetPath(const wchar_t* lpszEntry, const std::wstring& path) {
  const std::wstring stored = (path.empty() || FolderLastIsSP(path)) ? path : FolderAddLastSP(path);
  return SetStr(kFilePath, lpszEntry, stored.c_str());
}

std::wstring Env::GetPathP_List() {
  return Env(GetReg_Common().c_str()).GetPath(L"List", kCurrentFolder);
}

std::wstring Env::GetPathP_System() {
  return Env(GetReg_Common().c_str()).GetPath(L"System", kCurrentFolder);
}

// Defaults in 0x00BBGGRR order: 255 is 0x0000FF, red; 65535 is 0x00FFFF, yellow; 8421504 is
// 0x808080, grey; 16711680 is 0xFF0000, blue; 8388736 is 0x800080, purple.
std::uint32_t Env::GetColorP1() { return colour(*this, L"Color1", 255); }
int Env::SetColorP1(std::uint32_t val) { return set_colour(*this, L"Color1", val); }
std::uint32_t Env::GetColorP2() { return colour(*this, L"Color2", 65535); }
int Env::SetColorP2(std::uint32_t val) { return set_colour(*this, L"Color2", val); }
std::uint32_t Env::GetColorP() { return colour(*this, L"ColorP", 8421504); }
int Env::SetColorP(std::uint32_t val) { return set_colour(*this, L"ColorP", val); }
std::uint32_t Env::GetColorPM() { return colour(*this, L"ColorM", 16711680); }
int Env::SetColorPM(std::uint32_t val) { return set_colour(*this, L"ColorM", val); }
std::uint32_t Env::GetColorS() { return colour(*this, L"ColorS", 8388736); }
int Env::SetColorS(std::uint32_t val) { return set_colour(*this, L"ColorS", val); }

// GetInt returns unsigned, so the default -1 arrives as 0xFFFFFFFF and the cast makes it -1 again.
int Env::GetEyeDrawMax() { return static_cast<int>(GetInt(kEyeChg, L"DrawMax", -1)); }
int Env::SetEyeDrawMax(int max) { return SetInt(kEyeChg, L"DrawMax", max); }
int Env::GetRecentIsWMF() { return static_cast<int>(GetInt(L"Recent", L"MetaFileIsWMF", 0)); }
int Env::SetRecentIsWMF(int isWmf) { return SetInt(L"Recent", L"MetaFileIsWMF", isWmf); }
std::wstring Env::GetRecentMF() { return GetStr(L"Recent", L"MetaFile", L""); }
int Env::SetRecentMF(const std::wstring& mfName) {
  return SetStr(L"Recent", L"MetaFile", mfName.c_str());
}

double Env::GetSearchPointMM() { return GetFlt(kMouse, L"SearchMM", 4.0); }
int Env::SetSearchPointMM(double val) { return SetFlt(kMouse, L"SearchMM", val); }

int Env::GetSearchPoint() { return static_cast<int>(GetSearchPointMM() * Ratio_MM_to_Pixel()); }

int Env::SetSearchPoint(int val) {
  const double ratio = Ratio_MM_to_Pixel();
  // A ratio of 0.1 or less, such as from a display reporting 0 dpi, is not divided by; val is then
  // stored unconverted. With ratio 3, 12 pixels are stored as 4.0 mm.
  return SetSearchPointMM(ratio > 0.1 ? val / ratio : val);
}

double EnvEye::GetDistanceMin() { return GetFlt(kEyeChg, L"DistanceMin", 1.5); }

double EnvEye::GetDistanceMax() { return GetFlt(kEyeChg, L"DistanceMax", 1000.0); }

// The range is enforced on writing, so 0 is stored as 1 and 270 as 180; GetRotateDeg returns what
// the store holds without a check. The timing pair works the same way with 1 to 10000.
int EnvEye::SetRotateDeg(int rotateDeg) {
  return with_rotation_store([&](Profile& store) {
    return store.SetInt(kEyeChg, L"RotateDeg", std::clamp(rotateDeg, 1, 180));
  });
}

int EnvEye::SetRotateTiming(int rotateTim) {
  return with_rotation_store([&](Profile& store) {
    return store.SetInt(kEyeChg, L"RotateTiming", std::clamp(rotateTim, 1, 10000));
  });
}

int EnvEye::GetRotateDeg() {
  return with_rotation_store(
      [](Profile& store) { return static_cast<int>(store.GetInt(kEyeChg, L"RotateDeg", 3)); });
}

int EnvEye::GetRotateTiming() {
  return with_rotation_store(
      [](Profile& store) { return static_cast<int>(store.GetInt(kEyeChg, L"RotateTiming", 100)); });
}

namespace {

constexpr const wchar_t* kOpenGL = L"OpenGL";
constexpr const wchar_t* kDebugOpenGL = L"Debug\\OpenGL";
constexpr unsigned kTextureSizeMax = 256;

// The static switches have no object whose store they could use, so each call opens the program's
// own settings, whatever name any EnvOpenGL was made with.
std::uint32_t own_setting(const wchar_t* section, const wchar_t* entry, int def) {
  return Profile(L"").GetInt(section, entry, def);
}

}  // namespace

unsigned EnvOpenGL::GetImageSizeFile() { return GetInt(kOpenGL, L"ImageSizeFile", 1500); }
unsigned EnvOpenGL::GetImageSizePrint() { return GetInt(kOpenGL, L"ImageSizePrint", 2000); }
int EnvOpenGL::IsImageSquareFile() { return int(GetInt(kOpenGL, L"ImageSquareFile", 1)); }
int EnvOpenGL::IsImageSquarePrint() { return int(GetInt(kOpenGL, L"ImageSquarePrint", 1)); }
double EnvOpenGL::GetExtentZoomF() { return GetFlt(kOpenGL, L"OrthoExtentZoom", 1.3); }
// Derived from GetExtentZoomF, so an override of that method changes both. The fraction is
// dropped: 1.299 gives 129.
unsigned EnvOpenGL::GetExtentZoom() { return unsigned(GetExtentZoomF() * 100.0); }
unsigned EnvOpenGL::GetTexture100mm() { return GetInt(kOpenGL, L"Texture100mmToPixel", 600); }

unsigned EnvOpenGL::GetTextureSizeMax() {
  // Made signed before the test: a stored -1 comes back from GetInt as 0xFFFFFFFF and would
  // otherwise pass as a huge size.
  const auto stored =
      static_cast<std::int32_t>(GetInt(kOpenGL, L"TextureSizeMax", kTextureSizeMax));
  return stored > 0 ? unsigned(stored) : kTextureSizeMax;
}

unsigned EnvOpenGL::GetTextureSizeMPow() {
  // bit_width(256) is 9, giving 8; 300 also needs 9 bits and gives 8, that is 256.
  // GetTextureSizeMax above returns at least 1, which keeps the subtraction from wrapping below
  // zero.
  return unsigned(std::bit_width(GetTextureSizeMax()) - 1);
}

int EnvOpenGL::IsMakeThumbnail() { return int(GetInt(kOpenGL, L"MakeThumbnail", 0)); }

int EnvOpenGL::SetImageSizeFile(unsigned isf) {
  return SetInt(kOpenGL, L"ImageSizeFile", int(isf));
}
int EnvOpenGL::SetImageSizePrint(unsigned isp) {
  return SetInt(kOpenGL, L"ImageSizePrint", int(isp));
}
int EnvOpenGL::SetImageSquareFile(int isf) { return SetInt(kOpenGL, L"ImageSquareFile", isf); }
int EnvOpenGL::SetImageSquarePrint(int isp) { return SetInt(kOpenGL, L"ImageSquarePrint", isp); }
int EnvOpenGL::SetExtentZoomF(double ez) { return SetFlt(kOpenGL, L"OrthoExtentZoom", ez); }
int EnvOpenGL::SetExtentZoom(unsigned ez) { return SetExtentZoomF(ez / 100.0); }
int EnvOpenGL::SetTexture100mm(int value) { return SetInt(kOpenGL, L"Texture100mmToPixel", value); }
int EnvOpenGL::SetTextureSizeMax(unsigned tsm) {
  return SetInt(kOpenGL, L"TextureSizeMax", int(tsm));
}
int EnvOpenGL::SetTextureSizeMPow(unsigned tsp) {
  // Shifting a 32-bit value by 32 or more is undefined, so such an exponent stores nothing and
  // returns 0. An exponent of 10 stores 1024.
  return tsp < 32 ? SetTextureSizeMax(1u << tsp) : 0;
}
int EnvOpenGL::SetMakeThumbnail(int value) { return SetInt(kOpenGL, L"MakeThumbnail", value); }

int EnvOpenGL::GetDrawLineType() { return int(GetInt(kOpenGL, L"DrawLineColor", 0)); }
int EnvOpenGL::GetDrawFaceType() { return int(GetInt(kOpenGL, L"DrawFaceColor", 0)); }
// The tests compare for equality, so at most one face mode holds: with face type 2,
// IsDrawFaceTexture is 1 and IsDrawFaceColor is 0. Any other number answers 0 to all of them.
int EnvOpenGL::IsDrawLineColor() { return GetDrawLineType() == 1 ? 1 : 0; }
int EnvOpenGL::IsDrawFaceColor() { return GetDrawFaceType() == 1 ? 1 : 0; }
int EnvOpenGL::IsDrawFaceTexture() { return GetDrawFaceType() == 2 ? 1 : 0; }
int EnvOpenGL::SetDrawLineType(unsigned dlt) { return SetInt(kOpenGL, L"DrawLineColor", int(dlt)); }
int EnvOpenGL::SetDrawFaceType(unsigned dft) { return SetInt(kOpenGL, L"DrawFaceColor", int(dft)); }
int EnvOpenGL::SetDrawLineColor() { return SetDrawLineType(1); }
int EnvOpenGL::SetDrawFaceColor() { return SetDrawFaceType(1); }
// Shares the entry "DrawFaceColor" with SetDrawFaceColor, so choosing textures replaces the colour
// mode and the reverse.
int EnvOpenGL::SetDrawFaceTexture() { return SetDrawFaceType(2); }

int EnvOpenGL::IsSupportTexture() { return int(own_setting(kDebugOpenGL, L"SupportTexture9x", 0)); }
int EnvOpenGL::SetL_StartDrawWire(int wir) {
  return Profile(L"").SetInt(kOpenGL, L"StartDrawWire", wir);
}
int EnvOpenGL::Is_L_StartDrawWire() { return int(own_setting(kOpenGL, L"StartDrawWire", 1)); }
int EnvOpenGL::DefaultIsOpenGL() { return int(own_setting(kDebugOpenGL, L"DefaultIsOpenGL", 1)); }
int EnvOpenGL::UseDoubleBuffer() { return int(own_setting(kDebugOpenGL, L"DoubleBuffer", 1)); }
std::uint32_t EnvOpenGL::ClearColorWhite() {
  return own_setting(kDebugOpenGL, L"ClearColorWhite", 0xFFFFFF);
}
std::uint32_t EnvOpenGL::ClearColorBlack() {
  return own_setting(kDebugOpenGL, L"ClearColorBlack", 0x201008);
}
int EnvOpenGL::ClearBackIsBlack() {
  return int(own_setting(kDebugOpenGL, L"ClearColorIsBlack", 0));
}

// The section is settled once, at construction. A Log made before the application object exists
// keeps writing under "ErrorLog" for its whole life.
Log::Log() : Profile(L"Log") {
  const AppSettings* app = app_settings();
  section_ = app != nullptr ? app->profile_name : L"ErrorLog";
}

int Log::Error(const wchar_t* entry, const wchar_t* message, int isLog) {
  // A null entry would delete the program's whole section.
  if (entry == nullptr) return 0;
  // A null value removes the entry, which is how isLog 0 clears an error recorded earlier under
  // the same name.
  return SetStr(section_.c_str(), entry, isLog != 0 ? message : nullptr);
}

int Log::Dump(const wchar_t* entry, const wchar_t* data) {
  return SetStr(section_.c_str(), entry, data);
}

int Log::Dump(const wchar_t* entry, int data) { return SetInt(section_.c_str(), entry, data); }

int Log::Dump(const wchar_t* entry, double data) { return SetFlt(section_.c_str(), entry, data); }

std::uint32_t Env_GetInt(const wchar_t* sec, const wchar_t* ent, int def) {
  return Env(Profile::GetReg_Common().c_str()).GetInt(sec, ent, def);
}

int LogError(const wchar_t* entry, const wchar_t* message, int isLog) {
  // Built on the first call and kept until exit, so the section name is the one valid at that
  // moment. Each of these free functions holds a Log of its own.
  static Log log;
  return log.Error(entry, message, isLog);
}

int LogDump(const wchar_t* entry, const wchar_t* data) {
  static Log log;
  return log.Dump(entry, data);
}

int LogDump(const wchar_t* entry, int data) {
  static Log log;
  return log.Dump(entry, data);
}

int LogDump(const wchar_t* entry, double data) {
  static Log log;
  return log.Dump(entry, data);
}

double Ratio_MM_to_Pixel() {
  platform::Host& host = platform::host();
  // Calls from other threads also get the fixed 3, even while a main window exists, so a worker
  // thread may convert differently from the UI thread.
  if (!host.is_ui_thread() || !host.has_main_window()) return 3;
  const double dpi = host.dpi();
  // Cut to whole pixels per metre before dividing: 96 dpi gives 3779.587, kept as 3779, so the
  // ratio is 3.779. Halving the sum of two equal terms leaves the value of one.
  const int pixelsPerMetre =
      static_cast<int>((dpi * kPixelsPerMetrePerDpi + dpi * kPixelsPerMetrePerDpi) * 0.5);
  return pixelsPerMetre / 1000.0;
}

int SetZoomScale(double full, double in, double out, int sel) {
  static Profile profile(L"");
  profile.SetFlt(kZoom, L"ScaleFull", full);
  profile.SetFlt(kZoom, L"ScaleIn", in);
  profile.SetFlt(kZoom, L"ScaleOut", out);
  profile.SetInt(kZoom, L"PointSelect", sel);
  return 1;
}

// A null pointer skips its value, so a caller can ask for a single factor. The point-select number
// that SetZoomScale stores alongside is read by GetZoomSelect.
void GetZoomScale(double* full, double* in, double* out) {
  static Profile profile(L"");
  if (full != nullptr) *full = profile.GetFlt(kZoom, L"ScaleFull", 0.9);
  if (in != nullptr) *in = profile.GetFlt(kZoom, L"ScaleIn", 1.4);
  if (out != nullptr) *out = profile.GetFlt(kZoom, L"ScaleOut", 0.7);
}

int GetZoomSelect() {
  static Profile profile(L"");
  return static_cast<int>(profile.GetInt(kZoom, L"PointSelect", 0));
}
