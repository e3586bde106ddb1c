// The private home of every test program (the tests' own main and the fuzz
// replays). Before anything else runs, HOME, the XDG
// folders and the temporary folder point into a fresh folder of this run, so
// that however the program is started (by ctest, by hand, under a debugger)
// no test reads or writes the user's own settings, caches or temporary
// files, two runs never meet in a shared folder, and no run sees what an
// earlier one left. The folder goes when the program ends, unless a test
// failed.
//
// A test program started by a test program (a test run in a fresh process of
// its own) shares its parent's folder: the parent prepares files there and
// looks at what the child left.
#include "tests/support/private_home.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Names the private folder to the test programs this one starts.
constexpr const char* kHomeVariable = "QUENTA_TEST_HOME";

fs::path& removed_at_exit() {
  static fs::path folder;
  return folder;
}

// The process that made the folder: a forked child that ends with exit()
// must not take it away from its parent.
pid_t& owner() {
  static pid_t pid = 0;
  return pid;
}

void remove_private_folder() {
  if (removed_at_exit().empty() || ::getpid() != owner()) return;
  std::error_code ec;
  // A test may leave a folder read-only, which would keep its entries.
  for (const auto& entry : fs::recursive_directory_iterator(removed_at_exit(), ec)) {
    if (entry.is_directory(ec) && !entry.is_symlink(ec)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  fs::remove_all(removed_at_exit(), ec);
}

// The folder a parent test program made for us, or none.
std::string inherited_folder() {
  const char* folder = std::getenv(kHomeVariable);
  const char* home = std::getenv("HOME");
  if (folder == nullptr || home == nullptr || std::string(folder) != home) return {};
  struct stat st {};
  if (::lstat(folder, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
  return folder;
}

// A new folder (mode 0700) under the temporary folder the program was given.
std::string new_private_folder() {
  std::error_code ec;
  fs::path base = fs::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "quenta-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("no private folder for the tests");
    std::exit(2);
  }
  return pattern;
}

void set(const char* name, const std::string& value) { ::setenv(name, value.c_str(), 1); }

void enter_private_home() {
  std::string home = inherited_folder();
  if (home.empty()) {
    home = new_private_folder();
    removed_at_exit() = home;
    owner() = ::getpid();
    // Registered before anything the tests register, it runs after their
    // handlers, which may still write into the folder.
    std::atexit(remove_private_folder);
  }
  const fs::path root = home;
  for (const char* sub : {".config", ".cache", ".local/share", ".local/state", "run", "tmp"}) {
    std::error_code ec;
    fs::create_directories(root / sub, ec);
  }
  std::error_code ec;
  fs::permissions(root / "run", fs::perms::owner_all, ec);  // as the desktop expects it
  set(kHomeVariable, home);
  set("HOME", home);
  set("XDG_CONFIG_HOME", (root / ".config").string());
  set("XDG_CACHE_HOME", (root / ".cache").string());
  set("XDG_DATA_HOME", (root / ".local/share").string());
  set("XDG_STATE_HOME", (root / ".local/state").string());
  set("XDG_RUNTIME_DIR", (root / "run").string());
  set("TMPDIR", (root / "tmp").string());
  // Both come before TMPDIR where the code looks for the temporary folder.
  ::unsetenv("TMP");
  ::unsetenv("TEMP");
  ::unsetenv("XDG_DOCUMENTS_DIR");
  set("LC_ALL", "C.UTF-8");
}

// Runs before the static objects of the libraries are made, as some of them
// (the named mutexes made at start) already use these folders.
__attribute__((constructor(101))) void enter_private_home_first() { enter_private_home(); }

}  // namespace

namespace quenta_test {

void KeepPrivateHome() {
  if (removed_at_exit().empty()) return;
  std::fprintf(stderr, "The private folder of this run stays: %s\n", removed_at_exit().c_str());
  removed_at_exit().clear();
}

}  // namespace quenta_test
