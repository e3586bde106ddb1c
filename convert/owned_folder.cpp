/*
 * Ties a work folder on disk to a shared handle: Make creates both together, and the destructor
 * removes the folder.
 */
#include "convert/owned_folder.h"

#include <filesystem>

#include "formats/support/work_folder.h"
#include "foundation/path.h"
#include "platform/leftovers.h"
#include "platform/text_codec.h"

OwnedFolder::~OwnedFolder() { platform::remove_work_folder(platform::to_utf8(m_path)); }

std::shared_ptr<const OwnedFolder> OwnedFolder::Make(const std::wstring& forPath) {
  std::wstring path = Get_convert_tmp(forPath.c_str());
  if (path.empty()) return nullptr;
  // The constructor is private, so std::make_shared could not reach it.
  return std::shared_ptr<const OwnedFolder>(new OwnedFolder(Path_DelLastSP(path)));
}

bool OwnedFolder::Holds(const std::wstring& path) const {
  const std::filesystem::path own = std::filesystem::path(platform::to_utf8(m_path));
  const std::filesystem::path other =
      std::filesystem::path(platform::to_utf8(Path_Normalize(path, L'/'))).lexically_normal();
  const std::filesystem::path relative = other.lexically_relative(own.lexically_normal());
  // The folder itself yields "." and is held; "/t/ab" against "/t/a" yields "../ab" and is not.
  return !relative.empty() && *relative.begin() != "..";
}
