// Small vector meshes the format tests write and read: a red quadrilateral
// and a textured triangle, in millimetres with Z up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/gons.h"

using Corners = PolyCorners;

// A red quadrilateral named Box, with one normal for its corners.
inline Gons1 RedBox() {
  Gons1 part;
  part.SetName(L"Box");
  part.SetColor(0x0000FF);
  part.SetPosition({{0, 0, 0}, {250, 0, 0}, {250, 120, 0}, {0, 120, 80}});
  part.SetNormal({{0, 0, 1}});
  part.SetPoly({Corners{{0, 0, -1}, {1, 0, -1}, {2, 0, -1}, {3, 0, -1}}});
  return part;
}

// A textured triangle named Wood with its texture coordinates.
inline Gons1 WoodBoard(const std::wstring& texture) {
  Gons1 part;
  part.SetName(L"Wood");
  part.SetColor(0x336699);
  part.SetTexture(texture);
  part.SetPosition({{0, 0, 0}, {100, 0, 0}, {0, 100, 0}});
  part.SetNormal({{0, 0, 1}});
  part.SetTexUV({{0, 0}, {1, 0}, {0, 1}});
  part.SetPoly({Corners{{0, 0, 0}, {1, 0, 1}, {2, 0, 2}}});
  return part;
}

inline GonsA TwoParts(const std::wstring& texture) {
  GonsA model;
  model.SetName(L"/models/two.obj");
  model.push_back(RedBox());
  model.push_back(WoodBoard(texture));
  return model;
}
