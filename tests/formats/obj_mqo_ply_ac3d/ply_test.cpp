#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "formats/obj_mqo_ply_ac3d/ply_reader.h"
#include "formats/obj_mqo_ply_ac3d/ply_writer.h"
#include "model/mesh_convert.h"
#include "model/mesh_triangulation.h"
#include "tests/formats/obj_mqo_ply_ac3d/model_files.h"

namespace {

using V2 = Vector2<double>;
using V3 = Vector3<double>;
using VL3 = Vector3<std::int32_t>;
using Polys = PolyList;

class Ply : public ModelFiles {
 protected:
  // What meshlabserver reports of reading the file ("(N vn M fn)").
  void ExpectMeshLabCounts(const std::string& name, const std::string& counts) const;
  // The text of the file GonsA_ToPLY writes of the one part, from the
  // header's end.
  std::string BodyOf(const Gons1& part) const {
    GonsA model;
    model.push_back(part);
    EXPECT_TRUE(GonsA_ToPLY(model, Path("a.ply")));
    const std::string text = Read("a.ply");
    return text.substr(std::min(text.size(), text.find("end_header")));
  }
};

// A model of many faces as ASCII (lines ended by lineEnd, a blank line
// now and then) and as binary: vertex colours in runs, one of them longer
// than the readers do in one go, and single faces of another colour;
// repeated positions, vertices without normals, -0.0 and NaN, texture
// coordinates and texture numbers on early faces, an element
// between vertices and faces, corners naming no vertex.
struct LargePly {
  std::string ascii;
  std::string binary;
};

LargePly MakeLargePly(const std::string& lineEnd) {
  constexpr int kVertices = 30000;
  constexpr int kFaces = 60000;
  const auto header = [&](const std::string& format) {
    return "ply\nformat " + format + " 1.0\nelement vertex " + std::to_string(kVertices) +
           "\nproperty double x\nproperty double y\nproperty double z\nproperty double nx\n"
           "property double ny\nproperty double nz\nproperty uchar red\nproperty uchar green\n"
           "property uchar blue\nelement camera 2\nproperty float view\nelement face " +
           std::to_string(kFaces) +
           "\nproperty list uchar int vertex_indices\nproperty list uchar double texcoord\n"
           "property int texnumber\nend_header\n";
  };
  LargePly out{header("ascii"), header("binary_little_endian")};
  const auto put = [&out](const auto& value) {
    out.binary.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  const auto text = [&out](double v) {
    char t[32];
    out.ascii.append(t, std::size_t(std::snprintf(t, sizeof t, "%.17g ", v)));
  };
  const auto endLine = [&](int k) {
    out.ascii += lineEnd;
    if (k % 4999 == 0) out.ascii += lineEnd;
  };
  for (int v = 0; v < kVertices; ++v) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[6] = {double(v % 97) * 0.5,
                              double(v / 97 % 50),
                              v % 3001 == 0 ? nan
                              : v % 3       ? 0.25
                                            : -0.0,
                              0.0,
                              v % 2999 == 0 ? nan : double(v % 4 != 0),
                              v % 7 * 0.125};
    for (double d : values) {
      text(d);
      put(d);
    }
    const unsigned char colour[3] = {std::uint8_t(v < 21000 ? 200 : v / 500), 7,
                                     std::uint8_t(v == kVertices - 1 ? 1 : 9)};
    for (unsigned char c : colour) {
      out.ascii += std::to_string(c) + " ";
      put(c);
    }
    endLine(v);
  }
  for (int c = 0; c < 2; ++c) {
    out.ascii += "1.5" + lineEnd;
    put(1.5f);
  }
  for (int f = 0; f < kFaces; ++f) {
    std::vector<std::int32_t> corners;
    const int a = f / 2;
    corners = {a, a + 1, a + 2};
    if (f > 44000 && f % 777 == 0) corners[0] = kVertices - 1;
    if (f % 1001 == 0) corners.insert(corners.begin() + 1, {99999999, -1});
    if (f % 4003 == 0) corners[0] = -5;
    out.ascii += std::to_string(corners.size());
    put(std::uint8_t(corners.size()));
    for (std::int32_t c : corners) {
      out.ascii += " " + std::to_string(c);
      put(c);
    }
    // Texture coordinates on most faces of an early run alone, texture
    // numbers on a few faces at the start: pieces of the ASCII body with
    // faces of both kinds, and pieces after them with neither.
    const std::size_t uvs = f >= 2000 && f < 8000 && f % 5 != 0 ? corners.size() : 0;
    out.ascii += " " + std::to_string(2 * uvs) + " ";
    put(std::uint8_t(2 * uvs));
    for (std::size_t k = 0; k < uvs; ++k) {
      for (double d : {(f + int(k)) % 13 * 0.125, 0.5}) {
        text(d);
        put(d);
      }
    }
    const std::int32_t texnumber = f < 300 && f % 7 == 0 ? f % 3 : -1;
    out.ascii += std::to_string(texnumber);
    put(texnumber);
    endLine(f);
  }
  return out;
}

std::vector<double> Values(const P3A& list) {
  std::vector<double> out;
  for (int i = 0; i < list.GetSize(); ++i) out.insert(out.end(), {list[i].x, list[i].y, list[i].z});
  return out;
}

std::vector<std::int32_t> Corners(const std::vector<Pi3A>& polys) {
  std::vector<std::int32_t> out;
  for (const Pi3A& poly : polys) {
    out.push_back(-2);
    for (int i = 0; i < poly.GetSize(); ++i)
      out.insert(out.end(), {poly[i].x, poly[i].y, poly[i].z});
  }
  return out;
}

TEST_F(Ply, ReadsAssimpExportsAsciiAndBinaryAlike) {
  for (const char* name : {"assimp_cube.ply", "assimp_cube_binary.ply"}) {
    const PLY_Records r = PLY_Read(Fixture(name));
    EXPECT_EQ(r.vertices.size(), 24u) << name;
    EXPECT_EQ(r.faces.size(), 6u) << name;
    EXPECT_EQ(r.textures, std::vector<std::wstring>{L"wood.png"}) << name;
    const GonsA model = PLY_ToGonsA(Path(name));
    // No texture numbers: one part, equal positions merged.
    ASSERT_EQ(model.size(), 1u) << name;
    EXPECT_EQ(model[0].GetCountPosition(), 8) << name;
    EXPECT_EQ(model[0].GetCountPoly(), 6) << name;
    EXPECT_EQ(model[0].GetTexture(), L"");
    EXPECT_EQ(PLY_ToPgonsA(Path(name)).PartList()[0].GetPositionCount(), 24) << name;
  }
}

TEST_F(Ply, ReadsMeshLabVertexColours) {
  const GonsA model = PLY_ToGonsA(Fixture("meshlab_colours.ply"));
  // Both faces start at the red vertex: one part of that colour.
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0].GetColor(), 0xFF0000FFu);
  EXPECT_EQ(model[0].GetCountPoly(), 2);
  EXPECT_EQ(model[0].GetCountNormal(), 6);
}

