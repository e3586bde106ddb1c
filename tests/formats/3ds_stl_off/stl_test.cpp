#include <gtest/gtest.h>

#include "formats/3ds_stl_off/stl_mesh.h"

TEST(StlColor, PacksAndUnpacks) {
  EXPECT_EQ(To_STL_Color(0x4080C0), 0xE208);
  EXPECT_EQ(STL_Color_To(0xE208), 0x4080C0u);
}
