/*
 * Drives the views as a window would, with messages and paints, and judges them by the pixels
 * drawn, the commands posted and the state they report. The usual path is to fill the model
 * through GetParts() or GetPgonsA(), call OnInitialUpdate(), change something with OnMessage() and
 * paint with OnDraw() into a raster device in memory. A command that a view posts is recorded in
 * the window's list, and a test hands it back when its effect matters. The printing test writes
 * PDF files and needs the program pdftoppm to turn them into pixels.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake_window.h"
#include "model/parts_mesh_convert.h"
#include "platform/emf_player.h"
#include "platform/raster_dc.h"
#include "platform/wmf_player.h"
#include "settings/env.h"
#include "settings/profile.h"
#include "tests/support/drawing_models.h"
#include "tests/support/peer_programs.h"
#include "view/menu_resource.h"
#include "view/opgl_2d_view.h"
#include "view/view_print.h"

namespace {

using quenta_test::FakeWindow;
using view::MsgKind;
using view::ViewMsg;

// The box of the pixels that are not white, empty when there are none.
platform::Rect InkBox(const platform::RasterDC& dc) {
  const platform::PixelGrid g = dc.GetPixels();
  // Starts inverted, so a blank 400 x 300 device returns {400, 300, 0, 0}. Right and bottom lie
  // one past the last inked pixel: a single one at (5, 7) gives {5, 7, 6, 8}, and ink in the last
  // row gives a bottom equal to the height.
  platform::Rect box{g.width, g.height, 0, 0};
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      if ((g.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

// One page of a PDF as pdftoppm renders it: how many pixels are dark and
// how many are coloured (not grey).
struct PageInk {
  long dark = 0;
  long coloured = 0;
};

// Has pdftoppm write page-1.ppm, page-2.ppm and so on beside the PDF, then counts the pixels of
// each. If the program fails, the list stays short and the caller's check of the page count stops
// the test. The names fit documents of up to nine pages, as pdftoppm pads the numbers with zeros
// from ten on.
std::vector<PageInk> RenderPdf(const std::filesystem::path& pdf) {
  const std::filesystem::path prefix = pdf.parent_path() / "page";
  const PeerRun run = RunPeer(L"pdftoppm", {L"-r", L"20", pdf.wstring(), prefix.wstring()});
  EXPECT_EQ(run.status, 0) << run.output;
  std::vector<PageInk> pages;
  // The number of pages is not known beforehand; the first missing number ends the loop.
  for (int n = 1;; ++n) {
    const std::filesystem::path file = prefix.string() + "-" + std::to_string(n) + ".ppm";
    std::ifstream in(file, std::ios::binary);
    if (!in) break;
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Skips the one white space byte after the PPM header. The >> operator leaves it in the
    // stream, and it would shift all the samples by one byte.
    in.get();
    std::vector<unsigned char> rgb(std::size_t(w) * h * 3);
    in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()));
    PageInk ink;
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
      const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
      // White sums to 765. A grey of 190 gives 570 and is dark, one of 210 gives 630 and is not;
      // pure red, at 255, is dark as well as coloured.
      if (r + g + b < 600) ++ink.dark;
      // Only neighbouring channels are compared: (255, 0, 0) is coloured, while (100, 70, 40)
      // differs by 30 at each step and is not.
      if (std::abs(r - g) > 40 || std::abs(g - b) > 40) ++ink.coloured;
    }
    pages.push_back(ink);
    // Windows does not delete a file that is still open.
    in.close();
    // The prefix is the same for each PDF in a directory, so a file left here could be read as a
    // page of the next one.
    std::filesystem::remove(file);
  }
  return pages;
}

std::filesystem::path TempPdf(const char* name) {
  return std::filesystem::temp_directory_path() / name;
}

class ViewChainTest : public ::testing::Test {
 protected:
  // Runs before a test or a derived fixture makes its view, so the zoom settings are the same
  // whatever an earlier test left behind.
  ViewChainTest() { SetZoomScale(0.9, 1.4, 0.7, 0); }
  // The paint devices for this window are made in its size, so that a drawing fitted to the window
  // also fits the device.
  FakeWindow window{400, 300};
};

TEST_F(ViewChainTest, ZoomViewFitsUntilTheUserZoomsAndKeepsTheMappingAfter) {
  view::VZoomView v(&window);
  *v.GetParts() = RedCube();
  v.OnInitialUpdate();
  platform::RasterDC first(400, 300, 0xFFFFFFFF);
  v.OnDraw(&first);
  const platform::Rect box = InkBox(first);
  ASSERT_FALSE(box.empty());
  EXPECT_GE(box.bottom - box.top, 200);  // the plan of the cube fills the height
  EXPECT_LE(box.bottom, 300);

  // The test sends the view no message about the new size; the next paint has to fit the drawing
  // by itself.
  window.Resize(200, 150);
  platform::RasterDC resized(200, 150, 0xFFFFFFFF);
  v.OnDraw(&resized);
  EXPECT_LE(InkBox(resized).bottom, 150);  // fitted again

  window.MovePointer({100, 75});
  // One notch of the wheel is 120. From here on the scale is the user's, and a new window size
  // must not fit the drawing again.
  v.OnMessage(ViewMsg::Wheel(120, {100, 75}));
  // A copy, because the paint below could change the scale in place and a pointer would then
  // compare it with itself.
  const Scale zoomed = *v.GetScale();
  window.Resize(400, 300);
  platform::RasterDC again(400, 300, 0xFFFFFFFF);
  v.OnDraw(&again);
  EXPECT_TRUE(*v.GetScale() == zoomed);
}

// A text wider than the drawing's frame, in a part of its own, is fitted
// into the window whole.
TEST_F(ViewChainTest, ZoomViewFitsTheDrawingsTextsWhole) {
  view::VZoomView v(&window);
  Parts frame;
  frame.SetBoxLine(P3(0, 0, 0), P3(40, 20, 0));
  Parts label;
  // The text stands at y = 24, above the frame that ends at y = 20. Its part holds no line, so a
  // fit that measured only lines would miss it.
  label.SetTextH(label.GetTextHCount(), TextH(label.Search_Add(P3(20, 24, 0), 1),
                                              L"A text wider than its frame", 0, 5, 0, 0, L"", 1));
  v.GetParts()->Add(Parts1(frame, 0, 0, L""));
  v.GetParts()->Add(Parts1(label, 0, 0, L""));
  v.OnInitialUpdate();
  platform::RasterDC dc(400, 300, 0xFFFFFFFF);
  v.OnDraw(&dc);
  const platform::Rect box = InkBox(dc);
  ASSERT_FALSE(box.empty());
  // The comparisons are strict because a text cut off by the window would have ink right at the
  // edge, giving a left of 0 or a right of 400.
  EXPECT_GT(box.left, 0);
  EXPECT_LT(box.right, 400);
  EXPECT_GT(box.top, 0);
  EXPECT_LT(box.bottom, 300);
}

TEST_F(ViewChainTest, CopyPutsThePictureOrLeavesAHeldClipboardAlone) {
  // A window without any area gives the picture no size to follow; the view then makes it 1000 x
  // 1000.
  FakeWindow empty(0, 0);
  view::VZoomView v(&empty);
  *v.GetParts() = RedCube();
  const q_DIB picture = v.CreateBitmap();
  EXPECT_EQ(picture.GetWidth(), 1000);
  EXPECT_EQ(picture.GetHeight(), 1000);

  // Stands for another program holding the clipboard: the copy must put nothing, not even a part
  // of the formats.
  empty.clipboard.heldElsewhere = true;
  v.OnMessage(ViewMsg::Cmd(view::ID_EDIT_COPY));
  EXPECT_EQ(empty.clipboard.puts, 0);
  EXPECT_TRUE(empty.clipboard.held.Empty());

  empty.clipboard.heldElsewhere = false;
  v.OnMessage(ViewMsg::Cmd(view::ID_EDIT_COPY));
  EXPECT_EQ(empty.clipboard.puts, 1);
  const view::ClipObjects& held = empty.clipboard.held;
  EXPECT_EQ(held.bitmap.GetWidth(), 1000);
  EXPECT_TRUE(held.text.empty());
  // Both metafiles play back the drawing.
  ASSERT_TRUE(platform::IsWholeEmf(held.enhMetaFile));
  const auto wmf = platform::ReadWmfInfo(held.metaFilePict);
  ASSERT_TRUE(wmf.has_value());
  for (const bool enhanced : {true, false}) {
    // A new white device for each format, so that ink from the first cannot pass for ink of the
    // second.
    platform::RasterDC played(200, 200, 0xFFFFFFFF);
    const platform::Rect target{0, 0, 200, 200};
    ASSERT_TRUE(enhanced ? platform::PlayEnhMetaFile(played, held.enhMetaFile, target)
                         : platform::PlayMetaFile(played, held.metaFilePict, target));
    EXPECT_FALSE(InkBox(played).empty()) << (enhanced ? "EMF" : "WMF");
  }
}

TEST_F(ViewChainTest, PrintedPagesHoldTheModelAsEachViewPrintsIt) {
  // An A5 page of 420 x 595 points is about 117 x 165 pixels at the 20 dots per inch of
  // RenderPdf(), some 19000 in all. The limits of 20 and 100 pixels below are meant against that.
  const view::PageSetup a5{420, 595, 150};
  {
    view::VZoomView v(&window);
    *v.GetParts() = RedCube();
    const auto pdf = TempPdf("zoom.pdf");
    // Printed without OnInitialUpdate() or a paint before it, so printing cannot lean on a scale
    // made for the screen. The last argument is the number of pages asked for, and this view
    // returns them all although only the first is drawn on.
    ASSERT_EQ(view::PrintToPdf(v, pdf.wstring(), a5, 3), 3);
    const auto pages = RenderPdf(pdf);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_GT(pages[0].dark, 20);  // the drawing on page 1 only
    EXPECT_EQ(pages[1].dark, 0);
    EXPECT_EQ(pages[2].dark, 0);
    std::filesystem::remove(pdf);
  }
  {
    view::VEyeChgView v(&window);
    *v.GetParts() = RedCube();
    v.OnInitialUpdate();
    const auto pdf = TempPdf("eye.pdf");
    ASSERT_EQ(view::PrintToPdf(v, pdf.wstring(), a5, 2), 2);
    const auto pages = RenderPdf(pdf);
    ASSERT_EQ(pages.size(), 2u);
    // Unlike the zoom view, this one draws the model on both pages.
    EXPECT_GT(pages[0].dark, 20);
    EXPECT_GT(pages[1].dark, 20);
    std::filesystem::remove(pdf);
  }
  {
    view::VOpGLView v(&window);
    *v.GetParts() = RedCube();
    *v.GetPgonsA() = PartsA_ToPgonsA(*v.GetParts());
    v.OnInitialUpdate();
    v.OnMessage(ViewMsg::Cmd(view::ID_VIEW_OPENGL));
    ASSERT_EQ(v.IsOpenGL(), 1);
    const auto pdf = TempPdf("shaded.pdf");
    // Three pages are asked for and one is printed: the shaded display fills a single page.
    ASSERT_EQ(view::PrintToPdf(v, pdf.wstring(), a5, 3), 1);
    const auto pages = RenderPdf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(pages[0].coloured, 100);  // the red faces, shaded
    std::filesystem::remove(pdf);
  }
}

TEST_F(ViewChainTest, SideWheelAndExtraButtonsPostEyeCommands) {
  view::VEyeChgView v(&window);
  struct Case {
    ViewMsg msg;
    int command;  // 0: nothing posted
  };
  const std::uint32_t shift = view::kKeyShift, ctrl = view::kKeyCtrl;
  // The side wheel's sign gives the direction and the keys choose between spinning the eye and
  // moving the target; a turn of 0 posts nothing. Extra button 1 acts like a turn of -120 and
  // button 2 like one of 120, while button 3 does nothing.
  const Case cases[] = {
      {ViewMsg::Wheel(-120, {5, 5}, 0, true), view::ID_EYE_SPIN_LEFT},
      {ViewMsg::Wheel(120, {5, 5}, 0, true), view::ID_EYE_SPIN_RIGHT},
      {ViewMsg::Wheel(120, {5, 5}, ctrl, true), view::ID_EYE_TARGET_XM + 1},
      {ViewMsg::Wheel(-120, {5, 5}, shift, true), view::ID_EYE_TARGET_XM + 2},
      {ViewMsg::Wheel(-120, {5, 5}, shift | ctrl, true), view::ID_EYE_TARGET_XM + 4},
      {ViewMsg::Wheel(0, {5, 5}, 0, true), 0},
      {ViewMsg::XButton(1, {5, 5}), view::ID_EYE_SPIN_LEFT},
      {ViewMsg::XButton(2, {5, 5}, ctrl), view::ID_EYE_TARGET_XM + 1},
      {ViewMsg::XButton(3, {5, 5}), 0},
  };
  for (const Case& c : cases) {
    // The window keeps its list from case to case, so an old command would count for the next one.
    window.posted.clear();
    v.OnMessage(c.msg);
    if (c.command == 0) {
      EXPECT_TRUE(window.posted.empty());
    } else {
      // Comparing the whole list also fails a command that is posted twice.
      EXPECT_EQ(window.posted, std::vector<int>{c.command});
    }
  }
}

TEST_F(ViewChainTest, ADraggedEyeIsComposedOnTheBackColour) {
  view::VEyeChgView v(&window);
  *v.GetParts() = RedCube();
  v.OnInitialUpdate();
  EXPECT_EQ(v.GetBackColor(), 0xFFFFFFu);  // the window colour until one is set
  // Green has the same value whether red or blue is the lowest byte, so the colour set here
  // compares directly with the pixel read below.
  v.SetBackColor(0x00FF00);
  // While the eye is being dragged the view covers the whole device, and the corner takes the back
  // colour.
  v.GetEyeChange()->SetDragMoveEye(1);
  platform::RasterDC dc(400, 300, 0xFFFFFFFF);
  v.OnDraw(&dc);
  EXPECT_EQ(dc.GetPixel(1, 1), 0x00FF00u);
  EXPECT_FALSE(InkBox(dc).empty());
  v.GetEyeChange()->SetDragMoveEye(0);
  platform::RasterDC direct(400, 300, 0xFFFFFFFF);
  // The back colour is still green, but without a drag the view draws straight onto the device and
  // the corner keeps the white it started with.
  v.OnDraw(&direct);
  EXPECT_EQ(direct.GetPixel(1, 1), 0xFFFFFFu);
}

// Gives each test a view that holds the cube both as lines and as a mesh, filled in before
// OnInitialUpdate(). The view takes a pointer to the window of the base class, which is built
// before the view and destroyed after it.
class OpenGlViewTest : public ViewChainTest {
 protected:
  OpenGlViewTest() {
    *v.GetParts() = RedCube();
    *v.GetPgonsA() = PartsA_ToPgonsA(*v.GetParts());
    v.OnInitialUpdate();
  }
  view::VOpGL2DView v{&window};
};

TEST_F(OpenGlViewTest, ShadedPaintShowsTheRenderedModel) {
  v.OnMessage(ViewMsg::Cmd(view::ID_VIEW_OPENGL));
  platform::RasterDC dc(400, 300, 0xFFFFFFFF);
  v.OnDraw(&dc);
  const std::uint32_t centre = dc.GetPixels().Row(150)[200];
  const int r = (centre >> 16) & 0xFF, g = (centre >> 8) & 0xFF, b = centre & 0xFF;
  // Lighting changes the exact shade, so only the relation is checked: red leads by more than 40,
  // and green equals blue.
  EXPECT_GT(r, g + 40) << std::hex << centre;  // a lit red face
  EXPECT_EQ(g, b);
  EXPECT_EQ(v.IsOpenGL(), 1);
}

TEST_F(OpenGlViewTest, ABusyViewShowsOnlyItsNoticeAndKeepsItsMode) {
  v.OnMessage(ViewMsg::Cmd(view::ID_VIEW_OPENGL));
  // This flag belongs to no single view. It is set to 0 here so that the check after the paint
  // notices if the notice changed it.
  EnvOpenGL::SetL_StartDrawWire(0);
  const int invalidations = window.invalidations;
  // Takes the rendering context and keeps it, so the paint that follows finds the view busy. It is
  // given back before the checks.
  ASSERT_EQ(v.GetOpGL()->MakeCurrent(1), 1);  // a drawing under way
  window.Recorder().Clear();
  v.OnDraw(&window.Recorder());
  v.GetOpGL()->MakeCurrent(0);

  std::vector<std::string> drawn;
  // Keeps only calls that leave marks, so the setting of pens or colours does not matter. An image
  // or a line of the model would show up as a further entry.
  for (const auto& call : window.Recorder().Calls())
    if (call.name == "Rectangle" || call.name == "TextOut" || call.name == "LineTo" ||
        call.name == "Polyline" || call.name == "StretchDIBits")
      drawn.push_back(call.name);
  EXPECT_EQ(drawn, (std::vector<std::string>{"Rectangle", "TextOut"}));
  EXPECT_EQ(v.IsOpenGL(), 1);
  EXPECT_EQ(EnvOpenGL::Is_L_StartDrawWire(), 0);
  EXPECT_GT(window.invalidations, invalidations);  // painted again once free
}

TEST_F(OpenGlViewTest, ChoosingTheShadedModeTwiceGoesBack) {
  v.OnMessage(ViewMsg::Cmd(view::ID_VIEW_OPENGL));
  EXPECT_TRUE(window.posted.empty());
  v.OnMessage(ViewMsg::Cmd(view::ID_VIEW_OPENGL));
  // The second choice changes nothing yet; it only posts the wire frame command, and the mode
  // changes when that is handled.
  ASSERT_EQ(window.posted, std::vector<int>{view::ID_VIEW_WIRE});
  v.OnMessage(ViewMsg::Cmd(window.posted.front()));
  EXPECT_EQ(v.IsWireFrame(), 1);

  view::CommandUi twoPoint(view::ID_EYE_TWO_POINT);
  v.OnMessage(ViewMsg::Cmd(view::ID_VIEW_OPENGL));
  v.OnUpdateUI(twoPoint);
  // The two-point eye is not offered in the shaded display, whereas the shaded command stays
  // enabled so that choosing it again can lead back.
  EXPECT_EQ(twoPoint.Enabled(), false);
  view::CommandUi shaded(view::ID_VIEW_OPENGL);
  v.OnUpdateUI(shaded);
  EXPECT_EQ(shaded.Radio(), true);
  EXPECT_EQ(shaded.Enabled(), true);
}

TEST_F(OpenGlViewTest, HiddenLinesAreMadeOnceAndDroppedWithTheEye) {
  v.OnMessage(ViewMsg::Cmd(view::ID_VIEW_HIDE_NON));
  ASSERT_EQ(v.IsHideNon(), 1);
  ASSERT_FALSE(v.GetHideNon()->IsEmpty());
  // A marker part: a repaint keeps the result, an eye change makes it anew.
  Parts1 marker;
  marker.SetLine(P3(0, 0, 0), P3(1, 1, 0));
  v.GetHideNon()->Add(marker);
  // The count includes the marker. Hidden lines made anew from the model would lack it, so an
  // unchanged count after the paint shows that the old result was used.
  const int withMarker = v.GetHideNon()->GetCount();
  platform::RasterDC dc(400, 300, 0xFFFFFFFF);
  v.OnDraw(&dc);
  EXPECT_EQ(v.GetHideNon()->GetCount(), withMarker);
  EXPECT_FALSE(InkBox(dc).empty());
  v.OnMessage(ViewMsg::Cmd(view::ID_EYE_SPIN_RIGHT));
  // The turned cube yields as many parts as before, so just the marker is gone: were the cube one
  // part, the count would go from 2 to 1.
  EXPECT_EQ(v.GetHideNon()->GetCount(), withMarker - 1);
}

// The mesh of a model whose drawing model is still being made: every
// display shows the mesh shaded; what the user does has the drawing made
// first, a move of the pointer or a release does not.
TEST_F(ViewChainTest, UntilTheDrawingComesTheMeshIsShownAndInputHasItMadeFirst) {
  view::VOpGL2DView v(&window);
  *v.GetPgonsA() = PartsA_ToPgonsA(RedCube());
  bool pending = true;
  int finished = 0;
  // The view asks the first function whether the drawing is still outstanding and calls the second
  // to have it made. Until then GetParts() is empty and only the mesh can be shown; finished
  // counts how often the drawing was made.
  v.SetDrawingToCome([&pending] { return pending; },
                     [&] {
                       ++finished;
                       pending = false;
                       *v.GetParts() = RedCube();
                     });
  v.OnInitialUpdate();
  // The colour in the middle, and how many pixels are not white.
  const auto paint = [&v] {
    platform::RasterDC dc(400, 300, 0xFFFFFFFF);
    v.OnDraw(&dc);
    const platform::PixelGrid g = dc.GetPixels();
    int inked = 0;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) inked += (g.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF;
    return std::pair(g.Row(150)[200] & 0xFFFFFF, inked);
  };
  int shadedInk = 0;
  for (const int mode : {view::ID_VIEW_WIRE, view::ID_VIEW_HIDE_NON}) {
    // Selects the mode directly. Sent as a command it would count as input and have the drawing
    // made, as the hidden line command does further down.
    v.GetStatus()->SelectId(mode);
    const auto [middle, inked] = paint();
    EXPECT_GT((middle >> 16) & 0xFF, (middle & 0xFF) + 40) << std::hex << middle;  // lit red
    // Kept to compare with the line display at the end of the test.
    shadedInk = inked;
  }
  v.GetStatus()->SelectId(view::ID_VIEW_WIRE);
  v.OnMessage(ViewMsg::Mouse(MsgKind::MouseMove, {200, 150}));
  v.OnMessage(ViewMsg::Mouse(MsgKind::LButtonUp, {200, 150}));
  v.OnMessage(ViewMsg::Tick(1));
  // Choosing the shaded display and turning the mesh there need no drawing.
  v.OnMessage(ViewMsg::Cmd(view::ID_VIEW_OPENGL));
  v.OnMessage(ViewMsg::Mouse(MsgKind::LButtonDown, {200, 150}, view::kButtonLeft));
  v.OnMessage(ViewMsg::Mouse(MsgKind::LButtonUp, {220, 150}));
  EXPECT_EQ(finished, 0);
  v.GetStatus()->SelectId(view::ID_VIEW_WIRE);

  // The drawing must be made before the command is carried out, since the hidden lines are worked
  // out from it.
  v.OnMessage(ViewMsg::Cmd(view::ID_VIEW_HIDE_NON));
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(v.GetHideNon()->IsEmpty());  // made from the drawing that came
  // Nothing is outstanding any more, so a click must not have the drawing made a second time.
  v.OnMessage(ViewMsg::Mouse(MsgKind::LButtonDown, {200, 150}, view::kButtonLeft));
  EXPECT_EQ(finished, 1);

  // A click has it made too; afterwards the lines are the lines.
  pending = true;
  // Empties the lines as well, which puts the view back to waiting with only its mesh.
  v.GetParts()->Clear();
  v.OnMessage(ViewMsg::Mouse(MsgKind::RButtonDown, {200, 150}, view::kButtonRight));
  EXPECT_EQ(finished, 2);
  v.GetStatus()->SelectId(view::ID_VIEW_WIRE);
  // Lines must cover less than a quarter of what the shaded cube did: with 20000 pixels shaded,
  // fewer than 5000.
  EXPECT_LT(paint().second * 4, shadedInk);  // the cube's lines only
}

TEST_F(ViewChainTest, ALineDrawingIsShadedOnlyWhileTheButtonIsHeld) {
  view::VOpGLView v(&window);
  *v.GetParts() = RedCube();
  // Only the lines are filled in, no mesh, unlike the fixture with both.
  v.OnInitialUpdate();
  v.OnMessage(ViewMsg::Cmd(view::ID_VIEW_OPENGL));
  platform::RasterDC dc(400, 300, 0xFFFFFFFF);
  v.OnDraw(&dc);
  // IsEmpty() is nonzero when there is no mesh: choosing the shaded display and painting it does
  // not make one from the lines.
  EXPECT_NE(v.GetPgonsA()->IsEmpty(), 0);
  v.OnMessage(ViewMsg::Mouse(MsgKind::LButtonDown, {200, 150}, view::kButtonLeft));
  v.OnDraw(&dc);
  EXPECT_EQ(v.GetPgonsA()->IsEmpty(), 0);  // the faces as a mesh while turning
  v.OnMessage(ViewMsg::Mouse(MsgKind::LButtonUp, {200, 150}));
  // The device is painted over again without clearing, which does no harm as only the mesh is
  // checked here.
  v.OnDraw(&dc);
  EXPECT_NE(v.GetPgonsA()->IsEmpty(), 0);
}

TEST_F(OpenGlViewTest, ShadedClipboardPictureDropsTheBackground) {
  v.OnMessage(ViewMsg::Cmd(view::ID_VIEW_OPENGL));
  const q_DIB picture = v.CreateDIB({0, 0, 400, 300});
  ASSERT_FALSE(picture.IsEmpty());
  EXPECT_LT(picture.GetWidth(), 400);  // cut to the model and its margin
  // The background is told by alpha and not by colour: 0 in the corner, 255 in the middle of the
  // model.
  EXPECT_EQ(picture.GetPixel(0, 0) >> 24, 0u);
  EXPECT_EQ(picture.GetPixel(picture.GetWidth() / 2, picture.GetHeight() / 2) >> 24, 255u);
}

TEST_F(ViewChainTest, ContextMenuShowsTheZoomPopupAndPostsTheChoice) {
  // The menu is registered under its id and not with a view, so the direct calls of PopupMenu()
  // below find it too. The empty braces make an entry of their own, which is why two are shown.
  view::SetMenuResource(view::IDR_ZOOM_POPUP,
                        {{0, L"表示(&V)", {{view::ID_ZOOM_FIT, L"全体表示"}, {}}}});
  view::VZoomView v(&window);
  // The answers stand for what the user picks from the menus shown.
  window.menuAnswers = {view::ID_ZOOM_FIT};
  ViewMsg menu;
  menu.kind = MsgKind::ContextMenu;
  menu.point = {30, 40};
  EXPECT_EQ(v.OnMessage(menu), 1);
  ASSERT_EQ(window.shownMenus.size(), 1u);
  EXPECT_EQ(window.shownMenus[0].size(), 2u);
  EXPECT_EQ(window.menuPoints[0], (platform::Point{30, 40}));
  EXPECT_EQ(window.posted, std::vector<int>{view::ID_ZOOM_FIT});

  // No menu is registered under 4999, and the result is 0.
  EXPECT_EQ(view::PopupMenu(&window, 4999, {0, 0}, 0, 0), 0);
  window.menuAnswers = {0};
  window.posted.clear();
  // The answer 0 means closed without a choice. The result is still 1, because the menu was there
  // to show, but no command is posted.
  EXPECT_EQ(view::PopupMenu(&window, view::IDR_ZOOM_POPUP, {0, 0}, view::ID_ZOOM_FIT, 0), 1);
  EXPECT_TRUE(window.posted.empty());  // dismissed
}

}  // namespace
