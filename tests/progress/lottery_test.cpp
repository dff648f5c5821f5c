// The lucky draw, the nine-grid draw and the prize wheel.
#include <random>
#include <cmath>

#include "progress/draw_panel.h"
#include "progress/get_coins_panel.h"
#include "progress/gird_panel.h"
#include "progress/panel_calls.h"
#include "progress/turn_panel.h"
#include "progress_world.h"
#include "shell/tips_panel.h"

namespace racer {
namespace {

// Shared ground for the three draws. Each ends in the same reward popup, so the tests wait for it,
// read it and collect it in one way, while the prize itself is checked on the ledger.
class Lottery : public ProgressWorld {
 protected:
  TipsPanel* Popup() { return Panel<TipsPanel>(); }
  // Runs until the reward popup is up; returns the seconds it took (-1: never).
  double UntilPopup(double limit) {
    // Measured on the engine's clock, which the frames run here push forward. A popup that is
    // already up gives 0, so a test that asserts more than 0 also notices one left over from an
    // earlier draw.
    double start = engine().time().realtimeSinceStartup;
    while (!Popup() && engine().time().realtimeSinceStartup - start < limit) RunFrames(1);
    return Popup() ? engine().time().realtimeSinceStartup - start : -1;
  }
  // Collects the popup once its button has popped in.
  void Collect() {
    // The button takes no tap until it has popped in, and the second wait lets the popup fade out.
    // Without that wait the next UntilPopup would find the old popup and return at once.
    RunSeconds(0.7);
    ASSERT_TRUE(Tap("TipsPanel.getBtn"));
    RunSeconds(0.6);
  }
  // The box the current draw chose.
  static int Chosen(DrawPanel* draw) {
    // The position in boxList is also the index into DrawPanel::kCoins, so the result leads
    // straight to the prize. It is -1 when no box matches, which has to be ruled out before
    // indexing.
    auto& boxes = draw->goLuckyDraw->boxList;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i] == draw->goLuckyDraw->chooseBox) return static_cast<int>(i);
    return -1;
  }
  // The tests call this before DrawPanel opens, so the count is in the store when the panel is
  // shown.
  void Tickets(int n) {
    store().SetInt("OndrelLotteryDrawCount", n);
    store().Save();
  }
};

// ---- lucky draw ----

TEST_F(Lottery, WeightsAreTheChancesInPercent) {
  // Box i wins when r is below the sum of the weights up to and including its own: 20, 30, 34, 44,
  // 54, 64, 84, 90, 100. So r = 19 is still box 0, r = 20 is box 1 and r = 34 is box 3.
  auto weights = goLuckyDraw::ParseWeights(goLuckyDraw::kWeights);
  ASSERT_EQ(weights, (std::vector<int32_t>{20, 10, 4, 10, 10, 10, 20, 6, 10}));
  std::vector<int> hits(9, 0);
  // Box 0 gets 1 to 19, which is one short of its 20. The missing one is r = 100, which lies below
  // none of the sums and falls back to box 0.
  for (int r = 1; r <= 100; ++r) ++hits[goLuckyDraw::PickByWeight(weights, r)];
  EXPECT_EQ(hits, (std::vector<int>{20, 10, 4, 10, 10, 10, 20, 6, 10}));
  struct { int r, box; } edges[] = {{1, 0}, {19, 0}, {20, 1}, {29, 1}, {30, 2}, {34, 3}, {89, 7}, {90, 8}, {99, 8},
                                    {100, 0}};
  for (auto& e : edges) EXPECT_EQ(goLuckyDraw::PickByWeight(weights, e.r), e.box) << "r = " << e.r;
}

