// The geometry of the programs' toolbars, without a window: how large the
// buttons, images and borders become from the settings and the display's
// scale, and where a button's drop-down menu opens.
#pragma once

#include "platform/rect.h"

// Section "MainFrame" of the suite-wide settings.
struct ToolBarSettings {
  int isFlat = 1;       // "ToolBarIsFlat"
  int extendSize = 0;   // "ToolBarExtendSize"
  int borderSize = 3;   // "ToolBarBorderSize"
  int resizeType = 82;  // "ToolBarResizeType": 'R' centre, 'S' stretch, 'N' keep
  static ToolBarSettings Read();
};

struct ToolBarFit {
  int buttonWidth = 0, buttonHeight = 0;
  int imageWidth = 0, imageHeight = 0;
  int borderX = 0, borderY = 0;  // left and right, top and bottom
  int resizeType = 'N';
  // The images are made anew at the image size (type 'R' or 'S').
  bool resizeImages = false;
};

// The extensions (1000, 1000) and borders (1000, 1000) ask for the settings;
// other numbers are taken as they stand. canResize: the bar's bitmap is one
// of 32 bits a pixel, the only kind whose images are resized.
ToolBarFit ToolBar_FitSize(int buttonWidth, int buttonHeight, int extW, int extH, int borderW,
                           int borderH, const ToolBarSettings& settings, double dpiScale,
                           bool canResize);

struct DropPoint {
  platform::Point point;
  bool alignRight = false;   // the menu's right edge at the point
  bool alignBottom = false;  // the menu's bottom edge at the point
};

// Where the drop-down menu of a button opens (screen coordinates): toward the
// middle of the main window, beside the button along the bar's direction.
DropPoint ToolBar_GetDropPoint(const platform::Rect& button, const platform::Rect& mainWindow,
                               bool horizontalBar);
