#include "geometry/exact_index.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace {

using Key = std::vector<double>;

// The number a plain scan of the distinct keys gives, or -1.
std::int32_t ScanNumber(const std::vector<Key>& keys, const Key& k) {
  if (HasNaN(k)) return -1;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == k) return std::int32_t(i);
  }
  return -1;
}

TEST(ExactTable, KeysEqualAsDoubleEqualityDoes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ExactTable t(3);
  EXPECT_EQ(t.Insert(Key{0.0, 1.0, 2.0}), 0);
  EXPECT_EQ(t.Find(Key{-0.0, 1.0, 2.0}), 0);
  EXPECT_EQ(t.Insert(Key{-0.0, 1.0, 2.0}), 0);
  EXPECT_EQ(t.Insert(Key{1.0, nan, 2.0}), -1);
  EXPECT_EQ(t.Find(Key{1.0, nan, 2.0}), -1);
  EXPECT_EQ(t.Erase(Key{1.0, nan, 2.0}), -1);
  EXPECT_EQ(t.Size(), 1);
  EXPECT_EQ(t.Erase(Key{0.0, 1.0, 3.0}), -1);
  EXPECT_EQ(t.Erase(Key{0.0, 1.0, -2.0 * -1.0}), 0);
  EXPECT_EQ(t.Size(), 0);
}

// Inserts and erases on few distinct values, so that probe runs collide and
// the last key keeps moving into erased numbers; a plain list does the same
// renumbering and must agree on every number. Halfway, room is reserved
// for many more keys, which rehashes the ones there.
TEST(ExactTable, InsertsAndErasesMatchAPlainList) {
  for (std::size_t width : {2u, 3u, 8u}) {
    std::mt19937 rng{static_cast<unsigned>(width)};
    std::uniform_int_distribution<int> coord(-3, 3);
    ExactTable t(width);
    std::vector<Key> keys;
    for (int step = 0; step < 20000; ++step) {
      if (step == 10000) t.Reserve(5000);
      Key k(width);
      for (double& d : k) d = coord(rng) == 3 ? -0.0 : coord(rng) * 0.5;
      const std::int32_t expect = ScanNumber(keys, k);
      if (rng() % 3 == 0) {
        ASSERT_EQ(t.Erase(k), expect);
        if (expect >= 0) {
          keys[std::size_t(expect)] = keys.back();
          keys.pop_back();
        }
      } else {
        const std::int32_t added = t.Insert(k);
        if (expect < 0) keys.push_back(k);
        ASSERT_EQ(added, expect >= 0 ? expect : std::int32_t(keys.size()) - 1);
      }
      ASSERT_EQ(t.Size(), std::int32_t(keys.size()));
    }
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(t.Find(keys[i]), std::int32_t(i));
  }
}

TEST(ExactIndex, KeepsFirstAndLastEntryAndCountsNaNEntries) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ExactIndex index(2);
  for (const Key& k : {Key{1, 2}, Key{nan, 2}, Key{-0.0, 0}, Key{1, 2}, Key{0, 0}, Key{1, 2}}) {
    index.Add(k);
  }
  EXPECT_EQ(index.Count(), 6);
  ASSERT_NE(index.Find(Key{1, 2}), nullptr);
  EXPECT_EQ(index.Find(Key{1, 2})->first, 0);
  EXPECT_EQ(index.Find(Key{1, 2})->last, 5);
  EXPECT_EQ(index.First(Key{0, -0.0}), 2);
  EXPECT_EQ(index.Find(Key{0, -0.0})->last, 4);
  EXPECT_EQ(index.First(Key{nan, 2}), -1);
  EXPECT_EQ(index.First(Key{2, 1}), -1);
  index.Clear();
  EXPECT_EQ(index.Count(), 0);
  EXPECT_EQ(index.First(Key{1, 2}), -1);
}

