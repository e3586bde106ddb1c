/*
 * Draws with DxfOut, closes it to put the file on disk, and checks the result in three ways: as
 * raw group text, as a Dxf read back through DxfIn, and as a report from ezdxf. The tests that
 * need no more than the finished bytes go through written(), which also expects Close to succeed;
 * those about Close, file names or return values hold a writer and a scratch folder of their own.
 * The order of calls matters: SetColor comes before SetLayer because a layer is registered with
 * the colour current at that moment, and the output file appears at Close. draw_sample is shared
 * by the golden file, the ezdxf report and the read-back test, so a change to it has to be carried
 * into all three.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>

#include "formats/dxf/dxf_in.h"
#include "formats/dxf/dxf_out.h"
#include "foundation/suite_folders.h"
#include "platform/text_codec.h"
#include "settings/env.h"
#include "tests/formats/dxf/dxf_test_support.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_data.h"

namespace {

const std::string kData = quenta_test::test_data_folder;

// A small drawing that uses every entity and layer operation.
void draw_sample(DxfOut& out) {
  // The colour is set first so that the layer is registered with it. The spaces in the layer name
  // are dropped, so it reads back as AB with colour 1.
  out.SetColor(1);
  out.SetLayer(L" A B ");
  out.Line(P2(10, 20), P2(30, 40));
  out.Circle(P2(10, 10), 5);
  out.Arc(P2(0, 0), 2, 0, 90);
  // After the point come height 2.5, rotation 30 degrees, width factor 0.8 and slant 15 degrees.
  // The comma and the quotes are there because they must reach the file unescaped.
  out.Text(P2(1, 2), L"日本,\"x\"", 2.5, 30, 0.8, 15);
  out.VText(P2(3, 4), L"縦", 2, 0, 1, 0);
  out.SetColor(3);
  // A numeric layer is named by its digits, here "12", and takes colour 3 from the line above.
  out.SetLayer(12);
  out.Face3d(P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 1));
  // A layer and colour given with the call hold for this line alone: "Other" gets no entry in the
  // layer table, and the current colour stays 3 for what is drawn next.
  out.Line(P2(-1, -2), P2(123456.78, 0.1), L"Other", 5);
}

// A layout that differs is written beside the test's temporary files, to be
// looked at and, when it is right, copied over the golden file.
TEST(DxfOut, LayoutMatchesTheGoldenFile) {
  // The comparison is on bytes, so group order, number format and line ends all count.
  const std::string bytes = written('2', draw_sample);
  const std::string golden = kData + "/golden_2d.dxf";
  const std::string expected = file_bytes(platform::from_utf8(golden));
  if (bytes != expected) {
    const std::filesystem::path proposal = std::filesystem::temp_directory_path() / "golden_2d.dxf";
    // The unnamed stream is destroyed at the end of this statement, so the proposal is flushed and
    // complete before the failure message names it.
    std::ofstream(proposal, std::ios::binary) << bytes;
    ADD_FAILURE() << "the layout differs from " << golden << "; ours is " << proposal;
  }
  EXPECT_EQ(bytes, expected);
}

TEST(DxfOut, AnEmptyDrawingHasEveryPart) {
  const std::string bytes = written('2', [](DxfOut&) {});
  // With nothing drawn the extents are written as zeros, and a writer of kind '2' gives them no
  // group 30. Searching for the joined groups checks their order and that nothing stands between
  // them.
  EXPECT_NE(bytes.find(group("  9", "$EXTMIN") + group(" 10", "0") + group(" 20", "0") +
                       group("  9", "$EXTMAX") + group(" 10", "0") + group(" 20", "0") +
                       group("  0", "ENDSEC")),
            std::string::npos);
  // Group 70 holds the number of layers, so an empty table has 0 there and ENDTAB straight after
  // it.
  EXPECT_NE(bytes.find(group("  2", "LAYER") + group(" 70", "0") + group("  0", "ENDTAB")),
            std::string::npos);
  EXPECT_NE(bytes.find(group("  2", "BLOCKS") + group("  0", "ENDSEC") + group("  0", "SECTION") +
                       group("  2", "ENTITIES") + group("  0", "ENDSEC") + group("  0", "EOF")),
            std::string::npos);
  EXPECT_TRUE(bytes.ends_with("  0\r\nEOF\r\n"));
}

TEST(DxfOut, RealsKeepTheirPrecision) {
  // An irrational value needs nearly all the digits of a double: it is written as
  // 296.9848480983499 and must read back equal.
  const double diagonal = 420 / std::numbers::sqrt2;
  const std::string bytes = written(
      '3', [&](DxfOut& out) { out.Line(P3(123456.78, 0.1, 1e-07), P3(1234567, -0.0, diagonal)); });
  // Numbers are written with no padding and no rounding to a fixed number of places. Negative zero
  // keeps its sign as "-0", which still compares equal to 0 once read back.
  const std::string line = group(" 10", "123456.78") + group(" 20", "0.1") + group(" 30", "1e-07") +
                           group(" 11", "1234567") + group(" 21", "-0");
  EXPECT_NE(bytes.find(line), std::string::npos);
  // The same number is also the z of the line's end point, but there it stands under code 31;
  // searching with code 20 finds the header's value.
  EXPECT_NE(bytes.find(group(" 20", "296.9848480983499")), std::string::npos);  // $LIMMAX
  const Dxf dxf = read_back(bytes);
  ASSERT_EQ(dxf.entities.lines.size(), 1u);
  EXPECT_EQ(dxf.entities.lines[0].point1, P3(123456.78, 0.1, 1e-07));
  EXPECT_EQ(dxf.entities.lines[0].point2, P3(1234567, 0, diagonal));
  EXPECT_EQ(dxf.header.limmax, P2(420, diagonal));
}

// The extents of arcs go through sines and cosines, so they are compared within 1e-9 and not for
// equality.
void ExpectNear(const P3& a, const P3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

TEST(DxfOut, ExtentsAreThoseOfTheDrawing) {
  // The origin is not forced in; radii count, as far as an arc reaches.
  Dxf dxf = read_back(written('3', [](DxfOut& out) {
    // The minimum comes from the circle, 10 - 5 = 5 in x and y. The arc from 45 to 135 degrees
    // passes 90, so y reaches 100 + 2 = 102, but x gets no further than its start point, 100 + 2
    // cos 45 = 100 + sqrt 2. The largest z, 6, is the line's.
    out.Line(P3(10, 20, 5), P3(30, 40, 6));
    out.Circle(P3(10, 10, 5), 5);
    out.Arc(P3(100, 100, 5), 2, 45, 135);
  }));
  const double h = std::sqrt(2.0);
  ExpectNear(dxf.header.extmin, P3(5, 5, 5));
  ExpectNear(dxf.header.extmax, P3(100 + h, 102, 6));

  dxf = read_back(written('2', [](DxfOut& out) {
    // Passing 0 degrees takes x out to the full radius, 1, while the lowest y is that of the start
    // point, -sin 10.
    out.Arc(P2(0, 0), 1, 350, 10);  // across 0 degrees
    // A text counts by its insertion point alone: the largest y stays 3 although the text is 1
    // high.
    out.Text(P2(-7, 3), L"t", 1, 0, 1, 0);
  }));
  ExpectNear(dxf.header.extmin, P3(-7, -std::sin(10 * std::numbers::pi / 180), 0));
  ExpectNear(dxf.header.extmax, P3(1, 3, 0));

  dxf = read_back(written('3', [](DxfOut& out) { out.Arc(P3(0, 0, -3), 1, 0, 0); }));
  ExpectNear(dxf.header.extmin, P3(-1, -1, -3));  // equal angles: the whole circle
  ExpectNear(dxf.header.extmax, P3(1, 1, -3));
}

TEST(DxfOut, LayersAreRegisteredWithTheCurrentColour) {
  DxfOut out('2');
  EXPECT_EQ(out.Is2D(), 1);
  EXPECT_EQ(out.Is3D(), 0);
  ScratchFolder scratch;
  out.SetOutName(scratch.path("layers.dxf"));
  out.SetColor(1);
  out.SetLayer(L"A");
  // Selecting a layer again under another colour adds no second entry but changes the colour of
  // the first, so A ends with 3.
  out.SetColor(3);
  out.SetLayer(L"A");
  // A name of blanks alone is replaced by "Unknown", which takes the second place in the table.
  out.SetLayer(L"   ");
  out.Line(P2(0, 0), P2(1, 1));
  // A and Unknown plus the 498 numbers from 3 to 500 fill the table to its limit of 500.
  for (int i = 3; i <= 500; ++i) EXPECT_EQ(out.SetLayer(i), 1);
  EXPECT_EQ(out.SetLayer(L"Full"), 0);  // a 501st layer
  EXPECT_EQ(out.SetLayer(L"A"), 1);     // one already there
  // The refused layer still becomes the current one: the circle is written on "Full" although the
  // table has no such entry.
  out.SetLayer(L"Full");
  out.Circle(P2(0, 0), 1);
  ASSERT_EQ(out.Close(), 1);

  const Dxf dxf = read_back(file_bytes(scratch.path("layers.dxf")));
  ASSERT_EQ(dxf.tables.tables.size(), 3u);
  // The layer table is the second of the three tables, and its flag is group 70, the number of
  // entries.
  const DxfTable& layers = dxf.tables.tables[1];
  EXPECT_EQ(layers.flag, 500);
  ASSERT_EQ(layers.layers.size(), 500u);
  EXPECT_EQ(layers.layers[0].name, L"A");
  EXPECT_EQ(layers.layers[0].color, 3);
  EXPECT_EQ(layers.layers[1].name, L"Unknown");
  EXPECT_EQ(layers.layers[2].name, L"3");
  ASSERT_EQ(dxf.entities.lines.size(), 1u);
  EXPECT_EQ(dxf.entities.lines[0].layer, L"Unknown");
  EXPECT_EQ(dxf.entities.lines[0].color, 3);
  ASSERT_EQ(dxf.entities.circles.size(), 1u);
  EXPECT_EQ(dxf.entities.circles[0].layer, L"Full");
}

TEST(DxfOut, TextsAreWrittenAsGiven) {
  const std::string bytes = written('2', [](DxfOut& out) {
    out.Text(P2(0, 0), L"A,B \"q\" 'a' \\", 1, 0, 1, 0);
    // Control characters are written in caret form, newline as ^J and tab as ^I. A caret of the
    // text itself becomes a caret and a space, so that the reader can tell it from such a pair.
    out.Text(P2(0, 0), L"line\nbreak^\t", 1, 0, 0, 0);
    // The emoji has no code in code page 932 and becomes a single underscore, which is also what
    // reads back. The layer and colour at the end belong to this text alone.
    out.Text(P2(0, 0), L"日本 \U0001F600", 1, 45, 2, -10, L"層", 4);
    // This overload takes layer 1, colour 2, the point (5, 6), character width 2 and height 4. It
    // writes the width as a factor, 2 / 4 = 0.5, and turns the angle from radians into degrees, pi
    // / 2 to 90.
    out.Text(1, 2, 5, 6, 2, 4, 0, 0, L"n", std::numbers::pi / 2, 0);
  });
  EXPECT_NE(bytes.find(group("  1", "A,B \"q\" 'a' \\") + group(" 10", "0")), std::string::npos);
  EXPECT_NE(bytes.find(group("  1", "line^Jbreak^ ^I") + group(" 10", "0")), std::string::npos);
  EXPECT_NE(bytes.find(group("  8", platform::to_cp932(L"層").bytes)), std::string::npos);
  EXPECT_NE(bytes.find(group("  1", platform::to_cp932(L"日本 _").bytes) + group(" 50", "45") +
                       group(" 41", "2") + group(" 51", "-10")),
            std::string::npos);
  EXPECT_NE(
      bytes.find(group("  8", "1") + group(" 62", "2") + group(" 40", "4") + group("  1", "n") +
                 group(" 50", "90") + group(" 41", "0.5") + group(" 10", "5") + group(" 20", "6")),
      std::string::npos);

  const Dxf dxf = read_back(bytes);
  ASSERT_EQ(dxf.entities.texts.size(), 4u);
  EXPECT_EQ(dxf.entities.texts[0].text, L"A,B \"q\" 'a' \\");
  EXPECT_EQ(dxf.entities.texts[1].text, L"line\nbreak^\t");
  EXPECT_EQ(dxf.entities.texts[2].text, L"日本 _");
  EXPECT_EQ(dxf.entities.texts[2].layer, L"層");
}

TEST(DxfOut, VersionAndCodePageFollowTheSetting) {
  Env common(Profile::GetReg_Common().c_str());
  common.SetInt(L"Convert3D", L"Add_ACADVER", 0);
  const std::string bytes = written('2', [](DxfOut&) {});
  // Put back before the checks, because the second drawing below has to be written with the
  // setting on.
  common.SetInt(L"Convert3D", L"Add_ACADVER", 1);
  // With the setting off the header begins at $LIMMIN, with neither version nor code page before
  // it.
  EXPECT_TRUE(bytes.starts_with(group("  0", "SECTION") + group("  2", "HEADER") +
                                group("  9", "$LIMMIN")));
  EXPECT_EQ(bytes.find("$ACADVER"), std::string::npos);
  EXPECT_NE(
      written('2', [](DxfOut&) {})
          .find(group("  1", "AC1008") + group("  9", "$DWGCODEPAGE") + group("  3", "ANSI_932")),
      std::string::npos);
}

TEST(DxfOut, CloseReportsFailureAndLeavesTheOldFile) {
  ScratchFolder scratch;
  {
    DxfOut out('3');
    // The folder is not there and must not be created by the writer. A second Close reports the
    // failure again.
    out.SetOutName(scratch.path("missing/out.dxf"));
    out.Line(P3(), P3(1, 1, 1));
    EXPECT_EQ(out.Close(), 0);
    EXPECT_EQ(out.Close(), 0);
  }
  // On POSIX systems a file's mode does not stop a rename over it, so this case needs a refusal of
  // its own. The old content must survive the failed Close.
  const std::wstring old = scratch.file("old.dxf", "old");
  ::chmod(platform::to_utf8(old).c_str(), 0444);
  {
    DxfOut out('3');
    out.SetOutName(old);
    EXPECT_EQ(out.Close(), 0);
  }
  EXPECT_EQ(file_bytes(old), "old");
  {
    DxfOut out('3');  // never closed: writes nothing
    out.SetOutName(scratch.path("unclosed.dxf"));
    out.Line(P3(), P3(1, 1, 1));
  }
  EXPECT_FALSE(std::filesystem::exists(scratch.native("unclosed.dxf")));
  EXPECT_FALSE(std::filesystem::exists(scratch.native("missing")));
  // The one entry is old.dxf: neither the failures nor the unclosed writer may leave a file
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.native("")),
                          std::filesystem::directory_iterator()),
            1);
}

// A name planted in the shared temporary folder catches no default output.
TEST(DxfOut, WithoutANameWritesIntoTheSuitesPrivateFolder) {
  ScratchFolder scratch;
  ScopedEnv tmp("TMP", platform::to_utf8(scratch.path()));
  const std::wstring users_file = scratch.file("users_file.txt", "the user's");
  // The link has the very name a nameless 2D writer uses. If the output went to this folder and
  // followed the link, the user's file would be overwritten.
  std::filesystem::create_symlink(scratch.native("users_file.txt"), scratch.native("DXF_2d.dxf"));
  {
    DxfOut out('2');
    out.Line(P2(0, 0), P2(1, 1));
    ASSERT_EQ(out.Close(), 1);
  }
  EXPECT_EQ(file_bytes(users_file), "the user's");
  // The default name is the same, but the folder is the one Get_Quenta_tmp returns, not the one
  // TMP names.
  const Dxf dxf = read_back(file_bytes(Get_Quenta_tmp() + L"DXF_2d.dxf"));
  EXPECT_EQ(dxf.entities.lines.size(), 1u);
}

TEST(DxfOut, ALargeDrawingIsWrittenWhole) {
  ScratchFolder scratch;
  DxfOut out('3');
  out.SetOutName(scratch.path("large.dxf"));
  constexpr int kLines = 40000;  // several blocks through the temporary file
  // The x of each line is its index, so the last line read back shows that the end of the drawing
  // arrived in its place.
  for (int i = 0; i < kLines; ++i) out.Line(P3(i, 0, 0), P3(i, 1, 0));
  ASSERT_EQ(out.Close(), 1);
  out.Line(P3(), P3());  // after the close: dropped
  const Dxf dxf = read_back(file_bytes(scratch.path("large.dxf")));
  ASSERT_EQ(dxf.entities.lines.size(), static_cast<std::size_t>(kLines));
  EXPECT_EQ(dxf.entities.lines.back().point1, P3(kLines - 1, 0, 0));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.native("")),
                          std::filesystem::directory_iterator()),
            1);  // no temporary file left beside it
}

TEST(DxfOut, EzdxfAuditsOurFilesWithoutErrors) {
  ScratchFolder scratch;
  // Both kinds are written under one name, so the second pass also replaces an existing file. One
  // expected report serves both: a writer of kind '2' keeps the z of points given as P3.
  for (const char kind : {'2', '3'}) {
    DxfOut out(kind);
    out.SetOutName(scratch.path("ours.dxf"));
    draw_sample(out);
    // The current colour is still 3 from draw_sample, and the layer is registered with it.
    out.SetLayer(L"日本語");
    out.Face3d(P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 1), P3(0, 1, 2));
    out.Line(P3(1, 2, 3), P3(4, 5, 6));
    ASSERT_EQ(out.Close(), 1);
    const std::string report = ezdxf_report(scratch.path("ours.dxf"), scratch);
    // The layers 0 and Defpoints are set by none of the calls here. "Other" is missing from the
    // layer lines but still stands on its entity, without counting as an error.
    EXPECT_EQ(report,
              "errors 0\n"
              "layer AB 1\n"
              "layer 12 3\n"
              "layer 日本語 3\n"
              "layer 0 7\n"
              "layer Defpoints 7\n"
              "LINE AB 1 (10.0, 20.0, 0.0) (30.0, 40.0, 0.0)\n"
              "CIRCLE AB 1 (10.0, 10.0, 0.0) 5.0\n"
              "ARC AB 1 (0.0, 0.0, 0.0) 2.0 0.0 90.0\n"
              "TEXT AB 1 (1.0, 2.0, 0.0) 日本,\"x\" 2.5 Standard\n"
              "TEXT AB 1 (3.0, 4.0, 0.0) 縦 2.0 VTEXT\n"
              "3DFACE 12 3 (0.0, 0.0, 0.0) (1.0, 0.0, 0.0) (1.0, 1.0, 1.0)\n"  // a triangle
              "LINE Other 5 (-1.0, -2.0, 0.0) (123456.78, 0.1, 0.0)\n"
              "3DFACE 日本語 3 (0.0, 0.0, 0.0) (1.0, 0.0, 0.0) (1.0, 1.0, 1.0) (0.0, 1.0, 2.0)\n"
              "LINE 日本語 3 (1.0, 2.0, 3.0) (4.0, 5.0, 6.0)\n")
        << kind;
  }
}

TEST(DxfOut, OurFilesReadBackIntoTheSameDrawing) {
  const Dxf dxf = read_back(written('3', draw_sample));
  const DxfEntities& e = dxf.entities;
  ASSERT_EQ(e.lines.size(), 2u);
  EXPECT_EQ(e.lines[0].layer, L"AB");
  EXPECT_EQ(e.lines[0].color, 1);
  // Points given as P2 read back with z 0.
  EXPECT_EQ(e.lines[0].point2, P3(30, 40, 0));
  EXPECT_EQ(e.lines[1].layer, L"Other");
  EXPECT_EQ(e.lines[1].color, 5);
  EXPECT_EQ(e.lines[1].point2, P3(123456.78, 0.1, 0));
  ASSERT_EQ(e.circles.size(), 1u);
  EXPECT_EQ(e.circles[0].point, P3(10, 10, 0));
  EXPECT_EQ(e.circles[0].r, 5.0);
  ASSERT_EQ(e.arcs.size(), 1u);
  EXPECT_EQ(e.arcs[0].angleE, 90.0);
  ASSERT_EQ(e.texts.size(), 2u);
  EXPECT_EQ(e.texts[0].text, L"日本,\"x\"");
  EXPECT_EQ(e.texts[0].point1, P3(1, 2, 0));
  EXPECT_EQ(e.texts[0].height, 2.5);
  EXPECT_EQ(e.texts[0].rotate, 30.0);
  EXPECT_EQ(e.texts[0].width, 0.8);
  EXPECT_EQ(e.texts[0].italic, 15.0);
  EXPECT_EQ(e.texts[1].text, L"縦");
  EXPECT_EQ(e.texts[1].width, 0.0);  // a factor of 1 is not written
  ASSERT_EQ(e.d3faces.size(), 1u);
  EXPECT_EQ(e.d3faces[0].layer, L"12");
  EXPECT_EQ(e.d3faces[0].color, 3);
  EXPECT_EQ(e.d3faces[0].point3, P3(1, 1, 1));
  // A face drawn with three corners repeats the third as its fourth, which is how DXF stores a
  // triangle.
  EXPECT_EQ(e.d3faces[0].point4, P3(1, 1, 1));
  EXPECT_TRUE(dxf.blocks.blocks.empty());
}

}  // namespace