TEST_F(Ply, ElementsInHeaderOrderWithDeclaredTypes) {
  const std::wstring path = Write("order.ply",
                                  "ply\nformat ascii 1.0\n"
                                  "element face 3\nproperty list uchar int vertex_indices\n"
                                  "property int texnumber\n"
                                  "element camera 1\nproperty float view\n"
                                  "element vertex 4\nproperty float x\nproperty float y\n"
                                  "property float z\nproperty float red\nproperty uchar green\n"
                                  "end_header\n"
                                  "3 0 1 2 -1\n3 0 2 3 5\n4 0 1 99 -7 -1\n"
                                  "12.5\n"
                                  "0 0 0 0.5 300\n1 0 0 1 0\n1 1 0 1 0\n0 1 0 1 0\n");
  const PLY_Records r = PLY_Read(path);
  ASSERT_EQ(r.vertices.size(), 4u);
  ASSERT_EQ(r.faces.size(), 3u);
  EXPECT_EQ(r.vertices[0].col, 0xFFFF2C80u);  // red 0.5 of 1, green 300 & 255
  EXPECT_EQ(r.faces[1].texnumber, 5);
  const GonsA model = PLY_ToGonsA(path);
  // Faces A, B, A by texture number give three parts; corners 99 and -7
  // name no vertex.
  ASSERT_EQ(model.size(), 3u);
  EXPECT_EQ(model[2].Polys(), (Polys{{{0, 0, -1}, {1, 1, -1}}}));
}

