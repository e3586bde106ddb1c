/*
 * Checks the formatting and parsing of time texts, the setting of file times and a tick stopwatch.
 * Nothing depends on the real clock: a time source, a tick source and the TZ variable are replaced
 * for the length of a scope and put back by destructors. Expected dates are written as raw std::tm
 * values, with years from 1900 and months from 0, and one helper compares them field by field. The
 * file time tests work on real files in a scratch folder and read the result back through stat.
 */
#include "foundation/time_text.h"

#include "platform/tick.h"
#include "platform/time_now.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// 20802 days of 86400 seconds, plus 83418 seconds for 23:10:18.
constexpr std::int64_t kTue15Dec2026_231018_UTC = 1797376218;

// Sets TZ for the test and puts the previous value back.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The old value is copied at once, because the pointer from getenv may not survive the setenv
    // that follows. The tzset calls make the C library take over the changed zone.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  // Empty means that TZ was not set at all, which differs from being set to an empty text; the
  // destructor then removes the variable.
  std::optional<std::string> previous_;
};

// Weekday 2 is Tuesday, counted from Sunday as 0. Day 348 is the 349th of the year: 334 days up to
// the end of November, plus 15, minus 1.
std::tm december_15_2026() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 15;
  t.tm_hour = 23;
  t.tm_min = 10;
  t.tm_sec = 18;
  t.tm_wday = 2;
  t.tm_yday = 348;
  return t;
}

TEST(TimeFormat, PatternsOfTheSuite) {
  const std::tm t = december_15_2026();
  struct Case {
    const wchar_t* fmt;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"%Y/%m/%d %H:%M:%S", L"2026/12/15 23:10:18"},
      {L"%m%d_%H", L"1215_23"},
      {L"%Y%m%d", L"20261215"},
      {L"%a %b %d", L"Tue Dec 15"},  // C-locale names whatever the locale
      {L"%Y\u5E74%m\u6708", L"2026\u5E7412\u6708"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Time_Format(t, c.fmt), c.expected);
  }
  EXPECT_EQ(Time_Format(t, nullptr), L"");
}

TEST(TimeFormat, AtMost254Characters) {
  const std::tm t = december_15_2026();
  const std::wstring fits(254, L'x');
  EXPECT_EQ(Time_Format(t, fits.c_str()), fits);
  // Characters are counted, so 254 characters beyond U+FFFF fit as well.
  const std::wstring astral(254, L'\U0001F600');
  EXPECT_EQ(Time_Format(t, astral.c_str()), astral);
  const std::wstring too_long(255, L'x');
  // Text that is too long gives an empty result and is not cut to fit.
  EXPECT_EQ(Time_Format(t, too_long.c_str()), L"");
  // The limit counts the written text, not the pattern.
  const std::wstring grows = std::wstring(251, L'x') + L"%Y";
  // The pattern has 253 characters, but %Y writes four, and 251 + 4 = 255 is one too many.
  EXPECT_EQ(Time_Format(t, grows.c_str()), L"");
}

TEST(NowFormat, LocalAndUtcTimeOfTheInjectedClock) {
  platform::ScopedTimeSource clock([] { return kTue15Dec2026_231018_UTC; });
  {
    ScopedTimeZone utc("UTC");
    EXPECT_EQ(Now_Format(L"%Y/%m/%d %H:%M:%S"), L"2026/12/15 23:10:18");
  }
  {
    // In this notation the sign is reversed: -9 lies nine hours ahead of UTC, so 23:10:18 becomes
    // 08:10:18 on the next day. Now_FormatGMT ignores the zone and stays on the 15th.
    ScopedTimeZone tokyo("JST-9");  // a fixed zone: no file lookup needed
    EXPECT_EQ(Now_Format(L"%Y/%m/%d %H:%M:%S"), L"2026/12/16 08:10:18");
    EXPECT_EQ(Now_Format(L"%m%d_%H"), L"1216_08");
    EXPECT_EQ(Now_FormatGMT(L"%Y-%m-%dT%H:%M:%SZ"), L"2026-12-15T23:10:18Z");
  }
  EXPECT_EQ(Now_Format(std::wstring(255, L'x').c_str()), L"");
}

struct Fields {
  int year, mon, mday, hour, min, sec, wday, yday;
};

