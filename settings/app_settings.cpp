/*
 * Holds one process-wide pointer without owning it; release and acquire ordering publishes the
 * settings to other threads.
 */
#include "settings/app_settings.h"

#include <atomic>

namespace {

std::atomic<AppSettings*> installed{nullptr};

}  // namespace

AppSettings* app_settings() { return installed.load(std::memory_order_acquire); }

AppSettings* set_app_settings(AppSettings* app) {
  return installed.exchange(app, std::memory_order_acq_rel);
}
