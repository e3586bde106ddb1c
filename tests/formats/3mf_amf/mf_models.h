// Small models and helpers of the 3MF and AMF tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/gons.h"
#include "platform/text_codec.h"
#include "tests/support/test_data.h"

using Corners = std::vector<Vector3<std::int32_t>>;

inline std::wstring DataFile(const char* name) {
  return platform::from_utf8(
      (std::filesystem::path(quenta_test::test_data_folder) / name).string());
}

// A red quadrilateral named Box.
inline Gons1 RedBox() {
  Gons1 part;
  part.SetName(L"Box");
  part.SetColor(0x0000FF);
  part.SetPosition({{0, 0, 0}, {250, 0, 0}, {250, 120, 0}, {0, 120, 80}});
  part.SetNormal({{0, 0, 1}});
  part.SetPoly({Corners{{0, 0, -1}, {1, 0, -1}, {2, 0, -1}, {3, 0, -1}}});
  return part;
}

// A textured triangle named Wood.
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

inline std::int64_t PolyCount(const GonsA& model) {
  std::int64_t n = 0;
  for (const Gons1& part : model) n += part.GetCountPoly();
  return n;
}
