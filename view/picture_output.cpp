/*
 * Takes pictures from a raster in memory to a file, the clipboard or another drawing context.
 * MemoryDC owns the raster from Init to Term, and its outputs all start from GetDIB. The
 * DIB_Draw_CF functions stand apart from it: they paint a given picture in a way chosen by "Debug"
 * settings whose names end in the picture's kind.
 */
#include "view/picture_output.h"

#include "foundation/path.h"
#include "image/dib_draw.h"
#include "image/image.h"
#include "settings/env.h"
#include "settings/profile.h"

#include <algorithm>

namespace view {

namespace {

int DebugSetting(const std::wstring& key, int fallback) {
  return int(Env(Profile::GetReg_Common().c_str()).GetInt(L"Debug", key.c_str(), fallback));
}

Image ImageOf(const q_DIB& dib) {
  Image image;
  BitmapInfo bmi;
  bmi.bmiHeader = dib.GetInfoHeader();
  const auto* bits = static_cast<const std::uint8_t*>(dib.GetP_Bits());
  // Four bytes a pixel.
  image.SetImageBmp(bmi, {bits, dib.Pixels().size() * 4});
  return image;
}

}  // namespace

// A failed bmp or tga is not tried again. Other types fall back to a Targa file with the ending
// added, so "a.png" becomes "a.png.tga". The name last tried is reported even when the result is
// 0.
int WritePicture(const q_DIB& dib, const std::wstring& fileName, bool useLibrary,
                 std::wstring* nameUsed) {
  Image image = ImageOf(dib);
  const std::wstring ext = GetFileExtLow(fileName);
  std::wstring name = fileName;
  int written = 0;
  if (ext == L"bmp" || ext == L"tga") {
    written = image.ReadWrite(1, name);
  } else {
    if (useLibrary) written = image.Save(name);
    if (written == 0) {
      name += L".tga";
      written = image.ReadWrite(1, name);
    }
  }
  if (nameUsed != nullptr) *nameUsed = name;
  return written;
}

int MemoryDC::Init(const platform::Size& size, unsigned short bitCount) {
  // An empty or negative size still gives a raster of at least one pixel: 0 x 5 becomes 1 x 5.
  const int width = std::max(size.cx, 1);
  const int height = std::max(size.cy, 1);
  dc_ = std::make_unique<platform::RasterDC>(width, height, bitCount == 32 ? 0xFF000000u : 0u);
  // Read, changed and set back, so that the other capabilities keep their values.
  platform::DeviceCaps caps = dc_->GetCaps();
  caps.object_type = platform::OBJ_MEMDC;
  caps.bits_pixel = bitCount;
  dc_->SetDeviceCaps(caps);
  bitCount_ = bitCount;
  return 1;
}

int MemoryDC::Term() {
  // A second call finds nothing to release and returns 0.
  if (!dc_) return 0;
  dc_.reset();
  bitCount_ = 0;
  return 1;
}

q_DIB MemoryDC::GetDIB() const { return dc_ ? ToPelkan(*dc_) : q_DIB(); }

int MemoryDC::Draw(platform::DC* pDC, const platform::Rect& rect, std::uint32_t rop) {
  if (!dc_ || pDC == nullptr) return 0;
  DrawMemoryBitmap(*pDC, rect, GetDIB(), rop);
  return 1;
}

int MemoryDC::CopyClipboard(Clipboard& clipboard) {
  ClipObjects objects;
  objects.bitmap = GetDIB();
  // An opaque copy: the clipboard's bitmap has no alpha.
  for (std::uint32_t& p : objects.bitmap.Pixels()) p |= 0xFF000000u;
  clipboard.Put(std::move(objects));
  return 1;
}

int MemoryDC::ConvertDIB(const wchar_t* fileName) {
  // The outcome of the writing is not passed on; the result is 1 either way.
  if (dc_ && fileName != nullptr) WritePicture(GetDIB(), fileName, true, nullptr);
  return 1;
}

bool DIB_Draw_CF_ClearBack(platform::DC* pDC, const platform::Rect& rect, const q_DIB&,
                           const std::wstring& kind, int clearDefault) {
  // For kind "X" the setting is "DIB_CF_ClearBack_X". True is returned even when nothing is
  // filled.
  const int clear = DebugSetting(L"DIB_CF_ClearBack_" + kind, clearDefault);
  const auto color = platform::COLORREF(DebugSetting(L"DIB_CF_BackColor_" + kind, 0xFFFFFF));
  if (clear != 0 && pDC != nullptr) pDC->FillSolidRect(rect, color);
  return true;
}

bool DIB_Draw_CF(platform::DC* pDC, const platform::Rect& rect, const q_DIB& dib,
                 const std::wstring& kind, int modeDefault) {
  if (pDC == nullptr) return false;
  switch (DebugSetting(L"DIB_Draw_CF_" + kind, modeDefault)) {
    case 0:
      return StretchDIBits(*pDC, rect, dib);
    case 1:
      return AlphaBlend(*pDC, rect, dib);
    // Any mode but 0 and 1 lets the picture decide: blended if CheckAlpha finds alpha, else
    // copied.
    default:
      if (dib.IsEmpty()) return false;
      return dib.CheckAlpha() ? AlphaBlend(*pDC, rect, dib) : StretchDIBits(*pDC, rect, dib);
  }
}

}  // namespace view
