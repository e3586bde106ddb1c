/*
 * Runs the usage ping, the page reader and the background start-up job against loopback servers.
 * The ping and job tests first write the addresses and start counts that the code reads from the
 * settings. For the job, a queue takes the place of the window's thread: the job posts its
 * finished work there, and the work runs only when the test takes it out. That lets a test see on
 * which thread a result arrives, or that none arrives at all.
 */
#include "net/startup_checks.h"

#include "foundation/path.h"
#include "foundation/suite_folders.h"
#include "net/update_check.h"
#include "net/usage_ping.h"
#include "settings/function_guard.h"
#include "settings/registry_accessors.h"
#include "tests/net/net_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace {

// The window's thread as a queue of functions that the test runs.
class WindowQueue {
 public:
  // The returned function keeps a pointer to this queue, so the queue must outlive the job that
  // holds it. Both job tests declare the queue first, so it is destroyed last.
  StartupNetworkJob::Post poster() {
    return [this](std::function<void()> task) {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
      ready_.notify_all();
    };
  }
  // Runs the tasks that arrive within the wait.
  bool RunOne(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    // The predicate covers a task that was queued before the wait began as well as a spurious
    // wake-up. A wait of zero turns this into a plain look at the queue.
    if (!ready_.wait_for(lock, wait, [this] { return !tasks_.empty(); })) return false;
    auto task = std::move(tasks_.front());
    tasks_.pop_front();
    // The lock is released before the task runs, because a task that posted another one would
    // otherwise block on the same mutex.
    lock.unlock();
    task();
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
};

// Expects host and port without a scheme. The two ping settings get full https addresses ending in
// a slash, while the update setting takes the bare host and port. Removing the I_Read folder drops
// the stored page, so the next update check finds nothing to compare with.
void PointEverythingAt(const std::string& host_port) {
  const std::wstring site = L"https://" + platform::from_utf8(host_port) + L"/";
  SetSuiteText(L"Post_Quenta", L"category_site", site.c_str());
  SetSuiteText(L"Post_Quenta", L"root_site", (site + L"root/").c_str());
  SetSuiteText(L"IR_update", L"server_name", platform::from_utf8(host_port).c_str());
  SetSuiteText(L"IR_update", L"path_name", L"Quenta/download/");
  std::error_code ec;
  std::filesystem::remove_all(platform::to_utf8(Get_Quenta_tmp_name(L"I_Read")), ec);
}

HttpOptions TestOptions() {
  HttpOptions options;
  options.trust.ca_file = TestCaFile();
  return options;
}

TEST(UsagePing, FetchesBothPagesAtTheChosenStartsOnly) {
  loopback::Server server;
  PointEverythingAt(server.host_port());
  Counter counter(1);
  // The count rises by one at every start, and some values make the ping fetch: 106, 116 and 196
  // become 107, 117 and 197 and give two requests, while 206 becomes 207 and gives none.
  const struct {
    std::int32_t before;
    std::size_t requests;
  } cases[] = {{105, 0}, {106, 2}, {107, 0}, {116, 2}, {196, 2}, {206, 0}};
  // The server's list grows through the whole loop, so each case looks only at the requests from
  // this index on.
  std::size_t seen = 0;
  for (const auto& c : cases) {
    counter.SetCount(L"Post_Quenta", c.before);
    const int result = Post_q_ds(TestOptions());
    EXPECT_EQ(counter.GetCount(L"Post_Quenta"), c.before + 1);
    EXPECT_EQ(result, 1);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size() - seen, c.requests) << c.before;
    if (c.requests == 2) {
      EXPECT_EQ(requests[seen].path, "/about/");
      EXPECT_EQ(requests[seen + 1].path,
                "/root/?AMode=" + platform::to_utf8(Path_GetTitle(Get_module_name())));
      EXPECT_TRUE(requests[seen + 1].tls);
    }
    seen = requests.size();
  }
}

