#include "geometry/point_array.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/tick.h"
#include "settings/env.h"

namespace {

// ---------------------------------------------------------------------------
// Grow and scratch rules, the same for the four arrays.

template <typename A>
struct ArrayTraits;
template <>
struct ArrayTraits<P2A> {
  using X = P2;
  static X Make(int v) { return {double(v), double(v) + 0.5}; }
};
template <>
struct ArrayTraits<P3A> {
  using X = P3;
  static X Make(int v) { return {double(v), double(v) + 0.5, -double(v)}; }
};
template <>
struct ArrayTraits<Pi2A> {
  using X = Pi2;
  static X Make(int v) { return {v, v + 1}; }
};
template <>
struct ArrayTraits<Pi3A> {
  using X = Pi3;
  static X Make(int v) { return {v, v + 1, -v}; }
};

template <typename A>
class GrowAndScratch : public testing::Test {};
using ArrayTypes = testing::Types<P2A, P3A, Pi2A, Pi3A>;
TYPED_TEST_SUITE(GrowAndScratch, ArrayTypes);

TYPED_TEST(GrowAndScratch, IndexedWritesGrowOrThrow) {
  using T = ArrayTraits<TypeParam>;
  using X = typename T::X;
  struct Case {
    int growBy;      // -1: default constructor
    int writeIndex;  // written through operator[]
    bool throws;
    int sizeAfter;
  };
  const Case cases[] = {
      {-1, 5, false, 6}, {10, 5, false, 6}, {1, 0, false, 1}, {0, 5, true, 0}, {0, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "growBy " << c.growBy << " index " << c.writeIndex);
    TypeParam a = c.growBy < 0 ? TypeParam() : TypeParam(0, c.growBy);
    if (c.throws) {
      EXPECT_THROW(a[c.writeIndex] = T::Make(7), std::invalid_argument);
    } else {
      a[c.writeIndex] = T::Make(7);
    }
    ASSERT_EQ(a.GetSize(), c.sizeAfter);
    for (int i = 0; i < c.sizeAfter; ++i) {
      EXPECT_EQ(X(a[i]), i == c.writeIndex ? T::Make(7) : X()) << i;
    }
  }
}

TYPED_TEST(GrowAndScratch, NegativeIndexesUseOneScratchElement) {
  using T = ArrayTraits<TypeParam>;
  using X = typename T::X;
  TypeParam a;
  a.Add(T::Make(1));
  a[-1] = T::Make(9);
  EXPECT_EQ(a.GetSize(), 1);
  EXPECT_EQ(a.GetAt(0), T::Make(1));
  // The scratch element is shared by all arrays of the type and keeps its value.
  TypeParam other(0, 0);
  EXPECT_EQ(X(other[-5]), T::Make(9));
  other[-5] = X();
  // Reads through a const array never see it.
  const TypeParam& ca = a;
  EXPECT_EQ(ca[-1], X());
  EXPECT_EQ(ca[1], X());
  EXPECT_THROW(a.GetAt(-1), std::invalid_argument);
  EXPECT_THROW(a.GetAt(1), std::invalid_argument);
}

TYPED_TEST(GrowAndScratch, SetAtAddAndCopies) {
  using T = ArrayTraits<TypeParam>;
  using X = typename T::X;
  TypeParam a(0, 0);  // auto-grow off: SetAt still grows
  EXPECT_EQ(a.SetAt(2, T::Make(2)), 1);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a.SetAt(-1, T::Make(3)), 0);
  EXPECT_EQ(a.GetSize(), 3);
  EXPECT_EQ(a.Add(T::Make(4)), 3);
  EXPECT_EQ(a.AddPoint(T::Make(5)), 4);
  EXPECT_FALSE(a.GetAutoGrow());
  TypeParam copy(a);
  EXPECT_FALSE(copy.GetAutoGrow());
  EXPECT_EQ(copy.GetSize(), 5);
  EXPECT_EQ(copy.GetAt(4), T::Make(5));
  TypeParam assigned;
  assigned = a;
  EXPECT_THROW(assigned[9] = X(), std::invalid_argument);
  assigned.Clear();
  EXPECT_EQ(assigned.GetCount(), 0);
  EXPECT_EQ(TypeParam(4, 10).GetSize(), 4);
  EXPECT_TRUE(TypeParam(4, 10).GetAutoGrow());
}

