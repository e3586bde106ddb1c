/*
 * Feeds DXF text to DxfIn and checks the Dxf that comes out, first with small inputs built in
 * memory or in a scratch folder, then with three drawings from the test data. An input starts as a
 * flat list of strings in which group codes and values alternate; in_section wraps such a list in
 * its SECTION and ENDSEC pairs, with_eof closes the file, and file_of turns the lines into bytes.
 * ReadBytes and Read return 1 for a file read up to its EOF pair and 0 for a failed one, which
 * leaves the caller's document as it was.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/dxf/dxf_in.h"
#include "model/parts_array.h"
#include "platform/text_codec.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/test_data.h"

namespace {

// The lines of a file, each ended by `end`.
std::string file_of(const std::vector<std::string>& lines, const std::string& end = "\n") {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + end;
  return bytes;
}

// The pairs must be whole: a code without its value would make the "0" before ENDSEC its value and
// shift all that follows. The result has no EOF yet, so the lines of several sections can be
// joined first.
std::vector<std::string> in_section(const std::string& name, std::vector<std::string> pairs) {
  std::vector<std::string> lines = {"0", "SECTION", "2", name};
  lines.insert(lines.end(), pairs.begin(), pairs.end());
  lines.insert(lines.end(), {"0", "ENDSEC"});
  return lines;
}

// Goes on once, after the last section, because a file without this pair is refused as cut off.
std::vector<std::string> with_eof(std::vector<std::string> lines) {
  lines.insert(lines.end(), {"0", "EOF"});
  return lines;
}

std::string entities_file(std::vector<std::string> pairs) {
  return file_of(with_eof(in_section("ENTITIES", std::move(pairs))));
}

// Codes stand at even indexes and values at odd ones, and the tests below cut and change the list
// by index: 6 is the layer code "8", 8 is the code "10", and the last two entries are the EOF
// pair.
const std::vector<std::string> kMinimal = {"0",  "SECTION", "2", "ENTITIES", "0", "LINE", "8",
                                           "A",  "10",      "1", "20",       "2", "11",   "3",
                                           "21", "4",       "0", "ENDSEC",   "0", "EOF"};

// A document with something in it, to see that a failed read leaves it.
Dxf marked_document() {
  Dxf dxf;
  DxfText text;
  text.SetText(L"before");
  dxf.entities.SetText(text);
  return dxf;
}

TEST(DxfIn, ReadsTheMinimalFile) {
  for (const char* end : {"\n", "\r\n"}) {
    Dxf dxf;
    ASSERT_EQ(DxfIn().ReadBytes(file_of(kMinimal, end), &dxf), 1);
    ASSERT_EQ(dxf.entities.lines.size(), 1u);
    const DxfLine& line = dxf.entities.lines[0];
    EXPECT_EQ(line.layer, L"A");
    EXPECT_EQ(line.point1, P3(1, 2, 0));
    EXPECT_EQ(line.point2, P3(3, 4, 0));
    // The file gives no colour and no z values, so the entity keeps its defaults: 256 for the
    // colour and 0 for both z.
    EXPECT_EQ(line.color, 256);
    EXPECT_EQ(dxf.header.extmin, P3());
    EXPECT_TRUE(dxf.tables.tables.empty());
  }
}

TEST(DxfIn, RightAlignedCodesAndMixedLineEndsAreRead) {
  std::string bytes;
  for (std::size_t i = 0; i < kMinimal.size(); ++i) {
    const bool code = i % 2 == 0;
    // Pads a code on the left to three characters, so "0" becomes "  0" and "10" becomes " 10".
    // The inner min keeps the unsigned subtraction from wrapping round for a code longer than
    // three. Every third line ends in CR LF; as three is odd, these fall on codes (index 0) and on
    // values (index 3) alike.
    bytes += (code ? std::string(3 - std::min<std::size_t>(3, kMinimal[i].size()), ' ') : "") +
             kMinimal[i] + (i % 3 == 0 ? "\r\n" : "\n");
  }
  Dxf dxf;
  ASSERT_EQ(DxfIn().ReadBytes(bytes, &dxf), 1);
  ASSERT_EQ(dxf.entities.lines.size(), 1u);
  EXPECT_EQ(dxf.entities.lines[0].layer, L"A");
  EXPECT_EQ(dxf.entities.lines[0].point2, P3(3, 4, 0));
}

TEST(DxfIn, AFileThatIsCutOffOrUnendedLeavesTheDocumentUnchanged) {
  std::vector<std::string> cut(kMinimal.begin(), kMinimal.end() - 2);
  std::vector<std::string> blank_code = kMinimal;
  blank_code[8] = "";  // a blank code line ends the reading
  // Seven lines end on the layer code "8", whose value never comes.
  std::vector<std::string> half_pair(kMinimal.begin(), kMinimal.begin() + 7);
  // In the first three inputs the LINE has already begun when the reading fails, so a reader that
  // filled the caller's document as it went would leave a line in it. The last input breaks off
  // inside the word EOF, which must not pass for the end of the file.
  for (const std::string& bytes : {file_of(cut), file_of(blank_code), file_of(half_pair),
                                   std::string(), std::string("0\nSECTION\n2\nENTITIES\n0\nEO")}) {
    Dxf dxf = marked_document();
    EXPECT_EQ(DxfIn().ReadBytes(bytes, &dxf), 0) << bytes;
    ASSERT_EQ(dxf.entities.texts.size(), 1u);
    EXPECT_EQ(dxf.entities.texts[0].text, L"before");
    EXPECT_TRUE(dxf.entities.lines.empty());
  }
}

TEST(DxfIn, KeywordsAreMatchedExactly) {
  Dxf dxf;
  // The lower-case "line" and the "LINE " with a trailing blank count as unknown entities. Their
  // layer pairs are passed over with them, and reading picks up again at the next code 0, so the
  // one line has layer C.
  ASSERT_EQ(DxfIn().ReadBytes(entities_file({"0", "line", "8", "A", "0", "LINE ", "8", "B", "0",
                                             "LINE", "8", "C"}),
                              &dxf),
            1);
  ASSERT_EQ(dxf.entities.lines.size(), 1u);
  EXPECT_EQ(dxf.entities.lines[0].layer, L"C");
}

// A variable's values end at the next code 9 and not after a fixed count. A reader that took one
// value for $DIMBLK regardless would use up the name $EXTMIN, and one that took three for $EXTMIN
// would use up $EXTMAX. The z that $EXTMIN lacks stays 0.
TEST(DxfIn, HeaderVariablesRunToTheNextVariable) {
  // $INSBASE has three values and $DIMBLK none at all; $EXTMIN lacks its z.
  const std::string bytes = file_of(with_eof(in_section(
      "HEADER", {"9",  "$ACADVER", "1",  "AC1009",  "9",  "$INSBASE", "10", "1",   "20", "2",
                 "30", "3",        "9",  "$DIMBLK", "9",  "$EXTMIN",  "10", "-1",  "20", "-2",
                 "9",  "$EXTMAX",  "10", "4",       "20", "5",        "30", "6",   "9",  "$LIMMIN",
                 "10", "0.5",      "20", "0.25",    "9",  "$LIMMAX",  "10", "420", "20", "297",
                 "9",  "$PUCSORG", "10", "1",       "20", "1",        "30", "1"})));
  Dxf dxf;
  ASSERT_EQ(DxfIn().ReadBytes(bytes, &dxf), 1);
  EXPECT_EQ(dxf.header.GetExtmin(), P3(-1, -2, 0));
  EXPECT_EQ(dxf.header.GetExtmax(), P3(4, 5, 6));
  EXPECT_EQ(dxf.header.limmin, P2(0.5, 0.25));
  EXPECT_EQ(dxf.header.limmax, P2(420, 297));
}

TEST(DxfIn, AHeaderCannotSwallowTheSectionsAfterIt) {
  // A variable with more values than a reader may expect, right before
  // ENDSEC: the entities after it are still read.
  std::vector<std::string> lines = in_section(
      "HEADER", {"9", "$UCSXDIR", "10", "1", "20", "0", "30", "0", "40", "7", "70", "1"});
  // Two points are used so that a loss of the first entity after the header would show in the
  // count.
  const std::vector<std::string> entities =
      in_section("ENTITIES", {"0", "POINT", "10", "5", "0", "POINT", "10", "6"});
  lines.insert(lines.end(), entities.begin(), entities.end());
  Dxf dxf;
  ASSERT_EQ(DxfIn().ReadBytes(file_of(with_eof(lines)), &dxf), 1);
  ASSERT_EQ(dxf.entities.points.size(), 2u);
  EXPECT_EQ(dxf.entities.points[1].GetPoint(), P3(6, 0, 0));
}

// Sections of the same name do not add up: the second ENTITIES section starts from an empty list,
// so the LINE of the first is gone and the CIRCLE alone remains.
TEST(DxfIn, ASectionReadAgainReplacesTheFirst) {
  std::vector<std::string> lines = in_section("ENTITIES", {"0", "LINE", "8", "first"});
  const std::vector<std::string> second = in_section("ENTITIES", {"0", "CIRCLE", "40", "2"});
  lines.insert(lines.end(), second.begin(), second.end());
  Dxf dxf;
  ASSERT_EQ(DxfIn().ReadBytes(file_of(with_eof(lines)), &dxf), 1);
  EXPECT_TRUE(dxf.entities.lines.empty());
  ASSERT_EQ(dxf.entities.circles.size(), 1u);
  EXPECT_EQ(dxf.entities.circles[0].r, 2.0);
}

// A group code belongs to the entity whose code 0 came last, and its meaning depends on that
// entity. On the POLYLINE, 71 and 72 are the mesh sizes morV and norS; on a VERTEX they are index1
// and index2. The 70 of a vertex (192, 128) must not overwrite the 64 of the polyline, and the
// layer of SEQEND goes to seqend, not to the polyline.
TEST(DxfIn, PolylinesCollectTheirVerticesUpToSeqend) {
  Dxf dxf;
  ASSERT_EQ(DxfIn().ReadBytes(
                entities_file({"0",  "POLYLINE", "8",  "P",      "66", "1",      "70", "64",
                               "71", "3",        "72", "1",      "0",  "VERTEX", "10", "1",
                               "70", "192",      "0",  "VERTEX", "10", "2",      "0",  "VERTEX",
                               "10", "3",        "0",  "VERTEX", "70", "128",    "71", "1",
                               "72", "-2",       "73", "3",      "74", "0",      "0",  "SEQEND",
                               "8",  "S",        "0",  "LINE",   "8",  "after"}),
                &dxf),
            1);
  ASSERT_EQ(dxf.entities.polylines.size(), 1u);
  const DxfPolyline& polyline = dxf.entities.polylines[0];
  EXPECT_EQ(polyline.flag, 64);
  EXPECT_EQ(polyline.morV, 3);
  EXPECT_EQ(polyline.norS, 1);
  ASSERT_EQ(polyline.vertices.size(), 4u);
  EXPECT_EQ(polyline.vertices[1].point, P3(2, 0, 0));
  // A face index may be negative, so the sign has to survive the reading.
  EXPECT_EQ(polyline.vertices[3].index2, -2);
  EXPECT_EQ(polyline.vertices[3].index3, 3);
  EXPECT_EQ(polyline.seqend.layer, L"S");
  ASSERT_EQ(dxf.entities.lines.size(), 1u);

  // Without its SEQEND a polyline passes over what follows, up to one.
  ASSERT_EQ(DxfIn().ReadBytes(entities_file({"0", "POLYLINE", "0", "VERTEX", "0", "LINE", "8",
                                             "swallowed", "0", "SEQEND", "0", "LINE", "8", "kept"}),
                              &dxf),
            1);
  // This second read went into the same dxf, so a count of 1 and not 2 also shows that a
  // successful read replaces the entities of the one before.
  ASSERT_EQ(dxf.entities.polylines.size(), 1u);
  EXPECT_EQ(dxf.entities.polylines[0].vertices.size(), 1u);
  ASSERT_EQ(dxf.entities.lines.size(), 1u);
  EXPECT_EQ(dxf.entities.lines[0].layer, L"kept");
}

TEST(DxfIn, BlocksAreFoundByName) {
  // 20,000 blocks and as many INSERTs of the last: each INSERT finds its
  // block in one look-up; of two blocks of a name the first is found.
  constexpr int kBlocks = 20000;
  std::vector<std::string> pairs;
  for (int k = 0; k < kBlocks; ++k) {
    for (const std::string& v : {std::string("0"), std::string("BLOCK"), std::string("2"),
                                 "B" + std::to_string(k), std::string("0"), std::string("ENDBLK")})
      pairs.push_back(v);
  }
  // A second B7, at index 20000 and with another base point; the one at index 7 has to win.
  for (const char* v : {"0", "BLOCK", "2", "B7", "10", "5", "0", "ENDBLK"}) pairs.push_back(v);
  std::vector<std::string> lines = in_section("BLOCKS", pairs);
  pairs.clear();
  for (int k = 0; k < kBlocks; ++k) {
    // All the inserts name the last block, the worst case for a search from the front: 20,000
    // inserts times 20,000 blocks would be 400 million name comparisons.
    for (const std::string& v : {std::string("0"), std::string("INSERT"), std::string("2"),
                                 "B" + std::to_string(kBlocks - 1)})
      pairs.push_back(v);
  }
  const std::vector<std::string> entities = in_section("ENTITIES", pairs);
  lines.insert(lines.end(), entities.begin(), entities.end());
  Dxf dxf;
  ASSERT_EQ(DxfIn().ReadBytes(file_of(with_eof(lines)), &dxf), 1);
  ASSERT_EQ(dxf.blocks.GetCount(), kBlocks + 1);
  ASSERT_EQ(dxf.entities.inserts.size(), std::size_t(kBlocks));
  // Keeps anything GetPartsA prints out of the test's own output; the captured text is dropped.
  testing::internal::CaptureStdout();
  PartsA parts;
  dxf.GetPartsA(&parts);
  testing::internal::GetCapturedStdout();
  ASSERT_NE(dxf.blocks.GetBlock(L"B7"), nullptr);
  // Compares addresses, since two blocks bear this name and a match by name alone would not tell
  // which was found.
  EXPECT_EQ(dxf.blocks.GetBlock(L"B7"), &dxf.blocks.blocks[7]);
  EXPECT_EQ(dxf.blocks.GetBlock(L"B19999"), &dxf.blocks.blocks[kBlocks - 1]);
  // Names are matched with their case, so "b7" finds nothing.
  EXPECT_EQ(dxf.blocks.GetBlock(L"b7"), nullptr);
  // Blocks added one by one are found the same way.
  DxfBlocks added;
  DxfBlock block;
  block.SetName(L"A");
  added.SetBlock(block);
  // Both entries are equal copies of one block, so again only the address shows that the first is
  // found.
  added.SetBlock(block);
  EXPECT_EQ(added.GetBlock(L"A"), &added.blocks[0]);
}

TEST(DxfIn, TablesAndBlocks) {
  // Pairs before a table's first entry describe the table, and later ones describe the entry: 70
  // is 2 for the LAYER table and 64 for the layer Walls. The DIMSTYLE entry carries further codes
  // (3, 40, 71) that must not disturb its name or the table after it.
  std::vector<std::string> lines = in_section(
      "TABLES", {"0",  "TABLE",    "2",  "LAYER",    "70", "2",      "0",  "LAYER",  "2",  "Walls",
                 "70", "64",       "62", "-1",       "6",  "DASHED", "0",  "ENDTAB", "0",  "TABLE",
                 "2",  "DIMSTYLE", "0",  "DIMSTYLE", "2",  "STD",    "3",  "x",      "40", "2.5",
                 "71", "1",        "70", "0",        "0",  "ENDTAB", "0",  "TABLE",  "2",  "VPORT",
                 "0",  "VPORT",    "2",  "*ACTIVE",  "16", "1",      "26", "1",      "36", "1",
                 "17", "5",        "27", "6",        "37", "7",      "0",  "ENDTAB"});
  // ATTDEF is not among the entities kept here. Its code 2, "tag", has to be passed over with it,
  // or it would rename the block that encloses it.
  const std::vector<std::string> blocks = in_section(
      "BLOCKS", {"0",  "BLOCK", "8",  "0",      "2", "Box",  "3",  "Box",    "70", "2", "10", "1",
                 "20", "1",     "30", "0",      "0", "LINE", "10", "1",      "20", "1", "11", "2",
                 "21", "2",     "0",  "ATTDEF", "2", "tag",  "0",  "ENDBLK", "8",  "E"});
  lines.insert(lines.end(), blocks.begin(), blocks.end());
  const std::vector<std::string> entities =
      in_section("ENTITIES", {"0", "INSERT", "2", "Missing", "10", "3", "41", "2"});
  lines.insert(lines.end(), entities.begin(), entities.end());
  Dxf dxf;
  ASSERT_EQ(DxfIn().ReadBytes(file_of(with_eof(lines)), &dxf), 1);

  ASSERT_EQ(dxf.tables.tables.size(), 3u);
  const DxfTable& layers = dxf.tables.tables[0];
  EXPECT_EQ(layers.name, L"LAYER");
  EXPECT_EQ(layers.flag, 2);
  ASSERT_EQ(layers.layers.size(), 1u);
  EXPECT_EQ(layers.layers[0].name, L"Walls");
  EXPECT_EQ(layers.layers[0].flag, 64);
  // The colour keeps its sign; in DXF a negative layer colour means that the layer is switched
  // off.
  EXPECT_EQ(layers.layers[0].color, -1);
  EXPECT_EQ(layers.layers[0].ltype, L"DASHED");
  ASSERT_EQ(dxf.tables.tables[1].dimstyles.size(), 1u);
  EXPECT_EQ(dxf.tables.tables[1].dimstyles[0].name, L"STD");
  // View and target come from the VPORT entry named "*ACTIVE": codes 16, 26 and 36 give the view,
  // and 17, 27 and 37 the target.
  EXPECT_EQ(dxf.GetView(), P3(1, 1, 1));
  EXPECT_EQ(dxf.GetTarget(), P3(5, 6, 7));

  ASSERT_EQ(dxf.blocks.GetCount(), 1);
  const DxfBlock& box = dxf.blocks.blocks[0];
  EXPECT_EQ(box.name, L"Box");
  EXPECT_EQ(box.name3, L"Box");
  EXPECT_EQ(box.flag, 2);
  EXPECT_EQ(box.point, P3(1, 1, 0));
  EXPECT_EQ(box.lines.size(), 1u);
  // The layer of ENDBLK is stored apart from that of the BLOCK, which is "0" here.
  EXPECT_EQ(box.endblk.layer, L"E");
  // The test does not call SetExtents: after a read the block's extent is already worked out, here
  // from its LINE between (1, 1) and (2, 2).
  EXPECT_EQ(box.GetExtMin(), P3(1, 1, 0));
  EXPECT_EQ(box.GetExtMax(), P3(2, 2, 0));

  ASSERT_EQ(dxf.entities.inserts.size(), 1u);  // its block is looked up later
  EXPECT_EQ(dxf.entities.inserts[0].name, L"Missing");
  EXPECT_EQ(dxf.entities.inserts[0].scaleX, 2.0);
  // Only code 41 is given, so the y scale stays at its default of 1 and does not follow the x
  // scale.
  EXPECT_EQ(dxf.entities.inserts[0].scaleY, 1.0);
}

// With a line buffer of fixed size the rest of the text would be taken for the next group code,
// and the pairs after it would be out of step.
TEST(DxfIn, LinesOfAnyLengthAreReadWhole) {
  const std::string text(100000, 'x');
  Dxf dxf;
  ASSERT_EQ(DxfIn().ReadBytes(entities_file({"0", "TEXT", "1", text}), &dxf), 1);
  ASSERT_EQ(dxf.entities.texts.size(), 1u);
  EXPECT_EQ(dxf.entities.texts[0].text.size(), text.size());
}

// An empty header list still gives a HEADER section, just one with no variables in it.
std::string text_file(const std::vector<std::string>& header, const std::string& text) {
  std::vector<std::string> lines = in_section("HEADER", header);
  const std::vector<std::string> entities = in_section("ENTITIES", {"0", "TEXT", "1", text});
  lines.insert(lines.end(), entities.begin(), entities.end());
  return file_of(with_eof(lines));
}

// From AC1021 on, texts are UTF-8 whatever $DWGCODEPAGE says, as the first case shows with
// ANSI_1252. Before that the code page decides: byte B0 is the degree sign in 1252, and C0 is
// U+0410 in 1251. The two variables may come in either order, so decoding has to wait until both
// could have been seen. Without a code page, or with an unknown one such as ANSI_99999, Japanese
// text is read as code page 932.
TEST(DxfIn, TextsAreDecodedByTheFileVersionAndCodePage) {
  const std::string utf8 = platform::to_utf8(L"日本 25°");
  // Made by the project's own encoder, because the bytes of code page 932 differ from those of the
  // UTF-8 string above.
  const std::string cp932 = platform::to_cp932(L"日本").bytes;
  struct Case {
    std::vector<std::string> header;
    std::string text;
    std::wstring expected;
  } const cases[] = {
      {{"9", "$ACADVER", "1", "AC1021", "9", "$DWGCODEPAGE", "3", "ANSI_1252"}, utf8, L"日本 25°"},
      {{"9", "$ACADVER", "1", "AC1032"}, utf8, L"日本 25°"},
      {{"9", "$ACADVER", "1", "AC1015", "9", "$DWGCODEPAGE", "3", "ANSI_1252"}, "25\xB0", L"25°"},
      {{"9", "$DWGCODEPAGE", "3", "ANSI_1251", "9", "$ACADVER", "1", "AC1018"}, "\xC0", L"\u0410"},
      // Code pages whose decoder holds the last letter for a combining mark.
      {{"9", "$ACADVER", "1", "AC1015", "9", "$DWGCODEPAGE", "3", "ANSI_1255"},
       "\xF9\xEC\xE5\xED",
       L"שלום"},
      {{"9", "$ACADVER", "1", "AC1015", "9", "$DWGCODEPAGE", "3", "ANSI_1258"},
       "Vi\xEA\xF2t",
       L"Việt"},
      {{"9", "$ACADVER", "1", "AC1009"}, cp932, L"日本"},
      {{"9", "$ACADVER", "1", "AC1009", "9", "$DWGCODEPAGE", "3", "ANSI_932"}, cp932, L"日本"},
      {{"9", "$DWGCODEPAGE", "3", "ANSI_99999"}, cp932, L"日本"},
      {{}, cp932, L"日本"},
      // Characters beyond the code page, and a pair of surrogates.
      {{"9", "$ACADVER", "1", "AC1015"},
       "\\U+65e5\\U+672C \\U+D83D\\U+DE00 \\U+12",
       L"日本 \U0001F600 \\U+12"},
      {{"9", "$ACADVER", "1", "AC1021"}, "\\U+65e5", L"\\U+65e5"},
      // Control characters and the caret in caret form.
      {{}, "a^Jb^Ic^ d^2", L"a\nb\tc^d^2"},
  };
  for (const Case& c : cases) {
    Dxf dxf;
    ASSERT_EQ(DxfIn().ReadBytes(text_file(c.header, c.text), &dxf), 1) << c.text;
    ASSERT_EQ(dxf.entities.texts.size(), 1u);
    EXPECT_EQ(dxf.entities.texts[0].text, c.expected) << c.text;
  }
}

TEST(DxfIn, ReadsAFileByName) {
  ScratchFolder scratch;
  Dxf dxf = marked_document();
  // A file that cannot be opened fails like a broken one: 0 is returned and the marked text is
  // still there.
  EXPECT_EQ(DxfIn().Read(scratch.path("missing.dxf"), &dxf), 0);
  EXPECT_EQ(dxf.entities.texts.size(), 1u);
  EXPECT_EQ(DxfIn().Read(scratch.file("cut.dxf", "0\nSECTION\n"), &dxf), 0);
  EXPECT_EQ(dxf.entities.texts.size(), 1u);
  // The UTF-8 byte order mark in front must be skipped, or the first code line would not read as
  // "0". As this read succeeds, the marked text is replaced.
  ASSERT_EQ(DxfIn().Read(scratch.file("a.dxf", "\xEF\xBB\xBF" + file_of(kMinimal)), &dxf), 1);
  EXPECT_TRUE(dxf.entities.texts.empty());
  EXPECT_EQ(dxf.entities.lines.size(), 1u);
}

// Files written by ezdxf: the same drawing as R12 (code page 932), R2000
// (code page 1252, Japanese as \U+XXXX) and R2018 (UTF-8).
class DxfInEzdxf : public testing::TestWithParam<const char*> {};

// The same expectations hold for all three files, so a difference between versions in layout or
// text encoding must not show in the document.
TEST_P(DxfInEzdxf, ReadsEveryKeptEntity) {
  Dxf dxf;
  ASSERT_EQ(
      DxfIn().Read(
          platform::from_utf8(std::string(quenta_test::test_data_folder) + "/" + GetParam()), &dxf),
      1);
  EXPECT_EQ(dxf.header.limmin, P2(0, 0));
  EXPECT_EQ(dxf.header.limmax, P2(420, 297));
  // The minimum lies above the maximum here. The reader hands on such inverted extents unchanged,
  // so whoever uses them has to test for this first.
  EXPECT_EQ(dxf.header.extmin, P3(1e20));  // what ezdxf writes for "none yet"
  EXPECT_EQ(dxf.header.extmax, P3(-1e20));

  const DxfEntities& e = dxf.entities;
  ASSERT_EQ(e.lines.size(), 2u);
  EXPECT_EQ(e.lines[0].layer, L"Walls");
  EXPECT_EQ(e.lines[0].color, 5);
  EXPECT_EQ(e.lines[0].point1, P3(1, 2, 0));
  EXPECT_EQ(e.lines[0].point2, P3(3, 4, 0));
  EXPECT_EQ(e.lines[1].layer, L"日本語");
  EXPECT_EQ(e.lines[1].color, 256);
  EXPECT_EQ(e.lines[1].point1, P3(0.5, 0.25, 7));
  EXPECT_EQ(e.lines[1].point2, P3(123456.78, -0.001, 0));

  ASSERT_EQ(e.points.size(), 1u);
  EXPECT_EQ(e.points[0].point, P3(7, 8, 9));
  EXPECT_EQ(e.points[0].thick, 2.0);
  ASSERT_EQ(e.circles.size(), 1u);
  EXPECT_EQ(e.circles[0].point, P3(10, 10, 1));
  EXPECT_EQ(e.circles[0].r, 5.0);
  EXPECT_EQ(e.circles[0].normal, P3(0, 0, -1));
  ASSERT_EQ(e.arcs.size(), 1u);
  EXPECT_EQ(e.arcs[0].point, P3(20, 0, 0));
  EXPECT_EQ(e.arcs[0].r, 3.0);
  // The start may be larger than the end: this arc runs through 0 and spans 20 degrees. The angles
  // are kept as written, in degrees and not put in order.
  EXPECT_EQ(e.arcs[0].angleS, 350.0);
  EXPECT_EQ(e.arcs[0].angleE, 10.0);
  ASSERT_EQ(e.solids.size(), 1u);
  EXPECT_EQ(e.solids[0].point3, P3(0, 1, 0));
  EXPECT_EQ(e.solids[0].point4, P3(1, 1, 0));

  ASSERT_EQ(e.texts.size(), 1u);
  const DxfText& text = e.texts[0];
  EXPECT_EQ(text.text, L"日本語テキスト 25°");
  EXPECT_EQ(text.layer, L"日本語");
  EXPECT_EQ(text.point1, P3(5, 6, 0));
  EXPECT_EQ(text.point2, P3(9, 6, 0));
  EXPECT_EQ(text.height, 2.5);
  EXPECT_EQ(text.rotate, 30.0);
  EXPECT_EQ(text.width, 0.8);
  EXPECT_EQ(text.italic, 15.0);
  EXPECT_EQ(text.horPos, 1);
  EXPECT_EQ(text.verPos, 2);

  ASSERT_EQ(e.polylines.size(), 4u);
  const DxfPolyline& open = e.polylines[0];
  EXPECT_EQ(open.layer, L"Walls");
  // Bit 1 of the flag marks a closed polyline; it is tested alone because other bits may be set
  // beside it.
  EXPECT_EQ(open.flag & 1, 0);
  ASSERT_EQ(open.vertices.size(), 3u);
  EXPECT_EQ(open.vertices[2].point, P3(4, 3, 0));
  const DxfPolyline& closed = e.polylines[1];
  EXPECT_EQ(closed.flag, 9);  // a closed 3D polyline
  ASSERT_EQ(closed.vertices.size(), 3u);
  EXPECT_EQ(closed.vertices[2].point, P3(1, 1, 2));
  const DxfPolyline& mesh = e.polylines[2];
  EXPECT_EQ(mesh.flag & 16, 16);
  EXPECT_EQ(mesh.morV, 2);
  EXPECT_EQ(mesh.norS, 3);
  // A mesh holds morV times norS vertices, here 2 x 3 = 6, with the second index running fastest:
  // index 5 is row 1, column 2.
  ASSERT_EQ(mesh.vertices.size(), 6u);
  EXPECT_EQ(mesh.vertices[5].point, P3(1, 2, 2));
  const DxfPolyline& polyface = e.polylines[3];
  EXPECT_EQ(polyface.flag & 64, 64);
  EXPECT_EQ(polyface.morV, 5);
  EXPECT_EQ(polyface.norS, 2);
  // For a polyface morV counts the corner points and norS the faces, and both are stored as
  // vertices: 5 + 2 = 7. The points come first, so index 6 is the second face. Its flag of 128
  // alone marks it as a face record, and its indexes count the points from 1.
  ASSERT_EQ(polyface.vertices.size(), 7u);
  const DxfVertex& face = polyface.vertices[6];
  EXPECT_EQ(face.flag, 128);
  EXPECT_EQ(face.index1, 2);
  EXPECT_EQ(face.index2, 5);
  EXPECT_EQ(face.index3, 3);

  ASSERT_EQ(e.d3faces.size(), 1u);
  EXPECT_EQ(e.d3faces[0].point3, P3(1, 1, 1));
  // The bits of this value hide single edges: 5 is 1 + 4, the first and the third.
  EXPECT_EQ(e.d3faces[0].edge, 5);
  ASSERT_EQ(e.inserts.size(), 1u);
  const DxfInsert& insert = e.inserts[0];
  EXPECT_EQ(insert.name, L"Box");
  EXPECT_EQ(insert.point, P3(100, 200, 0));
  EXPECT_EQ(P3(insert.scaleX, insert.scaleY, insert.scaleZ), P3(2, 3, 4));
  EXPECT_EQ(insert.rotate, 90.0);

  const DxfBlock* box = dxf.blocks.GetBlock(L"Box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(dxf.blocks.GetCount(), 3);  // with those of model and paper space
  EXPECT_EQ(box->point, P3(1, 1, 0));
  EXPECT_EQ(box->lines.size(), 2u);
  EXPECT_EQ(box->circles.size(), 1u);
  // The block's circle adds nothing to this extent, which covers lines and faces but leaves
  // circles out.
  EXPECT_EQ(box->GetExtMin(), P3(1, 1, 0));
  EXPECT_EQ(box->GetExtMax(), P3(3, 2, 5));

  // Gathers the layers of all tables, because a file may hold more tables and more layers than the
  // two looked for, and their order is not fixed.
  std::vector<std::pair<std::wstring, int>> layers;
  for (const DxfTable& table : dxf.tables.tables) {
    for (const DxfLayer& layer : table.layers) layers.emplace_back(layer.name, layer.color);
  }
  EXPECT_NE(std::find(layers.begin(), layers.end(), std::make_pair(std::wstring(L"Walls"), 1)),
            layers.end());
  EXPECT_NE(std::find(layers.begin(), layers.end(), std::make_pair(std::wstring(L"日本語"), 3)),
            layers.end());
}

// Each name is a file in the test data folder and runs as a test of its own; a missing file fails
// at the first assertion.
INSTANTIATE_TEST_SUITE_P(Versions, DxfInEzdxf,
                         testing::Values("ezdxf_r12.dxf", "ezdxf_r2000.dxf", "ezdxf_r2018.dxf"));

}  // namespace
