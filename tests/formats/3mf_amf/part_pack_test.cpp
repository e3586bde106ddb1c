#include "formats/3mf_amf/part_pack.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "foundation/number_text.h"

namespace {

using Corners = std::array<std::int64_t, 3>;

std::vector<Vector3<double>> Values(std::size_t n, double scale) {
  std::vector<Vector3<double>> values;
  for (std::size_t i = 0; i < n; ++i) values.push_back({scale * double(i), 1.0, -double(i)});
  return values;
}

// A part as the packing is to make it: the values its triangles use in
// order of first use, each corner numbered into them.
struct Expected {
  std::vector<Vector3<double>> positions, normals;
  PolyList polys;
};

Expected Pack(const std::vector<Vector3<double>>& positions,
              const std::vector<Vector3<double>>& normals, const std::vector<Corners>& triangles) {
  Expected e;
  std::map<std::int64_t, std::int32_t> numbers;
  for (const Corners& t : triangles) {
    bool inside = true;
    for (const std::int64_t p : t) inside = inside && p >= 0 && p < std::int64_t(positions.size());
    if (!inside) continue;
    PolyCorners poly(3);
    for (int c = 0; c < 3; ++c) {
      const auto [at, added] = numbers.try_emplace(t[c], std::int32_t(e.positions.size()));
      if (added) {
        e.positions.push_back(positions[std::size_t(t[c])]);
        if (!normals.empty()) e.normals.push_back(normals[std::size_t(t[c])]);
      }
      poly[c] = {at->second, normals.empty() ? -1 : at->second, -1};
    }
    e.polys.push_back(poly);
  }
  return e;
}

// Parts whose triangles take the positions in list order, wholly or in
// part, leave it part way, or use them out of order: each part holds what
// a map from mesh to part numbers gives, whether the pack may take the
// lists over or not; the last part takes them over only when it uses
// them all in list order.
TEST(PartPack, PartsInAndOutOfListOrderHoldTheValuesTheyUse) {
  const std::vector<Corners> all{{0, 1, 2}, {3, 4, 5}, {3, 5, 1}};
  const std::vector<Corners> start{{0, 1, 2}, {2, 1, 0}};
  const std::vector<Corners> leaves{{0, 1, 2}, {3, 5, 4}, {1, 4, 0}};
  const std::vector<Corners> shuffled{{5, 4, 3}, {0, 1, 2}};
  const std::vector<Corners> outside{{0, 1, 9}, {0, 1, 2}, {-1, 3, 4}, {3, 4, 5}};
  const struct {
    const char* name;
    std::vector<std::vector<Corners>> parts;
    bool takenOver;
  } cases[] = {
      {"all in order", {all}, true},
      {"the start", {start}, false},
      {"leaves the order", {leaves}, false},
      {"out of order", {shuffled}, false},
      {"numbers outside", {outside}, true},
      {"several parts", {start, leaves, all}, true},
      {"the last out of order", {all, shuffled}, false},
  };
  const std::vector<Vector2<double>> noUVs;
  for (const auto& c : cases) {
    for (const bool withNormals : {false, true}) {
      const std::vector<Vector3<double>> positions = Values(6, 2.0);
      const std::vector<Vector3<double>> normals = withNormals ? Values(6, 0.5) : Values(0, 0);
      for (const bool given : {false, true}) {
        std::vector<Vector3<double>> ownPositions = positions;
        std::vector<Vector3<double>> ownNormals = normals;
        PartPack lent(positions, normals);
        PartPack owned(std::move(ownPositions), std::move(ownNormals));
        PartPack& pack = given ? owned : lent;
        for (std::size_t p = 0; p < c.parts.size(); ++p) {
          pack.Reserve(c.parts[p].size());
          for (const Corners& t : c.parts[p]) pack.Add(t, {-1, -1, -1}, noUVs);
          Gons1 part;
          pack.Take(part, p + 1 == c.parts.size());
          const Expected want = Pack(positions, normals, c.parts[p]);
          EXPECT_EQ(part.Positions(), want.positions) << c.name << " part " << p;
          EXPECT_EQ(part.Normals(), want.normals) << c.name << " part " << p;
          EXPECT_EQ(part.Polys(), want.polys) << c.name << " part " << p;
        }
        EXPECT_EQ(ownPositions.empty(), given && c.takenOver) << c.name;
      }
    }
  }
}

// A coordinate's text reads as ttod reads it, to the bit: the plain
// decimals a vertex list is made of as well as the texts ttod takes on
// its own (blanks, a plus, hexadecimal, too many digits, large
// exponents, no number at all).
TEST(MfLeadingDouble, ReadsEveryTextAsTtod) {
  constexpr std::string_view kTexts[] = {"0",
                                         "-0",
                                         "1",
                                         "0.00628314",
                                         "-0.99998",
                                         "3.94779e-05",
                                         "7.8E+3",
                                         ".5",
                                         "-.5",
                                         "5.",
                                         "12345678901234567890",
                                         "0.12345678901234567",
                                         "9007199254740993",
                                         "1e22",
                                         "1e23",
                                         "1e-22",
                                         "1e-23",
                                         "4.9e-324",
                                         "1.7976931348623157e308",
                                         "1e400",
                                         "-0.0",
                                         "  2.5",
                                         "+1.25",
                                         "+-1",
                                         "0x1p3",
                                         "-0x10",
                                         "1e",
                                         "1e+",
                                         "-",
                                         ".",
                                         "",
                                         "abc",
                                         "2.5x",
                                         "inf",
                                         "nan",
                                         "00000000000000000000001.5",
                                         "1.000000000000000000001"};
  for (const std::string_view text : kTexts) {
    const double expected = ttod(text.data(), text.data() + text.size(), nullptr);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(MF_LeadingDouble(text)),
              std::bit_cast<std::uint64_t>(expected))
        << text;
  }
}

}  // namespace
