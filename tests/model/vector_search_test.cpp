#include "model/vector_search.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace {

using V3 = Vector3<double>;
using V2 = Vector2<double>;

TEST(VectorSearchTest, TwoEndedScanRanks) {
  const V3 a(1, 2, 3);
  const V3 o(0, 0, 0);
  struct Case {
    std::vector<V3> list;
    std::uint32_t max;
    std::int32_t found;
  };
  const Case cases[] = {
      {{}, 0xFFFFFFFF, -1},
      {{a, o, a}, 0xFFFFFFFF, 0},           // the front wins within one step
      {{o, a, a}, 0xFFFFFFFF, 2},           // the back is compared in step 0
      {{o, a, o, o, o}, 0xFFFFFFFF, 1},     // front of step 1
      {{o, o, o, a, o}, 0xFFFFFFFF, 3},     // back of step 1
      {{o, a, o, a, o, o}, 0xFFFFFFFF, 1},  // step 1 meets entry 1 before entry 3
      {{o, o, a, o, o}, 0xFFFFFFFF, 2},     // the middle entry
      {{o, o, a, o, o}, 2, -1},             // the middle lies beyond two steps
      {{o, o, a, o, o}, 3, 2},
      {{a, o, o, o, o}, 1, 0},  // max 1: the first ...
      {{o, o, o, o, a}, 1, 4},  // ... and the last only
      {{o, a, o, o, o}, 1, -1},
      {{o, a, o, o}, 0, -1},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(V3_Search(c.list, a, c.max), c.found) << "case " << i;
    std::vector<V3> copy = c.list;
    V3_Searcher searcher(&copy);
    EXPECT_EQ(searcher.Search(a, c.max), c.found) << "case " << i;
  }
}

TEST(VectorSearchTest, SearchAddAppendsWhatIsNotFound) {
  std::vector<V3> list;
  EXPECT_EQ(V3_Search_Add(&list, V3(1, 2, 3), 0xFFFFFFFF), 0);
  EXPECT_EQ(V3_Search_Add(&list, V3(1, 2, 3), 0xFFFFFFFF), 0);
  EXPECT_EQ(V3_Search_Add(&list, V3(1, 2, std::nextafter(3.0, 4.0)), 0xFFFFFFFF), 1);
  EXPECT_EQ(V3_Search_Add(nullptr, V3(), 0xFFFFFFFF), -1);
  // -0.0 equals 0.0; NaN equals nothing, itself included.
  EXPECT_EQ(V3_Search_Add(&list, V3(0, 0, 0), 0xFFFFFFFF), 2);
  EXPECT_EQ(V3_Search_Add(&list, V3(-0.0, 0, -0.0), 0xFFFFFFFF), 2);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(V3_Search_Add(&list, V3(nan, 0, 0), 0xFFFFFFFF), 3);
  EXPECT_EQ(V3_Search_Add(&list, V3(nan, 0, 0), 0xFFFFFFFF), 4);

  std::vector<V3> indexed;
  V3_Searcher searcher(&indexed);
  EXPECT_EQ(searcher.Search_Add(V3(0, 0, 0), 0xFFFFFFFF), 0);
  EXPECT_EQ(searcher.Search_Add(V3(-0.0, -0.0, 0), 0xFFFFFFFF), 0);
  EXPECT_EQ(searcher.Search_Add(V3(nan, 0, 0), 0xFFFFFFFF), 1);
  EXPECT_EQ(searcher.Search_Add(V3(nan, 0, 0), 0xFFFFFFFF), 2);

  std::vector<V2> flat;
  EXPECT_EQ(V2_Search_Add(&flat, V2(0.5, 1), 0xFFFFFFFF), 0);
  EXPECT_EQ(V2_Search_Add(&flat, V2(0.5, 1), 0xFFFFFFFF), 0);
  EXPECT_EQ(V2_Search(flat, V2(1, 0.5), 0xFFFFFFFF), -1);
}

// The index must answer exactly as the scan, for every limit, in lists full
// of repeats, also when the list grows behind the searcher's back.
TEST(VectorSearchTest, IndexedSearchAddMatchesTheScan) {
  std::mt19937 rng(7);
  for (std::uint32_t max : {1u, 2u, 3u, 7u, 50u, 0xFFFFFFFFu}) {
    std::vector<V3> scanned;
    std::vector<V3> indexed;
    std::vector<V2> scanned2;
    std::vector<V2> indexed2;
    V3_Searcher searcher(&indexed);
    V2_Searcher searcher2(&indexed2);
    for (int i = 0; i < 3000; ++i) {
      const V3 p(double(rng() % 40), double(rng() % 2), rng() % 2 == 0 ? 0.0 : -0.0);
      ASSERT_EQ(searcher.Search_Add(p, max), V3_Search_Add(&scanned, p, max)) << max << " " << i;
      const V2 q(double(rng() % 40), -0.0);
      ASSERT_EQ(searcher2.Search_Add(q, max), V2_Search_Add(&scanned2, q, max));
      if (i % 500 == 0) {
        scanned.push_back(p);
        indexed.push_back(p);
      }
    }
    ASSERT_EQ(scanned.size(), indexed.size());
  }
}

