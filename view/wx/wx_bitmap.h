// Pictures (bottom-up 32-bit DIBs) as wx bitmaps and back.
#pragma once

#include "image/q_dib.h"

#include <wx/bitmap.h>

class wxImage;

// The picture as a wx bitmap: with its alpha when it has one, else opaque.
wxBitmap ToWxBitmap(const q_DIB& dib);
// A wx image as a picture (rows bottom-up, opaque where it has no alpha).
q_DIB FromWxImage(const wxImage& image);