TEST_F(Lottery, OneTicketDrawsOnceAndThePrizeComesWhenTheLightStops) {
  ledger().SetCoins(0);
  Tickets(1);
  DrawPanel* draw = Open<DrawPanel>();
  EXPECT_EQ(draw->numTxt->text, "X1");
  EXPECT_TRUE(draw->drawBtn->interactable);
  EXPECT_FALSE(Shown(draw->getCountBtn));

  ASSERT_TRUE(Tap("DrawPanel.drawBtn"));
  EXPECT_EQ(draw->numTxt->text, "X0");
  EXPECT_FALSE(draw->drawBtn->interactable);
  EXPECT_TRUE(Shown(draw->getCountBtn));
  // The ticket is spent and saved at the tap, well before the prize is paid.
  EXPECT_EQ(SavedInt("OndrelLotteryDrawCount"), 0);
  EXPECT_TRUE(Shown(draw->goLuckyDraw->transparentBox));
  EXPECT_EQ(ledger().Coins(), 0) << "nothing before the light stops";

  // From box 0 to the end (9 steps), two passes (18), then up to the box.
  int box = Chosen(draw);
  ASSERT_GE(box, 0);
  double took = UntilPopup(5);
  ASSERT_GT(took, 0);
  // One step takes 0.1 s. Box 0 is reached after 9 + 18 + 0 + 1 = 28 steps, or 2.8 s, and box 8
  // after 36 steps, or 3.6 s, so the limit of 5 s covers them all.
  EXPECT_NEAR(took, (9 + 18 + box + 1) * 0.1, 0.05);
  EXPECT_EQ(ledger().Coins(), DrawPanel::kCoins[box]);
  EXPECT_EQ(Popup()->countText->text, std::to_string(DrawPanel::kCoins[box]));
  Vec3 light = draw->goLuckyDraw->transparentBox->transform()->localPosition();
  Vec3 at = draw->goLuckyDraw->boxList[box]->localPosition();
  EXPECT_NEAR(light.x, at.x, 0.5);
  // The light is expected 50 units below the centre of the box it marks.
  EXPECT_NEAR(light.y, at.y - 50, 0.5);
}

TEST_F(Lottery, TheNextRunStartsWhereTheLastStopped) {
  Tickets(2);
  DrawPanel* draw = Open<DrawPanel>();
  ASSERT_TRUE(Tap("DrawPanel.drawBtn"));
  ASSERT_GT(UntilPopup(5), 0);
  int first = draw->goLuckyDraw->index;
  EXPECT_EQ(first, Chosen(draw));
  // The first popup has to be gone before the second tap, or the next wait would end at 0 seconds.
  Collect();
  ASSERT_TRUE(Tap("DrawPanel.drawBtn"));
  int second = Chosen(draw);
  // Only the first stretch depends on the last stop. From box 3 to box 5 it is 6 steps to the end,
  // 18 for the two passes and 6 up to the box: 30 steps, 3.0 s.
  EXPECT_NEAR(UntilPopup(5), ((9 - first) + 18 + second + 1) * 0.1, 0.05);
}

TEST_F(Lottery, TenthDrawIsTheGuaranteedBoxOnce) {
  ledger().SetCoins(0);
  // Nine draws are already counted, so the next one is the tenth and bypasses the weights.
  store().SetInt("OndrelFinalCount", 9);
  Tickets(1);
  DrawPanel* draw = Open<DrawPanel>();
  EXPECT_TRUE(Shown(draw->finalCountText));
  ASSERT_TRUE(Tap("DrawPanel.drawBtn"));
  EXPECT_EQ(Chosen(draw), 8);
  EXPECT_FALSE(Shown(draw->finalCountText));
  EXPECT_EQ(SavedInt("OndrelFinalReward"), 1);
  // The count goes back to 0 and the flag of the prize taken is saved at the tap, not when the
  // light stops.
  EXPECT_EQ(SavedInt("OndrelFinalCount"), 0);
  ASSERT_GT(UntilPopup(5), 0);
  EXPECT_EQ(ledger().Coins(), 800);

  // Ten more draws later, the count is past ten again but the prize was taken.
  store().SetInt("OndrelFinalCount", 12);
  Tickets(1);
  Collect();
  // The count and the ticket were written to the store behind the open panel, so it is closed and
  // opened afresh before the next draw.
  ui().HidePanel<DrawPanel>();
  RunSeconds(0.6);
  draw = Open<DrawPanel>();
  ASSERT_TRUE(Tap("DrawPanel.drawBtn"));
  // The guaranteed prize would have reset the count to 0. Going from 12 to 13 tells the two kinds
  // of draw apart without depending on which box the weights pick.
  EXPECT_EQ(SavedInt("OndrelFinalCount"), 13) << "a weighted draw, counted on";
}