TEST_F(Ply, BinaryBigEndianAndTruncatedBodies) {
  std::string bytes =
      "ply\nformat binary_big_endian 1.0\nelement vertex 3\nproperty double x\n"
      "property double y\nproperty double z\nelement face 1\n"
      "property list uchar uint vertex_indices\nend_header\n";
  const auto put = [&bytes](const void* p, std::size_t n) {
    const char* c = static_cast<const char*>(p);
    for (std::size_t k = n; k-- > 0;) bytes.push_back(c[k]);
  };
  for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 2.0, 0.0}) put(&v, 8);
  bytes.push_back(3);
  for (std::uint32_t v : {0u, 1u, 2u}) put(&v, 4);
  PLY_Records r = PLY_Read(Write("big.ply", bytes));
  ASSERT_EQ(r.vertices.size(), 3u);
  EXPECT_EQ(r.vertices[2].pnt, V3(0, 2, 0));
  ASSERT_EQ(r.faces.size(), 1u);
  EXPECT_EQ(r.faces[0].vertices, (std::vector<std::int32_t>{0, 1, 2}));
  // Cut inside the face list: the face is not read, nothing beyond the bytes.
  r = PLY_Read(Write("cut.ply", bytes.substr(0, bytes.size() - 3)));
  EXPECT_EQ(r.vertices.size(), 3u);
  EXPECT_TRUE(r.faces.empty());
  // A count far beyond the file reads what is there.
  std::string huge = bytes;
  huge.replace(huge.find("vertex 3"), 8, "vertex 4000000000");
  r = PLY_Read(Write("huge.ply", huge));
  EXPECT_EQ(r.vertices.size(), 3u);
  EXPECT_TRUE(r.faces.empty());
}

// Found by fuzzing: elements of no properties and huge counts in a binary
// body used to be counted through, one empty record at a time.
TEST_F(Ply, ElementsWithoutPropertiesTakeNoTime) {
  const PLY_Records r = PLY_Read(Fixture("fuzz_elements_without_properties.ply"));
  EXPECT_TRUE(r.vertices.empty());
  EXPECT_TRUE(r.faces.empty());
}

// A large ASCII body is read on all processors: the meshes must be those
// of the same model in binary, which is read record by record.
TEST_F(Ply, LargeAsciiBodiesReadAsTheirBinaryForm) {
  for (const std::string lineEnd : {"\n", "\r\n"}) {
    const LargePly files = MakeLargePly(lineEnd);
    const std::wstring ascii = Write("large_ascii.ply", files.ascii);
    const std::wstring binary = Write("large_binary.ply", files.binary);
    const GonsA a = PLY_ToGonsA(ascii);
    const GonsA b = PLY_ToGonsA(binary);
    ASSERT_GT(a.size(), 20u);
    ASSERT_EQ(a.size(), b.size());
    std::size_t largest = 0;
    for (const Gons1& part : a) largest = std::max(largest, part.Polys().size());
    EXPECT_GT(largest, std::size_t(1) << 15);
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].GetColor(), b[i].GetColor()) << i;
      EXPECT_TRUE(SameBytes(a[i].Positions(), b[i].Positions())) << i;
      EXPECT_TRUE(SameBytes(a[i].Normals(), b[i].Normals())) << i;
      EXPECT_TRUE(SameBytes(a[i].TexUVs(), b[i].TexUVs())) << i;
      EXPECT_EQ(a[i].Polys(), b[i].Polys()) << i;
    }
    const d3D_PgonsA arrayA = PLY_ToPgonsA(ascii);
    const d3D_PgonsA arrayB = PLY_ToPgonsA(binary);
    ASSERT_EQ(arrayA.GetCount(), arrayB.GetCount());
    for (int i = 0; i < arrayA.GetCount(); ++i) {
      const d3D_Pgons1& pa = arrayA.PartList()[std::size_t(i)];
      const d3D_Pgons1& pb = arrayB.PartList()[std::size_t(i)];
      EXPECT_TRUE(SameBytes(Values(pa.Positions()), Values(pb.Positions()))) << i;
      EXPECT_TRUE(SameBytes(Values(pa.Normals()), Values(pb.Normals()))) << i;
      EXPECT_EQ(Corners(pa.Polys()), Corners(pb.Polys())) << i;
    }
  }
}

