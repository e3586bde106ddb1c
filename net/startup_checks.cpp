#include "net/startup_checks.h"

#include "net/update_check.h"
#include "net/usage_ping.h"
#include "net/user_agent.h"

StartupNetworkJob::StartupNetworkJob(StartupChecks what, Post post, Done done, HttpOptions options,
                                     OpenPage openPage)
    : alive_(std::make_shared<bool>(true)) {
  if (!openPage) openPage = OpenPageInBrowser;
  // The agent text asks the window system for the display's scaling: made
  // here, on the window's thread, before the worker needs it.
  Get_user_agent();
  worker_ = std::jthread([what, post = std::move(post), done = std::move(done),
                          options = std::move(options), openPage = std::move(openPage),
                          alive = alive_](std::stop_token stop) mutable {
    options.stop = stop;
    StartupChecksResult result;
    if (what.usage_ping && !stop.stop_requested()) result.ping = Post_q_ds(options);
    if (what.update_check && !stop.stop_requested()) {
      // The browser is started from the window's thread, with the result.
      result.update_seen = IU_check_update(
          options, [&result](const std::wstring& page) { result.page_to_open = page; });
    }
    if (stop.stop_requested()) return;
    post([alive, result, done, openPage] {
      if (!*alive) return;
      if (!result.page_to_open.empty()) openPage(result.page_to_open);
      if (done) done(result);
    });
  });
}

StartupNetworkJob::~StartupNetworkJob() {
  *alive_ = false;
  worker_.request_stop();
}
