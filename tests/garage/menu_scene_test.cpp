// The garage catalogue: the main menu's start step, the first-run gift,
// buying, using, stepping through cars and parts, colour edits and saves.
#include <limits>

#include "garage/garage_panel.h"
#include "garage_world.h"
#include "progress/get_coins_panel.h"

namespace racer {
namespace {

// Exercises the garage catalogue from its start step through buying, using, stepping, painting and
// saving. The menu acts on the car at CarIndex, and the tests read the outcome from the rigs, the
// coin ledger, the saved keys and the calls to the host. MakeCatalogue leaves the start step done,
// so with an empty store car 0 is already owned and in use. That gift goes to the store alone, and
// the rigs learn of it when InitCarData reads the keys again.
class MenuSceneTest : public GarageWorld {
 protected:
  // Usable only once garageCars is filled, by MakeCatalogue or by hand.
  InitCar& Rig(int i) { return *garageCars[i].rig; }
};

TEST_F(MenuSceneTest, TheStartStepStartsTheMenuAndGivesTheFirstCar) {
  // Time is stopped and the records are emptied first, so the time scale, host call and log line
  // checked below must come from the start step.
  engine().time().timeScale = 0;
  host().Clear();
  ClearLog();
  MenuScene* menu = MakeCatalogue(3);
  EXPECT_EQ(engine().time().timeScale, 1);
  EXPECT_NE(ui().GetPanel<MainPanel>(), nullptr);
  EXPECT_EQ(host().Params("onReqOperate"), std::vector<std::string>{"1"});
  // 2 marks the car in use and 1 a car owned but not in use; a car that was never bought has no
  // key.
  EXPECT_EQ(SavedInt("CollectCars0"), 2);
  EXPECT_EQ(SavedInt("CurrentCarNum"), 0);
  EXPECT_TRUE(Logged("ID:Car 0"));
  EXPECT_EQ(Rig(0).state, 0) << "the rig learns it at the next read";
  ClearLog();
  menu->InitCarData();
  EXPECT_EQ(Rig(0).state, 2);
  EXPECT_FALSE(Logged("ID:")) << "once per installation";
  // The catalogue's own defaults: clear glass, no metallic, no gloss.
  EXPECT_EQ(menu->glassColor, Color(1, 1, 1, 0));
  EXPECT_FLOAT_EQ(menu->BodyGlossColorVal, 0);
  EXPECT_FLOAT_EQ(menu->BodyGlossReflection, 0);
  EXPECT_EQ(Rig(0).GlassMaterial->color(), Color(1, 1, 1, 0));
  EXPECT_EQ(Rig(0).BodyMaterial->color(), Color(1, 1, 1, 0));
  EXPECT_FLOAT_EQ(Rig(0).BodyMaterial->GetFloat("_ReflectionStrength"), 0);
}

TEST_F(MenuSceneTest, NoGiftWhileAnotherCarIsOnDisplay) {
  // Built by hand and not with MakeCatalogue, because CarIndex has to be 2 before the first frame
  // runs the start step.
  garageCars = MakeCars(3);
  auto* menu = engine().CreateObject("MenuScene")->AddComponent<MenuScene>();
  menu->Cars = ListOf(garageCars);
  menu->CarIndex = 2;
  RunFrames(1);
  EXPECT_FALSE(store().HasKey("CollectCars0"));
  menu->CarIndex = 7;  // nothing on display
  menu->InitCarData();
  EXPECT_FALSE(store().HasKey("CollectCars0"));
}

TEST_F(MenuSceneTest, BuyingWithExactlyThePriceLeavesNothing) {
  MenuScene* menu = MakeCatalogue(3);
  // Exactly the price of car 2, so the check for enough coins has to accept equality. The ledger
  // and the saved balance must both end at 0.
  ledger().SetCoins(2000);
  menu->NextCar();
  menu->NextCar();
  ASSERT_EQ(menu->CarIndex, 2);
  menu->BuyCar();
  EXPECT_EQ(ledger().Coins(), 0);
  EXPECT_EQ(SavedInt("CollectCars2"), 1);
  EXPECT_EQ(SavedInt("ParvexCoins"), 0);
  EXPECT_EQ(ui().GetPanel<GetCoinsPanel>(), nullptr);
}

TEST_F(MenuSceneTest, TooFewCoinsOpenTheCoinOfferAndSpendNothing) {
  MenuScene* menu = MakeCatalogue(3);
  // One coin short of the price of car 1. The refusal must not even create the ownership key,
  // which is why HasKey is checked and not a value.
  ledger().SetCoins(999);
  menu->NextCar();
  menu->BuyCar();
  EXPECT_NE(ui().GetPanel<GetCoinsPanel>(), nullptr);
  EXPECT_EQ(ledger().Coins(), 999);
  EXPECT_FALSE(store().HasKey("CollectCars1"));
}

TEST_F(MenuSceneTest, AFreeCarIsBoughtWithoutSpending) {
  MenuScene* menu = MakeCatalogue(2);
  // The price changes after the start step and still counts, so it must not be remembered from the
  // start.
  Rig(1).price = 0;
  ledger().SetCoins(50);
  menu->NextCar();
  menu->BuyCar();
  EXPECT_EQ(ledger().Coins(), 50);
  EXPECT_EQ(SavedInt("CollectCars1"), 1);
}

TEST_F(MenuSceneTest, UsingACarLeavesExactlyOneInUse) {
  MenuScene* menu = MakeCatalogue(3);
  // Ownership is written straight to the store, so InitCarData has to run before the rig knows
  // that car 2 may be used.
  store().SetInt("CollectCars2", 1);
  menu->InitCarData();
  menu->PrevCar();  // wraps to the last car
  ASSERT_EQ(menu->CarIndex, 2);
  menu->UseCar();
  // Putting car 2 in use moves car 0 from 2 back to 1, in the rig and in the store alike, so it
  // stays owned.
  EXPECT_EQ(Rig(0).state, 1);
  EXPECT_EQ(Rig(2).state, 2);
  EXPECT_EQ(SavedInt("CollectCars0"), 1);
  EXPECT_EQ(SavedInt("CollectCars2"), 2);
  EXPECT_EQ(SavedInt("CurrentCarNum"), 2);
  int inUse = 0;
  // Each comparison adds 1 for a rig in state 2, so the sum is the number of cars in use.
  for (int i = 0; i < 3; ++i) inUse += Rig(i).state == 2;
  EXPECT_EQ(inUse, 1);
}

TEST_F(MenuSceneTest, SteppingWrapsAtBothEndsAndShowsOneCar) {
  MenuScene* menu = MakeCatalogue(3);
  // Drops the host calls made so far, so the seven placements counted below belong to the four
  // next and three previous steps.
  host().Clear();
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    menu->NextCar();
    seen.push_back(menu->CarIndex);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
  seen.clear();
  for (int i = 0; i < 3; ++i) {
    menu->PrevCar();
    seen.push_back(menu->CarIndex);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 1}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(garageCars[i].root->activeSelf(), i == 1);
  EXPECT_EQ(host().Params("ADShowNative"), std::vector<std::string>(7, "105")) << "a placement per step";
  menu->CarIndex = 9;  // a damaged value: previous goes back into the list
  menu->PrevCar();
  // Stepping back from 9 lands on 0, not on 8, which would still be outside the list.
  EXPECT_EQ(menu->CarIndex, 0);
}

struct PartsCase {
  const char* what;
  bool next;
  // Positions run from 0 to the count inclusive. With three parts, 3 is the position where nothing
  // is fitted.
  int from, to;
};

class PartsStepping : public MenuSceneTest, public ::testing::WithParamInterface<PartsCase> {};

TEST_P(PartsStepping, RunsZeroToCountAndBack) {
  const PartsCase& c = GetParam();
  MenuScene* menu = MakeCatalogue(1, 3);
  // Sets the position without fitting anything, so the step itself has to fit the part that
  // belongs to the new position.
  menu->bodySelectionPartsIndex = c.from;
  if (c.next) menu->NextCarParts();
  else menu->PrevCarParts();
  EXPECT_EQ(menu->bodySelectionPartsIndex, c.to) << c.what;
  std::string fitted = "000";
  // Position 1 gives "010"; position 3 has no part, and the string stays "000".
  if (c.to < 3) fitted[c.to] = '1';
  EXPECT_EQ(Fitted(garageCars[0].group[1]), fitted) << c.what;
}

// Next wraps from 3 to 0, but previous stops at 0. Values outside the range land on 0 from both
// sides, as with next from -4 and previous from 5.
INSTANTIATE_TEST_SUITE_P(Cases, PartsStepping,
                         ::testing::Values(PartsCase{"next", true, 0, 1}, PartsCase{"next to the count", true, 2, 3},
                                           PartsCase{"next from the count wraps", true, 3, 0},
                                           PartsCase{"next from below", true, -4, 0},
                                           PartsCase{"previous", false, 2, 1},
                                           PartsCase{"previous from 0 stays", false, 0, 0},
                                           PartsCase{"previous from the count", false, 3, 2},
                                           PartsCase{"previous from beyond", false, 5, 0}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(MenuSceneTest, PartsSteppingWorksOnTheGaragePagesGroup) {
  MenuScene* menu = MakeCatalogue(1, 3);
  auto* garage = ui().ShowPanel<GaragePanel>();
  RunFrames(1);
  // The page counts groups from 0 and the rig from 1, so 3 here is the rig's group 4. The step
  // takes this choice over into partsIndex.
  garage->partsObjIndex = 3;  // wheels
  menu->NextCarParts();
  EXPECT_EQ(menu->partsIndex, 3);
  for (int w = 0; w < 4; ++w) EXPECT_EQ(Fitted(garageCars[0].wheels[w]), "010");
  menu->bodySelectionPartsIndex = 2;
  menu->NextCarParts();  // 3: no wheel set there, the wheels stay
  for (int w = 0; w < 4; ++w) EXPECT_EQ(Fitted(garageCars[0].wheels[w]), "010");
  // The other groups must not follow: group 1 still has its first part.
  EXPECT_EQ(Fitted(garageCars[0].group[1]), "100");
}

TEST_F(MenuSceneTest, EditsWithoutACarOnDisplayDoNothing) {
  MenuScene* menu = MakeCatalogue(2);
  menu->CarIndex = 5;
  ClearLog();
  const Color before = Rig(0).BodyMaterial->color();
  menu->EditBodyColorR(0.2f);
  menu->EditBodyColorMetall(0.7f);
  menu->EditGlassColorA(0.5f);
  menu->NextCarParts();
  EXPECT_TRUE(Logged("修改车辆ID:5"));
  EXPECT_EQ(Rig(0).BodyMaterial->color(), before);
  // A refused edit must not stay in the menu's own values either, or a later save could store a
  // colour that no car showed.
  EXPECT_FLOAT_EQ(menu->BodyGlossColorVal, 0);
  EXPECT_EQ(menu->glassColor.a, 0);
}

TEST_F(MenuSceneTest, EditsPaintTheCarOnDisplay) {
  MenuScene* menu = MakeCatalogue(2);
  menu->EditBodyColorG(0.25f);
  menu->EditBodyColorMetall(0.6f);
  menu->EditBodyColorGloss(0.3f);
  menu->EditWheelsColorB(0.5f);
  menu->EditGlassColorA(0.4f);
  InitCar& rig = Rig(0);
  // An edit replaces one channel and keeps the others: the default (1, 1, 1, 0) becomes (1, 0.25,
  // 1, 0).
  EXPECT_EQ(rig.BodyMaterial->color(), Color(1, 0.25f, 1, 0));
  // The one metallic value fills red, green and blue alike, with alpha fixed at 1.
  EXPECT_EQ(rig.BodyMaterial->GetColor("_ReflectionColor"), Color(0.6f, 0.6f, 0.6f, 1));
  EXPECT_FLOAT_EQ(rig.BodyGlossColorVal, 0.6f);
  EXPECT_FLOAT_EQ(rig.BodyMaterial->GetFloat("_ReflectionStrength"), 0.3f);
  EXPECT_FLOAT_EQ(rig.BodyGlossReflection, 0.3f);
  EXPECT_EQ(rig.WheelsMaterial->color(), Color(1, 1, 0.5f, 0));
  EXPECT_EQ(rig.GlassMaterial->color(), Color(1, 1, 1, 0.4f));
  // Without its material a channel is not kept.
  rig.WheelsMaterial.reset();
  menu->EditWheelsColorR(0.1f);
  EXPECT_FLOAT_EQ(menu->wheelsColor.r, 1);
}

TEST_F(MenuSceneTest, SavingColoursStoresTheTwelveKeysAndTheCarOnDisplay) {
  MenuScene* menu = MakeCatalogue(3);
  // The step moves to car 1, which makes the stored position below differ from the 0 written at
  // the start.
  menu->NextCar();  // not owned
  menu->EditBodyColorR(0.1f);
  menu->EditBodyColorMetall(0.7f);
  menu->EditBodyColorGloss(0.8f);
  menu->EditGlassColorA(0.5f);
  menu->SaveColorData();
  EXPECT_FLOAT_EQ(SavedFloat("CarBodyColorR"), 0.1f);
  // Channels that were not edited are saved as well, here with their default of 1.
  EXPECT_FLOAT_EQ(SavedFloat("CarBodyColorG"), 1);
  EXPECT_FLOAT_EQ(SavedFloat("CarBodyColorColorVal"), 0.7f);
  EXPECT_FLOAT_EQ(SavedFloat("CarBodyColorReflection"), 0.8f);
  EXPECT_FLOAT_EQ(SavedFloat("CarWheelsColorB"), 1);
  EXPECT_FLOAT_EQ(SavedFloat("CarGlassColorA"), 0.5f);
  // -999 stands for a missing key, so the loop proves that each listed key was written.
  for (const char* k : CarKeys::kColour) EXPECT_NE(SavedFloat(k), -999.0f) << k;
  EXPECT_EQ(store().GetInt("CurrentCarNum", -1), 1) << "the position on display, owned or not";
}

TEST_F(MenuSceneTest, SavedPartsComeBackWhenTheCarIsShownAgain) {
  MenuScene* menu = MakeCatalogue(2);
  menu->bodySelectionPartsIndex = 1;
  menu->NextCarParts();  // spoiler 2
  menu->SavePartsData();
  EXPECT_EQ(SavedInt(CarKeys::Part(1, 0)), 2);
  // Puts part 0 back without saving, so the part 2 seen at the end can only come from the saved
  // key, read when the car is shown again.
  garageCars[0].rig->ShowParts(1, 0);
  menu->NextCar();
  menu->PrevCar();
  EXPECT_EQ(Fitted(garageCars[0].group[1]), "001");
}

TEST_F(MenuSceneTest, DamagedColourKeysStillGiveAPaintableCar) {
  // The bad values go in before the catalogue exists, because its start reads them. The NaN falls
  // back to the default 1, 42 is cut to the upper limit 1, and minus infinity ends at 0.
  store().SetFloat("CarBodyColorB", std::numeric_limits<float>::quiet_NaN());
  store().SetFloat("CarBodyColorReflection", 42);
  store().SetFloat("CarGlassColorA", -std::numeric_limits<float>::infinity());
  MenuScene* menu = MakeCatalogue(1);
  EXPECT_EQ(menu->bodyColor, Color(1, 1, 1, 0));
  EXPECT_FLOAT_EQ(menu->BodyGlossReflection, 1);
  EXPECT_FLOAT_EQ(menu->glassColor.a, 0);
  EXPECT_TRUE(Logged("CarBodyColorB", true));
  EXPECT_TRUE(Logged("CarBodyColorReflection", true));
  EXPECT_TRUE(Logged("CarGlassColorA", true));
}

}  // namespace
}  // namespace racer
