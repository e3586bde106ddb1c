/*
 * Exercises the styled part Parts1 and the model PartsA that holds a list of them: default styles,
 * assignment, extent, transforms, indexing, the display copy and version texts. Small helpers
 * build the geometry, Add puts it into a model, and the results are read back by index. Each model
 * carries an auto-grow flag that decides whether a writable index past the end adds parts or
 * throws, so the indexing checks depend on how the model was made.
 */
#include "model/parts_array.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/model/parts_builders.h"

namespace {

Parts1 Named(const Parts& p, const wchar_t* layer) { return Parts1(p, 0x0000FF, 2, layer); }

Parts Line(const P3& s, const P3& e) {
  Parts p;
  p.SetLine(s, e);
  return p;
}

TEST(Parts1Test, StylesOfTheTwoConstructors) {
  const Parts1 plain;
  EXPECT_EQ(plain.GetPWidth(), 0.3);
  EXPECT_EQ(plain.GetColor(), 0x7F7F7Fu);
  EXPECT_EQ(plain.GetBStyle(), 1);
  EXPECT_EQ(plain.GetBHatch(), 11);
  EXPECT_EQ(plain.GetLayer(), L"");

  const Parts1 styled(Cube(), 0x00FF00, 3, L"壁");
  EXPECT_EQ(styled.GetPWidth(), 0.2);
  EXPECT_EQ(styled.GetColor(), 0x00FF00u);
  EXPECT_EQ(styled.GetStyle(), 3);
  EXPECT_EQ(styled.GetBStyle(), 0);
  EXPECT_EQ(styled.GetBHatch(), 0);
  EXPECT_EQ(styled.GetLayer(), L"壁");
  EXPECT_EQ(styled.GetFaceCount(), 6);
}

TEST(Parts1Test, AssignmentFromAPartKeepsStyleAndLayer) {
  Parts1 a(Cube(), 0x00FF00, 3, L"A");
  // Assigning a plain Parts replaces the geometry alone: the six cube faces go and one line comes.
  a = Line(P3(), P3(1, 1, 1));
  EXPECT_EQ(a.GetLayer(), L"A");
  EXPECT_EQ(a.GetColor(), 0x00FF00u);
  EXPECT_EQ(a.GetFaceCount(), 0);
  Parts1 b;
  b = a;
  EXPECT_EQ(b.GetLayer(), L"A");
  EXPECT_EQ(b.GetStyle(), 3);
  EXPECT_EQ(b.GetLineCount(), 1);
}

TEST(Parts1Test, SolidColourSetsPenAndBrush) {
  Parts1 p;
  p.SetSColor(0x0000FF);
  EXPECT_EQ(p.GetPColor(), 0x0000FFu);
  EXPECT_EQ(p.GetBColor(), 0x0000FFu);
  EXPECT_EQ(p.GetBStyle(), 0);
  EXPECT_EQ(p.GetPWidth(), 0.3);
  EXPECT_EQ(p.GetBHatch(), 11);
}

TEST(PartsATest, ExtentOfThePartsThatHaveOne) {
  PartsA model;
  EXPECT_EQ(model.GetExtent(), E6(P3(0, 0, 0), P3(1, 1, 0)));
  Parts point;
  point.SetPoint(P3(50, 50, 50));  // no size: no part of the extent
  model.Add(Named(point, L"p"));
  model.Add(Parts1());
  EXPECT_EQ(model.GetExtent(), E6(P3(0, 0, 0), P3(1, 1, 0)));
  model.Add(Named(Line(P3(0, 0, 0), P3(2, 1, 0)), L"a"));
  model.Add(Named(Line(P3(-1, 0, 5), P3(0, 3, 5)), L"b"));
  // The box joins both lines, x from -1 to 2, y from 0 to 3, z from 0 to 5, and the point at 50
  // still does not widen it.
  EXPECT_EQ(model.GetExtent(), E6(P3(-1, 0, 0), P3(2, 3, 5)));
  // One position from the point and two from each line; the default part has none.
  EXPECT_EQ(model.GetPositionCount(), 5);
  EXPECT_EQ(model.GetLineCount(), 2);
  EXPECT_EQ(model.GetPointCount(), 1);
}

TEST(PartsATest, IdentityTransformsChangeNothing) {
  PartsA model;
  model.Add(Named(Line(P3(0, 0, 0), P3(2, 1, 0)), L"a"));
  EXPECT_EQ(model.Zoom(1.0), 1);
  EXPECT_EQ(model.Zoom(P3(1, 1, 1)), 1);
  EXPECT_EQ(model.Rotate(P3()), 1);
  EXPECT_EQ(model.Move(P3()), 1);
  EXPECT_EQ(model.Inverse(Pi3()), 1);
  EXPECT_EQ(model[0].GetPosition(1), P3(2, 1, 0));
  model.Move(P3(1, 0, 0));
  model.Zoom(2.0);
  // (2, 1, 0) moves to (3, 1, 0) and is then doubled about the origin. Zooming first would give
  // (5, 2, 0).
  EXPECT_EQ(model[0].GetPosition(1), P3(6, 2, 0));
}

TEST(PartsATest, CopiesAssignmentAndIndexing) {
  PartsA model(0, 0);  // auto-grow off
  model.SetName(L"model.dxf");
  EXPECT_EQ(model.Add(Named(Cube(), L"a")), 0);
  EXPECT_EQ(model.Add(Named(Cube(), L"b")), 1);
  EXPECT_THROW(model[2], std::invalid_argument);
  const PartsA copy(model);  // copies the flag
  // The cast picks the writable index operator, which throws only if the flag was copied; the
  // const one would return a default part.
  EXPECT_THROW(const_cast<PartsA&>(copy)[2], std::invalid_argument);
  PartsA assigned;
  assigned = model;  // keeps its own flag
  EXPECT_EQ(assigned.GetName(), L"model.dxf");
  EXPECT_EQ(assigned[1].GetLayer(), L"b");
  // Index 3 on two parts adds parts 2 and 3, and part 2 in between is a default one.
  assigned[3].SetLayer(L"grown");
  EXPECT_EQ(assigned.GetCount(), 4);
  EXPECT_EQ(assigned[2].GetLayer(), L"");

  const PartsA& constModel = model;
  const Parts1 none = constModel[-1];
  EXPECT_EQ(none.GetPWidth(), 0.3);
  EXPECT_EQ(constModel[2].GetColor(), 0x7F7F7Fu);
  // A negative index hands out a scratch part even with auto-grow off, so the write succeeds but
  // the model does not change.
  model[-1].SetLayer(L"lost");
  EXPECT_EQ(model.GetCount(), 2);

  model += assigned;
  EXPECT_EQ(model.GetCount(), 6);
  EXPECT_EQ(model[2].GetLayer(), L"a");
  EXPECT_EQ(model.GetName(), L"model.dxf");
  EXPECT_THROW(model += model, std::invalid_argument);
  EXPECT_EQ(model.GetCount(), 6);

  model.Clear();
  EXPECT_EQ(model.GetCount(), 0);
  EXPECT_EQ(model.GetName(), L"model.dxf");
}

TEST(PartsATest, DisplayCopyDividesSubdividedParts) {
  Parts smooth = Cube();
  for (int i = 0; i < 8; ++i) smooth.SetVertex(smooth.GetPosition(i), 0);
  smooth.MakeEdge();
  smooth.SetCCS(1);
  PartsA model;
  model.Add(Parts1(smooth, 0xFF, 0, L"smooth"));
  model.Add(Parts1(Cube(), 0xFF00, 0, L"plain"));
  const PartsA display = model.GetDrawPartsA();
  ASSERT_EQ(display.GetCount(), 2);
  // Each of the six quads is divided into four, so 6 * 4 = 24.
  EXPECT_EQ(display[0].GetFaceCount(), 24);
  EXPECT_EQ(display[0].GetLayer(), L"smooth");
  EXPECT_EQ(display[0].GetColor(), 0xFFu);
  EXPECT_EQ(display[1].GetFaceCount(), 6);
  EXPECT_EQ(model[0].GetFaceCount(), 6);  // the model itself stays
}

TEST(PartsATest, VersionTexts) {
  EXPECT_EQ(PartsA::GetCurrentVerStr(), L"1.20 2023/09/25");
  // The digits of the date follow those of 1.20 directly, giving 1.20 and then 20230925.
  EXPECT_DOUBLE_EQ(PartsA::GetCurrentVersion(), 1.2020230925);
  EXPECT_DOUBLE_EQ(VersionStringTo(L"3,14"), 3.14);
  // Points after the first are skipped and their digits kept; a comma counts as a point, and a
  // colon ends the number.
  EXPECT_DOUBLE_EQ(VersionStringTo(L"1.2.3"), 1.23);
  EXPECT_DOUBLE_EQ(VersionStringTo(L""), 0.0);
  EXPECT_DOUBLE_EQ(VersionStringTo(nullptr), 0.0);
  EXPECT_DOUBLE_EQ(VersionStringTo(L"1:2.5"), 1.0);
}

}  // namespace
