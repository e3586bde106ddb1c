/*
 * Checks date reformatting, the text dumps of XML elements and material lists, a byte dump into
 * the day's folder, and the root path of the web pages. The dumps are compared as exact text, so
 * tabs and line ends count.
 */
#include "formats/support/time_stamps.h"

#include <gtest/gtest.h>

#include "foundation/suite_folders.h"
#include "tests/foundation/scratch_folder.h"

namespace {

constexpr const wchar_t* kStampForm = L"%a %b %d %H:%M:%S %Y";

TEST(TimeStamps, CompilerStampsReformatted) {
  for (auto reformat : {TS_to_Time_string, TS_to_TimeString}) {
    EXPECT_EQ(reformat(L"Feb 18 2025", L"%Y/%m/%d", kStampForm), L"2025/02/18");
    // A day padded with a second space comes out with a leading zero.
    EXPECT_EQ(reformat(L"Feb  8 2025", L"%Y/%m/%d", kStampForm), L"2025/02/08");
    EXPECT_EQ(reformat(L"Wed Jul  7 16:40:10 2021", L"%Y/%m/%d %H:%M:%S", kStampForm),
              L"2021/07/07 16:40:10");
  }
  EXPECT_EQ(TS_to_Time_string(L"Feb 18 2025", L"", kStampForm), L"");
}

TEST(TimeStamps, ElementDumps) {
  Xml_E node(L"node");
  EXPECT_EQ(element_to_tstring(node), L"node");
  node.AddAttribute(L"id", L"a");
  node.AddAttribute(L"name", L"b");
  node.AddChild(Xml_E(L"matrix"));
  // The attribute count comes before the first attribute's name and value; the second attribute
  // and the child do not appear.
  EXPECT_EQ(element_to_tstring(node), L"node\t2\tid\ta");
  EXPECT_EQ(element_to_tstring(Xml_E()), L"");

  testing::internal::CaptureStderr();
  EXPECT_TRUE(dump_dae_xml(node));
  EXPECT_FALSE(dump_dae_xml(Xml_E()));
  EXPECT_TRUE(dump_dae_xml(Xml_E(L"日本")));
  // The empty element returns false and adds no line between the other two.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "node\t2\tid\ta\n日本\n");

  testing::internal::CaptureStderr();
  EXPECT_TRUE(dump_dae(node));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(TimeStamps, MaterialListDump) {
  Material wood;
  wood.SetName(L"wood");
  wood.SetColor(0x00C08040);
  wood.SetTexture(L"wood.png");
  EXPECT_EQ(To_tstring(std::vector<Material>{wood, Material()}),
            wood.To_tstring() + L"\r\n" + Material().To_tstring() + L"\r\n");
  EXPECT_EQ(To_tstring(std::vector<Material>{}), L"");
}

TEST(TimeStamps, DumpFileInTodaysFolder) {
  const std::vector<char> body{'a', '\0', 'b'};
  ASSERT_TRUE(q_Dump(body, L"upload.dat"));
  // The length 3 keeps the zero byte and what follows; without it the expected string would end
  // after "a".
  EXPECT_EQ(file_bytes(Get_Quenta_tmp_date() + L"upload.dat"), std::string("a\0b", 3));
  EXPECT_FALSE(q_Dump(body, nullptr));
}

TEST(TimeStamps, WebPagesLiveInTheSettingsFolder) {
  EXPECT_EQ(HT_get_root_path(), q_get_setting_path());
}

}  // namespace
