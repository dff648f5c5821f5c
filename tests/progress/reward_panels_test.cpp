// The three offers: coins, brawns and the next level for a watched video.
#include <functional>

#include "progress/brawn_panel.h"
#include "progress/get_coins_panel.h"
#include "progress/unlock_panel.h"
#include "progress_world.h"

namespace racer {
namespace {

// Runs the same three scenarios over a table of video offers, then checks effects particular to
// single offers. Each row names its panel and buttons, seeds the ledger through one function and
// reads it back through another, so a test body need not know which balance it handles. A tap
// sends a video request to the host, and only the host's later answer, delivered by Watched or
// Abandoned, may change the ledger. Seeding has to come before the answer, because expectAfter is
// an absolute balance and not a gain.
struct OfferCase {
  const char* panel;
  const char* videoButton;
  const char* closeButton;
  const char* parameter;
  std::function<void(BrawnManager&)> before;
  std::function<int32_t(BrawnManager&)> read;
  int32_t expectAfter;
  const char* success;
  const char* failure;
};

// Each expected balance is the seed plus the reward: 120 + 5000 = 5120 coins, 10 + 2 = 12 brawns,
// 3 + 1 = 4 levels.
const OfferCase kOffers[] = {
    {"GetCoinsPanel", "freeBtn", "noBtn", "Coins", [](BrawnManager& l) { l.SetCoins(120); },
     [](BrawnManager& l) { return l.Coins(); }, 5120, "Congratulations on successfully get 5000 coins!",
     "Failed to collect coins!"},
    {"BrawnPanel", "freeBtn", "noBtn", "Brawns", [](BrawnManager& l) { l.SetBrawns(10); },
     [](BrawnManager& l) { return l.Brawns(); }, 12, "Congratulations on successfully get 2 brawns!",
     "Failed to collect brawns!"},
    {"UnlockPanel", "unLockBtn", "closeBtn", "unLock", [](BrawnManager& l) { l.SetLevels(3); },
     [](BrawnManager& l) { return l.Levels(); }, 4, "Congratulations on successfully unlocking the next level!",
     "Unlock level failed!"},
};

class Offers : public ProgressWorld, public ::testing::WithParamInterface<OfferCase> {
 protected:
  void OpenOffer() {
    ShowPanelNamedForTest(GetParam().panel);
    RunFrames(1);
  }
  // The panel type is known only by name here. The lookup result is dereferenced, so a row's name
  // has to belong to a registered class.
  static void ShowPanelNamedForTest(const std::string& cls) { UIManager::Instance().ShowPanel(*ClassInfo::Find(cls)); }
  std::string Target(const char* field) { return std::string(GetParam().panel) + "." + field; }
};

TEST_P(Offers, WatchedVideoGrantsClosesAndCongratulates) {
  const OfferCase& c = GetParam();
  Open<MainPanel>();
  c.before(ledger());
  OpenOffer();
  // Drops what opening the panels sent to the host, so the video list and the single native ad
  // below count from this point on.
  host().Clear();
  int32_t before = c.read(ledger());
  ASSERT_TRUE(Tap(Target(c.videoButton)));
  EXPECT_EQ(Videos(), std::vector<std::string>{c.parameter});
  EXPECT_EQ(c.read(ledger()), before) << "nothing before the answer";
  Watched();
  EXPECT_EQ(c.read(ledger()), c.expectAfter);
  EXPECT_EQ(LastAlert(), c.success);
  RunSeconds(0.6);
  EXPECT_EQ(ui().GetPanel(c.panel), nullptr);
  EXPECT_EQ(host().Count("ADShowNative"), 1) << "AdHome once, on hiding";
}

TEST_P(Offers, FailedVideoLeavesThePanelAndTheLedger) {
  const OfferCase& c = GetParam();
  c.before(ledger());
  OpenOffer();
  int32_t before = c.read(ledger());
  ASSERT_TRUE(Tap(Target(c.videoButton)));
  Abandoned();
  EXPECT_EQ(c.read(ledger()), before);
  EXPECT_EQ(LastAlert(), c.failure);
  RunSeconds(0.6);
  ASSERT_NE(ui().GetPanel(c.panel), nullptr);
  EXPECT_FALSE(ui().GetPanel(c.panel)->closing);
  // The player may try again.
  ASSERT_TRUE(Tap(Target(c.videoButton)));
  Watched();
  // The failed try left the seed untouched, so the balance expected of a first success holds here
  // too.
  EXPECT_EQ(c.read(ledger()), c.expectAfter);
}

TEST_P(Offers, CloseButtonHidesWithASound) {
  OpenOffer();
  int sounds = Sounds();
  ASSERT_TRUE(Tap(Target(GetParam().closeButton)));
  // Compared with the count before the tap, since sounds from the opening may still be playing.
  EXPECT_GT(Sounds(), sounds);
  RunSeconds(0.6);
  EXPECT_EQ(ui().GetPanel(GetParam().panel), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rewards, Offers, ::testing::ValuesIn(kOffers),
                         [](const auto& info) { return std::string(info.param.panel); });

TEST_F(ProgressWorld, CoinRewardRefreshesTheMainLabel) {
  MainPanel* main = Open<MainPanel>();
  ledger().SetCoins(120);
  Open<GetCoinsPanel>();
  ASSERT_TRUE(Tap("GetCoinsPanel.freeBtn"));
  Watched();
  EXPECT_EQ(main->coins->text, "5120");
  EXPECT_EQ(SavedInt("ParvexCoins"), 5120);
}

TEST_F(ProgressWorld, BrawnRewardWithoutTheMainPanelStillGrantsAndCloses) {
  ledger().SetBrawns(0);
  Open<BrawnPanel>();
  ASSERT_TRUE(Tap("BrawnPanel.freeBtn"));
  Watched();
  EXPECT_EQ(ledger().Brawns(), 2);
  // The panel can still be found here because its fade has yet to run.
  EXPECT_TRUE(Panel<BrawnPanel>()->closing);
  EXPECT_TRUE(GoneAfterFade<BrawnPanel>());
}

TEST_F(ProgressWorld, OnlyTheNewestVideoRequestIsPaid) {
  ledger().SetCoins(0);
  Open<GetCoinsPanel>();
  ASSERT_TRUE(Tap("GetCoinsPanel.freeBtn"));
  ASSERT_TRUE(Tap("GetCoinsPanel.freeBtn"));
  // Two taps and two answers pay once: 0 + 5000, not 10000.
  Watched();
  Watched();
  EXPECT_EQ(ledger().Coins(), 5000);
}

}  // namespace
}  // namespace racer
