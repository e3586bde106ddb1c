// Small models and helpers of the 3MF and AMF tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/gons.h"
#include "platform/text_codec.h"
#include "tests/support/sample_gons.h"
#include "tests/support/test_data.h"

inline std::wstring DataFile(const char* name) {
  return platform::from_utf8(
      (std::filesystem::path(quenta_test::test_data_folder) / name).string());
}

inline std::int64_t PolyCount(const GonsA& model) {
  std::int64_t n = 0;
  for (const Gons1& part : model) n += part.GetCountPoly();
  return n;
}
