// The game's cars as built from assets/Cars/cars.json: what every scene
// and the drive rely on.
#include <set>

#include "engine/animation/animator.h"
#include "engine/particles/particle_system.h"
#include "garage/car_builder.h"
#include "garage_world.h"

namespace racer {
namespace {

// The base SetUp has to run first, because BuildGameCars builds into the engine it prepares. The
// single frame afterwards lets the new cars go through one update before a test reads them.
class CarBuilderTest : public GarageWorld {
 protected:
  void SetUp() override {
    GarageWorld::SetUp();
    cars = BuildGameCars(engine());
    RunFrames(1);
  }
  std::vector<BuiltCar> cars;
};

TEST_F(CarBuilderTest, SixCarsWhoseIdsAreTheirPositions) {
  // A lower bound, so a longer list still passes; the ASSERT also stops the loop below from
  // passing on an empty list.
  ASSERT_GE(cars.size(), 6u);
  std::set<std::string> names;
  int free = 0;
  for (size_t i = 0; i < cars.size(); ++i) {
    InitCar& rig = *cars[i].rig;
    EXPECT_EQ(rig.id, static_cast<int>(i));
    names.insert(rig.name);
    // The comparison adds 1 for a price of 0, and the total of 1 checked after the loop means
    // exactly one car is free.
    free += rig.price == 0;
    for (int stat : {rig.HorsePower, rig.Torque, rig.BrakePower}) EXPECT_TRUE(stat > 0 && stat <= 100) << rig.name;
    EXPECT_TRUE(rig.BodyMaterial && rig.WheelsMaterial && rig.GlassMaterial && rig.NeonMaterial) << rig.name;
    EXPECT_EQ(cars[i].root->activeSelf(), i == 0) << "one car shown";
    // Part groups are numbered from 1. Index 0 is the first part of a group, so a freshly built
    // car wears the first part everywhere.
    for (int g = 1; g <= 7; ++g) {
      const int n = rig.GetPartsCount(g);
      EXPECT_TRUE(n >= 2 && n <= 4) << rig.name << " group " << g << ": " << n;
      EXPECT_EQ(rig.GetPartsIndex(g), 0) << rig.name << " group " << g;
    }
    // The rig sits two levels below the vehicle root.
    EXPECT_EQ(rig.transform()->parent()->parent(), cars[i].root->transform());
  }
  // The set drops duplicates, so equal sizes mean no two cars share a name.
  EXPECT_EQ(names.size(), cars.size());
  EXPECT_EQ(free, 1);
}

TEST_F(CarBuilderTest, WheelsAreNamedAndCentredOnTheirHubs) {
  // The order matters: even indices are left wheels, odd ones right, and the first two are at the
  // front. The sign checks on x and z below rely on it.
  const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
  for (const BuiltCar& car : cars)
    for (int w = 0; w < 4; ++w) {
      Transform* wheel = car.wheels[w];
      ASSERT_TRUE(wheel);
      EXPECT_EQ(wheel->gameObject()->name, names[w]);
      EXPECT_EQ(car.root->transform()->Find(std::string("Visual/Model/") + names[w]), wheel);
      EXPECT_EQ(wheel->localEulerAngles(), Vec3(0, 0, 0)) << "unrotated, so a spin is the same on both sides";
      const float y = wheel->localPosition().y;
      auto* tyre = wheel->Find("Tyre")->gameObject()->GetComponent<MeshFilter>();
      // Half the mesh height is the tyre's radius. A hub at that same height puts the lowest point
      // of the tyre at height 0, within 0.01.
      EXPECT_NEAR(tyre->sharedMesh->bounds.extents.y, y, 0.01f) << "the tyre touches the ground";
      EXPECT_EQ(wheel->localPosition().x < 0, w % 2 == 0) << "left wheels on the left";
      EXPECT_EQ(wheel->localPosition().z > 0, w < 2) << "front wheels in front";
    }
}

TEST_F(CarBuilderTest, StartLeavesTheCarNeutral) {
  cars[0].root->SetActive(true);
  RunFrames(1);
  InitCar& rig = *cars[0].rig;
  EXPECT_EQ(rig.plateText->text, "Racer");
  EXPECT_FALSE(rig.LeftLightRoot->activeSelf());
  EXPECT_FALSE(rig.transform()->Find("CanvasOPENClose")->gameObject()->activeSelf());
  // activeSelf reads the object's own flag, so Open can be true while the canvas above it is
  // hidden. Once the canvas is shown, a closed door offers Open and not Close.
  EXPECT_TRUE(rig.transform()->Find("CanvasOPENClose/DoorL/Open")->gameObject()->activeSelf());
  EXPECT_FALSE(rig.transform()->Find("CanvasOPENClose/DoorL/Close")->gameObject()->activeSelf());
  // Without this check an empty flame list would let the loop pass with nothing tested.
  ASSERT_FALSE(rig.liquidNitrogenGos.empty());
  for (auto& flame : rig.liquidNitrogenGos) {
    EXPECT_FALSE(flame->activeSelf());
    EXPECT_NE(flame->GetComponent<ParticleSystem>(), nullptr);
  }
  for (auto& hidden : rig.HideObjList) EXPECT_FALSE(hidden->activeSelf());
  for (const char* side : {"DoorL", "DoorR"}) {
    auto* door = rig.transform()->Find(std::string("TUNING/Otvaranie/") + side)->gameObject()->GetComponent<Animator>();
    ASSERT_TRUE(door);
    EXPECT_FALSE(door->enabled()) << side << ": closed and still";
  }
}

// Enabling the animators is all it takes to swing the doors open. The probe point lies one unit
// behind each door's origin; for a turn about the vertical axis, a sideways shift above 0.5 means
// more than 30 degrees.
TEST_F(CarBuilderTest, DoorsSwingOutAndCloseFromTheirFirstFrame) {
  InitCar& rig = *cars[0].rig;
  Transform* doorL = rig.transform()->Find("TUNING/Otvaranie/DoorL");
  Transform* doorR = rig.transform()->Find("TUNING/Otvaranie/DoorR");
  auto* left = doorL->gameObject()->GetComponent<Animator>();
  auto* right = doorR->gameObject()->GetComponent<Animator>();
  left->SetEnabled(true);
  right->SetEnabled(true);
  RunSeconds(1.2);
  // The rear edge of each door leaves the body sideways.
  Vec3 rearL = doorL->TransformPoint({0, 0, -1}), rearR = doorR->TransformPoint({0, 0, -1});
  EXPECT_LT(rearL.x, doorL->position().x - 0.5f);
  EXPECT_GT(rearR.x, doorR->position().x + 0.5f);
  left->Play("DoorL_Open", 0, 0);
  // An update of zero seconds applies the first frame of the clip without advancing it. Disabling
  // the animator afterwards leaves the door in that closed pose.
  left->Update(0);
  left->SetEnabled(false);
  EXPECT_NEAR(doorL->TransformPoint({0, 0, -1}).x, doorL->position().x, 1e-3f);
}

TEST_F(CarBuilderTest, TurnSignalsHaveTheDrivesStates) {
  InitCar& rig = *cars[0].rig;
  ASSERT_TRUE(rig.LeftRightLightAni);
  // The animator sits on the light root itself, so activating that one object brings up the lights
  // together with their animation.
  EXPECT_EQ(rig.LeftRightLightAni->gameObject(), rig.LeftLightRoot.get()) << "shown together by the drive";
  const auto& c = rig.LeftRightLightAni->runtimeAnimatorController;
  ASSERT_TRUE(c);
  for (const char* state : {"LeftRightLight", "LeftLight", "RightLight"}) EXPECT_GE(c->FindState(state), 0) << state;
  ASSERT_TRUE(rig.NeonAni && rig.NeonAni->runtimeAnimatorController);
  EXPECT_FALSE(rig.NeonAni->runtimeAnimatorController->animationClips.empty());
}

// The entry with only a name is dropped while its neighbours survive. The last entry asks for id 9
// but becomes 1, its position among the cars kept, so ids still index the list.
TEST_F(CarBuilderTest, ADamagedCarListLeavesOutWhatCannotBeRead) {
  ClearLog();
  auto designs = ParseCarDesigns(R"({"cars": [{"id": 0, "name": "A", "shape": {"profile": [[1,0.3],[1,0.8],[-1,0.8],[-1,0.3]],
    "cabin": {}}, "parts": {}}, {"name": "Broken"}, {"id": 9, "name": "C", "shape": {"profile": [[1,0.3],[1,0.8],[-1,0.8],[-1,0.3]],
    "cabin": {}}, "parts": {"spoiler": ["lip"]}}]})",
                             "test.json");
  ASSERT_EQ(designs.size(), 2u);
  EXPECT_EQ(designs[1].name, "C");
  EXPECT_EQ(designs[1].id, 1) << "ids are positions";
  EXPECT_TRUE(Logged("test.json", true));
  EXPECT_TRUE(ParseCarDesigns("not json", "bad.json").empty());
  EXPECT_TRUE(Logged("bad.json", true));
}

}  // namespace
}  // namespace racer
