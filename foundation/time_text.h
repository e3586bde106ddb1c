// The current or a given time as text in a wcsftime pattern, date texts read
// back into a broken-down time, a file's access and modification times, and
// a millisecond stopwatch. Month and weekday names are those of the C locale
// whatever locale the user interface sets.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// The current local (UTC) time in `fmt`; empty when the time cannot be
// converted or the text is empty or longer than 254 characters.
std::wstring Now_Format(const wchar_t* fmt);
std::wstring Now_FormatGMT(const wchar_t* fmt);
// `stm` in `fmt`, at most 254 characters; empty when longer.
std::wstring Time_Format(const std::tm& stm, const wchar_t* fmt);

// A date and time in the forms people and programs write: numeric dates
// (year first, or month/day/year), English month names in any order with day
// and year, weekday names, and a time with an optional AM or PM. A text of
// five words, the C library's "Tue Dec 15 23:10:18 2026", is read with the
// year moved in front. A time alone falls on 1899-12-30, a date alone at
// 00:00:00. A text that is no date gives -1 in seconds, minutes, hours and
// day, -2 in month, weekday and day of year, and -1901 in year. p_fmt is not
// used.
std::tm ParseTime(const wchar_t* dtStr, const wchar_t* p_fmt = nullptr);
// Exactly three forms, chosen by the number of words or by p_fmt:
// "%H:%M:%S", "%b %d %Y" and "%a %b %d %H:%M:%S %Y"; month and weekday names
// are compared with case. Fields not found stay 0.
std::tm Parse_time(const wchar_t* dtStr, const wchar_t* p_fmt = nullptr);

// A file's access and modification times (seconds since 1970, UTC) as they
// were when the object was made, and the means to set them.
class F_Time {
 public:
  // A missing file gives 0 for both; a later SetTime then fails.
  explicit F_Time(const wchar_t* fileName);
  explicit F_Time(const std::wstring& fileName) : F_Time(fileName.c_str()) {}

  bool IsError() const { return ErrNo != 0; }
  std::wstring GetFileName() const { return FileName; }
  // On failure keeps errno in ErrNo and returns false.
  bool SetTime(std::int64_t at, std::int64_t mt);
  // The other time is the one read at construction, not one set since.
  bool SetATime(std::int64_t tim_v) { return SetTime(tim_v, MTime); }
  bool SetMTime(std::int64_t tim_v) { return SetTime(ATime, tim_v); }
  static bool SetMTime(const wchar_t* fileName, std::int64_t tim_v) {
    return F_Time(fileName).SetMTime(tim_v);
  }

 private:
  std::int64_t ATime = 0;
  std::int64_t MTime = 0;
  std::wstring FileName;
  std::int32_t ErrNo = 0;
};

// Milliseconds since construction or the last Reset, read from the 32-bit
// tick count and right across its wrap (for less than 49.7 days).
class ElapseTick {
 public:
  ElapseTick();
  std::uint32_t GetElapse() const;
  std::uint32_t GetElapseSec() const { return GetElapse() / 1000; }
  int Reset();

 private:
  std::uint32_t startTick;
};