// ---------------------------------------------------------------------------
// P3A::Search against the plain scan it replaces.

// The scan of the window, as the positions were searched before the index.
struct ScanSearch {
  bool backward = true;
  int Search(const std::vector<P3>& pts, const P3& p, int limit) {
    const int count = int(pts.size());
    const int start = (limit >= 0 && limit < count) ? count - limit : 0;
    if (backward) {
      for (int i = count - 1; i >= start; --i) {
        if (pts[std::size_t(i)] == p) {
          if (i < count / 2) backward = false;
          return i;
        }
      }
    } else {
      for (int i = start; i < count; ++i) {
        if (pts[std::size_t(i)] == p) {
          if (i > count / 2) backward = true;
          return i;
        }
      }
    }
    return -1;
  }
};

int ScanBothEnds(const std::vector<P3>& pts, const P3& pos, std::uint32_t max) {
  const std::int64_t count = std::int64_t(pts.size());
  for (std::int64_t i = 0; i < count && i < std::int64_t(max); ++i) {
    if (pts[std::size_t(i)] == pos) return int(i);
    const std::int64_t j = count - 1 - i;
    if (i >= j) break;
    if (pts[std::size_t(j)] == pos) return int(j);
  }
  return -1;
}

int g_limit = -1;
int ReadLimit() { return g_limit; }

// Installs the limit reader and a tick that moves 11 seconds per reading, so
// that every search reads the limit again.
class SearchFixture : public testing::Test {
 protected:
  // The tick keeps rising across tests, so that no test sees a limit read
  // by the one before.
  SearchFixture() : m_tick([] { return s_now += 11000; }) {
    P3A_SetMaxSearchReader(&ReadLimit);
    g_limit = -1;
    P3A_SetSearchBackward(true);
  }
  ~SearchFixture() override { P3A_SetMaxSearchReader(nullptr); }

  static inline std::uint32_t s_now = 0;
  platform::ScopedTickSource m_tick;
};

std::vector<P3> Values(const P3A& a) {
  return std::vector<P3>(a.GetData(), a.GetData() + a.GetSize());
}

using SearchByIndex = SearchFixture;

TEST_F(SearchByIndex, SameHitsAsThePlainScanOnRandomEdits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Few distinct values, so that equal positions repeat; -0.0 equals 0.0,
  // neighbours closer than the tolerance are different, NaN equals nothing.
  const double coords[] = {0.0, -0.0, 1.0, 1.0 + 1e-9, std::nextafter(1.0, 2.0), -3.5, nan};
  std::mt19937 rng(12345);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  auto randomPoint = [&] {
    const int n = int(std::size(coords));
    return P3(coords[pick(n)], coords[pick(n - 1)], coords[pick(n - 1)]);
  };
  const int limits[] = {-1, 0, 1, 3, 10, 50, 1000};
  int hits = 0;
  int forwardHits = 0;
  for (int round = 0; round < 40; ++round) {
    P3A a;
    ScanSearch ref;
    ref.backward = P3A_SearchBackward();
    for (int step = 0; step < 400; ++step) {
      const int op = pick(100);
      if (op < 30) {
        a.Add(randomPoint());
      } else if (op < 40 && a.GetSize() > 0) {
        a.SetAt(pick(a.GetSize()), randomPoint());
      } else if (op < 45) {
        a[a.GetSize() + pick(3)] = randomPoint();  // grows with zeros
      } else if (op < 48) {
        a.SetSize(pick(a.GetSize() + 5));
      } else if (op < 50) {
        const int i = pick(a.GetSize() + 1);
        P3A::Ref r = a[i];
        r = randomPoint();
      } else if (op < 51) {
        a.Move(P3(0, 0, 0));
        a.Inverse(Pi3(0, 1, 0), 1);  // values and order change
      } else if (op < 52) {
        a = P3A(a);
      } else {
        g_limit = limits[pick(int(std::size(limits)))];
        const P3 p = pick(4) == 0 ? randomPoint() : a[pick(a.GetSize() + 1)];
        const bool forward = !ref.backward;
        const int expected = ref.Search(Values(a), p, g_limit);
        hits += expected >= 0;
        forwardHits += forward && expected >= 0;
        ASSERT_EQ(a.Search(p), expected) << "round " << round << " step " << step;
        ASSERT_EQ(P3A_SearchBackward(), ref.backward);
      }
    }
  }
  EXPECT_GT(hits, 1000);
  EXPECT_GT(forwardHits, 100);
}

