// Small drawing parts for the drawing-model tests.
#pragma once

#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "foundation/archive.h"
#include "model/parts.h"
#include "model/parts_array.h"

// The six faces of the unit cube, looking out, over eight positions.
inline Parts Cube() {
  Parts p;
  p.SetBoxFace(P3(0, 0, 0), P3(1, 1, 1));
  return p;
}

// Two triangles on the side (0,0,0)-(1,0,0), the second turned down about
// that side by fold degrees.
inline Parts Fold(double fold) {
  const double a = fold * std::numbers::pi / 180.0;
  Parts p;
  p.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(0.5, 1, 0));
  p.SetFace(P3(1, 0, 0), P3(0, 0, 0), P3(0.5, -std::cos(a), -std::sin(a)));
  return p;
}

// A wavy grid of cells x cells squares, each cut into two triangles, built
// face by face with merging: 2 * cells * cells triangles.
inline Parts Grid(int cells) {
  Parts p;
  auto at = [](int i, int j) { return P3(i, j, std::sin(i * 0.1) * std::cos(j * 0.13)); };
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      p.SetFace(at(i, j), at(i + 1, j), at(i + 1, j + 1));
      p.SetFace(at(i, j), at(i + 1, j + 1), at(i, j + 1));
    }
  }
  return p;
}

// A face's number list, to compare.
inline std::vector<std::int32_t> ToNumbers(std::span<const std::int32_t> numbers) {
  return {numbers.begin(), numbers.end()};
}

// A model as its archive stores it, to compare byte for byte.
inline std::vector<char> Stored(PartsA model) {
  Archive ar = Archive::ForStoring(L"m.qpa");
  model.Serialize(ar);
  return {ar.Bytes().begin(), ar.Bytes().end()};
}
