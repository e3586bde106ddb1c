#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "formats/obj_mqo_ply_ac3d/obj_reader.h"
#include "formats/obj_mqo_ply_ac3d/obj_writer.h"
#include "formats/obj_mqo_ply_ac3d/ply_writer.h"
#include "geometry/color.h"
#include "model/mesh_convert.h"
#include "model/vector_mesh_ops.h"
#include "platform/text_codec.h"
#include "tests/formats/obj_mqo_ply_ac3d/model_files.h"
#include "tests/support/counted_waits.h"

namespace {

using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;
using Polys = PolyList;

class Obj : public ModelFiles {};

TEST_F(Obj, ReadsAssimpExportWithMaterialsAndTexture) {
  Fixture("assimp_cube.mtl");
  Fixture("wood.png");
  const std::wstring path = Fixture("assimp_cube.obj");
  const GonsA model = OBJ_ToGonsA(path);
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(model.GetName(), path);
  EXPECT_TRUE(model.IsVisible());
  EXPECT_EQ(model[0].GetName(), L"wood");
  EXPECT_EQ(model[0].GetTexture(), Path("wood.png"));
  EXPECT_EQ(model[0].GetCountPoly(), 2);
  EXPECT_EQ(model[0].GetCountPosition(), 8);
  EXPECT_EQ(model[0].TexUVs().size(), 4u);
  EXPECT_EQ(model[1].GetName(), L"paint");
  EXPECT_EQ(model[1].GetTexture(), L"");
  EXPECT_EQ(model[1].GetColor(), 0x0000FFu);
  EXPECT_EQ(model[1].GetCountPoly(), 4);
  EXPECT_EQ(model[1].GetCountNormal(), 4);
  // The file's y axis is the model's z axis: file vertex 2 is (0, 1, 0).
  EXPECT_EQ(model[0].Positions()[std::size_t(model[0].Polys()[0][1].x)], V3(0, 0, 1));

  const d3D_PgonsA array = OBJ_ToPgonsA(path);
  ASSERT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array.PartList()[0].GetTexture(), Path("wood.png"));
  EXPECT_EQ(array.PartList()[1].GetColor(), 0x0000FFu);
  EXPECT_EQ(array.PartList()[1].GetCount(), 4);
  EXPECT_EQ(P3(array.PartList()[0].Positions()[array.PartList()[0].Polys()[0][1].x]), P3(0, 0, 1));
}

TEST_F(Obj, MissingLibraryAndTextureLeaveThePartsUntextured) {
  const std::wstring path = Write("lost.obj",
                                  "mtllib nowhere.mtl\nnewmtl a\nmap_Kd gone.png\nnewmtl b\n"
                                  "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n");
  const GonsA model = OBJ_ToGonsA(path);
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].GetName(), L"a");
  EXPECT_EQ(model[0].GetTexture(), L"");
}

TEST_F(Obj, StatementsPartsAndIndexes) {
  const std::wstring path = Write("edge.obj",
                                  "v 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\nv 0 1 0\r\nvn 0 0 1\r\n"
                                  "f 1//1 2//1 3//1\r\n"
                                  "g a\r\nf -4 -3 -2\r\n"
                                  "g a\r\nf 1 2 99 4\r\nf 0 99\r\n"
                                  "o b\r\nf 1/5 2 3/1/-1\r\nl 1 2 3\r\n");
  const GonsA model = OBJ_ToGonsA(path);
  ASSERT_EQ(model.size(), 3u);
  // Ended by "g" with no material: the (empty) group name and palette 0.
  EXPECT_EQ(model[0].GetName(), L"");
  EXPECT_EQ(model[0].GetColor(), To_Color(static_cast<unsigned char>(0)));
  EXPECT_EQ(model[0].Polys(), (Polys{{{0, 0, -1}, {1, 0, -1}, {2, 0, -1}}}));
  // A repeated "g" does not split; corner 99 is dropped, and so is a face
  // left without corners.
  EXPECT_EQ(model[1].GetName(), L"a");
  EXPECT_EQ(model[1].GetColor(), To_Color(static_cast<unsigned char>(11)));
  EXPECT_EQ(model[1].Polys(), (Polys{{{0, -1, -1}, {1, -1, -1}, {2, -1, -1}},
                                     {{0, -1, -1}, {1, -1, -1}, {3, -1, -1}}}));
  // Ended by the end of the file: the current material's (empty) name; a
  // texture number outside the list is dropped, the normal is kept.
  EXPECT_EQ(model[2].GetName(), L"");
  EXPECT_EQ(model[2].GetColor(), 0xFFFFFFu);
  EXPECT_EQ(model[2].Polys(), (Polys{{{0, -1, -1}, {1, -1, -1}, {2, 0, -1}}}));
  EXPECT_EQ(model[2].Lines(), (std::vector<std::vector<std::int32_t>>{{0, 1}}));

  // The array mesh splits at every "g" and ignores "l".
  const d3D_PgonsA array = OBJ_ToPgonsA(path);
  ASSERT_EQ(array.GetCount(), 4);
  EXPECT_EQ(array.PartList()[3].GetLineCount(), 0);
}

