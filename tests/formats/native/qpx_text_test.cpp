#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/native/qpx_text.h"
#include "foundation/archive.h"
#include "foundation/charset.h"
#include "model/parts_array.h"
#include "tests/support/drawing_models.h"
#include "tests/support/test_data.h"

namespace {

const std::wstring kProgram = L"/usr/bin/quenta";

std::string DataFile(const char* name) {
  return std::string(quenta_test::test_data_folder) + "/" + name;
}

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<char> Bytes(const PartsA& model) {
  std::vector<char> bytes;
  EXPECT_TRUE(PartsA_ExportTxtBytes(model, kProgram, bytes));
  return bytes;
}

// The parts read from text; 0 parts and the result 0 for a refused one.
int Import(PartsA& model, std::string_view text) { return PartsA_ImportTxtBytes(model, text); }

// The text of the sample model, byte for byte.
TEST(QpxText, GoldenFile) {
  const std::vector<char> golden = ReadFile(DataFile("sample.qpx"));
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(Bytes(SampleDrawingModel()), golden);
  // The wide form is the same text.
  const std::wstring text = PartsA_ExportTxt(SampleDrawingModel(), kProgram);
  EXPECT_EQ(To_UTF8(text.c_str()), std::string(golden.begin(), golden.end()));
}

TEST(QpxText, RoundTripKeepsModelAndOrder) {
  PartsA model = SampleDrawingModel();
  // Ridges, vertices, style groups and subdivision values ride along too.
  Parts1& first = model[0];
  first.MakeEdge();
  first.SetVertex(P3(1, 1, 0), 1);
  first.SetPWidth(0.25);
  first.SetBStyle(0);
  first.SetIncline(45);
  first.SetCCS(2);
  PartsA loaded;
  loaded.SetName(L"kept");
  const std::vector<char> bytes = Bytes(model);
  ASSERT_EQ(Import(loaded, std::string_view(bytes.data(), bytes.size())), 1);
  ExpectSameDrawing(model, loaded);
  EXPECT_EQ(loaded.GetName(), L"kept");
  const Parts1& back = loaded.PartList()[0];
  ASSERT_EQ(back.GetEdgeCount(), first.GetEdgeCount());
  for (int i = 0; i < back.GetEdgeCount(); ++i) {
    EXPECT_EQ(back.GetEdge(i).GetType(), first.GetEdge(i).GetType());
    EXPECT_EQ(back.GetEdge(i).GetFaceNoL(), first.GetEdge(i).GetFaceNoL());
    EXPECT_EQ(back.GetEdge(i).GetFaceNoR(), first.GetEdge(i).GetFaceNoR());
  }
  EXPECT_EQ(back.GetFace(0).GetEdgeNo(0), first.GetFace(0).GetEdgeNo(0));
  EXPECT_EQ(back.GetVertexCount(), first.GetVertexCount());
  EXPECT_EQ(back.GetVertex(0).EdgeNos(), first.GetVertex(0).EdgeNos());
  EXPECT_EQ(back.GetPWidth(), 0.25);
  EXPECT_EQ(back.GetBStyle(), 0);
  EXPECT_EQ(back.GetIncline(), 45);
  EXPECT_EQ(back.GetType(), 1);
  EXPECT_EQ(back.GetCCS_Count(), 2);
  // Written again, the same bytes.
  EXPECT_EQ(Bytes(loaded), bytes);
}

// Code page 932 when every character fits, else UTF-16LE after FF FE;
// both read back.
TEST(QpxText, EncodingRule) {
  for (const std::wstring& layer : {std::wstring(L"\u5C64"), std::wstring(L"caf\u00E9")}) {
    SCOPED_TRACE(To_UTF8(layer.c_str()));
    PartsA model;
    Parts1 part;
    part.SetLayer(layer);
    model.Add(part);
    const std::vector<char> bytes = Bytes(model);
    const bool wide = layer != L"\u5C64";
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0] == '\xFF' && bytes[1] == '\xFE', wide);
    if (!wide) {
      const std::string cp932 = "\"\x91\x77\"";  // the layer in code page 932
      EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(cp932), std::string::npos);
    }
    PartsA back;
    ASSERT_EQ(Import(back, std::string_view(bytes.data(), bytes.size())), 1);
    EXPECT_EQ(back.PartList()[0].GetLayer(), layer);
  }
}

TEST(QpxText, RealTexts) {
  const std::pair<double, const char*> cases[] = {{0.25, "0.25"},
                                                  {1e-20, "0."},
                                                  {-1e-20, "-0."},
                                                  {0, "0"},
                                                  {1e16, "1e+16"},
                                                  {4.0 / 3.0, "1.33333333333333"},
                                                  {1.0 / 3.0, "0.333333333333333"}};
  for (const auto& [value, text] : cases) {
    PartsA model;
    Parts1 part;
    part.SetPosition(0, P3(value, 0, 0));
    model.Add(part);
    const std::vector<char> bytes = Bytes(model);
    const std::string line = std::string("\r\n") + text + " 0 0 \r\n";
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find(line), std::string::npos) << text;
  }
}

// A one-part text: the style line, the part line and thirteen blocks, the
// block numbered `block` (0 positions, ... 6 faces, 12 vertices) given by
// its header and lines, the others empty.
std::string OnePart(const std::string& style, const std::string& part, int block,
                    const std::string& lines) {
  std::string text = "1 0 \r\n" + style + "\r\n" + part + "\r\n";
  for (int b = 0; b < 13; ++b) text += b == block ? lines : "0 0 ;\tX\t\r\n";
  return text;
}

