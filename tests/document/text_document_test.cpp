/*
 * Exercises qDocText, which holds a text that can be set and fetched either whole or as lines,
 * together with the functions that load, save and extend text files. Results on disk are compared
 * as raw bytes, since encoding marks and line ends are part of what is promised.
 */
#include "document/text_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/foundation/scratch_folder.h"

using Lines = std::vector<std::wstring>;

TEST(TextDocument, LinesAndTextStandForEachOther) {
  qDocText doc;
  doc.SetArray({L"a", L"b"});
  // Every line gets a CR LF, the last one included.
  EXPECT_EQ(doc.GetText(), L"a\r\nb\r\n");
  doc.SetArray({L"one"});
  EXPECT_EQ(doc.GetArray(), Lines{L"one"});

  doc.SetText(L"x\ny\nz");  // LF line ends alone
  EXPECT_EQ(doc.GetArray(), (Lines{L"x", L"y", L"z"}));
  doc.SetText(L"p\r\nq");
  EXPECT_EQ(doc.GetArray(), (Lines{L"p", L"q"}));
  EXPECT_TRUE(doc.Clear());
  EXPECT_EQ(doc.GetText(), L"");
}

TEST(TextDocument, ReadingDetectsTheEncoding) {
  ScratchFolder dir;
  qDocText doc;
  EXPECT_TRUE(doc.Read(dir.file("lf.txt", "\xEF\xBB\xBF一\nb\n").c_str()));
  EXPECT_EQ(doc.GetArray(), (Lines{L"一", L"b"}));
  EXPECT_TRUE(doc.Read(dir.file("empty.txt", "").c_str()));
  EXPECT_EQ(doc.GetText(), L"");
  // A missing file still counts as a successful read, and its name is kept.
  EXPECT_TRUE(doc.Read(dir.path("missing.txt").c_str()));
  EXPECT_EQ(doc.GetFileName(), dir.path("missing.txt"));
  EXPECT_EQ(qDocText::v_Load(dir.file("v.txt", "1\r\n2\r\n").c_str()), (Lines{L"1", L"2"}));
}

TEST(TextDocument, WritersPutOneMarkOrNone) {
  ScratchFolder dir;
  const std::wstring utf16 = dir.path("16.txt");
  // Both leading marks in the text give way to the single one written. U+1D11E needs a surrogate
  // pair, so the file has 2 + 2 + 4 = 8 bytes. The length is passed because the bytes contain
  // NULs.
  EXPECT_TRUE(SaveText(utf16.c_str(), L"\uFEFF\uFEFFa\U0001D11E"));
  EXPECT_EQ(file_bytes(utf16), std::string("\xFF\xFE"
                                           "a\0\x34\xD8\x1E\xDD",
                                           8));
  const std::wstring utf8 = dir.path("8.txt");
  EXPECT_TRUE(SaveUTF8(utf8.c_str(), L"日", false));
  EXPECT_EQ(file_bytes(utf8), "日");
  EXPECT_TRUE(SaveUTF8(utf8.c_str(), L"日", true));
  EXPECT_EQ(file_bytes(utf8), "\xEF\xBB\xBF日");

  qDocText doc;
  doc.SetArray({L"l1", L"l2"});
  EXPECT_TRUE(doc.SaveUTF8(utf8.c_str(), false));
  EXPECT_EQ(file_bytes(utf8), "l1\r\nl2\r\n");
  EXPECT_TRUE(doc.Save(utf16.c_str()));
  EXPECT_EQ(file_bytes(utf16), std::string("\xFF\xFEl\0"
                                           "1\0\r\0\n\0l\0"
                                           "2\0\r\0\n\0",
                                           18));
}

TEST(TextDocument, InsertPutsTextFirstAndRewritesAsUtf8) {
  ScratchFolder dir;
  const std::wstring file = dir.file("in.txt", std::string("\xFF\xFEo\0l\0d\0", 8));
  // The old UTF-16 text is decoded before the new text goes in front, so the file never mixes two
  // encodings.
  EXPECT_TRUE(qDocText::Insert(file.c_str(), L"new\r\n"));
  EXPECT_EQ(file_bytes(file), "\xEF\xBB\xBFnew\r\nold");
}
