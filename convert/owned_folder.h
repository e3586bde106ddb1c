// A fresh work folder owned by what it was made for: a loaded model whose
// textures lie in the archive it came from, or a package being assembled.
// The folder is made private to the user for one call and removed with
// everything in it when its last owner goes; nothing else is ever removed
// through it.
#pragma once

#include <memory>
#include <string>

class OwnedFolder {
 public:
  OwnedFolder(const OwnedFolder&) = delete;
  OwnedFolder& operator=(const OwnedFolder&) = delete;
  ~OwnedFolder();

  // A new, empty folder for work on `forPath` (named after its extension
  // and the time, as every work folder of the suite); null when none could
  // be made.
  static std::shared_ptr<const OwnedFolder> Make(const std::wstring& forPath);

  // Without a trailing separator.
  const std::wstring& Path() const { return m_path; }
  // Whether `path` names this folder or something below it, by its words:
  // a path that climbs out with ".." is not held.
  bool Holds(const std::wstring& path) const;

 private:
  explicit OwnedFolder(std::wstring path) : m_path(std::move(path)) {}

  std::wstring m_path;
};