// One block of statements of 32 lines (so that colours chosen by line
// number repeat with it), self-contained through negative indexes, that
// ends its last part: CRLF ends, comments, a malformed number, a face
// before the vertex it names, corners and faces naming nothing.
std::string ObjBlock() {
  const std::string pad = "# " + std::string(300, '-') + "\r\n";
  std::string b =
      "# block\r\n\r\no thing\r\nnewmtl red\r\nKd 1 0 0\r\nnewmtl blue\r\nKd 0 0 1\r\n"
      "g a\r\nusemtl red\r\nv 0 0 0\r\nv 1 0 0\r\n  v 1 1 0.5\r\nv 1.5e 2x -\r\n"
      "vt 0.5 0.25\r\nvn 0 0 1\r\nf -4/-1/-1 -3/-1/-1 -2/-1/-1\r\nf -1 -2 -3 -4\r\n"
      "l -4 -3 -2\r\ng b\r\nusemtl nothing\r\nf -1 -2 1\r\nv 2 2 2\r\nf -1 -2 -3\r\n"
      "f 99999999 -1 -2 0\r\nf 99999999\r\nusemtl red\r\n";
  while (std::count(b.begin(), b.end(), '\n') < 32) b += pad;
  return b;
}

// A file of a few mebibytes is read in pieces on all processors: its parts
// must be those of its blocks read one at a time, wherever the pieces end.
TEST_F(Obj, LargeFilesReadAsTheirBlocks) {
  const std::string block = ObjBlock();
  const GonsA one = OBJ_ToGonsA(Write("block.obj", block));
  const d3D_PgonsA oneArray = OBJ_ToPgonsA(Path("block.obj"));
  ASSERT_EQ(one.size(), 2u);
  std::string text;
  const std::size_t blocks = (std::size_t(3) << 20) / block.size() + 3;
  for (std::size_t i = 0; i < blocks; ++i) text += block;
  const GonsA many = OBJ_ToGonsA(Write("many.obj", text));
  ASSERT_EQ(many.size(), blocks * one.size());
  for (std::size_t i = 0; i < many.size(); ++i) {
    const Gons1& expected = one[i % one.size()];
    EXPECT_EQ(many[i].GetName(), expected.GetName()) << i;
    EXPECT_EQ(many[i].GetColor(), expected.GetColor()) << i;
    EXPECT_EQ(many[i].Positions(), expected.Positions()) << i;
    EXPECT_EQ(many[i].Normals(), expected.Normals()) << i;
    EXPECT_EQ(many[i].TexUVs(), expected.TexUVs()) << i;
    EXPECT_EQ(many[i].Polys(), expected.Polys()) << i;
    EXPECT_EQ(many[i].Lines(), expected.Lines()) << i;
  }
  const d3D_PgonsA manyArray = OBJ_ToPgonsA(Path("many.obj"));
  ASSERT_EQ(std::size_t(manyArray.GetCount()), blocks * std::size_t(oneArray.GetCount()));
  for (int i = 0; i < manyArray.GetCount(); ++i) {
    const d3D_Pgons1& got = manyArray.PartList()[std::size_t(i)];
    const d3D_Pgons1& expected = oneArray.PartList()[std::size_t(i % oneArray.GetCount())];
    EXPECT_EQ(got.GetPositionCount(), expected.GetPositionCount()) << i;
    EXPECT_EQ(got.GetCount(), expected.GetCount()) << i;
    EXPECT_EQ(got.GetColor(), expected.GetColor()) << i;
  }
}