// Hand-made lines the writer does not produce, read as the form reads them.
TEST(QpxText, ReaderFieldRules) {
  PartsA model;
  // The pen group wins over the plain pen style; two blanks give an empty
  // token, so the line's end reads as 0.
  ASSERT_EQ(Import(model, OnePart("255 0 \"A\" \"'3' \"", "80 ", 2, "1 0 ;\r\n3  4 \r\n")), 1);
  const Parts1& p = model.PartList()[0];
  EXPECT_EQ(p.GetPColor(), 255u);
  EXPECT_EQ(p.GetPStyle(), 3);
  EXPECT_EQ(p.GetLayer(), L"A");
  ASSERT_EQ(p.GetLineCount(), 1);
  EXPECT_EQ(p.GetLine(0).GetLineS(), 3);
  EXPECT_EQ(p.GetLine(0).GetLineE(), 0);

  // A part line without fields: everything assumed.
  ASSERT_EQ(Import(model, OnePart("", "", 2, "0 0 ;\r\n")), 1);
  const Parts1& bare = model.PartList()[0];
  EXPECT_EQ(bare.GetEye().GetType(), 80);
  EXPECT_EQ(bare.GetPColor(), 0xFFFFFFFFu);
  EXPECT_EQ(bare.GetType(), -1);
  EXPECT_EQ(bare.GetCCS_Count(), -1);

  ASSERT_EQ(Import(model, OnePart("0 0 ", "80 ", 6,
                                  "2 0 ;\r\n3 3 0 \"0 1 2 \" \"\" 1 -1 \r\n"
                                  "2 2 4 \"0 1 \" \"5 6 7 8 \" 0 -1 \r\n")),
            1);
  const Parts1& f = model.PartList()[0];
  ASSERT_EQ(f.GetFaceCount(), 2);
  EXPECT_EQ(f.GetFace(0).EdgeNos().size(), 3u);
  EXPECT_EQ(f.GetFace(0).GetEdgeNo(2), -1);
  const Face second = f.GetFace(1);
  const auto e = second.EdgeNos();
  EXPECT_EQ(std::vector<std::int32_t>(e.begin(), e.end()), (std::vector<std::int32_t>{5, 6, 0, 0}));

  // Eye types: 51 stays, 52 becomes 80, 306 (low byte 50) becomes 50.
  for (const auto& [stored, read] : {std::pair{51, 51}, {52, 80}, {306, 50}}) {
    ASSERT_EQ(Import(model, OnePart("0 0 ", std::to_string(stored) + " ", 0, "0 0 ;\r\n")), 1);
    EXPECT_EQ(model.PartList()[0].GetEye().GetType(), read);
  }
  // Unescaping: a tab code, and a backslash that starts no code.
  ASSERT_EQ(Import(model, OnePart("0 0 ", "80 ", 1, "2 0 ;\r\n0 \"a\\x09b\" \r\n1 \"a\\qb\" \r\n")),
            1);
  EXPECT_EQ(model.PartList()[0].GetName(0).GetText(), L"a\tb");
  EXPECT_EQ(model.PartList()[0].GetName(1).GetText(), L"a 'Error!' qb");
  // Only the two numbers of the header: an empty model with grow flag 1.
  ASSERT_EQ(Import(model, "0 1\r\nanything\r\n"), 1);
  EXPECT_EQ(model.GetCount(), 0);
  EXPECT_EQ(PartsMembers::AutoGrow(model), 1);
  EXPECT_EQ(Import(model, ""), 1);
}

// Every refusal gives 0 and an empty model, without allocating for the count.
TEST(QpxText, RefusesTruncatedAndHostileCounts) {
  const std::vector<char> golden = ReadFile(DataFile("sample.qpx"));
  const std::string good(golden.begin(), golden.end());
  const std::string cases[] = {
      good.substr(0, good.find("1 2 3 ")),   // inside the positions block
      good.substr(0, good.rfind("4 4 4 ")),  // inside the last faces block
      "-1 0\r\n",                            // a negative number of parts
      "2147483647 0\r\n" + good.substr(good.find("\r\n") + 2),
      OnePart("0 0 ", "80 ", 0, "2147483647 0 ;\r\n0 0 0 \r\n"),  // a hostile block count
      OnePart("0 0 ", "80 ", 6, "1 0 ;\r\n2147483647 2147483647 0 \"\" \"\" 0 -1 \r\n"),
      "1 0\r\n0 0 \r\n80 \r\n",                // fewer lines than a part takes
      OnePart("0 0 ", "80 ", 3, " -5 ;\r\n"),  // a block sent back over framed lines
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    PartsA model = SampleDrawingModel();
    EXPECT_EQ(Import(model, text), 0);
    EXPECT_EQ(model.GetCount(), 0);
  }
}

TEST(QpxText, ArchiveChoosesTheFormByName) {
  PartsA model = SampleDrawingModel();
  Archive text = Archive::ForStoring(L"/m/a.QPX");
  ASSERT_EQ(PartsA_Serialize(text, model), 1);
  EXPECT_EQ(text.Bytes().front(), '2');
  Archive binary = Archive::ForStoring(L"/m/a.qpa");
  ASSERT_EQ(PartsA_Serialize(binary, model), 1);
  EXPECT_EQ(binary.Bytes().front(), '\x01');
  for (Archive* stored : {&text, &binary}) {
    PartsA back;
    Archive in = Archive::ForLoading(stored->Bytes(), stored->GetFilePath());
    ASSERT_EQ(PartsA_Serialize(in, back), 1);
    ExpectSameDrawing(model, back);
  }
}

}  // namespace