// The usual large file, one colour, no texture coordinates and every corner
// naming a vertex, is built from its face list as it stands: the mesh is
// that of its binary form, repeated positions merged alike.
TEST_F(Ply, PlainLargeAsciiBodiesReadAsTheirBinaryForm) {
  constexpr int kSide = 200;
  constexpr int kVertices = (kSide + 1) * (kSide + 1);
  constexpr int kFaces = 2 * kSide * kSide;
  const auto header = [](const std::string& format) {
    return "ply\nformat " + format + " 1.0\nelement vertex " + std::to_string(kVertices) +
           "\nproperty float x\nproperty float y\nproperty float z\nelement face " +
           std::to_string(kFaces) + "\nproperty list uchar int vertex_indices\nend_header\n";
  };
  std::string ascii = header("ascii");
  std::string binary = header("binary_little_endian");
  const auto put = [&binary](const auto& value) {
    binary.append(reinterpret_cast<const char*>(&value), sizeof value);
  };
  for (int j = 0; j <= kSide; ++j) {
    for (int i = 0; i <= kSide; ++i) {
      for (const float v : {float(i % 60) * 0.5f, float(j % 70) * 0.25f, float(i * j % 7)}) {
        ascii += std::to_string(v) + " ";
        put(v);
      }
      ascii += "\n";
    }
  }
  for (int j = 0; j < kSide; ++j) {
    for (int i = 0; i < kSide; ++i) {
      const std::int32_t a = j * (kSide + 1) + i;
      const std::array<std::array<std::int32_t, 3>, 2> triangles{
          {{a, a + 1, a + kSide + 2}, {a, a + kSide + 2, a + kSide + 1}}};
      for (const auto& f : triangles) {
        ascii += "3";
        put(std::uint8_t(3));
        for (const std::int32_t c : f) {
          ascii += " " + std::to_string(c);
          put(c);
        }
        ascii += "\n";
      }
    }
  }
  const GonsA a = PLY_ToGonsA(Write("plain_ascii.ply", ascii));
  const GonsA b = PLY_ToGonsA(Write("plain_binary.ply", binary));
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0].Polys().size(), std::size_t(kFaces));
  EXPECT_LT(a[0].Positions().size(), std::size_t(kVertices));
  EXPECT_TRUE(SameBytes(a[0].Positions(), b[0].Positions()));
  EXPECT_TRUE(SameBytes(a[0].Normals(), b[0].Normals()));
  EXPECT_EQ(a[0].Polys(), b[0].Polys());
}

