/*
 * Formats times as text and reads them back, with fixed English names whatever the locale.
 * Formatting takes the present second, breaks it down as local or GMT time and passes it through
 * one wcsftime call. Reading has two separate paths: ParseTime tokenizes free-form dates, checks
 * ranges and marks failure with negative fields, while Parse_time assigns words by position and
 * checks nothing. Two small classes follow, one holding a file's times and setting new ones on
 * disk, the other measuring ticks since a stored start.
 */
#include "foundation/time_text.h"

#include "foundation/charset.h"
#include "foundation/file_status.h"
#include "foundation/path.h"
#include "foundation/string_edit.h"
#include "foundation/string_split.h"
#include "platform/char_class.h"
#include "platform/text_codec.h"
#include "platform/tick.h"
#include "platform/time_now.h"

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <array>
#include <cerrno>
#include <cwchar>
#include <optional>
#include <vector>

namespace {

// Parse_time uses the position in this table directly as tm_mon, so the order must stay; the match
// counts case.
constexpr const wchar_t* kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                      L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
constexpr const wchar_t* kWeekdays[] = {L"Sun", L"Mon", L"Tue", L"Wed", L"Thu", L"Fri", L"Sat"};
// Lower case because the parser lowers each word before comparing; the short forms are cut from
// the first three letters.
constexpr const wchar_t* kMonthNames[] = {L"january",   L"february", L"march",    L"april",
                                          L"may",       L"june",     L"july",     L"august",
                                          L"september", L"october",  L"november", L"december"};
constexpr const wchar_t* kWeekdayNames[] = {L"sunday",   L"monday", L"tuesday", L"wednesday",
                                            L"thursday", L"friday", L"saturday"};

// Month and weekday names must not follow whatever locale the GUI sets.
locale_t c_locale() {
  // Created once on first use and kept for the life of the process.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// Gives an empty string when the seconds cannot be broken down into calendar fields.
std::wstring format_time_t(std::int64_t seconds, bool local, const wchar_t* fmt) {
  const auto t = static_cast<time_t>(seconds);
  std::tm broken{};
  if (local) tzset();  // follow a TZ changed since the last call
  if ((local ? localtime_r(&t, &broken) : gmtime_r(&t, &broken)) == nullptr) return {};
  return Time_Format(broken, fmt);
}

// --- The date parser behind ParseTime ----------------------------------------

struct DateTime {
  // The clock fields stay 0 when the text holds a date alone.
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table; callers check it first.
int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap(year) ? 29 : days[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(int year, int month, int day) {
  // Years are counted from March, so a leap day falls at the end; January and February belong to
  // the year before. 1970-01-01 becomes year 1969, era 4, year of era 369, day of year 306: 4 *
  // 146097 + 135080 - 719468 = 0.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t year_of_era = year - era * 400;
  // The fraction gives the days before a month counted from March: 0 for March, 155 / 5 = 31 for
  // April, 308 / 5 = 61 for May.
  const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const std::int64_t day_of_era =
      year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era - 719468;
}

// Returns 1 to 12, leaving 0 to mean that the word is no month.
int month_from_word(const std::wstring& lower) {
  for (int i = 0; i < 12; ++i) {
    const std::wstring full = kMonthNames[i];
    if (lower == full || lower == full.substr(0, 3) || (i == 8 && lower == L"sept")) return i + 1;
  }
  return 0;
}

// Weekdays are accepted and dropped by the parser; they are not compared with the date.
bool is_weekday_word(const std::wstring& lower) {
  for (const wchar_t* name : kWeekdayNames) {
    const std::wstring full = name;
    if (lower == full || lower == full.substr(0, 3)) return true;
  }
  return false;
}

// The digit count includes leading zeros, so "0026" is a year of four digits and not a short one.
struct DateNumber {
  unsigned value;
  std::size_t digits;
};

// Separators are interchangeable and may repeat. Since '-' is one of them, no number is ever
// negative.
bool is_date_separator(wchar_t c) {
  return platform::is_space(c) || c == L',' || c == L'/' || c == L'-' || c == L'.' ||
         c == L'\u5E74' || c == L'\u6708' || c == L'\u65E5';  // 年 月 日
}

// At most nine digits, so that the value fits and a run of digits cannot
// pass for a date.
std::optional<DateNumber> read_number(const std::wstring& text, std::size_t& i) {
  // Leaves i just behind the last digit, which lets the caller look for a colon there.
  DateNumber number{0, 0};
  while (i < text.size() && platform::is_digit(text[i])) {
    if (++number.digits > 9) return std::nullopt;
    number.value = number.value * 10 + static_cast<unsigned>(text[i++] - L'0');
  }
  return number;
}

// A day never exceeds 31, so a larger value or three digits can only be a year.
bool year_like(const DateNumber& n) { return n.digits >= 3 || n.value > 31; }

// Two-digit years pivot at 30: 29 gives 2029, 30 gives 1930.
int full_year(const DateNumber& n) {
  if (n.digits > 2) return static_cast<int>(n.value);
  return static_cast<int>(n.value) + (n.value < 30 ? 2000 : 1900);
}

// First collects up to three plain numbers, one clock, one month name and one AM/PM mark, then
// decides from their number and size which is year, month and day. Anything unknown or repeated
// fails the whole text.
std::optional<DateTime> parse_date_time(const std::wstring& text) {
  std::vector<DateNumber> numbers;
  std::optional<std::array<unsigned, 3>> time;
  int month_name = 0;
  int meridiem = 0;  // 1 AM, 2 PM
  std::size_t i = 0;
  while (i < text.size()) {
    const wchar_t c = text[i];
    if (is_date_separator(c)) {
      ++i;
    } else if (platform::is_digit(c)) {
      const auto number = read_number(text, i);
      if (!number) return std::nullopt;
      // Only a colon directly behind the digits starts a clock; "10 :30" fails, since a lone colon
      // is no separator.
      if (i < text.size() && text[i] == L':') {
        if (time || number->digits > 2) return std::nullopt;
        std::array<unsigned, 3> fields{number->value, 0, 0};
        std::size_t count = 1;
        while (count < 3 && i + 1 < text.size() && text[i] == L':' &&
               platform::is_digit(text[i + 1])) {
          ++i;
          const auto field = read_number(text, i);
          if (!field || field->digits > 2) return std::nullopt;
          fields[count++] = field->value;
        }
        // Rejects "10:" (one field) and "1:2:3:4" or "10:20:" (a colon left over).
        if (count < 2 || (i < text.size() && text[i] == L':')) return std::nullopt;
        time = fields;
      } else {
        if (numbers.size() == 3) return std::nullopt;
        numbers.push_back(*number);
      }
    } else if (platform::is_alpha(c)) {
      std::wstring word;
      while (i < text.size() && platform::is_alpha(text[i])) word += platform::to_lower(text[i++]);
      if (const int month = month_from_word(word)) {
        if (month_name != 0) return std::nullopt;
        month_name = month;
      } else if (word == L"am" || word == L"pm") {
        if (meridiem != 0) return std::nullopt;
        meridiem = word == L"am" ? 1 : 2;
      } else if (!is_weekday_word(word)) {
        return std::nullopt;
      }
    } else {
      return std::nullopt;
    }
  }

  DateTime result;
  if (month_name != 0) {
    if (numbers.size() != 2) return std::nullopt;
    // "2026 Dec 15" has its year first; in "Dec 15 26" the 15 is not year-like, so 26 becomes
    // 2026.
    const bool year_first = year_like(numbers[0]);
    result.year = full_year(numbers[year_first ? 0 : 1]);
    result.day = static_cast<int>(numbers[year_first ? 1 : 0].value);
    result.month = month_name;
  } else if (numbers.size() == 3) {
    const DateNumber a = numbers[0], b = numbers[1], c = numbers[2];
    // The first number picks the order: 2026/12/15 is year first, 15/12/2026 day first because 15
    // cannot be a month, and 05/06/2026 month first, May 6.
    if (year_like(a)) {
      result = {full_year(a), static_cast<int>(b.value), static_cast<int>(c.value)};
    } else if (a.value > 12) {
      result = {full_year(c), static_cast<int>(b.value), static_cast<int>(a.value)};
    } else {
      result = {full_year(c), static_cast<int>(a.value), static_cast<int>(b.value)};
    }
  } else if (numbers.empty() && time) {
    result = {1899, 12, 30};  // the day a bare time falls on
  } else {
    return std::nullopt;
  }
  // The month test must precede days_in_month, which would otherwise index outside its table.
  if (result.year < 100 || result.year > 9999 || result.month < 1 || result.month > 12 ||
      result.day < 1 || result.day > days_in_month(result.year, result.month)) {
    return std::nullopt;
  }

  if (meridiem != 0 && !time) return std::nullopt;
  if (time) {
    auto [hour, minute, second] = *time;
    if (meridiem != 0) {
      if (hour < 1 || hour > 12) return std::nullopt;
      // 12 AM becomes 0 and 12 PM stays 12, while 1 PM becomes 13.
      hour = hour % 12 + (meridiem == 2 ? 12 : 0);
    }
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
    result.hour = static_cast<int>(hour);
    result.minute = static_cast<int>(minute);
    result.second = static_cast<int>(second);
  }
  return result;
}

// --- Parse_time --------------------------------------------------------------

int index_of(const wchar_t* const* names, int count, const std::wstring& name) {
  // A name that is not in the table gives 0, the same as the first entry.
  for (int i = 0; i < count; ++i) {
    if (name == names[i]) return i;
  }
  return 0;
}

// Reads leading digits only, so "15," gives 15 and text without digits gives 0; 65537 wraps to 1.
int low_16_bits(const std::wstring& text) {
  return static_cast<int>(std::wcstoul(text.c_str(), nullptr, 10) & 0xFFFFu);
}

// A part that is absent leaves its output string as it was.
void read_clock(const std::wstring& text, std::wstring& hour, std::wstring& minute,
                std::wstring& second) {
  const std::vector<std::wstring> parts = String_Split(text, L':');
  if (parts.size() > 0) hour = parts[0];
  if (parts.size() > 1) minute = parts[1];
  if (parts.size() > 2) second = parts[2];
}

// The system's path for a name that may carry backslashes.
std::string native_path(const std::wstring& path) {
  return platform::to_utf8(path.find(L'\\') == std::wstring::npos ? path
                                                                  : Path_Normalize(path, L'/'));
}

}  // namespace

// A null format gives an empty string, and so does a result too long for the buffer, because
// wcsftime then reports length 0.
std::wstring Time_Format(const std::tm& stm, const wchar_t* fmt) {
  if (fmt == nullptr) return {};
  std::array<wchar_t, 256> buffer{};
  // One less than the buffer, as the suite always passed: 254 characters fit.
  const std::size_t length = wcsftime_l(buffer.data(), 255, fmt, &stm, c_locale());
  return std::wstring(buffer.data(), length);
}

std::wstring Now_Format(const wchar_t* fmt) {
  return format_time_t(platform::time_now(), true, fmt);
}

std::wstring Now_FormatGMT(const wchar_t* fmt) {
  return format_time_t(platform::time_now(), false, fmt);
}

// The format argument is ignored. On failure tm_mday is -1, which no parsed date can produce.
std::tm ParseTime(const wchar_t* dtStr, const wchar_t* /*p_fmt*/) {
  std::wstring text = String_TrimRight(To_tstring(dtStr), 0);
  const std::vector<std::wstring> words = String_SplitSpace(text.c_str(), L" \t\r\n");
  // Five words are taken as weekday, month, day, clock and year. At least 8 characters are needed
  // so that dropping the first 4 still leaves 4 for the year.
  if (words.size() == 5 && text.size() >= 8) {
    // "Tue Dec 15 23:10:18 2026" -> "2026 Dec 15 23:10:18 "
    const std::wstring rest = text.substr(4);
    text = rest.substr(rest.size() - 4) + L" " + rest.substr(0, rest.size() - 4);
  }
  std::tm result{};
  const std::optional<DateTime> parsed = parse_date_time(text);
  if (!parsed) {
    // These are the values that fields of -1 would give after the usual offsets: month -1 - 1 =
    // -2, year -1 - 1900 = -1901.
    result.tm_sec = result.tm_min = result.tm_hour = result.tm_mday = -1;
    result.tm_mon = result.tm_wday = result.tm_yday = -2;
    result.tm_year = -1901;
    return result;
  }
  result.tm_sec = parsed->second;
  result.tm_min = parsed->minute;
  result.tm_hour = parsed->hour;
  result.tm_mday = parsed->day;
  result.tm_mon = parsed->month - 1;
  result.tm_year = parsed->year - 1900;
  const std::int64_t days = days_from_civil(parsed->year, parsed->month, parsed->day);
  // The second modulo keeps days before 1970 in range: 1899-12-30 is day -25569, whose remainder
  // of -1 becomes 6, Saturday.
  result.tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7);  // 1970-01-01 was a Thursday
  result.tm_yday = static_cast<int>(days - days_from_civil(parsed->year, 1, 1));
  return result;
}

// Fields the text does not supply stay 0. "Tue Dec 15 23:10:18 2026" gives tm_wday 2, tm_mon 11,
// tm_mday 15 and tm_year 126; tm_yday is not computed.
std::tm Parse_time(const wchar_t* dtStr, const wchar_t* p_fmt) {
  std::wstring pattern = To_tstring(p_fmt);
  std::tm result{};
  const std::vector<std::wstring> words = String_SplitSpace(To_tstring(dtStr).c_str(), L" \t\r\n");
  // The shape of the text outranks the given pattern; otherwise "23:10:18" passed with "%b %d %Y"
  // would be taken as a month.
  if (words.size() == 1 && String_Split(words[0], L':').size() == 3) {
    pattern = L"%H:%M:%S";
  } else if (words.size() == 3) {
    pattern = L"%b %d %Y";
  }

  std::wstring weekday, month, day, clock, year, hour, minute, second;
  // An index past the last word gives an empty string, which leaves the matching field unset
  // below.
  const auto word = [&words](std::size_t i) {
    return i < words.size() ? words[i] : std::wstring();
  };
  if (words.size() == 3 || pattern == L"%b %d %Y") {
    month = word(0);
    day = word(1);
    year = word(2);
  } else if (words.size() == 5 || pattern == L"%a %b %d %H:%M:%S %Y") {
    weekday = word(0);
    month = word(1);
    day = word(2);
    clock = word(3);
    year = word(4);
    read_clock(clock, hour, minute, second);
  } else if (words.size() == 1) {
    read_clock(words[0], hour, minute, second);
  }

  if (!hour.empty()) result.tm_hour = low_16_bits(hour);
  if (!minute.empty()) result.tm_min = low_16_bits(minute);
  if (!second.empty()) result.tm_sec = low_16_bits(second);
  if (!day.empty()) result.tm_mday = low_16_bits(day);
  if (!year.empty()) result.tm_year = low_16_bits(year) - 1900;
  if (!month.empty()) result.tm_mon = index_of(kMonths, 12, month);
  if (!weekday.empty()) result.tm_wday = index_of(kWeekdays, 7, weekday);
  return result;
}

// The times are read once here; SetTime changes the file but not these members.
F_Time::F_Time(const wchar_t* fileName) : FileName(To_tstring(fileName)) {
  const F_Stat status(FileName);
  ATime = status.GetATime();
  MTime = status.GetMTime();
}

// Whole seconds only, access time first as utimensat expects. ErrNo is written only on failure, so
// check the return value before reading it.
bool F_Time::SetTime(std::int64_t at, std::int64_t mt) {
  const timespec times[2] = {{static_cast<time_t>(at), 0}, {static_cast<time_t>(mt), 0}};
  if (::utimensat(AT_FDCWD, native_path(FileName).c_str(), times, 0) != 0) {
    ErrNo = errno;
    return false;
  }
  return true;
}

ElapseTick::ElapseTick() : startTick(platform::tick_count()) {}

// The result is 32 bits wide and so counts modulo 2^32: a start of 0xFFFFFFF0 and a present tick
// of 0x10 give 0x20.
std::uint32_t ElapseTick::GetElapse() const { return platform::tick_count() - startTick; }

int ElapseTick::Reset() {
  startTick = platform::tick_count();
  return 1;
}
