/*
 * Reads OFF text into OFF_Model, writes it back, and converts it to and from the drawing model
 * PartsA. The reader is tested mostly on short literal texts, since its rules concern odd or
 * damaged lines. The writer is tested on exact text and then by reading its output again, with
 * Assimp as a second reader. Colours are packed with red in the low byte, and a face without one
 * holds an empty optional.
 */
#include <gtest/gtest.h>

#include "formats/3ds_stl_off/off_format.h"
#include "tests/formats/3ds_stl_off/test_files.h"
#include "tests/formats/support/fixed_clock.h"

TEST(OffRead, FixturesAndColourForms) {
  const OFF_Model square = OFF_Read(Wide(DataPath("square.off")).c_str());
  EXPECT_EQ(square.vertices.size(), 4u);
  ASSERT_EQ(square.faces.size(), 2u);
  EXPECT_FALSE(square.faces[0].color);
  const OFF_Model coff = OFF_Read(Wide(DataPath("colours.coff.off")).c_str());
  ASSERT_EQ(coff.faces.size(), 2u);
  // The edge count is kept as the header gives it.
  EXPECT_EQ(coff.edgeCount, 5u);
  EXPECT_EQ(coff.faces[0].color, 0x0000FFu);  // integers 0-255
  // 0.5 * 255 is 127.5, which rounds up to 0x80. The channels 0, 0.5 and 1 therefore pack to
  // 0xFF8000, blue highest.
  EXPECT_EQ(coff.faces[1].color, 0xFF8000u);  // reals 0-1, 0.5 rounds to 128
  EXPECT_EQ(coff.vertices[2].y, 1.0);
}

TEST(OffRead, Rules) {
  // Damage costs as little as possible. A vertex line with two numbers is skipped, leaving 2 of 3
  // vertices, and a face with a count of -4 is skipped while the next one is read. A corner count
  // far too large takes the four indexes the line has.
  struct Case {
    const char* text;
    std::size_t vertices, faces, corners;  // corners of the last face
    // Integers are clamped to a byte: 300 -5 7 gives 255, 0, 7, or 0x0700FF. Whole numbers 1 0 0
    // mean 1 of 255, not full red, and a single number after the corners is no colour.
    std::optional<std::uint32_t> color;
  } cases[] = {
      {"OFF 4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 2\n", 4, 1, 3, std::nullopt},
      {"OFF\n# counts next\n4 1 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 2 1 0 0\n", 4, 1, 3, 0x000001},
      {"PLY 4 1 0\n0 0 0\n3 0 1 2\n", 0, 0, 0, std::nullopt},  // no keyword: nothing
      {"OFF 3 1 0\n0 0 0\n1 1\n1 1 0\n3 0 1 9 0.5\n", 2, 1, 2, std::nullopt},  // bad corner dropped
      {"OFF 3 2 0\n0 0 0\n1 0 0\n1 1 0\n-4 0 1 2 1 0 0\n3 0 1 2 300 -5 7\n", 3, 1, 3, 0x0700FF},
      {"OFF 1 1 0\n0 0 0\n99999999999999999999 0 0 0 0\n", 1, 1, 4, std::nullopt},
      {"OFF 4000000000 4000000000 0\n1 2 3\n", 1, 0, 0, std::nullopt},  // counts beyond the file
      {"\xEF\xBB\xBFOFF 3 1 0\n0 0 0\n1 0 0\n1 1 0\n3 0 1 2\n", 3, 1, 3, std::nullopt},  // mark
  };
  for (const Case& c : cases) {
    const OFF_Model m = OFF_Read(std::string_view(c.text));
    EXPECT_EQ(m.vertices.size(), c.vertices) << c.text;
    ASSERT_EQ(m.faces.size(), c.faces) << c.text;
    // back() on an empty vector is undefined, so cases without faces stop here.
    if (c.faces == 0) continue;
    EXPECT_EQ(m.faces.back().corners.size(), c.corners) << c.text;
    EXPECT_EQ(m.faces.back().color, c.color) << c.text;
  }
}