// Lines read word by word in place on all processors (vertices before
// faces) as the reading one element after another reads them (a vertex
// element after the faces): signs, exponents, hexadecimal and quoted
// words, words missing or left over, numbers beyond 32 bits and words with
// letters after their digits, in every kind of vertex property.
TEST_F(Ply, AsciiWordsReadInPlaceAsOneByOne) {
  const std::vector<std::string> vertices{"0 0 0 0 0 1 7 255 0 0 1 0.5",
                                          "1.5 -2.25e1 +3 0x1p-2 .5 -0 -3 12 300 -1 0.25 9",
                                          "\"2\" 1 1 0 0 1 0 1 2 3 0.5 1",
                                          "\"2 5\" 1 1 0 0 1 0 1 2 3 0.5 1",
                                          "4\t5\t6  0 1 0 99999999999 7 8 9 2",
                                          "7 8",
                                          "1e400 -1e-400 nan 0 0 0 0 'x' 0 0 0 0",
                                          "3 2 1 1 0 0 5x 250z 1 1 0.75 0 extra words",
                                          "-1 -1 -1 0 0 -1 0 0 0 0 0 0"};
  const std::vector<std::string> faces{"3 0 1 2",
                                       "4 0 1 2 3",
                                       "3 0 1",
                                       "3 '1' 2 3",
                                       "3 '1 2' 3 4",
                                       "+3 -0 +1 2",
                                       "3 4 99999999999999999999 5",
                                       "3 1x 2y 3z",
                                       "'3' 0 1 2",
                                       "3\t5\t6\t7 8 9",
                                       "2 6 7",
                                       "0",
                                       "-3 1 2 3",
                                       "65539 4 5 6",
                                       "3 -1 2 3",
                                       "3 2147483648 1 2",
                                       "3 999999999 1 2",
                                       "3 000000004 0000000005 00000000006",
                                       "3 0 7 6"};
  std::string header =
      "ply\nformat ascii 1.0\nelement vertex " + std::to_string(vertices.size()) + "\n";
  for (const char* p :
       {"float x", "float y", "float z", "float nx", "float ny", "float nz", "int flags",
        "uchar red", "uchar green", "uchar blue", "float alpha", "float quality"}) {
    header += std::string("property ") + p + "\n";
  }
  header +=
      "element face " + std::to_string(faces.size()) + "\nproperty list uchar int vertex_indices\n";
  std::string body;
  for (const std::string& line : vertices) body += line + "\n";
  for (const std::string& line : faces) body += line + "\r\n";
  const GonsA inPlace = PLY_ToGonsA(Write("in_place.ply", header + "end_header\n" + body));
  const GonsA oneByOne =
      PLY_ToGonsA(Write("one_by_one.ply", header + "element vertex 0\nend_header\n" + body));
  std::size_t polys = 0;
  for (const Gons1& part : inPlace) polys += part.Polys().size();
  EXPECT_GT(polys, 8u);
  ExpectSameModel(inPlace, oneByOne);
}

// Counts in the header far beyond the lines of the body: every element
// takes the lines there are, and nothing is made for the rest.
TEST_F(Ply, AsciiCountsBeyondTheBody) {
  std::string text = MakeLargePly("\n").ascii;
  text.replace(text.find("vertex 30000"), 12, "vertex 4000000000000");
  const std::wstring path = Write("huge_vertices.ply", text);
  const GonsA model = PLY_ToGonsA(path);
  std::size_t polys = 0;
  for (const Gons1& part : model) polys += part.Polys().size();
  EXPECT_EQ(polys, 0u);
  EXPECT_EQ(PLY_Read(path).vertices.size(), 30000u + 2 + 60000);

  // The faces of a count beyond the body are those the body holds.
  const auto faces = [](const GonsA& m) {
    PolyList all;
    for (const Gons1& part : m) all.insert(all.end(), part.Polys().begin(), part.Polys().end());
    return all;
  };
  text = MakeLargePly("\n").ascii;
  const GonsA declared = PLY_ToGonsA(Write("declared.ply", text));
  text.replace(text.find("face 60000"), 10, "face 9000000000000");
  const GonsA beyond = PLY_ToGonsA(Write("huge_faces.ply", text));
  EXPECT_EQ(faces(beyond), faces(declared));
}