TEST_F(Lottery, NoTicketNoDraw) {
  // A negative count must be refused like zero. The draw is started directly because the button is
  // not interactable without a ticket.
  for (int stored : {0, -3}) {
    Tickets(stored);
    DrawPanel* draw = Open<DrawPanel>();
    draw->goLuckyDraw->StartLuckyDraw();
    EXPECT_EQ(LastAlert(), "Insufficient lottery tickets! Unable to draw!") << stored;
    EXPECT_FALSE(Shown(draw->goLuckyDraw->transparentBox)) << stored;
    // A refused draw must not count towards the guaranteed tenth.
    EXPECT_FALSE(store().HasKey("OndrelFinalCount")) << stored;
  }
}

TEST_F(Lottery, ClosingWhileTheLightRunsStillPaysThePrize) {
  ledger().SetCoins(0);
  Tickets(1);
  MainPanel* main = Open<MainPanel>();
  DrawPanel* draw = Open<DrawPanel>();
  ASSERT_TRUE(Tap("DrawPanel.drawBtn"));
  // Read before closing, since the prize must be the box chosen at the tap and the panel is gone
  // afterwards.
  int box = Chosen(draw);
  // Even the shortest run takes 2.8 s, so the light is still moving here.
  RunSeconds(0.5);
  ASSERT_TRUE(Tap("DrawPanel.closeBtn"));
  EXPECT_TRUE(GoneAfterFade<DrawPanel>());
  EXPECT_EQ(ledger().Coins(), DrawPanel::kCoins[box]);
  EXPECT_EQ(main->coins->text, std::to_string(DrawPanel::kCoins[box]));
  // Leaves time for the interrupted run to pay a second time or raise its popup, if closing had
  // not ended it.
  RunSeconds(3);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(ledger().Coins(), DrawPanel::kCoins[box]) << "paid once";
}

TEST_F(Lottery, TicketsFromAVideo) {
  DrawPanel* draw = Open<DrawPanel>();
  ASSERT_TRUE(Tap("DrawPanel.getCountBtn"));
  EXPECT_EQ(Videos(), std::vector<std::string>{"GetDrawCount"});
  // An abandoned video gives no tickets and leaves the button in place, so the same tap can be
  // repeated.
  Abandoned();
  EXPECT_EQ(LastAlert(), "Failed to get draw count!");
  ASSERT_TRUE(Tap("DrawPanel.getCountBtn"));
  Watched();
  EXPECT_EQ(SavedInt("OndrelLotteryDrawCount"), 5);
  EXPECT_EQ(draw->numTxt->text, "X5");
  EXPECT_FALSE(Shown(draw->getCountBtn));
  EXPECT_EQ(LastAlert(), "Successfully obtained 5 chances of winning the lottery!");
}

// ---- nine-grid ----

class NineGrid : public Lottery {
 protected:
  GirdPanel* grid() { return Panel<GirdPanel>(); }
  // Each flag in the store is 0 or 1, so their sum is the number of open boxes.
  int Opened() {
    int n = 0;
    for (int i = 0; i < 9; ++i) n += store().GetInt("GirdBox" + std::to_string(i), 0);
    return n;
  }
};

TEST_F(NineGrid, FreshInstallationTwoFreeDrawsThenOnlyTheVideo) {
  GirdPanel* g = Open<GirdPanel>();
  EXPECT_TRUE(Shown(g->freeBtn));
  EXPECT_FALSE(Shown(g->openBtn));
  for (int draw = 1; draw <= 2; ++draw) {
    int32_t coins = ledger().Coins(), brawns = ledger().Brawns();
    ASSERT_TRUE(Tap("GirdPanel.freeBtn"));
    ASSERT_EQ(Opened(), draw);
    int id = -1;
    for (int i = 0; i < 9; ++i)
      if (SavedInt("GirdBox" + std::to_string(i)) == 1 && !Shown(g->Items[i]->box.get())) id = i;
    ASSERT_GE(id, 0);
    int32_t prize = GirdPanel::kPrizes[id];
    // Odd boxes pay brawns and even ones coins, and the ledger already holds the prize while the
    // popup is still to come.
    if (id % 2) EXPECT_EQ(ledger().Brawns() - brawns, prize);
    else EXPECT_EQ(ledger().Coins() - coins, prize);
    EXPECT_EQ(Popup(), nullptr) << "the opened box shows before its popup covers it";
    ASSERT_GT(UntilPopup(2), GirdPanel::kResultPause - 0.1);
    EXPECT_EQ(Popup()->countText->text, std::to_string(prize));
    Collect();
  }
  EXPECT_FALSE(Shown(g->freeBtn));
  EXPECT_TRUE(Shown(g->openBtn));
  // Holds the boxes still closed: nine less the two drawn.
  EXPECT_EQ(g->dwIds.size(), 7u);

  // A start on the following day, which must neither close the boxes again nor bring the free
  // draws back.
  Restart("2026-12-24T10:00:00");
  g = Open<GirdPanel>();
  EXPECT_FALSE(Shown(g->freeBtn)) << "two boxes already open";
  EXPECT_TRUE(Shown(g->openBtn));
  for (int i = 0; i < 9; ++i) {
    bool open = store().GetInt("GirdBox" + std::to_string(i), 0) == 1;
    EXPECT_EQ(Shown(g->Items[i]->box.get()), !open) << i;
  }
}

