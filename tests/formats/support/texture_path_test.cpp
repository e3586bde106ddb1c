#include "formats/support/texture_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/file_ops.h"
#include "foundation/suite_folders.h"
#include "model/gons.h"
#include "platform/text_codec.h"
#include "tests/foundation/scratch_folder.h"

namespace {

class TexturePath : public testing::Test {
 protected:
  TexturePath() { folder_.folder("m"); }

  std::wstring Model() const { return folder_.path("m/house.obj"); }
  std::wstring Put(const std::string& name) const {
    folder_.folder(name.substr(0, name.rfind('/')));
    return folder_.file(name, "png");
  }

  ScratchFolder folder_;
};

TEST_F(TexturePath, ReadRuleTriesEachCandidateInTurn) {
  const std::wstring beside = Put("m/wood.png");
  for (auto resolve : {GetTexturePath, GetTextureFullPath}) {
    // A bare name beside the model.
    EXPECT_EQ(resolve(Model(), L"wood.png"), beside);
    // A stale absolute path from another machine finds the file beside.
    EXPECT_EQ(resolve(Model(), L"D:\\old\\maps\\wood.png"), beside);
    EXPECT_EQ(resolve(Model(), L"/old/maps/wood.png"), beside);
    // An existing absolute path is taken as it is.
    EXPECT_EQ(resolve(Model(), beside), beside);
  }
  // A path relative to the model, with either slash.
  Put("maps/stone.png");
  EXPECT_TRUE(File_IsExist(GetTextureFullPath(Model(), L"..\\maps/stone.png")));
  EXPECT_EQ(GetTextureFullPath(Model(), L"..\\maps/stone.png"),
            folder_.path("m") + L"/../maps/stone.png");
  EXPECT_EQ(GetTexturePath(Model(), L"..\\maps\\stone.png"),
            folder_.path("m") + L"/../maps/stone.png");
}

TEST_F(TexturePath, TreeSearchBelowTheModelsFolder) {
  const std::wstring deep = Put("m/tex/a/brick.png");
  EXPECT_EQ(GetTexturePath(Model(), L"C:\\x\\brick.png"), deep);
  EXPECT_EQ(GetTextureFullPath(Model(), L"brick.png"), deep);

  // The same name in two folders: only the first-match form takes one, the
  // shallower.
  const std::wstring shallow = Put("m/tex/brick.png");
  EXPECT_EQ(GetTextureFullPath(Model(), L"brick.png"), shallow);
  EXPECT_EQ(GetTexturePath(Model(), L"C:\\x\\brick.png"), folder_.path("m") + L"/C:/x/brick.png");
  EXPECT_FALSE(File_IsExist(GetTexturePath(Model(), L"C:\\x\\brick.png")));
}

// A relative name means the model's folder, whatever the current folder.
TEST_F(TexturePath, ARelativeNameIsNeverTakenFromTheCurrentFolder) {
  const std::wstring own = Put("m/tex/wood.png");
  Put("cwd/tex/wood.png");
  Put("cwd/tex/only_here.png");
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder_.native("cwd"));
  for (auto resolve : {GetTexturePath, GetTextureFullPath}) {
    EXPECT_EQ(resolve(Model(), L"tex/wood.png"), own);
    EXPECT_EQ(resolve(Model(), L"tex\\only_here.png"), folder_.path("m/tex/only_here.png"));
  }
  std::filesystem::current_path(before);
}

// One resolver walks the model's tree once, at its first miss, and never
// deeper than its bound.
TEST_F(TexturePath, AResolverWalksTheTreeOnceWithinItsBounds) {
  std::string deep = "m";
  for (int i = 0; i <= TextureResolver::kMaxDepth; ++i) deep += "/d";
  Put(deep + "/too_deep.png");
  const std::wstring early = Put("m/a/early.png");
  TextureResolver textures(Model());
  EXPECT_EQ(textures.FullPath(L"EARLY.png"), early);  // letter case aside
  EXPECT_EQ(textures.FullPath(L"too_deep.png"), folder_.path("m/too_deep.png"));
  const std::wstring late = Put("m/b/late.png");
  EXPECT_EQ(textures.FullPath(L"late.png"), folder_.path("m/late.png"));  // walked already
  EXPECT_EQ(TextureResolver(Model()).FullPath(L"late.png"), late);
}

