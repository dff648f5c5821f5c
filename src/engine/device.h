// Device services: clocks, local date and time, language, randomness.
#pragma once
#include <cstdint>
#include <random>
#include <string>

namespace racer {

// Local wall-clock time, broken down. `epoch` counts seconds since
// 1970-01-01 00:00:00 of the local calendar (no time-zone shifts).
struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int millisecond = 0;
  int64_t epoch = 0;

  static DateTime FromEpoch(int64_t localSeconds, int ms = 0);
  static DateTime FromCivil(int y, int mo, int d, int h = 0, int mi = 0, int s = 0);
  // "2026-12-23T10:00:00" (seconds optional); false when unreadable.
  static bool ParseIso(const std::string& text, DateTime& out);
  std::string Iso() const;          // "2026-12-23T10:00:00"
  std::string ShortDate() const;    // "2026-12-23"
  DateTime Date() const { return FromCivil(year, month, day); }
  int DayOfWeek() const;            // 0 = Sunday
  bool operator==(const DateTime& o) const { return epoch == o.epoch && millisecond == o.millisecond; }
};

// The one source of every clock. Tests and automation use the manual one.
class ClockSource {
 public:
  virtual ~ClockSource() = default;
  virtual double Monotonic() = 0;  // seconds, only differences matter
  virtual DateTime LocalNow() = 0;
};

class SystemClock : public ClockSource {
 public:
  double Monotonic() override;
  DateTime LocalNow() override;
};

// Advances only when told: frames in automation move it by --dt.
class ManualClock : public ClockSource {
 public:
  explicit ManualClock(DateTime start = DateTime::FromCivil(2026, 1, 1, 10, 0, 0)) : wallMs_(start.epoch * 1000) {}
  double Monotonic() override { return mono_; }
  DateTime LocalNow() override { return DateTime::FromEpoch(wallMs_ / 1000, static_cast<int>(wallMs_ % 1000)); }
  void Advance(double seconds) {
    mono_ += seconds;
    carry_ += seconds * 1000.0;
    auto whole = static_cast<int64_t>(carry_);
    wallMs_ += whole;
    carry_ -= static_cast<double>(whole);
  }
  void SetWall(DateTime t) { wallMs_ = t.epoch * 1000 + t.millisecond; carry_ = 0; }
  void AddWall(double seconds) { wallMs_ += static_cast<int64_t>(seconds * 1000.0); }

 private:
  double mono_ = 0;
  int64_t wallMs_;
  double carry_ = 0;
};

// All game randomness: integer ranges include min and exclude max.
class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void Seed(uint64_t s) { gen_.seed(s); }
  int Range(int minInclusive, int maxExclusive);
  float Range(float minInclusive, float maxInclusive);
  float Value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 gen_;
};

// The device's system language as the platform spells it ("zh_CN.UTF-8",
// "zh-Hant", "fr_FR", ...): from LC_ALL, LC_MESSAGES, LANG, LANGUAGE.
std::string SystemLanguageFromEnvironment();
// Whether a platform's spelling of the system language means Chinese
// (Simplified or Traditional): "zh_CN.UTF-8", "zh-Hant-TW", "Chinese", "zho"...
bool IsChineseSystemLanguage(const std::string& platformSpelling);

}  // namespace racer
