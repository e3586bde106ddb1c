#include "convert/stl_preview.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/3ds_stl_off/stl_mesh.h"
#include "image/image.h"
#include "model/mesh_convert.h"
#include "tests/support/test_data.h"
#include "view/preview_image.h"

namespace {

namespace fs = std::filesystem;

// The preview drawn from the file is the one made through its mesh, pixel
// for pixel, and an unreadable file gives none.
TEST(StlPreview, FromTheFileAsThroughTheMesh) {
  const fs::path folder = fs::temp_directory_path() / "stl_preview";
  fs::create_directories(folder);
  for (const char* name : {"admesh_cube_binary.stl", "assimp_cube_ascii.stl"}) {
    const fs::path stl = quenta_test::source_root() / "tests/formats/3ds_stl_off/data" / name;
    const fs::path png = folder / (std::string(name) + ".png");
    EXPECT_EQ(STL_MakeThumbnail(stl.wstring(), png.wstring()), png.wstring()) << name;
    const fs::path throughMesh = folder / (std::string(name) + ".mesh.png");
    ASSERT_EQ(PgonsA_MakeThumbnail(stl.wstring().c_str(), throughMesh.wstring().c_str(),
                                   To_PgonsA(STL_ToGonsA(stl.wstring().c_str())), 1),
              throughMesh.wstring());
    Image written;
    Image wanted;
    ASSERT_EQ(written.Load(png.wstring()), 1) << name;
    ASSERT_EQ(wanted.Load(throughMesh.wstring()), 1) << name;
    ASSERT_EQ(written.GetWidth(), wanted.GetWidth()) << name;
    ASSERT_EQ(written.GetHeight(), wanted.GetHeight()) << name;
    int differing = 0;
    int model = 0;
    for (std::uint32_t y = 0; y < wanted.GetHeight(); ++y) {
      for (std::uint32_t x = 0; x < wanted.GetWidth(); ++x) {
        differing += written.GetARGB(x, y) != wanted.GetARGB(x, y) ? 1 : 0;
        model += wanted.GetA(x, y) == 255 ? 1 : 0;
      }
    }
    EXPECT_GT(model, 10000) << name;
    EXPECT_EQ(differing, 0) << name;
  }
  EXPECT_EQ(STL_MakeThumbnail((folder / "missing.stl").wstring(), (folder / "m.png").wstring()),
            L"");
  EXPECT_FALSE(fs::exists(folder / "m.png"));
  fs::remove_all(folder);
}

}  // namespace
