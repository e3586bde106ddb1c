// Texture references of model files. When a model is read, a stored texture
// path (a bare name beside the model, a path relative to it, an absolute
// path from the machine that wrote it, with either slash) is turned into a
// path that exists where possible; when a model is written, a texture path
// is turned into the reference to store. Comparisons are exact.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class GonsA;

// The folder of a file with a final separator; empty for a name without a
// folder, so that a name joined to it stays in the current folder (the
// folder part of such a name would otherwise read as the root).
std::wstring FolderBeside(const std::wstring& file);

// The first that exists of: the reference beside the model (an absolute
// reference as it is, a relative one against the model's folder, never
// against the current folder); the model's folder with the reference's
// file name; that name normalised; the model's folder with the whole
// reference, normalised; a file of that name (letter case aside) anywhere
// below the model's folder (shallower folders first). Otherwise the fourth,
// which does not exist. GetTexturePath takes a file found below the folder
// only when it is the only one of that name; GetTextureFullPath takes the
// first. A reference none of these finds is tried once more as the file its
// URI names (Texture_UriPath), the reference as stored coming first. Each
// call walks the tree anew: a reader resolves through one TextureResolver.
std::wstring GetTexturePath(const std::wstring& docPath, const std::wstring& tex_Path);
std::wstring GetTextureFullPath(const std::wstring& docPath, const std::wstring& tex_Path);

// The file a URI reference names (COLLADA's init_from, the url of X3D and
// VRML): a "file:" scheme taken off ("file:///a", "file://localhost/a" and
// "file:/a" name "/a"), then every %XX escape decoded as UTF-8 bytes. Other
// text is kept as it stands; a reference that is no URI comes back as it is.
std::wstring Texture_UriPath(const std::wstring& ref);

// The texture references of one model file resolved as above, the model's
// folder tree walked at most once (when a reference is first found by none
// of its paths) into an index by file name. The walk enters no link and
// stops after kMaxEntries entries or kMaxDepth levels.
class TextureResolver {
 public:
  static constexpr std::size_t kMaxEntries = 100000;
  static constexpr int kMaxDepth = 16;

  explicit TextureResolver(std::wstring docPath);

  std::wstring Path(const std::wstring& tex_Path);      // as GetTexturePath
  std::wstring FullPath(const std::wstring& tex_Path);  // as GetTextureFullPath

 private:
  std::wstring Resolve(const std::wstring& ref, bool firstInTree);
  std::wstring ResolveAsStored(const std::wstring& ref, bool firstInTree);
  void Walk();

  std::wstring m_docPath;
  std::wstring m_folder;
  bool m_walked = false;
  // Lower-case file name -> its first two files, shallower first.
  std::unordered_map<std::wstring, std::vector<std::wstring>> m_index;
};

// The reference to store for the model file docPath: a texture in the
// model's folder or below it as its path relative to that folder with "/"
// ("wood.png", "tex/wood.png"), which every program resolves next to the
// model; one in the suite's temporary tree, which is gone when the file is
// read, as its bare name, the name of its copy beside the model; any other
// as it is; empty for empty.
std::wstring GetSaveTextureName(const std::wstring& docPath, const std::wstring& tex_Path);
std::wstring GetSaveTexturePath(const std::wstring& docPath, const std::wstring& tex_Path);

// A copy of the model whose textures are resolved against the model's own
// name (the file it was read from); unchanged when the model has no name.
GonsA GonsA_SetTexturePath(const GonsA& gnsa_);
// The same in place: a model just read is not copied.
GonsA GonsA_SetTexturePath(GonsA&& gnsa);
// A copy of the model whose textures are the references to store in outName.
GonsA GonsA_SetSaveTexturePath(const GonsA& gonsAry, const std::wstring& outName);
