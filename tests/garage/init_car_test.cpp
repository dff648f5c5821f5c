// The car rig: counting and fitting parts, the neutral pose at start, and
// the nitrogen boost cycle in the drive.
#include "engine/animation/animator.h"
#include "engine/ui.h"
#include "garage_world.h"

namespace racer {
namespace {

// Puts a car rig made by MakeCar through fitting and counting parts, taking its pose on the first
// frame, and running the nitrogen boost. Part tests call ShowParts directly and read the result
// from the part objects or from GetPartsCount and GetPartsIndex. The pose test must hang its
// children and lists on the rig before the first RunFrames, because that frame applies the pose.
// Boost tests load a scene named "Game" and then hand the rig a drive controller; outside that
// setup the boost is refused.
class InitCarTest : public GarageWorld {};

// A drive controller with the one field the boost touches.
class FakeDrive : public Component {
  RACER_CLASS(FakeDrive, Component)
  Ref<Button> LiquidNitrogenBtn;
};
RACER_REGISTER(FakeDrive, c.Field("LiquidNitrogenBtn", &FakeDrive::LiquidNitrogenBtn))

struct FitCase {
  // Printed when an expectation fails; the generated test names carry only the case number.
  const char* what;
  int type, index;
  const char* group1;  // group 1 afterwards ("100": part 0 fitted)
  // One string serves all four wheel lists, because group 4 has to move them together.
  const char* wheels;  // each wheel list afterwards
};

class FitParts : public InitCarTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitParts, ShowPartsFitsByIndexAmongPresentParts) {
  const FitCase& c = GetParam();
  TestCar car = MakeCar(0, "Hatch");
  // A new car has part 0 fitted in each group, so "100" afterwards means the call changed nothing,
  // while "000" means the old part came off and no other went on.
  car.rig->ShowParts(c.type, c.index);
  EXPECT_EQ(Fitted(car.group[1]), c.group1) << c.what;
  for (int w = 0; w < 4; ++w) EXPECT_EQ(Fitted(car.wheels[w]), c.wheels) << c.what << " wheel " << w;
}

// An index past the end acts differently by group: index 3 of three parts strips group 1 to "000",
// but the wheels keep their set at "100". A negative index, or a group outside 1 to 7, changes
// neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitParts,
    ::testing::Values(FitCase{"second part", 1, 1, "010", "100"}, FitCase{"last part", 1, 2, "001", "100"},
                      FitCase{"index = count: no part fitted", 1, 3, "000", "100"},
                      FitCase{"beyond the count", 1, 7, "000", "100"}, FitCase{"negative", 1, -1, "100", "100"},
                      FitCase{"wheels move together", 4, 2, "100", "001"},
                      FitCase{"wheels at the count: unchanged", 4, 3, "100", "100"},
                      FitCase{"wheels negative", 4, -1, "100", "100"}, FitCase{"group 0", 0, 1, "100", "100"},
                      FitCase{"group 8", 8, 1, "100", "100"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(InitCarTest, CountsAndIndicesOfEachGroup) {
  TestCar car = MakeCar(0, "Hatch", 0, 3);
  for (int g = 1; g <= 7; ++g) {
    EXPECT_EQ(car.rig->GetPartsCount(g), 3) << g;
    EXPECT_EQ(car.rig->GetPartsIndex(g), 0) << g;
  }
  EXPECT_EQ(car.rig->GetPartsCount(0), 0);
  EXPECT_EQ(car.rig->GetPartsCount(8), 0);
  // An unknown group answers -1 here and not 0, since 0 would mean that its first part is fitted.
  EXPECT_EQ(car.rig->GetPartsIndex(9), -1);
  car.rig->ShowParts(6, 3);
  EXPECT_EQ(car.rig->GetPartsIndex(6), -1) << "nothing fitted";
  // An emptied list reads like an unknown group: count 0 and index -1.
  car.rig->partsType5.clear();
  EXPECT_EQ(car.rig->GetPartsCount(5), 0);
  EXPECT_EQ(car.rig->GetPartsIndex(5), -1);
}

TEST_F(InitCarTest, AnEmptyWheelListFreezesGroupFour) {
  TestCar car = MakeCar(0, "Hatch");
  // One empty list out of four is enough to stop the whole group, so the ShowParts call below
  // leaves even the filled lists alone.
  car.rig->partsType4_3.clear();
  EXPECT_EQ(car.rig->GetPartsCount(4), 0);
  EXPECT_EQ(car.rig->GetPartsIndex(4), -1);
  car.rig->ShowParts(4, 1);
  EXPECT_EQ(Fitted(car.wheels[0]), "100");
  // Lengths are not compared: the first list counts.
  TestCar other = MakeCar(1, "Pickup");
  // Shortening a later list to two entries leaves the count at 3.
  other.rig->partsType4_2.pop_back();
  EXPECT_EQ(other.rig->GetPartsCount(4), 3);
}

TEST_F(InitCarTest, AGapInAListIsNotCounted) {
  TestCar car = MakeCar(0, "Hatch");
  engine().DestroyImmediate(car.group[2][1]);  // the list keeps a missing entry in the middle
  EXPECT_EQ(car.rig->GetPartsCount(2), 3) << "entries, missing ones included";
  // Indices run over the present parts: entry 0 is index 0, entry 1 is gone, so entry 2 becomes
  // index 1. GetPartsIndex counts the same way and returns 1, although GetPartsCount still
  // includes the gap.
  car.rig->ShowParts(2, 1);
  EXPECT_TRUE(car.group[2][2]->activeSelf()) << "the entry after the gap has the gap's index";
  EXPECT_FALSE(car.group[2][0]->activeSelf());
  EXPECT_EQ(car.rig->GetPartsIndex(2), 1);
}

TEST_F(InitCarTest, StartPutsTheCarInItsNeutralPose) {
  TestCar car = MakeCar(0, "Hatch");
  Transform* model = car.rig->transform();
  auto child = [&](Transform* parent, const std::string& n) {
    return engine().CreateObject(n, false, parent);
  };
  GameObject* markers = child(model, "CanvasOPENClose");
  GameObject* open = child(markers->transform(), "Open");
  GameObject* close = child(markers->transform(), "Close");
  GameObject* door = child(markers->transform(), "DoorL");
  GameObject* innerOpen = child(door->transform(), "Open");
  GameObject* innerClose = child(door->transform(), "Close");
  GameObject* innerOther = child(door->transform(), "Label");
  GameObject* deepClose = child(innerOther->transform(), "Close");
  // Open objects start off and Close objects stay on, the reverse of the neutral pose, so the
  // checks below cannot pass on the defaults.
  open->SetActive(false);
  innerOpen->SetActive(false);
  innerOther->SetActive(false);
  GameObject* tuning = child(model, "TUNING");
  GameObject* doors = child(tuning->transform(), "Otvaranie");
  auto* doorAni = child(doors->transform(), "DoorL")->AddComponent<Animator>();
  child(doors->transform(), "Trim");  // no animator: skipped
  auto* closeAni = child(model, "Boot")->AddComponent<Animator>();
  // The null entries here and in liquidNitrogenGos check that the pose step passes over missing
  // objects.
  car.rig->CloseAniList = {closeAni, nullptr};
  GameObject* hidden = child(model, "Cover");
  car.rig->HideObjList = {hidden};
  GameObject* lights = child(model, "Signals");
  car.rig->LeftLightRoot = lights;
  car.rig->LeftRightLightAni = child(model, "Blinker")->AddComponent<Animator>();
  GameObject* flame = child(model, "Flame");
  car.rig->liquidNitrogenGos = {flame, nullptr};
  car.root->AddComponent<FakeVehicle>();

  // The rig starts in this frame, so everything it should find has to be in place by now.
  RunFrames(1);
  // activeSelf reads an object's own flag, which is why this can be true although the markers
  // object above it ends up off.
  EXPECT_TRUE(open->activeSelf());
  EXPECT_FALSE(close->activeSelf());
  EXPECT_TRUE(innerOpen->activeSelf()) << "one level down";
  EXPECT_FALSE(innerClose->activeSelf());
  EXPECT_FALSE(innerOther->activeSelf()) << "other names untouched";
  EXPECT_TRUE(deepClose->activeSelf()) << "only one level down";
  EXPECT_FALSE(markers->activeSelf());
  EXPECT_FALSE(doorAni->enabled());
  EXPECT_FALSE(closeAni->enabled());
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_FALSE(lights->activeSelf());
  EXPECT_FALSE(car.rig->LeftRightLightAni->gameObject()->activeSelf());
  EXPECT_FALSE(flame->activeSelf());
  EXPECT_EQ(car.rig->carController.get(), car.root->GetComponent<FakeVehicle>()) << "found on the grandparent";
  EXPECT_EQ(car.rig->game.get(), nullptr) << "no drive controller outside the drive";
}

// EnterDrive fills the three members at the end, so a test must call it before Torque, ButtonOn or
// the flame are used.
class BoostTest : public InitCarTest {
 protected:
  // A car in a scene named "Game", with flames and the drive's button.
  void EnterDrive() {
    // The builder runs when the scene is loaded, not here. It writes through the captured fixture,
    // which is how the tests reach objects made inside the scene.
    engine().RegisterScene({"Game", 2, [this](Engine&) {
                              car_ = MakeCar(0, "Hatch");
                              car_.root->AddComponent<FakeVehicle>();
                              flame_ = engine().CreateObject("Flame", false, car_.rig->transform());
                              car_.rig->liquidNitrogenGos = {flame_};
                              GameObject* drive = engine().CreateObject("Drive");
                              auto* d = drive->AddComponent<FakeDrive>();
                              d->LiquidNitrogenBtn = engine().CreateObject("Nitro", true)->AddComponent<Button>();
                              drive_ = d;
                            }});
    engine().LoadScene("Game");
    RunFrames(2);
    // The builder sets car_ and drive_, so this has to follow the load. FakeDrive has a class name
    // of its own, hence the assignment by hand.
    car_.rig->game = drive_;  // the real drive controller is found by its class name
  }
  float Torque() { return car_.root->GetComponent<FakeVehicle>()->torque; }
  bool ButtonOn() { return drive_->LiquidNitrogenBtn->interactable; }
  TestCar car_;
  GameObject* flame_ = nullptr;
  FakeDrive* drive_ = nullptr;
};

TEST_F(BoostTest, BoostsFiveSecondsCoolsFiveAndRestoresTheTorque) {
  EnterDrive();
  EXPECT_FALSE(flame_->activeSelf());
  ASSERT_TRUE(car_.rig->ShowLiquidNitrogenAni());
  EXPECT_TRUE(flame_->activeSelf());
  // The boost triples the torque from 400 to 1200. The refused second call must not multiply it
  // again.
  EXPECT_FLOAT_EQ(Torque(), 1200);
  EXPECT_FALSE(car_.rig->ShowLiquidNitrogenAni()) << "while boosting";
  EXPECT_FLOAT_EQ(Torque(), 1200);
  // Just past the five seconds of boost: the flame goes out and the torque returns, but the button
  // stays locked for the cooling time.
  RunSeconds(5.1);
  EXPECT_FALSE(flame_->activeSelf());
  EXPECT_FLOAT_EQ(Torque(), 400);
  EXPECT_FALSE(ButtonOn());
  EXPECT_FALSE(car_.rig->ShowLiquidNitrogenAni()) << "while cooling";
  // 5.1 + 4.0 makes 9.1 s, still cooling; the 1.2 s after that reach 10.3 s, past the full ten.
  RunSeconds(4.0);
  EXPECT_FALSE(ButtonOn()) << "9 s after the start";
  RunSeconds(1.2);
  EXPECT_TRUE(ButtonOn()) << "10 s after the start";
  EXPECT_TRUE(car_.rig->ShowLiquidNitrogenAni());
}

TEST_F(InitCarTest, OutsideTheDriveTheBoostNeverStarts) {
  TestCar car = MakeCar(0, "Hatch");
  GameObject* flame = engine().CreateObject("Flame", false, car.rig->transform());
  car.rig->liquidNitrogenGos = {flame};
  RunFrames(1);
  EXPECT_FALSE(car.rig->ShowLiquidNitrogenAni());
  EXPECT_FALSE(flame->activeSelf());
  // A value other than zero, so that a frame step counting in either direction would show after a
  // second.
  car.rig->lastLiquidNitrogenShowTick = 2;
  RunSeconds(1);
  EXPECT_FLOAT_EQ(car.rig->lastLiquidNitrogenShowTick, 2) << "the frame step does nothing";
}

TEST_F(BoostTest, NoFlamesNoBoost) {
  EnterDrive();
  // Even in the drive, an empty flame list refuses the boost before the torque is touched.
  car_.rig->liquidNitrogenGos.clear();
  EXPECT_FALSE(car_.rig->ShowLiquidNitrogenAni());
  EXPECT_FLOAT_EQ(Torque(), 400);
}

}  // namespace
}  // namespace racer
