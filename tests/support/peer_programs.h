// Outside programs the tests check our files with (zip, unzip, assimp,
// xmllint, node ...): run with an argument vector, their output caught.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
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

// How `assimp info` reads a file: as it is (-raw), or after its own
// post-processing (vertices joined, meshes split by material).
enum class AssimpInfo { Raw, Processed };

// The counts `assimp info` gives for a file by their labels ("Meshes",
// "Faces", "Vertices", "Materials" ...), the first line of each; a file it
// refuses fails the test and gives none.
inline std::map<std::string, long> AssimpCounts(const std::filesystem::path& file,
                                                AssimpInfo mode = AssimpInfo::Raw) {
  std::vector<std::wstring> arguments = {L"info", platform::from_utf8(file.string())};
  if (mode == AssimpInfo::Raw) arguments.push_back(L"-raw");
  const PeerRun run = RunPeer(L"assimp", arguments);
  std::map<std::string, long> counts;
  if (run.status != 0) {
    ADD_FAILURE() << "assimp refused " << file << ": " << run.output;
    return counts;
  }
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos || colon == 0 || line[0] == ' ') continue;
    const std::string label = line.substr(0, colon);
    if (counts.count(label) == 0) counts[label] = std::atol(line.c_str() + colon + 1);
  }
  return counts;
}
