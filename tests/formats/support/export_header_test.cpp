/*
 * Checks the header that exporters put at the top of their files: title, program, time, size, file
 * names, contact and remark. A HeaderRow picks the format and a HeaderRequest carries the values.
 * Header_Lines gives the bare lines, Header_CommentLines adds the marks of the format, Header_Text
 * joins them, and Header_Comment makes XML comments. The fixture fixes the clock and supplies one
 * cube, so most tests can compare whole lines.
 */
#include "formats/support/export_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/string_split.h"
#include "model/gons.h"
#include "settings/env.h"
#include "tests/formats/support/fixed_clock.h"
#include "tests/formats/support/xml_files.h"

namespace {

using Lines = std::vector<std::wstring>;

class ExportHeader : public testing::Test {
 protected:
  // A cube from (0,0,0) to (1000,2000,500) mm with one part.
  static HeaderRequest Cube(const HeaderWriter& row) {
    // The request takes the stamp and name of the exporting source file, while build below holds
    // the program's own date and time.
    HeaderRequest r(row, {L"Wed Jul  7 16:40:10 2021", L"gons_out.cpp"});
    r.build = {L"Feb 18 2025", L"10:50:10"};
    r.module = L"/opt/quenta/Pelkan";
    r.extentMax = {1000, 2000, 500};
    r.objectCount = 1;
    r.readName = L"/in/cube.stl";
    r.savePath = L"/out/cube.x";
    // A request that leaves the contact alone takes it from the settings, so it is emptied here to
    // keep the tests independent of them.
    r.contact = L"";
    return r;
  }