// Long lists are numbered on all threads (ExactNumbers) or by buckets on
// one (ExactMerge, of doubles or floats): the numbers must be those of a plain map filled in list
// order, -0.0 equal to 0.0 and every NaN apart, the distinct values as
// their first entries hold them.
TEST(ExactNumbers, LongListsAsAMapInListOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937 random(11);
  std::uniform_int_distribution<int> pick(0, 20000);
  for (const std::size_t n : {std::size_t(1000), std::size_t(200000)}) {
    std::vector<Vector3<double>> values(n);
    for (std::size_t i = 0; i < n; ++i) {
      const int v = pick(random);
      values[i] = {double(v % 37) * 0.25, double(v / 37), v % 5 == 0 ? -0.0 : 0.0};
      if (v == 7) values[i].y = nan;
    }
    std::map<std::tuple<double, double, double>, std::int32_t> seen;
    std::vector<std::int32_t> expected;
    std::vector<Vector3<double>> distinct;
    for (const Vector3<double>& v : values) {
      if (std::isnan(v.y)) {
        expected.push_back(std::int32_t(distinct.size()));
        distinct.push_back(v);
        continue;
      }
      const auto [at, added] = seen.try_emplace({v.x, v.y, v.z}, std::int32_t(distinct.size()));
      if (added) distinct.push_back(v);
      expected.push_back(at->second);
    }
    const ExactNumbering numbering = ExactNumbers(values);
    EXPECT_EQ(numbering.count, std::int32_t(distinct.size())) << n;
    EXPECT_EQ(numbering.numbers, expected) << n;
    const ExactMerged merged = ExactMerge(values);
    EXPECT_EQ(merged.numbers, expected) << n;
    // The values fit a float exactly: the single-precision merge must give
    // the same numbers and values.
    std::vector<Vector3<float>> floats(n);
    for (std::size_t i = 0; i < n; ++i)
      floats[i] = {float(values[i].x), float(values[i].y), float(values[i].z)};
    const ExactMerged single = ExactMerge(floats);
    EXPECT_EQ(single.numbers, expected) << n;
    for (const std::vector<Vector3<double>>& got :
         {ExactDistinct(values, numbering), merged.distinct, single.distinct}) {
      ASSERT_EQ(got.size(), distinct.size()) << n;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(std::memcmp(&got[i], &distinct[i], sizeof got[i]), 0) << n << " " << i;
      }
    }
  }
}

// The merge of a list as a map in list order sees it: the first entry of a
// value keeps its bits (-0.0 or 0.0), an entry with NaN a number of its own.
ExactMerged MapMerge(const std::vector<Vector3<double>>& values) {
  std::map<std::tuple<double, double, double>, std::int32_t> seen;
  ExactMerged out;
  for (const Vector3<double>& v : values) {
    const auto number = std::int32_t(out.distinct.size());
    if (std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z)) {
      out.numbers.push_back(number);
      out.distinct.push_back(v);
      continue;
    }
    const auto [at, added] = seen.try_emplace({v.x, v.y, v.z}, number);
    if (added) out.distinct.push_back(v);
    out.numbers.push_back(at->second);
  }
  return out;
}

void ExpectMerged(const ExactMerged& got, const ExactMerged& expected, const char* name) {
  EXPECT_EQ(got.numbers, expected.numbers) << name;
  ASSERT_EQ(got.distinct.size(), expected.distinct.size()) << name;
  for (std::size_t i = 0; i < got.distinct.size(); ++i) {
    ASSERT_EQ(std::memcmp(&got.distinct[i], &expected.distinct[i], sizeof got.distinct[i]), 0)
        << name << " " << i;
  }
}

