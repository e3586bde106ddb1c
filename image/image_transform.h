// The colour helpers of generated pictures: a mix of two colours and a
// four-corner gradient. The scaling, cropping and shifting of a picture are
// members of ImageRoot (image_root.h).
#pragma once

#include <cstdint>

class ImageRoot;

// c1 for a weight above 1, c2 for a weight below 0 (or not a number), else
// each of the four bytes mixed as byte of c2 * (1 - weight) + byte of c1 *
// weight, truncated. Either colour form may be given.
std::uint32_t MakeHalftone(std::uint32_t c1, std::uint32_t c2, double weight);

// Fills a picture of existing size with a gradient between the four colours
// (0xAABBGGRR): c2 at the bottom left shading up to c1, c4 at the bottom
// right shading up to c3, and each row shaded from its left to its right
// end. Returns 1.
int MakeGradation4(std::uint32_t c1, std::uint32_t c2, std::uint32_t c3, std::uint32_t c4,
                   ImageRoot* image);
