// Outside programs the tests check our files with (zip, unzip, assimp,
// xmllint): run with an argument vector, their output caught in a file.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/text_codec.h"

struct PeerRun {
  int status = -1;     // the exit status; -1 when it did not run or died
  std::string output;  // standard output and error
};

// Runs the program found on PATH; a missing program fails the test, since
// tools/dev installs every one the tests use.
inline PeerRun RunPeer(const std::wstring& program, const std::vector<std::wstring>& arguments,
                       const std::filesystem::path& folder = {}) {
  PeerRun run;
  const std::wstring path = platform::find_program(program);
  if (path.empty()) {
    ADD_FAILURE() << platform::to_utf8(program) << " is not installed (tools/dev deps)";
    return run;
  }
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  const std::string stem = "peer-" + std::to_string(::getpid());
  const std::filesystem::path out = temp / (stem + ".out");
  const std::filesystem::path err = temp / (stem + ".err");
  const auto status = platform::run_and_wait({path, arguments, platform::from_utf8(folder.string()),
                                              platform::from_utf8(out.string()),
                                              platform::from_utf8(err.string())});
  run.status = status ? *status : -1;
  for (const auto& file : {out, err}) {
    std::ifstream in(file, std::ios::binary);
    run.output.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
  }
  return run;
}
