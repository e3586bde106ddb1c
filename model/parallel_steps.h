// Progress of the long loops of the drawing model, and its parallel loops:
// OpenMP with a static schedule, run block by block so that the progress
// reporter is only ever advanced by the calling thread, between blocks.
// Each index is handled by exactly one iteration; bodies write only their
// own slots, so results never depend on the number of threads.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "foundation/progress.h"

// 0x00BBGGRR of a bar colour given as red, green, blue.
constexpr std::uint32_t BarRgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return r | (g << 8) | (b << 16);
}

// A reporter that is shown only when the count passes the threshold.
class LargeStepBar {
 public:
  LargeStepBar(const wchar_t* text, std::int64_t count, std::int64_t threshold, std::uint32_t rgb) {
    if (count > threshold) {
      m_bar = std::make_unique<MessageMFC>(L"", 0);
      m_bar->SetBar(text, ProgressMaxOf(std::size_t(count)), rgb);
    }
  }
  void Inc() {
    if (m_bar) m_bar->SetBarInc();
  }
  MessageBase* Get() { return m_bar.get(); }

 private:
  std::unique_ptr<MessageMFC> m_bar;
};

template <typename Body>
void ParallelSteps(std::int64_t n, MessageBase* bar, Body&& body) {
  // Small loops cost more to share out than to run.
  constexpr std::int64_t kSerial = 1 << 15;
  constexpr std::int64_t kBlock = 1 << 15;
  for (std::int64_t start = 0; start < n; start += kBlock) {
    const std::int64_t end = std::min(n, start + kBlock);
    if (n < kSerial) {
      for (std::int64_t i = start; i < end; ++i) body(i);
    } else {
#pragma omp parallel for schedule(static)
      for (std::int64_t i = start; i < end; ++i) body(i);
    }
    if (bar != nullptr) bar->SetBarCount(ProgressMaxOf(std::size_t(end)));
  }
}
