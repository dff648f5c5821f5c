// The configuration store: resolving the car, dressing it from the stored
// values (those of a damaged installation included) and saving the choice.
#include <cmath>
#include <limits>

#include "garage_world.h"

namespace racer {
namespace {

// Four cars with three parts per group. MakeCars leaves every root active, so finding a single
// active car after ReadConfig means the others were hidden by it.
class ConfigManagerTest : public GarageWorld {
 protected:
  void SetUp() override {
    GarageWorld::SetUp();
    cars = MakeCars(4);
    list = ListOf(cars);
  }
  // Returns -1 if no car is active. A second active car records a failure but does not stop the
  // loop, and the later position is returned.
  int ActiveCar() {
    int active = -1, n = 0;
    for (auto& c : cars) {
      if (c.root->activeSelf()) {
        EXPECT_EQ(active, -1) << "only one car is active";
        active = n;
      }
      ++n;
    }
    return active;
  }
  std::vector<TestCar> cars;
  CarList list;
};

TEST_F(ConfigManagerTest, AnEmptyListChangesAndLogsNothing) {
  ClearLog();
  // -1 asks for the stored car. It has to come back unchanged, because an empty list has no index
  // to resolve to.
  int32_t index = -1;
  ConfigManager::ReadConfig(index, {});
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(Logged("读取颜色"));
  EXPECT_FALSE(Logged("车辆配置完成"));
}

TEST_F(ConfigManagerTest, FirstRunDressesTheFirstCarWhite) {
  // A text other than the default, so that "Racer" below can only come from ReadConfig.
  cars[0].rig->plateText->text = "OLD";
  int32_t index = -1;
  ConfigManager::ReadConfig(index, list);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(ActiveCar(), 0);
  InitCar& rig = *cars[0].rig;
  // With nothing stored, body and rims get alpha 0 while glass gets alpha 1 and the neon is opaque
  // black.
  EXPECT_EQ(rig.BodyMaterial->color(), Color(1, 1, 1, 0));
  EXPECT_EQ(rig.WheelsMaterial->color(), Color(1, 1, 1, 0));
  EXPECT_EQ(rig.GlassMaterial->color(), Color(1, 1, 1, 1));
  EXPECT_EQ(rig.NeonMaterial->color(), Color(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(rig.BodyGlossColorVal, 1);
  EXPECT_FLOAT_EQ(rig.BodyGlossReflection, 1);
  EXPECT_EQ(rig.BodyMaterial->GetColor("_ReflectionColor"), Color(1, 1, 1, 1));
  EXPECT_FLOAT_EQ(rig.BodyMaterial->GetFloat("_ReflectionStrength"), 1);
  EXPECT_EQ(rig.plateText->text, "Racer");
  EXPECT_EQ(Fitted(cars[0].group[1]), "100") << "parts as built";
  EXPECT_TRUE(Logged("读取颜色 R:1 G:1 B:1"));
  EXPECT_TRUE(Logged("车辆配置完成"));
}

// One row of the index table: the index passed in, the value in the store, and what ReadConfig
// must leave in the index. An asked value of -1 means "use the stored car".
struct IndexCase {
  const char* what;
  int32_t asked;
  int32_t stored;  // -100: no key
  // A negative value here stands for a random draw, where no single result can be expected.
  int32_t resolved;
  bool logged;  // an error line about the stored value
};

class ResolveIndex : public ConfigManagerTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(ResolveIndex, TheIndexIsResolvedAndWrittenBack) {
  const IndexCase& c = GetParam();
  // The key is written only for rows that have one, so the "no key" row runs against a store
  // without CurrentCarNum.
  if (c.stored != -100) store().SetInt("CurrentCarNum", c.stored);
  ClearLog();
  int32_t index = c.asked;
  ConfigManager::ReadConfig(index, list);
  // With four cars a draw may give 0, 1 or 2, so the check accepts that range instead of one
  // number.
  if (c.resolved >= 0) EXPECT_EQ(index, c.resolved) << c.what;
  else EXPECT_TRUE(index >= 0 && index < 3) << c.what << ": drawn, never the last car: " << index;
  EXPECT_EQ(ActiveCar(), index) << c.what;
  EXPECT_EQ(Logged("CurrentCarNum", true), c.logged) << c.what;
}

// Too high gives car 0, negative gives a draw: stored 4 equals the count and resolves to 0, stored
// -7 is drawn. Only a bad stored value logs an error; asking for 9 or -3 outright resolves the
// same way in silence, and the stored 1 is not used instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResolveIndex,
    ::testing::Values(IndexCase{"stored car", -1, 2, 2, false}, IndexCase{"no key", -1, -100, 0, false},
                      IndexCase{"stored = count", -1, 4, 0, true}, IndexCase{"stored beyond", -1, 99, 0, true},
                      IndexCase{"stored negative", -1, -7, -1, true},
                      IndexCase{"explicit", 3, 1, 3, false}, IndexCase{"explicit beyond", 9, 1, 0, false},
                      IndexCase{"explicit negative", -3, 1, -1, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The draw leaves out the last car, but with a single car that would leave nothing to draw from,
// so index 0 must still come out.
TEST_F(ConfigManagerTest, WithOneCarTheDrawIsThatCar) {
  std::vector<TestCar> one{MakeCar(9, "Solo")};
  int32_t index = -5;
  ConfigManager::ReadConfig(index, ListOf(one));
  EXPECT_EQ(index, 0);
}

// The rig's own 0.3 and 0.4 must survive. Values out of range are skipped here, not clamped as
// colour channels are. NaN needs its own check because it compares false with every bound.
TEST_F(ConfigManagerTest, FinishValuesOutsideTheRangeAreNotApplied) {
  store().SetFloat("CarBodyColorColorVal", 1.5f);
  store().SetFloat("CarBodyColorReflection", std::numeric_limits<float>::quiet_NaN());
  cars[1].rig->BodyGlossColorVal = 0.3f;
  cars[1].rig->BodyGlossReflection = 0.4f;
  int32_t index = 1;
  ConfigManager::ReadConfig(index, list);
  EXPECT_FLOAT_EQ(cars[1].rig->BodyGlossColorVal, 0.3f);
  EXPECT_FLOAT_EQ(cars[1].rig->BodyGlossReflection, 0.4f);
}

struct ColourCase {
  const char* what;
  float stored;
  float drawn;
};

class DamagedColour : public ConfigManagerTest, public ::testing::WithParamInterface<ColourCase> {};

// The same value goes into a body channel and the glass alpha, so both colour and transparency are
// covered, and each key must be named in its own error line.
TEST_P(DamagedColour, ChannelsAreKeptDrawable) {
  const ColourCase& c = GetParam();
  store().SetFloat("CarBodyColorG", c.stored);
  store().SetFloat("CarGlassColorA", c.stored);
  ClearLog();
  int32_t index = 0;
  ConfigManager::ReadConfig(index, list);
  EXPECT_FLOAT_EQ(cars[0].rig->BodyMaterial->color().g, c.drawn) << c.what;
  EXPECT_FLOAT_EQ(cars[0].rig->GlassMaterial->color().a, c.drawn) << c.what;
  EXPECT_TRUE(Logged("CarBodyColorG", true)) << c.what;
  EXPECT_TRUE(Logged("CarGlassColorA", true)) << c.what;
  EXPECT_TRUE(Logged("车辆配置完成")) << "the car is still dressed";
}

// Finite values are clamped to the nearest end: 7.5 gives 1 and -0.25 gives 0. Non-finite ones all
// give 1, minus infinity included, so sign does not matter for them.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedColour,
                         ::testing::Values(ColourCase{"NaN", std::numeric_limits<float>::quiet_NaN(), 1},
                                           ColourCase{"infinity", std::numeric_limits<float>::infinity(), 1},
                                           ColourCase{"minus infinity", -std::numeric_limits<float>::infinity(), 1},
                                           ColourCase{"above 1", 7.5f, 1}, ColourCase{"below 0", -0.25f, 0}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(ConfigManagerTest, APlateFromADamagedStoreIsCleanedAndCut) {
  store().SetString("CarPlateText", std::string(10000, 'A'));
  ClearLog();
  int32_t index = 0;
  ConfigManager::ReadConfig(index, list);
  // Ten thousand letters are cut to twelve.
  EXPECT_EQ(cars[0].rig->plateText->text, "AAAAAAAAAAAA");
  EXPECT_TRUE(Logged("车牌", true));

  // The literal is split after \x01 and \x7F because a hex escape would otherwise swallow the A or
  // E that follows. The bytes C2 85 are one control character in UTF-8. The cleaned plate has 11
  // characters but 14 bytes and is not cut, so the limit of 12 counts characters.
  store().SetString("CarPlateText", "R\x01" "A\nC\x7F" "E\xC2\x85R 京A·88");
  ClearLog();
  ConfigManager::ReadConfig(index, list);
  EXPECT_EQ(cars[0].rig->plateText->text, "RACER 京A·88");
  EXPECT_TRUE(Logged("车牌", true));

  store().SetString("CarPlateText", "\t\n  ");
  cars[0].rig->plateText->text = "KEEP";
  ConfigManager::ReadConfig(index, list);
  EXPECT_EQ(cars[0].rig->plateText->text, "KEEP") << "a blank plate is not applied";
}

TEST_F(ConfigManagerTest, SaveRecordsTheCarItsPartsNeonAndPlate) {
  cars[2].rig->ShowParts(1, 2);
  cars[2].rig->ShowParts(4, 1);
  // Each group holds parts 0 to 2, so index 3, equal to the count, shows none of them. It is a
  // valid choice that must survive saving, and group 7 reads back as "000".
  cars[2].rig->ShowParts(7, 3);  // no exhaust fitted
  cars[2].rig->NeonMaterial->SetColor(Color(0.1f, 0.9f, 0.3f, 0.2f));
  cars[2].rig->plateText->text = "GO 42";
  ConfigManager::SaveConfig(2, list);
  EXPECT_EQ(store().GetInt("CurrentCarNum", -1), 2);
  // SaveConfig changes the store in memory only; writing it out is left to the caller, as the
  // explicit Save below does.
  EXPECT_EQ(SavedInt("CurrentCarNum"), -999) << "not flushed";
  EXPECT_TRUE(Logged("保存颜色R:"));

  // Another scene: the same car, dressed as saved.
  store().Save();
  Restart("2026-12-23T11:00:00");
  // The cars are made afresh with their first parts fitted, so the dressing seen below comes from
  // the store and not from the ShowParts calls above.
  cars = MakeCars(4);
  list = ListOf(cars);
  int32_t index = -1;
  ConfigManager::ReadConfig(index, list);
  EXPECT_EQ(index, 2);
  InitCar& rig = *cars[2].rig;
  EXPECT_EQ(Fitted(cars[2].group[1]), "001");
  // The fourth wheel is checked because a group 4 choice has to reach the part lists of all the
  // wheels, not just the first.
  EXPECT_EQ(Fitted(cars[2].wheels[3]), "010");
  EXPECT_EQ(Fitted(cars[2].group[7]), "000");
  EXPECT_EQ(Fitted(cars[2].group[3]), "100");
  // The alpha of 0.2 set before saving is not restored; the neon comes back opaque.
  EXPECT_EQ(rig.NeonMaterial->color(), Color(0.1f, 0.9f, 0.3f, 1));
  EXPECT_EQ(rig.plateText->text, "GO 42");
  // The parts belong to that car only.
  index = 1;
  ConfigManager::ReadConfig(index, list);
  EXPECT_EQ(Fitted(cars[1].group[1]), "100");
}

// Keys are made from the group and the car. With three parts, 17 and -4 leave the first part on
// and are logged by key, while the valid 1 in group 5 is still applied.
TEST_F(ConfigManagerTest, AStoredPartBeyondTheGroupIsIgnoredWithALine) {
  store().SetInt(CarKeys::Part(2, 0), 17);
  store().SetInt(CarKeys::Part(3, 0), -4);
  store().SetInt(CarKeys::Part(5, 0), 1);
  ClearLog();
  int32_t index = 0;
  ConfigManager::ReadConfig(index, list);
  EXPECT_EQ(Fitted(cars[0].group[2]), "100");
  EXPECT_EQ(Fitted(cars[0].group[3]), "100");
  EXPECT_EQ(Fitted(cars[0].group[5]), "010");
  EXPECT_TRUE(Logged(CarKeys::Part(2, 0), true));
  EXPECT_TRUE(Logged(CarKeys::Part(3, 0), true));
}

TEST_F(ConfigManagerTest, SaveRefusesAnInvalidCar) {
  store().SetInt("CurrentCarNum", 1);
  struct Bad {
    int32_t index;
    const char* line;
  };
  // Valid indices are 0 to 3, so 4 is the first one past the end.
  for (Bad b : {Bad{4, "保存配置失败，无效车辆！4"}, Bad{-1, "保存配置失败，无效车辆！-1"},
                Bad{99, "保存配置失败，无效车辆！99"}}) {
    ClearLog();
    ConfigManager::SaveConfig(b.index, list);
    EXPECT_TRUE(Logged(b.line, true)) << b.index;
  }
  GameObject* bare = engine().CreateObject("Bare");
  // Index 4 is now inside the list but its object carries no InitCar, which has its own message.
  // The null entry added next, at 5, is reported like an index out of range.
  list.push_back(bare);
  ClearLog();
  ConfigManager::SaveConfig(4, list);
  EXPECT_TRUE(Logged("保存配置失败，车辆未挂载脚本！4", true));
  list.push_back(nullptr);
  ConfigManager::SaveConfig(5, list);
  EXPECT_TRUE(Logged("保存配置失败，无效车辆！5", true));
  // The earlier choice must remain and no part key may appear for car 4, so a refused save leaves
  // no partial record.
  EXPECT_EQ(store().GetInt("CurrentCarNum", -1), 1) << "nothing written";
  EXPECT_FALSE(store().HasKey(CarKeys::Part(1, 4)));
}

// Reading must still reach its closing log line, and saving must leave out the neon and plate keys
// instead of writing made-up values for them.
TEST_F(ConfigManagerTest, MissingMaterialsAndPlateAreSkipped) {
  cars[0].rig->BodyMaterial.reset();
  cars[0].rig->NeonMaterial.reset();
  cars[0].rig->plateText = nullptr;
  int32_t index = 0;
  ConfigManager::ReadConfig(index, list);
  EXPECT_TRUE(Logged("车辆配置完成"));
  ConfigManager::SaveConfig(0, list);
  EXPECT_FALSE(store().HasKey("CarNeonColorR"));
  EXPECT_FALSE(store().HasKey("CarPlateText"));
}

}  // namespace
}  // namespace racer
