#include "platform/process.h"

#include "platform/openmp_policy/openmp_policy.h"
#include "platform/text_codec.h"
#include "platform/unique_fd.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

// Weak: only programs that link OpenMP have the policy library.
extern "C" [[gnu::weak]] bool quenta_openmp_wait_policy_is_ours();

namespace platform {

namespace {

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string search_path() {
  if (const char* path = ::getenv("PATH")) return path;
  // No PATH at all: the system's default, as the exec family would use.
  const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
  std::string fallback(size, '\0');
  if (size > 0) ::confstr(_CS_PATH, fallback.data(), size);
  return fallback.c_str();
}

// Our environment for a program we start, without the OpenMP wait policy
// that our own start set: the program is the user's choice, with the user's
// settings (ours, if it is one, sets the policy again at its start).
std::vector<char*> environment_for_child() {
  const bool drop_wait_policy =
      quenta_openmp_wait_policy_is_ours != nullptr && quenta_openmp_wait_policy_is_ours();
  constexpr std::string_view kWaitPolicy = "OMP_WAIT_POLICY=";
  std::vector<char*> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (drop_wait_policy && std::string_view(*e).starts_with(kWaitPolicy)) continue;
    env.push_back(*e);
  }
  env.push_back(nullptr);
  return env;
}

// What posix_spawn needs, kept alive for the call.
class SpawnSetup {
 public:
  explicit SpawnSetup(const StartRequest& request) {
    program_ = to_utf8(request.program);
    strings_.push_back(program_);
    for (const auto& argument : request.arguments) strings_.push_back(to_utf8(argument));
    for (auto& s : strings_) argv_.push_back(s.data());
    argv_.push_back(nullptr);
    output_ = to_utf8(request.output_file);
    error_ = to_utf8(request.error_file);
    folder_ = to_utf8(request.folder);

    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
    // Redirections are opened before the change of folder, so that relative
    // names mean what they mean to the caller; never through a link.
    constexpr int write_flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
    if (!output_.empty())
      ::posix_spawn_file_actions_addopen(&actions_, 1, output_.c_str(), write_flags, 0600);
    if (!error_.empty())
      ::posix_spawn_file_actions_addopen(&actions_, 2, error_.c_str(), write_flags, 0600);
    if (!folder_.empty()) ::posix_spawn_file_actions_addchdir_np(&actions_, folder_.c_str());
    ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);

    // Our signal thread blocks the termination signals; the program must
    // get them as any program does.
    ::posix_spawnattr_init(&attributes_);
    sigset_t none;
    ::sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    sigset_t defaults;
    ::sigemptyset(&defaults);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGCHLD, SIGQUIT})
      ::sigaddset(&defaults, sig);
    ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
    ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // 0, or the errno of the failed start (a failed exec included).
  int spawn(pid_t* pid) {
    std::vector<char*> env = environment_for_child();
    return ::posix_spawn(pid, program_.c_str(), &actions_, &attributes_, argv_.data(), env.data());
  }

 private:
  std::string program_;
  std::vector<std::string> strings_;
  std::vector<char*> argv_;
  std::string output_;
  std::string error_;
  std::string folder_;
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

ProcessEnd end_of(int status) {
  ProcessEnd end;
  end.exited = WIFEXITED(status);
  end.code = end.exited ? WEXITSTATUS(status) : 0;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

// The status of the ended child, or nothing when it cannot be known.
std::optional<int> wait_for(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return status;
}

extern "C" void* reap(void* child) {
  wait_for(static_cast<pid_t>(reinterpret_cast<std::intptr_t>(child)));
  return nullptr;
}

// A thread of its own waits for the child's end, so that nobody else waits
// for it and it never stays a zombie. Should no thread start, the child is
// reaped with this process.
void reap_when_ended(pid_t pid) {
  pthread_attr_t attributes;
  if (::pthread_attr_init(&attributes) != 0) return;
  ::pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  // Signals sent to the process are left to its other threads.
  sigset_t all;
  sigset_t previous;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  pthread_t thread;
  ::pthread_create(&thread, &attributes, reap,
                   reinterpret_cast<void*>(static_cast<std::intptr_t>(pid)));
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ::pthread_attr_destroy(&attributes);
}

}  // namespace

