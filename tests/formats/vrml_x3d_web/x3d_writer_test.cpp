/*
 * Checks the X3D files written from vector and array meshes, and the element builders beneath
 * them. Whole files are compared with golden ones and handed to xmllint and assimp, so that
 * programs with their own parsers confirm the syntax and the counts. The builders X3D_out (vector
 * mesh) and X3dOut (array mesh) are called directly for number formats and empty lists. The last
 * tests look at which positions are written and how they are numbered.
 */
#include "formats/vrml_x3d_web/x3d_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "model/mesh_convert.h"
#include "model/pgons.h"
#include "platform/process.h"
#include "tests/formats/vrml_x3d_web/web_files.h"

namespace {

using X3dWriter = WebFiles;

// Returns true only if xmllint started and ended with 0. Its error output goes to a file in dir,
// whose text becomes the failure message. A missing xmllint fails the test but does not stop it.
bool XmlLintAccepts(const std::wstring& file, const fs::path& dir) {
  platform::StartRequest run;
  run.program = platform::find_program(L"xmllint");
  EXPECT_FALSE(run.program.empty()) << "libxml2-utils is installed by tools/dev";
  run.arguments = {L"--noout", file};
  run.error_file = (dir / "xmllint.err").wstring();
  const auto status = platform::run_and_wait(run);
  EXPECT_TRUE(status && *status == 0) << ReadBytes(dir / "xmllint.err");
  return status && *status == 0;
}

TEST_F(X3dWriter, GoldenFilesOfBothMeshes) {
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToX3D(model, Path("small.x3d").c_str()));
  ExpectGolden("small.x3d", "small_vector.x3d");
  // The array writer takes an extra text argument, given here with a CR LF inside; nullptr stands
  // for no text.
  ASSERT_TRUE(PgonsA_ToX3D(To_PgonsA(model), Path("array.x3d").c_str(), L"one\r\ntwo"));
  ExpectGolden("array.x3d", "small_array.x3d");
}

TEST_F(X3dWriter, PeersReadOurFilesWithTheSameCounts) {
  const GonsA model = SmallModel(dir_.wstring());
  ASSERT_TRUE(GonsA_ToX3D(model, Path("small.x3d").c_str()));
  ASSERT_TRUE(PgonsA_ToX3D(To_PgonsA(model), Path("array.x3d").c_str(), nullptr));
  EXPECT_TRUE(XmlLintAccepts(Path("small.x3d"), dir_));
  EXPECT_TRUE(XmlLintAccepts(Path("array.x3d"), dir_));
  // assimp triangulates: the quad gives 2 triangles, the triangle 1. It
  // leaves out a polyline of more than two points (the vector mesh's), and
  // reads the array mesh's line pairs as a mesh of 2 lines.
  const auto vector = AssimpCounts(Path("small.x3d"));
  // The quad's 4 points and the triangle's 3 remain once the polyline is left out.
  EXPECT_EQ(vector.at("Meshes"), 2);
  EXPECT_EQ(vector.at("Vertices"), 4 + 3);
  EXPECT_EQ(vector.at("Faces"), 2 + 1);
  const auto array = AssimpCounts(Path("array.x3d"));
  EXPECT_EQ(array.at("Meshes"), 3);
  // The extra 3 vertices belong to the polyline's points, which as pairs make the 2 lines counted
  // in the middle of the faces sum.
  EXPECT_EQ(array.at("Vertices"), 4 + 3 + 3);
  EXPECT_EQ(array.at("Faces"), 2 + 2 + 1);
}