TEST_F(NineGrid, VideoDrawOpensOneOfTheRest) {
  Open<GirdPanel>();
  grid()->AdDrawBox();
  EXPECT_EQ(Videos().back(), "GirdDraw");
  Abandoned();
  EXPECT_EQ(LastAlert(), "Failed to draw lottery!");
  EXPECT_EQ(Opened(), 0);
  grid()->AdDrawBox();
  Watched();
  EXPECT_EQ(Opened(), 1);
}

TEST_F(NineGrid, WithEveryBoxOpenNothingMoreIsWon) {
  for (int i = 0; i < 9; ++i) store().SetInt("GirdBox" + std::to_string(i), 1);
  store().Save();
  GirdPanel* g = Open<GirdPanel>();
  EXPECT_TRUE(g->dwIds.empty());
  int32_t coins = ledger().Coins();
  g->AdDrawBox();
  // The video still runs to its end, but with no box left it must neither pay nor raise a popup.
  Watched();
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(ledger().Coins(), coins);
  g->DrawBox();
  EXPECT_EQ(LastAlert(), "Congratulations on receiving all the Nine Palaces rewards!");
}

TEST_F(NineGrid, PrizeTypesAndPictures) {
  GirdPanel* g = Open<GirdPanel>();
  for (int id = 0; id < 9; ++id) EXPECT_EQ(GirdPanel::GetDrawType(id), id % 2 ? 2 : 1);
  // GetImg takes a prize type, not a box number. Type 2 gives the second picture and other values
  // the first, so 7 gives the first although box 7 is of type 2.
  EXPECT_EQ(g->GetImg(2), g->sprites[1]);
  EXPECT_EQ(g->GetImg(1), g->sprites[0]);
  EXPECT_EQ(g->GetImg(7), g->sprites[0]);
  // Box 3 is odd, hence type 2, hence the second picture.
  EXPECT_EQ(g->imgs[3]->reward->sprite, g->sprites[1]);
}

// ---- prize wheel ----

class Wheel : public Lottery {
 protected:
  TurnPanel* wheel() { return Panel<TurnPanel>(); }
  // Brings the angle into 0 to 360, since spins run far below zero. For -1710 the inner fmod gives
  // -270, adding 360 gives 90, and the outer fmod turns an exact 360 back into 0.
  float Rest() {
    float z = wheel()->turnTable->localEulerAngles().z;
    return std::fmod(std::fmod(z, 360.0f) + 360.0f, 360.0f);
  }
  // True when all three are on; a single one that is off makes it false.
  bool ButtonsOn() {
    return wheel()->adDrawBtn->interactable && wheel()->coinDrawBtn->interactable && wheel()->closeBtn->interactable;
  }
};

// One coin short of the price, the closest balance that must still be refused.
TEST_F(Wheel, With499CoinsTheCoinOfferOpensAndNothingIsSpent) {
  ledger().SetCoins(499);
  Open<TurnPanel>();
  EXPECT_EQ(wheel()->price->text, "X500");
  ASSERT_TRUE(Tap("TurnPanel.coinDrawBtn"));
  EXPECT_NE(Panel<GetCoinsPanel>(), nullptr);
  EXPECT_EQ(ledger().Coins(), 499);
}

