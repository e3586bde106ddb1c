/*
 * Checks PolyCorners against a std::vector holding the same corners. Built and RefOf make the two
 * sides from the same corner numbers, a step is applied to both, and Same compares size and
 * content. The sizes cover lists stored inside the object as well as ones that have spilled to
 * separate storage.
 */
#include "geometry/poly_corners.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using C = Vector3<std::int32_t>;
using Ref = std::vector<C>;

// Different numbers give different corners, so a lost or swapped one shows: number 2 is (2, -2,
// 14).
C CornerNo(int i) { return {i, -i, i * 7}; }

Ref RefOf(int n) {
  Ref r;
  for (int i = 0; i < n; ++i) r.push_back(CornerNo(i));
  return r;
}

PolyCorners Built(int n) {
  PolyCorners p;
  for (int i = 0; i < n; ++i) p.push_back(CornerNo(i));
  return p;
}

bool Same(const PolyCorners& p, const Ref& r) {
  // The size test must come first: this form of std::equal reads as many corners from r as p has
  // and would run past the end of a shorter r.
  return p.size() == r.size() && std::equal(p.begin(), p.end(), r.begin());
}

// Every operation on lists that stay inline, end inline, cross the inline
// limit or start spilled, against std::vector's results.
TEST(PolyCorners, OperationsAgreeWithVectorAcrossTheInlineLimit) {
  for (int n = 0; n <= 9; ++n) {
    SCOPED_TRACE(n);
    const PolyCorners p = Built(n);
    const Ref r = RefOf(n);
    EXPECT_TRUE(Same(p, r));
    EXPECT_EQ(p.capacity() >= std::size_t(n), true);
    EXPECT_TRUE(Same(PolyCorners(r.begin(), r.end()), r));

    PolyCorners copy = p;
    EXPECT_TRUE(copy == p);
    PolyCorners moved = std::move(copy);
    EXPECT_TRUE(Same(moved, r));
    EXPECT_TRUE(copy.empty());  // NOLINT: a moved-from list is empty, as a vector is
    copy.push_back(CornerNo(99));
    EXPECT_TRUE(Same(copy, Ref{CornerNo(99)}));

    // Assignment in every direction between an inline and a spilled list.
    for (int m : {0, 2, 3, 4, 12}) {
      PolyCorners to = Built(m);
      to = p;
      EXPECT_TRUE(Same(to, r));
      PolyCorners from = Built(m);
      to = std::move(from);
      EXPECT_TRUE(Same(to, RefOf(m)));
      // Self-assignment must not clear or release the corners before they are copied.
      to = to;
      EXPECT_TRUE(Same(to, RefOf(m)));
    }

    for (int to : {0, 1, 3, 4, 11}) {
      PolyCorners q = p;
      Ref s = r;
      q.resize(std::size_t(to));
      s.resize(std::size_t(to));
      EXPECT_TRUE(Same(q, s));
      q.resize(std::size_t(to) + 2, CornerNo(5));
      s.resize(std::size_t(to) + 2, CornerNo(5));
      EXPECT_TRUE(Same(q, s));
    }
  }
}

TEST(PolyCorners, TriangleStaysInsideTheObject) {
  PolyCorners t = {CornerNo(1), CornerNo(2), CornerNo(3)};
  const char* self = reinterpret_cast<const char*>(&t);
  EXPECT_TRUE(reinterpret_cast<const char*>(t.data()) >= self &&
              reinterpret_cast<const char*>(t.data() + 3) <= self + sizeof t);
  EXPECT_EQ(t.capacity(), PolyCorners::kInline);
  t.push_back(CornerNo(4));
  EXPECT_GE(t.capacity(), 4u);
  EXPECT_TRUE(Same(t, Ref{CornerNo(1), CornerNo(2), CornerNo(3), CornerNo(4)}));
  // Room is kept as a vector keeps it, and reserve keeps the corners.
  t.clear();
  EXPECT_TRUE(t.empty());
  EXPECT_GE(t.capacity(), 4u);
  PolyCorners r = Built(2);
  r.reserve(40);
  EXPECT_GE(r.capacity(), 40u);
  EXPECT_TRUE(Same(r, RefOf(2)));
}

TEST(PolyCorners, AppendingOwnCornerWhenFull) {
  for (int n : {3, 6}) {
    PolyCorners p = Built(n);
    p.resize(p.capacity());
    Ref r(p.begin(), p.end());
    // The list is full, so it has to move to new storage while the argument still refers to a
    // corner in the old one; the value must be taken before the old storage is given up.
    p.push_back(p[0]);
    p.emplace_back(p.back().x, p[1].y, 5);
    r.push_back(r[0]);
    r.emplace_back(r.back().x, r[1].y, 5);
    EXPECT_TRUE(Same(p, r));
  }
}

TEST(PolyCorners, EqualityLooksAtCornersOnly) {
  PolyCorners spilled = Built(5);
  spilled.resize(2);
  EXPECT_TRUE(spilled == Built(2));
  EXPECT_FALSE(Built(2) == Built(3));
  EXPECT_FALSE(Built(3) == PolyCorners({CornerNo(0), CornerNo(1), CornerNo(7)}));
  // Parentheses give a count of default corners, braces the corners themselves.
  EXPECT_TRUE(PolyCorners(2) == PolyCorners({C(), C()}));
}

}  // namespace
