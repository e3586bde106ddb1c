#include "formats/support/texture_export.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/suite_folders.h"
#include "image/image.h"
#include "image/q_dib.h"
#include "model/gons.h"
#include "model/pgons.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/foundation/trace_reader.h"
#include "tests/model/array_builders.h"
#include "tests/support/fresh_process.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;

// A picture of one colour in the format of the file's extension.
std::wstring Picture(const std::wstring& file, std::uint32_t argb, unsigned width = 4,
                     unsigned height = 4) {
  Image image;
  image.SetImageSize(width, height);
  for (unsigned i = 0; i < width * height; ++i) image.SetARGB(int(i), argb);
  EXPECT_EQ(image.Save(file), 1);
  return file;
}

std::uint32_t FirstPixel(const std::wstring& file) {
  Image image;
  return image.Load(file) != 0 ? image.GetARGB(0) : 0;
}

GonsA Model(std::initializer_list<std::wstring> textures) {
  GonsA model;
  for (const std::wstring& texture : textures) {
    Gons1 part;
    part.SetTexture(texture);
    model.push_back(part);
  }
  return model;
}

d3D_Pgons1 Part(const std::wstring& texture, bool withPolygon = true) {
  d3D_Pgons1 part;
  part.SetTexture(texture);
  if (withPolygon) {
    part.SetPosition(Points({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    part.Add(std::vector<std::uint32_t>{0, 1, 2});
  }
  return part;
}

fs::file_time_type Changed(const std::wstring& file) {
  return fs::last_write_time(platform::to_utf8(file));
}

class TextureExport : public testing::Test {
 protected:
  TextureExport() {
    out = scratch.folder("out");
    scratch.folder("m");
    scratch.folder("x");
    scratch.folder("y");
  }
  std::wstring Out(const std::string& name) const { return scratch.path("out/" + name); }

  ScratchFolder scratch;
  std::wstring out;
};

TEST_F(TextureExport, ExtractListsExistingTexturesOnce) {
  const std::wstring a = Picture(scratch.path("m/a.png"), 0xFF000000u);
  const std::wstring b = Picture(scratch.path("m/b.png"), 0xFF000000u);
  const GonsA model = Model({a, L"", b, a, scratch.path("m/missing.png"), scratch.path("x")});
  EXPECT_EQ(GonsA_ExtractTexture(model), (std::vector<std::wstring>{a, b}));
}

// Files of the user's beside the output are never replaced: a copy takes the
// next free name, and a file that holds the very bytes serves as the copy.
TEST_F(TextureExport, CopiesNeverReplaceTheUsersFiles) {
  const std::wstring users = Picture(Out("photo.bmp"), 0xFF999999u);
  const std::wstring notes = scratch.file("out/stone.jpg", "the user's notes");
  const std::wstring photo = Picture(scratch.path("m/photo.bmp"), 0xFFFF0000u);
  const std::wstring stone = Picture(scratch.path("x/stone.png"), 0xFF0000FFu);

  const GonsA model = Model({photo, stone});
  for (int run = 0; run < 2; ++run) {  // the second export finds the first one's copies
    const GonsA copied = GonsA_Copy_texture(model, Out("house.obj"));
    EXPECT_EQ(copied[0].GetTexture(), Out("photo_1.bmp")) << run;
    EXPECT_EQ(copied[1].GetTexture(), Out("stone.png")) << run;
  }
  EXPECT_FALSE(fs::exists(platform::to_utf8(Out("photo_2.bmp"))));
  EXPECT_EQ(FirstPixel(Out("photo_1.bmp")), 0xFFFF0000u);

  d3D_PgonsA array;
  array.Add(Part(photo));
  array.Add(Part(stone));
  ASSERT_EQ(PgonsA_CopyTexture(&array, Out("house.obj"), L"jpg"), 1);
  EXPECT_EQ(array.Get(0).GetTexture(), Out("photo.jpg"));
  EXPECT_EQ(array.Get(1).GetTexture(), Out("stone_1.jpg"));
  d3D_PgonsA plain;
  plain.Add(Part(photo));
  ASSERT_EQ(PgonsA_CopyTexture(&plain, Out("house.obj"), nullptr), 1);
  EXPECT_EQ(plain.Get(0).GetTexture(), Out("photo_1.bmp"));

  EXPECT_EQ(FirstPixel(users), 0xFF999999u);
  EXPECT_EQ(file_bytes(notes), "the user's notes");
}

// Every package export gets a work folder of its own: two exports of one
// minute never share their textures.
TEST_F(TextureExport, EachPackageExportHasAWorkFolderOfItsOwn) {
  const std::wstring red = Picture(scratch.path("x/stone.png"), 0xFFFF0000u);
  const std::wstring blue = Picture(scratch.path("y/stone.png"), 0xFF0000FFu);
  for (const char* out : {"house.3mf", "house.amf"}) {
    d3D_PgonsA first, second;
    first.Add(Part(red));
    second.Add(Part(blue));
    ASSERT_EQ(PgonsA_CopyTexture(&first, Out(out)), 1) << out;
    ASSERT_EQ(PgonsA_CopyTexture(&second, Out(out)), 1) << out;
    EXPECT_NE(Path_GetDir(first.Get(0).GetTexture()), Path_GetDir(second.Get(0).GetTexture()))
        << out;
    EXPECT_EQ(FirstPixel(first.Get(0).GetTexture()) & 0xFFFFFFu, 0xFF0000u) << out;
    EXPECT_EQ(FirstPixel(second.Get(0).GetTexture()) & 0xFFFFFFu, 0x0000FFu) << out;
  }
}

TEST_F(TextureExport, CopiesOnATemporaryTree) {
  // The same file: a texture that already lies where its copy would go.
  const std::wstring same = Picture(Out("wood.png"), 0xFF111111u);
  const auto sameTime = Changed(same);
  // One name in two folders.
  const std::wstring red = Picture(scratch.path("x/stone.png"), 0xFFFF0000u);
  const std::wstring blue = Picture(scratch.path("y/stone.png"), 0xFF0000FFu);
  // A path outside the model's tree, written with ".." on the way.
  scratch.folder("elsewhere");
  const std::wstring outside = scratch.path("m/../elsewhere/../elsewhere/leaf.png");
  Picture(scratch.path("elsewhere/leaf.png"), 0xFF00FF00u);
  // A file of the user's that is no picture.
  const std::wstring secret = scratch.file("m/secret.png", "user data, no picture");
  // A texture in a sub-folder of the output folder, and one with a name
  // beyond 7 bits.
  scratch.folder("out/tex");
  const std::wstring sub = Picture(Out("tex/bark.png"), 0xFF222222u);
  const std::wstring wide = Picture(scratch.path("m/h\xC3\xBCtte.png"), 0xFF333333u);
  // A TGA texture with a PNG beside it ships the PNG.
  const std::wstring tga = Picture(scratch.path("m/roof.tga"), 0xFF444444u);
  Picture(scratch.path("m/roof.png"), 0xFF555555u);

  const GonsA model = Model({same, red, blue, outside, secret, sub, wide, tga, red});
  const GonsA copied = GonsA_Copy_texture(model, Out("house.obj"));
  ASSERT_EQ(copied.size(), model.size());
  EXPECT_EQ(copied[0].GetTexture(), same);
  EXPECT_EQ(Changed(same), sameTime);  // not copied over itself
  EXPECT_EQ(copied[1].GetTexture(), Out("stone.png"));
  EXPECT_EQ(copied[2].GetTexture(), Out("stone_1.png"));
  EXPECT_EQ(FirstPixel(Out("stone.png")), 0xFFFF0000u);
  EXPECT_EQ(FirstPixel(Out("stone_1.png")), 0xFF0000FFu);
  EXPECT_EQ(copied[3].GetTexture(), Out("leaf.png"));
  EXPECT_EQ(FirstPixel(Out("leaf.png")), 0xFF00FF00u);
  EXPECT_EQ(copied[4].GetTexture(), secret);
  EXPECT_FALSE(fs::exists(platform::to_utf8(Out("secret.png"))));
  EXPECT_EQ(copied[5].GetTexture(), Out("bark.png"));
  EXPECT_EQ(FirstPixel(sub), 0xFF222222u);
  const std::string folded = platform::to_utf8(String_Change_7bit(L"h\u00FCtte.png"));
  EXPECT_EQ(copied[6].GetTexture(), Out(folded));
  EXPECT_EQ(copied[7].GetTexture(), Out("roof.png"));
  EXPECT_EQ(FirstPixel(Out("roof.png")), 0xFF555555u);
  EXPECT_EQ(copied[8].GetTexture(), Out("stone.png"));
  // Nothing else was written, and never outside the output folder.
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(platform::to_utf8(out))) {
    written.push_back(entry.path().filename().string());
  }
  std::vector<std::string> expected = {"bark.png",    "leaf.png", "roof.png", "stone.png",
                                       "stone_1.png", "tex",      "wood.png", folded};
  std::sort(written.begin(), written.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
}

TEST_F(TextureExport, UploadCopiesAreRemovedAtTheNextCallButNeverTheUsersFiles) {
  const std::wstring same = Picture(Out("wood.png"), 0xFF111111u);
  const std::wstring users = Picture(Out("stone.png"), 0xFF999999u);  // never replaced
  const std::wstring stone = Picture(scratch.path("x/stone.png"), 0xFFFF0000u);
  const std::wstring bark = Picture(scratch.path("m/bark.tga"), 0xFF222222u);
  const std::wstring leaf = Picture(scratch.path("m/leaf.png"), 0xFF00FF00u);

  const GonsA first = GonsA_Change_texture_name(Model({same, stone, bark, leaf}), Out("a.htm"));
  EXPECT_EQ(first[0].GetTexture(), same);
  EXPECT_EQ(first[1].GetTexture(), Out("stone_1.png"));
  EXPECT_EQ(FirstPixel(users), 0xFF999999u);
  // A TGA without a sibling arrives as a bitmap.
  EXPECT_EQ(first[2].GetTexture(), Out("bark.tga.bmp"));
  EXPECT_EQ(FirstPixel(Out("bark.tga.bmp")), 0xFF222222u);
  EXPECT_EQ(first[3].GetTexture(), Out("leaf.png"));

  GonsA_Change_texture_name(GonsA(), Out("b.htm"));
  EXPECT_FALSE(fs::exists(platform::to_utf8(Out("bark.tga.bmp"))));
  EXPECT_FALSE(fs::exists(platform::to_utf8(Out("leaf.png"))));
  EXPECT_FALSE(fs::exists(platform::to_utf8(Out("stone_1.png"))));
  for (const std::wstring& kept : {same, users, stone, bark, leaf}) {
    EXPECT_TRUE(fs::exists(platform::to_utf8(kept))) << platform::to_utf8(kept);
  }
}

TEST_F(TextureExport, ArrayMeshTexturesAreWrittenInTheTypeAsked) {
  const std::wstring jpeg = Picture(scratch.path("m/Wood.PNG"), 0xFF808080u);
  const std::wstring here = Picture(Out("bark.jpg"), 0xFF404040u);
  const auto hereTime = Changed(here);
  const std::wstring red = Picture(scratch.path("x/stone.png"), 0xFFFF0000u);
  const std::wstring blue = Picture(scratch.path("y/stone.png"), 0xFF0000FFu);
  const std::wstring secret = scratch.file("m/secret.png", "no picture");
  d3D_PgonsA model;
  for (const std::wstring& t : {jpeg, here, red, blue, secret}) model.Add(Part(t));
  model.Add(Part(red, false));
  ASSERT_EQ(PgonsA_CopyTexture(&model, Out("house.obj"), L"JPG"), 1);
  EXPECT_EQ(model.Get(0).GetTexture(), Out("Wood.jpg"));
  EXPECT_NEAR(double(FirstPixel(Out("Wood.jpg")) & 0xFF), 0x80, 2);
  EXPECT_EQ(model.Get(1).GetTexture(), here);
  EXPECT_EQ(Changed(here), hereTime);  // not encoded again
  EXPECT_EQ(model.Get(2).GetTexture(), Out("stone.jpg"));
  EXPECT_EQ(model.Get(3).GetTexture(), Out("stone_1.jpg"));
  EXPECT_GT(FirstPixel(Out("stone_1.jpg")) & 0xFF, 0xF0u);
  EXPECT_EQ(model.Get(4).GetTexture(), secret);
  EXPECT_FALSE(fs::exists(platform::to_utf8(Out("secret.jpg"))));
  EXPECT_EQ(model.Get(5).GetTexture(), red);  // no polygon: left alone

  // Without a type each copy keeps its own format; a folder is the output.
  d3D_PgonsA plain;
  plain.Add(Part(red));
  ASSERT_EQ(PgonsA_CopyTexture(&plain, scratch.folder("plain"), nullptr), 1);
  EXPECT_EQ(plain.Get(0).GetTexture(), scratch.path("plain/stone.png"));
  EXPECT_EQ(file_bytes(scratch.path("plain/stone.png")), file_bytes(red));

  d3D_PgonsA lost;
  lost.Add(Part(red));
  EXPECT_EQ(PgonsA_CopyTexture(&lost, scratch.path("none/house.obj"), L"png"), 0);
  EXPECT_EQ(lost.Get(0).GetTexture(), red);
  EXPECT_TRUE(PgonsA_IsExistFace(model));
  d3D_PgonsA flat;
  flat.Add(Part(red, false));
  EXPECT_FALSE(PgonsA_IsExistFace(flat));
  EXPECT_FALSE(PgonsA_IsExistFace(d3D_PgonsA()));
}

// A copy holds only the pixels decoded: what a file carries beside its
// picture stays behind, and a file that is no picture, or a link to one,
// gives no copy and a line in the trace log.
TEST_F(TextureExport, ShippingWritesOnlyDecodedPixels) {
  const std::string secret = "QT-SECRET appended to a picture";
  const std::wstring padded = Picture(scratch.path("m/padded.png"), 0xFF123456u);
  std::ofstream(platform::to_utf8(padded), std::ios::binary | std::ios::app) << secret;
  ASSERT_EQ(FirstPixel(padded), 0xFF123456u);
  ASSERT_EQ(GonsA_Copy_texture(Model({padded}), Out("house.obj"))[0].GetTexture(),
            Out("padded.png"));
  EXPECT_EQ(FirstPixel(Out("padded.png")), 0xFF123456u);
  EXPECT_EQ(file_bytes(Out("padded.png")).find(secret), std::string::npos);

  const std::wstring key = scratch.file("x/id_rsa", secret);
  fs::create_symlink(platform::to_utf8(key), scratch.native("m/link.png"));
  for (const std::wstring& file : {key, scratch.path("m/link.png"), scratch.path("m")}) {
    EXPECT_FALSE(Texture_Ship(file, Out("copy.png"))) << platform::to_utf8(file);
    EXPECT_FALSE(fs::exists(platform::to_utf8(Out("copy.png"))));
  }
  EXPECT_NE(last_trace_line_with(L"Texture left out, no picture: " + scratch.path("m/link.png")),
            L"");
  // A format the image writers do not write ships as PNG.
  EXPECT_FALSE(Texture_Ship(padded, Out("copy.pcx")));
  EXPECT_EQ(Texture_ShipName(L"/m/Wood.pcx"), L"Wood.png");
  EXPECT_EQ(Texture_ShipName(L"/m/Wood.JPG"), L"Wood.JPG");
}

// Exports again into one folder use the copies there already, encoded or
// not, instead of numbering new ones; a format that names no textures gets
// no copies at all.
TEST_F(TextureExport, CopiesOfAnEarlierExportServeAgain) {
  const std::wstring wood = Picture(scratch.path("m/wood.png"), 0xFF808080u);
  const std::wstring bark = Picture(scratch.path("m/bark.jpg"), 0xFF404040u);
  for (int time = 0; time < 3; ++time) {
    for (const char* name : {"house.obj", "house.ply"}) {
      SCOPED_TRACE(std::string(name) + " " + std::to_string(time));
      d3D_PgonsA model;
      model.Add(Part(wood));
      model.Add(Part(bark));
      ASSERT_EQ(PgonsA_CopyTexture(&model, Out(name)), 1);
      EXPECT_EQ(model.Get(0).GetTexture(), Out("wood.png"));
      EXPECT_EQ(model.Get(1).GetTexture(), Out("bark.png"));
      d3D_PgonsA plain;
      plain.Add(Part(bark));
      ASSERT_EQ(PgonsA_CopyTexture(&plain, Out(name), nullptr), 1);
      EXPECT_EQ(plain.Get(0).GetTexture(), Out("bark.jpg"));
    }
  }
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(platform::to_utf8(out)))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"bark.jpg", "bark.png", "wood.png"}));

  for (const char* name : {"solid.stl", "solid.off", "plan.dxf", "plan.svg"}) {
    d3D_PgonsA model;
    model.Add(Part(wood));
    const std::wstring folder = scratch.folder(std::string("none_") + name);
    ASSERT_EQ(PgonsA_CopyTexture(&model, folder + L"/" + platform::from_utf8(name)), 1);
    EXPECT_EQ(model.Get(0).GetTexture(), wood) << name;
    EXPECT_TRUE(fs::is_empty(platform::to_utf8(folder))) << name;
  }
}

