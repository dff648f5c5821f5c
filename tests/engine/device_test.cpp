/*
 * Checks calendar arithmetic, the system clock, random ranges and the choice of system language.
 * The date tests convert between civil parts, a count of seconds from 1970 and ISO text, and
 * compare the results with fixed values and with the C library. That count is in local seconds
 * without a zone, which is why the clock test adds the zone offset to the Unix time before
 * comparing. The random tests use fixed seeds, so their runs repeat. The last test rewrites the
 * process's language variables and has to put them back for whatever runs after it.
 */
#include "engine/device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>
#include <vector>

namespace racer {
namespace {

// Weekdays count from Sunday as 0, so Thursday, 1 January 1970, is 4. The rows cover the century
// rule in both directions: 1600 and 2000 have a 29 February, 1900 and 2100 do not.
TEST(DateTimeTest, CivilDatesMatchKnownEpochs) {
  struct Case {
    int y, mo, d, h, mi, s;
    int64_t epoch;
    int weekday;
  };
  const Case cases[] = {
      {1970, 1, 1, 0, 0, 0, 0, 4},
      {1969, 12, 31, 23, 59, 59, -1, 3},
      {2000, 2, 29, 0, 0, 0, 951782400, 2},
      {2024, 2, 29, 12, 30, 15, 1709164800 + 45015, 4},
      {2100, 3, 1, 0, 0, 0, 4107542400, 1},  // 2100 is not a leap year
      {1900, 3, 1, 0, 0, 0, -2203891200, 4},
      {1600, 2, 29, 0, 0, 0, -11670998400, 2},
      {2026, 12, 23, 10, 0, 0, 1797984000 + 36000, 3},
  };
  for (const auto& c : cases) {
    DateTime t = DateTime::FromCivil(c.y, c.mo, c.d, c.h, c.mi, c.s);
    SCOPED_TRACE(t.Iso());
    EXPECT_EQ(t.epoch, c.epoch);
    EXPECT_EQ(t.DayOfWeek(), c.weekday);
    // The way back has to round down for times before 1970: epoch -1 is the last second of 31
    // December 1969, not second -1 of 1 January.
    DateTime back = DateTime::FromEpoch(c.epoch);
    EXPECT_EQ((std::vector<int>{back.year, back.month, back.day, back.hour, back.minute, back.second}),
              (std::vector<int>{c.y, c.mo, c.d, c.h, c.mi, c.s}));
  }
}

// Every day over eight centuries, checked against the C library's own
// UTC calendar (local seconds here have no zone, so UTC is the same count).
TEST(DateTimeTest, EveryDayAgreesWithTheCLibrary) {
  // Both dates are midnights, so the division is exact, for the negative count of 1600 as well.
  const int64_t first = DateTime::FromCivil(1600, 1, 1).epoch / 86400;
  const int64_t last = DateTime::FromCivil(2400, 12, 31).epoch / 86400;
  int failures = 0;
  // Gives up after five bad days, since one error in the calendar rule could otherwise report many
  // thousands.
  for (int64_t day = first; day <= last && failures < 5; ++day) {
    const std::time_t t = static_cast<std::time_t>(day * 86400 + 45296);  // 12:34:56
    std::tm ref{};
    gmtime_r(&t, &ref);
    DateTime d = DateTime::FromEpoch(day * 86400 + 45296);
    // The C library counts years from 1900 and months from 0, hence the two offsets. The last
    // condition turns the same parts back into seconds, so each day is checked in both directions.
    if (d.year != ref.tm_year + 1900 || d.month != ref.tm_mon + 1 || d.day != ref.tm_mday || d.hour != 12 ||
        d.minute != 34 || d.second != 56 || d.DayOfWeek() != ref.tm_wday ||
        DateTime::FromCivil(d.year, d.month, d.day, 12, 34, 56).epoch != day * 86400 + 45296) {
      ADD_FAILURE() << "day " << day << ": got " << d.Iso();
      ++failures;
    }
  }
}

TEST(DateTimeTest, OutOfRangePartsCarryOver) {
  struct Case {
    DateTime got;
    const char* want;
  };
  // Parts outside their range move the date on or back instead of failing. Month 0 is December of
  // the year before, day 0 is the last day of the month before (29 February in 2024, 28 in 2023),
  // and hour 48 on 28 February 2026 lands on 2 March.
  const Case cases[] = {
      {DateTime::FromCivil(2026, 12, 32), "2027-01-01T00:00:00"},
      {DateTime::FromCivil(2026, 13, 1), "2027-01-01T00:00:00"},
      {DateTime::FromCivil(2026, 0, 1), "2025-12-01T00:00:00"},
      {DateTime::FromCivil(2024, 3, 0), "2024-02-29T00:00:00"},
      {DateTime::FromCivil(2023, 3, 0), "2023-02-28T00:00:00"},
      {DateTime::FromCivil(2026, 1, 1, 0, 0, -1), "2025-12-31T23:59:59"},
      {DateTime::FromCivil(2026, 12, 31, 23, 59, 60), "2027-01-01T00:00:00"},
      {DateTime::FromCivil(2026, 2, 28, 48), "2026-03-02T00:00:00"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got.Iso(), c.want);

  // Milliseconds carry into the seconds: 1500 adds one second to 10 and leaves 500. A negative
  // value borrows, so -1 at epoch 0 gives the second before and 999, which keeps the millisecond
  // part from going negative.
  DateTime t = DateTime::FromEpoch(10, 1500);
  EXPECT_EQ(t.epoch, 11);
  EXPECT_EQ(t.millisecond, 500);
  t = DateTime::FromEpoch(0, -1);
  EXPECT_EQ(t.Iso(), "1969-12-31T23:59:59");
  EXPECT_EQ(t.millisecond, 999);
}

TEST(DateTimeTest, FormatsAndDate) {
  DateTime t = DateTime::FromCivil(5, 1, 2, 3, 4, 5);
  EXPECT_EQ(t.Iso(), "0005-01-02T03:04:05");
  EXPECT_EQ(t.ShortDate(), "0005-01-02");
  DateTime evening = DateTime::FromCivil(2026, 12, 23, 22, 15, 0);
  EXPECT_EQ(evening.Date().Iso(), "2026-12-23T00:00:00");
  // Date drops the time of day, here 22:15 or 80100 s, and stays in the same local count.
  EXPECT_EQ(evening.Date().epoch, evening.epoch - (22 * 3600 + 15 * 60));
}

TEST(DateTimeTest, ParseIsoReadsWhatIsoWrites) {
  struct Case {
    const char* text;
    const char* iso;
    int ms;
  };
  // A time may leave out its seconds, or be missing altogether, which means midnight. Digits after
  // the point are a decimal fraction, so .25 is 250 ms, and those beyond the third are cut off,
  // not rounded: .1239 gives 123.
  const Case good[] = {
      {"2026-12-23T10:00:00", "2026-12-23T10:00:00", 0},
      {"2026-12-23T10:07", "2026-12-23T10:07:00", 0},
      {"2026-12-23 10:07:09", "2026-12-23T10:07:09", 0},
      {"2024-02-29T23:59:59", "2024-02-29T23:59:59", 0},
      {"2000-02-29T00:00:00", "2000-02-29T00:00:00", 0},
      {"2026-12-23", "2026-12-23T00:00:00", 0},
      {"2026-12-23T10:00:00.25", "2026-12-23T10:00:00", 250},
      {"2026-12-23T10:00:00.1239", "2026-12-23T10:00:00", 123},
  };
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    DateTime t;
    ASSERT_TRUE(DateTime::ParseIso(c.text, t));
    EXPECT_EQ(t.Iso(), c.iso);
    EXPECT_EQ(t.millisecond, c.ms);
    // Iso leaves out the milliseconds, so the second parse can only be held to the same whole
    // second.
    DateTime again;
    ASSERT_TRUE(DateTime::ParseIso(t.Iso(), again));
    EXPECT_EQ(again.epoch, t.epoch);
  }
}

// Parsing is stricter than FromCivil: a month 13 or a 29 February 2100 is refused, not carried
// over. Zone suffixes, surrounding spaces and missing leading zeros are refused as well.
TEST(DateTimeTest, ParseIsoRejectsBadInputAndLeavesTheOutputAlone) {
  const char* bad[] = {
      "", "2026", "2026-12", "2026-13-01T00:00:00", "2026-00-10T00:00:00", "2026-12-00T00:00:00",
      "2026-02-29T00:00:00", "2100-02-29T00:00:00", "2026-04-31T00:00:00", "2026-12-23T24:00:00",
      "2026-12-23T10:60:00", "2026-12-23T10:00:60", "2026-1-02T10:00:00", "2026-12-23T10",
      "2026-12-23T10:00:", "2026-12-23T10:00:00Z", "2026-12-23T10:00:00+01:00", "2026-12-23T10:00:00.",
      " 2026-12-23T10:00:00", "2026-12-23T10:00:00 ", "2026/12/23", "20261223T100000", "abcd-ef-ghT10:00:00",
      "-026-12-23T10:00:00", "2026-12-23X10:00:00",
  };
  // A recognisable date, so that even a partial write by a failed parse would show.
  const DateTime sentinel = DateTime::FromCivil(1999, 9, 9, 9, 9, 9);
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    DateTime t = sentinel;
    EXPECT_FALSE(DateTime::ParseIso(text, t));
    EXPECT_EQ(t.Iso(), sentinel.Iso());
  }
  DateTime t;
  // The explicit length keeps the zero byte inside the string. A parser that stopped there would
  // see only 2026-12-23, which is valid on its own.
  EXPECT_FALSE(DateTime::ParseIso(std::string("2026-12-23\0T10:00:00", 19), t));
}

TEST(SystemClockTest, LocalNowIsTheLocalCalendar) {
  SystemClock clock;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is the zone's offset in seconds east of UTC, summer time included.
  const int64_t expected = static_cast<int64_t>(now) + local.tm_gmtoff;
  DateTime t = clock.LocalNow();
  // The clock is read twice, a moment apart, so the two values may differ by a second.
  EXPECT_NEAR(static_cast<double>(t.epoch), static_cast<double>(expected), 2.0);
  EXPECT_EQ(DateTime::FromEpoch(t.epoch).Iso(), t.Iso());

  const double a = clock.Monotonic(), b = clock.Monotonic();
  EXPECT_LE(a, b);
}

// The integer range leaves out its maximum, so -2 to 3 yields five values, and 2000 draws are
// ample to meet each of them. An empty or reversed range returns the first argument: 5 for both
// (5, 5) and (5, 1).
TEST(RandomTest, IntegerRangeExcludesMaxAndCoversTheRest) {
  Random r(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 1), 5);
  EXPECT_EQ(r.Range(7, 8), 7);
}