  // Each test gets its own fixture and with it this clock, which supplies the date and time in
  // kTime.
  FixedClock clock_{2025, 3, 1, 12, 34, 56};
};

// The day is padded with a space in the incoming stamp and with a zero here: "Jul  7" becomes
// 07/07.
const std::wstring kTitle = L"\t2021/07/07 16:40:10\tgons_out.cpp";
// Paths go into the file by their names only: the folders of the machine
// that wrote it stay out of files that are shared.
const std::wstring kBuild = L"EXE          \t    \t2025/02/18 10:50:10\tPelkan";
const std::wstring kTime = L"Time         \t    \t2025/03/01 12:34:56";
const std::wstring kRead = L"Read         \tcube.stl";
const std::wstring kSave = L"Save         \tcube.x";

TEST_F(ExportHeader, LineCommentFamilies) {
  // OBJ gives the size in millimetres with the object count after it, and its first and last lines
  // are a bare "#".
  EXPECT_EQ(Header_CommentLines(Cube(HeaderRow::GonsA_ToOBJ)),
            (Lines{L"#", L"#\t\tOBJ Exporter \t1.40" + kTitle, L"#\t\t" + kBuild, L"#\t\t" + kTime,
                   L"#\t\tSize         \tW = 1000\tD = 2000\tH = 500\tsize= 1\t", L"#\t\t" + kRead,
                   L"#\t\t" + kSave, L"#"}));
  // AC3D gives metres, so 1000 becomes 1, and its outer lines carry a tab after the "#".
  EXPECT_EQ(Header_CommentLines(Cube(HeaderRow::PgonsA_ToAC3)),
            (Lines{L"#\t", L"#\t\tAC3D Exporter\t1.01" + kTitle, L"#\t\t" + kBuild,
                   L"#\t\t" + kTime, L"#\t\tSize         \tW = 1\tD = 2\tH = 0.5\tm",
                   L"#\t\t" + kRead, L"#\t\t" + kSave, L"#\t"}));
  const Lines mqo = Header_CommentLines(Cube(HeaderRow::GonsA_ToMQO));
  EXPECT_EQ(mqo.front(), L"#\t");
  // MQO adds an empty line after the closing mark.
  EXPECT_EQ(Lines(mqo.end() - 2, mqo.end()), (Lines{L"#\t", L""}));
  EXPECT_EQ(Header_CommentLines(Cube(HeaderRow::GonsA_ToPLY)),
            (Lines{L"comment", L"comment\tPLY Exporter \t1.10" + kTitle, L"comment\t" + kBuild,
                   L"comment\t" + kTime, L"comment\tSize         \tW = 1\tD = 2\tH = 0.5\tm",
                   L"comment\t" + kRead, L"comment\t" + kSave, L"comment"}));
  // Every comment line is one text line ended by CR LF.
  EXPECT_EQ(Header_Text(Cube(HeaderRow::GonsA_ToMQO)), String_Join_Line(mqo));
}

TEST_F(ExportHeader, SizeForms) {
  struct Case {
    HeaderWriter row;
    std::wstring size;
  };
  const Case cases[] = {
      {HeaderRow::GonsA_ToWRL, L"Size         \tW = 1\tD = 2\tH = 0.5\tm\tsize= 1\t"},
      {HeaderRow::PgonsA_ToOBJ, L"Size         \tW = 1000\tD = 2000\tH = 500\t"},
      {HeaderRow::PartsA_ToSVG, L"Size         \tW = 1000\tD = 2000"},
      {HeaderRow::To_qpl, L"Size         \t    \tW = 1000\tD = 2000\tH = 500\tsize= 1\t"},
  };
  // The size is the fourth line in these rows. The title is printed on failure to tell which row
  // went wrong.
  for (const Case& c : cases) EXPECT_EQ(Header_Lines(Cube(c.row)).at(3), c.size) << c.row.title;

  HeaderRequest moved = Cube(HeaderRow::To_qpl);
  moved.extentMin = {-0.5, 0, 1};
  moved.extentMax = {1.25, 2, 3};
  // Width is 1.25 - (-0.5) = 1.75 and height 3 - 1 = 2. The corners are added here, but not for
  // the cube above, whose lower corner is at the origin.
  EXPECT_EQ(Header_Lines(moved).at(3),
            L"Size         \t    \tW = 1.75\tD = 2\tH = 2\tsize= 1\tExtent= -0.5 0 1\t1.25 2 3\t");
  HeaderRequest thin = Cube(HeaderRow::PartsA_ToSVG);
  thin.extentMax = {1.0 / 3, 0.1, 0};
  // Values in millimetres keep up to 15 significant digits.
  EXPECT_EQ(Header_Lines(thin).at(3), L"Size         \tW = 0.333333333333333\tD = 0.1");
  HeaderRequest fine = Cube(HeaderRow::GonsA_ToAMF);
  fine.extentMax = {1234.5678, 1e-5, 0};
  // Values in metres are rounded to six decimals: 1234.5678 mm is 1.2345678 m and becomes
  // 1.234568, and 1e-5 mm comes out as 0.
  EXPECT_EQ(Header_Lines(fine).at(3), L"Size         \tW = 1.234568\tD = 0\tH = 0\tm");
}

TEST_F(ExportHeader, LineSetsOfTheOlderWriters) {
  EXPECT_EQ(Header_Lines(Cube(HeaderRow::To_qpl)).at(4), L"Read         \t    \tcube.stl");
  EXPECT_EQ(Header_Lines(Cube(HeaderRow::To_qpl)).at(5), L"Save         \t    \tcube.x");
  // OFF has no Read line, although the request carries a read name.
  EXPECT_EQ(Header_Lines(Cube(HeaderRow::PartsA_ToOFF)),
            (Lines{L"OFF Exporter \t1.10" + kTitle, kBuild, kTime,
                   L"Size         \tW = 1000\tD = 2000\tH = 500\t", kSave}));
  // DAE has a fixed version text in place of the source stamp, and puts the program name last
  // without its build date.
  EXPECT_EQ(Header_Lines(Cube(HeaderRow::PartsA_ToDAE)),
            (Lines{L"DAE Exporter \t 1.00.2012.10", L"Time         \t2025/03/01 12:34:56",
                   L"Size         \tW = 1\tD = 2\tH = 0.5\tm", kSave, L"EXE          \tPelkan"}));
  // The 3DS form keeps only title, time and read name, and has no closing mark.
  EXPECT_EQ(Header_CommentLines(Cube(HeaderRow::PgonsA_To3DS)),
            (Lines{L"#", L"#\t\t3DS Exporter \t 1.00.2013.01", L"#\t\tTime\t2025/03/01 12:34:56",
                   L"#\t\tRead\tcube.stl"}));
  EXPECT_EQ(Header_Lines(Cube(HeaderRow::HtmOut_comment)),
            (Lines{L"HTML Exporter\t1.02" + kTitle, kBuild, kTime}));
}

TEST_F(ExportHeader, XmlFamilies) {
  HeaderRequest amf = Cube(HeaderRow::GonsA_ToAMF);
  amf.contact = L"support@example.com";
  const Lines lines = Header_Lines(amf);
  // The six usual lines and the contact make seven. They get no marks, since the XML comment
  // around them does that work.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(Header_CommentLines(amf), lines);
  // Joined for the XML writer, which makes one comment of every line.
  EXPECT_EQ(Header_Text(amf), String_JoinQuiet(lines, L"\r\n"));
  // No CR LF follows the last line, and splitting the text has to give back the same lines.
  EXPECT_EQ(String_SplitLine(Header_Text(amf).c_str(), true), lines);

  // qx3 is a single block: a line break first, then each line behind two tabs with its own line
  // break.
  const HeaderRequest qx3 = Cube(HeaderRow::GonsA_Toqx3);
  std::wstring expected = L"\r\n";
  for (const std::wstring& line : Header_Lines(qx3)) expected += L"\t\t" + line + L"\r\n";
  EXPECT_EQ(Header_Text(qx3), expected);
  EXPECT_EQ(Header_Text(Cube(HeaderRow::HtmOut_comment)),
            L"\r\nHTML Exporter\t1.02" + kTitle + L"\r\n" + kBuild + L"\r\n" + kTime + L"\r\n");

  HeaderRequest dae = Cube(HeaderRow::PgonsA_ToDAE);
  dae.contact = L"c";
  dae.remark = L"first\r\nsecond";
  const Lines dae_lines = Header_Lines(dae);
  // The remark comes after the contact and is split at its line breaks.
  EXPECT_EQ(Lines(dae_lines.end() - 3, dae_lines.end()), (Lines{L"c", L"first", L"second"}));
}

// The XML forms as the writer puts them into files, with values that try
// to end the comment.
TEST_F(ExportHeader, XmlCommentNodes) {
  HeaderRequest amf = Cube(HeaderRow::GonsA_ToAMF);
  // XML forbids two hyphens in a row inside a comment and a hyphen right before its end, so this
  // name tries both.
  amf.savePath = L"/out/a--b-";
  amf.contact = L"--> <x>";
  Xml_E root(L"amf");
  root.AddChild(Header_Comment(amf));
  root.AddChild(Xml_E(L"object"));
  // One AddChild brings in seven comments, one for each header line, and the object element is the
  // eighth child.
  ASSERT_EQ(root.GetChildCount(), 8);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(root.GetChild(i).IsComment()) << i;
  const std::string amfFile = WrittenXml(root, "amf.xml");
  EXPECT_EQ(amfFile, GoldenXml("header_amf.xml"));
  EXPECT_TRUE(HyphensOnlyInCommentMarks(amfFile));

  HeaderRequest qx3 = Cube(HeaderRow::GonsA_Toqx3);
  qx3.readName = L"a-";
  Xml_E tree(L"q_xml_3DS");
  tree.AddChild(Header_Comment(qx3));
  // Unlike AMF, the qx3 header becomes one comment for the whole block.
  ASSERT_EQ(tree.GetChildCount(), 1);
  const std::string qx3File = WrittenXml(tree, "qx3.xml");
  EXPECT_EQ(qx3File, GoldenXml("header_qx3.xml"));
  EXPECT_TRUE(HyphensOnlyInCommentMarks(qx3File));

  const HeaderRequest page = Cube(HeaderRow::HtmOut_comment);
  const Xml_E pageComment = Header_Comment(page);
  EXPECT_TRUE(pageComment.IsComment());
  EXPECT_EQ(pageComment.GetText(), L"\t" + Header_Text(page) + L"\t");
  // Formats with line comments have no XML form and give an empty element.
  EXPECT_TRUE(Header_Comment(Cube(HeaderRow::GonsA_ToOBJ)).IsEmpty());
}

TEST_F(ExportHeader, ContactLineFromTheSetting) {
  Env common(Profile::GetReg_Common().c_str());
  EXPECT_EQ(Header_Contact(), L"");
  EXPECT_EQ(Header_Lines(HeaderRequest{HeaderRow::GonsA_ToOBJ}).size(), 6u);

  ASSERT_NE(common.SetStr(L"Convert3D", L"HeaderContact", L"Quenta support <help@example.com>"), 0);
  EXPECT_EQ(Header_Contact(), L"Quenta support <help@example.com>");
  const Lines lines = Header_CommentLines(HeaderRequest{HeaderRow::GonsA_ToOBJ});
  // Six usual lines, the contact and the opening and closing marks make nine, which puts the
  // contact at index 7.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[7], L"#\t\tQuenta support <help@example.com>");
  // Clears the setting again, because later requests that set no contact of their own would pick
  // it up.
  common.SetStr(L"Convert3D", L"HeaderContact", L"");
}

// A value with a line break must not end the comment and inject lines.
TEST_F(ExportHeader, ValuesCarryNoLineBreaks) {
  HeaderRequest r = Cube(HeaderRow::GonsA_ToOBJ);
  // Each control character turns into one space, so CR LF leaves two and a lone LF leaves one.
  r.readName = L"cube\r\nv 0 0 0\nf 1 1 1";
  // Besides the tab, this holds U+0085, and the contact below holds U+2028; Unicode treats both as
  // line breaks.
  r.savePath = L"/out/a\tb\x85.obj";
  r.contact = L"x\u2028y";
  const Lines lines = Header_CommentLines(r);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[5], L"#\t\tRead         \tcube  v 0 0 0 f 1 1 1");
  EXPECT_EQ(lines[6], L"#\t\tSave         \ta b .obj");
  EXPECT_EQ(lines[7], L"#\t\tx y");
  // Splitting the finished text must not find more lines than were built.
  EXPECT_EQ(String_SplitLine(Header_Text(r).c_str(), true).size(), lines.size());
}

