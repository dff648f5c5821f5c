// The lucky-bag events the host starts: random props and the bag rain.
#include "progress/fd_panel.h"
#include "progress/fdy_panel.h"
#include "progress/rain_anime.h"
#include "progress/zant_operate_function.h"
#include "progress_world.h"
#include "shell/tips_panel.h"

namespace racer {
namespace {

// An event begins when the host delivers its name; the component added in SetUp answers by opening
// FDPanel or FDYPanel. The panel accessors give null once a panel is gone, so tests look at its
// closing flag first and for null after the fade-out.
class Events : public ProgressWorld {
 protected:
  void SetUp() override {
    ProgressWorld::SetUp();
    AddZantOperateFunction(engine());
    RunFrames(1);
  }
  void Start(const std::string& type) { Deliver("callAcceptOperate", type); }
  FDPanel* props() { return Panel<FDPanel>(); }
  FDYPanel* rain() { return Panel<FDYPanel>(); }
  std::vector<std::string> PlainVideos() { return host().Params("ADShowVideo"); }
  float TimeScale() { return engine().time().timeScale; }
  // Tapping at the pace of one frame per tap.
  void TapOpen(int times) {
    // The count drains between taps, so the pace matters. A failed ASSERT_TRUE here ends just this
    // helper, not the calling test.
    for (int i = 0; i < times; ++i) ASSERT_TRUE(Tap("FDPanel.openBtn"));
  }
  // The event's picture pops in after 0.1 s and then rocks between 0 and 20
  // degrees, all while the game is paused.
  void ExpectPopsInAndRocks(Transform* picture) {
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->localScale().x, 0);
    RunSeconds(0.05);
    EXPECT_EQ(picture->localScale().x, 0) << "waits 0.1 s first";
    RunSeconds(0.5);
    EXPECT_NEAR(picture->localScale().x, 1, 1e-4);
    float lo = 360, hi = -360;
    for (int f = 0; f < 60; ++f) {
      RunFrames(1);
      float z = picture->localEulerAngles().z;
      // Euler angles are folded from 0..360 to -180..180; otherwise a slight overshoot below zero
      // would read as about 359 and spoil the maximum.
      if (z > 180) z -= 360;
      lo = std::min(lo, z);
      hi = std::max(hi, z);
    }
    EXPECT_NEAR(lo, 0, 1.5f);
    EXPECT_NEAR(hi, 20, 1.5f);
    // Still paused, so the motion above cannot depend on scaled game time.
    EXPECT_EQ(Engine::Get().time().timeScale, 0);
  }
};

TEST_F(Events, RandomPropsOpensPausedWithItsVariant) {
  Start("Random props");
  ASSERT_NE(props(), nullptr);
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_NE(engine().FindWithTag("FD"), nullptr);
  int shown = 0;
  // The panel picks the variant, so the test checks that one picture is visible and then follows
  // fdIndex to the matching text.
  for (int i = 0; i < 4; ++i) shown += Shown(props()->FdTypeObj[i]);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Shown(props()->FdTypeObj[props()->fdIndex]));
  const char* lines[] = {"Quick click to help open the lucky bag!", "Quickly click to help open the treasure chest!",
                         "Quickly inflate the balloon to get items!", "Quickly click to get items!"};
  EXPECT_EQ(props()->fdContext->text, lines[props()->fdIndex]);
  EXPECT_EQ(props()->fdBtnText->text, "OPEN");
  // The number of taps needed can differ, so tests that tap set btnMax to 3 after opening.
  EXPECT_GE(props()->btnMax, 3);
  EXPECT_LE(props()->btnMax, 7);
}

TEST_F(Events, VariantPicturePopsInAndRocksWhilePaused) {
  Start("Random props");
  ExpectPopsInAndRocks(props()->FdTypeObj[props()->fdIndex]->transform()->GetChild(0));
}

TEST_F(Events, ThreeQuickTapsOpenTheBagAndAskForAVideo) {
  ledger().SetCoins(0);
  ledger().SetBrawns(0);
  Start("Random props");
  props()->btnMax = 3;
  TapOpen(3);
  EXPECT_EQ(PlainVideos(), std::vector<std::string>{"Random props"});
  EXPECT_TRUE(Videos().empty()) << "without the test flag";
  EXPECT_TRUE(props()->closing);
  EXPECT_EQ(props()->fdSlider->value(), 1);
  EXPECT_EQ(TimeScale(), 1);
  RunSeconds(0.6);
  EXPECT_EQ(props(), nullptr);
  EXPECT_EQ(engine().FindWithTag("FD"), nullptr);

  Watched();
  ASSERT_NE(Panel<TipsPanel>(), nullptr);
  // Both balances began at 0, so the sum is the prize, whichever of the two it went to.
  int32_t won = ledger().Coins() + ledger().Brawns();
  const int32_t possible[] = {100, 1, 200, 2, 300, 3};
  EXPECT_NE(std::find(std::begin(possible), std::end(possible), won), std::end(possible)) << won;
  EXPECT_EQ(Panel<TipsPanel>()->countText->text, std::to_string(won));
  EXPECT_EQ(TimeScale(), 1);
}

