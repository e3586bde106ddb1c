#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/archive.h"
#include "foundation/charset.h"
#include "model/parts_array.h"
#include "tests/support/drawing_models.h"
#include "tests/support/test_data.h"

namespace {

std::vector<std::uint8_t> Stored(PartsA& model) {
  Archive ar = Archive::ForStoring(L"m.qpa");
  EXPECT_EQ(model.Serialize(ar), 1);
  return {ar.Bytes().begin(), ar.Bytes().end()};
}

Archive Loading(const std::vector<std::uint8_t>& bytes) {
  return Archive::ForLoading(std::vector<char>(bytes.begin(), bytes.end()), L"m.qpa");
}

TEST(PartsArchive, GoldenBytes) {
  PartsA empty;
  EXPECT_EQ(Stored(empty), (std::vector<std::uint8_t>{0x01, 0, 0, 0, 0, 0}));

  // One default part on layer "A": its record ends with pen colour, pen
  // style and the layer string; a triangle face is 3, 3, 0, 1, 2.
  PartsA model;
  Parts1 part;
  part.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0));
  part.SetLayer(L"A");
  model.Add(part);
  const std::vector<std::uint8_t> bytes = Stored(model);
  const std::vector<std::uint8_t> tail{0xFF, 0xFE, 0xFF, 0x01, 0x41, 0x00};
  ASSERT_GT(bytes.size(), tail.size());
  EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - std::ptrdiff_t(tail.size())));
  const std::vector<std::uint8_t> face{3, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), face.begin(), face.end()), bytes.end());

  Archive ar = Archive::ForStoring(L"x");
  ar.WriteString(L"");
  EXPECT_EQ(ar.Bytes(), (std::vector<char>{'\xFF', '\xFE', '\xFF', '\0'}));
}

TEST(PartsArchive, RoundTripKeepsModelAndOrder) {
  PartsA model = SampleDrawingModel();
  const std::vector<std::uint8_t> bytes = Stored(model);
  PartsA loaded;
  loaded.SetName(L"kept");
  Archive ar = Loading(bytes);
  ASSERT_EQ(loaded.Serialize(ar), 1);
  EXPECT_FALSE(ar.Failed());
  EXPECT_EQ(ar.Remaining(), 0u);
  ExpectSameDrawing(model, loaded);
  EXPECT_EQ(loaded.GetName(), L"kept");
  // Stored again, the same bytes.
  EXPECT_EQ(Stored(loaded), bytes);
}

// The stored sample, read from its file, loads into the same model and is
// stored again byte for byte.
TEST(PartsArchive, SampleFileLoads) {
  const std::wstring path = UTF8_To_ws(quenta_test::test_data_folder, -1) + L"/sample.qpa";
  Archive ar = Archive::Load(path);
  ASSERT_FALSE(ar.Failed());
  const std::vector<std::uint8_t> file(ar.Bytes().begin(), ar.Bytes().end());
  PartsA loaded;
  ASSERT_EQ(loaded.Serialize(ar), 1);
  PartsA model = SampleDrawingModel();
  ExpectSameDrawing(model, loaded);
  EXPECT_EQ(Stored(model), file);
  EXPECT_TRUE(Archive::Load(path + L".missing").Failed());
}

TEST(PartsArchive, EdgesAreDroppedAndEyeTypeMapped) {
  PartsA model;
  Parts1 part;
  part.SetFace(P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0));
  part.MakeEdge();
  ASSERT_GT(part.GetEdgeCount(), 0);
  model.Add(part);
  std::vector<std::uint8_t> bytes = Stored(model);
  PartsA loaded;
  Archive ar = Loading(bytes);
  ASSERT_EQ(loaded.Serialize(ar), 1);
  EXPECT_EQ(loaded.GetEdgeCount(), 0);
  EXPECT_EQ(loaded.GetVertexCount(), 0);
  EXPECT_EQ(loaded.PartList()[0].GetFace(0).GetEdgeNo(0), -1);

  // The eye type sits after the eleven arrays; find it by storing a model
  // whose eye type is '3' (51), then patch it to 0.
  Parts1 seen;
  PartsMembers::EyeOf(seen).SetType('3');
  PartsA one;
  one.Add(seen);
  bytes = Stored(one);
  const std::size_t at = 6 + 11 * 6;  // model head, eleven empty arrays
  ASSERT_EQ(bytes[at], 51);
  PartsA back;
  Archive a51 = Loading(bytes);
  ASSERT_EQ(back.Serialize(a51), 1);
  EXPECT_EQ(back.PartList()[0].GetEye().GetType(), 51);
  bytes[at] = 0;
  Archive a0 = Loading(bytes);
  ASSERT_EQ(back.Serialize(a0), 1);
  EXPECT_EQ(back.PartList()[0].GetEye().GetType(), 80);
}

// Every refusal leaves the model empty and gives 0, without allocating for
// the declared count.
TEST(PartsArchive, RefusesTruncatedAndHostileCounts) {
  PartsA model = SampleDrawingModel();
  const std::vector<std::uint8_t> good = Stored(model);
  std::vector<std::vector<std::uint8_t>> cases;
  for (const std::size_t cut :
       {std::size_t(0), std::size_t(3), std::size_t(6), good.size() / 2, good.size() - 1}) {
    cases.emplace_back(good.begin(), good.begin() + std::ptrdiff_t(cut));
  }
  // 2^31 - 1 parts, a negative count, 2^31 - 1 positions in a part.
  cases.push_back({1, 0, 0xFF, 0xFF, 0xFF, 0x7F});
  cases.push_back({1, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  std::vector<std::uint8_t> positions = good;
  for (int i = 0; i < 4; ++i) positions[8 + std::size_t(i)] = i == 3 ? 0x7F : 0xFF;
  cases.push_back(positions);
  // A face declaring 2^31 - 1 vertices: the third array head of the first
  // part's faces lies after its vertex count 3; patch the k of face 0.
  std::vector<std::uint8_t> face = good;
  const std::vector<std::uint8_t> tri{3, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0};
  auto it = std::search(face.begin(), face.end(), tri.begin(), tri.end());
  ASSERT_NE(it, face.end());
  it[4] = 0xFF, it[5] = 0xFF, it[6] = 0xFF, it[7] = 0x7F;
  cases.push_back(face);
  for (std::size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    PartsA loaded = SampleDrawingModel();
    Archive ar = Loading(cases[c]);
    EXPECT_EQ(loaded.Serialize(ar), 0);
    EXPECT_TRUE(ar.Failed());
    EXPECT_EQ(loaded.GetCount(), 0);
  }
}

TEST(PartsArchive, TextFileByExtension) {
  EXPECT_EQ(PartsA::IsTextFile(L"/m/a.qpx"), 1);
  EXPECT_EQ(PartsA::IsTextFile(L"/m/a.QPX"), 1);
  EXPECT_EQ(PartsA::IsTextFile(L"/m/a.qpa"), 0);
  EXPECT_EQ(PartsA::IsTextFile(L"/m/a.qpx.bak"), 0);
  EXPECT_EQ(PartsA::IsTextFile(Archive::ForStoring(L"b.Qpx")), 1);
}

}  // namespace
