/*
 * Covers the XML form of a 3DS chunk tree. Ch3_to_xml turns single chunks into elements, the two
 * writers save whole meshes, and get_qx3 and qx3_ToGonsA lead back to chunks and to a mesh.
 * Written files are compared with golden files after Masked has replaced what differs between
 * machines, and the clock is fixed before each such write. Hand-written XML with wrong counts,
 * short lists and unknown elements pins what the reader does with input the writers would not give
 * it.
 */
#include <gtest/gtest.h>

#include "document/xml_reader.h"
#include "formats/3ds_stl_off/chunk_mesh_3ds.h"
#include "formats/3ds_stl_off/qx3_reader.h"
#include "formats/3ds_stl_off/qx3_writer.h"
#include "tests/formats/3ds_stl_off/test_files.h"
#include "tests/formats/3ds_stl_off/test_models.h"
#include "tests/formats/support/fixed_clock.h"

namespace {

// The file with the lines that name this machine and this run masked: the
// header's build line and the test's folder.
std::string Masked(const fs::path& file, const fs::path& dir) {
  std::string text = ReadBytes(file);
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    // The line keeps its newline, so the pieces join up again unchanged. A last line without one
    // runs to the end of the text.
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(pos, end - pos);
    if (line.find("\t\tEXE") != std::string::npos) line = "\t\tEXE <build>\r\n";
    // A line can name the folder more than once, so the search repeats until none is left.
    for (std::size_t at; (at = line.find(dir.string())) != std::string::npos;)
      line.replace(at, dir.string().size(), "<out>");
    out += line;
    pos = end;
  }
  return out;
}

// The folder is passed along because its path appears in the output and changes from run to run.
// When the golden file is absent, the masked text is saved in that folder under the golden name.
void ExpectGolden(const fs::path& file, const TempDir& dir, const std::string& golden) {
  const std::string masked = Masked(file, dir.Path());
  if (!fs::exists(DataPath(golden))) WriteBytes(dir / golden, masked);
  EXPECT_EQ(masked, ReadBytes(DataPath(golden))) << golden;
}

// Two parts with 4 and 2 triangles, the second textured. The texture path lies in the test's own
// folder, which is why the folder is a parameter.
GonsA SmallModel(const TempDir& dir) {
  GonsA model;
  model.SetName(L"/models/small.qpx");
  model.push_back(GridPart(2, 1, L"Red", 0x0000FF));
  model.push_back(GridPart(1, 1, L"Wood", 0xFFFFFF));
  model[1].SetTexture(Wide(dir / "wood.png"));
  return model;
}

}  // namespace

TEST(Qx3, ElementsOfChunks) {
  Chunk_3DS col(0x0011);
  // Red is the low byte, so 0x00FF8000 is written in the order red, green, blue as 0 128 255.
  col.SetRGB(0x00FF8000);
  EXPECT_EQ(Ch3_to_xml(col).GetText(), L"0 128 255");
  Chunk_3DS v(0x4110);
  // 0.1f must appear as 0.1 and not with the digits of its float error, and 1e-8f falls to 0.
  v.SetVf3A({{1, 2.5f, -0.125f}, {0.1f, 0, 1e-8f}});
  const Xml_E e = Ch3_to_xml(v);
  EXPECT_EQ(e.GetName(), L"_4110_VERTEXL");
  EXPECT_EQ(e.GetAttribute(L"Count"), L"2");
  EXPECT_EQ(e.GetChild(1).GetText(), L"0.1\t0\t0");
  Chunk_3DS h(0xB010);
  // Hierarchy words are written as signed 16-bit numbers, so 0xFFFF appears as -1. Each number is
  // followed by a tab, the last one too.
  h.SetFiwA({0, 0, 0xFFFF});
  EXPECT_EQ(Ch3_to_xml(h).GetText(), L"0\t0\t-1\t");
  // An id with no name of its own becomes a generic element that records the id in hexadecimal and
  // the length, here without any data.
  const Xml_E unk = Ch3_to_xml(0xA351, 8);
  EXPECT_EQ(unk.GetName(), L"qx3_unk");
  EXPECT_EQ(unk.GetAttribute(L"qx3_id"), L"a351");
  EXPECT_EQ(unk.GetAttribute(L"qx3_len"), L"8");
}

TEST(Qx3, VectorMeshRoundTripAndGoldenFile) {
  TempDir dir;
  WriteBytes(dir / "wood.png", ReadBytes(DataPath("wood.png")));
  // Masked leaves times alone, so any time in the output has to be the same on every run.
  FixedClock clock(2025, 3, 1, 12, 34, 56);
  const GonsA model = SmallModel(dir);
  ASSERT_TRUE(GonsA_Toqx3(model, Wide(dir / "small.qx3")));
  ExpectGolden(dir / "small.qx3", dir, "golden_vector.qx3");
  const GonsA back = qx3_ToGonsA(Wide(dir / "small.qx3").c_str());
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].Polys().size(), 4u);
  EXPECT_EQ(back[1].Polys().size(), 2u);
  EXPECT_EQ(back[0].GetColor(), 0x0000FFu);
  EXPECT_EQ(back[1].GetTexture(), Wide(dir / "wood.png"));
  // The same parts as the 3DS reading of the tree it describes.
  const GonsA direct = Ch3_ToGonsA(GonsA_ToCh3(model, Wide(dir / "small.qx3")));
  // The direct path skips the XML text. Exact equality therefore shows that writing the
  // coordinates as text lost nothing for these values.
  EXPECT_EQ(back[0].Positions(), direct[0].Positions());
  EXPECT_FALSE(GonsA_Toqx3(model, L"/dev/full"));
}

