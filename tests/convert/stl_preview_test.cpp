/*
 * These tests draw preview pictures of STL files by two routes and compare them pixel by pixel.
 * One route is STL_MakeThumbnail, straight from the file; the other loads the mesh with
 * STL_ToGonsA, converts it with To_PgonsA and draws it with PgonsA_MakeThumbnail. Each test writes
 * its pictures to its own folder under the system's temporary directory, reads them back as Image,
 * and removes the folder at the end.
 */
#include "convert/stl_preview.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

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
    // Equal sizes are asserted before the loop because its bounds come from wanted alone while it
    // reads both pictures.
    ASSERT_EQ(written.GetWidth(), wanted.GetWidth()) << name;
    ASSERT_EQ(written.GetHeight(), wanted.GetHeight()) << name;
    int differing = 0;
    // Counts the fully opaque pixels, since two empty pictures would also show no difference.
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

// A file whose facets all carry the normal 0 0 0 is drawn shaded, as the
// same file with its normals: the facets take those of their corners.
TEST(StlPreview, ZeroNormalsShadeAsTheFacetsOwn) {
  const fs::path folder = fs::temp_directory_path() / "stl_zero_normals";
  fs::create_directories(folder);
  const fs::path cube =
      quenta_test::source_root() / "tests/formats/3ds_stl_off/data" / "admesh_cube_binary.stl";
  std::string bytes;
  {
    std::ifstream in(cube, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // In a binary STL an 80-byte header and a 4-byte count precede the facets, 50 bytes each, whose
  // first 12 bytes are the normal. With 12 facets (684 bytes) at runs 84, 134 up to 634. Twelve
  // bytes replace twelve, so later offsets stay right.
  for (std::size_t at = 84; at + 50 <= bytes.size(); at += 50) bytes.replace(at, 12, 12, '\0');
  const fs::path zero = folder / "zero.stl";
  // The unnamed stream closes at the end of this statement, so the file is complete before a
  // preview reads it.
  std::ofstream(zero, std::ios::binary) << bytes;
  // Draws stl by the chosen route and loads the result. The checks are EXPECT because a failing
  // ASSERT does a plain return, which a lambda returning an Image cannot have.
  const auto preview = [&](const fs::path& stl, const std::string& name, bool stream) {
    const fs::path png = folder / name;
    if (stream)
      EXPECT_EQ(STL_MakeThumbnail(stl.wstring(), png.wstring()), png.wstring());
    else
      EXPECT_EQ(PgonsA_MakeThumbnail(stl.wstring().c_str(), png.wstring().c_str(),
                                     To_PgonsA(STL_ToGonsA(stl.wstring().c_str())), 1),
                png.wstring());
    Image image;
    EXPECT_EQ(image.Load(png.wstring()), 1) << name;
    return image;
  };
  for (const bool stream : {true, false}) {
    // Both rounds use the same file names, so the trace is what tells the routes apart in a
    // failure.
    SCOPED_TRACE(stream);
    const Image wanted = preview(cube, "cube.png", stream);
    const Image drawn = preview(zero, "zero.png", stream);
    ASSERT_EQ(drawn.GetWidth(), wanted.GetWidth());
    ASSERT_EQ(drawn.GetHeight(), wanted.GetHeight());
    // Equality alone would pass if both pictures were equally flat or black, so the distinct
    // colours of opaque pixels are gathered too.
    std::set<std::uint32_t> shades;
    int differing = 0;
    for (std::uint32_t y = 0; y < wanted.GetHeight(); ++y) {
      for (std::uint32_t x = 0; x < wanted.GetWidth(); ++x) {
        differing += drawn.GetARGB(x, y) != wanted.GetARGB(x, y) ? 1 : 0;
        if (drawn.GetA(x, y) == 255) shades.insert(drawn.GetARGB(x, y));
      }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GE(shades.size(), 3u);  // three sides in sight, none black
    EXPECT_EQ(shades.count(0xFF000000u), 0u);
  }
  fs::remove_all(folder);
}

}  // namespace
