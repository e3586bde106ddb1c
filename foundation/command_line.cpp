#include "foundation/command_line.h"

#include "platform/never_destroyed.h"
#include "platform/text_codec.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

namespace {

// The kernel keeps the argument vector as NUL-terminated strings one after
// the other; an empty argument is an empty string between two NULs.
std::vector<std::wstring> read_process_arguments() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  if (!in) return {};
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::wstring> args;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\0', start);
    if (end == std::string::npos) end = bytes.size();
    args.push_back(platform::from_utf8(std::string_view(bytes).substr(start, end - start)));
    start = end + 1;
  }
  return args;
}

// Filling takes a lock: two threads asking first must not fill the list
// twice or at once, and a copy must not be taken while it is being filled.
std::mutex& argument_lock() {
  static std::mutex lock;
  return lock;
}

// The list, filled when it is still empty; the caller holds argument_lock.
// Never destroyed: the trace log names the program from it until the end.
std::vector<std::wstring>& filled_arguments() {
  static platform::NeverDestroyed<std::vector<std::wstring>> G_arg;
  std::vector<std::wstring>& args = G_arg.get();
  if (args.empty()) args = read_process_arguments();
  return args;
}

}  // namespace

std::vector<std::wstring>* get_argv() {
  const std::lock_guard lock(argument_lock());
  return &filled_arguments();
}

std::vector<std::wstring> get_arg() {
  const std::lock_guard lock(argument_lock());
  return filled_arguments();
}

std::wstring TGetEnv(const std::wstring& var) {
  // A name holding '=' or NUL cannot name a variable; getenv would match a
  // different one.
  if (var.empty() || var.find_first_of(std::wstring(L"=\0", 2)) != std::wstring::npos) return {};
  const char* value = std::getenv(platform::to_utf8(var).c_str());
  return value ? platform::from_utf8(value) : std::wstring();
}