TEST_F(Wheel, ACoinSpinComesToRestOnItsSectorAndPays) {
  ledger().SetCoins(500);
  ledger().SetBrawns(10);
  Open<TurnPanel>();
  ASSERT_TRUE(Tap("TurnPanel.coinDrawBtn"));
  EXPECT_EQ(ledger().Coins(), 0);
  EXPECT_FALSE(ButtonsOn()) << "no second spin while one runs";
  int sector = wheel()->dwId;
  ASSERT_GE(sector, 1);
  ASSERT_LE(sector, 7);
  // The turn lasts 4 s, so the wheel has just come to rest.
  RunSeconds(4.1);
  EXPECT_NEAR(Rest(), std::fmod(45.0f * (sector - 1), 360.0f), 0.2f);
  EXPECT_EQ(Popup(), nullptr) << "where it landed stays visible a moment";
  EXPECT_FALSE(ButtonsOn());
  ASSERT_GT(UntilPopup(1.5), TurnPanel::kResultPause - 0.2);
  int32_t prize = TurnPanel::kPrizes[sector - 1];
  // Odd sectors pay coins, even ones brawns. Sectors count from 1, so the prize of sector 3 is
  // kPrizes[2].
  if (sector % 2) EXPECT_EQ(ledger().Coins(), prize);
  else EXPECT_EQ(ledger().Brawns(), 10 + prize);
  EXPECT_FALSE(ButtonsOn()) << "until the prize is collected";
  Collect();
  EXPECT_TRUE(ButtonsOn());
  EXPECT_TRUE(wheel()->Drawflag);
}

TEST_F(Wheel, ASpinTurnsBackwardsOverFourSecondsEasedInAndOut) {
  ledger().SetBrawns(0);
  Open<TurnPanel>();
  // Starting away from zero shows that the angle already on the wheel is allowed for.
  wheel()->turnTable->SetLocalEulerAngles({0, 0, 90});
  wheel()->PlayDraw();
  const int sector = wheel()->dwId;
  // turns is 4 or 5; at each moment the wheel stands at 90 − angle × ease(t / 4).
  auto matches = [&](double t) {
    // A cubic ease: 0.0625 of the way at 1 s, half at 2 s and 0.9375 at 3 s.
    float k = t < 2 ? 4 * std::pow(t / 4, 3) : 1 - std::pow(-2 * (t / 4) + 2, 3) / 2;
    for (int turns : {4, 5}) {
      float z = 90 - TurnPanel::SpinAngle(turns, sector, 90) * k;
      float want = std::fmod(std::fmod(z, 360.0f) + 360.0f, 360.0f);
      // The second test accepts neighbours across the wrap, such as 359.9 and 0.1.
      if (std::fabs(Rest() - want) < 0.5f || std::fabs(Rest() - want) > 359.5f) return true;
    }
    return false;
  };
  for (double t = 0.25; t <= 3.76; t += 0.25) {
    // Frames of exactly a quarter second, so that the time since the start is known at each check.
    engine().Frame(0.25);
    EXPECT_TRUE(matches(t)) << "at " << t << " s the wheel stands at " << Rest();
  }
  EXPECT_EQ(Popup(), nullptr);
  engine().Frame(0.25);
  EXPECT_NEAR(Rest(), 45.0f * (sector - 1), 0.2f) << "ends at 4 s";
}

TEST_F(Wheel, FiveSpinsAfterAVideoEachCollectedInTurn) {
  ledger().SetCoins(0);
  ledger().SetBrawns(0);
  Open<TurnPanel>();
  ASSERT_TRUE(Tap("TurnPanel.adDrawBtn"));
  EXPECT_EQ(Videos(), std::vector<std::string>{"Draws"});
  Watched();
  int32_t won = 0;
  for (int spin = 0; spin < 5; ++spin) {
    // The next spin starts by itself once the popup is collected; the limit covers its 4 s and the
    // pause.
    ASSERT_GT(UntilPopup(5.5), 0) << "spin " << spin;
    EXPECT_FALSE(ButtonsOn());
    won += TurnPanel::kPrizes[wheel()->dwId - 1];
    EXPECT_NEAR(Rest(), 45.0f * (wheel()->dwId - 1), 0.2f) << "spin " << spin << " starts where the last stopped";
    Collect();
  }
  RunSeconds(5);
  EXPECT_EQ(Popup(), nullptr) << "exactly five";
  // Both balances started at 0, so their sum can be compared whichever kind each prize was.
  EXPECT_EQ(ledger().Coins() + ledger().Brawns(), won);
  EXPECT_TRUE(ButtonsOn());
}

