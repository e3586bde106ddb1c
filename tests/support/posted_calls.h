// The calls a worker posts to the window's thread (a document's
// postToWindow), kept until the test runs them as the main loop would.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace quenta_test {

class PostedCalls {
 public:
  // What the document is given to post with; the object outlives it.
  std::function<void(std::function<void()>)> Post() {
    return [this](std::function<void()> call) {
      const std::lock_guard lock(mutex_);
      calls_.push_back(std::move(call));
      arrived_.notify_all();
    };
  }

  // Runs the calls posted, once one has come; false when none came within
  // a minute.
  bool Run() {
    std::vector<std::function<void()>> taken;
    {
      std::unique_lock lock(mutex_);
      if (!arrived_.wait_for(lock, std::chrono::seconds(60), [this] { return !calls_.empty(); }))
        return false;
      taken.swap(calls_);
    }
    for (const auto& call : taken) call();
    return true;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::function<void()>> calls_;
};

}  // namespace quenta_test