// A grid of quads as an OBJ part, its corners naming positions out of list
// order, shared texture coordinates, a few normals (some corners without)
// or none at all, and negative indexes.
std::string GridObj(int side, bool normals) {
  std::string text = "o grid\n";
  char line[96];
  for (int j = 0; j <= side; ++j) {
    for (int i = 0; i <= side; ++i) {
      text.append(line, std::size_t(std::snprintf(line, sizeof line, "v %d %d %.17g\nvt %g %g\n", i,
                                                  j, std::sin(i * 0.3) * std::cos(j * 0.2),
                                                  (i % 5) * 0.25, (j % 3) * 0.5)));
    }
  }
  if (normals) text += "vn 0 0 1\nvn 0 1 0\nvn 0 0 1\n";
  for (int j = 0; j < side; ++j) {
    for (int i = 0; i < side; ++i) {
      const int a = j * (side + 1) + i + 1;
      const int corners[4] = {a, a + side + 1, a + side + 2, a + 1};
      text += "f";
      for (int k = 0; k < 4; ++k) {
        const int v = corners[k];
        if (!normals) {
          text += " " + std::to_string(v) + "/" + std::to_string(v);
        } else if ((i + k) % 7 == 0) {
          text += " " + std::to_string(v) + "/" + std::to_string(v - (side + 1) * (side + 1) - 1);
        } else {
          text += " " + std::to_string(v) + "/" + std::to_string(v) + "/" +
                  std::to_string(1 + (i + j + k) % 3);
        }
      }
      text += "\n";
    }
  }
  return text;
}

// Large parts are built, given normals and packed on all processors: the
// model must be the one read on one thread.
TEST_F(Obj, LargePartsReadAsOnOneThread) {
  for (const bool normals : {true, false}) {
    const std::wstring path = Write("grid.obj", GridObj(190, normals));
    const GonsA model = OBJ_ToGonsA(path);
    ASSERT_EQ(model.size(), 1u);
    EXPECT_EQ(model[0].Polys().size(), 190u * 190u);
    ExpectSameModel(model, ReadOnOneThread([&] { return OBJ_ToGonsA(path); }));
  }
}

// A file without normals or texture coordinates keeps its corners as
// positions alone: it must read as the same faces do beside an unused
// texture coordinate, large parts in pieces of their own, with corners that
// name no position, negative numbers and corners out of list order (or in
// it).
TEST_F(Obj, FacesOfPositionsAloneReadAsWithOtherLists) {
  for (const bool inOrder : {false, true}) {
    constexpr int kSide = 300;
    std::string text = "o grid\n";
    for (int j = 0; j <= kSide; ++j) {
      for (int i = 0; i <= kSide; ++i)
        text +=
            "v " + std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(i % 7) + "\n";
    }
    for (int j = 0; j < kSide; ++j) {
      for (int i = 0; i < kSide; ++i) {
        const int a = j * (kSide + 1) + i + 1;
        const int b = a + kSide + 1;
        if (inOrder) {
          text += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(b) +
                  "\n";
        } else if (i % 97 == 5) {
          text += "f " + std::to_string(a) + " 99999999 -" + std::to_string(kSide + 1) + " " +
                  std::to_string(b + 1) + "\n";
        } else {
          text += "f " + std::to_string(b) + "/7 " + std::to_string(a) + "//2 " +
                  std::to_string(a + 1) + " " + std::to_string(b + 1) + "\n";
        }
      }
    }
    const GonsA model = OBJ_ToGonsA(Write("alone.obj", text));
    ASSERT_EQ(model.size(), 1u);
    EXPECT_EQ(model[0].Polys().size(), std::size_t(kSide) * kSide);
    EXPECT_GT(model[0].GetCountNormal(), 0);
    // In place of the first line: colours are chosen by line number.
    const std::string beside = "vt 0.5 0.5" + text.substr(text.find('\n'));
    ExpectSameModel(model, OBJ_ToGonsA(Write("beside.obj", beside)));
    ExpectSameModel(model, ReadOnOneThread([this] { return OBJ_ToGonsA(Path("alone.obj")); }));
    // The array mesh, read the same way, as its copy to the vector mesh.
    const GonsA array = To_GonsA(OBJ_ToPgonsA(Path("alone.obj")));
    ExpectSameModel(array, To_GonsA(OBJ_ToPgonsA(Path("beside.obj"))));
    ASSERT_EQ(array.size(), 1u);
    EXPECT_EQ(array[0].Polys().size(), model[0].Polys().size());
  }
}

