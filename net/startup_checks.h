// The network work that a main window starts without user action (the usage
// ping and the daily update check) runs on a worker thread of its own, so a
// server that never answers never delays or blocks a window. The result is
// handed back through the window's own way of running a function on its
// thread; a page the update check wants shown is opened there as well.
#pragma once

#include "net/http_client.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>

struct StartupChecks {
  bool usage_ping = true;
  bool update_check = true;
};

struct StartupChecksResult {
  int ping = 1;               // Post_q_ds, 1 when it did not run
  bool update_seen = false;   // IU_check_update
  std::wstring page_to_open;  // the download page when the counter passed 5
};

class StartupNetworkJob {
 public:
  // Runs a function on the window's thread (a wx CallAfter, a test queue).
  using Post = std::function<void(std::function<void()>)>;
  using Done = std::function<void(const StartupChecksResult&)>;
  using OpenPage = std::function<void(const std::wstring&)>;

  // Starts at once and returns; done gets the result on the window's thread,
  // after openPage has opened a page the update check asked for. Neither
  // runs once the job is gone.
  StartupNetworkJob(StartupChecks what, Post post, Done done, HttpOptions options = {},
                    OpenPage openPage = {});
  // Stops a running transfer and waits for the worker.
  ~StartupNetworkJob();
  StartupNetworkJob(const StartupNetworkJob&) = delete;
  StartupNetworkJob& operator=(const StartupNetworkJob&) = delete;

 private:
  // Shared with the posted result: false once the job is gone, read and
  // written on the window's thread only.
  std::shared_ptr<bool> alive_;
  std::jthread worker_;
};
