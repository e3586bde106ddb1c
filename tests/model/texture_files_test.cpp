/*
 * Checks that a model's textures are renamed through two parallel lists, with files matched by
 * name whatever their folder or kind of slash.
 */
#include "model/texture_files.h"

#include <gtest/gtest.h>

namespace {

// Makes one part for each entry, so both share an index.
GonsA ModelWithTextures(const std::vector<std::wstring>& textures) {
  GonsA model;
  for (const std::wstring& texture : textures) {
    Gons1 part;
    part.SetTexture(texture);
    model.push_back(part);
  }
  return model;
}

TEST(TextureFiles, RenamesByFileNameOnly) {
  // The index of the matching file picks the new name: stone.jpg at 1 becomes tex_002.jpg. The
  // second wood.png, at 2, is passed over, so tex_003.png goes unused, and extra.png at 3 lies
  // past the end of newNames.
  const std::vector<std::wstring> texFiles = {L"/copy/wood.png", L"C:\\maps\\stone.jpg",
                                              L"/x/wood.png", L"/x/extra.png"};
  const std::vector<std::wstring> newNames = {L"tex_001.png", L"tex_002.jpg", L"tex_003.png"};
  const GonsA model = ModelWithTextures({
      L"C:\\models\\wood.png",  // folder differs: matched by name, first entry wins
      L"/models/stone.jpg",
      L"/models/STONE.JPG",  // case counts
      L"",                   // no texture
      L"/models/extra.png",  // matched, but no new name for it
      L"/models/other.png",  // no match
  });

  const GonsA changed = GonsA_change_texture(model, texFiles, newNames);
  const std::vector<std::wstring> expected = {L"tex_001.png",       L"tex_002.jpg",
                                              L"/models/STONE.JPG", L"",
                                              L"/models/extra.png", L"/models/other.png"};
  // Stops here on a wrong size, since the loop indexes changed by expected's length.
  ASSERT_EQ(changed.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(changed[i].GetTexture(), expected[i]) << i;
  EXPECT_EQ(model[0].GetTexture(), L"C:\\models\\wood.png");  // the argument is unchanged
}

}  // namespace
