#include "apps/common/reg_file_type.h"

#include <gtest/gtest.h>

namespace {

std::wstring UserDefault(const std::wstring& key) {
  RegAccess access;
  return access.GetStr(RegRoot::current_user, (L"Software\\Classes\\" + key).c_str(), L"", L"");
}

TEST(RegFileType, RegistersFreeExtensionsAndKeepsOthersAssociations) {
  RegAccess access;
  // Another program owns ".stl".
  access.SetStr(RegRoot::current_user, L"Software\\Classes\\.stl", L"", L"Other.STL");
  const FileTypeRecord table[] = {{L"stl", L"STL", L"STL", 2}, {L"ac", L"AC", L"AC3D", 18}};
  RegisterFileTypes(table, L"/opt/quenta/Orvane");

  EXPECT_EQ(UserDefault(L".stl"), L"Other.STL");
  EXPECT_EQ(UserDefault(L"STL"), L"");
  // The icon goes under the table's type name all the same.
  EXPECT_EQ(UserDefault(L"STL\\DefaultIcon"), L"/opt/quenta/Orvane,2");
  // A free extension is registered per user although the classes root
  // takes no writes.
  EXPECT_EQ(UserDefault(L".ac"), L"AC");
  EXPECT_EQ(UserDefault(L"AC"), L"AC3D");
  EXPECT_EQ(UserDefault(L"AC\\DefaultIcon"), L"/opt/quenta/Orvane,18");

  // A second start finds it registered and writes nothing new.
  RegFileType again(L"ac");
  EXPECT_EQ(again.Type(), L"");  // the classes root knows no class
  EXPECT_EQ(again.UpdateKeys(L"AC", L"AC3D"), 0);
  EXPECT_EQ(RegFileType(L"").UpdateKeys(L"AC", L"AC3D"), 0);
}

}  // namespace
