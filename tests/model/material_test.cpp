/*
 * Exercises a material's value semantics and then the list that holds materials. The tab-separated
 * text form serves as a compact check of all three fields at once, so the list tests can recognise
 * a default element by its text. Each test builds its own objects, so they can run in any order.
 */
#include "model/material.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(MaterialTest, DefaultAndClearedMaterialsAreUnsetAndPrintTheSame) {
  Material fresh;
  Material cleared;
  cleared.SetName(L"wood");
  cleared.SetTexture(L"wood.jpg");
  cleared.SetColor(255);
  EXPECT_TRUE(cleared.Clear());
  for (const Material* m : {&fresh, &cleared}) {
    EXPECT_EQ(m->GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(m->GetName(), L"");
    EXPECT_EQ(m->GetTexture(), L"");
    EXPECT_EQ(m->To_tstring(), L"\tffffffff\t");
  }
}

TEST(MaterialTest, TextFormIsNameColourTexture) {
  struct Case {
    const wchar_t* name;
    std::uint32_t color;
    const wchar_t* texture;
    const wchar_t* text;
  };
  // The colour prints as eight lowercase hex digits padded with zeros, so 10 gives 0000000a. The
  // last path holds a backslash followed by the letter t, not a tab, and must come through
  // unchanged.
  const Case cases[] = {
      {L"wood", 255, L"wood.jpg", L"wood\t000000ff\twood.jpg"},
      {L"", 10, L"", L"\t0000000a\t"},
      {L"a b", 0x00C0C0C0, L"c:\\t x.png", L"a b\t00c0c0c0\tc:\\t x.png"},
  };
  for (const Case& c : cases) {
    Material m;
    m.SetName(c.name);
    m.SetColor(c.color);
    m.SetTexture(std::wstring(c.texture));
    EXPECT_EQ(m.To_tstring(), c.text);
  }
}

TEST(MaterialTest, NullTextsAreEmpty) {
  Material m;
  m.SetName(L"stone");
  m.SetTexture(L"stone.png");
  // Both texts were filled first, so an empty result shows that null replaced the old value.
  m.SetName(static_cast<const wchar_t*>(nullptr));
  m.SetTexture(static_cast<const wchar_t*>(nullptr));
  EXPECT_EQ(m.GetTexture(), L"");
  EXPECT_EQ(m.GetName(), L"");
}

TEST(MaterialTest, MoveLeavesEmptyStringsAndTheColour) {
  Material a;
  a.SetName(L"n");
  a.SetTexture(L"t.png");
  a.SetColor(7);
  Material b;
  b = std::move(a);
  EXPECT_EQ(b.To_tstring(), L"n\t00000007\tt.png");
  EXPECT_EQ(a.GetName(), L"");     // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(a.GetTexture(), L"");  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(a.GetColor(), 7u);     // NOLINT(bugprone-use-after-move)
  Material c(std::move(b));
  EXPECT_EQ(c.GetName(), L"n");
  EXPECT_EQ(b.GetName(), L"");  // NOLINT(bugprone-use-after-move)
  // Moving onto itself must not empty the name.
  c = std::move(c);
  EXPECT_EQ(c.GetName(), L"n");
}

TEST(MaterialListTest, BadIndexGivesDefaultAndNeverGrows) {
  T_Ary<Material> list;
  Material m;
  m.SetName(L"x");
  list.Add(m);
  // With one element only index 0 is valid; 1 is just past the end.
  for (int index : {-1, 1, 1000}) {
    EXPECT_EQ(list[index].To_tstring(), L"\tffffffff\t") << index;
  }
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list[0].GetName(), L"x");
}

TEST(MaterialListTest, AppendCopiesInOrderAndToItself) {
  T_Ary<Material> src;
  for (const wchar_t* n : {L"a", L"b", L"c"}) {
    Material m;
    m.SetName(n);
    src.Add(m);
  }
  T_Ary<Material> dst;
  dst.Append(src);
  dst.Append(T_Ary<Material>());
  ASSERT_EQ(dst.GetCount(), 3);
  EXPECT_EQ(dst[2].GetName(), L"c");
  // The source grows while it is being read: 3 elements become 6, and index 3 is the first one
  // again.
  dst.Append(dst);
  ASSERT_EQ(dst.GetCount(), 6);
  EXPECT_EQ(dst[3].GetName(), L"a");
  T_Ary<Material> copy;
  copy = dst;
  // Clearing the source shows that the copy holds its own elements.
  dst.Clear();
  EXPECT_EQ(copy.GetCount(), 6);
  EXPECT_EQ(dst.GetCount(), 0);
}

}  // namespace
