// The window's thread of the tests: posted calls wait here until run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "apps/lunbri/thumb_session.h"

namespace quenta_test {

class PostedCalls {
 public:
  ThumbSession::Post Post() {
    return [this](std::function<void()> call) {
      std::lock_guard lock(m_lock);
      m_calls.push_back(std::move(call));
      m_wake.notify_all();
    };
  }
  // Runs posted calls until `done` holds (10 s at most).
  bool RunUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      std::function<void()> call;
      {
        std::unique_lock lock(m_lock);
        if (!m_wake.wait_until(lock, end, [this] { return !m_calls.empty(); })) return false;
        call = std::move(m_calls.front());
        m_calls.pop_front();
      }
      call();
    }
    return true;
  }
  // Runs what was posted so far; the number of calls.
  std::size_t RunPending() {
    std::deque<std::function<void()>> calls;
    {
      std::lock_guard lock(m_lock);
      calls.swap(m_calls);
    }
    for (auto& call : calls) call();
    return calls.size();
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_calls;
};

}  // namespace quenta_test
