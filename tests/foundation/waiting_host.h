// A recording host whose pauses cost no time: each pause moves the test's
// tick on and may run a step of the test (release a lock, count tries).
#pragma once

#include "platform/tick.h"
#include "tests/platform/fake_host.h"

#include <cstdint>
#include <functional>

class WaitingHost : public platform::FakeHost {
 public:
  WaitingHost() : guard_(*this), ticks_([this] { return now; }) {}

  void sleep(std::uint32_t milliseconds) override {
    FakeHost::sleep(milliseconds);
    now += milliseconds;
    if (on_sleep) on_sleep(sleeps.size());
  }

  bool showed(const std::wstring& text) const {
    for (const auto& t : status_texts)
      if (t.find(text) != std::wstring::npos) return true;
    return false;
  }

  // Called with the number of pauses so far.
  std::function<void(std::size_t)> on_sleep;
  std::uint32_t now = 1000;

 private:
  platform::ScopedHost guard_;
  platform::ScopedTickSource ticks_;
};
