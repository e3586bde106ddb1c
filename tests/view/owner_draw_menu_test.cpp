/*
 * Checks owner-drawn menus: the static records of ODMRoot, kept by command number, and the
 * measuring, drawing and item pictures that ODMenu makes from them. A test registers texts, images
 * or sizes for a command, then passes a measure or draw request or a menu item with the same
 * number. Drawing goes to a recording DC whose calls are searched, so most checks need no pixels.
 * Records stay from test to test, while switches and metrics are put back around each one.
 */
#include "view/owner_draw_menu.h"

#include "platform/emf_recorder.h"
#include "platform/raster_dc.h"
#include "platform/recording_dc.h"
#include "platform/text_codec.h"
#include "settings/env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace view;

// The records are process-wide and only grow: each test uses commands of
// its own.
class OwnerDrawMenuTest : public testing::Test {
 protected:
  // The switches are set to known values before each test because tests change them and TearDown
  // does not put them back. The metrics are copied here so that TearDown can restore them.
  void SetUp() override {
    ODMRoot::SetUseODraw(1);
    ODMRoot::SetODrawAll(1);
    ODMRoot::SetDisTImage(0);
    saved_ = ODMRoot::Metrics();
  }
  void TearDown() override { ODMRoot::Metrics() = saved_; }

  static std::wstring scratch_file(const std::wstring& name, const std::string& bytes) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / platform::to_utf8(name);
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the path is returned. Removing the file is left to the caller.
    std::ofstream(path, std::ios::binary) << bytes;
    return platform::from_utf8(path.string());
  }

  // A preview: a red square on a blue ground.
  static std::wstring preview_file(const std::wstring& name) {
    platform::EmfRecordingDC emf;
    // The ground is drawn first, and the red square covers its middle half in both directions. A
    // test can then tell the centre of a preview from its edge by colour.
    emf.FillSolidRect({0, 0, 100, 100}, platform::RGB(0, 0, 255));
    emf.FillSolidRect({25, 25, 75, 75}, platform::RGB(255, 0, 0));
    const std::wstring path = platform::from_utf8(
        (std::filesystem::temp_directory_path() / platform::to_utf8(name)).string());
    EXPECT_TRUE(emf.Save(path));
    return path;
  }

  MenuMetrics saved_;
};

TEST_F(OwnerDrawMenuTest, SearchFindsRecordsButNeverSeparatorsOrPopups) {
  ODMRoot::SetText(20001, L"First");
  ODMRoot::SetText(20002, L"Second");
  EXPECT_EQ(ODMRoot::GetODMData(ODMRoot::Search(20002)).GetText(), L"Second");
  // Records are kept in the order of registration, so two new commands get neighbouring indices.
  EXPECT_EQ(ODMRoot::Search(20001) + 1, ODMRoot::Search(20002));
  EXPECT_EQ(ODMRoot::Search(0), -1);
  EXPECT_EQ(ODMRoot::Search(0xFFFFFFFFu), -1);
  EXPECT_EQ(ODMRoot::Search(20003), -1);
  // An index out of range, at either end, yields a record with command 0. The -1 of a failed
  // Search can therefore be passed straight on to GetODMData.
  EXPECT_EQ(ODMRoot::GetODMData(-1).GetMenuID(), 0u);
  EXPECT_EQ(ODMRoot::GetODMData(ODMRoot::GetCountODMD()).GetMenuID(), 0u);
}

TEST_F(OwnerDrawMenuTest, RadioRangeMarksBothEndsWhicheverComesFirst) {
  ODMTemp menu;
  // The four commands are new here, yet the range returns 1, unlike SetRadio below, which returns
  // 0 for a new command.
  EXPECT_EQ(menu.SetRadioRange(20103, 20100, true), 1);
  for (unsigned id = 20100; id <= 20103; ++id) {
    EXPECT_TRUE(ODMRoot::GetODMData(ODMRoot::Search(id)).IsRadio()) << id;
  }
  EXPECT_EQ(menu.SetRadio(20100, false), 1);
  EXPECT_FALSE(ODMRoot::GetODMData(ODMRoot::Search(20100)).IsRadio());
  // A new command is registered all the same, but reported as new.
  EXPECT_EQ(menu.SetRadio(20104, true), 0);
  EXPECT_GE(ODMRoot::Search(20104), 0);

  // With owner drawing switched off the setters return 0 and register nothing, as the failed
  // Search shows.
  ODMRoot::SetUseODraw(0);
  EXPECT_EQ(menu.SetRadio(20105, true), 0);
  EXPECT_EQ(ODMRoot::SetText(20105, L"x"), 0);
  EXPECT_EQ(ODMRoot::Search(20105), -1);
}