TEST_F(TextureExport, AmfTexturesBecomeSmallBitmaps) {
  const std::wstring large = Picture(scratch.path("m/large.png"), 0x80FF0000u, 1024, 512);
  const std::wstring small = Picture(scratch.path("m/small.png"), 0xFF00FF00u, 256, 256);
  d3D_PgonsA model;
  model.Add(Part(large));
  model.Add(Part(small));
  ASSERT_EQ(PgonsA_CopyTexture(&model, Out("house.amf")), 1);
  const std::wstring copy = model.Get(0).GetTexture();
  EXPECT_EQ(Path_GetName(copy), L"large.bmp");
  const q_DIB bitmap = Load_BMP(copy.c_str());
  EXPECT_EQ(bitmap.GetWidth(), 256);
  EXPECT_EQ(bitmap.GetHeight(), 256);
  EXPECT_EQ(Load_BMP(model.Get(1).GetTexture().c_str()).GetWidth(), 256);
  EXPECT_FALSE(fs::exists(platform::to_utf8(Out("large.bmp"))));

  // 3mf: PNG files in a work folder of the minute.
  d3D_PgonsA three;
  three.Add(Part(small));
  ASSERT_EQ(PgonsA_CopyTexture(&three, Out("house.3mf")), 1);
  EXPECT_EQ(Path_GetName(three.Get(0).GetTexture()), L"small.png");
  EXPECT_NE(three.Get(0).GetTexture().find(L"Export.png/"), std::wstring::npos);
}

