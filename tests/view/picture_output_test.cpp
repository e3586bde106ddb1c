/*
 * Checks how pictures reach a device context, with a recorder that notes drawing calls in place of
 * a screen. Bitmaps are fitted into a rectangle, copied to a fake clipboard, or passed to one of
 * two blits picked by a stored setting and the picture's alpha. A setting is written before the
 * call that it steers.
 */
#include "view/picture_output.h"

#include <gtest/gtest.h>

#include "fake_window.h"
#include "platform/recording_dc.h"
#include "settings/env.h"
#include "settings/profile.h"
#include "view/opgl.h"

namespace {

// The first drawing call of a recorder, and where it drew.
const platform::DcCall* FirstBlit(const platform::RecordingDC& dc) {
  // The result points into the recorder's own list: use it while dc lives and before it draws
  // again.
  for (const auto& call : dc.Calls())
    if (call.name == "StretchDIBits" || call.name == "AlphaBlend") return &call;
  return nullptr;
}

TEST(PictureOutputTest, OpenGlMemoryBitmapIsDrawnFittedAndCopied) {
  OpGL gl;
  platform::RecordingDC dc;
  EXPECT_EQ(gl.Draw(&dc, {0, 0, 200, 200}), 0);  // no memory bitmap yet
  ASSERT_EQ(gl.InitMemDC(100, 50), 1);
  ASSERT_EQ(gl.Draw(&dc, {0, 0, 200, 200}), 1);
  // 100x50 doubles to 200x100 in the 200x200 rectangle; the 100 rows left over are split, 50 above
  // and 50 below.
  EXPECT_EQ(dc.DrawnBox(), (platform::Rect{0, 50, 200, 150}));

  quenta_test::FakeClipboard clipboard;
  ASSERT_EQ(gl.CopyClipboard(clipboard), 1);
  EXPECT_EQ(clipboard.held.bitmap.GetWidth(), 100);
  EXPECT_EQ(clipboard.held.bitmap.GetPixel(5, 5) >> 24, 0xFFu);  // opaque
  gl.TermMemDC();
  EXPECT_EQ(gl.CopyClipboard(clipboard), 0);
}

TEST(PictureOutputTest, MemoryDcStartsBlackOrEmptyAndReleasesOnce) {
  view::MemoryDC memory;
  EXPECT_EQ(memory.GetMemoryDC(), nullptr);
  EXPECT_EQ(memory.Term(), 0);
  ASSERT_EQ(memory.Init({0, 3}, 32), 1);
  EXPECT_EQ(memory.GetDIB().GetWidth(), 1);  // sides of at least 1
  EXPECT_EQ(memory.GetDIB().GetPixel(0, 0), 0xFF000000u);
  // Init may follow Init without a Term between them; the single Term below then ends it, and the
  // next one has nothing to release.
  ASSERT_EQ(memory.Init({4, 3}, 24), 1);
  EXPECT_EQ(memory.GetDIB().GetPixel(0, 0), 0u);
  EXPECT_EQ(memory.GetMemoryDC()->GetObjectType(), platform::OBJ_MEMDC);
  EXPECT_EQ(memory.Term(), 1);
  EXPECT_EQ(memory.Term(), 0);
}

TEST(PictureOutputTest, DrawCfChoosesCopyOrBlendBySettingAndAlpha) {
  q_DIB opaque;
  opaque.Create(4, 4);
  for (auto& p : opaque.Pixels()) p = 0xFF102030;
  q_DIB alpha = opaque;
  alpha.SetPixel(0, 0, 0x00000000);
  Env common(Profile::GetReg_Common().c_str());
  struct Case {
    int mode;
    const q_DIB* dib;
    const char* call;
  };
  // Mode 0 copies even a picture with alpha, mode 1 blends even an opaque one, and mode 2 goes by
  // the alpha.
  const Case cases[] = {{0, &alpha, "StretchDIBits"},
                        {1, &opaque, "AlphaBlend"},
                        {2, &opaque, "StretchDIBits"},
                        {2, &alpha, "AlphaBlend"}};
  for (const Case& c : cases) {
    common.SetInt(L"Debug", L"DIB_Draw_CF_Test", c.mode);
    platform::RecordingDC dc;
    EXPECT_TRUE(view::DIB_Draw_CF(&dc, {0, 0, 8, 8}, *c.dib, L"Test", -1));
    const platform::DcCall* blit = FirstBlit(dc);
    ASSERT_NE(blit, nullptr);
    EXPECT_EQ(blit->name, c.call) << "mode " << c.mode;
  }
  platform::RecordingDC dc;
  EXPECT_FALSE(view::DIB_Draw_CF(&dc, {0, 0, 8, 8}, q_DIB(), L"Test", -1));

  common.SetInt(L"Debug", L"DIB_CF_ClearBack_Test", 1);
  common.SetInt(L"Debug", L"DIB_CF_BackColor_Test", 0x00FF00);
  platform::RasterDC raster(8, 8);
  view::DIB_Draw_CF_ClearBack(&raster, {0, 0, 8, 8}, opaque, L"Test", 0);
  // The picture's own pixels are 0xFF102030, so this colour can only come from the clearing.
  EXPECT_EQ(raster.GetPixel(3, 3), 0x00FF00u);
}

}  // namespace
