/*
 * Computes picture placement from sizes alone and draws nothing.
 */
#include "view/picture_rect.h"

#include <cstdint>

namespace view {

platform::Rect CalcDrawRECT(const platform::Rect& dstR, const q_DIB& dib) {
  // A zero side counts as 1, which keeps the scale's divisors nonzero.
  const std::int64_t w = dib.GetWidth() != 0 ? dib.GetWidth() : 1;
  const std::int64_t h = dib.GetHeight() != 0 ? dib.GetHeight() : 1;
  const std::int64_t W = dstR.width(), H = dstR.height();
  if (W == 0 || H == 0) return {dstR.left, dstR.top, int(w), int(h)};
  // The smaller of H/h and W/w, compared by cross-multiplying: 200 x 100 in a 100 x 100 frame at
  // the origin gives 0.5, so (0, 25, 100, 75).
  const double r = H * w < W * h ? double(H) / double(h) : double(W) / double(w);
  const int dw = int(double(w) * r), dh = int(double(h) * r);
  const int left = dstR.left + int(W / 2) - dw / 2;
  const int top = dstR.top + int(H / 2) - dh / 2;
  return {left, top, left + dw, top + dh};
}

platform::Rect Get_DIB_RECT(const q_DIB& dib) { return {0, 0, dib.GetWidth(), dib.GetHeight()}; }

}  // namespace view