// Float arguments select another overload, in which the upper end is allowed too.
TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
  Random r(7);
  for (int i = 0; i < 5000; ++i) {
    float v = r.Range(-1.5f, 2.5f);
    ASSERT_GE(v, -1.5f);
    ASSERT_LE(v, 2.5f);
    float u = r.Value();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
  }
  EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);

  // Equal seeds must give equal sequences.
  Random a(99), b(99);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

// Case does not matter, and the language may be followed by a region, script or encoding. Starting
// with "zh" is not enough: "zha" and "zhx" are refused, while the three-letter "zho" and "chi" are
// accepted.
TEST(SystemLanguageTest, ChineseForEveryChineseSpellingOfTheSystemLanguage) {
  for (const char* s : {"zh", "zh_CN.UTF-8", "zh-Hans", "zh-Hant", "zh-Hant-TW", "zh_TW.Big5", "zh-HK", "ZH_cn",
                        "zh:en_US", "Chinese", "ChineseSimplified", "ChineseTraditional",
                        "Chinese (Simplified)_China.936", "zho", "chi"})
    EXPECT_TRUE(IsChineseSystemLanguage(s)) << s;
  for (const char* s : {"", "C", "C.UTF-8", "POSIX", "en_US.UTF-8", "fr_FR", "ja_JP", "zu_ZA", "zha", "zhx", "hz"})
    EXPECT_FALSE(IsChineseSystemLanguage(s)) << s;
}

