#include "formats/native/qpl_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/native/qpl_reader.h"
#include "foundation/suite_folders.h"
#include "platform/text_codec.h"
#include "tests/formats/vrml_x3d_web/web_files.h"

namespace {

using QplWriter = WebFiles;
using V3 = Vector3<double>;
using V4 = Vector4<double>;

// The file's body: everything after the header's closing "#\t" line.
std::string Body(const std::string& file) {
  const std::string close = "\r\n#\t\r\n";
  const std::size_t at = file.rfind(close);
  return at == std::string::npos ? file : file.substr(at + close.size());
}

std::string HeaderLine(const std::string& file, const std::string& label) {
  const std::size_t at = file.find(label);
  if (at == std::string::npos) return {};
  return file.substr(at, file.find("\r\n", at) - at);
}

PLF Record(wchar_t type, std::initializer_list<V3> points) {
  std::vector<V4> v;
  for (const V3& p : points) v.emplace_back(p.x, p.y, p.z, 1.0);
  return PLF(type, v);
}

TEST_F(QplWriter, GoldenFileOfTheSmallModel) {
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(To_qpl(GonsA_To_PLF(model, false), Path("small.qpl"), model.GetName()));
  ExpectGolden("small.qpl", "small.qpl");
  // With face outlines every face also comes as a closed polyline.
  const PLFLists outlined = GonsA_To_PLF(model, true);
  ASSERT_EQ(outlined.size(), 2u);
  ASSERT_EQ(outlined[0].size(), 2u);
  EXPECT_TRUE(outlined[0][0].Is_line());
  EXPECT_EQ(outlined[0][0].GetPoints().size(), 5u);
  EXPECT_EQ(outlined[0][0].GetPoints().back(), outlined[0][0].GetPoints().front());
}

TEST_F(QplWriter, RepeatedLettersAndNumbers) {
  const PLFLists lists{{Record(L'F', {{1.5, 2.0, -1e-16}, {1, 0, 0}, {0, 1, 0}}),
                        Record(L'F', {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}), Record(L'L', {}),
                        Record(L'L', {{0, 0, 0}, {2, 0, 0}})},
                       {},
                       {Record(L'F', {{0, 0, 0}, {1, 1, 1}, {2, 0, 0}})}};
  ASSERT_TRUE(To_qpl(lists, Path("a.qpl"), L"in.qpx"));
  const std::string file = Read("a.qpl");
  EXPECT_EQ(Body(file),
            "F\r\n1.5,2,-0,1\r\n1,0,0,1\r\n0,1,0,1\r\n\r\n"
            " \r\n0,0,1,1\r\n1,0,1,1\r\n0,1,1,1\r\n\r\n"
            "L\r\n0,0,0,1\r\n2,0,0,1\r\n\r\n"
            "F\r\n0,0,0,1\r\n1,1,1,1\r\n2,0,0,1\r\n\r\n");
  // Three lists; the extent starts just below the origin, so it is written.
  EXPECT_EQ(HeaderLine(file, "#\t\tSize"),
            "#\t\tSize         \t    \tW = 2\tD = 2\tH = 1\tsize= 3\tExtent= 0 0 -0\t2 2 1\t");
  EXPECT_EQ(HeaderLine(file, "#\t\tRead"), "#\t\tRead         \t    \tin.qpx");
  EXPECT_EQ(file.substr(0, 4), "#\t\r\n");
}

TEST_F(QplWriter, ExtentFromTheOriginIsNotWritten) {
  ASSERT_TRUE(To_qpl({{Record(L'P', {{0, 0, 0}, {3, 4, 5}})}}, Path("p.qpl"), L""));
  EXPECT_EQ(HeaderLine(Read("p.qpl"), "#\t\tSize"),
            "#\t\tSize         \t    \tW = 3\tD = 4\tH = 5\tsize= 1\t");
}

TEST_F(QplWriter, NothingToWriteCreatesNoFile) {
  EXPECT_FALSE(To_qpl({}, Path("none.qpl"), L""));
  EXPECT_FALSE(To_qpl({{}, {Record(L'F', {})}}, Path("none.qpl"), L""));
  EXPECT_FALSE(fs::exists(dir_ / "none.qpl"));
  EXPECT_FALSE(To_qpl({{Record(L'F', {{0, 0, 0}})}}, Path("missing/dir/x.qpl"), L""));
}

TEST(QplRecords, MeshPartsToRecords) {
  const std::vector<V3> positions{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
  // An isolated point is a line from a position to itself: L and P.
  const PLFList lines = Gons_l_To_PLF(positions, {{3, 3}, {}, {0, 9}});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].Is_line());
  EXPECT_EQ(lines[0].GetPoints(), (std::vector<V4>{{5, 5, 5, 1}, {5, 5, 5, 1}}));
  EXPECT_TRUE(lines[1].Is_point());
  EXPECT_EQ(lines[1].GetPoints(), (std::vector<V4>{{5, 5, 5, 1}}));
  // A number outside the positions gives the origin in a line.
  EXPECT_EQ(lines[2].GetPoints()[1], V4(0, 0, 0, 1));
  // In a polygon it is left out; outlines are closed; empty polygons stay.
  using C = Vector3<std::int32_t>;
  const PolyList polys{{C(0, 0, 0), C(7, 0, 0), C(1, 0, 0), C(2, 0, 0)}, {}};
  const PLFList faces = Gons_f_To_PLF(positions, polys, L'F');
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0].GetPoints().size(), 3u);
  EXPECT_TRUE(faces[1].GetPoints().empty());
  EXPECT_EQ(Gons_f_To_PLF(positions, polys, L'L')[0].GetPoints().size(), 4u);
  EXPECT_EQ(ToPLF({{}, {V3(1, 2, 3)}}, L'P').size(), 2u);
}

