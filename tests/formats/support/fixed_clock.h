// A known "now" for the tests: the clock stands at a given UTC time, and
// UTC is the local time zone, while the object lives.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/time_now.h"
#include "tests/support/scoped_env.h"

class FixedClock {
 public:
  FixedClock(int year, int month, int day, int hour, int minute, int second)
      : clock_([t = Utc(year, month, day, hour, minute, second)] { return t; }) {
    tzset();
  }
  ~FixedClock() { tzset(); }
  FixedClock(const FixedClock&) = delete;
  FixedClock& operator=(const FixedClock&) = delete;

 private:
  static std::int64_t Utc(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return std::int64_t(timegm(&t));
  }

  ScopedEnv tz_{"TZ", "UTC"};
  platform::ScopedTimeSource clock_;
};