TEST_F(X3dWriter, ElementBuilders) {
  // The builders write numbers as given: no turn of the axes and no change from millimetres to
  // metres happens at this level.
  const std::vector<Vector3<double>> points{{0.01, 0.03, -0.02}, {1, 2, 3}};
  EXPECT_EQ(X3D_out::Coordinate(points).GetAttribute(L"point"),
            L"\r\n0.01\t0.03\t-0.02\r\n1\t2\t3\r\n");
  EXPECT_EQ(X3D_out::Coordinate(points).GetAttribute(L"point"),
            X3dOut::Coordinate(points).GetAttribute(L"point"));
  EXPECT_EQ(X3D_out::Coordinate({}).GetAttribute(L"point"), L"\r\n\r\n");
  // Texture coordinates: u TAB v a line, 15 decimals without trailing
  // zeros, CR LF before the first line and after each.
  const std::vector<Vector2<double>> uvs{{0.5, 0.25}, {1.0 / 3, -2}, {1e-16, 1234567.125}};
  // 1/3 is cut to 15 decimals, 1e-16 rounds away to a plain 0, and the large value is written
  // without an exponent.
  const std::wstring uvLines = L"\r\n0.5\t0.25\r\n0.333333333333333\t-2\r\n0\t1234567.125\r\n";
  const Xml_E uvElement = X3D_out::TextureCoordinate(uvs);
  EXPECT_EQ(uvElement.GetName(), L"TextureCoordinate");
  EXPECT_EQ(uvElement.GetAttributeCount(), 1);
  EXPECT_EQ(uvElement.GetAttribute(L"point"), uvLines);
  EXPECT_EQ(X3dOut::TextureCoordinate(uvs).GetAttribute(L"point"), uvLines);
  EXPECT_EQ(X3D_out::TextureCoordinate({}).GetAttribute(L"point"), L"\r\n\r\n");

  // The second face is empty and leaves no trace in the lists, unlike in the VRML writer, which
  // gives such a face a -1.
  const X3dFaces faces{{{0, -1, 3}, {1, -1, 4}, {2, -1, 5}}, {}};
  // One texture coordinate is enough to turn on texCoordIndex and the second child. The numbers 3,
  // 4 and 5 lie outside that list and are written all the same.
  const Xml_E ifs = X3D_out::IndexedFaceSet(points, faces, {{0, 0}});
  EXPECT_EQ(ifs.GetAttribute(L"coordIndex"), L"\r\n0\t1\t2\t-1\t\r\n");
  EXPECT_EQ(ifs.GetAttribute(L"texCoordIndex"), L"\r\n3\t4\t5\t-1\t\r\n");
  EXPECT_EQ(ifs.GetChildCount(), 2);
  // Without texture coordinates the corners' texture numbers are ignored, which leaves coordIndex
  // and the Coordinate child.
  const Xml_E plain = X3D_out::IndexedFaceSet(points, faces, {});
  EXPECT_EQ(plain.GetAttributeCount(), 1);
  EXPECT_EQ(plain.GetChildCount(), 1);
  // Without faces or lines the vector-mesh builders give nothing, the
  // array-mesh builders an element with an empty list.
  EXPECT_TRUE(X3D_out::IndexedFaceSet(points, {}, {}).IsEmpty());
  EXPECT_TRUE(X3D_out::IndexedLineSet(points, {}).IsEmpty());
  EXPECT_EQ(X3dOut::IndexedFaceSet(points, {}, {}).GetAttribute(L"coordIndex"), L"\r\n");
  // A polyline of a single point draws nothing and is dropped, so only 0 1 2 is written.
  EXPECT_EQ(X3D_out::IndexedLineSet(points, {{0}, {0, 1, 2}}).GetAttribute(L"coordIndex"),
            L"\r\n0\t1\t2\t-1\t\r\n");
  EXPECT_EQ(X3dOut::IndexedLineSet(points, {{4, 7}}).GetAttribute(L"coordIndex"),
            L"\r\n4\t7\t-1\t\r\n");
}

TEST_F(X3dWriter, EmptyModelAndUnwritableFile) {
  ASSERT_TRUE(GonsA_ToX3D(GonsA(), Path("e.x3d").c_str()));
  const std::string text = Read("e.x3d");
  // Background follows the Scene tag at once, so an empty model still gives a complete scene.
  EXPECT_NE(text.find("<Scene\t>\r\n\t\t<Background"), std::string::npos);
  EXPECT_EQ(text.find("<Shape"), std::string::npos);
  EXPECT_FALSE(GonsA_ToX3D(GonsA(), Path("no/such/e.x3d").c_str()));
  EXPECT_FALSE(PgonsA_ToX3D(d3D_PgonsA(), Path("no/such/e.x3d").c_str(), nullptr));
}