TEST(Qx3, ArrayMeshRoundTripKeepsTextures) {
  TempDir dir;
  WriteBytes(dir / "wood.png", ReadBytes(DataPath("wood.png")));
  FixedClock clock(2025, 3, 1, 12, 34, 56);
  d3D_PgonsA model;
  model.SetName(L"/models/small.qpx");
  for (const Gons1& part : SmallModel(dir)) {
    d3D_Pgons1 p;
    P3A pts;
    for (const auto& v : part.Positions()) pts.Add(P3(v.x, v.y, v.z));
    p.SetPosition(pts);
    for (const auto& poly : part.Polys()) {
      Pi3A corners;
      // Just the position index is carried over; the other two indexes of a corner are set to -1.
      for (const auto& c : poly) corners.Add(Pi3(c.x, -1, -1));
      p.d3D_Polygons::Add(corners);
    }
    p.SetMaterial(part);
    model.Add(p);
  }
  // Both object layouts have their own golden file, yet must read back as the same two parts with
  // 4 + 2 faces.
  for (int objIs1 : {0, 1}) {
    const std::string name = "array" + std::to_string(objIs1) + ".qx3";
    ASSERT_EQ(PgonsA_To_qx3(model, Wide(dir / name), objIs1), 1);
    ExpectGolden(dir / name, dir, "golden_" + name);
    const GonsA back = qx3_ToGonsA(Wide(dir / name).c_str());
    ASSERT_EQ(back.size(), 2u) << name;
    EXPECT_EQ(FaceCount(back), 6u) << name;
    EXPECT_EQ(back[1].GetTexture(), Wide(dir / "wood.png")) << name;
  }
}

TEST(Qx3, ReaderRules) {
  const Xml_E root = Parse_xml(
      L"<?xml version=\"1.0\"?><q_xml_3DS><x><_4D4D_MAIN3DS><_3D3D_EDIT3DS>"
      L"<_AFFF_MATERIAL><_A000_MAT_NAME01>M</_A000_MAT_NAME01><_A020_MAT_DIFFUSE>"
      L"<_0011_COL_TRU>300 -1 7</_0011_COL_TRU></_A020_MAT_DIFFUSE>"
      L"<_A200_MAT_TEXMAP>t.png</_A200_MAT_TEXMAP></_AFFF_MATERIAL>"
      L"<odd qx3_id=\"abc\"/><_4000_OBJECT Name=\"o\"><_4100_TRIMESH>"
      L"<_4110_VERTEXL Count=\"10\"><vPosition>0 0 0</vPosition><vPosition>1 0 0</vPosition>"
      L"<vPosition>0 1 0</vPosition></_4110_VERTEXL>"
      L"<_4120_FACEL Count=\"2\"><vIndex>0\t1\t2\t5\t</vIndex><vIndex>1 2</vIndex><odd/>"
      L"<_4130_MATERIAL Name=\"M\" Count=\"1\">0\t</_4130_MATERIAL></_4120_FACEL>"
      L"</_4100_TRIMESH></_4000_OBJECT></_3D3D_EDIT3DS>"
      L"<_B000_KEYF3DS><_B002_KEYF_OBJDES><_B010_KEYF_OBJHIERARCH Name=\"o\">5"
      L"</_B010_KEYF_OBJHIERARCH></_B002_KEYF_OBJDES></_B000_KEYF3DS>"
      L"</_4D4D_MAIN3DS></x></q_xml_3DS>");
  // The main element sits inside an extra element x, so the reader has to look below the root's
  // direct children.
  const Chunk_3DS main = get_qx3(root);
  EXPECT_EQ(main.GetID(), 0x4D4D);
  // Colour numbers keep their low byte and are not clamped: 300 becomes 0x2C, -1 becomes 0xFF and
  // 7 stays.
  EXPECT_EQ(main.GetElement(0x0011).GetRGB(), 0x07FF2Cu);
  // The qx3_id text is read as hexadecimal, so an element with an unfamiliar name still becomes a
  // chunk with id 0x0ABC.
  EXPECT_EQ(main.GetElement(0x0ABC).GetID(), 0x0ABC);
  // The stated Count is kept as the chunk's number even though three positions follow. Code that
  // walks the vertices must go by the list's size.
  EXPECT_EQ(main.GetElement(0x4110).GetU_2(), 10);
  EXPECT_EQ(main.GetElement(0x4110).GetVf3A().size(), 3u);
  // The fourth number of a face, 5, is not taken over and its place holds 0. A face with two
  // numbers becomes all zeros instead of vanishing, which keeps later face numbers in step.
  EXPECT_EQ(main.GetElement(0x4120).GetVw4A(),
            (std::vector<Vector4<std::uint16_t>>{{0, 1, 2, 0}, {0, 0, 0, 0}}));
  // The element without a qx3_id is skipped, leaving the material list as the one child.
  EXPECT_EQ(main.GetElement(0x4120).GetChildCount(), 1);
  // Numbers missing from the text take defaults: after 5 come 0 and -1, the latter stored as
  // 0xFFFF.
  EXPECT_EQ(main.GetElement(0xB010).GetFiwA(), (std::vector<std::uint16_t>{5, 0, 0xFFFF}));
  // The map name written straight into the map element is taken too.
  EXPECT_EQ(main.GetElement(0xA300).GetStr(), L"t.png");
  // A root of another name gives the empty chunk, recognised by the id 0xFFFF.
  EXPECT_EQ(get_qx3(Parse_xml(L"<?xml version=\"1.0\"?><other/>")).GetID(), 0xFFFF);
  EXPECT_EQ(get_qx3(Parse_xml(L"<?xml version=\"1.0\"?><other/>")).GetChildCount(), 0);
}