TEST_F(OwnerDrawMenuTest, ConversionTakesOverOrdinaryCommandsOnly) {
  Menu menu{{0, L""},
            {57616, L"1 recent.stl"},
            {0xF060, L"Close"},
            {20201, L"Open\tCtrl+O"},
            {MenuItem::kPopup, L"Sub", {{20202, L"Inner"}, {20203, L""}}}};
  // The separator, the recent file, Close and the popup entry itself stay ordinary, but the walk
  // goes into the popup's own items. The tab in the text of 20201 is kept in the record.
  EXPECT_EQ(ODMRoot::ModifyMenuW(&menu), 1);
  EXPECT_FALSE(menu[0].ownerDrawn);
  EXPECT_FALSE(menu[1].ownerDrawn);
  EXPECT_FALSE(menu[2].ownerDrawn);
  EXPECT_TRUE(menu[3].ownerDrawn);
  EXPECT_FALSE(menu[4].ownerDrawn);
  EXPECT_TRUE(menu[4].submenu[0].ownerDrawn);
  // An item without text is not registered by the walk.
  EXPECT_FALSE(menu[4].submenu[1].ownerDrawn);
  EXPECT_EQ(ODMRoot::Search(57616), -1);
  EXPECT_EQ(ODMRoot::Search(0xF060), -1);
  EXPECT_EQ(ODMRoot::GetODMData(ODMRoot::Search(20201)).GetText(), L"Open\tCtrl+O");

  // Registered without text, the record takes the menu's text.
  ODMRoot::SetItemSize(20204, {10, 10});
  // Now only commands that already have a record are converted: 20204 got one from SetItemSize,
  // 20205 has none and is not given one.
  ODMRoot::SetODrawAll(0);
  Menu only{{20204, L"Known"}, {20205, L"Unknown"}};
  ODMRoot::ModifyMenuW(&only);
  EXPECT_TRUE(only[0].ownerDrawn);
  EXPECT_FALSE(only[1].ownerDrawn);
  EXPECT_EQ(ODMRoot::GetODMData(ODMRoot::Search(20204)).GetText(), L"Known");
  EXPECT_EQ(ODMRoot::Search(20205), -1);

  ODMRoot::SetUseODraw(0);
  Menu off{{20206, L"Off"}};
  EXPECT_EQ(ODMRoot::ModifyMenuW(&off), 0);
  EXPECT_FALSE(off[0].ownerDrawn);
  EXPECT_EQ(ODMRoot::ModifyMenuW(nullptr), 0);

  // ModifyOwnerDraw marks a single command even while the switch is off; it returns 0 when the
  // menu has no such command.
  EXPECT_EQ(ODMRoot::ModifyOwnerDraw(&off, 20206), 1);
  EXPECT_TRUE(off[0].ownerDrawn);
  EXPECT_EQ(ODMRoot::ModifyOwnerDraw(&off, 20207), 0);
}

TEST_F(OwnerDrawMenuTest, TextItemsAreTheirTextWithAMarginAndAtLeastAMenuLineHigh) {
  MenuMetrics& m = ODMRoot::Metrics();
  m.cyMenu = 21;
  m.menuHeight = 19;
  const platform::Size empty = ODMRoot::GetMenuTextSize(L"");
  EXPECT_EQ(empty.cx, 14);  // 2 x 21 / 3
  EXPECT_EQ(empty.cy, 19);
  platform::RasterDC dc(1, 1);
  // The reference width has to be measured in the menu's font, or it would not match. The DC
  // serves only for measuring, so one pixel is enough.
  dc.SelectObject(platform::Font(m.menuFont));
  const platform::Size wide = ODMRoot::GetMenuTextSize(L"WWWW");
  EXPECT_EQ(wide.cx, 14 + dc.GetTextExtent(L"WWWW").cx);

  ODMRoot::SetText(20301, L"WWWW");
  ODMenu menu;
  // The request comes in with a height of 40. Measuring only raises the values, so the width grows
  // from 0 and the height stays.
  MEASUREITEMSTRUCT mis{20301, 0, 40};
  EXPECT_EQ(menu.MeasureItem(mis), 1);
  EXPECT_EQ(int(mis.itemWidth), wide.cx);
  EXPECT_EQ(mis.itemHeight, 40u);  // the larger height stays
  // Without a record the request is left as it came in.
  MEASUREITEMSTRUCT unknown{20399, 7, 8};
  menu.MeasureItem(unknown);
  EXPECT_EQ(unknown.itemWidth, 7u);
  EXPECT_EQ(unknown.itemHeight, 8u);
}