// A strip of triangles whose corners name their positions, texture
// coordinates and normals in list order, one position left unused at the
// end; with twoParts, a second strip of its own follows.
std::string StripObj(int faces, bool twoParts) {
  std::string text;
  char line[128];
  for (int part = 0; part < (twoParts ? 2 : 1); ++part) {
    const int base = part * (faces + 3);
    text += part == 0 ? "o first\n" : "o second\n";
    for (int i = 0; i < faces + 3; ++i) {
      text.append(
          line, std::size_t(std::snprintf(line, sizeof line, "v %d %g 0\nvt %g 0.5\nvn 0 %g 1\n", i,
                                          (i % 2) * 0.5, i * 0.01, (i % 3) * 0.1)));
    }
    for (int i = 1; i <= faces; ++i) {
      const int v = base + i;
      text.append(
          line, std::size_t(std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", v, v,
                                          v, v + 1, v + 1, v + 1, v + 2, v + 2, v + 2)));
    }
  }
  return text;
}

// Parts whose corners name the lists in order take the file's entries as
// they stand: the model must be the one read on one thread.
TEST_F(Obj, LargePartsInListOrderReadAsOnOneThread) {
  for (const bool twoParts : {false, true}) {
    const std::wstring path = Write("strip.obj", StripObj(40000, twoParts));
    const GonsA model = OBJ_ToGonsA(path);
    ASSERT_EQ(model.size(), twoParts ? 2u : 1u);
    EXPECT_EQ(model[0].Polys().size(), 40000u);
    ExpectSameModel(model, ReadOnOneThread([&] { return OBJ_ToGonsA(path); }));
  }
}

// A large part's positions are numbered as its corners first name them:
// a strip in list order but for one corner that names a position ahead of
// all named so far, at places through the file, and one that names an
// earlier position again.
TEST_F(Obj, LargePartsNumberPositionsByFirstUse) {
  constexpr int kFaces = 40000;
  for (const int odd : {1, kFaces / 3, kFaces - 10}) {
    for (const int ahead : {2, 0}) {
      std::string text;
      for (int i = 1; i <= kFaces + 3; ++i) text += "v " + std::to_string(i) + " 0 0\n";
      std::vector<int> named;
      for (int i = 1; i <= kFaces; ++i) {
        const int corners[3] = {i, i + 1, i == odd ? (ahead == 0 ? 1 : i + 2 + ahead) : i + 2};
        text += "f";
        for (const int c : corners) {
          text += " " + std::to_string(c);
          named.push_back(c);
        }
        text += "\n";
      }
      const GonsA model = OBJ_ToGonsA(Write("first_use.obj", text));
      ASSERT_EQ(model.size(), 1u);
      std::vector<int> firstUse;
      std::vector<bool> seen(kFaces + 10, false);
      for (const int c : named) {
        if (!seen[std::size_t(c)]) firstUse.push_back(c);
        seen[std::size_t(c)] = true;
      }
      const std::vector<V3>& positions = model[0].Positions();
      ASSERT_EQ(positions.size(), firstUse.size()) << odd << " " << ahead;
      // x is the file's number: the turn into z-up leaves it.
      for (std::size_t k = 0; k < positions.size(); ++k)
        ASSERT_EQ(positions[k].x, double(firstUse[k])) << odd << " " << ahead << " " << k;
    }
  }
}

// Large parts are formatted on all processors: the bytes must be those
// written on one.
TEST_F(Obj, LargeModelsWriteTheSameBytesOnOneAndFourThreads) {
  Gons1 grid;
  std::vector<V3> positions;
  PolyList polys;
  constexpr int kSide = 160;
  for (int j = 0; j <= kSide; ++j) {
    for (int i = 0; i <= kSide; ++i) positions.push_back({i * 0.1, j / 3.0, std::sin(i * 0.2)});
  }
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) {
      const std::int32_t a = j * (kSide + 1) + i;
      polys.push_back(
          {{a, -1, -1}, {a + 1, -1, -1}, {a + kSide + 2, -1, -1}, {a + kSide + 1, -1, -1}});
    }
  }
  grid.SetPosition(positions);
  grid.SetPoly(polys);
  grid.SetColor(0x00336699);
  GonsA model;
  model.push_back(grid);
  model = GonsA_ReCalcNormal(model, 30);
  const int before = omp_get_max_threads();
  std::map<std::string, std::string> written[2];
  for (int run = 0; run < 2; ++run) {
    omp_set_num_threads(run == 0 ? 1 : 4);
    fs::remove_all(dir_ / "out");
    fs::create_directories(dir_ / "out");
    ASSERT_TRUE(GonsA_ToOBJ(model, Path("out/grid.obj")));
    ASSERT_TRUE(GonsA_ToPLY(model, Path("out/grid.ply")));
    ASSERT_TRUE(PgonsA_ToPLY(To_PgonsA(model), Path("out/array.ply")));
    for (const auto& entry : fs::directory_iterator(dir_ / "out"))
      written[run][entry.path().filename().string()] = ReadBytes(entry.path());
  }
  omp_set_num_threads(before);
  EXPECT_EQ(written[0].size(), 4u);
  EXPECT_TRUE(written[0] == written[1]);
}

