/*
 * Splits CSV text into records and fields, and takes qDocCSV tables through reading, editing,
 * sorting, measuring and writing. A table owns its records and hands them out by index as plain
 * pointers, which are null for an empty place. The header record is held apart and is not part of
 * the record count. NamePath and NamePath1 show how a typed table plugs in: GetRegBuffer makes the
 * record, and GetFieldNo and SetDataCSV route the columns into its members. Written files are
 * compared byte by byte, so line ends, quotes and marks all count.
 */
#include "document/csv_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/csv_fixed_width.h"
#include "foundation/display_width.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/test_data.h"

using Lines = std::vector<std::wstring>;

namespace {

std::wstring Data(const char* name) {
  return platform::from_utf8(std::string(quenta_test::test_data_folder) + "/csv/" + name);
}

std::unique_ptr<qDocCSV1> Record(const Lines& fields) {
  auto record = std::make_unique<qDocCSV1>();
  record->SetArray(fields);
  return record;
}

// A typed record with the fields Name and Path, as a texture table has them.
class NamePath1 : public qDocCSV1 {
 public:
  // Numbers start at 1, and 0 stands for a column the record does not know. Looking columns up by
  // name lets a file have them in any order.
  long GetFieldNo(const std::wstring& fieldName) override {
    return fieldName == L"Name" ? 1 : fieldName == L"Path" ? 2 : 0;
  }
  bool SetDataCSV(const std::wstring& fieldData, long fieldNo) override {
    if (fieldNo == 1) name = fieldData;
    if (fieldNo == 2) path = fieldData;
    // Known fields return here, so only values of other columns reach AddUnkData, which keeps them
    // for writing back.
    if (fieldNo == 1 || fieldNo == 2) return true;
    AddUnkData(fieldData);
    return false;
  }
  std::wstring MakeHead() override { return L"Name,Path"; }
  // The order must match MakeHead, or values would be written under the wrong column names.
  std::wstring MakeCSV1() override { return CSV_Quote(name) + L"," + CSV_Quote(path); }
  // Both Sort and GetIndex go by this key.
  std::wstring GetSortKey() override { return name; }

  std::wstring name;
  std::wstring path;
};

class NamePath : public qDocCSV {
 public:
  bool Import() override { return ImportCSV(); }
  bool Export() override { return ExportCSV(); }
  // The tests cast records to NamePath1 without a check, which holds only because imported records
  // are made here and those added by hand have the same type.
  std::unique_ptr<qDocCSV1> GetRegBuffer() override { return std::make_unique<NamePath1>(); }
};

}  // namespace

TEST(CsvRecords, OnlyDoubleQuotesHoldLineBreaks) {
  struct Case {
    const wchar_t* text;
    Lines records;
  };
  // CR, LF and CR LF each end a record, a blank line is an empty record, and a line break at the
  // very end starts no further one. A quote opens a quoted field only at the field's start. In the
  // case with doubled quotes, each pair is one character of the field, so the line break between
  // them stays inside the record.
  for (const Case& c : {
           Case{L"a,\"x\r\ny\",b\r\nc,d", {L"a,\"x\r\ny\",b", L"c,d"}},
           Case{L"it's,1\nnext's,2\r", {L"it's,1", L"next's,2"}},
           Case{L"a\r\n\r\nb\r\n", {L"a", L"", L"b"}}, Case{L"a\rb", {L"a", L"b"}},
           Case{L"\"q \"\"\n\"\" q\"", {L"\"q \"\"\n\"\" q\""}},
           Case{L"a\"b,c\nd", {L"a\"b,c", L"d"}},  // a quote inside a field is a character
       }) {
    EXPECT_EQ(String_SplitLine_CSV(c.text), c.records) << c.text;
  }
}