// A large array, whose index keeps a table of recent positions: the hits
// stay those of the scan while values are written over, repeated and
// removed. Searches compare against the scan only now and then, as the
// scan is slow at this size.
TEST_F(SearchByIndex, LargeArraysKeepTheScansHits) {
  std::mt19937 rng(99);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  P3A a;
  for (int i = 0; i < 40000; ++i) a.Add(P3(i, i % 7, 0));
  ScanSearch ref;
  ref.backward = P3A_SearchBackward();
  for (int step = 0; step < 3000; ++step) {
    const int op = pick(100);
    if (op < 20) {
      a.Add(P3(pick(50000), pick(7), 0));  // sometimes a second copy
    } else if (op < 25) {
      a.SetAt(pick(a.GetSize()), P3(pick(50000), pick(7), 0));
    } else if (op < 27) {
      a.SetSize(a.GetSize() - pick(20));
    } else {
      const P3 p = pick(3) == 0 ? P3(pick(50000), pick(7), 0) : P3(a[pick(a.GetSize())]);
      const int got = a.Search(p);
      if (step % 10 == 0) {
        ASSERT_EQ(got, ref.Search(Values(a), p, -1)) << step;
      } else {
        ref.backward = P3A_SearchBackward();
      }
    }
  }
}

// A large grid of distinct positions walked along rows and columns, as
// readers of grids and strips of faces look them up, with a window and with
// positions written over now and then: the index answers such runs from the
// positions it found last, and its hits must stay those of the scan.
TEST_F(SearchByIndex, GridWalksKeepTheScansHits) {
  constexpr int kSide = 200;
  P3A a;
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) a.Add(P3(i, j, 0));
  }
  std::mt19937 rng(7);
  auto pick = [&](int n) { return int(rng() % unsigned(n)); };
  ScanSearch ref;
  ref.backward = P3A_SearchBackward();
  auto at = [](bool row, int line, int k) { return row ? P3(k, line, 0) : P3(line, k, 0); };
  for (int step = 0; step < 1500; ++step) {
    g_limit = step % 3 == 0 ? 30000 : -1;
    const int line = step / 20 % kSide;
    const int k = step % 20;
    const bool row = step / 400 % 2 == 0;
    if (step % 25 == 24) {
      // A position takes a value the walk meets next (now twice) or a new one.
      const P3 v = pick(3) != 0 ? at(row, line, k + 1) : P3(pick(kSide), kSide + step, 0);
      a.SetAt(pick(a.GetSize()), v);
    }
    const P3 p = at(row, line, k);
    ASSERT_EQ(a.Search(p), ref.Search(Values(a), p, g_limit)) << step;
  }
}

TEST_F(SearchByIndex, BothEndsSearchMatchesTheScan) {
  std::mt19937 rng(99);
  const std::uint32_t maxes[] = {0, 1, 2, 3, 5, 17, 0xFFFFFFFFu};
  for (int round = 0; round < 300; ++round) {
    P3A a;
    const int n = int(rng() % 40);
    for (int i = 0; i < n; ++i) a.Add(P3(double(rng() % 6), rng() % 2 ? 0.0 : -0.0, 1));
    const std::vector<P3> v = Values(a);
    for (std::uint32_t max : maxes) {
      for (int k = 0; k < 7; ++k) {
        const P3 p(double(k), 0.0, 1);
        ASSERT_EQ(P3A_Search(a, p, max), ScanBothEnds(v, p, max)) << n << " " << max << " " << k;
      }
    }
  }
}