// The calls of one drawing of the item, by name.
std::vector<platform::DcCall> drawing_of(unsigned id, unsigned state) {
  // Menu and DC are new for each call, so the calls returned belong to one drawing and can be
  // counted.
  ODMenu menu;
  platform::RecordingDC dc;
  DRAWITEMSTRUCT dis{id, state, &dc, {0, 0, 200, 22}};
  menu.DrawItem(dis);
  return dc.Calls();
}

int count_of(const std::vector<platform::DcCall>& calls, const std::string& name) {
  return int(std::count_if(calls.begin(), calls.end(),
                           [&](const platform::DcCall& c) { return c.name == name; }));
}

TEST_F(OwnerDrawMenuTest, TextsMarksAndShadowsAreDrawnAsTheItemsStateAsks) {
  // The text is split at the tab, and the blanks around both halves are trimmed before they are
  // drawn.
  ODMRoot::SetText(20350, L"  Open  \t  Ctrl+O ");
  std::vector<std::wstring> texts;
  for (const platform::DcCall& call : drawing_of(20350, 0)) {
    if (call.name == "DrawText") texts.push_back(call.text);
  }
  EXPECT_EQ(texts, (std::vector<std::wstring>{L"Open", L"Ctrl+O"}));
  // Disabled and not selected: an engraved shadow first.
  int written = 0;
  for (const platform::DcCall& call : drawing_of(20350, ODS_GRAYED)) {
    written += call.name == "DrawText";
  }
  // Two texts, each written once as shadow and once in front, make four.
  EXPECT_EQ(written, 4);

  ODMTemp marks;
  marks.SetRadio(20351, true);
  ODMRoot::SetText(20351, L"Radio");
  ODMRoot::SetText(20352, L"Check");
  EXPECT_EQ(count_of(drawing_of(20351, ODS_CHECKED), "Ellipse"), 1);
  EXPECT_EQ(count_of(drawing_of(20351, 0), "Ellipse"), 0);
  EXPECT_EQ(count_of(drawing_of(20352, ODS_CHECKED), "Ellipse"), 0);
  // The drawing without a mark may contain lines too, so the check mark shows only as a higher
  // count.
  EXPECT_GT(count_of(drawing_of(20352, ODS_CHECKED), "LineTo"),
            count_of(drawing_of(20352, 0), "LineTo"));
  // An item nobody registered shows the placeholder.
  bool placeholder = false;
  for (const platform::DcCall& call : drawing_of(20353, 0)) {
    placeholder |= call.text.starts_with(L"DrawItem1");
  }
  EXPECT_TRUE(placeholder);
}