// A run that copied textures for 3mf and amf outputs leaves nothing of
// their work folders once it ends: neither the folders nor the minute's,
// the day's and the form's folders above them.
TEST_F(TextureExport, DISABLED_CopiesForPackagesInARunOfItsOwn) {
  QUENTA_FRESH_PROCESS_ONLY();
  // A temporary folder of this run alone, where the parent looks.
  ::setenv("TMPDIR", std::getenv("QUENTA_EXPORT_RUN_TMPDIR"), 1);
  const std::wstring small = Picture(scratch.path("m/small.png"), 0xFF00FF00u, 8, 8);
  for (const char* name : {"house.3mf", "house.amf"}) {
    d3D_PgonsA model;
    model.Add(Part(small));
    ASSERT_EQ(PgonsA_CopyTexture(&model, Out(name)), 1) << name;
    ASSERT_TRUE(fs::exists(platform::to_utf8(model.Get(0).GetTexture()))) << name;
  }
}

TEST(TextureExportRun, LeavesNoFolderOfItsPackagesWorkWhenItEnds) {
  const fs::path temporary = fs::temp_directory_path() / "export-run";
  fs::create_directories(temporary);
  {
    ScopedEnv tmp("QUENTA_EXPORT_RUN_TMPDIR", temporary.string());
    EXPECT_TRUE(quenta_test::run_in_fresh_process(
        "TextureExport.DISABLED_CopiesForPackagesInARunOfItsOwn"));
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::recursive_directory_iterator(temporary / "Quenta.tmp")) {
    if (entry.path().string().find("/Export.") != std::string::npos) {
      left.push_back(entry.path().string());
    }
  }
  EXPECT_TRUE(left.empty()) << left.front();
  fs::remove_all(temporary);
}

TEST_F(TextureExport, ResizeShrinksOnlyLargePictures) {
  Picture(Out("big.png"), 0xFF000000u, 300, 250);
  Picture(Out("fits.png"), 0xFF000000u, 256, 256);
  scratch.file("out/notes.txt", "text");
  EXPECT_EQ(PgonsA_ResizeDIB(out, 256), 1);
  Image big;
  ASSERT_EQ(big.Load(Out("big.png")), 1);
  EXPECT_EQ(big.GetWidth(), 256u);
  EXPECT_EQ(big.GetHeight(), 213u);
  Image fits;
  ASSERT_EQ(fits.Load(Out("fits.png")), 1);
  EXPECT_EQ(fits.GetWidth(), 256u);
  EXPECT_EQ(file_bytes(Out("notes.txt")), "text");
}

}  // namespace