// COLLADA's init_from and the urls of X3D and VRML are URIs: the file a
// reference names with %XX escapes or a file: scheme is found when the
// reference as stored is not; a file named like the escaped text comes first.
TEST_F(TexturePath, AUriNamesItsFileWhenTheStoredTextDoesNot) {
  const std::wstring spaced = Put("m/duck zaeCM.png");
  const std::wstring accented = Put("m/caf\u00e9.png");
  const std::wstring absolute = Put("maps/stone.png");
  for (auto resolve : {GetTexturePath, GetTextureFullPath}) {
    EXPECT_TRUE(std::filesystem::equivalent(
        platform::to_utf8(resolve(Model(), L"./duck%20zaeCM.png")), platform::to_utf8(spaced)));
    EXPECT_EQ(resolve(Model(), L"caf%C3%A9.png"), accented);
    EXPECT_EQ(resolve(Model(), L"file://" + absolute), absolute);
    EXPECT_EQ(resolve(Model(), L"file://localhost" + absolute), absolute);
    EXPECT_EQ(resolve(Model(), L"FILE:duck%20zaeCM.png"), spaced);
  }
  const std::wstring literal = Put("m/duck%20zaeCM.png");
  EXPECT_EQ(GetTexturePath(Model(), L"duck%20zaeCM.png"), literal);
  // Another host's file is no file of this machine; a broken escape stays.
  EXPECT_EQ(Texture_UriPath(L"file://server/share/a.png"), L"file://server/share/a.png");
  EXPECT_EQ(Texture_UriPath(L"file:///a%2"), L"/a%2");
  EXPECT_EQ(Texture_UriPath(L"100%zz.png"), L"100%zz.png");
  EXPECT_EQ(Texture_UriPath(L"plain.png"), L"plain.png");
}

TEST_F(TexturePath, NothingFoundGivesTheRelativeCandidate) {
  for (auto resolve : {GetTexturePath, GetTextureFullPath}) {
    EXPECT_EQ(resolve(Model(), L"sub\\none.png"), folder_.path("m") + L"/sub/none.png");
    EXPECT_EQ(resolve(Model(), L"none.png"), folder_.path("m") + L"/none.png");
  }
}

TEST_F(TexturePath, SaveRuleWritesReferencesBesideTheOutput) {
  const std::wstring out = L"/out/house.obj";
  for (auto save : {GetSaveTextureName, GetSaveTexturePath}) {
    EXPECT_EQ(save(out, L"/out/wood.png"), L"wood.png");
    // A sub-folder of the output folder stays in the reference.
    EXPECT_EQ(save(out, L"/out/tex/wood.png"), L"tex/wood.png");
    EXPECT_EQ(save(out, L"/out/tex\\a\\wood.png"), L"tex/a/wood.png");
    // Anything else is kept as it is: outside the folder, another case.
    EXPECT_EQ(save(out, L"/elsewhere/wood.png"), L"/elsewhere/wood.png");
    EXPECT_EQ(save(out, L"/OUT/wood.png"), L"/OUT/wood.png");
    EXPECT_EQ(save(out, L"/output/wood.png"), L"/output/wood.png");
    EXPECT_EQ(save(out, L""), L"");
  }
  // A texture of the suite's temporary tree (an archive's work folder),
  // which is gone by the time the file is read, is named as its copy
  // beside the output.
  const std::wstring work = Get_Quenta_tmp_Path() + L"../convert/zae/1/2/./duck zaeCM.png";
  EXPECT_EQ(GetSaveTextureName(out, work), L"duck zaeCM.png");
  // What is written resolves again next to the written model.
  const std::wstring texture = Put("m/tex/wood.png");
  EXPECT_EQ(GetTexturePath(Model(), GetSaveTexturePath(Model(), texture)), texture);
}

TEST_F(TexturePath, WholeModels) {
  const std::wstring beside = Put("m/wood.png");
  GonsA model;
  Gons1 textured;
  textured.SetTexture(L"D:\\old\\wood.png");
  model.push_back(textured);
  model.push_back(Gons1());
  // Without a name the model stays as it is.
  EXPECT_EQ(GonsA_SetTexturePath(model)[0].GetTexture(), L"D:\\old\\wood.png");

  model.SetName(Model().c_str());
  const GonsA resolved = GonsA_SetTexturePath(model);
  EXPECT_EQ(resolved[0].GetTexture(), beside);
  EXPECT_EQ(resolved[1].GetTexture(), L"");
  EXPECT_EQ(model[0].GetTexture(), L"D:\\old\\wood.png");

  const GonsA saved = GonsA_SetSaveTexturePath(resolved, folder_.path("m/out.wrl"));
  EXPECT_EQ(saved[0].GetTexture(), L"wood.png");
  EXPECT_EQ(saved[1].GetTexture(), L"");
  EXPECT_EQ(saved.GetName(), resolved.GetName());
}

}  // namespace