// Lists short and long (a long one goes by buckets over the threads), in
// both widths, each value exact in a float.
TEST(ExactMerge, ListsOfEveryShapeAsAMapInListOrder) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937 random(7);
  const auto grid = [&random](std::size_t n, int values) {
    std::uniform_int_distribution<int> pick(0, values - 1);
    std::vector<Vector3<double>> out(n);
    for (Vector3<double>& v : out) {
      const int k = pick(random);
      v = {double(k % 101) * 0.5, double(k / 101) - 20.0, double(k % 7) * 0.125};
    }
    return out;
  };
  std::vector<std::pair<const char*, std::vector<Vector3<double>>>> cases;
  cases.emplace_back("empty", std::vector<Vector3<double>>());
  cases.emplace_back("one value", std::vector<Vector3<double>>(100000, {1.5, -2.0, 3.0}));
  std::vector<Vector3<double>> signs(70000);
  for (std::size_t i = 0; i < signs.size(); ++i) {
    // -0.0 first: the merged value keeps the first entry's bits.
    const double zero = (i / 3) % 2 == 0 ? -0.0 : 0.0;
    signs[i] = {zero, double(i % 5), i % 2 == 0 ? 0.0 : -0.0};
  }
  cases.emplace_back("zeros of both signs", signs);
  std::vector<Vector3<double>> distinct(150000);
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    distinct[i] = {double(i), -double(i % 1000), double(i / 1000) * 0.25};
  }
  cases.emplace_back("no duplicates", distinct);
  // A table sized for the first entries has to grow for the rest.
  std::vector<Vector3<double>> later(40000, {0.5, 0.5, 0.5});
  later.insert(later.end(), distinct.begin(), distinct.end());
  cases.emplace_back("repeats, then no duplicates", later);
  cases.emplace_back("many duplicates", grid(200000, 300));
  cases.emplace_back("few duplicates", grid(120000, 60000));
  std::vector<Vector3<double>> nans = grid(90000, 5000);
  for (std::size_t i = 0; i < nans.size(); i += 17) nans[i] = {nans[i].x, nan, nans[i].z};
  for (std::size_t i = 5; i < nans.size(); i += 29) nans[i] = {nan, nan, nan};
  cases.emplace_back("NaN entries", nans);
  // Corners of a strip of triangles: each position in up to six of them,
  // close together in the list, as a mesh's facets hold them.
  std::vector<Vector3<double>> strip;
  for (int t = 0; t < 60000; ++t) {
    for (int c = 0; c < 3; ++c) {
      const int p = t / 2 + (c == 1 ? 1 : 0) + (c == 2 ? 300 : 0);
      strip.push_back({double(p % 300) * 0.25, double(p / 300), -double(p % 3)});
    }
  }
  cases.emplace_back("strip of triangles", strip);
  // Values met again one to four entries later, where a few entries back
  // are searched before the table: -0.0 after 0.0 is the same value, and
  // NaN after the same NaN is not.
  std::vector<Vector3<double>> close;
  for (int t = 0; t < 40000; ++t) {
    const double zero = t % 3 == 0 ? -0.0 : 0.0;
    const double x = double(t % 250) * 0.5;
    close.push_back({x, zero, 1.0});
    close.push_back({x, double(t % 11), t % 13 == 0 ? nan : 2.0});
    close.push_back({x, -zero, 1.0});
    close.push_back({x, double(t % 11), t % 13 == 0 ? nan : 2.0});
    close.push_back({x, 0.0, 1.0});
  }
  cases.emplace_back("repeats a few entries apart", close);
  cases.emplace_back("short with duplicates", grid(1000, 100));

  for (const auto& [name, values] : cases) {
    const ExactMerged expected = MapMerge(values);
    ExpectMerged(ExactMerge(values), expected, name);
    std::vector<Vector3<float>> floats(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      floats[i] = {float(values[i].x), float(values[i].y), float(values[i].z)};
    }
    ExpectMerged(ExactMerge(floats), expected, name);
    // Handed to a merger in blocks of uneven sizes, with the count known
    // and not known: the same numbers and values.
    const auto inBlocks = [&](const auto& list, std::size_t entries) {
      ExactMerger merger(entries);
      ExactMerged out;
      out.numbers.resize(list.size());
      for (std::size_t at = 0, step = 1; at < list.size(); at += step, step = step * 7 % 9001 + 1) {
        const std::size_t n = std::min(step, list.size() - at);
        merger.Add(std::span(list).subspan(at, n), out.numbers.data() + at);
      }
      out.distinct = std::move(merger).TakeDistinct();
      return out;
    };
    for (const std::size_t entries : {values.size(), std::size_t(0)}) {
      ExpectMerged(inBlocks(values, entries), expected, name);
      ExpectMerged(inBlocks(floats, entries), expected, name);
    }
  }
}

}  // namespace