TEST(SystemLanguageTest, ReadsTheEnvironmentInOrder) {
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
  // An optional keeps a variable that was unset apart from one that was set to an empty string, so
  // each can be restored as it was.
  std::optional<std::string> saved[4];
  // The text is copied because later setenv calls may invalidate the pointer that getenv returned.
  for (int i = 0; i < 4; ++i)
    if (const char* v = std::getenv(names[i])) saved[i] = v;

  struct Case {
    const char* values[4];  // LC_ALL, LC_MESSAGES, LANG, LANGUAGE; null = unset
    const char* want;
  };
  // The first variable that is set and not empty decides. C and POSIX mean English and also end
  // the search, so POSIX in LC_ALL gives "en" despite the fr_FR in LANG. LANGUAGE is a list
  // separated by colons of which only the first entry counts: "zh-Hant:en" gives "zh-Hant", and
  // ":fr" with its empty first entry gives "en".
  const Case cases[] = {
      {{"fr_FR.UTF-8", "de_DE", "es_ES", "it"}, "fr_FR.UTF-8"},
      {{"", "zh_CN.UTF-8", "en_US.UTF-8", nullptr}, "zh_CN.UTF-8"},
      {{nullptr, nullptr, "zh_TW.UTF-8", "fr"}, "zh_TW.UTF-8"},
      {{nullptr, nullptr, "", "zh-Hant:en"}, "zh-Hant"},
      {{nullptr, nullptr, nullptr, "ja"}, "ja"},
      {{nullptr, nullptr, "C", nullptr}, "en"},
      {{nullptr, nullptr, "C.UTF-8", nullptr}, "en"},
      {{"POSIX", nullptr, "fr_FR", nullptr}, "en"},
      {{nullptr, nullptr, nullptr, ":fr"}, "en"},
      {{nullptr, nullptr, nullptr, nullptr}, "en"},
  };
  for (const auto& c : cases) {
    // Every variable is either set or removed for each case, so nothing is left over from the case
    // before or from the machine running the test.
    for (int i = 0; i < 4; ++i) {
      if (c.values[i]) setenv(names[i], c.values[i], 1);
      else unsetenv(names[i]);
    }
    EXPECT_EQ(SystemLanguageFromEnvironment(), c.want) << "case expecting " << c.want;
  }

  // The checks above are EXPECTs, which do not leave the function on failure, so this restore is
  // reached even when a case fails.
  for (int i = 0; i < 4; ++i) {
    if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
    else unsetenv(names[i]);
  }
}

}  // namespace
}  // namespace racer
