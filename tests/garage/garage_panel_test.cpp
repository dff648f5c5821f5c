// The garage screen over the catalogue: the cars form's labels and buttons,
// the colour and part pages, and the two saves through rewarded videos.
#include "garage/garage_panel.h"
#include "garage_world.h"
#include "progress/get_coins_panel.h"

namespace racer {
namespace {

// Tests tap buttons by path or call the panel's methods directly, then compare the widgets with
// the rigs in garageCars and with the store.
class GaragePanelTest : public GarageWorld {
 protected:
  // The catalogue is created and run for a frame before the panel opens, so the panel finds its
  // cars already started.
  GaragePanel* OpenGarage(int cars = 3) {
    menu = MakeCatalogue(cars);
    return Open<GaragePanel>();
  }
  GaragePanel* garage() { return Panel<GaragePanel>(); }
  // Returns the position of the one active object, -1 if there is none and -2 if there are
  // several, so comparing with a page number also checks that no other page is showing.
  static int ActiveOf(const std::vector<Ref<GameObject>>& list) {
    int active = -1, n = 0;
    for (auto& g : list) {
      if (g->activeSelf()) active = active == -1 ? n : -2;
      ++n;
    }
    return active;
  }
  MenuScene* menu = nullptr;
};

TEST_F(GaragePanelTest, GarageOnTheMainMenuOpensIt) {
  menu = MakeCatalogue(3);
  ASSERT_TRUE(Tap("MainPanel.shopBtn"));
  RunFrames(1);
  ASSERT_NE(garage(), nullptr);
  EXPECT_TRUE(garage()->gameObject()->activeSelf());
  EXPECT_EQ(garage()->carName->text, "Car 0");
  EXPECT_TRUE(Shown(garage()->carUsedBtn)) << "the first car is given in use";
  // The garage is up after a single frame, but the main menu needs time to fade before it is gone.
  // The way back needs the same wait.
  RunSeconds(0.6);
  EXPECT_EQ(ui().GetPanel<MainPanel>(), nullptr) << "the menu makes way";
  ASSERT_TRUE(Tap("GaragePanel.backBtn"));
  RunSeconds(0.6);
  EXPECT_NE(ui().GetPanel<MainPanel>(), nullptr);
  EXPECT_EQ(garage(), nullptr);
  EXPECT_EQ(host().Params("ADShowNative").back(), "106");
}

TEST_F(GaragePanelTest, BackRightAfterOpeningBringsTheMenuBackForGood) {
  // Back within a second of opening: the menu is still fading out when it
  // is asked for again, and must not vanish with that fade.
  menu = MakeCatalogue(3);
  // Kept only to compare addresses later. The old panel is expected to be destroyed by then, so it
  // must not be dereferenced.
  MainPanel* leaving = Panel<MainPanel>();
  ASSERT_TRUE(Tap("MainPanel.shopBtn"));
  RunSeconds(0.2);
  ASSERT_TRUE(Tap("GaragePanel.backBtn"));
  // Long enough for the old menu's fade to finish, so a new menu wrongly caught up in it would be
  // missing by now.
  RunSeconds(1.5);
  MainPanel* main = Panel<MainPanel>();
  ASSERT_NE(main, nullptr) << "an empty screen";
  EXPECT_NE(main, leaving);
  EXPECT_TRUE(main->gameObject()->activeInHierarchy());
  EXPECT_FALSE(main->closing);
  EXPECT_FLOAT_EQ(main->panelCanvasGroup->alpha, 1);
  EXPECT_EQ(garage(), nullptr);
}

// One row of the info table. The fill is the stat divided by 100, so a power of 35 fills 0.35 of
// the bar.
struct InfoCase {
  const char* what;
  const char* language;
  int price;
  int power;
  const char* priceLine;
  float fill;
};

class CarInfo : public GaragePanelTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(CarInfo, PriceLineAndStatBars) {
  const InfoCase& c = GetParam();
  // The language is given at the restart, so this has to come before the garage and its cars are
  // made.
  Restart("2026-12-23T10:00:00", c.language);
  GaragePanel* g = OpenGarage(2);
  garageCars[1].rig->price = c.price;
  garageCars[1].rig->HorsePower = c.power;
  garageCars[1].rig->Torque = 100;
  garageCars[1].rig->BrakePower = 0;
  // The panel is already open when the rig's values are changed, so moving on to car 1 is what
  // makes it read them.
  menu->NextCar();
  EXPECT_EQ(g->priceText->text, c.priceLine) << c.what;
  EXPECT_FLOAT_EQ(g->horsePowerBar->fillAmount, c.fill) << c.what;
  // Torque 100 and brake power 0 check both ends of the bar.
  EXPECT_FLOAT_EQ(g->torqueBar->fillAmount, 1);
  EXPECT_FLOAT_EQ(g->brakePowerBar->fillAmount, 0);
  EXPECT_EQ(g->carName->text, "Car 1");
}

INSTANTIATE_TEST_SUITE_P(Cases, CarInfo,
                         ::testing::Values(InfoCase{"free", "en_US.UTF-8", 0, 35, "FREE", 0.35f},
                                           InfoCase{"free, Chinese", "zh_CN.UTF-8", 0, 100, "免费", 1},
                                           InfoCase{"priced", "en_US.UTF-8", 1200, 50, "Price:1200", 0.5f},
                                           InfoCase{"priced, Chinese", "zh_CN.UTF-8", 1200, 0, "价格:1200", 0}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(GaragePanelTest, TheStateChoosesBuyUseOrTheInUseMarker) {
  GaragePanel* g = OpenGarage(2);
  struct S {
    int state;
    bool buy, use, marker;
  };
  // The stored states are 0 for a car not owned, 1 for owned and 2 for in use. Exactly one of the
  // three widgets is shown for each.
  for (S s : {S{0, true, false, false}, S{1, false, true, false}, S{2, false, false, true}}) {
    store().SetInt("CollectCars1", s.state);
    menu->CarIndex = 1;
    g->UpdateCarInfo(garageCars[1].rig);  // re-reads the states first
    EXPECT_EQ(Shown(g->carBuyBtn), s.buy) << s.state;
    EXPECT_EQ(Shown(g->carUseBtn), s.use) << s.state;
    EXPECT_EQ(Shown(g->carUsedBtn), s.marker) << s.state;
  }
  // The loop ended with state 2, so the in-use marker must still be showing after a value the
  // panel does not know.
  store().SetInt("CollectCars1", 7);  // unknown: left as they are
  g->UpdateCarInfo(garageCars[1].rig);
  EXPECT_TRUE(Shown(g->carUsedBtn));
  // A null rig changes nothing: the name of the last car stays.
  g->UpdateCarInfo(nullptr);
  EXPECT_EQ(g->carName->text, "Car 1");
}

TEST_F(GaragePanelTest, BuyAndUseThroughTheButtons) {
  GaragePanel* g = OpenGarage(3);
  // Hand-made cars cost 1000 times their position, so this buys car 1 exactly and leaves 0 for car
  // 2, which costs 2000.
  ledger().SetCoins(1000);
  ASSERT_TRUE(Tap("GaragePanel.carNextBtn"));
  ASSERT_TRUE(Tap("GaragePanel.carBuyBtn"));
  EXPECT_EQ(g->coinsText->text, "0");
  EXPECT_TRUE(Shown(g->carUseBtn));
  ASSERT_TRUE(Tap("GaragePanel.carUseBtn"));
  EXPECT_TRUE(Shown(g->carUsedBtn));
  // Using a car writes the choice out at once, unlike a bare SaveConfig call, which leaves it in
  // memory.
  EXPECT_EQ(SavedInt("CurrentCarNum"), 1);
  ASSERT_TRUE(Tap("GaragePanel.carNextBtn"));
  ASSERT_TRUE(Tap("GaragePanel.carBuyBtn"));
  // A purchase that cannot be paid for opens the coin panel.
  EXPECT_NE(ui().GetPanel<GetCoinsPanel>(), nullptr) << "2000 asked, none left";
}

TEST_F(GaragePanelTest, ColourAndPartPagesWrapWithOnePageShown) {
  GaragePanel* g = OpenGarage();
  g->ChangeColorsForm();
  EXPECT_TRUE(Shown(g->colorsForm));
  EXPECT_FALSE(Shown(g->carsForm));
  EXPECT_FALSE(Shown(g->partsForm));
  const int pages = static_cast<int>(g->colorObjs.size());
  // The page numbers below are written out for three pages, so the test stops here if that count
  // changes.
  ASSERT_EQ(pages, 3);
  // Paging starts at 0 and wraps both ways: back from 0 gives 2, and forward from 2 gives 0. The
  // pages and their images must move together.
  g->PrevColor();
  EXPECT_EQ(g->colorObjIndex, 2);
  EXPECT_EQ(ActiveOf(g->colorObjs), 2);
  EXPECT_EQ(ActiveOf(g->colorImgs), 2);
  g->NextColor();
  EXPECT_EQ(ActiveOf(g->colorObjs), 0);
  EXPECT_EQ(ActiveOf(g->colorImgs), 0);
  ASSERT_TRUE(Tap("GaragePanel.colorDownBtn"));
  EXPECT_EQ(ActiveOf(g->colorObjs), 1);

  ASSERT_TRUE(Tap("GaragePanel.partsBtn"));
  ASSERT_EQ(g->partsImgs.size(), 7u);
  // The same wrap over seven pages: up from 0 gives 6, and down from 6 gives 0.
  ASSERT_TRUE(Tap("GaragePanel.partsUpBtn"));
  EXPECT_EQ(g->partsObjIndex, 6);
  EXPECT_EQ(ActiveOf(g->partsImgs), 6);
  ASSERT_TRUE(Tap("GaragePanel.partsDownBtn"));
  EXPECT_EQ(ActiveOf(g->partsImgs), 0);
  ASSERT_TRUE(Tap("GaragePanel.partsNextBtn"));
  // Page 0 edits group 1, one more than the page index, and one step moves it from part 0 to part
  // 1.
  EXPECT_EQ(Fitted(garageCars[0].group[1]), "010") << "group 1 on the first page";
}

// A slider paints the material directly and stores nothing. Switching forms dresses the car from
// the store again, and with no colour saved the green channel returns to its default of 1.
TEST_F(GaragePanelTest, SlidersPaintAndARefreshBringsBackTheStoredColours) {
  GaragePanel* g = OpenGarage();
  ASSERT_TRUE(Tap("GaragePanel.colorsBtn"));
  Command({{"cmd", "set"}, {"target", "GaragePanel.bodySliderG"}, {"value", 0.2}});
  EXPECT_FLOAT_EQ(garageCars[0].rig->BodyMaterial->color().g, 0.2f);
  g->ChangeCarsForm();  // not saved: replaced by what the store holds
  EXPECT_FLOAT_EQ(garageCars[0].rig->BodyMaterial->color().g, 1);
  EXPECT_FLOAT_EQ(g->bodySliderG->value(), 1);
}

TEST_F(GaragePanelTest, AColourSaveThroughAVideoWritesTheTwelveKeys) {
  GaragePanel* g = OpenGarage();
  ASSERT_TRUE(Tap("GaragePanel.colorsBtn"));
  Command({{"cmd", "set"}, {"target", "GaragePanel.bodySliderMetall"}, {"value", 0.3}});
  Command({{"cmd", "set"}, {"target", "GaragePanel.bodySliderGloss"}, {"value", 0.9}});
  Command({{"cmd", "set"}, {"target", "GaragePanel.bodySliderR"}, {"value", 0.4}});
  ASSERT_TRUE(Tap("GaragePanel.colorUseBtn"));
  EXPECT_EQ(Videos(), std::vector<std::string>{"SaveColor"});
  // Giving up the video must leave all colour keys unsaved, show the failure message and play no
  // sound. The second tap then asks for a new video with the same slider values.
  Abandoned();
  for (const char* k : CarKeys::kColour) EXPECT_FALSE(Saved(k)) << k << ": a failed video writes nothing";
  EXPECT_EQ(LastAlert(), "Failed to save color!");
  EXPECT_EQ(SoundsOf("Sounds/Turbo"), 0);

  ASSERT_TRUE(Tap("GaragePanel.colorUseBtn"));
  Watched();
  for (const char* k : CarKeys::kColour) EXPECT_TRUE(Saved(k)) << k;
  EXPECT_FLOAT_EQ(SavedFloat("CarBodyColorR"), 0.4f);
  EXPECT_EQ(LastAlert(), "Save color changes successfully!");
  EXPECT_EQ(SoundsOf("Sounds/Turbo"), 1);
  // Opening the form again reloads the sliders from the store, so 0.3 and 0.9 also show that metal
  // and gloss are not swapped between saving and reading.
  g->ChangeColorsForm();
  EXPECT_FLOAT_EQ(g->bodySliderMetall->value(), 0.3f);
  EXPECT_FLOAT_EQ(g->bodySliderGloss->value(), 0.9f);
}

TEST_F(GaragePanelTest, APartsSaveKeepsThePartsAndPlaysNoTurbo) {
  GaragePanel* g = OpenGarage();
  g->ChangePartsForm();
  ASSERT_TRUE(Tap("GaragePanel.partsNextBtn"));
  ASSERT_TRUE(Tap("GaragePanel.partsUseBtn"));
  EXPECT_EQ(Videos(), std::vector<std::string>{"SaveParts"});
  Abandoned();
  EXPECT_FALSE(Saved(CarKeys::Part(1, 0)));
  EXPECT_EQ(LastAlert(), "Failed to save parts!");
  // No new step through the parts is made here, so the saved 1 shows that the abandoned video left
  // the chosen part fitted.
  ASSERT_TRUE(Tap("GaragePanel.partsUseBtn"));
  Watched();
  EXPECT_EQ(SavedInt(CarKeys::Part(1, 0)), 1);
  EXPECT_EQ(LastAlert(), "Parts changes saved successfully!");
  EXPECT_EQ(SoundsOf("Sounds/Turbo"), 0);
}

// The garage stays open beneath the coin panel and is not refreshed by the test, so its label has
// to follow the reward by itself.
TEST_F(GaragePanelTest, TheCoinLabelFollowsACoinReward) {
  GaragePanel* g = OpenGarage();
  ASSERT_TRUE(Tap("GaragePanel.coinsBtn"));
  ASSERT_NE(ui().GetPanel<GetCoinsPanel>(), nullptr);
  ASSERT_TRUE(Tap("GetCoinsPanel.freeBtn"));
  Watched();
  EXPECT_EQ(g->coinsText->text, "5000");
}

}  // namespace
}  // namespace racer