// The normals a read may leave out are made later, bit for bit, as the
// read makes them at once: on a large part built on all threads, on parts
// ended by a group, on a file that is not turned. Where equal positions
// merge, or the file gives normals, none are left out.
TEST_F(Obj, NormalsLeftOutAreMadeLaterAsAtOnce) {
  struct Case {
    const char* name;
    std::string text;
    bool left;
  };
  const std::string twoParts =
      "v 0 0 0\nv 1 0.3 0\nv 0 1 0.7\nv 1 1 0.2\nf 1 2 3\nf 2 4 3\ng b\nf 1 2 4\n";
  const Case cases[] = {
      {"grid.obj", GridObj(190, false), true},
      {"parts.obj", twoParts, true},
      {"fbx.obj", "# Created with Autodesk FBX SDK\n" + twoParts, true},
      {"merged.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 0 0\nv 1 1 0.5\nf 1 2 3\nf 4 5 3\n", false},
      {"normals.obj", GridObj(20, true), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring path = Write(c.name, c.text);
    std::function<void(GonsA&)> later;
    GonsA model = OBJ_ToGonsA(path, &later);
    ASSERT_EQ(bool(later), c.left);
    if (later) {
      for (const Gons1& part : model) EXPECT_EQ(part.GetCountNormal(), 0);
      later(model);
    }
    ExpectSameModel(model, OBJ_ToGonsA(path));
  }
}

TEST_F(Obj, FaceCornerForms) {
  EXPECT_EQ(OBJ_f_ToIndexes("7//3 7/ 1/2/3 -1/-1/-1"),
            (PolyCorners{{7, 3, 0}, {7, 0, 0}, {1, 3, 2}, {-1, -1, -1}}));
  // A field is read up to its first character that is no digit; numbers
  // beyond 32 bits are limited, and a fourth field is not read.
  EXPECT_EQ(OBJ_f_ToIndexes("+4x/5.5/y6 / -/+ 9999999999/-9999999999 1/2/3/4 2x"),
            (PolyCorners{{4, 0, 5},
                         {0, 0, 0},
                         {0, 0, 0},
                         {0x7FFFFFFF, 0, std::numeric_limits<std::int32_t>::min()},
                         {1, 3, 2},
                         {2, 0, 0}}));
  // Nine digits and more, side by side: a tenth digit may still fit in 32
  // bits, or be limited; leading zeros count as digits.
  EXPECT_EQ(OBJ_f_ToIndexes("999999999/2147483647/2147483648 0000000012/1000000000/0999999999x"),
            (PolyCorners{{999999999, 0x7FFFFFFF, 0x7FFFFFFF}, {12, 999999999, 1000000000}}));
  EXPECT_EQ(OBJ_l_ToIndexes("1/ 2/ 2/ 3/ 9"), (std::vector<Vector2<std::int32_t>>{{1, 2}, {2, 3}}));
}

// Lines end at LF, CR LF or a lone CR, and words part at spaces and TABs:
// the same statements read to the same model, colours chosen by line
// number included, whatever their ends and blanks.
TEST_F(Obj, LineEndsAndBlanksReadAlike) {
  const std::string lf =
      "v 0 0 0\nv 1 0 0 \n\n  v 1 1 0\nv\nv  \n # v 9 9 9\nvt 0.5 0.5\nvn 0 0 1\n"
      "g first\nusemtl none\nf 1/1/1 2/1/1 3/1/1 \n\n g second \nusemtl none\nf 3 2  1\nf\n";
  const auto with = [&lf](std::string_view end, std::string_view blank) {
    std::string text;
    for (const char c : lf) {
      if (c == '\n')
        text += end;
      else if (c == ' ')
        text += blank;
      else
        text += c;
    }
    return text;
  };
  const GonsA model = OBJ_ToGonsA(Write("lf.obj", lf));
  ASSERT_EQ(model.size(), 2u);
  EXPECT_EQ(model[0].GetCountPosition(), 3);
  EXPECT_EQ(model[0].Polys(), (Polys{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}}));
  // A face that names no corner stays, empty.
  EXPECT_EQ(model[1].Polys(), (Polys{{{0, -1, -1}, {1, -1, -1}, {2, -1, -1}}, {}}));
  EXPECT_NE(model[0].GetColor(), model[1].GetColor());
  const d3D_PgonsA array = OBJ_ToPgonsA(Path("lf.obj"));
  ASSERT_EQ(array.GetCount(), 2);
  for (const auto& [end, blank] : {std::pair("\r\n", " "), std::pair("\r", "\t"),
                                   std::pair("\n", " \t "), std::pair("\r", "\t ")}) {
    const std::wstring path = Write("ends.obj", with(end, blank));
    ExpectSameModel(OBJ_ToGonsA(path), model);
    const d3D_PgonsA other = OBJ_ToPgonsA(path);
    ASSERT_EQ(other.GetCount(), array.GetCount());
    for (int i = 0; i < array.GetCount(); ++i) {
      EXPECT_EQ(other.PartList()[std::size_t(i)].GetColor(),
                array.PartList()[std::size_t(i)].GetColor());
      EXPECT_EQ(other.PartList()[std::size_t(i)].GetCount(),
                array.PartList()[std::size_t(i)].GetCount());
    }
  }
}

