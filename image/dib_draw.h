// Pictures drawn into drawing contexts: the fitting of a picture into a
// rectangle, the direct and alpha-blended copies of a q_DIB, and a raster
// context's pixels taken as a q_DIB. ImageRoot's own Draw and DrawAB live in
// image_draw.cpp.
#pragma once

#include "image/q_dib.h"
#include "platform/dc.h"

// The rectangle a width x height picture takes when fitted into `rect` with
// its aspect ratio kept and centred (enlarged too); a picture at its own
// size at the origin for an empty rectangle.
platform::Rect FitPicture(std::uint32_t width, std::uint32_t height, const platform::Rect& rect);

// A straight-alpha pixel 0xAARRGGBB with its colours multiplied by its
// alpha, as blending takes it.
std::uint32_t Premultiplied(std::uint32_t straight);

// (0, 0, width, height).
platform::Rect Get_DIB_RECT(const q_DIB& dib);

// The picture blended over the context (source over, its own alpha, which
// is straight and is premultiplied on the way), fitted into dstR. False for
// an empty picture.
bool AlphaBlend(platform::DC& dc, const platform::Rect& dstR, const q_DIB& dib);
// The picture copied into dstR (SRCCOPY, averaging when it shrinks), fitted
// the same way; alpha plays no part. False for an empty picture.
bool StretchDIBits(platform::DC& dc, const platform::Rect& dstR, const q_DIB& dib);
// A memory bitmap's pixels drawn fitted into rect by raster operation rop,
// colour on colour; 0 for an empty picture, else 1.
int DrawMemoryBitmap(platform::DC& dc, const platform::Rect& rect, const q_DIB& dib,
                     std::uint32_t rop);

// The pixels of a raster context (a memory bitmap or a picture), each value
// as drawn (the spare byte included), rows bottom-up; empty for a context
// without pixels.
q_DIB ToPelkan(const platform::DC& dc);

// The picture as an enhanced metafile outName at its pixel size (blended
// when it carries alpha), its folder made when missing. False when the
// folder cannot be made or the file was not written.
bool ToEMF(const q_DIB& dib, const wchar_t* outName);
