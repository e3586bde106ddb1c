// Debian's Chromium, headless, loading one page: the page's DOM after its
// scripts ran (with ten seconds of virtual time for what they load) and
// what the browser wrote to its error stream, script errors included.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/process.h"
#include "tests/formats/vrml_x3d_web/web_files.h"
#include "tests/support/scoped_env.h"

struct BrowserResult {
  std::string dom;
  std::string log;
};

inline BrowserResult LoadInChromium(const std::string& url, const std::filesystem::path& dir) {
  platform::StartRequest run;
  run.program = platform::find_program(L"chromium");
  EXPECT_FALSE(run.program.empty()) << "chromium is installed by tools/dev";
  // Chromium's sockets live in its profile and temporary folders, and a
  // socket path may not exceed about a hundred bytes: a deep build folder
  // would not do, so both are one short folder of its own.
  std::string shortDir = "/tmp/quenta-chromium-XXXXXX";
  EXPECT_NE(::mkdtemp(shortDir.data()), nullptr);
  const std::filesystem::path profile = std::filesystem::path(shortDir) / "profile";
  std::filesystem::create_directories(profile);
  const ScopedEnv tmp("TMPDIR", shortDir);
  run.arguments = {L"--headless",
                   L"--no-sandbox",
                   L"--disable-gpu",
                   L"--disable-quic",
                   L"--no-first-run",
                   L"--disable-background-networking",
                   L"--disable-component-update",
                   L"--disable-sync",
                   L"--user-data-dir=" + profile.wstring(),
                   L"--enable-logging=stderr",
                   L"--v=0",
                   L"--virtual-time-budget=10000",
                   L"--dump-dom",
                   std::filesystem::path(url).wstring()};
  run.output_file = (dir / "chromium.dom").wstring();
  run.error_file = (dir / "chromium.log").wstring();
  const auto status = platform::run_and_wait(run);
  std::error_code ignored;
  std::filesystem::remove_all(shortDir, ignored);
  EXPECT_TRUE(status && *status == 0) << ReadBytes(dir / "chromium.log");
  return {ReadBytes(dir / "chromium.dom"), ReadBytes(dir / "chromium.log")};
}

// The value of a data attribute of the page's body ("" when it is not set).
inline std::string BodyData(const std::string& dom, const std::string& name) {
  const std::string key = " data-" + name + "=\"";
  const std::size_t at = dom.find(key);
  if (at == std::string::npos) return "";
  const std::size_t from = at + key.size();
  return dom.substr(from, dom.find('"', from) - from);
}

// Script errors as Chromium reports them on its error stream.
inline bool HasScriptError(const std::string& log) {
  return log.find("Uncaught") != std::string::npos ||
         log.find(":ERROR:CONSOLE") != std::string::npos;
}