TEST(CsvRecords, FieldsAreValuesWithoutTheirQuotes) {
  struct Case {
    const wchar_t* record;
    const wchar_t* sp;
    Lines fields;
  };
  // An empty last field is dropped unless it is quoted: "a," gives one field, while a,"" gives
  // two. Each character of the separator text separates by itself, and an apostrophe has no
  // special meaning.
  for (const Case& c : {
           Case{L"a,\"b,c\",\"d\"\"e\",", L",", {L"a", L"b,c", L"d\"e"}},
           Case{L"'x,y'", L",", {L"'x", L"y'"}},
           Case{L"a,\"\"", L",", {L"a", L""}},
           Case{L",", L",", {L""}},
           Case{L"", L",", {}},
           Case{L"1;2\t3", L";\t", {L"1", L"2", L"3"}},
           Case{L"\"x\r\ny\"", L",", {L"x\r\ny"}},
       }) {
    EXPECT_EQ(String_Split_CSV(c.record, c.sp), c.fields) << c.record;
  }
  EXPECT_EQ(CSV_Quote(L"plain"), L"plain");
  EXPECT_EQ(CSV_Quote(L"a b"), L"\"a b\"");
  EXPECT_EQ(CSV_Quote(L"q\"x"), L"\"q\"\"x\"");
  EXPECT_EQ(CSV_Quote(L"'x'"), L"'x'");
  // Both inner quotes are doubled and one more is put around the text, which makes three at each
  // end.
  EXPECT_EQ(CSV_Quote(L"\"x\""), L"\"\"\"x\"\"\"");
  // The second argument names the separators that force quoting.
  EXPECT_EQ(CSV_Quote(L"x;y", L";"), L"\"x;y\"");
}

TEST(CsvDocument, ReadsAndWritesRfc4180) {
  ScratchFolder dir;
  const std::wstring in = dir.file(
      "in.csv", "Name,Note\r\nbox,\"two\r\nlines\"\r\n\"a,b\",\"say \"\"hi\"\"\"\r\n\r\nit's,x");
  qDocCSV table;
  EXPECT_TRUE(table.Read(in.c_str()));
  EXPECT_EQ(table.GetSP(), L",");
  ASSERT_NE(table.GetHead1(), nullptr);
  EXPECT_EQ(table.GetHead1()->GetArray(), (Lines{L"Name", L"Note"}));
  // The four are box, the "a,b" record, the blank line and the last line, which has no line break
  // of its own.
  ASSERT_EQ(table.GetCount(), 4u);
  EXPECT_EQ(table.GetData1(0)->GetItem(1), L"two\r\nlines");
  EXPECT_EQ(table.GetData1(1)->GetItem(0), L"a,b");
  EXPECT_EQ(table.GetData1(1)->GetItem(1), L"say \"hi\"");
  EXPECT_EQ(table.GetData1(2)->GetCount(), 0u);  // a blank line: a record without fields
  EXPECT_EQ(table.GetData1(3)->GetItem(0), L"it's");
  // An index past the last field gives empty text.
  EXPECT_EQ(table.GetData1(3)->GetItem(5), L"");

  const std::wstring out = dir.path("out.csv");
  EXPECT_TRUE(table.Write(out.c_str()));
  // Fields are quoted again only where they need it, so the output equals the input except for the
  // line break added after the last record.
  EXPECT_EQ(file_bytes(out),
            "Name,Note\r\nbox,\"two\r\nlines\"\r\n\"a,b\",\"say \"\"hi\"\"\"\r\n\r\nit's,x\r\n");
  table.GetData1(3)->SetArray({L"日本"});
  EXPECT_TRUE(table.Write(out.c_str()));
  EXPECT_EQ(file_bytes(out).substr(0, 3), "\xEF\xBB\xBF");  // a mark only for such characters
}

TEST(CsvDocument, ReadsTheFixtureFiles) {
  qDocCSV table;
  EXPECT_TRUE(table.Read(Data("texture_table.csv").c_str()));
  ASSERT_EQ(table.GetCount(), 3u);
  EXPECT_EQ(table.GetData1(0)->GetItem(1), L"C:\\tex\\wood grain.bmp");
  EXPECT_EQ(table.GetData1(1)->GetItem(0), L"say \"hi\"");
  EXPECT_EQ(table.GetData1(1)->GetItem(1), L"multi\r\nline");
  EXPECT_EQ(table.GetData1(1)->GetCount(), 3u);  // the empty last field is dropped
  EXPECT_EQ(table.GetData1(2)->GetItem(0), L"it's");

  qDocCSV japanese;
  EXPECT_TRUE(japanese.Read(Data("shift_jis.csv").c_str()));
  EXPECT_EQ(japanese.GetHead1()->GetItem(1), L"サイズ");
  EXPECT_EQ(japanese.GetData1(1)->GetItem(0), L"長い, 名前");
  // Four wide characters take two columns each, and the comma and the space one each: 4 * 2 + 2 =
  // 10.
  EXPECT_EQ(japanese.GetWidthItem(0), 10u);
  EXPECT_TRUE(japanese.IsAlignRight(1));
}