TEST_F(X3dWriter, VectorMeshWritesOnlyUsedPositionsAndCountsThem) {
  Gons1 part;
  part.SetPosition(std::vector<Vector3<double>>{{9, 9, 9}, {0, 0, 0}, {1000, 0, 0}, {0, 0, 1000}});
  part.SetPoly(PolyList{{{1, -1, -1}, {2, -1, -1}, {3, -1, -1}}});
  Gons1 hollow;  // untextured, no faces and no lines: appearance and count only
  hollow.SetPosition(std::vector<Vector3<double>>{{1, 1, 1}});
  GonsA model;
  model.push_back(part);
  model.push_back(hollow);
  ASSERT_TRUE(GonsA_ToX3D(model, Path("p.x3d").c_str()));
  const std::string text = Read("p.x3d");
  // Position 0 is used by no face, so three of the four points are written and counted; the faces'
  // numbers 1, 2, 3 have to move down to match.
  EXPECT_NE(text.find("Face:1\tLine:0\tpoints:3"), std::string::npos);
  EXPECT_NE(text.find("Face:0\tLine:0\tpoints:0"), std::string::npos);
  EXPECT_NE(text.find("point=\" 0 0 0 1 0 0 0 1 0 \""), std::string::npos) << text;
  // The unused point (9, 9, 9) would show up as 0.009 in metres.
  EXPECT_EQ(text.find("0.009 "), std::string::npos);
}

// The file without its header lines that tell the time, the file's name
// and the size of the model given.
std::string WithoutTimeNameAndSize(const std::string& text) {
  std::string kept;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    // The last line may lack a line end. Adding 1 to npos would wrap to 0 and the loop would never
    // finish.
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string_view line(text.data() + from, end - from);
    if (line.find("<!--\tTime") == std::string_view::npos &&
        line.find("<!--\tSave") == std::string_view::npos &&
        line.find("<!--\tSize") == std::string_view::npos)
      kept += line;
    from = end;
  }
  return kept;
}

TEST_F(X3dWriter, VectorMeshWritesWhatItsPackedPartsHold) {
  // Equal, unused and NaN values, numbers outside the lists and polylines
  // through positions no face uses: the file numbers them as the packed
  // part does.
  const double nan = std::nan("");
  Gons1 wood = SmallModel(dir_.wstring())[0];
  // Positions 1 and 3 are equal, 4 holds a NaN, which is not equal even to itself, and 0 and 6 are
  // used by no face, though the lines of paint reach them.
  wood.SetPosition(std::vector<Vector3<double>>{
      {5, 5, 5}, {0, 0, 0}, {1000, 0, 0}, {0, 0, 0}, {nan, 0, 0}, {0, 1000, 0}, {7, 7, 7}});
  wood.SetTexUV(std::vector<Vector2<double>>{{0.5, 0.5}, {0, 0}, {1, 0}, {0, 0}, {nan, 1}});
  // The number 99 lies outside both lists, and the third face is empty.
  wood.SetPoly(PolyList{{{1, -1, 1}, {2, -1, 2}, {3, -1, 3}},
                        {{4, -1, 4}, {5, -1, 99}, {99, -1, -1}, {4, -1, 4}},
                        {},
                        {{3, -1, 0}, {-1, -1, 2}, {5, -1, 1}}});
  Gons1 paint = wood;
  paint.SetTexture(L"");
  paint.SetLine(std::vector<std::vector<std::int32_t>>{{6, 0, 1}, {2}, {99, 4, 6}});
  GonsA model;
  model.push_back(wood);
  model.push_back(paint);
  GonsA packed;
  for (const Gons1& part : model) {
    const Gons lists = Gons_Packed(part, false);
    // The copy keeps the part's name, texture and colour; just the four lists are replaced by the
    // packed ones.
    Gons1 copy = part;
    copy.SetPosition(lists.Positions());
    copy.SetTexUV(lists.TexUVs());
    copy.SetLine(lists.Lines());
    copy.SetPoly(lists.Polys());
    packed.push_back(copy);
  }
  ASSERT_TRUE(GonsA_ToX3D(model, Path("model.x3d").c_str()));
  ASSERT_TRUE(GonsA_ToX3D(packed, Path("packed.x3d").c_str()));
  // The two files differ in name and the two models in size, so those header lines are taken out
  // before the comparison.
  EXPECT_EQ(WithoutTimeNameAndSize(Read("model.x3d")), WithoutTimeNameAndSize(Read("packed.x3d")));
  // The head counts what the part was given: the empty face is among the 4, and the one-point
  // polyline among the 3.
  EXPECT_NE(Read("model.x3d").find("Face:4\tLine:3\tpoints:"), std::string::npos);
}

}  // namespace