TEST(OffWrite, TextAndRoundTrip) {
  TempDir dir;
  FixedClock clock(2025, 3, 1, 12, 34, 56);
  OFF_Model m;
  // The last vertex separates tiny values from zero: 1e-16 is written as "0." and -1e-16 as "-0.",
  // while a true negative zero is "-0" without a point.
  m.vertices = {P3(0, 0.5, -0.25), P3(2, 1234.5, 1e20), P3(1e-16, -1e-16, -0.0)};
  // Red is 255 / 255 = 1.000000 and green 128 / 255 = 0.501961. Six decimals are enough for
  // 0.501961 * 255 to round back to 128.
  m.faces.push_back({{0, 1, 2}, 0x0080FF});
  // A face without a colour is written as mid grey, 127 / 255 = 0.498039 in each channel.
  m.faces.push_back({{2, 1, 0}, std::nullopt});
  HeaderRequest header(HeaderRow::PartsA_ToOFF, {L"Fri Dec  5 14:11:32 2014", L"P_A_OFF"});
  header.build = {L"Mar  1 2025", L"10:00:00"};
  header.module = L"/opt/quenta/Pelkan";
  header.contact.clear();
  header.savePath = Wide(dir / "t.off");
  ASSERT_TRUE(OFF_Write(m, header, Wide(dir / "t.off")));
  std::string text = ReadBytes(dir / "t.off");
  // The comment lines between the keyword and the counts are not compared; the body is located by
  // its counts line, whose edge count is written as 0.
  const std::size_t body = text.find("3 2 0\r\n");
  ASSERT_NE(body, std::string::npos);
  EXPECT_EQ(text.substr(0, 5), "OFF\r\n");
  EXPECT_EQ(text.substr(body),
            "3 2 0\r\n0 0.5 -0.25\r\n2 1234.5 1e+20\r\n0. -0. -0\r\n"
            "3\t0 1 2\t1.000000 0.501961 0.000000 1.000000\r\n"
            "3\t2 1 0\t0.498039 0.498039 0.498039 1.000000\r\n");
  const OFF_Model back = OFF_Read(Wide(dir / "t.off").c_str());
  ASSERT_EQ(back.faces.size(), 2u);
  EXPECT_EQ(back.faces[0].color, 0x0080FFu);  // every channel comes back whole
  EXPECT_EQ(AssimpCounts(dir / "t.off", AssimpInfo::Processed).at("Faces"), 2);
  EXPECT_FALSE(OFF_Write(m, header, L"/dev/full"));
}

TEST(OffDrawingModel, PartsFollowColourRunsAndComeBack) {
  // The first two faces are the same red in two notations: the decimal point in 1.0 marks reals
  // from 0 to 1, while 255 is an integer. The runs are thus red twice, blue, red.
  const OFF_Model off = OFF_Read(
      std::string_view("COFF 4 4 0\n0 0 0\n1 0 0\n1 1 0\n0 1 1\n3 0 1 2 1.0 0 0\n3 0 2 3 255 0 0\n"
                       "3 0 1 3 0 0 255\n3 1 2 3 255 0 0\n"));
  const PartsA model = OFF_ToPartsA(off);
  // The colour changes away from the default before the first face.
  ASSERT_EQ(model.GetCount(), 4);
  EXPECT_EQ(model[0].GetFaceCount(), 0);
  EXPECT_EQ(model[1].GetFaceCount(), 2);
  EXPECT_EQ(model[1].GetColor(), 0x0000FFu);
  EXPECT_EQ(model[2].GetColor(), 0xFF0000u);
  // Faces 0 1 2 and 0 2 3 share two corners, so the part stores 4 positions rather than 6.
  EXPECT_EQ(model[1].GetPositionCount(), 4);

  TempDir dir;
  ASSERT_EQ(PartsA_ToOFF(model, Wide(dir / "m.off").c_str()), 1);
  const OFF_Model back = OFF_Read(Wide(dir / "m.off").c_str());
  EXPECT_EQ(back.vertices.size(), 10u);  // 0 + 4 + 3 + 3 positions
  ASSERT_EQ(back.faces.size(), 4u);
  // Corners are numbered within a part but the file has one vertex list, so each part's indexes
  // are shifted by the positions before it. The blue part follows 0 + 4 positions and starts at 4.
  EXPECT_EQ(back.faces[2].corners, (std::vector<std::uint32_t>{4, 5, 6}));
  const PartsA again = OFF_ToPartsA(Wide(dir / "m.off").c_str());
  EXPECT_EQ(again.GetFaceCount(), 4);
  // The last run is red again and is not joined to the earlier red one.
  EXPECT_EQ(again[again.GetCount() - 1].GetColor(), 0x0000FFu);
  EXPECT_EQ(OFF_ToPartsA(Wide(DataPath("missing.off")).c_str()).GetCount(), 0);
}

TEST(OffDrawingModel, A3DModelIsFinishedAsRead) {
  // A cube of twelve triangles becomes six convex faces with ridges; a flat
  // square keeps its two triangles and gets none.
  std::string cube = "OFF 8 12 0\n";
  // The bits of v are the coordinates, x lowest: v = 5 is the corner 1 0 1. The triangles below
  // use this numbering, two in a row for each side.
  for (int v = 0; v < 8; ++v)
    cube += std::to_string(v & 1) + " " + std::to_string(v >> 1 & 1) + " " +
            std::to_string(v >> 2) + "\n";
  for (const char* face : {"0 2 3", "0 3 1", "4 5 7", "4 7 6", "0 1 5", "0 5 4", "2 6 7", "2 7 3",
                           "0 4 6", "0 6 2", "1 3 7", "1 7 5"})
    cube += std::string("3 ") + face + "\n";
  const PartsA model = OFF_ToPartsA(OFF_Read(std::string_view(cube)));
  EXPECT_EQ(model.GetFaceCount(), 6);
  EXPECT_GT(model.GetEdgeCount(), 0);
  // The two triangles lie in one plane just as a cube side does, but the model has no depth, so
  // they must not be merged.
  const PartsA flat = OFF_ToPartsA(
      OFF_Read(std::string_view("OFF 4 2 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 2\n3 0 2 3\n")));
  EXPECT_EQ(flat.GetFaceCount(), 2);
  EXPECT_EQ(flat.GetEdgeCount(), 0);
}
