/*
 * Saves before it changes anything, so that restoring the returned level brings back the caller's
 * own objects, colours and modes, not these defaults.
 */
#include "platform/metafile_state.h"

namespace platform {

int StartMetafileState(DC& dc) {
  const int level = dc.SaveDC();
  dc.SelectObject(GetStockPen(BLACK_PEN));
  dc.SelectObject(GetStockBrush(WHITE_BRUSH));
  dc.SelectObject(GetStockFont(SYSTEM_FONT));
  dc.SetTextColor(0);
  dc.SetBkColor(0xFFFFFF);
  dc.SetBkMode(OPAQUE);
  dc.SetROP2(R2_COPYPEN);
  dc.SetPolyFillMode(ALTERNATE);
  dc.SetStretchBltMode(BLACKONWHITE);
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  return level;
}

}  // namespace platform
