#include "platform/temp_folders.h"

#include "platform/never_destroyed.h"
#include "platform/posix_util.h"
#include "platform/process_identity.h"
#include "platform/text_codec.h"
#include "platform/unique_fd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

std::string without_trailing_slash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Opens a folder level that must be ours and no symbolic link.
UniqueFd open_own_folder(int at, const std::string& name) {
  if (::mkdirat(at, name.c_str(), 0700) != 0 && errno != EEXIST) return {};
  UniqueFd fd(::openat(at, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat st {};
  if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISDIR(st.st_mode) ||
      st.st_uid != ::geteuid()) {
    return {};
  }
  return fd;
}

// A fixed name of the suite's tree that this user may take: free, or a real
// folder (no link) of this user.
bool may_take(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// A folder that an earlier run of this user made when someone else held
// both fixed names ("<own>-XXXXXX", a real folder of this user), to be used
// again; the first by name, empty when there is none.
std::string earlier_run_folder(const std::string& base, const std::string& own) {
  const std::string prefix = name_of(own) + "-";
  std::string found;
  DIR* folder = ::opendir(base.c_str());
  if (folder == nullptr) return found;
  while (const dirent* entry = ::readdir(folder)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if ((found.empty() || name < name_of(found)) && may_take(base + name)) found = base + name;
  }
  ::closedir(folder);
  return found;
}

// The folder of this run when someone else holds both fixed names: the one
// an earlier run made, else one made with mkdtemp, so nobody else can have
// it; the same for every call with this temporary folder.
struct RunFolder {
  std::mutex mutex;
  std::string base;
  std::string folder;
  std::wstring notice;
};

RunFolder& run_folder() {
  static NeverDestroyed<RunFolder> folder;  // the trace log may write at exit
  return folder.get();
}

}  // namespace

std::wstring temp_path() {
  std::string path;
  for (const char* name : {"TMP", "TMPDIR", "TEMP"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') {
      path = value;
      break;
    }
  }
  if (path.empty()) path = "/tmp";
  if (path[0] != '/') path = to_utf8(current_folder()) + "/" + path;
  path = without_trailing_slash(path);
  if (path != "/") path += '/';
  return from_utf8(path);
}

std::wstring suite_temp_folder() {
  const std::string base = to_utf8(temp_path());
  const std::string shared = base + "Quenta.tmp";
  if (may_take(shared)) return from_utf8(shared);
  const std::string own = shared + "-" + std::to_string(::geteuid());
  if (may_take(own)) return from_utf8(own);

  RunFolder& run = run_folder();
  std::lock_guard<std::mutex> hold(run.mutex);
  if (run.base != base || !may_take(run.folder)) {
    std::string pattern = earlier_run_folder(base, own);
    if (pattern.empty()) {
      pattern = own + "-XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) return from_utf8(own);  // fails when made
    }
    run.base = base;
    run.folder = pattern;
    run.notice = L"The suite's temporary folders " + from_utf8(shared) + L" and " + from_utf8(own) +
                 L" belong to someone else: this run uses " + from_utf8(pattern);
  }
  return from_utf8(run.folder);
}

std::wstring take_suite_temp_notice() {
  RunFolder& run = run_folder();
  std::lock_guard<std::mutex> hold(run.mutex);
  return std::exchange(run.notice, std::wstring());
}

bool make_private_folder(const std::wstring& private_root, const std::wstring& folder) {
  const std::string root = without_trailing_slash(to_utf8(private_root));
  const std::string target = without_trailing_slash(to_utf8(folder));
  if (root.empty() || root[0] != '/' || root == "/") return false;
  if (target != root && target.compare(0, root.size() + 1, root + "/") != 0) return false;

  const std::size_t cut = root.rfind('/');
  const std::string parent = cut == 0 ? std::string("/") : root.substr(0, cut);
  make_folder_chain(parent);
  UniqueFd parent_fd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent_fd.valid()) return false;
  UniqueFd fd = open_own_folder(parent_fd.get(), root.substr(cut + 1));
  if (!fd.valid()) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return false;
  if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0700) != 0) return false;

  std::size_t start = root.size() + 1;
  while (start < target.size()) {
    std::size_t end = target.find('/', start);
    if (end == std::string::npos) end = target.size();
    const std::string name = target.substr(start, end - start);
    start = end + 1;
    if (name.empty() || name == ".") continue;
    if (name == "..") return false;  // would leave the private tree
    fd = open_own_folder(fd.get(), name);
    if (!fd.valid()) return false;
  }
  return true;
}

bool make_suite_temp_folder(const std::wstring& folder) {
  return make_private_folder(suite_temp_folder(), folder);
}

std::wstring home_folder() {
  std::string home = absolute_env("HOME");
  if (home.empty()) home = to_utf8(login_home());
  return from_utf8(home.empty() || home[0] != '/' ? std::string("/")
                                                  : without_trailing_slash(home));
}

std::wstring documents_folder() {
  const std::string documents = absolute_env("XDG_DOCUMENTS_DIR");
  if (!documents.empty()) return from_utf8(without_trailing_slash(documents));
  const std::wstring home = home_folder();
  return (home == L"/" ? std::wstring() : home) + L"/Documents";
}

}  // namespace platform
