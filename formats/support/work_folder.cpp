#include "formats/support/work_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <vector>

#include "foundation/deferred_delete.h"
#include "foundation/file_ops.h"
#include "foundation/number_text.h"
#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "foundation/time_text.h"
#include "foundation/trace_log.h"
#include "platform/leftovers.h"
#include "platform/temp_folders.h"
#include "platform/text_codec.h"

namespace {

// The folders from below root down to folder, the outermost first. They are
// shared by every program's work folders, so each program that puts one in
// them has them removed at its end when they are empty by then: the last to
// go takes them along, and one that finds them gone makes them again.
std::vector<std::wstring> levels_below(const std::wstring& root, std::wstring folder) {
  std::vector<std::wstring> levels;
  while (folder.size() > root.size()) {
    levels.insert(levels.begin(), folder);
    folder = Path_GetDir(folder);
  }
  return levels;
}

enum class Made { made, taken, parent_gone, failed };

// The work folder itself is registered, so that an end by a signal removes
// it and the next program removes it after a kill.
Made make_folder(const std::wstring& path) {
  switch (platform::make_work_folder(platform::to_utf8(path))) {
    case 0:
      return Made::made;
    case EEXIST:
      return Made::taken;
    case ENOENT:
      return Made::parent_gone;
    default:
      return Made::failed;
  }
}

}  // namespace

std::wstring Get_convert_tmp(const wchar_t* saveName) {
  const std::wstring root = Path_GetDir(Path_DelLastSP(Get_Quenta_tmp()));
  std::wstring base = root + L"/convert/" + Path_GetExtLow(saveName);
  base = Path_Normalize(Path_AddLastSP(base) + Now_Format(L"%y%m%d/%H%M%S"), L'/');
  const std::wstring parent = Path_GetDir(base);

  // Every level is removed again at the end when empty.
  DelFF_AE_Add(levels_below(root, parent));
  auto make_parent = [&] { return platform::make_private_folder(root, parent); };
  int remakes = 3;
  bool ready = make_parent();
  for (int counter = -1; ready && counter <= 999;) {
    const std::wstring name = counter < 0 ? base : base + L"." + u32to0t(counter, 10, 3);
    const Made result = make_folder(name);
    if (result == Made::made) {
      DelFF_AE_Add(name);
      return name;
    }
    if (result == Made::taken) {
      ++counter;
      continue;
    }
    // Another program's clean-up may remove the empty date folder between
    // the two steps: it is made again.
    ready = result == Made::parent_gone && remakes-- > 0 && make_parent();
  }
  LogMessage((L"Get_convert_tmp: no work folder could be made for " + base).c_str());
  return {};
}

std::wstring Get_work_folder_in(const std::wstring& root, const std::wstring& parent) {
  DelFF_AE_Add(levels_below(root, parent));
  for (int makes = 0; makes < 4 && platform::make_private_folder(root, parent); ++makes) {
    std::string pattern = platform::to_utf8(parent) + "/XXXXXX";
    if (platform::make_work_folder_like(pattern)) {
      const std::wstring folder = platform::from_utf8(pattern);
      DelFF_AE_Add(folder);
      return folder;
    }
    // Removed by another program's end meanwhile: made again.
    if (errno != ENOENT) break;
  }
  LogMessage((L"Get_work_folder_in: no work folder could be made in " + parent).c_str());
  return {};
}

ScopedWorkFolder::~ScopedWorkFolder() {
  if (!m_path.empty()) platform::remove_work_folder(platform::to_utf8(m_path));
}