TEST_F(OwnerDrawMenuTest, PictureItemsAreSizedByTheScreenOrTheirOwnSizes) {
  const std::wstring file = scratch_file(L"picture_item.emf", "not read when measuring");
  ODMRoot::SetText(20401, L"");
  ODMRoot::SetImage(20401, file);
  const int textWidth = ODMRoot::GetMenuTextSize(L"").cx;
  ODMenu menu;
  struct Case {
    int cyFullScreen;
    unsigned side;
  };
  // Without sizes of its own the picture is a square whose side follows the screen height: 1040
  // gives 90 and 500 gives 50. The side is added to the width of the empty text.
  for (const Case c : {Case{1040, 90}, Case{500, 50}}) {
    ODMRoot::Metrics().cyFullScreen = c.cyFullScreen;
    MEASUREITEMSTRUCT mis{20401, 0, 0};
    menu.MeasureItem(mis);
    EXPECT_EQ(mis.itemHeight, c.side);
    EXPECT_EQ(int(mis.itemWidth), textWidth + int(c.side));
  }
  // An item size is the least size; a picture size is added to the text.
  ODMRoot::SetItemSize(20401, {150, 144});
  MEASUREITEMSTRUCT sized{20401, 0, 0};
  menu.MeasureItem(sized);
  EXPECT_EQ(sized.itemWidth, 150u);
  EXPECT_EQ(sized.itemHeight, 144u);
  ODMRoot::SetImageSize(20401, {200, 100});
  MEASUREITEMSTRUCT pictured{20401, 0, 0};
  menu.MeasureItem(pictured);
  EXPECT_EQ(int(pictured.itemWidth), textWidth + 200);
  // The height falls from 144 to 100: once a picture size is set, the item size from above is no
  // longer the lower bound.
  EXPECT_EQ(pictured.itemHeight, 100u);
  std::filesystem::remove(platform::to_utf8(file));
}

TEST_F(OwnerDrawMenuTest, APictureKeepsItsProportionsAtTheRightEndOfTheItem) {
  const std::wstring file = preview_file(L"wide_preview.emf");
  ODMRoot::SetText(20450, L"Wide");
  ODMRoot::SetImage(20450, file);
  ODMRoot::SetImageSize(20450, {200, 100});
  ODMenu menu;
  platform::RecordingDC dc;
  DRAWITEMSTRUCT dis{20450, 0, &dc, {0, 0, 300, 50}};
  const platform::Rect content{10, 0, 300, 50};
  EXPECT_EQ(menu.DrawItem1(&dc, dis, content), 1);
  bool drawn = false;
  for (const platform::DcCall& call : dc.Calls()) {
    // The picture's blit: 100 x 50 at the right end.
    if (call.name == "StretchDIBits" && call.args.size() >= 4) {
      // The content is 50 high, so 200 x 100 shrinks to 100 x 50, and its left edge is 300 - 100 =
      // 200. The assignment replaces earlier results, so the last matching blit decides.
      drawn = call.args[0] == 200 && call.args[1] == 0 && call.args[2] == 100 && call.args[3] == 50;
    }
  }
  EXPECT_TRUE(drawn) << dc.Listing();
  std::filesystem::remove(platform::to_utf8(file));
}

TEST_F(OwnerDrawMenuTest, EyePresetsAreSizedByTheMenuLineAndWriteTheirEye) {
  ODMRoot::Metrics().cyMenu = 20;
  ODMenu menu;
  MEASUREITEMSTRUCT mis{41101, 0, 0};
  menu.MeasureItem(mis);
  EXPECT_EQ(mis.itemHeight, 64u);
  EXPECT_EQ(mis.itemWidth, 134u);
  // The commands 41101 to 41110 map to the indices 1 to 10; the neighbours on both sides give -1.
  EXPECT_EQ(ODMEyeChg::ID_to_Index(41110), 10);
  EXPECT_EQ(ODMEyeChg::ID_to_Index(41111), -1);
  EXPECT_EQ(ODMEyeChg::ID_to_Index(41100), -1);

  Env suite(Profile::GetReg_Common().c_str());
  suite.SetInt(L"EyeChg", L"PointIsFix", 1);
  // The first number comes out as the label 平行, the other three as coordinates, one to a line with
  // three decimals.
  suite.SetStr(L"EyeChg", L"Us1", L"80 1000 -2000 500");
  ODMRoot::SetText(41101, L"視点１");
  platform::RecordingDC dc;
  DRAWITEMSTRUCT dis{41101, ODS_CHECKED, &dc, {0, 0, 134, 64}};
  menu.DrawItem(dis);
  bool written = false;
  for (const platform::DcCall& call : dc.Calls()) {
    written |= call.text == L"平行    \n  1000.000\n -2000.000\n   500.000";
  }
  EXPECT_TRUE(written) << dc.Listing();
  // The fixture does not restore this setting, so the test switches it off itself.
  suite.SetInt(L"EyeChg", L"PointIsFix", 0);
}