TEST_F(SearchByIndex, BothEndsLooksAtAlternateEnds) {
  P3A a;
  for (int i = 0; i < 10; ++i) a.Add(P3(i, 0, 0));
  struct Case {
    int value;
    int found;
  };
  // With max 2 only indices 0, 9, 1 and 8 are looked at.
  const Case cases[] = {{0, 0}, {9, 9}, {1, 1}, {8, 8}, {2, -1}, {7, -1}, {5, -1}};
  for (const Case& c : cases) EXPECT_EQ(P3A_Search(a, P3(c.value, 0, 0), 2), c.found) << c.value;
  // Equal values at both ends: the back end is compared in the first step.
  P3A b;
  b.Add(P3(0, 0, 0));
  b.Add(P3(1, 2, 3));
  b.Add(P3(1, 2, 3));
  EXPECT_EQ(P3A_Search(b, P3(1, 2, 3), 100), 2);
  EXPECT_EQ(P3A_Search(P3A(), P3(), 100), -1);
}

TEST_F(SearchByIndex, WindowOfTheNewestPositions) {
  P3A a;
  for (int i = 0; i < 1000; ++i) a.Add(P3(i, 0, 0));
  struct Case {
    int limit;
    int value;
    int found;
  };
  const Case cases[] = {
      {100, 900, 900}, {100, 999, 999}, {100, 899, -1}, {100, 5, -1},
      {-1, 5, 5},      {1000, 5, 5},    {5000, 0, 0},   {0, 999, -1},
  };
  for (const Case& c : cases) {
    g_limit = c.limit;
    P3A_SetSearchBackward(true);
    EXPECT_EQ(a.Search(P3(c.value, 0, 0)), c.found) << c.limit << " " << c.value;
  }
}

TEST_F(SearchByIndex, LimitFromTheSuiteSettings) {
  Env env(Profile::GetReg_Common().c_str());
  ASSERT_NE(env.SetInt(L"Parts", L"P3A::Search__MaxSearch", 100), 0);
  P3A_SetMaxSearchReader(nullptr);
  P3A a;
  for (int i = 0; i < 1000; ++i) a.Add(P3(i, 0, 0));
  EXPECT_EQ(a.Search(P3(5, 0, 0)), -1);
  EXPECT_EQ(a.Search(P3(950, 0, 0)), 950);
  ASSERT_NE(env.SetInt(L"Parts", L"P3A::Search__MaxSearch", -1), 0);
  EXPECT_EQ(a.Search(P3(5, 0, 0)), 5);
}

TEST_F(SearchByIndex, DirectionFollowsTheHits) {
  P3A a;
  for (int i = 0; i < 1000; ++i) a.Add(P3(i % 500, 0, 0));  // every value twice
  EXPECT_EQ(a.Search(P3(10, 0, 0)), 510);                   // backward: the later copy
  EXPECT_TRUE(P3A_SearchBackward());
  P3A b;
  for (int i = 0; i < 1000; ++i) b.Add(P3(i, 0, 0));
  EXPECT_EQ(b.Search(P3(10, 0, 0)), 10);  // backward hit in the lower half
  EXPECT_FALSE(P3A_SearchBackward());
  EXPECT_EQ(a.Search(P3(10, 0, 0)), 10);  // now forward: the earlier copy
  EXPECT_FALSE(P3A_SearchBackward());
  EXPECT_EQ(b.Search(P3(900, 0, 0)), 900);
  EXPECT_TRUE(P3A_SearchBackward());
}

TEST_F(SearchByIndex, SignedZeroAndNaN) {
  P3A a;
  a.Add(P3(-0.0, 0.0, -0.0));
  a.Add(P3(std::numeric_limits<double>::quiet_NaN(), 0, 0));
  EXPECT_EQ(a.Search(P3(0.0, -0.0, 0.0)), 0);
  EXPECT_EQ(a.Search(a[1]), -1);
  EXPECT_EQ(a.Search(P3(1e-300, 0, 0)), -1);
}

TEST_F(SearchByIndex, DistinctWithoutEqualPositionsOrNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<P3> points;
    bool distinct;
  };
  const Case cases[] = {
      {{}, true},
      {{P3(0, 0, 0), P3(1, 0, 0), P3(0, 1e-300, 0)}, true},
      {{P3(0, 0, 0), P3(1, 0, 0), P3(0, 0, 0)}, false},
      {{P3(0, 0, 0), P3(-0.0, 0, 0)}, false},  // equal under ==
      {{P3(0, 0, 0), P3(nan, 0, 0)}, false},
  };
  for (const Case& c : cases) {
    P3A a;
    for (const P3& p : c.points) a.Add(p);
    EXPECT_EQ(a.IsDistinct(), c.distinct) << c.points.size();
    if (!a.IsDistinct() || c.points.empty()) continue;
    a[1] = c.points[0];  // a write that makes two equal after the index was built
    EXPECT_FALSE(a.IsDistinct());
    a[1] = P3(7, 7, 7);
    EXPECT_TRUE(a.IsDistinct());
  }
}