// The searcher that indexes only the entries within reach must answer as
// the scan, while values come back from before the reach, from the first
// entries and from inside the last ones, for lists shorter and longer than
// twice the reach, with NaN and both zeros among the values.
TEST(VectorSearchTest, ReachSearcherMatchesTheScan) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937 rng(11);
  for (std::uint32_t max : {0u, 1u, 2u, 3u, 7u, 50u, 1000u}) {
    for (std::uint32_t spread : {5u, 60u, 3000u}) {
      std::vector<V2> scanned;
      std::vector<V2> reached;
      V2_ReachSearcher searcher(&reached, max);
      for (int i = 0; i < 6000; ++i) {
        const std::uint32_t r = rng() % spread;
        const V2 q = r == 1 ? V2(nan, 0) : V2(double(r), rng() % 2 == 0 ? 0.0 : -0.0);
        ASSERT_EQ(searcher.Search_Add(q), V2_Search_Add(&scanned, q, max))
            << max << " " << spread << " " << i;
      }
    }
  }
}

// Entries already in the list, repeats among them, count as if searched in.
TEST(VectorSearchTest, ReachSearcherIndexesTheListItStartsWith) {
  const std::vector<V2> start = {{1, 0}, {2, 0}, {1, 0}, {3, 0}, {4, 0}, {2, 0}, {5, 0}};
  for (std::uint32_t max : {1u, 2u, 3u, 100u}) {
    std::vector<V2> scanned = start;
    std::vector<V2> reached = start;
    V2_ReachSearcher searcher(&reached, max);
    for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 1.0, 2.0}) {
      ASSERT_EQ(searcher.Search_Add(V2(v, 0)), V2_Search_Add(&scanned, V2(v, 0), max)) << max;
    }
  }
}

TEST(VectorSearchTest, RotateIsExactOnQuarterTurns) {
  const double h = std::numbers::pi / 2;
  struct Case {
    V3 rot;
    V3 in;
    V3 out;
  };
  const Case cases[] = {
      {{h, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, 0, h}, {1, 0, 0}, {0, 1, 0}},
      {{h, 0, 0}, {1, 2, 3}, {1, -3, 2}},
      {{-h, 0, 0}, {1, 2, 3}, {1, 3, -2}},
      {{0, h, 0}, {1, 0, 0}, {0, 0, -1}},
      // x first, then y: (0, 1, 0) -> (0, 0, 1) -> (1, 0, 0)
      {{h, h, 0}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<V3> r = V3_Rotate({c.in}, c.rot);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0], c.out) << r[0].x << " " << r[0].y << " " << r[0].z;
  }
  EXPECT_EQ(V3_Rotate({V3(1, 2, 3)}, V3(0, 0, 0))[0], V3(1, 2, 3));
}

TEST(VectorSearchTest, TurnAllTurnsEveryPointAsOneTurnDoes) {
  // A list long enough to be shared out among threads, and a short one.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
  const V3_Turn turn(V3(0.3, -1.1, 2.5));
  const int before = omp_get_max_threads();
  for (const std::size_t n : {std::size_t(5), std::size_t(100000)}) {
    std::vector<V3> points(n);
    for (V3& p : points) p = V3(coordinate(random), coordinate(random), coordinate(random));
    for (const int threads : {1, 4}) {
      SCOPED_TRACE(testing::Message() << n << " points on " << threads << " threads");
      omp_set_num_threads(threads);
      std::vector<V3> turned = points;
      turn.TurnAll(&turned);
      ASSERT_EQ(turned.size(), n);
      for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(turned[i], turn(points[i])) << i;
    }
  }
  omp_set_num_threads(before);
}

TEST(VectorSearchTest, ScaleReversesMirroredListsOnlyWhenAsked) {
  const std::vector<V3> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  EXPECT_EQ(V3_Scale(tri, V3(-1, 1, 1), true), (std::vector<V3>{{0, 1, 0}, {-1, 0, 0}, {0, 0, 0}}));
  EXPECT_EQ(V3_Scale(tri, V3(-1, 1, 1), false),
            (std::vector<V3>{{0, 0, 0}, {-1, 0, 0}, {0, 1, 0}}));
  EXPECT_EQ(V3_Scale(tri, V3(-1, -1, 1), true),
            (std::vector<V3>{{0, 0, 0}, {-1, 0, 0}, {0, -1, 0}}));
}

}  // namespace