TEST_F(ExportHeader, StampsAndTheRunningProgram) {
  const HeaderRequest r(HeaderRow::GonsA_ToOBJ, {L"Wed Jul  7 16:40:10 2021", L"fe_obj"});
  const Lines lines = Header_Lines(r);
  // "Www Mmm dd hh:mm:ss yyyy" becomes "yyyy/mm/dd hh:mm:ss".
  EXPECT_EQ(lines[0], L"OBJ Exporter \t1.40\t2021/07/07 16:40:10\tfe_obj");
  EXPECT_NE(lines[1].find(L"test_formats_support"), std::wstring::npos);
  // The label, tabs and padding take 19 characters, so the ten from there are the build date. Its
  // value changes with the build, so only digits and slashes are checked.
  EXPECT_EQ(lines[1].substr(19, 10).find_first_not_of(L"0123456789/"), std::wstring::npos);
}

TEST_F(ExportHeader, RequestsFromModels) {
  GonsA model;
  model.SetName(L"/in/box.obj");
  Gons1 part;
  part.SetPosition({{0, 0, 0}, {1000, 2000, 500}});
  model.push_back(part);
  // The same part twice raises the object count to 2 and leaves the extent as it was.
  model.push_back(part);
  const HeaderRequest r = Header_Request(HeaderRow::GonsA_ToOBJ, {}, model, L"/out/box.obj");
  EXPECT_EQ(r.objectCount, 2);
  EXPECT_EQ(r.extentMax, Vector3<double>(1000, 2000, 500));
  EXPECT_EQ(r.readName, L"/in/box.obj");
  EXPECT_EQ(Header_Lines(r).at(3), L"Size         \tW = 1000\tD = 2000\tH = 500\tsize= 2\t");
}

}  // namespace
