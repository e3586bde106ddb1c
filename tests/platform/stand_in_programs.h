// Stand-in programs for tests of program starts: small shell scripts in a
// private "bin" folder that becomes the whole PATH, each recording its
// arguments one per line and then telling the test through a FIFO that it is
// done, so that a test of a start that does not wait can wait for the event
// instead of sleeping.
#pragma once

#include "platform/text_codec.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class StandInPrograms {
 public:
  StandInPrograms() {
    std::string pattern = (std::filesystem::temp_directory_path() / "programs-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    root_ = pattern;
    std::filesystem::create_directories(root_ / "bin");
    std::filesystem::create_directories(root_ / "work");
    if (const char* path = ::getenv("PATH")) saved_path_ = path;
    ::setenv("PATH", (root_ / "bin").c_str(), 1);
    saved_cwd_ = std::filesystem::current_path();
  }
  ~StandInPrograms() {
    // A program whose end nobody waited for may still be on its way to
    // report it: a reader lets one that waits for it go on, and it stays
    // open until the folder is gone, so that none comes to wait later.
    std::vector<int> readers;
    for (const auto& fifo : fifos_) {
      const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      if (fd >= 0) readers.push_back(fd);
    }
    std::error_code ec;
    std::filesystem::current_path(saved_cwd_, ec);
    ::setenv("PATH", saved_path_.c_str(), 1);
    std::filesystem::remove_all(root_, ec);
    for (const int fd : readers) ::close(fd);
  }
  StandInPrograms(const StandInPrograms&) = delete;
  StandInPrograms& operator=(const StandInPrograms&) = delete;

  std::filesystem::path root() const { return root_; }
  std::filesystem::path bin() const { return root_ / "bin"; }
  std::filesystem::path work() const { return root_ / "work"; }
  static std::wstring wide(const std::filesystem::path& p) {
    return platform::from_utf8(p.string());
  }

  // A recording program `name` in `folder` (the bin folder by default).
  // Its arguments go to record(name), one per line.
  std::filesystem::path add(const std::string& name, std::filesystem::path folder = {}) {
    if (folder.empty()) folder = bin();
    const auto fifo = root_ / (name + ".done");
    ::mkfifo(fifo.c_str(), 0600);
    fifos_.push_back(fifo);
    const auto program = folder / name;
    std::ofstream(program) << "#!/bin/sh\n"
                           << "printf '%s\\n' \"$@\" > '" << record_path(name).string() << "'\n"
                           << "printf done > '" << fifo.string() << "'\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
  }

  std::filesystem::path record_path(const std::string& name) const {
    return root_ / (name + ".args");
  }

  // Waits (up to 10 s) until the program `name` has run, then gives its
  // arguments; nothing when it did not run.
  std::optional<std::vector<std::string>> wait_for(const std::string& name) const {
    const auto fifo = root_ / (name + ".done");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      if (fd < 0) return std::nullopt;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd event{fd, POLLIN, 0};
      const int ready = ::poll(&event, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
      const bool ran = ready == 1 && (event.revents & POLLIN) != 0;
      // Taken, so that a report not read yet cannot pass for the next run's.
      char report[16];
      if (ran) (void)::read(fd, report, sizeof report);
      ::close(fd);
      if (ran) return recorded(name);
      if (ready != 1) return std::nullopt;
      // The program of an earlier run let go of the pipe after its report
      // was read: wait on a pipe of its own for this run.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  std::vector<std::string> recorded(const std::string& name) const {
    std::ifstream in(record_path(name));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path saved_cwd_;
  std::string saved_path_;
  std::vector<std::filesystem::path> fifos_;
};