std::wstring find_program(const std::wstring& name) {
  if (name.empty() || name.find(L'\0') != std::wstring::npos) return {};
  const std::string native = to_utf8(name);
  if (native.find('/') != std::string::npos) {
    std::error_code ec;
    const auto full = std::filesystem::absolute(native, ec).lexically_normal();
    return !ec && is_executable_file(full.string()) ? from_utf8(full.string()) : std::wstring();
  }
  const std::string path = search_path();
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find(':', start), path.size());
    const std::string folder = path.substr(start, end - start);
    start = end + 1;
    // An empty or relative entry would mean the current folder.
    if (folder.empty() || folder.front() != '/') continue;
    const std::string candidate = folder.back() == '/' ? folder + native : folder + "/" + native;
    if (is_executable_file(candidate)) return from_utf8(candidate);
  }
  return {};
}

bool is_program_file(const std::wstring& path) {
  const std::string native = to_utf8(path);
  if (!is_executable_file(native)) return false;
  const UniqueFd fd(::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.valid()) return false;
  char head[4] = {};
  const ssize_t got = ::read(fd.get(), head, sizeof head);
  if (got >= 2 && head[0] == '#' && head[1] == '!') return true;
  return got == 4 && head[0] == '\x7f' && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

int start_detached(const StartRequest& request) {
  if (request.program.empty()) return ENOENT;
  // posix_spawn starts the program from this process without copying it,
  // which is safe with other threads running, as fork is not.
  SpawnSetup setup(request);
  pid_t pid = 0;
  if (const int rc = setup.spawn(&pid); rc != 0) return rc;
  reap_when_ended(pid);
  return 0;
}

std::optional<int> run_and_wait(const StartRequest& request, int* error) {
  if (error != nullptr) *error = 0;
  int rc = ENOENT;
  pid_t pid = 0;
  if (!request.program.empty()) {
    SpawnSetup setup(request);
    rc = setup.spawn(&pid);
  }
  if (rc != 0) {
    if (error != nullptr) *error = rc;
    return std::nullopt;
  }
  const auto status = wait_for(pid);
  if (!status || !WIFEXITED(*status)) return std::nullopt;
  return WEXITSTATUS(*status);
}

ChildProcess::~ChildProcess() {
  if (started() && !end_) stop(1000);
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), end_(std::exchange(other.end_, std::nullopt)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
  if (this != &other) {
    if (started() && !end_) stop(1000);
    pid_ = std::exchange(other.pid_, -1);
    end_ = std::exchange(other.end_, std::nullopt);
  }
  return *this;
}

int ChildProcess::start(const StartRequest& request) {
  if (started() && !end_) stop(1000);
  pid_ = -1;
  end_.reset();
  if (request.program.empty()) return ENOENT;
  SpawnSetup setup(request);
  pid_t pid = 0;
  const int rc = setup.spawn(&pid);
  if (rc == 0) pid_ = pid;
  return rc;
}

std::optional<ProcessEnd> ChildProcess::poll() {
  if (!started() || end_) return end_;
  int status = 0;
  pid_t got = 0;
  do {
    got = ::waitpid(pid_, &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == pid_) {
    end_ = end_of(status);
  } else if (got < 0) {
    end_ = ProcessEnd{};  // reaped elsewhere (SIGCHLD ignored): the end is unknown
  }
  return end_;
}

ProcessEnd ChildProcess::stop(std::uint32_t grace_ms) {
  if (!started()) return ProcessEnd{};
  if (poll()) return *end_;
  ::kill(pid_, SIGTERM);
  constexpr std::uint32_t kSlice = 10;
  for (std::uint32_t waited = 0; waited < grace_ms; waited += kSlice) {
    if (poll()) return *end_;
    std::this_thread::sleep_for(std::chrono::milliseconds(kSlice));
  }
  if (poll()) return *end_;
  ::kill(pid_, SIGKILL);
  const std::optional<int> status = wait_for(pid_);
  end_ = status ? end_of(*status) : ProcessEnd{};
  return *end_;
}

}  // namespace platform