TEST_F(Ply, WritersMatchTheirGoldenFilesAndReadBack) {
  Write("wood.png", "png");
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToPLY(model, Path("small.ply")));
  ExpectGolden("small.ply", "golden_vector.ply");
  ASSERT_TRUE(PgonsA_ToPLY(To_PgonsA(model), Path("array.ply")));
  ExpectGolden("array.ply", "golden_array.ply");

  const GonsA back = PLY_ToGonsA(Path("small.ply"));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].GetName(), L"wood.png");
  EXPECT_EQ(back[0].GetTexture(), Path("wood.png"));
  EXPECT_EQ(back[0].Positions(), model[0].Positions());
  EXPECT_EQ(back[1].GetName(), L"");
  EXPECT_EQ(back[1].GetColor(), 0xFF0080FFu);
  EXPECT_EQ(back[1].Positions(), model[1].Positions());
  const d3D_PgonsA array = PLY_ToPgonsA(Path("array.ply"));
  ASSERT_EQ(array.GetCount(), 2);
  EXPECT_EQ(array.PartList()[0].GetCount(), 2);  // the quad in triangles
}

// The part with every corner its own entry of each list, or a number
// outside it; the lists padded to at least `entries` with their first
// values.
Gons1 EachCornerItsOwn(const Gons1& part, std::size_t entries) {
  std::vector<V3> positions;
  std::vector<V3> normals;
  std::vector<V2> uvs;
  Polys own;
  for (const auto& poly : part.Polys()) {
    own.emplace_back();
    for (const VL3& c : poly) {
      const auto take = [](auto& list, const auto& from, std::int32_t i) {
        if (i < 0 || std::size_t(i) >= from.size()) return -1;
        list.push_back(from[std::size_t(i)]);
        return std::int32_t(list.size()) - 1;
      };
      own.back().emplace_back(take(positions, part.Positions(), c.x),
                              take(normals, part.Normals(), c.y), take(uvs, part.TexUVs(), c.z));
    }
  }
  const auto pad = [entries](auto& list, const auto& from) {
    if (!from.empty()) list.resize(std::max(list.size(), entries), from[0]);
  };
  pad(positions, part.Positions());
  pad(normals, part.Normals());
  pad(uvs, part.TexUVs());
  Gons1 result = part;
  result.SetPosition(positions);
  result.SetNormal(normals);
  result.SetTexUV(uvs);
  result.SetPoly(own);
  return result;
}

// Values the corners share are formatted once and copied: the file must be
// the one where every corner brings its own values, numbers outside the
// lists included.
TEST_F(Ply, SharedValuesWriteAsEachCornersOwn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<V3> positions{{0, 0, 0}, {1.5, 0, -0.0}, {0.1, 2, 1e-9}, {nan, 1, 2}};
  const std::vector<V3> normals{{0, 0, 1}, {0.6, 0.8, 0}};
  const std::vector<V2> uvs{{0, 0}, {0.25, -0.0}, {1.0 / 3, 0.75}, {nan, 1e300}};
  const Polys shared{{{0, 0, 0}, {1, 1, 1}, {2, 0, 2}},
                     {{2, 1, 2}, {1, 0, 1}, {3, 7, 3}, {0, 1, 9}},
                     {{3, 0, 3}, {0, 0, -1}, {2, 1, 0}}};
  Gons1 part;
  part.SetPosition(positions);
  part.SetNormal(normals);
  part.SetTexUV(uvs);
  part.SetPoly(shared);
  GonsA model;
  model.push_back(part);
  const auto body = [this] {
    const std::string text = Read("a.ply");
    return text.substr(std::min(text.size(), text.find("end_header")));
  };
  ASSERT_TRUE(GonsA_ToPLY(model, Path("a.ply")));
  const std::string fromShared = body();

  // Lists as long as the corners (ten) are written value by value; padded
  // with values they already hold. (The header's extent takes NaN by list
  // order.)
  model[0] = EachCornerItsOwn(part, 10);
  ASSERT_TRUE(GonsA_ToPLY(model, Path("a.ply")));
  EXPECT_EQ(body(), fromShared);
}