TEST(CsvDocument, RecordPlacesAreKeptByIndex) {
  qDocCSV table;
  // Setting index 2 in an empty table grows it to three places and leaves 0 and 1 null.
  EXPECT_TRUE(table.SetData1(2, Record({L"c"})));
  EXPECT_EQ(table.GetCount(), 3u);
  EXPECT_EQ(table.GetCSV1(0), nullptr);
  EXPECT_TRUE(table.InsData1(0, Record({L"first"})));
  // An insert beyond the end appends: with four places filled, index 10 becomes index 4.
  EXPECT_TRUE(table.InsData1(10, Record({L"last"})));
  EXPECT_EQ(table.GetData1(0)->GetItem(0), L"first");
  EXPECT_EQ(table.GetData1(4)->GetItem(0), L"last");
  // DelData1 drops the record but keeps its place, so later indexes hold. ErsData1 removes the
  // place too and moves the rest down.
  EXPECT_TRUE(table.DelData1(0));
  EXPECT_EQ(table.GetCount(), 5u);
  EXPECT_EQ(table.GetData1(0), nullptr);
  EXPECT_TRUE(table.ErsData1(0));
  EXPECT_EQ(table.GetCount(), 4u);
  EXPECT_FALSE(table.ErsData1(4));
  EXPECT_FALSE(table.DelData1(4));
  EXPECT_EQ(table.GetData1(9), nullptr);

  table.SetHead1(Record({L"h"}));
  EXPECT_TRUE(table.DelHead1());
  // The header's place survives in the same way, so GetCountH still gives 1 until Clear.
  EXPECT_EQ(table.GetHead1(), nullptr);
  EXPECT_EQ(table.GetCountH(), 1u);
  EXPECT_TRUE(table.Clear());
  EXPECT_EQ(table.GetCount(), 0u);
  EXPECT_EQ(table.GetCountH(), 0u);
}

TEST(CsvDocument, SortIsStableAndGetIndexFindsKeys) {
  NamePath table;
  table.SetText(L"Name,Path\r\nb,1\r\na,2\r\nb,3\r\n");
  table.SetArray(table.GetArray());
  // Import works on the text already held, so no file is needed, but the text must be set first.
  table.Import();
  table.DelData1(1);
  table.AddData1(std::make_unique<NamePath1>());
  // The first of the two "b" records is found. The search for "zz" has to get past the place
  // emptied above.
  EXPECT_EQ(table.GetIndex(L"b"), 0);
  EXPECT_EQ(table.GetIndex(L"zz"), -1);
  table.InsData1(0, nullptr);
  // The places now hold null, b/1, null, b/3 and a nameless record. Sorting drops the nulls, and
  // the two equal "b" keys keep their order.
  EXPECT_TRUE(table.Sort());
  ASSERT_EQ(table.GetCount(), 3u);  // empty places are gone
  const auto path = [&](unsigned i) { return static_cast<NamePath1*>(table.GetData1(i))->path; };
  EXPECT_EQ(path(0), L"");  // the record without a name sorts first
  EXPECT_EQ(path(1), L"1");
  EXPECT_EQ(path(2), L"3");
  EXPECT_EQ(qDocCSV().GetIndex(L"x"), -1);
}

TEST(CsvDocument, TypedTablesKeepUnknownColumns) {
  ScratchFolder dir;
  const std::wstring file =
      dir.file("typed.csv", "Extra,Path,Name\r\n\"e, 1\",/p/a b,tex\r\nq\"x,/q,two\r\n");
  NamePath table;
  EXPECT_TRUE(table.Read(file.c_str()));
  // The leading comma lets this text be appended directly to what MakeHead returns. The record's
  // unknown data below has the same form, with its value quoted again.
  EXPECT_EQ(table.GetUnkHead(), L",Extra");
  auto* first = static_cast<NamePath1*>(table.GetData1(0));
  EXPECT_EQ(first->name, L"tex");
  EXPECT_EQ(first->path, L"/p/a b");
  EXPECT_EQ(first->GetUnkData(), L",\"e, 1\"");
  EXPECT_TRUE(table.Write(file.c_str()));
  // The known columns come first in MakeHead's order and the unknown one moves to the end, under
  // its old name.
  EXPECT_EQ(file_bytes(file),
            "Name,Path,Extra\r\ntex,\"/p/a b\",\"e, 1\"\r\ntwo,/q,\"q\"\"x\"\r\n");
  EXPECT_EQ(table.GetItemCount(), 2u);
  // Typed records show their own texts, which leave the unknown columns out.
  EXPECT_EQ(table.To2D_tstring(),
            (std::vector<Lines>{{L"Name", L"Path"}, {L"tex", L"/p/a b"}, {L"two", L"/q"}}));
}