void expect_fields(const std::tm& t, const Fields& f) {
  EXPECT_EQ(t.tm_year, f.year);
  EXPECT_EQ(t.tm_mon, f.mon);
  EXPECT_EQ(t.tm_mday, f.mday);
  EXPECT_EQ(t.tm_hour, f.hour);
  EXPECT_EQ(t.tm_min, f.min);
  EXPECT_EQ(t.tm_sec, f.sec);
  EXPECT_EQ(t.tm_wday, f.wday);
  EXPECT_EQ(t.tm_yday, f.yday);
  EXPECT_EQ(t.tm_isdst, 0);
}

TEST(ParseTime, DateTextsOfFilesAndPeople) {
  const Fields dec15{126, 11, 15, 23, 10, 18, 2, 348};
  const Fields dec15_midnight{126, 11, 15, 0, 0, 0, 2, 348};
  struct Case {
    const wchar_t* text;
    Fields expected;
  };
  // With numbers split by slashes the month comes first, as in 12/15/2026, unless the first number
  // cannot be a month: 15/12/2026 gives the same day. Parts of the time that are missing become 0,
  // and 12 AM is hour 0.
  const Case cases[] = {
      {L"Tue Dec 15 23:10:18 2026", dec15},  // the C library's stamp
      {L"Tue Dec 15 23:10:18 2026 \r\n", dec15},
      {L"Mon Sep 25 14:34:24 2023", {123, 8, 25, 14, 34, 24, 1, 267}},
      {L"2026/12/15 23:10:18", dec15},
      {L"2026-12-15 23:10:18", dec15},
      {L"2026\u5E7412\u670815\u65E5 23:10:18", dec15},
      {L"12/15/2026 11:10:18 PM", dec15},
      {L"15/12/2026 23:10:18", dec15},
      {L"Dec 15 2026", dec15_midnight},
      {L"15 December 2026", dec15_midnight},
      {L"Tuesday, December 15, 2026", dec15_midnight},
      {L"December 15, 2026 23:10", {126, 11, 15, 23, 10, 0, 2, 348}},
      {L"2024/2/29", {124, 1, 29, 0, 0, 0, 4, 59}},
      {L"12/15/26", dec15_midnight},                    // two-digit years below 30 are this century
      {L"23:10:18", {-1, 11, 30, 23, 10, 18, 6, 363}},  // a time alone: 1899-12-30
      {L"12:00 AM", {-1, 11, 30, 0, 0, 0, 6, 363}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::to_utf8(c.text));
    expect_fields(ParseTime(c.text, nullptr), c.expected);
  }
}

TEST(ParseTime, TextsThatAreNoDateGiveTheNegativeFields) {
  // A failure shows in the fields themselves. Year and month are what -1 becomes once 1900 and 1
  // are taken off, so a caller can recognise it by a day of -1, which no real date has.
  const Fields failed{-1901, -2, -1, -1, -1, -1, -2, -2};
  // Besides impossible dates, the list holds contradictions: two month names, PM after hour 13,
  // and PM without a time.
  const wchar_t* texts[] = {
      L"",           L"garbage",        L"2026/02/30",     L"Feb 29 2023",     L"25:00:00",
      L"2026/13/01", L"Dec 15",         L"1 2 3 4",        L"Dec Jan 15 2026", L"10:61",
      L"13:00 PM",   L"Dec 15 2026 PM", L"1234567890/1/1", L"12:30:15:10"};
  for (const wchar_t* text : texts) {
    SCOPED_TRACE(platform::to_utf8(text));
    expect_fields(ParseTime(text, L"%Y"), failed);
  }
  expect_fields(ParseTime(nullptr, nullptr), failed);
}

