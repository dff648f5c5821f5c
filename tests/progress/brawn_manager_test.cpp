// The ledger on its own: caches, write-through saves, the stamp's text form
// and the refill by wall-clock time.
#include "progress/brawn_manager.h"

#include <sqlite3.h>

#include "bridge/client_ide.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "support/world.h"

namespace racer {
namespace {

// Tests change the ledger through its singleton accessor and then compare two views: the getters,
// which may answer from a cache, and Saved, which looks at the stored values. A change that stayed
// in memory would pass the first and fail the second.
class LedgerTest : public World {
 protected:
  BrawnManager& ledger() { return BrawnManager::Instance(); }
  DateTime now() { return engine().Now(); }
  // What a restart would read.
  std::optional<Prefs::Value> Saved(const std::string& key) {
    auto saved = engine().prefs().ReadSaved();
    auto it = saved.find(key);
    if (it == saved.end()) return std::nullopt;
    return it->second;
  }
};

TEST_F(LedgerTest, FreshStoreReadsDefaultsAndKeepsTheUnreadMarkers) {
  EXPECT_EQ(ledger().Coins(), 0);
  EXPECT_EQ(ledger().Brawns(), 0);
  EXPECT_EQ(ledger().Levels(), 0);
  EXPECT_EQ(ledger().GetBrawnsTime(), "");
  EXPECT_EQ(ledger().tempLevelId, 1);
  // The refill tests below count on these two: one brawn per 300 seconds, up to ten.
  EXPECT_EQ(ledger().BrawnsMax, 10);
  EXPECT_EQ(ledger().BrawnsTime, 300);
}

TEST_F(LedgerTest, EveryWriteIsSavedAtOnce) {
  ledger().AddCoins(120);
  ledger().DelCoins(20);
  ledger().SetBrawns(4);
  ledger().AddBrawns(2);
  ledger().SetLevels(3);
  ledger().NextLevel();
  ledger().SetGetBrawnsTime("2026-12-23 10:00:00");
  EXPECT_EQ(Saved("ParvexCoins"), Prefs::Value(int32_t{100}));
  EXPECT_EQ(Saved("ParvexBrawns"), Prefs::Value(int32_t{6}));
  EXPECT_EQ(Saved("ParvexLevels"), Prefs::Value(int32_t{4}));
  EXPECT_EQ(Saved("ParvexBrawnsTime"), Prefs::Value(std::string("2026-12-23 10:00:00")));
  ledger().tempLevelId = 5;
  EXPECT_FALSE(engine().prefs().ReadSaved().count("tempLevelId"));
}

TEST_F(LedgerTest, AStoreThatCannotBeWrittenKeepsTheValuesRetriesAndTellsThePlayerOnce) {
  ledger().SetCoins(10);
  // Another process holds the store's write lock.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(engine().prefs().path().c_str(), &other), SQLITE_OK);
  // EXCLUSIVE takes the lock at once, where a plain BEGIN would wait for the first write, so the
  // three saves below fail until the ROLLBACK.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  host().Clear();
  ledger().AddCoins(5);
  ledger().AddBrawns(2);
  ledger().SetLevels(3);
  EXPECT_EQ(host().Count(ClientIde::Alert), 1);
  ASSERT_FALSE(host().calls.empty());
  EXPECT_EQ(host().calls.back().param, "Progress cannot be saved right now");
  EXPECT_EQ(ledger().Coins(), 15);
  EXPECT_EQ(std::get<int32_t>(*Saved("ParvexCoins")), 10);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  // The next save writes everything that waited.
  ledger().AddCoins(1);
  // The pending 15 plus 1; brawns and levels arrive with it although no call has touched them
  // since the lock was released.
  EXPECT_EQ(std::get<int32_t>(*Saved("ParvexCoins")), 16);
  EXPECT_EQ(std::get<int32_t>(*Saved("ParvexBrawns")), 2);
  EXPECT_EQ(std::get<int32_t>(*Saved("ParvexLevels")), 3);
  EXPECT_EQ(host().Count(ClientIde::Alert), 1);
}

TEST_F(LedgerTest, TheUnsavedNoticeIsInThePlayersLanguage) {
  WorldOptions zh;
  zh.language = "zh_CN.UTF-8";
  Boot(zh);
  StartGame();
  int full = 1;
  Prefs::testFault = [&](Prefs::FaultPoint at) { return at == Prefs::FaultPoint::Save && full ? SQLITE_FULL : 0; };
  host().Clear();
  ledger().AddCoins(5);
  // The hook is static and refers to a local, so it is removed before the fatal assertion below,
  // which could leave the test early.
  Prefs::testFault = nullptr;
  ASSERT_EQ(host().Count(ClientIde::Alert), 1);
  for (auto& c : host().calls) {
    if (c.method == ClientIde::Alert) {
      EXPECT_EQ(c.param, "当前无法保存进度");
    }
  }
}

// Zero doubles as the coins' unread marker: after SetCoins(0) the getter goes to the store and
// finds 70. Five is not a marker, so it is served from the cache and the 80 goes unseen.
TEST_F(LedgerTest, AValueEqualToItsMarkerIsReadFromTheStoreAgain) {
  ledger().SetCoins(0);
  engine().prefs().SetInt("ParvexCoins", 70);  // written behind the ledger's back
  EXPECT_EQ(ledger().Coins(), 70);
  ledger().SetCoins(5);
  engine().prefs().SetInt("ParvexCoins", 80);
  EXPECT_EQ(ledger().Coins(), 5) << "a read cache is not read again";
}

// AddBrawnByTime stops at the maximum, so 8 + 5 gives 10, but a count already above it is left
// alone. AddBrawns has no such limit and takes 10 to 12.
TEST_F(LedgerTest, CapsAndTheMissingLowerBound) {
  ledger().SetBrawns(10);
  ledger().AddBrawns(2);
  EXPECT_EQ(ledger().Brawns(), 12);
  ledger().AddBrawnByTime(1);
  EXPECT_EQ(ledger().Brawns(), 12) << "a refill never takes back what a reward gave";
  ledger().SetBrawns(8);
  ledger().AddBrawnByTime(5);
  EXPECT_EQ(ledger().Brawns(), 10);
  ledger().SetCoins(30);
  ledger().DelCoins(50);  // a caller that skipped its check
  EXPECT_EQ(ledger().Coins(), -20);
}

TEST_F(LedgerTest, ValuesSurviveARestart) {
  ledger().SetCoins(450);
  ledger().SetBrawns(7);
  ledger().SetGetBrawnsTime(BrawnManager::FormatStamp(now()));
  Boot(WorldOptions{});
  EXPECT_EQ(ledger().Coins(), 450);
  EXPECT_EQ(ledger().Brawns(), 7);
  EXPECT_EQ(ledger().GetBrawnsTime(), "2026-12-23 10:00:00");
}

TEST_F(LedgerTest, StampTextIsCultureFreeAndWholeSeconds) {
  DateTime t = DateTime::FromCivil(2027, 1, 5, 7, 8, 9);
  // The fraction is cut off, not rounded: 870 ms past second 9 is still written as 09.
  t.millisecond = 870;
  EXPECT_EQ(BrawnManager::FormatStamp(t), "2027-01-05 07:08:09");
  DateTime back;
  ASSERT_TRUE(BrawnManager::ParseStamp("2027-01-05 07:08:09", back));
  EXPECT_EQ(back.epoch, DateTime::FromCivil(2027, 1, 5, 7, 8, 9).epoch);
  // Parsing is strict about layout and range: a day-first order, a T separator, missing seconds,
  // month 13 and trailing text are turned down.
  for (const char* bad : {"", "23/12/2026 10:00:00", "2026-12-23T10:00:00", "2026-12-23 10:00", "2026-13-01 10:00:00",
                          "2026-12-23 10:00:00 PM", "Wednesday"})
    EXPECT_FALSE(BrawnManager::ParseStamp(bad, back)) << bad;
}

struct RefillCase {
  const char* name;
  int brawns;
  double elapsed;  // seconds since the stamp
  int expectBrawns;
  // The return value of RefillByTime: true when the stamp moves, even if a full ledger gains
  // nothing.
  bool refills;
};

class LedgerRefillTest : public LedgerTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(LedgerRefillTest, RefillByWallClock) {
  const RefillCase& c = GetParam();
  ledger().SetBrawns(c.brawns);
  const std::string stamp = "2026-12-23 10:00:00";
  ledger().SetGetBrawnsTime(stamp);
  clock().SetWall(DateTime::FromCivil(2026, 12, 23, 10, 0, 0));
  clock().AddWall(c.elapsed);
  DateTime at = now();
  TimeSpan span;
  EXPECT_EQ(ledger().RefillByTime(at, &span), c.refills);
  EXPECT_DOUBLE_EQ(span.TotalSeconds(), c.elapsed);
  EXPECT_EQ(ledger().Brawns(), c.expectBrawns);
  // Without a refill the stamp stays, so the time already waited keeps counting.
  EXPECT_EQ(ledger().GetBrawnsTime(), c.refills ? BrawnManager::FormatStamp(at) : stamp);
  EXPECT_EQ(std::get<std::string>(*Saved("ParvexBrawnsTime")), ledger().GetBrawnsTime());
}

// Whole intervals count: 1050 / 300 = 3.5 earns three, and 1200 / 300 = 4 on top of 9 is cut to
// 10. The threshold is strict, so 300 earns nothing and 300.5 earns one; a clock set back earns
// nothing, be it by minutes or a day.
INSTANTIATE_TEST_SUITE_P(
    Ledger, LedgerRefillTest,
    ::testing::Values(RefillCase{"SeventeenAndAHalfMinutesEarnThree", 3, 1050, 6, true},
                      RefillCase{"TwentyMinutesStopAtTheMaximum", 9, 1200, 10, true},
                      RefillCase{"FullBrawnsOnlyMoveTheStamp", 10, 301, 10, true},
                      RefillCase{"RewardedBrawnsAboveTheMaximumStay", 12, 900, 12, true},
                      RefillCase{"ExactlyThreeHundredSecondsIsNotEnough", 5, 300.0, 5, false},
                      RefillCase{"JustPastThreeHundredSeconds", 5, 300.5, 6, true},
                      RefillCase{"ClockSetBackBeforeTheStamp", 4, -150, 4, false},
                      RefillCase{"ClockSetBackFarStillNothing", 4, -86400, 4, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LedgerTest, RemainderBeyondTheLastWholeIntervalIsLost) {
  ledger().SetBrawns(3);
  ledger().SetGetBrawnsTime("2026-12-23 10:00:00");
  clock().SetWall(DateTime::FromCivil(2026, 12, 23, 10, 17, 30));
  ASSERT_TRUE(ledger().RefillByTime(now()));
  // 150 s were left over; another 150 s do not earn a brawn.
  clock().AddWall(200);
  // The refill moved the stamp to 10:17:30, so 200 s have passed, below the threshold; with the
  // leftover carried over it would be 350 s and earn one.
  EXPECT_FALSE(ledger().RefillByTime(now()));
  EXPECT_EQ(ledger().Brawns(), 6);
}

TEST_F(LedgerTest, UnreadableStampChangesNothingAndIsLoggedOncePerValue) {
  int errors = 0;
  int listener = Log::AddListener([&](LogLevel l, const std::string&) { errors += l == LogLevel::Error; });
  ledger().SetBrawns(2);
  ledger().SetGetBrawnsTime("23.12.2026 10:00:00");  // another culture's form
  clock().AddWall(3600);
  for (int i = 0; i < 3; ++i) {
    // Starts at a nonzero value so that the 0 below proves the call wrote it.
    TimeSpan span{123};
    EXPECT_FALSE(ledger().RefillByTime(now(), &span));
    EXPECT_EQ(span.milliseconds, 0) << "read as the current moment";
  }
  EXPECT_EQ(ledger().Brawns(), 2);
  EXPECT_EQ(ledger().GetBrawnsTime(), "23.12.2026 10:00:00");
  EXPECT_TRUE(Logged("23.12.2026 10:00:00", true));
  // Three attempts on the same text log one error; the new unreadable text below logs one more,
  // and its repeat none.
  EXPECT_EQ(errors, 1);
  ledger().SetGetBrawnsTime("garbage");
  ledger().RefillByTime(now());
  ledger().RefillByTime(now());
  EXPECT_EQ(errors, 2);
  Log::RemoveListener(listener);
}

// Components truncate toward zero and leave out larger units: -150 s is -2 min and -30 s, 3723 s
// is 1 h 2 min 3 s and so gives 2 rather than 62 minutes, and -500 ms gives 0.
TEST_F(LedgerTest, SpanComponentsAreSignedAndNotTotals) {
  struct { int64_t ms; int minutes, seconds; } cases[] = {
      {299000, 4, 59}, {-150000, -2, -30}, {3723000, 2, 3}, {-500, 0, 0}, {59999, 0, 59}};
  for (auto& c : cases) {
    TimeSpan s{c.ms};
    EXPECT_EQ(s.Minutes(), c.minutes) << c.ms;
    EXPECT_EQ(s.Seconds(), c.seconds) << c.ms;
  }
}

TEST_F(LedgerTest, ReachableAsAnAutomationTarget) {
  ledger().tempLevelId = 4;
  auto r = Command({{"cmd", "query"}, {"target", "BrawnManager.tempLevelId"}});
  ASSERT_TRUE(r.value("ok", false)) << r.dump();
  EXPECT_EQ(r["node"]["value"], 4);
}

}  // namespace
}  // namespace racer
