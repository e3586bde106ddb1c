// Expectations that two vector-mesh models hold the same values.
#pragma once

#include <gtest/gtest.h>

#include "model/gons.h"

// Name, visibility and, part by part, every list and the material.
inline void ExpectSameModel(const GonsA& a, const GonsA& b) {
  EXPECT_EQ(a.GetName(), b.GetName());
  EXPECT_EQ(a.IsVisible(), b.IsVisible());
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i].Positions(), b[i].Positions());
    EXPECT_EQ(a[i].Normals(), b[i].Normals());
    EXPECT_EQ(a[i].TexUVs(), b[i].TexUVs());
    EXPECT_EQ(a[i].Polys(), b[i].Polys());
    EXPECT_EQ(a[i].Lines(), b[i].Lines());
    EXPECT_EQ(a[i].To_tstring(), b[i].To_tstring());
  }
}
