// The seven-day check-in across calendar days, make-up check-ins and a
// clock set back.
#include "progress/sign_panel.h"

#include "progress_world.h"
#include "support/screen_rect.h"

namespace racer {
namespace {

// Moves the clock by restarting on the same store, then checks which day the calendar offers, what
// it pays and what it saves. The first check-in saves its date, and later visits count their day
// from it, with that date as entry 0. Tests read the calendar from each entry's indicators: 4
// marks today, 5 a signed day and 3 the others. FirstCheckIn has to run before OpenOn, because on
// a store without a first date the later clock would itself become day 0.
class CheckIn : public ProgressWorld {
 protected:
  SignPanel* sign() { return Panel<SignPanel>(); }
  // Restarts instead of reusing an open panel, so the calendar is worked out from the saved store
  // at the new time.
  SignPanel* OpenOn(const std::string& clock) {
    Restart(clock);
    return Open<SignPanel>();
  }
  // Which of the indicators 3, 4, 5 of day entry `i` are shown, as "345" digits.
  std::string Indicators(int i) {
    std::string out;
    // Relies on the order of children inside a day entry; moving them in the layout changes what
    // this reads.
    for (int k = 3; k <= 5; ++k)
      if (Shown(sign()->checkInButtons[i]->transform()->GetChild(k)->gameObject())) out += std::to_string(k);
    return out;
  }
  std::vector<int32_t> StoredStates() {
    std::vector<int32_t> v;
    for (int i = 0; i < 7; ++i) v.push_back(SavedInt("CheckInRecord" + std::to_string(i)));
    return v;
  }
  // Finds today by its indicator 4 and taps that entry. Gives false when no entry shows a 4 or
  // when the tap fails.
  bool SignToday() {
    int today = -1;
    for (int i = 0; i < 7; ++i)
      if (Indicators(i).find('4') != std::string::npos) today = i;
    return today >= 0 && Tap("SignPanel.checkInButtons[" + std::to_string(today) + "]/Sign");
  }
  // The first check-in, on 2026-12-23.
  void FirstCheckIn() {
    Open<SignPanel>();
    ASSERT_TRUE(SignToday());
  }
};

TEST_F(CheckIn, FreshInstallationDayZeroIsTodayAndPays200) {
  Open<SignPanel>();
  EXPECT_EQ(Indicators(0), "4");
  for (int i = 1; i < 7; ++i) EXPECT_EQ(Indicators(i), "3") << "day " << i;
  ASSERT_TRUE(Tap("SignPanel.checkInButtons[0]/Sign"));
  EXPECT_EQ(ledger().Coins(), 200);
  EXPECT_EQ(LastAlert(), "Congratulations on signing get 200 coin rewards!");
  // Keeps the date of the first check-in, not of the latest: it stays the same after a check-in
  // two days later.
  EXPECT_EQ(Saved("checkDay"), Prefs::Value(std::string("2026-12-23")));
  EXPECT_EQ(SavedInt("checkDayCount"), 1);
  // One check-in leaves all seven records saved, 2 for a signed day and 1 for an unsigned one.
  EXPECT_EQ(StoredStates(), (std::vector<int32_t>{2, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(Indicators(0), "5");
}

TEST_F(CheckIn, RewardMessageInChinese) {
  Restart("2026-12-23T10:00:00", "zh_CN.UTF-8");
  Open<SignPanel>();
  ASSERT_TRUE(SignToday());
  EXPECT_EQ(LastAlert(), "恭喜签到获得 200 金币奖励!");
}

TEST_F(CheckIn, TwiceOnTheSameDaySaysSignedIn) {
  FirstCheckIn();
  EXPECT_EQ(Indicators(0), "5") << "the layout no longer offers today's control";
  // Sign counts days from 1, so this is entry 0 again.
  sign()->Sign(1);
  EXPECT_EQ(LastAlert(), "Signed in!");
  EXPECT_EQ(ledger().Coins(), 200);
}

struct DayCase {
  const char* name;
  const char* clock;  // when the calendar is opened again
  int today;          // the entry showing indicator 4, -1 for none
  int32_t pays;       // coins a regular check-in adds
  const char* alert;  // the last notice after the check-in
};

class CheckInDays : public CheckIn, public ::testing::WithParamInterface<DayCase> {};

TEST_P(CheckInDays, LaterVisits) {
  const DayCase& c = GetParam();
  FirstCheckIn();
  OpenOn(c.clock);
  int32_t before = ledger().Coins();
  // Every entry is compared, so exactly one may show a 4, or none when today is -1.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Indicators(i).find('4') != std::string::npos, i == c.today) << i;
  host().Clear();
  // The + 1 turns the entry index into a day number. When no entry is today, the test tries day 1,
  // which must pay nothing.
  sign()->Sign(c.today >= 0 ? c.today + 1 : 1);
  EXPECT_EQ(ledger().Coins() - before, c.pays);
  EXPECT_EQ(LastAlert(), c.alert);
}

// The entry is the number of calendar days since 23 December: one minute past midnight on the 24th
// is already entry 1, and the 29th is entry 6, the last. The 31st is 8 days on and the 20th lies
// before the start, so neither has a today.
INSTANTIATE_TEST_SUITE_P(
    Calendar, CheckInDays,
    ::testing::Values(
        DayCase{"NextDayJustAfterMidnight", "2026-12-24T00:01:00", 1, 400,
                "Congratulations on signing get 400 coin rewards!"},
        DayCase{"SkippedADay", "2026-12-25T09:00:00", 2, 600, "Congratulations on signing get 600 coin rewards!"},
        DayCase{"DaySix", "2026-12-29T12:00:00", 6, 5000, "Congratulations on signing get 5000 coin rewards!"},
        DayCase{"EightDaysOnNothingIsToday", "2026-12-31T12:00:00", -1, 0, ""},
        DayCase{"ClockSetBackBeforeTheFirstDay", "2026-12-20T12:00:00", -1, 0, "Signed in!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckIn, SkippedDayIsMarkedAndCanBeMadeUpWithAVideo) {
  FirstCheckIn();
  OpenOn("2026-12-25T09:00:00");
  ASSERT_TRUE(SignToday());  // day 2
  EXPECT_EQ(SavedInt("CheckInRecord1"), 1);
  EXPECT_EQ(Indicators(1), "3");

  // A make-up asks for a video first. Abandoning it leaves the record at 1, so the second tap
  // below can still pay.
  ASSERT_TRUE(Tap("SignPanel.checkInButtons[1]/BuSign"));
  EXPECT_EQ(Videos(), std::vector<std::string>{"sign"});
  Abandoned();
  EXPECT_EQ(LastAlert(), "Only by watching the complete video can the endorsement be successful!");
  EXPECT_EQ(SavedInt("CheckInRecord1"), 1);

  int32_t before = ledger().Coins();
  ASSERT_TRUE(Tap("SignPanel.checkInButtons[1]/BuSign"));
  Watched();
  EXPECT_EQ(ledger().Coins() - before, 400);
  EXPECT_EQ(SavedInt("CheckInRecord1"), 2);
  EXPECT_EQ(Indicators(1), "5");
  // The 2 comes from the regular check-ins of the 23rd and the 25th.
  EXPECT_EQ(SavedInt("checkDayCount"), 2) << "a make-up check-in is not a regular one";
  EXPECT_EQ(Saved("checkDay"), Prefs::Value(std::string("2026-12-23")));
}

TEST_F(CheckIn, MakeUpStillWorksAfterTheRun) {
  FirstCheckIn();
  // Thirteen days after the first check-in no entry is today, yet an unsigned one can still be
  // made up. Day 0 paid 200 and entry 6 adds 5000.
  OpenOn("2027-01-05T12:00:00");
  ASSERT_TRUE(Tap("SignPanel.checkInButtons[6]/BuSign"));
  Watched();
  EXPECT_EQ(ledger().Coins(), 200 + 5000);
}

TEST_F(CheckIn, UnreadableFirstDayMakesNoDayToday) {
  store().SetInt("checkDayCount", 1);
  // Not in the year-month-day form that the panel saves, so there is no first day to count from.
  store().SetString("checkDay", "23/12/2026");
  store().Save();
  Open<SignPanel>();
  EXPECT_TRUE(Logged("23/12/2026", true));
  sign()->Sign(1);
  EXPECT_EQ(ledger().Coins(), 0);
}

TEST_F(CheckIn, RewardTableAndItsDefault) {
  const int32_t expect[] = {200, 400, 600, 700, 900, 1000, 5000};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(SignPanel::RewardOf(i), expect[i]);
  // Entries run from 0 to 6; an index on either side of that range gets the same 200 as day 0.
  EXPECT_EQ(SignPanel::RewardOf(7), 200);
  EXPECT_EQ(SignPanel::RewardOf(-1), 200);
}

// The close button sits in the card's corner, clear of every day's card and
// of the highlight that marks today, on wide and narrow screens alike.
TEST_F(CheckIn, CloseButtonCoversNoDay) {
  // The shapes are 16:9 at two sizes, 20:9 and 4:3.
  for (auto [w, h] : {std::pair{1920, 1080}, {1280, 720}, {2400, 1080}, {1024, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    engine().screen().width = w;
    engine().screen().height = h;
    Open<SignPanel>();
    RunSeconds(0.6);  // the opening animation scales the card
    ASSERT_TRUE(sign()->closeBtn);
    Rect close = ScreenRect(sign()->closeBtn->gameObject());
    // An empty rectangle could overlap nothing and let the checks below pass without testing
    // anything.
    ASSERT_GT(close.width, 0);
    for (int i = 0; i < 7; ++i) {
      GameObject* day = sign()->checkInButtons[i].get();
      ASSERT_NE(day, nullptr);
      Rect card = ScreenRect(day);
      // Measured apart from the card, because a child can reach beyond its parent's rectangle.
      Rect today = ScreenRect(day->transform()->Find("Sign")->gameObject());
      EXPECT_FALSE(Overlap(close, card)) << "day " << i + 1 << ": close " << close << ", card " << card;
      EXPECT_FALSE(Overlap(close, today)) << "day " << i + 1 << ": close " << close << ", highlight " << today;
    }
    ui().HidePanel<SignPanel>();
    // The panel has to be gone before the next pass, so that it opens anew at the next screen
    // size.
    ASSERT_TRUE(GoneAfterFade<SignPanel>());
  }
}

}  // namespace
}  // namespace racer
