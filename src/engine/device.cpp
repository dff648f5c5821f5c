/*
 * Converts between local calendar dates and seconds since 1970 with integer arithmetic, reads and
 * writes ISO date text, and supplies the system clocks, random numbers and the system language.
 * The calendar work rests on two inverse day-count functions. FromCivil turns its parts into one
 * count of seconds and FromEpoch breaks that down again, so the fields and epoch of a result
 * agree. Time zones enter only in LocalNow, which asks the system for local time.
 */
#include "device.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace racer {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// C++ division truncates towards zero, so one is taken off when there is a remainder and the signs
// differ. FloorDiv(-1, 86400) is -1 and the matching FloorMod is 86399, which puts the second
// before 1970 at the end of the previous day.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

// Days since 1970-01-01 in the proleptic Gregorian calendar, counted in
// 400-year eras (146097 days) that start on 1 March so the leap day ends the
// year. Linear in d, so day 32 of January is 1 February.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as the last months of the year before, as the shifted year starts
  // in March.
  y -= m <= 2;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;                                 // [0, 399]
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;  // [0, 365] for valid d
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;         // [0, 146096]
  // 719468 is the distance from 0000-03-01 to 1970-01-01. For 1970-01-01 itself, y is 1969, era 4,
  // yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil. Day 0 gives doe 135080, yoe 369, doy 306 and mp 10, which is January,
// and the final step adds the year back for 1970.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12, as it indexes the table; ParseIso tests the month before it calls this.
int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `digits` decimal digits at `pos`.
bool ReadNumber(const std::string& s, size_t& pos, int digits, int& out) {
  if (pos + digits > s.size()) return false;
  int v = 0;
  for (int i = 0; i < digits; ++i) {
    char c = s[pos + i];
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // pos and out change only once all the digits have been read, so a failed read leaves both
  // untouched.
  pos += digits;
  out = v;
  return true;
}

bool Expect(const std::string& s, size_t& pos, char c) {
  if (pos >= s.size() || s[pos] != c) return false;
  ++pos;
  return true;
}

bool IsCLocale(const std::string& v) { return v == "C" || v == "POSIX" || v.rfind("C.", 0) == 0; }

}  // namespace

// Milliseconds outside 0 to 999 carry into the seconds. FromEpoch(0, -1) becomes 1969-12-31
// 23:59:59 with millisecond 999.
DateTime DateTime::FromEpoch(int64_t localSeconds, int ms) {
  localSeconds += FloorDiv(ms, 1000);
  DateTime t;
  t.epoch = localSeconds;
  t.millisecond = static_cast<int>(FloorMod(ms, 1000));
  const int64_t days = FloorDiv(localSeconds, kSecondsPerDay);
  const int64_t secs = localSeconds - days * kSecondsPerDay;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(secs / 3600);
  t.minute = static_cast<int>(secs / 60 % 60);
  t.second = static_cast<int>(secs % 60);
  return t;
}

DateTime DateTime::FromCivil(int y, int mo, int d, int h, int mi, int s) {
  // Out-of-range parts carry over (month 13 is January of the next year), so
  // callers can step by days or months with plain arithmetic.
  int64_t year = y + FloorDiv(mo - 1, 12);
  // Only the month needs wrapping, because days and smaller parts simply add up. Month 14 of 2026
  // becomes February 2027, and 31 February 2026 comes out as 3 March.
  int64_t month = FloorMod(mo - 1, 12) + 1;
  int64_t epoch = DaysFromCivil(year, month, d) * kSecondsPerDay + int64_t{h} * 3600 + int64_t{mi} * 60 + s;
  return FromEpoch(epoch);
}

// Takes a date alone, or a date with hours and minutes and optionally seconds and a fraction. out
// is written only on success.
bool DateTime::ParseIso(const std::string& text, DateTime& out) {
  size_t pos = 0;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  if (!ReadNumber(text, pos, 4, y) || !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, mo) ||
      !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, d))
    return false;
  if (pos < text.size()) {
    if (text[pos] != 'T' && text[pos] != ' ') return false;
    ++pos;
    if (!ReadNumber(text, pos, 2, h) || !Expect(text, pos, ':') || !ReadNumber(text, pos, 2, mi)) return false;
    if (pos < text.size()) {
      if (!Expect(text, pos, ':') || !ReadNumber(text, pos, 2, s)) return false;
      // Fractional seconds as other tools write them; kept to milliseconds.
      if (pos < text.size() && text[pos] == '.') {
        ++pos;
        int digits = 0, scale = 100;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
          // The digits weigh 100, 10 and 1, so ".25" gives 250. After the third the scale is 0,
          // and further digits are read but dropped without rounding.
          if (scale > 0) ms += (text[pos] - '0') * scale;
          scale /= 10;
          ++pos;
          ++digits;
        }
        if (digits == 0) return false;
      }
    }
  }
  // Anything left over, such as a "Z" or a zone offset, makes the text unreadable.
  if (pos != text.size()) return false;
  // The time parts need no lower bound because ReadNumber accepts no sign. Hour 24 and second 60
  // are refused rather than carried over.
  if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || s > 59) return false;
  out = FromCivil(y, mo, d, h, mi, s);
  out.millisecond = ms;
  return true;
}

