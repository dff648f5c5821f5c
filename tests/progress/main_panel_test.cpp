// The main panel: first start, the labels, the refill every frame, the
// channel buttons and where each button leads.
#include "progress/main_panel.h"

#include "progress/brawn_panel.h"
#include "progress/draw_panel.h"
#include "progress/get_coins_panel.h"
#include "progress/gird_panel.h"
#include "progress/sign_panel.h"
#include "progress/store_panel.h"
#include "progress_world.h"

namespace racer {
namespace {

// The labels are read through the panel that is open at the moment, so these helpers need a
// MainPanel on screen.
class MainPanelTest : public ProgressWorld {
 protected:
  MainPanel* main() { return Panel<MainPanel>(); }
  std::string Coins() { return main()->coins->text; }
  std::string Brawns() { return main()->brawns->text; }
  std::string Timer() { return main()->brawnsTime->text; }
  bool TimerShown() { return Shown(main()->brawnsTime); }
  // An installation that has started before, with `brawns` and a stamp.
  void Installed(int brawns, const std::string& stamp) {
    // Marks the first start as done. Without it, opening the panel would fill the ledger with its
    // starting values over the ones set here.
    store().SetInt("FirstParvexValue", 1);
    store().SetInt("ParvexBrawns", brawns);
    store().SetString("ParvexBrawnsTime", stamp);
    store().SetInt("ParvexLevels", 3);
    store().Save();
  }
  // Keeps to the day used in the stamps, so that only the time of day decides how much has passed.
  void SetClock(int h, int m, int s, int ms = 0) {
    DateTime t = DateTime::FromCivil(2026, 12, 23, h, m, s);
    t.millisecond = ms;
    clock().SetWall(t);
  }
};

TEST_F(MainPanelTest, FirstStartFillsTheLedgerOnce) {
  Open<MainPanel>();
  EXPECT_EQ(Coins(), "0");
  EXPECT_EQ(Brawns(), "10/10");
  EXPECT_FALSE(TimerShown());
  EXPECT_EQ(SavedInt("FirstParvexValue"), 1);
  EXPECT_EQ(SavedInt("ParvexBrawns"), 10);
  EXPECT_EQ(SavedInt("ParvexLevels"), 1);
  EXPECT_EQ(ledger().GetBrawnsTime(), "2026-12-23 10:00:00");
  EXPECT_EQ(ledger().Coins(), 0);

  // A later creation (after the garage, say) leaves the ledger alone.
  ledger().SetBrawns(4);
  ui().HidePanel<MainPanel>();
  ASSERT_TRUE(GoneAfterFade<MainPanel>());
  Open<MainPanel>();
  EXPECT_EQ(Brawns(), "4/10");
  EXPECT_TRUE(TimerShown());
}

TEST_F(MainPanelTest, NineBrawnsCountUpToAFullTenAtFiveMinutes) {
  Installed(9, "2026-12-23 10:00:00");
  SetClock(10, 4, 59);
  Open<MainPanel>();  // one frame: 4:59 and a frame
  EXPECT_EQ(Brawns(), "9/10");
  EXPECT_EQ(Timer(), "4:59");
  EXPECT_TRUE(TimerShown());
  // Carries the clock past 10:05:00, when the tenth brawn is due and the timer hides.
  RunSeconds(1.0);
  EXPECT_EQ(Brawns(), "10/10");
  EXPECT_FALSE(TimerShown());
  RunFrames(1);
  // The label is written without leading zeros, and goes on being updated while hidden.
  EXPECT_EQ(Timer(), "0:0") << "counts from the new stamp";
  EXPECT_EQ(SavedInt("ParvexBrawns"), 10);
}

TEST_F(MainPanelTest, ExactlyFiveMinutesIsNotYetARefill) {
  Installed(5, "2026-12-23 10:00:00");
  SetClock(10, 4, 59, 950);
  ui().ShowPanel<MainPanel>();
  // Frames of exactly 1/60 s would not land on 300.000; step the clock by hand.
  RunFrames(1);
  clock().SetWall(DateTime::FromCivil(2026, 12, 23, 10, 5, 0));
  // A frame of zero length updates the panel without moving the clock off the exact second.
  engine().Frame(0);
  // The refill needs more than 300 s, not 300 s; one millisecond later it comes.
  EXPECT_EQ(ledger().Brawns(), 5);
  EXPECT_EQ(Timer(), "5:0");
  clock().AddWall(0.001);
  engine().Frame(0);
  EXPECT_EQ(ledger().Brawns(), 6);
  EXPECT_EQ(Brawns(), "6/10");
}

TEST_F(MainPanelTest, ClockSetBackShowsNegativeComponentsAndDoesNotRefill) {
  Installed(5, "2026-12-23 10:00:00");
  SetClock(9, 57, 30);
  Open<MainPanel>();
  // The frame run by Open moves the clock to just short of -2:30, and the parts are cut towards
  // zero, so the seconds read -29. Setting the clock again and running a zero frame gives the full
  // -30.
  EXPECT_EQ(Timer(), "-2:-29") << "a frame's worth past -2:30";
  SetClock(9, 57, 30);
  engine().Frame(0);
  EXPECT_EQ(Timer(), "-2:-30");
  EXPECT_EQ(Brawns(), "5/10");
  // The stamp stays in the future, untouched, until the clock has caught up with it.
  EXPECT_EQ(ledger().GetBrawnsTime(), "2026-12-23 10:00:00");
}

TEST_F(MainPanelTest, TimePassedWhileHiddenIsCountedAtTheNextShowing) {
  Installed(3, "2026-12-23 10:00:00");
  Open<MainPanel>();
  ui().HidePanel<MainPanel>();
  ASSERT_TRUE(GoneAfterFade<MainPanel>());
  SetClock(10, 17, 30);
  EXPECT_EQ(ledger().Brawns(), 3) << "no refill without the main panel";
  Open<MainPanel>();
  // 17:30 holds three whole periods of five minutes, so one showing adds all three: 3 + 3 = 6.
  EXPECT_EQ(ledger().Brawns(), 6);
  EXPECT_EQ(Brawns(), "6/10");
}

TEST_F(MainPanelTest, RewardAboveTheMaximumReads12Of10) {
  Open<MainPanel>();
  Open<BrawnPanel>();
  ASSERT_TRUE(Tap("BrawnPanel.freeBtn"));
  Watched();
  // The reward adds 2 to the full 10, and the maximum does not cap it.
  EXPECT_EQ(Brawns(), "12/10");
  EXPECT_FALSE(TimerShown());
  // A due refill moves the stamp and keeps the rewarded brawns.
  clock().AddWall(301);
  RunFrames(2);
  EXPECT_EQ(Brawns(), "12/10");
  // A stamp that had not moved would read 5 minutes here.
  EXPECT_EQ(Timer(), "0:0");
  EXPECT_EQ(SavedInt("ParvexBrawns"), 12);
}

TEST_F(MainPanelTest, ChannelDecidesMoreGamesAndPrivacy) {
  Open<MainPanel>();
  EXPECT_FALSE(Shown(main()->moveBtn)) << "the layout's visibility until the channel answers";
  EXPECT_FALSE(Shown(main()->privacyBtn));
  // Each flag rules its own button: moreGames the moveBtn, ysclBtn the privacyBtn.
  AnswerChannels(R"({"moreGames": false, "ysclBtn": true})");
  EXPECT_FALSE(Shown(main()->moveBtn));
  EXPECT_TRUE(Shown(main()->privacyBtn));
}

struct ButtonCase {
  const char* button;
  const char* opens;       // panel class, or ""
  const char* hostMethod;  // host call, or ""
  bool sound;
};

// One case for each button; an empty string in a case means that nothing of that kind is checked.
class MainPanelButtons : public MainPanelTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MainPanelButtons, EachButtonOpensItsScreen) {
  const ButtonCase& c = GetParam();
  Open<MainPanel>();
  // Both channel buttons have to be shown, or their cases could not tap them.
  AnswerChannels(R"({"moreGames": true, "ysclBtn": true})");
  // Showing the panel makes a host request of its own, which must not be counted with those of the
  // tap.
  host().Clear();
  int before = Sounds();
  ASSERT_TRUE(Tap(std::string("MainPanel.") + c.button));
  if (*c.opens) {
    EXPECT_NE(ui().GetPanel(c.opens), nullptr) << c.opens;
  }
  if (*c.hostMethod) {
    EXPECT_EQ(host().Count(c.hostMethod), 1) << c.hostMethod;
  }
  // Compares whether a sound was played, not how many.
  EXPECT_EQ(Sounds() > before, c.sound);
}

// The button's name also names the test, so it has to be unique and a valid identifier. Note that
// turnBtn leads to DrawPanel, not to the wheel.
INSTANTIATE_TEST_SUITE_P(
    Menu, MainPanelButtons,
    ::testing::Values(ButtonCase{"coinsBtn", "GetCoinsPanel", "", true}, ButtonCase{"brawnBtn", "BrawnPanel", "", true},
                      ButtonCase{"signBtn", "SignPanel", "", true}, ButtonCase{"turnBtn", "DrawPanel", "", true},
                      ButtonCase{"girdBtn", "GirdPanel", "", true},
                      ButtonCase{"settingBtn", "SettingPanel", "", true},
                      ButtonCase{"storeBtn", "StorePanel", "", true},
                      ButtonCase{"privacyBtn", "", "YinSiZhengCe", true},
                      ButtonCase{"moveBtn", "", "ADShowMoreExciting", true}),
    [](const auto& info) { return std::string(info.param.button); });

// The hidden button over the logo is a developer's shortcut: a player's
// game does not have it; --debug-buttons brings it back.
TEST_F(MainPanelTest, DebugButtonOnlyForDevelopers) {
  Open<MainPanel>();
  ASSERT_TRUE(main()->debugBtn);
  EXPECT_FALSE(main()->debugBtn->gameObject()->activeInHierarchy());
  // The result is left unchecked on purpose; what matters is that no panel opens.
  Tap("MainPanel.debugBtn");  // where it would be: the logo, which takes no tap
  RunFrames(1);
  EXPECT_EQ(ui().GetPanel("GirdPanel"), nullptr);

  WorldOptions developer;
  developer.debugButtons = true;
  // Starts a new world with the option set, so the shell has to be set up again and pointers from
  // the old world must not be used.
  Boot(developer);
  SetUpShell();
  Open<MainPanel>();
  int before = Sounds();
  ASSERT_TRUE(Tap("MainPanel.debugBtn"));
  EXPECT_NE(ui().GetPanel("GirdPanel"), nullptr);
  EXPECT_EQ(Sounds(), before) << "the shortcut is silent";
}

TEST_F(MainPanelTest, ShownAtOnceWithTheHomePlacement) {
  host().Clear();
  // Shown without running a frame, so both checks hold at the moment ShowPanel returns.
  MainPanel* p = ui().ShowPanel<MainPanel>();
  EXPECT_TRUE(p->gameObject()->activeSelf());
  EXPECT_EQ(host().Params("ADShowNative"), std::vector<std::string>{"106"});
}

}  // namespace
}  // namespace racer