TEST_F(SearchByIndex, WritesAfterASearchKeepTheIndexRight) {
  P3A a;
  a.Add(P3(1, 1, 1));
  a.Add(P3(2, 2, 2));
  EXPECT_EQ(a.Search(P3(2, 2, 2)), 1);
  a[1] = P3(3, 3, 3);
  EXPECT_EQ(a.Search(P3(2, 2, 2)), -1);
  EXPECT_EQ(a.Search(P3(3, 3, 3)), 1);
  a[4] = P3(2, 2, 2);  // grows with zeros at 2 and 3
  EXPECT_EQ(a.Search(P3(2, 2, 2)), 4);
  EXPECT_EQ(a.Search(P3()), 3);
  a.Move(P3(1, 0, 0));
  EXPECT_EQ(a.Search(P3(3, 2, 2)), 4);
  a.SetSize(2);
  EXPECT_EQ(a.Search(P3(3, 2, 2)), -1);
  // A moved array keeps no index of the storage it left.
  P3A moved(std::move(a));
  EXPECT_EQ(moved.Search(P3(4, 3, 3)), 1);
  a = P3A();
  a.Add(P3(4, 3, 3));
  EXPECT_EQ(a.Search(P3(4, 3, 3)), 0);
  moved = std::move(a);
  EXPECT_EQ(moved.Search(P3(4, 3, 3)), 0);
  EXPECT_EQ(moved.Search(P3(2, 1, 1)), -1);
}

// Searches from several threads while another thread appends: the drawing
// model merges positions from parallel loops. Position 0 is always there, so
// every search must find it, also while the index grows.
TEST_F(SearchByIndex, SearchesStayRightWhileAnotherThreadAppends) {
  platform::ScopedTickSource still([] { return 0u; });
  P3A a;
  a.Add(P3(-1, -1, -1));
  ASSERT_EQ(a.Search(P3(-1, -1, -1)), 0);  // the index now exists
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!done.load()) {
        if (a.Search(P3(-1, -1, -1)) != 0) wrong.fetch_add(1);
      }
    });
  }
  for (int i = 0; i < 300000; ++i) a.Add(P3(i, 0, 0));
  done.store(true);
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(a.Search(P3(299999, 0, 0)), 300000);
}

// Threads that add the same points at once get one position per point.
TEST_F(SearchByIndex, SearchAddFromSeveralThreadsAddsEachPointOnce) {
  platform::ScopedTickSource still([] { return 0u; });
  constexpr int kPoints = 20000;
  P3A a;
  std::vector<std::uint8_t> added(kPoints * 4, 0);
  std::vector<std::thread> adders;
  for (int t = 0; t < 4; ++t) {
    adders.emplace_back([&, t] {
      for (int i = 0; i < kPoints; ++i) {
        const int v = (t % 2 == 0) ? i : kPoints - 1 - i;
        a.Search_Add(P3(v, 0, 0), [&](int number) { added[std::size_t(number)] += 1; });
      }
    });
  }
  for (std::thread& t : adders) t.join();
  ASSERT_EQ(a.GetCount(), kPoints);
  for (int n = 0; n < kPoints; ++n) EXPECT_EQ(added[std::size_t(n)], 1) << n;
  std::vector<P3> sorted = Values(a);
  std::sort(sorted.begin(), sorted.end(), [](const P3& l, const P3& r) { return l.x < r.x; });
  for (int i = 0; i < kPoints; ++i) ASSERT_EQ(sorted[std::size_t(i)], P3(i, 0, 0));
}

// ---------------------------------------------------------------------------
// Geometric operations