TEST_F(Obj, FilesOfAnFbxExporterAreNotTurned) {
  const std::string body = "v 0 1 0\nv 1 1 0\nv 0 1 1\nf 1 2 3\n";
  EXPECT_EQ(OBJ_ToGonsA(Write("plain.obj", body))[0].Positions()[0], V3(0, 0, 1));
  EXPECT_EQ(
      OBJ_ToGonsA(Write("fbx.obj", "# Created with Autodesk FBX SDK\n" + body))[0].Positions()[0],
      V3(0, 1, 0));
  // The array mesh knows only the two older markers.
  EXPECT_EQ(P3(OBJ_ToPgonsA(Write("fbx2.obj", "# Created with Autodesk FBX SDK\n" + body))
                   .PartList()[0]
                   .Positions()[0]),
            P3(0, 0, 1));
  EXPECT_EQ(P3(OBJ_ToPgonsA(Write("fbx3.obj", "# Created with Kaydara FBX\n" + body))
                   .PartList()[0]
                   .Positions()[0]),
            P3(0, 1, 0));
}

TEST_F(Obj, ManyMaterialsAreFoundByName) {
  // 40,000 materials and "usemtl" lines naming the last of them: each finds
  // its material in one look-up instead of walking the list; of two
  // materials of a name the first counts.
  constexpr int kMaterials = 40000;
  const std::string face = "usemtl m7\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
  std::string text;
  for (int k = 0; k < kMaterials; ++k)
    text += "newmtl m" + std::to_string(k) + (k == 7 ? "\nKd 0 0 1\n" : "\nKd 1 1 0\n");
  text += "newmtl m7\nKd 0 1 0\n";
  for (int k = 0; k < 2000; ++k) text += "usemtl m" + std::to_string(kMaterials - 1 - k % 7) + "\n";
  const std::wstring path = Write("many.obj", text + face);
  const std::wstring one = Write("one.obj", "newmtl x\nKd 1 1 0\nnewmtl m7\nKd 0 0 1\n" + face);
  const GonsA model = OBJ_ToGonsA(path);
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].GetColor(), OBJ_ToGonsA(one)[0].GetColor());
  const d3D_PgonsA array = OBJ_ToPgonsA(path);
  ASSERT_EQ(array.GetCount(), 1);
  EXPECT_EQ(array.PartList()[0].GetColor(), OBJ_ToPgonsA(one).PartList()[0].GetColor());
}

TEST_F(Obj, UnreadableFilesGiveEmptyModels) {
  EXPECT_TRUE(OBJ_ToGonsA(Path("missing.obj")).empty());
  EXPECT_EQ(OBJ_ToGonsA(Path("missing.obj")).GetName(), L"");
  EXPECT_EQ(OBJ_ToPgonsA(Write("empty.obj", "")).GetCount(), 0);
}

TEST_F(Obj, WritersMatchTheirGoldenFiles) {
  Write("wood.png", "png");
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToOBJ(model, Path("small.obj")));
  ExpectGolden("small.obj", "golden_vector.obj");
  ExpectGolden("small.mtl", "golden_vector.mtl");
  ASSERT_EQ(PgonsA_ToOBJ(To_PgonsA(model), Path("array.obj")), 1);
  ExpectGolden("array.obj", "golden_array.obj");
  ExpectGolden("array.mtl", "golden_array.mtl");
}

