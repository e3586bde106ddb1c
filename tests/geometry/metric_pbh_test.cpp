/*
 * Checks a metric built from P, B and H parts: its default values, equality that tolerates no
 * rounding, and setters that replace one field, one part or the whole.
 */
#include "geometry/metric_pbh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MetricPBH, DefaultsDrawBlackSolidLinesOverWhite) {
  const MetricPBH m;
  EXPECT_EQ(m.GetPStyle(), 0);
  EXPECT_EQ(m.GetPWidth(), 0.2);
  EXPECT_EQ(m.GetPColor(), 0x000000u);
  EXPECT_EQ(m.GetUWidth(), 1.5);
  EXPECT_EQ(m.GetULength(), 1.5);
  EXPECT_EQ(m.GetBStyle(), 0);
  EXPECT_EQ(m.GetBColor(), 0xFFFFFFu);
  EXPECT_EQ(m.GetBHatch(), 0);
  EXPECT_EQ(m.GetHWidth(), 0.2);
  EXPECT_EQ(m.GetIncline(), 0);
  EXPECT_EQ(m.GetInterval(), 2.5);
}

TEST(MetricPBH, ComparisonIsExactAndStylesKeepSixteenBits) {
  MetricPBH a;
  MetricPBH b;
  EXPECT_EQ(a == b, 1);
  // The next double above 0.2, the smallest possible change, must already make the two unequal.
  b.SetHWidth(std::nextafter(0.2, 1.0));
  EXPECT_EQ(a == b, 0);
  EXPECT_EQ(a != b, 1);
  b.SetH(a.GetH());
  EXPECT_EQ(a == b, 1);
  b.SetBHatch(5);
  EXPECT_EQ(a == b, 0);
  EXPECT_EQ(a.GetP() == b.GetP(), 1);  // the pens alone are equal

  MetricP p(0, 1, 0, 1, 1);
  // Only the low 16 bits survive: 70000 - 65536 = 4464.
  p.SetPStyle(70000);
  EXPECT_EQ(p.GetPStyle(), 4464);
  MetricH h(0, 0, 0);
  h.SetIncline(65536 + 30);
  EXPECT_EQ(h.GetIncline(), 30);

  MetricPBH c;
  // The negative interval must come back as -2, neither clamped nor made positive.
  c.SetPBH(MetricP(3, 0.5, 0xFF, 2, 3), MetricB(2, 0xFF00, 16), MetricH(0.1, 45, -2));
  EXPECT_EQ(c.GetPStyle(), 3);
  EXPECT_EQ(c.GetBHatch(), 16);
  EXPECT_EQ(c.GetInterval(), -2.0);
  a.SetPBH(c);
  EXPECT_EQ(a == c, 1);
}

}  // namespace