TEST(InetFileRead, KeepsACopyOfThePageOrOfTheErrorAndRefusesOtherSchemes) {
  loopback::Server server;
  server.Script("/a/page-with-a-long-name.htm", {200, "<p>ページ</p>", {}});
  std::error_code ec;
  // Emptied first, so that the file count below covers this test's reads alone.
  std::filesystem::remove_all(platform::to_utf8(Get_Quenta_tmp_name(L"InetFile")), ec);
  std::wstring text;
  InetFile reader(TestOptions());
  EXPECT_EQ(reader.Read(platform::from_utf8(server.url("/a/page-with-a-long-name.htm")), text), 1);
  EXPECT_EQ(text, L"<p>ページ</p>");
  EXPECT_EQ(reader.Read(L"ftp://host/x", text), 0);
  // A refused address returns 0 and replaces the earlier page text with the message and the
  // address.
  EXPECT_EQ(text, L"AfxParseURL に失敗 |ftp://host/x");

  std::vector<std::wstring> copies;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           platform::to_utf8(Get_Quenta_tmp_name(L"InetFile"))))
    if (entry.is_regular_file()) copies.push_back(platform::from_utf8(entry.path().string()));
  // Two reads were made but one copy is expected, so the refused ftp address leaves no file.
  ASSERT_EQ(copies.size(), 1u);
  // In the copy's name the slashes of the path become underscores and the long name is cut short,
  // while the htm ending stays.
  EXPECT_NE(copies[0].find(L"__a_page-with-a-long-...htm"), std::wstring::npos)
      << platform::to_utf8(copies[0]);
  EXPECT_NE(file_bytes(copies[0]).find("<p>ページ</p>"), std::string::npos);
}

TEST(StartupNetworkJob, AServerThatNeverAnswersNeitherDelaysNorHoldsTheWindow) {
  loopback::SilentServer silent;
  PointEverythingAt(silent.host_port());
  // At 106 the ping fetches its pages, so the job has a transfer that can hang on the silent
  // server.
  Counter(1).SetCount(L"Post_Quenta", 106);
  WindowQueue window;
  bool done = false;
  const auto begin = std::chrono::steady_clock::now();
  {
    StartupNetworkJob job(
        {true, true}, window.poster(), [&](const StartupChecksResult&) { done = true; },
        TestOptions());
    // The window goes on with its own work while the worker waits.
    EXPECT_FALSE(window.RunOne(std::chrono::milliseconds(300)));
  }  // the window closes: the transfer is stopped
  // The zero wait sees only what is already queued: a result posted while the job was being
  // destroyed would show up here.
  EXPECT_FALSE(window.RunOne(std::chrono::milliseconds(0)));
  EXPECT_FALSE(done);
  // The span includes the job's destructor, so one that sat out a long network timeout would fail
  // here.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
}

TEST(StartupNetworkJob, ResultsAndThePageToOpenComeBackOnTheWindowsThread) {
  loopback::Server server;
  PointEverythingAt(server.host_port());
  Counter(1).SetCount(L"Post_Quenta", 0);
  // Nine is beyond the six at which the update tests see the page opened, so it opens although
  // this first page is not a change.
  IU_set_update_count(9);
  server.Script("/Quenta/download/", {200, "page", {}});
  WindowQueue window;
  const std::thread::id windowThread = std::this_thread::get_id();
  std::vector<std::wstring> opened;
  std::optional<StartupChecksResult> got;
  StartupNetworkJob job(
      {true, true}, window.poster(),
      [&](const StartupChecksResult& result) {
        EXPECT_EQ(std::this_thread::get_id(), windowThread);
        got = result;
      },
      TestOptions(), [&](const std::wstring& page) { opened.push_back(page); });
  // The task writes got and opened, so they may be read only after it has run. Thirty seconds is
  // an upper bound, not a delay.
  ASSERT_TRUE(window.RunOne(std::chrono::seconds(30)));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->ping, 1);
  EXPECT_FALSE(got->update_seen);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(got->page_to_open, opened[0]);
  EXPECT_EQ(IU_get_update_count(), 0u);
}

}  // namespace