// The numbers of the "vn" and "vt" lines go through single precision in
// every build, also where two conversions stand side by side (which GCC 12's
// optimiser dropped). kApart rounds apart the two ways at the seventh decimal.
TEST_F(Obj, NormalAndTextureNumbersGoThroughSinglePrecision) {
  constexpr double kApart = 0.01146115000095896;  // 0.0114612, through a float 0.0114611
  Gons1 part;
  part.SetPosition(std::vector<V3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // Turned y-up as it is written: (x, z, -y).
  part.SetNormal(std::vector<V3>{{-kApart, kApart, kApart}});
  part.SetTexUV(std::vector<Vector2<double>>{{kApart, 0.5}});
  part.SetPoly(Polys{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}});
  GonsA model;
  model.push_back(part);
  ASSERT_TRUE(GonsA_ToOBJ(model, Path("digits.obj")));
  const std::string text = Read("digits.obj");
  EXPECT_NE(text.find("\r\nvn  -0.0114611    0.0114611    -0.0114611# "), std::string::npos);
  EXPECT_NE(text.find("\r\nvt  0.0114611    0.5\r\n"), std::string::npos);
}

// A line written once for equal normals of a block stands for them all,
// and only for them: normals few and many times repeated, near each other
// and far apart, in more blocks than one, read back where they belong; in a
// part whose first normals repeat (written in long blocks that look for
// repeats) and in one whose first normals do not (short blocks, each line
// made where it stands).
TEST_F(Obj, RepeatedNormalLinesStandForTheirOwnValues) {
  // The writer's long blocks of normals hold 16384 lines.
  constexpr int kNormals = 40000;
  for (const int distinctFirst : {0, 2000}) {
    SCOPED_TRACE(distinctFirst);
    std::vector<V3> normals;
    for (int k = 0; k < kNormals; ++k) {
      const int v = k < distinctFirst ? 1000 + k : k % 3 == 0 ? k : k % 7 == 0 ? k % 50 : k % 400;
      normals.push_back({v * 1e-4, 1.0 - v * 1e-5, -0.5 + v * 1e-4});
    }
    Gons1 part;
    part.SetPosition(std::vector<V3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    part.SetNormal(normals);
    part.SetPoly(Polys{{{0, 0, -1}, {1, 1, -1}, {2, 2, -1}}});
    GonsA model;
    model.push_back(part);
    ASSERT_TRUE(GonsA_ToOBJ(model, Path("normals.obj")));
    const std::string text = Read("normals.obj");
    std::size_t at = 0;
    for (int k = 0; k < kNormals; ++k) {
      at = text.find("\nvn  ", at);
      ASSERT_NE(at, std::string::npos) << k;
      double x = 0;
      double y = 0;
      double z = 0;
      ASSERT_EQ(std::sscanf(text.c_str() + at + 5, "%lf %lf %lf", &x, &y, &z), 3) << k;
      const V3& n = normals[std::size_t(k)];
      EXPECT_NEAR(x, n.x, 1e-6) << k;
      EXPECT_NEAR(y, n.z, 1e-6) << k;
      EXPECT_NEAR(z, -n.y, 1e-6) << k;
      ++at;
    }
  }
}

TEST_F(Obj, QmoCarriesItsMaterialsAndReadsBack) {
  Write("wood.png", "png");
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToOBJ(model, Path("small.qmo")));
  EXPECT_FALSE(fs::exists(dir_ / "small.mtl"));
  EXPECT_NE(Read("small.qmo").find("mtllib  small.qmo\r\n"), std::string::npos);
  const GonsA back = OBJ_ToGonsA(Path("small.qmo"));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].GetName(), L"wood");
  EXPECT_EQ(back[0].GetTexture(), Path("wood.png"));
  EXPECT_EQ(back[0].Positions(), model[0].Positions());
  EXPECT_EQ(back[1].GetName(), L"paint");
  EXPECT_EQ(back[1].GetColor(), 0x000080FFu);
  EXPECT_EQ(back[1].Positions(), model[1].Positions());
  EXPECT_EQ(back[1].Lines(), model[1].Lines());
}

TEST_F(Obj, MaterialFilesOfNonAsciiTitlesNeverCollide) {
  const GonsA model = SmallModel(dir_.wstring());
  const std::wstring title = dir_.wstring() + L"/\u6a21\u578b";
  ASSERT_TRUE(GonsA_ToOBJ(model, title + L".obj"));
  const std::wstring first = OBJ_MaterialFileName(title + L".obj");
  ASSERT_TRUE(GonsA_ToOBJ(model, title + L"2.obj"));
  std::vector<std::string> mtl;
  for (const auto& entry : fs::directory_iterator(dir_))
    if (entry.path().extension() == ".mtl") mtl.push_back(entry.path().filename().string());
  ASSERT_EQ(mtl.size(), 2u);
  EXPECT_NE(mtl[0], mtl[1]);
  EXPECT_EQ(first.size(), 12u);  // HHMM_nnn.mtl
  EXPECT_NE(Read("\xe6\xa8\xa1\xe5\x9e\x8b.obj").find("mtllib  1234_"), std::string::npos);
}

