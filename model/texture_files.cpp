/*
 * Gives a model's parts new textures by looking up each bare file name in a list that runs
 * parallel to the new names.
 */
#include "model/texture_files.h"

#include <algorithm>

#include "foundation/path.h"

GonsA GonsA_change_texture(const GonsA& ga_, const std::vector<std::wstring>& texFiles,
                           const std::vector<std::wstring>& newNames) {
  // File names are cut once, in the order of texFiles, so the position of a match also indexes
  // newNames.
  std::vector<std::wstring> texNames;
  texNames.reserve(texFiles.size());
  for (const std::wstring& file : texFiles) texNames.push_back(Path_GetName(file));

  GonsA ga = ga_;
  for (Gons1& part : ga) {
    const std::wstring texture = part.GetTexture();
    if (texture.empty()) continue;
    const auto match = std::find(texNames.begin(), texNames.end(), Path_GetName(texture));
    const auto j = static_cast<std::size_t>(match - texNames.begin());
    if (match != texNames.end() && j < newNames.size()) part.SetTexture(newNames[j]);
  }
  return ga;
}