TEST(Parse_time, ThreeEnglishForms) {
  struct Case {
    const wchar_t* text;
    const wchar_t* p_fmt;
    Fields expected;
  };
  // With an empty p_fmt the number of words picks the form: one is a time, three are month, day
  // and year, five add weekday and time. Fields without input stay 0, and the day of the year is
  // never filled. An unknown month name also gives 0, which looks like January. The year keeps 16
  // bits: 70000 becomes 4464, stored as 2564.
  const Case cases[] = {
      {L"23:10:18", L"", {0, 0, 0, 23, 10, 18, 0, 0}},
      {L"Dec 15 2026", L"", {126, 11, 15, 0, 0, 0, 0, 0}},
      {L"Tue Dec 15 23:10:18 2026", L"", {126, 11, 15, 23, 10, 18, 2, 0}},
      {L"Wed Jul  7 16:40:10 2021\r\n", L"", {121, 6, 7, 16, 40, 10, 3, 0}},
      {L"dec 15 2026", L"", {126, 0, 15, 0, 0, 0, 0, 0}},  // names count case
      {L"Dec 15", L"%b %d %Y", {0, 11, 15, 0, 0, 0, 0, 0}},
      {L"Tue Dec 15 23:10", L"%a %b %d %H:%M:%S %Y", {0, 11, 15, 23, 10, 0, 2, 0}},
      {L"23:10", L"", {0, 0, 0, 23, 10, 0, 0, 0}},
      {L"a b c d", L"", {0, 0, 0, 0, 0, 0, 0, 0}},  // four words: nothing taken
      {L"Dec 15 70000", L"", {(70000 & 0xFFFF) - 1900, 11, 15, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::to_utf8(c.text));
    expect_fields(Parse_time(c.text, c.p_fmt), c.expected);
  }
  expect_fields(Parse_time(nullptr, nullptr), {0, 0, 0, 0, 0, 0, 0, 0});
}

using Times = std::pair<std::int64_t, std::int64_t>;

void set_times(const std::filesystem::path& file, std::int64_t atime, std::int64_t mtime) {
  const utimbuf times{static_cast<time_t>(atime), static_cast<time_t>(mtime)};
  // The assertion leaves only this helper, so a caller goes on after a failure.
  ASSERT_EQ(::utime(file.c_str(), &times), 0);
}

Times times_of(const std::filesystem::path& file) {
  struct stat st {};
  EXPECT_EQ(::stat(file.c_str(), &st), 0);
  return {st.st_atime, st.st_mtime};
}

TEST(F_Time, SetsOneTimeAndKeepsTheOtherAsRead) {
  ScratchFolder dir;
  const std::wstring file = dir.file("a.txt", "x");
  // The times must be set before the F_Time object exists, since its constructor reads them.
  set_times(dir.native("a.txt"), 1'000'000'000, 1'100'000'000);
  F_Time times(file.c_str());
  EXPECT_FALSE(times.IsError());
  EXPECT_EQ(times.GetFileName(), file);

  EXPECT_TRUE(times.SetMTime(1'200'000'000));
  EXPECT_EQ(times_of(dir.native("a.txt")), Times(1'000'000'000, 1'200'000'000));
  // The stored times are those read at construction.
  EXPECT_TRUE(times.SetATime(1'300'000'000));
  // Setting the access time also writes back the modification time read at the start, which undoes
  // the 1'200'000'000 set just before. Two single changes on one object therefore do not add up.
  EXPECT_EQ(times_of(dir.native("a.txt")), Times(1'300'000'000, 1'100'000'000));
  EXPECT_TRUE(times.SetMTime(1'400'000'000));
  EXPECT_EQ(times_of(dir.native("a.txt")), Times(1'000'000'000, 1'400'000'000));

  // The static form needs no object and accepts a backslash as the separator.
  EXPECT_TRUE(F_Time::SetMTime((dir.path() + L"\\a.txt").c_str(), 1'500'000'000));
  EXPECT_EQ(times_of(dir.native("a.txt")).second, 1'500'000'000);
}

TEST(F_Time, MissingFileFailsWithItsErrorNumber) {
  ScratchFolder dir;
  F_Time times(dir.path("missing.txt"));
  EXPECT_FALSE(times.IsError());  // nothing is reported until a change fails
  EXPECT_FALSE(times.SetTime(1, 2));
  EXPECT_TRUE(times.IsError());
  EXPECT_FALSE(F_Time::SetMTime(dir.path("missing.txt").c_str(), 5));
  EXPECT_FALSE(F_Time(static_cast<const wchar_t*>(nullptr)).SetTime(1, 2));
}

TEST(ElapseTick, CountsAcrossTheWrapOfTheTickCounter) {
  // The lambda refers to this variable, so assigning to it moves the clock. The source must be
  // installed before the stopwatch is created, which takes its start tick then.
  std::uint32_t now = 0xFFFFFF00u;
  platform::ScopedTickSource clock([&now] { return now; });
  ElapseTick watch;
  EXPECT_EQ(watch.GetElapse(), 0u);
  now = 0x00000100u;
  // Unsigned subtraction wraps as the counter does: 0x100 - 0xFFFFFF00 is 0x200, or 512. Another
  // 2300 make 2812, and whole seconds are cut off, not rounded, to 2.
  EXPECT_EQ(watch.GetElapse(), 0x200u);
  now += 2300;
  EXPECT_EQ(watch.GetElapse(), 2812u);
  EXPECT_EQ(watch.GetElapseSec(), 2u);
  EXPECT_EQ(watch.Reset(), 1);
  now += 999;
  EXPECT_EQ(watch.GetElapseSec(), 0u);
  EXPECT_EQ(watch.GetElapse(), 999u);
}

}  // namespace
