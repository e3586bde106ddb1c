/*
 * Checks how a model is split into typed point lists, joining the record types of a list into one
 * string so that a single comparison covers both kind and order. The part holding a circle and a
 * text adds no list, so two parts give one.
 */
#include "draw2d/polygon_lists.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::wstring Types(const std::vector<PLF>& list) {
  std::wstring out;
  for (const PLF& r : list) out += r.GetType();
  return out;
}

TEST(PartsA_ToPLF, PointsThenLinesThenFacesPerPart) {
  Parts part;
  part.SetLine(P3(0, 0, 0), P3(1, 0, 0));
  part.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(0, 1, 0));
  part.SetPoint(P3(5, 5, 5));
  part.SetPoint(P3(6, 6, 6));
  part.SetLine(P3(2, 2, 2), P3(2, 2, 2));
  Parts texts;
  texts.SetCircle(P3(0, 0, 0), 1, 0);
  texts.SetText(P3(1, 1, 1), L"text");
  PartsA pa;
  pa.Add(Parts1(part, 0, 0, L""));
  pa.Add(Parts1(texts, 0, 0, L""));

  const std::vector<std::vector<PLF>> lists = PartsA_ToPLF(pa);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(Types(lists[0]), L"PPLF");
  // The line of no length comes out as a point record with both equal ends, ahead of the real
  // points.
  const std::vector<Vector4<double>>& single = lists[0][0].GetPoints();
  ASSERT_EQ(single.size(), 2u);
  EXPECT_EQ(single[0].x, 2.0);
  EXPECT_EQ(single[1].z, 2.0);
  EXPECT_EQ(lists[0][1].GetPoints().size(), 2u);
  EXPECT_EQ(lists[0][1].GetPoints()[1].y, 6.0);
  for (const PLF& r : lists[0]) {
    for (const Vector4<double>& p : r.GetPoints()) EXPECT_EQ(p.w, 1.0);
  }
  EXPECT_EQ(lists[0][3].GetPoints().size(), 3u);
}

}  // namespace