TEST_F(Wheel, APrizeThatTakesThePopupOverStillGivesTheButtonsBack) {
  ledger().SetCoins(500);
  Open<TurnPanel>();
  ASSERT_TRUE(Tap("TurnPanel.coinDrawBtn"));
  ASSERT_GT(UntilPopup(5.5), 0);
  // Replaces the wheel's prize in the popup. The wheel must still learn that the popup has closed,
  // or its buttons would stay off.
  ShowRewardPopup(1, 100, nullptr);  // a lucky-bag prize arrives meanwhile
  RunFrames(2);
  EXPECT_FALSE(ButtonsOn()) << "its prize is still on screen";
  Collect();
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_TRUE(ButtonsOn());
  EXPECT_TRUE(wheel()->Drawflag);
}

TEST_F(Wheel, APopupLeftBelowTheWheelComesOnTopForItsPrize) {
  // An event's prize is still up when the wheel opens over it; the wheel's
  // prize takes that popup over, which must come on top to be collected,
  // or the wheel keeps every button off for good.
  ledger().SetCoins(500);
  ShowRewardPopup(1, 100, nullptr);
  RunSeconds(0.5);
  Open<TurnPanel>();
  RunSeconds(0.5);
  ASSERT_TRUE(Tap("TurnPanel.coinDrawBtn"));
  // A fixed wait, because UntilPopup would see the older popup and return at once. The tap in
  // Collect then fails if the popup is still below the wheel.
  RunSeconds(5.5);
  Collect();
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_TRUE(ButtonsOn());
}

TEST_F(Wheel, AVideoAnsweredDuringACoinSpinWaitsForItInsteadOfStoppingIt) {
  ledger().SetCoins(500);
  ledger().SetBrawns(0);
  Open<TurnPanel>();
  ASSERT_TRUE(Tap("TurnPanel.adDrawBtn"));   // the video is asked for...
  ASSERT_TRUE(Tap("TurnPanel.coinDrawBtn"));  // ...and a coin spin starts meanwhile
  EXPECT_EQ(ledger().Coins(), 0);
  RunSeconds(1);
  // Answered one second into the coin spin, which must run on; the five spins of the video queue
  // behind it, making six.
  Watched();
  int32_t won = 0;
  for (int spin = 0; spin < 6; ++spin) {
    ASSERT_GT(UntilPopup(6), 0) << "spin " << spin;
    won += TurnPanel::kPrizes[wheel()->dwId - 1];
    Collect();
  }
  RunSeconds(6);
  EXPECT_EQ(Popup(), nullptr) << "the coin spin and the five of the video";
  EXPECT_EQ(ledger().Coins() + ledger().Brawns(), won) << "every spin paid";
  EXPECT_TRUE(ButtonsOn());
}

TEST_F(Wheel, FailedVideoNoSpins) {
  Open<TurnPanel>();
  ASSERT_TRUE(Tap("TurnPanel.adDrawBtn"));
  Abandoned();
  EXPECT_EQ(LastAlert(), "Lottery failed!");
  RunSeconds(1);
  EXPECT_EQ(Popup(), nullptr);
}

TEST_F(Wheel, SpinAngleAlwaysRestsOnTheSector) {
  for (int turns : {4, 5})
    for (int sector = 1; sector <= 8; ++sector)
      for (float z0 : {0.0f, 90.0f, 315.0f}) {
        // The wheel ends turns + 1 whole turns back, plus the sector's 45 degree step, wherever it
        // began. With 4 turns and sector 3 that is -1800 + 90 = -1710, which rests at 90.
        float end = z0 - TurnPanel::SpinAngle(turns, sector, z0);
        EXPECT_NEAR(end, -(turns + 1) * 360.0f + 45.0f * (sector - 1), 1e-3);
      }
}

}  // namespace
}  // namespace racer