std::string DateTime::Iso() const {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

std::string DateTime::ShortDate() const {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
  return buf;
}

// Works from the date fields, not epoch. Day 0 gives 4, Thursday, and the floored remainder keeps
// earlier dates in 0 to 6: 1969-12-31 is day -1 and gives 3.
int DateTime::DayOfWeek() const {
  // 1970-01-01 was a Thursday.
  return static_cast<int>(FloorMod(DaysFromCivil(year, month, day) + 4, 7));
}

double SystemClock::Monotonic() {
  using namespace std::chrono;
  // steady_clock never runs backwards when the wall clock is adjusted, so differences stay usable
  // as elapsed time.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

DateTime SystemClock::LocalNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  const std::time_t t = static_cast<std::time_t>(FloorDiv(ms, 1000));
  std::tm local{};
  // If the conversion to local time fails, the unshifted UTC time is returned instead.
  if (!localtime_r(&t, &local)) return DateTime::FromEpoch(t, static_cast<int>(FloorMod(ms, 1000)));
  // tm counts years from 1900 and months from 0. Going through FromCivil makes epoch count local
  // calendar seconds, not UTC ones.
  DateTime out = DateTime::FromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                     local.tm_min, local.tm_sec);
  out.millisecond = static_cast<int>(FloorMod(ms, 1000));
  return out;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty or reversed range returns the minimum without drawing, so the generator's sequence
  // does not move on.
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
}

float Random::Range(float minInclusive, float maxInclusive) {
  // 53 random bits over 2^53 - 1 reach both ends, unlike uniform_real_distribution.
  const double u = static_cast<double>(gen_() >> 11) / static_cast<double>((uint64_t{1} << 53) - 1);
  const double v = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * u;
  const float lo = std::min(minInclusive, maxInclusive), hi = std::max(minInclusive, maxInclusive);
  // Rounding to float could step just past an end, so the result is clamped. The ends are ordered
  // first because the arguments may come reversed.
  return std::clamp(static_cast<float>(v), lo, hi);
}

std::string SystemLanguageFromEnvironment() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    // The first variable that is set and not empty decides. A plain C locale there means "en", and
    // LANGUAGE is then not consulted.
    if (v && v[0]) return IsCLocale(v) ? "en" : v;
  }
  // LANGUAGE is a priority list: "zh_CN:en".
  if (const char* v = std::getenv("LANGUAGE")) {
    std::string first(v);
    first = first.substr(0, first.find(':'));
    if (!first.empty() && !IsCLocale(first)) return first;
  }
  return "en";
}

// Platforms spell the system language in many ways: "zh_CN.UTF-8",
// "zh-Hant-TW", "zh_TW", "zh:en_US", "Chinese", "ChineseTraditional",
// "Chinese (Simplified)_China.936", ISO 639-2 "zho"/"chi". All are Chinese.
bool IsChineseSystemLanguage(const std::string& platformSpelling) {
  std::string s;
  // tolower needs a value in unsigned char range, and bytes above 127 may be negative as plain
  // char.
  for (char ch : platformSpelling) s += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  size_t start = s.find_first_not_of(" \t");
  if (start == std::string::npos) return false;
  s.erase(0, start);
  if (s.rfind("chinese", 0) == 0) return true;
  size_t end = s.find_first_of("_-.@: ");
  // Comparing the whole first part, not a prefix, makes "zh_CN.UTF-8" match as "zh" while a longer
  // code such as "zha" does not.
  std::string tag = s.substr(0, end);
  static const char* const kChinese[] = {"zh", "zho", "chi", "cmn", "yue"};
  return std::any_of(std::begin(kChinese), std::end(kChinese), [&](const char* c) { return tag == c; });
}

}  // namespace racer
