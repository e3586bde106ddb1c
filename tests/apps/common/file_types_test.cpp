/*
 * Checks which file extensions get the shell extension's two registry keys and how the list of
 * those extensions is recorded. The tests write under the current user's classes, and the helpers
 * read the keys and the list back raw, past the functions being tested. The first test needs a
 * registry where nothing is recorded yet.
 */
#include "apps/common/file_types.h"

#include "settings/profile.h"
#include "settings/reg_access.h"
#include "settings/rollback.h"

#include <gtest/gtest.h>

namespace {

// The result points into buffer, so it lasts only until the buffer is changed or gone.
const wchar_t* kThumbKey(const std::wstring& ext, std::wstring& buffer) {
  buffer = L"Software\\Classes\\." + ext + L"\\ShellEx\\{BB2E617C-0920-11d1-9A0B-00C04FC2D6C1}";
  return buffer.c_str();
}

// One value when both keys agree, otherwise both with a bar between: "{other}|" means a foreign
// thumbnail handler and an empty second key.
std::wstring Registered(const std::wstring& ext) {
  std::wstring a,
      b = L"Software\\Classes\\." + ext + L"\\ShellEx\\{00021500-0000-0000-C000-000000000046}";
  RegAccess reg;
  const std::wstring thumb = reg.GetStr(RegRoot::current_user, kThumbKey(ext, a), nullptr, L"");
  const std::wstring tip = reg.GetStr(RegRoot::current_user, b.c_str(), nullptr, L"");
  return thumb == tip ? thumb : thumb + L"|" + tip;
}

std::wstring RecordedRaw() {
  return Profile(L"Quenta").GetStr(L"DocIB", L"File_ShellExt", L"<none>");
}

constexpr const wchar_t* kConverterTypes[] = {
    L"STL", L"WRL", L"DXF", L"3DS", L"OBJ", L"X3D", L"X3DV", L"DAE", L"ZAE", L"MTL",
    L"SVG", L"NXR", L"QPX", L"QX3", L"QMO", L"3MF", L"AMF",  L"AC",  L"PLY", L"MQO"};

TEST(FileTypes, FreshSystemGetsBothKeysAndTheSortedEscapedList) {
  EXPECT_EQ(GetShellExt_s(), L"tga\r\nstl\r\n");  // nothing recorded yet
  // Another handler owns .obj's thumbnails: it keeps them, .obj is still recorded.
  std::wstring key;
  // Has to come before the loop, which would otherwise find the key free and claim it.
  RegAccess().SetStr(RegRoot::current_user, kThumbKey(L"obj", key), L"", L"{other}");

  for (const wchar_t* ext : kConverterTypes) EXPECT_TRUE(SER_RegExt(ext));
  EXPECT_EQ(Registered(L"stl"), ShellExtensionClassId);
  EXPECT_EQ(Registered(L"x3dv"), ShellExtensionClassId);
  EXPECT_EQ(Registered(L"obj"), L"{other}|");
  {
    RollBackP journal(L"");
    // 1 is our handler, 2 another's, 0 none: tga is in the list from the start but has no key.
    EXPECT_EQ(SER_IsRegSExtType(journal, L"stl"), 1);
    EXPECT_EQ(SER_IsRegSExtType(journal, L"obj"), 2);
    EXPECT_EQ(SER_IsRegSExtType(journal, L"tga"), 0);
    // Clearing never removes another handler.
    EXPECT_FALSE(SER_WriteRegExt(journal, 0, L"obj"));
  }
  const std::wstring list = GetShellExt_s();
  // The 20 types above plus tga from the starting list; stl is in both and appears once.
  EXPECT_EQ(list,
            L"3ds\r\n3mf\r\nac\r\namf\r\ndae\r\ndxf\r\nmqo\r\nmtl\r\nnxr\r\nobj\r\nply\r\nqmo\r\n"
            L"qpx\r\nqx3\r\nstl\r\nsvg\r\ntga\r\nwrl\r\nx3d\r\nx3dv\r\nzae\r\n");
  EXPECT_EQ(RecordedRaw().find(L'\r'), std::wstring::npos);  // one escaped line
  EXPECT_NE(RecordedRaw().find(L"3ds\\r\\n3mf"), std::wstring::npos);

  // A second start changes neither the keys nor the list.
  const std::wstring before = RecordedRaw();
  for (const wchar_t* ext : kConverterTypes) SER_RegExt(ext);
  EXPECT_EQ(RecordedRaw(), before);
  EXPECT_EQ(Registered(L"obj"), L"{other}|");
}

TEST(FileTypes, ExtensionOfANameAndEmptyOnes) {
  EXPECT_FALSE(SER_RegExt(L""));
  EXPECT_FALSE(SER_RegExt(L"noext."));
  EXPECT_TRUE(SER_RegExt(L"/w/House.PLY"));
  EXPECT_EQ(Registered(L"ply"), ShellExtensionClassId);
}

TEST(FileTypes, EscapesOfTheRecordedList) {
  EXPECT_EQ(String_ToCode(L"a\tb\r\n\"',\\"), L"a\\tb\\r\\n\\x22\\x27\\x2c\\x5c");
  EXPECT_EQ(String_ToChar(L"a\\x09b"), L"a\tb");
  // Whatever is coded reads back, the backslash included.
  const std::wstring text = L"C:\\w\\a\tb\r\n\"',";
  EXPECT_EQ(String_ToChar(String_ToCode(text)), text);
  // An unknown escape puts the error text in place of the backslash and keeps the letter after it.
  EXPECT_EQ(String_ToChar(L"a\\qb"), L"a 'Error!' qb");
  EXPECT_EQ(IL_SortTrimString(L"stl\r\nobj\r\nstl\r\n"), L"obj\r\nstl\r\n");
}

}  // namespace
