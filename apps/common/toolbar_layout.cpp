/*
 * Computes toolbar sizes and menu positions from plain numbers. ToolBarSettings::Read takes the
 * user's choices from the suite-wide settings, ToolBar_FitSize turns them and the display scale
 * into button, image and border sizes, and ToolBar_GetDropPoint places a button's menu without
 * using either.
 */
#include "apps/common/toolbar_layout.h"

#include "settings/env.h"

ToolBarSettings ToolBarSettings::Read() {
  Env suite(Profile::GetReg_Common().c_str());
  ToolBarSettings s;
  s.isFlat = int(suite.GetInt(L"MainFrame", L"ToolBarIsFlat", 1));
  s.extendSize = int(suite.GetInt(L"MainFrame", L"ToolBarExtendSize", 0));
  s.borderSize = int(suite.GetInt(L"MainFrame", L"ToolBarBorderSize", 3));
  s.resizeType = int(suite.GetInt(L"MainFrame", L"ToolBarResizeType", 82));
  return s;
}

ToolBarFit ToolBar_FitSize(int buttonWidth, int buttonHeight, int extW, int extH, int borderW,
                           int borderH, const ToolBarSettings& settings, double dpiScale,
                           bool canResize) {
  int ew = extW, eh = extH, bw = borderW, bh = borderH;
  int type = 'N';
  // All four must be 1000; otherwise the numbers count as given and the type stays 'N'.
  if (extW == 1000 && extH == 1000 && borderW == 1000 && borderH == 1000) {
    const int e = settings.extendSize;
    if (e < -10) {
      ew = eh = -10;
    } else {
      ew = e;
      // The height grows one more than the width: 4 gives 4 and 5, while 0 stays 0 so that the
      // display scale can apply below.
      eh = e == 0 ? 0 : e + 1;
    }
    bh = settings.borderSize;
    bw = settings.borderSize + 3;
    // A border setting of 0 would leave 3 at the sides, so both are cleared.
    if (bw < 0 || bh <= 0) bw = bh = 0;
    type = ew < 0 ? 'S' : settings.resizeType;
  }
  ToolBarFit fit;
  fit.buttonWidth = buttonWidth;
  fit.buttonHeight = buttonHeight;
  fit.imageWidth = buttonWidth - 7;
  fit.imageHeight = buttonHeight - 7;
  // Scaling applies when no extension was asked for. A 23 by 22 button at 1.5 with borders 6 and 3
  // gets extensions 11 and 11 and borders 9 and 4; if resizable, it becomes 34 by 33 with 27 by 26
  // images.
  if (ew == 0 && eh == 0 && dpiScale > 1) {
    type = 'R';
    ew = int(buttonWidth * dpiScale) - buttonWidth;
    eh = int(buttonHeight * dpiScale) - buttonHeight;
    bw = int(bw * dpiScale);
    bh = int(bh * dpiScale);
  }
  fit.borderX = bw;
  fit.borderY = bh;
  fit.resizeType = type;
  if (ew == 0 && eh == 0) return fit;
  // Type 'N' enlarges the button around unchanged images.
  if (type == 'N') {
    fit.buttonWidth += ew;
    fit.buttonHeight += eh;
  } else if (canResize) {
    fit.buttonWidth += ew;
    fit.buttonHeight += eh;
    fit.imageWidth = fit.buttonWidth - 7;
    fit.imageHeight = fit.buttonHeight - 7;
    fit.resizeImages = true;
  }
  return fit;
}

DropPoint ToolBar_GetDropPoint(const platform::Rect& button, const platform::Rect& mainWindow,
                               bool horizontalBar) {
  const int cx = (mainWindow.left + mainWindow.right) / 2;
  const int cy = (mainWindow.top + mainWindow.bottom) / 2;
  // A button that reaches or crosses the middle counts as right or lower.
  const bool left = button.right < cx;
  const bool upper = button.bottom < cy;
  DropPoint drop;
  if (horizontalBar) {
    drop.point.x = left ? button.left : button.right;
    drop.point.y = upper ? button.bottom : button.top;
  } else {
    drop.point.x = left ? button.right : button.left;
    drop.point.y = upper ? button.top : button.bottom;
  }
  drop.alignRight = !left;
  drop.alignBottom = !upper;
  return drop;
}