TEST(QplRecords, Extent) {
  // Records whose extent is all zero are left out, also for the minimum.
  const PLFList list{Record(L'P', {{0, 0, 0}}), Record(L'L', {{1, 2, 3}, {4, 6, 8}}),
                     Record(L'F', {})};
  const Extent3<double> e = PLF_GetExtent(list);
  EXPECT_EQ(e.min, V3(1, 2, 3));
  EXPECT_EQ(e.max, V3(4, 6, 8));
  const Extent3<double> both = PLF_GetExtent(PLFLists{list, {Record(L'F', {{-1, 9, 0}})}});
  EXPECT_EQ(both.min, V3(-1, 2, 0));
  EXPECT_EQ(both.max, V3(4, 9, 8));
  EXPECT_EQ(PLF_GetExtent(PLFList{}).max, V3());
}

TEST_F(QplWriter, ReadBackOneListPerRunOfLetters) {
  const PLFLists lists{{Record(L'L', {{0, 0, 0}, {1, 0, 0}}), Record(L'L', {{0, 1, 0}, {1, 1, 0}}),
                        Record(L'F', {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}})},
                       {Record(L'P', {{0.125, -3, 1e9}})}};
  ASSERT_TRUE(To_qpl(lists, Path("r.qpl"), L""));
  const PLFLists back = qpl_ToPLF(Path("r.qpl"));
  ASSERT_EQ(back.size(), 3u);
  ASSERT_EQ(back[0].size(), 2u);
  EXPECT_EQ(back[0][1].GetPoints(), lists[0][1].GetPoints());
  ASSERT_EQ(back[1].size(), 1u);
  EXPECT_TRUE(back[1][0].Is_face());
  EXPECT_EQ(back[1][0].GetPoints(), lists[0][2].GetPoints());
  EXPECT_EQ(back[2][0].GetPoints(), lists[1][0].GetPoints());
}

TEST_F(QplWriter, SmallModelReadsBackAsMeshAndDrawing) {
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(To_qpl(GonsA_To_PLF(model, false), Path("small.qpl"), model.GetName()));
  // paint's polyline and its face are two runs: three lists in all.
  const GonsA mesh = qpl_ToGonsA(Path("small.qpl"), false);
  ASSERT_EQ(mesh.size(), 3u);
  EXPECT_EQ(mesh.GetName(), Path("small.qpl"));
  EXPECT_EQ(mesh[0].GetCountPoly(), 1);
  EXPECT_EQ(mesh[0].GetCountPosition(), 4);
  EXPECT_EQ(mesh[1].GetCountLine(), 1);
  EXPECT_EQ(mesh[2].GetCountPoly(), 1);
  const PartsA drawing = qpl_ToPartsA(Path("small.qpl"));
  ASSERT_EQ(drawing.GetFaceCount(), 2);
  // A solid without ridges: finished with ridges, its faces unpainted.
  EXPECT_GT(drawing.GetEdgeCount(), 0);
  EXPECT_EQ(drawing.GetPolylineCount(), 1);
  EXPECT_EQ(drawing[1].GetColor(), 0x0000C0u);
  EXPECT_EQ(drawing[0].GetStyle(), 0);
}

}  // namespace

namespace {

// The names in the dated temporary folder that end with the suffix.
std::vector<std::string> DumpsEndingWith(const std::string& suffix) {
  std::vector<std::string> out;
  const fs::path folder = platform::to_utf8(Get_Quenta_tmp_date());
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.size() >= suffix.size() && name.ends_with(suffix)) out.push_back(name);
  }
  return out;
}

TEST(QplDumps, NamedByMinuteCounterAndParts) {
  // Dumps of an earlier run of the tests today go first.
  for (const char* suffix : {"_0000.3.qmo", "_0001.qmo", "_0000.qpl"}) {
    for (const std::string& name : DumpsEndingWith(suffix))
      fs::remove(fs::path(platform::to_utf8(Get_Quenta_tmp_date())) / name);
  }
  GonsA empty;
  EXPECT_FALSE(Dump_qmo(empty));
  GonsA three = SmallModel(L"/textures");
  three.push_back(three[1]);
  // The first dump of each kind in this process: counter 0.
  EXPECT_TRUE(Dump_qmo(three));
  EXPECT_EQ(DumpsEndingWith("_0000.3.qmo").size(), 1u);
  GonsA one;
  one.push_back(three[0]);
  EXPECT_TRUE(Dump_qmo(one));
  EXPECT_EQ(DumpsEndingWith("_0001.qmo").size(), 1u);
  EXPECT_TRUE(Dump_qpl(GonsA_To_PLF(three, false), L"dumped"));
  const std::vector<std::string> qpl = DumpsEndingWith("_0000.qpl");
  ASSERT_EQ(qpl.size(), 1u);
  // HHMM_0000.qpl
  EXPECT_EQ(qpl[0].size(), 13u);
}

}  // namespace