// The material file is replaced only together with a whole OBJ file.
TEST_F(Obj, AFailedWriteLeavesBothFilesAsTheyWere) {
  const std::wstring obj = Write("house.obj", "old obj");
  const std::wstring mtl = Write("house.mtl", "old mtl");
  fs::permissions(dir_ / "house.obj", fs::perms::owner_read);  // cannot be replaced
  const quenta_test::CountedWaits waits;
  EXPECT_FALSE(GonsA_ToOBJ(SmallModel(dir_.wstring()), obj));
  EXPECT_EQ(PgonsA_ToOBJ(To_PgonsA(SmallModel(dir_.wstring())), obj), 0);
  // Each write tried the file for its 10 seconds before it gave up.
  EXPECT_EQ(waits.waited_ms(), 2 * 9900u);
  EXPECT_EQ(Read("house.mtl"), "old mtl");
  EXPECT_EQ(Read("house.obj"), "old obj");
}

// A bare output name writes its material file beside it, in the current
// folder, never at the root.
TEST_F(Obj, ABareNameWritesItsMaterialsBesideIt) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  const bool written = GonsA_ToOBJ(SmallModel(dir_.wstring()), L"quenta_bare_name.obj");
  fs::current_path(before);
  ASSERT_TRUE(written);
  EXPECT_TRUE(fs::exists(dir_ / "quenta_bare_name.mtl"));
  std::error_code ec;
  EXPECT_FALSE(fs::remove("/quenta_bare_name.mtl", ec));
}

TEST_F(Obj, AssimpReadsOurFiles) {
  // assimp makes meshes of "l" statements and triangles of the quad: the
  // model here has no polyline, and its quad counts as two faces.
  Write("wood.png", "png");
  GonsA model = SmallModel(dir_.wstring());
  model[1].SetLine(std::vector<std::vector<std::int32_t>>{});
  ASSERT_TRUE(GonsA_ToOBJ(model, Path("small.obj")));
  std::map<std::string, long> counts = AssimpCounts(Path("small.obj"));
  EXPECT_EQ(counts["Meshes"], 2);
  EXPECT_EQ(counts["Materials"], 2);
  EXPECT_EQ(counts["Faces"], 3);
  EXPECT_EQ(counts["Vertices"], 7);
  ASSERT_EQ(PgonsA_ToOBJ(To_PgonsA(model), Path("array.obj")), 1);
  counts = AssimpCounts(Path("array.obj"));
  EXPECT_EQ(counts["Meshes"], 2);
  EXPECT_EQ(counts["Faces"], 3);
  EXPECT_EQ(counts["Vertices"], 7);
}

}  // namespace

namespace {

TEST_F(Obj, ThreeJsLoadsOurObjAndMtl) {
  Write("wood.png", "png");
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToOBJ(model, Path("small.obj")));
  const char* node = std::getenv("QUENTA_NODE");
  const char* script = std::getenv("QUENTA_THREEJS_SCRIPT");
  const char* modules = std::getenv("QUENTA_THREEJS_MODULES");
  ASSERT_TRUE(node && script && modules) << "run by ctest, which names node, script and three.js";
  ASSERT_TRUE(fs::exists(fs::path(modules) / "three" / "package.json"))
      << "three.js is not installed in " << modules
      << ": run `bash tools/dev deps` (it installs the npm packages of the tests)";
  platform::StartRequest run;
  run.program = platform::from_utf8(node);
  run.arguments = {platform::from_utf8(script), platform::from_utf8(modules), Path("small.obj"),
                   Path("small.mtl")};
  run.output_file = Path("three.txt");
  run.error_file = Path("three.err");
  const auto status = platform::run_and_wait(run);
  ASSERT_TRUE(status && *status == 0) << Read("three.err");
  // Per mesh: name, vertices (three per triangle), material, map, colour;
  // the "l" statement is a line set of two segments. A textured part's
  // colour line is a comment, so three.js keeps its white.
  EXPECT_EQ(Read("three.txt"),
            "mesh|wood|6|wood|map|ffffff\n"
            "mesh|paint|3|paint|-|ff8000\n"
            "lines|paint|4|paint|-|ff8000\n");
}

}  // namespace