TEST(CsvFixedWidth, WidthsCountDisplayColumns) {
  // Each of these characters takes two columns. The third would need a sixth, so the cut falls at
  // four and no character is split.
  EXPECT_EQ(String_CutWidth(L"日本語", 5), L"日本");
  EXPECT_EQ(String_CutWidth(L"日本語", 6), L"日本語");
  EXPECT_EQ(String_CutWidth(L"abc", 0), L"");
  EXPECT_EQ(String_CutWidth(L"a日", 2), L"a");
  // The text is cut first and then padded to the exact width. The last argument puts the padding
  // on the left, which aligns the text right.
  EXPECT_EQ(String_FitWidth(L"日本語", 5, false), L"日本 ");
  EXPECT_EQ(String_FitWidth(L"日本語", 5, true), L" 日本");
  EXPECT_EQ(String_FitWidth(L"ｱｲ", 4, true), L"  ｱｲ");  // half-width katakana: one column
  for (const wchar_t* numeric : {L"", L" 12 ", L"-3.5e+2", L"1,000", L"\"7\""}) {
    EXPECT_TRUE(String_IsNumeric(numeric)) << numeric;
  }
  EXPECT_FALSE(String_IsNumeric(L"12a"));
}

TEST(CsvFixedWidth, ColumnsAlignAndTxtFilesGetTheFixedForm) {
  qDocCSV table;
  table.SetHead1(Record({L"Name", L"Size"}));
  table.AddData1(Record({L"日本", L"12"}));
  table.AddData1(Record({L"a\r\nb", L"3.5"}));
  table.AddData1(Record({L"x", L""}));
  table.AddData1(Record({L"z"}));
  EXPECT_TRUE(table.SetItemWidth());
  EXPECT_EQ(table.GetItemCount(), 2u);
  // "Name" and "日本" are four columns wide, and so is the cell with the line break, since its CR
  // and LF count one each.
  EXPECT_EQ(table.GetWidthItem(0), 4u);
  EXPECT_EQ(table.GetWidthItem(1), 4u);
  EXPECT_FALSE(table.IsAlignRight(0));
  EXPECT_TRUE(table.IsAlignRight(1));  // numbers and an empty cell; the header does not count
  EXPECT_FALSE(table.IsAlignRight(2));
  EXPECT_EQ(table.GetWidthItem(2), 0u);

  const Lines fixed = table.MakeFixForm();
  // Each cell is followed by one space, so a full row is 4 + 1 + 4 + 1 = 10 wide. "12" gets two
  // spaces on its left, and CR and LF become a space each. The record with one field ends after
  // its first column, which is why the loop below leaves out the last row.
  EXPECT_EQ(fixed, (Lines{L"Name Size ", L"日本   12 ", L"a  b  3.5 ", L"x         ", L"z    "}));
  for (std::size_t i = 0; i + 1 < fixed.size(); ++i) EXPECT_EQ(GetS_Width(fixed[i]), 10u);

  ScratchFolder dir;
  // The fixed form is chosen by the file extension, and upper case counts too.
  const std::wstring file = dir.path("table.TXT");
  EXPECT_TRUE(table.Write(file.c_str()));
  EXPECT_EQ(file_bytes(file),
            "\xEF\xBB\xBFName Size \r\n日本   12 \r\na  b  3.5 \r\nx         \r\nz    \r\n");

  const std::vector<Lines> rows = table.To2D_tstring();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[4], (Lines{L"z", L""}));  // short rows are padded
  EXPECT_EQ(rows[2][0], L"a\r\nb");
}

TEST(CsvFixedWidth, RecordsAddedAfterMeasuringAreMeasuredToo) {
  qDocCSV table;
  table.AddData1(Record({L"a"}));
  table.SetItemWidth();
  table.AddData1(Record({L"b", L"wide cell"}));
  // Only a one-column table had been measured, so the second column's width of 9 has to come from
  // the later record.
  EXPECT_EQ(table.MakeFixForm(), (Lines{L"a ", L"b wide cell "}));
}
