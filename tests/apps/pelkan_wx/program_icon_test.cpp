#include "apps/common/wx/program_icon.h"

#include "apps/pelkan/pelkan_tables.h"
#include "draw2d/metafile.h"
#include "platform/emf_player.h"
#include "platform/program_resources.h"
#include "platform/raster_dc.h"
#include "platform/text_codec.h"
#include "tests/support/wx_environment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

const auto* const wx_environment = quenta_test::UseWxEnvironment();

// The program's icon, as the desktop shows it, is its icon resource 128: the
// library's picture of that resource shows the icon's blues, and the corners
// that the icon leaves transparent stay as they were.
TEST(ProgramIcon, TheInstalledIconIsTheProgramsIconResource) {
  EXPECT_FALSE(platform::LoadIconResource(ui::kProgramIconResource, 32));
  ui::RegisterProgramIcon(pelkan::DesktopProgram({}).icon_svg);
  const platform::Bitmap icon = platform::LoadIconResource(ui::kProgramIconResource, 48);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon.width(), 48);

  const std::wstring emf = MetaFileSE::MakeIconMF(ui::kProgramIconResource);
  std::ifstream in(platform::to_utf8(emf), std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  platform::RasterDC dc(32, 32, 0x00FFFFFF);
  ASSERT_TRUE(platform::PlayEnhMetaFile(dc, bytes, {0, 0, 32, 32}));
  // The hexagon's faces: #8fb8f0 on top, #3a7bd5 to the right, #2456a0 left.
  const auto at = [&](int x, int y) { return dc.GetPixels().Row(y)[x] & 0xFFFFFF; };
  EXPECT_EQ(at(16, 7), 0x8FB8F0u);
  EXPECT_EQ(at(23, 22), 0x3A7BD5u);
  EXPECT_EQ(at(8, 22), 0x2456A0u);
  EXPECT_EQ(at(0, 0), 0xFFFFFFu);
  platform::SetIconResource(ui::kProgramIconResource, {});
}

}  // namespace