TEST(PointArrayOps, InverseMirrorsAndKeepsFaceOrientation) {
  struct Case {
    Pi3 inv;
    int isFace;
    std::vector<P3> expected;
  };
  const Case cases[] = {
      {{1, 0, 0}, 1, {{-3, 0, 0}, {-2, 1, 0}, {-1, 2, 3}}},
      {{1, 1, 0}, 1, {{-1, -2, 3}, {-2, -1, 0}, {-3, -0.0, 0}}},
      {{1, 0, 0}, 0, {{-1, 2, 3}, {-2, 1, 0}, {-3, 0, 0}}},
      {{0, 0, 7}, 1, {{3, 0, -0.0}, {2, 1, -0.0}, {1, 2, -3}}},
      {{1, -1, 1}, 1, {{-3, -0.0, -0.0}, {-2, -1, -0.0}, {-1, -2, -3}}},
      {{0, 0, 0}, 1, {{1, 2, 3}, {2, 1, 0}, {3, 0, 0}}},
  };
  for (const Case& c : cases) {
    P3A a;
    a.Add(P3(1, 2, 3));
    a.Add(P3(2, 1, 0));
    a.Add(P3(3, 0, 0));
    EXPECT_EQ(a.Inverse(c.inv, c.isFace), 1);
    EXPECT_EQ(Values(a), c.expected) << c.inv.x << c.inv.y << c.inv.z;
  }
  P2A b;
  b.Add(P2(1, 2));
  b.Add(P2(3, 4));
  b.Inverse(Pi2(0, 1), 1);
  EXPECT_EQ(b[0], P2(3, -4));
  EXPECT_EQ(b[1], P2(1, -2));
}

TEST(PointArrayOps, RotateMoveExtentAndNormal) {
  P2A a;
  a.Add(P2(1, 0));
  a.Add(P2(0, 2));
  a.Rotate(std::numbers::pi / 2);
  EXPECT_EQ(a[0], P2(0, 1));
  EXPECT_EQ(a[1], P2(-2, 0));
  a.Move(P2(1, 1));
  a.Zoom(P2(2, 3));
  EXPECT_EQ(a.GetExtent(), R4(-2, 3, 2, 6));
  EXPECT_EQ(P2A().GetExtent(), R4());

  P3A b;
  b.Add(P3(1, 0, 0));
  b.Add(P3(0, 1, 0));
  b.Rotate(P3(0, 0, std::numbers::pi / 2));
  EXPECT_EQ(b[0], P3(0, 1, 0));
  EXPECT_EQ(b[1], P3(-1, 0, 0));
  b.Rotate(P3(std::numbers::pi / 2, 0, 0));
  EXPECT_EQ(b[0], P3(0, 0, 1));
  b.Move(P3(0, 0, 1));
  EXPECT_EQ(b.GetExtent(), E6(P3(-1, 0, 1), P3(0, 0, 2)));
  EXPECT_EQ(P3A().GetExtent(), E6());

  P3A square;
  for (const P3& p : {P3(0, 0, 0), P3(2, 0, 0), P3(2, 2, 0), P3(0, 2, 0)}) square.Add(p);
  EXPECT_EQ(square.GetFaceNormal(), P3(0, 0, 8));
  EXPECT_EQ(P3A().GetFaceNormal(), P3());

  P3 buf[2] = {P3(1, 1, 1), P3(2, 2, 2)};
  EXPECT_EQ(P3_Move(buf, 0, P3(1, 0, 0)), 0);
  EXPECT_EQ(P3_Rotate(buf, -1, P3(1, 0, 0)), 0);
  EXPECT_EQ(P3_Inverse(buf, 0, Pi3(1, 0, 0), 0), 0);
  EXPECT_EQ(P3_Move(buf, 2, P3()), 1);
  EXPECT_EQ(P3_Move(buf, 2, P3(1, 0, 0)), 1);
  EXPECT_EQ(buf[1], P3(3, 2, 2));
  EXPECT_EQ(P3_GetExtent(buf, 0), E6());
}