TEST_F(Events, SlowTapsNeverFillTheBar) {
  Start("Random props");
  props()->btnMax = 3;
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(Tap("FDPanel.openBtn"));
    RunSeconds(1.0);
  }
  ASSERT_NE(props(), nullptr);
  EXPECT_FALSE(props()->closing);
  // Eight taps a second apart leave the count at 1 or less, short of the 3 needed, as it drains
  // between them.
  EXPECT_LE(props()->btnNum, 1.0f);
  EXPECT_TRUE(PlainVideos().empty());
}

TEST_F(Events, CloseButtonAppearsAfterFiveSecondsAndResumesTheGame) {
  Start("Random props");
  RunSeconds(4.5);
  // Checks at 4.5 s and 6.5 s leave room on both sides for the five-second delay and the button's
  // pop-in.
  EXPECT_EQ(props()->closeBtn->transform()->localScale().x, 0);
  RunSeconds(2.0);
  EXPECT_NEAR(props()->closeBtn->transform()->localScale().x, 1, 1e-3);
  ASSERT_TRUE(Tap("FDPanel.closeBtn"));
  EXPECT_EQ(TimeScale(), 1);
  RunSeconds(0.6);
  EXPECT_EQ(props(), nullptr);
  EXPECT_TRUE(PlainVideos().empty());
}

TEST_F(Events, FailedEventVideoGrantsNothingQuietly) {
  Start("Random props");
  props()->btnMax = 3;
  TapOpen(3);
  // Counted after the taps, so that just what the abandoned video adds can show up below.
  int alerts = static_cast<int>(Alerts().size());
  int32_t coins = ledger().Coins(), brawns = ledger().Brawns();
  Abandoned();
  EXPECT_EQ(ledger().Coins(), coins);
  EXPECT_EQ(ledger().Brawns(), brawns);
  EXPECT_EQ(static_cast<int>(Alerts().size()), alerts);
  EXPECT_EQ(Panel<TipsPanel>(), nullptr);
}

TEST_F(Events, OtherOperationsAreIgnored) {
  Start("Free car");
  Start("");
  EXPECT_EQ(props(), nullptr);
  EXPECT_EQ(rain(), nullptr);
  engine().FindObjectOfType<ZantOperateFunction>()->RP = "";
  Start("Random props");
  EXPECT_EQ(props(), nullptr) << "an empty template";
  // Either event sets the scale to 0 on opening, so 1 shows that the ignored messages did not
  // pause the game.
  EXPECT_EQ(TimeScale(), 1);
}

class Rain : public Events {
 protected:
  // Goes through rain() without a check, so it may be called just while the panel is open.
  RainAnime* anime() { return rain()->rainAnime.get(); }
  void StartRain() {
    Start("Lucky bag rain");
    ASSERT_NE(rain(), nullptr);
    RunSeconds(0.5);  // the panel's pop-in
    ASSERT_TRUE(Tap("FDYPanel.openBtn"));
  }
  // A bag whose centre is on screen, as a tap target; "" when none is.
  std::string BagOnScreen() {
    auto& bags = anime()->buttons;
    for (size_t i = 0; i < bags.size(); ++i) {
      Vec3 p = bags[i]->transform()->position();
      // The margin of 50 pixels keeps the tap point off the screen's edge. The returned index is
      // good until the list changes, so it should be used at once.
      if (p.x > 50 && p.y > 50 && p.x < engine().screen().width - 50 && p.y < engine().screen().height - 50)
        return "RainAnime.buttons[" + std::to_string(i) + "]";
    }
    return "";
  }
};

