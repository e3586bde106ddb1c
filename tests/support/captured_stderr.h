// The standard error stream of the test process, caught in a file for one
// scope so that a test can read the diagnostic lines the code wrote.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class CapturedStderr {
 public:
  CapturedStderr() {
    std::string name = (std::filesystem::temp_directory_path() / "stderr-XXXXXX").string();
    file_ = ::mkstemp(name.data());
    if (file_ < 0) {
      ADD_FAILURE() << "mkstemp";
      return;
    }
    ::unlink(name.c_str());
    std::fflush(stderr);
    saved_ = ::dup(2);
    ::dup2(file_, 2);
  }
  ~CapturedStderr() { restore(); }
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  // Everything written so far, as UTF-8.
  std::string text() {
    std::fflush(stderr);
    std::string out;
    char buffer[4096];
    ssize_t n = 0;
    for (off_t at = 0; (n = ::pread(file_, buffer, sizeof buffer, at)) > 0; at += n)
      out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    ::close(file_);
    saved_ = -1;
  }

  int file_ = -1;
  int saved_ = -1;
};
