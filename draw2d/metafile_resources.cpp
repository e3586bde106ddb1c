// The pictures of the program's own resources kept by MetaFileSE.
#include "draw2d/metafile.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "platform/program_resources.h"
#include "platform/raster_dc.h"

#include <cstdio>

namespace {

// ".HHMMSS" of the first call in the run; one for the icons, one for the
// bitmaps, so each kind keeps its pictures of one run together.
const std::wstring& IconRunSuffix() {
  // The static is set on the first call and kept until the program ends, so a later request for
  // the same icon builds the same name and finds the file already written.
  static const std::wstring suffix = Now_Format(L".%H%M%S");
  return suffix;
}

const std::wstring& BitmapRunSuffix() {
  static const std::wstring suffix = Now_Format(L".%H%M%S");
  return suffix;
}

// "<program title>_<its modification time>_<kind><number %05d>".
std::wstring ResourceName(const wchar_t* kind, unsigned int id) {
  // The program's modification time is part of the name, so pictures recorded from a changed
  // program file do not answer for the old one. Number 7 becomes "00007".
  const std::wstring module = GetModuleFileNameW();
  wchar_t number[16];
  std::swprintf(number, std::size(number), L"%05u", id);
  return GetFileTitle(module) + L"_" + MetaFileSE::MetaFileSE__GetMTimeStr(module.c_str()) + L"_" +
         kind + number;
}

// Each suffix is eleven characters long, the default included: a dot and ten hexadecimal digits,
// so 0x42 gives ".0000000042".
std::wstring RopSuffix(std::uint32_t rop) {
  switch (rop) {
    case platform::SRCCOPY:
      return L".Src__Copy_";
    case platform::SRCINVERT:
      return L".SrcInvert_";
    case platform::SRCAND:
      return L".Src__And__";
    case platform::NOTSRCCOPY:
      return L".NotSrcCopy";
    case platform::MERGEPAINT:
      return L".MergePaint";
    case platform::MERGECOPY:
      return L".MergeCopy_";
    default: {
      wchar_t code[16];
      std::swprintf(code, std::size(code), L".%010x", rop);
      return code;
    }
  }
}

}  // namespace

std::wstring MetaFileSE::MakeIconMF(unsigned int iconID) {
  MetaFileSE mf;
  mf.SetFileName(
      (GetMFSE_Temp() + L"IconMF/" + ResourceName(L"ICON___", iconID) + IconRunSuffix()).c_str());
  // A file of this name is taken as finished and returned without recording again.
  if (FileIsExist(mf.GetFileName())) return mf.GetFileName();
  platform::DC* dc = mf.CreateGetMetaDC(nullptr, {0, 0, 32, 32}, 1);
  if (dc == nullptr) return mf.GetFileName();
  // When the icon cannot be loaded the recording is still closed and its name returned, with no
  // icon drawn in it.
  if (const platform::Bitmap icon = platform::LoadIconResource(int(iconID), 32)) {
    dc->DrawIcon(0, 0, icon);
  }
  mf.Close();
  return mf.GetFileName();
}

std::wstring MetaFileSE::MakeBitmapMF(unsigned int bmp_ID, std::uint32_t rop) {
  MetaFileSE mf;
  // The raster operation belongs in the name because it is recorded into the picture: one bitmap
  // drawn with two operations needs two files.
  mf.SetFileName((GetMFSE_Temp() + L"IconMF/" + ResourceName(L"BITMAP_", bmp_ID) +
                  BitmapRunSuffix() + RopSuffix(rop))
                     .c_str());
  if (FileIsExist(mf.GetFileName())) return mf.GetFileName();
  platform::Bitmap bitmap = platform::LoadBitmapResource(int(bmp_ID));
  // A bitmap that cannot be loaded gives a frame of 0 x 0 and no BitBlt record.
  const int w = bitmap ? bitmap.width() : 0, h = bitmap ? bitmap.height() : 0;
  platform::DC* dc = mf.CreateGetMetaDC(nullptr, {0, 0, w, h}, 1);
  if (dc == nullptr) return mf.GetFileName();
  if (bitmap) {
    const platform::RasterDC source(bitmap);
    dc->BitBlt(0, 0, w, h, &source, 0, 0, rop);
  }
  mf.Close();
  return mf.GetFileName();
}

platform::Size MetaFileSE::GetBitmapSize(unsigned int bmp_ID) {
  const platform::Bitmap bitmap = platform::LoadBitmapResource(int(bmp_ID));
  if (!bitmap) return {0, 0};
  return {bitmap.width(), bitmap.height()};
}