// Lists of many blocks whose values every corner names three times are
// formatted once, block by block on all threads, each block in room its
// thread reuses: the file must still be the one where every corner brings
// its own values.
TEST_F(Ply, ManyBlocksOfSharedValuesWriteAsEachCornersOwn) {
  constexpr std::int32_t kEntries = 10000;
  std::vector<V3> values;
  std::vector<V2> uvs;
  for (std::int32_t k = 0; k < kEntries; ++k) {
    values.emplace_back(k * 1e-3, -k / 7.0, 1.0 / (k + 1));
    uvs.emplace_back(k / 9.0, -k * 0.25);
  }
  Polys polys;
  for (std::int32_t k = 0; k < 3 * kEntries; ++k) {
    if (k % 3 == 0) polys.emplace_back();
    const std::int32_t i = (k * 7) % kEntries;
    polys.back().emplace_back(i, (i + 3) % kEntries, (i + 5) % kEntries);
  }
  Gons1 part;
  part.SetPosition(values);
  part.SetNormal(values);
  part.SetTexUV(uvs);
  part.SetPoly(polys);
  EXPECT_EQ(BodyOf(part), BodyOf(EachCornerItsOwn(part, 0)));
}

// Values of a list about as long as the corners are formatted corner by
// corner and kept a while by their numbers: numbers that meet in the
// writer's tables, numbers outside the list and texts too long to keep
// must write as each corner's own values.
TEST_F(Ply, LongListsRepeatedByCornersWriteAsEachCornersOwn) {
  constexpr std::int32_t kEntries = 9000;
  std::vector<V3> values;
  for (std::int32_t k = 0; k < kEntries; ++k)
    values.emplace_back(k * 1e-3, -k / 7.0, 1.0 / (k + 1));
  values[5] = {1e300, -1e300, 2e20};
  Polys polys;
  for (std::int32_t k = 0; k < 15000; ++k) {
    if (k % 3 == 0) polys.emplace_back();
    // Numbers 4096 apart, every one more than once, and one past the end.
    const std::int32_t i = (k * 4096 + k / 3) % (kEntries + 1);
    polys.back().emplace_back(i, (i + 5) % (kEntries + 1), -1);
  }
  Gons1 part;
  part.SetPosition(values);
  part.SetNormal(values);
  part.SetPoly(polys);
  EXPECT_EQ(BodyOf(part), BodyOf(EachCornerItsOwn(part, 0)));
}

// MeshLab takes a "texcoord" list of triangles only: a polygon of more
// corners makes it refuse the file, so it is given triangles here.
TEST_F(Ply, AssimpAndMeshLabReadOurFiles) {
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToPLY(model, Path("small.ply")));
  const std::map<std::string, long> counts = AssimpCounts(Path("small.ply"));
  EXPECT_EQ(counts.at("Faces"), 3);  // the quad as two triangles
  EXPECT_EQ(counts.at("Vertices"), 7);
  ASSERT_TRUE(GonsA_ToPLY(GonsA_Triangulation(model), Path("small.ply")));
  ExpectMeshLabCounts("small.ply", "(9 vn 3 fn)");
  ASSERT_TRUE(PgonsA_ToPLY(To_PgonsA(model), Path("array.ply")));
  ExpectMeshLabCounts("array.ply", "(9 vn 3 fn)");
}

void Ply::ExpectMeshLabCounts(const std::string& name, const std::string& counts) const {
  platform::StartRequest run;
  run.program = platform::find_program(L"xvfb-run");
  ASSERT_FALSE(run.program.empty()) << "xvfb is installed by tools/dev";
  ASSERT_FALSE(platform::find_program(L"meshlabserver").empty())
      << "meshlab is installed by tools/dev";
  run.arguments = {
      L"-a", L"meshlabserver", L"-i", Path(name), L"-o", Path("meshlab.ply"), L"-m", L"vc", L"sa"};
  run.output_file = Path("meshlab.txt");
  run.error_file = Path("meshlab.err");
  const auto status = platform::run_and_wait(run);
  ASSERT_TRUE(status && *status == 0) << Read("meshlab.err");
  EXPECT_NE(Read("meshlab.txt").find(counts), std::string::npos) << Read("meshlab.txt");
}

}  // namespace
