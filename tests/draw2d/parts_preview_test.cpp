#include "draw2d/parts_preview.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A part of one line from the origin to `to`, drawn in `color`.
Parts1 Line(std::uint32_t color, const P3& to = P3(10, 10, 10), int penStyle = 0) {
  Parts1 part;
  part.SetColor(color);
  part.SetStyle(penStyle);
  part.SetLine(P3(0, 0, 0), to);
  return part;
}

PartsA Model(std::vector<Parts1> parts) {
  PartsA model;
  for (Parts1& part : parts) model.Add(std::move(part));
  return model;
}

TEST(PartsPreviewTest, LightColouredModels) {
  struct Case {
    const char* what;
    PartsA model;
    bool light;
  };
  const std::vector<Case> cases = {
      {"white", Model({Line(0xFFFFFF)}), true},
      {"white and black", Model({Line(0xFFFFFF), Line(0x000000)}), false},
      {"190 grey", Model({Line(0xBEBEBE)}), true},
      {"red 189", Model({Line(0xFFFFBD)}), false},
      {"top byte set", Model({Line(0x01FFFFFF)}), false},
      {"black null pen is not looked at", Model({Line(0xFFFFFF), Line(0, P3(1, 1, 1), 5)}), true},
      {"black part without positions", Model({Line(0xFFFFFF), Parts1()}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(PartsA_IsLightColored(c.model), c.light) << c.what;
}

TEST(PartsPreviewTest, BackgroundsBehindTheModel) {
  // A light solid model: a dark box of faces with a margin, drawn unshaded.
  const PartsA light = PartsA_PreviewModel(Model({Line(0xFFFFFF)}));
  ASSERT_EQ(light.GetCount(), 2);
  const Parts1 box = light[0];
  EXPECT_EQ(box.GetFaceCount(), 6);
  EXPECT_EQ(box.GetBColor(), 0x200000u);
  EXPECT_EQ(box.GetDrawLine(), 0);
  EXPECT_EQ(box.GetCalcFace(), 0);
  EXPECT_DOUBLE_EQ(box.GetExtent().max.x, 10.25);
  EXPECT_EQ(light[1].GetColor(), 0xFFFFFFu);
  // A dark one stays as it is.
  EXPECT_EQ(PartsA_PreviewModel(Model({Line(0x000000)})).GetCount(), 1);
  // A flat one, whatever its colours: a white rectangle of its exact extent.
  const PartsA flat = PartsA_PreviewModel(Model({Line(0xFFFFFF, P3(10, 10, 0))}));
  ASSERT_EQ(flat.GetCount(), 2);
  EXPECT_EQ(flat[0].GetPColor(), 0xFFFFFFu);
  EXPECT_EQ(flat[0].GetBColor(), 0xFFFFFFu);
  EXPECT_DOUBLE_EQ(flat[0].GetExtent().max.x, 10);
}

TEST(PartsPreviewTest, ViewByShapeAndFileType) {
  struct Case {
    const wchar_t* file;
    P3 to;
    EyeKind eye;
  };
  for (const Case& c : {Case{L"/models/part.MHD", P3(10, 10, 10), 'f'},
                        Case{L"a.dxf", P3(10, 10, 0), 'n'}, Case{L"a.dxf", P3(0, 10, 0), 'r'},
                        Case{L"a.dxf", P3(10, 0, 10), 'f'}, Case{L"a.stl", P3(10, 10, 10), 'R'}}) {
    EXPECT_EQ(PartsA_PreviewEye(c.file, Model({Line(0, c.to)})), c.eye) << char(c.eye);
  }
}

}  // namespace
