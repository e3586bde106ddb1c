// The drawing model rendered as a picture: the view of a model fitted into
// a picture or a window (the eye kept in its direction, moved out with the
// model's size and aimed at its centre), the model drawn onto a white
// bitmap and written to a picture file, and the darkening or lightening of
// its pen colours.
#pragma once

#include "geometry/eye.h"
#include "geometry/scale.h"
#include "image/q_dib.h"
#include "platform/dc.h"
#include "platform/shared_file.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class PartsA;

// What a picture of a drawing frames: the drawing's extent (its parts'
// positions, as the model keeps it) grown by the boxes of its circles and
// arcs and of its horizontal and vertical texts, which their points alone
// leave out (a part of one text has no extent at all).
E6 PartsA_PictureExtent(const PartsA& pa);

// The picture size asked for, made usable: `fallback` for (0, 0); a side
// below 10 takes the other side's value; 10 x 10 when both are below 10.
platform::Size PartsA_OutSize(platform::Size outSize, platform::Size fallback);

// A model's view fitted into a picture of at most outSize (100 x 100 for
// (0, 0)) with the aspect of the projected extent, each side 10 to 10000
// pixels; model up is picture up.
struct PartsView {
  Prj prj;
  Scale scale;
  platform::Size size;
};
PartsView PartsA_FitView(const PartsA& pa, const Eye& eye, platform::Size outSize);

// The model drawn with the view onto a white bitmap of the view's size,
// every pixel opaque.
q_DIB PartsA_DrawDIB(PartsA& pa, const PartsView& view);
// The picture of the model seen with `eye` written to dibName in the format
// of its extension, or to dibName + ".tga" when that format has no writer.
// The file is replaced only once complete; 0 when nothing was written.
int PartsA_ToPelkan(PartsA& pa, const std::wstring& dibName, const Eye& eye,
                    platform::Size outSize);

// The model seen with `eye` recorded as the enhanced metafile emfName, every
// pen 0.5 wide, the picture at most outSize (500 x 500 for (0, 0)). The file
// is replaced only once complete (a read-only one too, which stays
// read-only); 0 when nothing was written.
int PartsA_ToEMF(const PartsA& pa, const std::wstring& emfName, const Eye& eye,
                 platform::Size outSize);
// The recording PartsA_ToEMF writes, as the file's bytes.
std::vector<std::uint8_t> PartsA_EMFBytes(const PartsA& pa, const Eye& eye, platform::Size outSize);
// Writes a recording as the metafile emfName, as PartsA_ToEMF does.
int PartsA_SaveEMF(std::span<const std::uint8_t> emf, const std::wstring& emfName,
                   platform::Durability durability = platform::Durability::synced);

// The model drawn into a window's client area: seen from above when it is
// flat in z, else obliquely, fitted and centred. 1.
int PartsA_DrawFitted(PartsA& pa, platform::DC* dc, const platform::Rect& client);

// Every part whose pen colour has a brightness (the largest channel) of at
// least maxV is darkened (rValue < 0) or lightened by |rValue|; a colour
// pushed past black or white loses or gains saturation instead. 1.
int PartsA_ToDark(PartsA& pa, unsigned short maxV, short rValue);