TEST_F(Rain, StartPageThenTheRainPage) {
  Start("Lucky bag rain");
  EXPECT_EQ(TimeScale(), 0);
  EXPECT_NE(engine().FindWithTag("FDY"), nullptr);
  EXPECT_TRUE(Shown(rain()->OpenForm));
  EXPECT_FALSE(Shown(rain()->FDYForm));
  ASSERT_TRUE(Tap("FDYPanel.formBtn"));
  EXPECT_FALSE(Shown(rain()->OpenForm));
  EXPECT_TRUE(Shown(rain()->FDYForm));
  RunSeconds(1.5);
  // 1.5 / 0.4 = 3.75, so three full intervals have passed; the countdown from 20 stands near 18.5
  // and shows 18.
  EXPECT_GE(anime()->buttons.size(), 3u) << "a bag every 0.4 s";
  EXPECT_EQ(anime()->timeText->text, "18");
}

TEST_F(Rain, StartPageBagPopsInAndRocksWhilePaused) {
  Start("Lucky bag rain");
  ExpectPopsInAndRocks(rain()->fdItem->transform()->GetChild(0));
}

TEST_F(Rain, ClosingDuringTheRainRemovesEveryBag) {
  StartRain();
  RunSeconds(5.5);  // the close button has popped in
  ASSERT_FALSE(anime()->buttons.empty());
  ASSERT_TRUE(Tap("FDYPanel.closeBtn"));
  EXPECT_EQ(TimeScale(), 1);
  RunSeconds(0.6);
  EXPECT_EQ(rain(), nullptr);
  EXPECT_EQ(engine().Find("FDBtn"), nullptr);
  EXPECT_TRUE(PlainVideos().empty());
}

TEST_F(Rain, EndsAfterTwentySecondsWithoutATap) {
  StartRain();
  RunSeconds(19.5);
  ASSERT_NE(rain(), nullptr);
  EXPECT_FALSE(rain()->closing);
  RunSeconds(1.0);
  // Both outcomes are right here: the fade-out may be running or already over. The next wait
  // settles it.
  EXPECT_TRUE(rain() == nullptr || rain()->closing);
  RunSeconds(0.6);
  EXPECT_EQ(rain(), nullptr);
  EXPECT_TRUE(PlainVideos().empty());
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_EQ(engine().FindWithTag("FDY"), nullptr);
  EXPECT_EQ(engine().Find("FDBtn"), nullptr) << "every bag is gone";
}

TEST_F(Rain, TappingEnoughBagsClosesAndAsksForAVideo) {
  StartRain();
  rain()->btnMax = 3;
  RunSeconds(1.5);
  for (int i = 0; i < 3; ++i) {
    // Looked up anew for each tap, since bags move and the list changes; the loop gives a bag up
    // to 120 frames to come into view.
    std::string bag = BagOnScreen();
    for (int f = 0; f < 120 && bag.empty(); ++f) {
      RunFrames(1);
      bag = BagOnScreen();
    }
    ASSERT_NE(bag, "");
    // Sent as a raw command because its reply names the object that was hit, which proves the tap
    // reached a bag and not something in front of it.
    auto r = Command({{"cmd", "tap"}, {"target", bag}});
    ASSERT_TRUE(r.value("ok", false)) << r.dump();
    EXPECT_NE(r["hit"].dump().find("FDBtn"), std::string::npos) << r.dump();
  }
  EXPECT_EQ(PlainVideos(), std::vector<std::string>{"Lucky bag rain"});
  EXPECT_TRUE(rain()->closing);
  EXPECT_TRUE(anime()->buttons.empty());
  // The list is emptied at once; the bag objects get one more frame to disappear.
  RunFrames(1);
  EXPECT_EQ(engine().Find("FDBtn"), nullptr);
  EXPECT_EQ(TimeScale(), 1);
  Watched();
  EXPECT_NE(Panel<TipsPanel>(), nullptr);
}

TEST_F(Rain, SlantedAndStraightFalls) {
  StartRain();
  RunFrames(1);
  GameObject* bag = anime()->buttons.front().get();
  Transform* canvas = ui().canvasTrans.get();
  // DownLine is in canvas coordinates, so the spawn point is converted from world space first. The
  // target lies 1400 units left and down: from (700, 900) it would be (-700, -500).
  Vec3 spawn = canvas->InverseTransformPoint(anime()->italicPostions[0]->position());
  Vec3 line = anime()->DownLine;
  EXPECT_NEAR(line.x, spawn.x - 1400, 0.5) << "slanted by default";
  EXPECT_NEAR(line.y, spawn.y - 1400, 0.5);
  float s = bag->transform()->localScale().x;
  EXPECT_GE(s, 0.8f);
  EXPECT_LE(s, 1.2f);
  EXPECT_EQ(bag->transform()->localScale().z, 0);
}

}  // namespace
}  // namespace racer
