/*
 * Checks the edited copy that SvgIn::GetEditSVG makes of an SVG file whose document type
 * declaration stops the XML reader. Each test writes source bytes into the fixture's folder, asks
 * for the copy, and compares its path and bytes with expected ones; some also read the source
 * through SvgIn::Read or SVG_ToPartsA. A copy made earlier in the run is served again for the same
 * file, so a new test needs a file name of its own.
 */
#include "draw2d/svg_in.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "document/xml_reader.h"
#include "foundation/suite_folders.h"
#include "platform/text_codec.h"

namespace {

namespace fs = std::filesystem;

// A declaration the XML reader refuses: its system literal never closes, so
// the reader finds no element after it.
const std::string kRefused =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"svg11.dtd>\n"
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    "<rect x=\"10\" y=\"20\" width=\"30\" height=\"40\" fill=\"red\"/>"
    "<text x=\"5\" y=\"9\">部品</text></svg>\n";

// The byte order mark goes on after the swap, already in the target order; swapping it too would
// turn it round. "A" becomes 41 00, or 00 41 when bigEndian.
std::string Utf16(const std::string& utf8, bool bigEndian) {
  std::string units = platform::to_utf16le(platform::from_utf8(utf8));
  if (bigEndian)
    for (std::size_t i = 0; i + 1 < units.size(); i += 2) std::swap(units[i], units[i + 1]);
  return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + units;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SvgEditCopy : public testing::Test {
 protected:
  void SetUp() override { fs::create_directories(folder_); }
  void TearDown() override { fs::remove_all(folder_); }
  std::wstring Write(const std::string& name, const std::string& bytes) {
    const fs::path path = folder_ / name;
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // path is handed to the reader.
    std::ofstream(path, std::ios::binary) << bytes;
    return platform::from_utf8(path.string());
  }
  static std::wstring Folder(const wchar_t* label) {
    return Get_Quenta_tmp_name(L"Edit_SVG.tmp") + L"/20120620/" + label + L"/";
  }

  fs::path folder_ = fs::temp_directory_path() / "svg_edit_copy";
};

TEST_F(SvgEditCopy, ARefusedDeclarationIsReadThroughTheCommentedCopy) {
  const std::wstring file = Write("refused.svg", kRefused);
  // Precondition of the test: if the plain reader accepted this text, the checks below would pass
  // without the commented copy.
  ASSERT_NE(Load_xml_2018_12(file.c_str()).GetNameUtf8(), "svg");

  const std::wstring copy = SvgIn::GetEditSVG(file.c_str());
  EXPECT_EQ(copy, Folder(L"UTF__8__") + L"refused.svg");
  const std::string edited = Read(platform::to_utf8(copy));
  EXPECT_EQ(edited.substr(0, edited.find("<svg")),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!--\t<!DOCTYPE svg PUBLIC \"-//W3C//DTD "
            "SVG 1.1//EN\" \"svg11.dtd>\n\t-->\r\n");
  EXPECT_EQ(edited.substr(edited.find("<svg")), kRefused.substr(kRefused.find("<svg")));

  const Xml_E root = SvgIn::Read(file.c_str());
  EXPECT_EQ(root.GetNameUtf8(), "svg");
  PartsA pa;
  ASSERT_EQ(SVG_ToPartsA(file.c_str(), &pa), 1);
  ASSERT_GE(pa.GetCount(), 1);
  // The width comes from the view box, 0 to 100; the rectangle alone spans just 10 to 40.
  EXPECT_EQ(pa.GetExtent().max.x - pa.GetExtent().min.x, 100);
}

TEST_F(SvgEditCopy, UnicodeFilesAreEditedInTheirOwnEncoding) {
  for (const bool bigEndian : {false, true}) {
    std::string text = kRefused;
    text.replace(text.find("UTF-8"), 5, "UTF-16");
    const std::string name = bigEndian ? "be.svg" : "le.svg";
    const std::wstring file = Write(name, Utf16(text, bigEndian));
    const std::wstring copy = SvgIn::GetEditSVG(file.c_str());
    EXPECT_EQ(copy, Folder(bigEndian ? L"UTF_16BE" : L"UTF_16__") + platform::from_utf8(name));
    // The marks are added to the UTF-8 text and the whole is then converted, so the copy must hold
    // them in the file's own byte order behind a single byte order mark.
    std::string expected = text;
    expected.insert(expected.find("<svg"), "\t-->\r\n");
    expected.insert(expected.find("<!D"), "<!--\t");
    EXPECT_EQ(Read(platform::to_utf8(copy)), Utf16(expected, bigEndian)) << name;
    EXPECT_EQ(SvgIn::Read(file.c_str()).GetNameUtf8(), "svg") << name;
  }
}

TEST_F(SvgEditCopy, OtherEncodingsAndFilesWithoutTheMarksAreCopiedAsTheyStand) {
  std::string sjis = kRefused;
  sjis.replace(sjis.find("UTF-8"), 5, "Shift_JIS");
  const std::string noDoctype =
      "<?xml version=\"1.0\"?>\n<svg viewBox=\"0 0 1 1\"><!-- > --></svg>";
  for (const auto& [name, bytes, label] : {std::tuple{"sjis.svg", sjis, L"ShiftJIS"},
                                           std::tuple{"plain.svg", noDoctype, L"Unknown_"}}) {
    const std::wstring copy = SvgIn::GetEditSVG(Write(name, bytes).c_str());
    EXPECT_EQ(copy, Folder(label) + platform::from_utf8(name));
    EXPECT_EQ(Read(platform::to_utf8(copy)), bytes) << name;
  }
}

TEST_F(SvgEditCopy, ACopyMadeInTheRunIsReused) {
  const std::wstring file = Write("again.svg", kRefused);
  const std::wstring copy = SvgIn::GetEditSVG(file.c_str());
  const std::string first = Read(platform::to_utf8(copy));
  // The source now holds other text, so an unchanged copy shows that it was not made anew.
  Write("again.svg", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg/>");
  EXPECT_EQ(SvgIn::GetEditSVG(file.c_str()), copy);
  EXPECT_EQ(Read(platform::to_utf8(copy)), first);
  EXPECT_EQ(SvgIn::GetEditSVG((folder_ / "missing.svg").wstring().c_str()), L"");
}

}  // namespace
