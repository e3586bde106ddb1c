/*
 * Draws a q_DIB into a device context, takes a context's pixels back as a q_DIB, and records a
 * picture as a metafile. The three drawing functions refuse an empty picture, ask FitPicture for
 * the target rectangle and hand the platform the whole picture as the source. ToEMF builds on two
 * of them, choosing by whether the picture carries alpha.
 */
#include "image/dib_draw.h"

#include "foundation/file_ops.h"
#include "foundation/path.h"
#include "platform/emf_recorder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

platform::Rect FitPicture(std::uint32_t width, std::uint32_t height, const platform::Rect& rect) {
  if (rect.empty()) return {0, 0, int(width), int(height)};
  const std::uint32_t rw = std::uint32_t(rect.width());
  const std::uint32_t rh = std::uint32_t(rect.height());
  // The products compare the two aspect ratios without dividing, in 64 bits so that they cannot
  // overflow. A 100 x 50 picture in a 200 x 200 rectangle gives 20000 against 10000, so the width
  // decides: scale 2, size 200 x 100, top at 100 - 50 = 50.
  const double scale = std::uint64_t(width) * rh < std::uint64_t(height) * rw ? double(rh) / height
                                                                              : double(rw) / width;
  const int w = int(width * scale);
  const int h = int(height * scale);
  const int left = rect.left + int(rw / 2) - w / 2;
  const int top = rect.top + int(rh / 2) - h / 2;
  return {left, top, left + w, top + h};
}

std::uint32_t Premultiplied(std::uint32_t straight) {
  const std::uint32_t a = straight >> 24;
  std::uint32_t out = a << 24;
  // Adding 127 before dividing by 255 rounds to nearest: 0x80FF0000 has alpha 128, so red becomes
  // (255 * 128 + 127) / 255 = 128 and the result is 0x80800000. Alpha 255 leaves the colours as
  // they are.
  for (int k = 0; k < 24; k += 8) out |= ((((straight >> k) & 0xFF) * a + 127) / 255) << k;
  return out;
}

platform::Rect Get_DIB_RECT(const q_DIB& dib) { return {0, 0, dib.GetWidth(), dib.GetHeight()}; }

bool AlphaBlend(platform::DC& dc, const platform::Rect& dstR, const q_DIB& dib) {
  if (dib.IsEmpty()) return false;
  // The picture's alpha is straight; blending takes premultiplied colours.
  std::vector<std::uint32_t> premultiplied(dib.Pixels().begin(), dib.Pixels().end());
  // Works on the copy, so the caller's picture keeps its straight alpha.
  for (std::uint32_t& v : premultiplied) v = Premultiplied(v);
  const platform::Rect to = FitPicture(dib.GetWidth(), dib.GetHeight(), dstR);
  return dc.AlphaBlend(
      to.left, to.top, to.width(), to.height(),
      platform::DibView{premultiplied.data(), dib.GetWidth(), dib.GetHeight(), 32}, 0, 0,
      dib.GetWidth(), dib.GetHeight(),
      platform::BLENDFUNCTION{platform::AC_SRC_OVER, 0, 255, platform::AC_SRC_ALPHA});
}

bool StretchDIBits(platform::DC& dc, const platform::Rect& dstR, const q_DIB& dib) {
  if (dib.IsEmpty()) return false;
  dc.SetStretchBltMode(platform::HALFTONE);
  const platform::Rect to = FitPicture(dib.GetWidth(), dib.GetHeight(), dstR);
  return dc.StretchDIBits(to.left, to.top, to.width(), to.height(), 0, 0, dib.GetWidth(),
                          dib.GetHeight(),
                          platform::DibView{dib.GetP_Bits(), dib.GetWidth(), dib.GetHeight(), 32},
                          platform::SRCCOPY) != 0;
}

int DrawMemoryBitmap(platform::DC& dc, const platform::Rect& rect, const q_DIB& dib,
                     std::uint32_t rop) {
  if (dib.IsEmpty()) return 0;
  dc.SetStretchBltMode(platform::COLORONCOLOR);
  const platform::Rect to = FitPicture(dib.GetWidth(), dib.GetHeight(), rect);
  // A failed copy is not reported.
  dc.StretchDIBits(to.left, to.top, to.width(), to.height(), 0, 0, dib.GetWidth(), dib.GetHeight(),
                   platform::DibView{dib.GetP_Bits(), dib.GetWidth(), dib.GetHeight(), 32}, rop);
  return 1;
}

q_DIB ToPelkan(const platform::DC& dc) {
  const platform::PixelGrid grid = dc.GetPixels();
  q_DIB dib;
  if (grid.top == nullptr || !dib.Create(grid.width, grid.height)) return {};
  std::span<std::uint32_t> out = dib.Pixels();
  for (int y = 0; y < dib.GetHeight(); ++y) {
    // The grid's rows run top-down and a q_DIB's bottom-up, so for height 3 row 0 is taken from
    // grid row 2.
    const std::uint32_t* row = grid.Row(grid.height - 1 - y);
    std::copy_n(row, dib.GetWidth(), out.begin() + std::ptrdiff_t(y) * dib.GetWidth());
  }
  return dib;
}

bool ToEMF(const q_DIB& dib, const wchar_t* outName) {
  if (outName == nullptr || *outName == 0) return false;
  const std::wstring name(outName);
  if (!Folder_IsExist(Path_GetDir(name)) && !Folder_Create(Path_GetDir(name))) return false;
  platform::EmfRecordingDC dc;
  // An empty picture is not an error: the metafile is then saved with nothing drawn in it.
  if (!dib.IsEmpty()) {
    if (dib.CheckAlpha()) {
      AlphaBlend(dc, Get_DIB_RECT(dib), dib);
    } else {
      StretchDIBits(dc, Get_DIB_RECT(dib), dib);
    }
  }
  return dc.Save(name);
}
