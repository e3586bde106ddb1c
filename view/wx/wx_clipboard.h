// The desktop's clipboard for the views: the forms of one picture put at
// once as one composite object (the picture as an image, offered as PNG
// among others; our EMF and WMF under their own formats; text), and the
// picture read back.
#pragma once

#include "view/picture_output.h"

// The formats our metafiles travel under.
inline constexpr char kClipEmfFormat[] = "image/emf";
inline constexpr char kClipWmfFormat[] = "image/wmf";

class WxClipboard : public view::Clipboard {
 public:
  // False when another program keeps the clipboard from opening; the
  // objects go with the call.
  bool Put(view::ClipObjects objects) override;
  // The clipboard's picture, empty when it holds none.
  static q_DIB GetPicture();
};
