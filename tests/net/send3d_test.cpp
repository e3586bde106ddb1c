#include "net/send3d.h"

#include "foundation/path.h"
#include "model/mesh_convert.h"
#include "tests/foundation/scratch_folder.h"
#include "tests/support/hostile_textures.h"
#include "tests/support/sample_gons.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

d3D_PgonsA Box() {
  GonsA model;
  model.push_back(RedBox());
  return To_PgonsA(model);
}

std::vector<std::string> NamesOf(const std::vector<std::wstring>& paths) {
  std::vector<std::string> names;
  for (const std::wstring& path : paths) names.push_back(platform::to_utf8(Path_GetName(path)));
  return names;
}

TEST(Send3D, CopiesAModelForTheReceiverWithItsCompanions) {
  ScratchFolder scratch;
  Send3D send;
  EXPECT_EQ(send.SetPathName(scratch.file("box.obj", "o"), d3D_PgonsA()), 0);
  EXPECT_TRUE(send.GetPathNames().empty());

  const std::wstring stl = scratch.file("box.stl", "solid");
  ASSERT_EQ(send.SetPathName(stl, Box()), 1);
  EXPECT_EQ(send.GetPathNames(), std::vector<std::wstring>{stl});

  ASSERT_EQ(send.SetPathName(scratch.file("箱.obj", "o"), Box()), 1);
  const auto obj = NamesOf(send.GetPathNames());
  ASSERT_EQ(obj.size(), 2u);
  EXPECT_TRUE(std::regex_match(obj[0], std::regex("[0-9]{8}_[0-9]{6}\\.obj"))) << obj[0];
  EXPECT_EQ(obj[1], obj[0].substr(0, 15) + ".mtl");
  for (const std::wstring& path : send.GetPathNames())
    EXPECT_NE(path.find(L"/Send.tmp/Copy.tmp/"), std::wstring::npos);

  ASSERT_EQ(send.SetPathName(scratch.file("box.zae", "PK"), Box()), 1);
  EXPECT_EQ(NamesOf(send.GetPathNames()), (std::vector<std::string>{"box.dae", "manifest.xml"}));
  EXPECT_FALSE(send.GetCopyPath().empty());
}

// A model may name any file of the user's as its texture: the mail takes
// only the pictures' copies, so a secret is neither attached nor, as an
// attachment of the copy, deleted when the program ends.
TEST(Send3D, AttachesOnlyTexturesThatArePictures) {
  ScratchFolder scratch;
  const HostileTextures hostile(scratch);
  for (const std::wstring& file : hostile.Models()) {
    Send3D send;
    ASSERT_EQ(
        send.SetPathName(scratch.path("model/dir/m.obj"), To_PgonsA(HostileTextures::Read(file))),
        1);
    // The copy folder is the process's own, so later copies take new names.
    const std::vector<std::string> names = NamesOf(send.GetPathNames());
    ASSERT_EQ(names.size(), 4u) << platform::to_utf8(file);
    EXPECT_EQ(names[0], "m.obj");
    EXPECT_TRUE(std::regex_match(names[1], std::regex("leaf(_[0-9])?\\.jpg"))) << names[1];
    EXPECT_TRUE(std::regex_match(names[2], std::regex("bark(_[0-9])?\\.jpg"))) << names[2];
    EXPECT_EQ(names[3], "m.mtl");
    for (const std::wstring& attached : send.GetPathNames())
      EXPECT_FALSE(HostileTextures::HoldsSecret(file_bytes(attached)));
  }
}

}  // namespace