TEST(PointArrayOps, MakeArcPoints) {
  P2A a;
  a.Add(P2(7, 7));  // kept; the arc follows
  a.MakeArc(P2(0, 0), P2(1, 0), P2(0, 1), -1);
  ASSERT_EQ(a.GetSize(), 1 + 21);
  EXPECT_EQ(a[1], P2(1, 0));
  EXPECT_EQ(a[2], P2(1, 0));
  EXPECT_EQ(a[a.GetSize() - 2], P2(0, 1));  // 90 degrees, snapped exactly
  EXPECT_EQ(a[a.GetSize() - 1], P2(0, 1));
  for (int i = 1; i < a.GetSize(); ++i) EXPECT_NEAR(a[i].Distance(), 1.0, 1e-12);

  struct Case {
    P2 as, ae;
    double step;
    int points;
  };
  const Case cases[] = {
      {{2, 0}, {2, 0}, -1, 1 + 73 + 1},  // full circle in 5 degree steps
      {{1, 0}, {0, 1}, 30, 1 + 4 + 1},
      {{1, 0}, {0, 1}, 0, 1 + 19 + 1},                            // 0 chooses the step as -1 does
      {{0, 1}, {1, 0}, -1, 1 + 55 + 1},                           // 270 degrees counter-clockwise
      {{1, 0}, {std::cos(0.07), std::sin(0.07)}, -1, 1 + 6 + 1},  // sweep below 5 degrees
  };
  for (const Case& c : cases) {
    P2A arc;
    EXPECT_EQ(arc.MakeArc(P2(), c.as, c.ae, c.step), 1);
    EXPECT_EQ(arc.GetSize(), c.points) << c.ae.x << ", " << c.ae.y << " step " << c.step;
  }
}

P2A Outline(std::initializer_list<P2> pts) {
  P2A a;
  for (const P2& p : pts) a.Add(p);
  return a;
}

TEST(PointArrayOps, CrossPointNearestToTheStart) {
  const P2A square = Outline({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  P2 x;
  EXPECT_EQ(square.GetCrossPoint(P2(-1, 2), P2(5, 2), &x), 1);
  EXPECT_EQ(x, P2(0, 2));
  EXPECT_EQ(square.GetCrossPoint(P2(5, 2), P2(-1, 2), &x), 1);
  EXPECT_EQ(x, P2(4, 2));
  // The closing side (0, 4)-(0, 0) counts.
  EXPECT_EQ(square.GetCrossPoint(P2(-1, 1), P2(1, 1), &x), 1);
  EXPECT_EQ(x, P2(0, 1));
  EXPECT_EQ(square.GetCrossPoint(P2(1, 1), P2(2, 2), &x), 0);
  EXPECT_EQ(x, P2(2, 2));
  EXPECT_EQ(P2A().GetCrossPoint(P2(1, 1), P2(2, 2), &x), 0);
}

TEST(PointArrayOps, InConvexAndInsideTriangle) {
  const P2A tri = Outline({{0, 0}, {4, 0}, {0, 4}});
  struct Case {
    P2 p;
    int in;
  };
  const Case cases[] = {
      {{1, 1}, 1}, {{0, 0}, 1}, {{4, 0}, 1}, {{2, 2}, 1},
      {{0, 2}, 1}, {{3, 3}, 0}, {{5, 0}, 0}, {{-1, 1}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(tri.InConvex(c.p), c.in) << c.p.x << ", " << c.p.y;
  EXPECT_EQ(Outline({{0, 0}, {4, 0}}).InConvex(P2(1, 0)), 0);
  // A concave outline answers for its fan about the first point.
  const P2A dart = Outline({{0, 0}, {4, 1}, {1, 1}, {1, 4}});
  EXPECT_EQ(dart.InConvex(P2(1.5, 1.5)), 0);
  EXPECT_EQ(dart.InConvex(P2(2, 0.9)), 1);

  const P2 a(0, 0), b(4, 0), c(0, 4);
  EXPECT_EQ(InsideTriangle(P2(1, 1), a, b, c), 1);
  EXPECT_EQ(InsideTriangle(P2(1, 1), a, c, b), 1);  // either orientation
  EXPECT_EQ(InsideTriangle(P2(2, 0), a, b, c), 0);  // on a side
  EXPECT_EQ(InsideTriangle(a, a, b, c), 0);
  EXPECT_EQ(InsideTriangle(P2(1, 1), a, a, c), 0);
  EXPECT_EQ(InsideTriangle(P2(1, 1), a, P2(1, 1) * 2, P2(3, 3)), 0);  // no area
}

}  // namespace