TEST_F(OwnerDrawMenuTest, ItemPicturesComeOnlyFromWhatCanBeShown) {
  ODMenu menu;
  ODMRoot::SetText(41102, L"視点２");
  MenuItem eye{41102, L"視点２"};
  // ModifyMenuW does not run over this item, so its mark is set by hand, as for the items below.
  eye.ownerDrawn = true;
  const q_DIB scene = menu.ItemPicture(eye);
  ASSERT_FALSE(scene.IsEmpty());
  MEASUREITEMSTRUCT mis{41102, 0, 0};
  menu.MeasureItem(mis);
  const MenuMetrics& m = ODMRoot::Metrics();
  // The content beside the check column: the scene and its text.
  EXPECT_EQ(scene.GetWidth(), int(mis.itemWidth) - m.cxMenuCheck - 2 * (m.cyMenu / 4));
  EXPECT_EQ(scene.GetHeight(), int(mis.itemHeight) - 2);

  // A plain checked item is the toolkit's check item: no picture.
  ODMRoot::SetText(20501, L"Check");
  MenuItem check{20501, L"Check"};
  check.ownerDrawn = check.checked = true;
  EXPECT_TRUE(menu.ItemPicture(check).IsEmpty());

  // A preview shows beside the label, played into a square as high as the
  // item's content.
  const std::wstring good = preview_file(L"good_preview.emf");
  ODMRoot::SetText(20506, L"Title");
  ODMRoot::SetImage(20506, good);
  MenuItem recent{20506, L"Title"};
  recent.ownerDrawn = true;
  const q_DIB shown = menu.ItemPicture(recent);
  ASSERT_FALSE(shown.IsEmpty());
  EXPECT_EQ(shown.GetWidth(), shown.GetHeight());
  // The pixels read back are ARGB, with red in the third byte, unlike the platform::RGB values
  // drawn, which have it in the lowest. The centre shows the square and (4, 4) the ground.
  EXPECT_EQ(shown.GetPixel(shown.GetWidth() / 2, shown.GetHeight() / 2), 0xFFFF0000u);
  EXPECT_EQ(shown.GetPixel(4, 4), 0xFF0000FFu);
  // Cut short, the same file shows nothing.
  const auto size = std::filesystem::file_size(platform::to_utf8(good));
  // The record and the item are unchanged, so the empty result shows that the file is looked at
  // again on each call and an earlier picture is not reused.
  std::filesystem::resize_file(platform::to_utf8(good), size - 20);
  EXPECT_TRUE(menu.ItemPicture(recent).IsEmpty());
  std::filesystem::remove(platform::to_utf8(good));

  // A missing or unreadable preview gives none, never an empty frame.
  ODMRoot::SetImage(20502, L"/nonexistent/preview.emf");
  MenuItem missing{20502, L" "};
  missing.ownerDrawn = true;
  EXPECT_TRUE(menu.ItemPicture(missing).IsEmpty());
  const std::wstring broken = scratch_file(L"broken_preview.emf", "EMF? no");
  ODMRoot::SetImage(20503, broken);
  MenuItem bad{20503, L" "};
  bad.ownerDrawn = true;
  EXPECT_TRUE(menu.ItemPicture(bad).IsEmpty());
  std::filesystem::remove(platform::to_utf8(broken));

  // A tool-bar button's image, framed in the check column.
  ToolBar bar;
  q_DIB icon;
  icon.Create(16, 16);
  for (std::uint32_t& p : icon.Pixels()) p = 0xFFFF0000;
  bar.images.push_back(icon);
  // The button joins command 20504 with image 0 of the bar, so the image has to be in the list
  // before the bar is added.
  bar.buttons = {{20504, 0}};
  EXPECT_EQ(ODMRoot::Add(&bar), 1);
  MenuItem tool{20504, L"Tool"};
  tool.ownerDrawn = true;
  const q_DIB framed = menu.ItemPicture(tool);
  ASSERT_FALSE(framed.IsEmpty());
  EXPECT_EQ(framed.GetPixel(framed.GetWidth() / 2, framed.GetHeight() / 2), 0xFFFF0000u);
  // Disabled, it shows only when the setting asks for it.
  tool.grayed = true;
  EXPECT_TRUE(menu.ItemPicture(tool).IsEmpty());
  // The switch takes effect on the same item at once; SetUp turns it off again for the next test.
  ODMRoot::SetDisTImage(1);
  EXPECT_FALSE(menu.ItemPicture(tool).IsEmpty());
}

}  // namespace
