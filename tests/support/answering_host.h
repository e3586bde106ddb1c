// A headless host for tests of the programs' documents: it keeps the texts
// of the message boxes shown and answers yes-no questions as told, and its
// file chooser keeps each request and answers with `chosen` (cancelled when
// empty). With `count_sleeps`, its sleeps are counted instead of slept, for
// a test of a write that fails only after the writer's retries.
#pragma once

#include "platform/host.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quenta_test {

class AnsweringHost : public platform::HeadlessHost {
 public:
  int message_box(const std::wstring& text, const std::wstring&, std::uint32_t type) override {
    boxes.push_back(text);
    if ((type & platform::mb_button_mask) == platform::mb_yes_no) return answer;
    return platform::id_ok;
  }
  std::optional<std::vector<std::wstring>> choose_files(
      const platform::FileChooserRequest& request) override {
    requests.push_back(request);
    if (chosen.empty()) return std::nullopt;
    return chosen;
  }
  bool is_ui_thread() const override { return true; }
  bool has_main_window() const override { return true; }
  void sleep(std::uint32_t milliseconds) override {
    if (!count_sleeps) return HeadlessHost::sleep(milliseconds);
    slept_ms += milliseconds;
  }

  bool count_sleeps = false;
  std::atomic<std::uint64_t> slept_ms = 0;
  std::vector<std::wstring> boxes;
  int answer = platform::id_yes;
  std::vector<platform::FileChooserRequest> requests;
  std::vector<std::wstring> chosen;
};

}  // namespace quenta_test
