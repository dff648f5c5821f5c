// The car on its ray-cast wheels: holding on a slope, top speed, brakes,
// steering, engine off, reverse, boost and ride heights.
#include <gtest/gtest.h>

#include "driving/car_controller.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "support/world.h"

namespace racer {
namespace {

// Steps a simulated car through 0.02 s frames and checks its motion against deliberately wide
// ranges. Each test lays the ground box, places one or two cars on it, writes to their public
// input, runs frames and reads back speed, gear, angles and position. Input stays as written until
// it is overwritten, so a throttle set once keeps pushing through the later waits. Apart from the
// top-speed test, which calls StartEngine, the driving tests rely on the throttle to start the
// engine.
class VehicleTest : public World {
 protected:
  void SetUp() override {
    World::SetUp();
    dt = 0.02;
  }
  // A ground box whose top face passes through the origin, tilted about x.
  void Ground(float slopeDegrees = 0) {
    GameObject* g = engine().CreateObject("Ground");
    g->transform()->SetRotation(Quat::Euler({-slopeDegrees, 0, 0}));
    // The box is 1 thick, so its centre goes half a unit down along its own tilted up axis.
    // Lowering it along world y instead would lift the top face about 0.01 off the origin at 12
    // degrees.
    g->transform()->SetPosition(g->transform()->rotation() * Vec3{0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {4000, 1, 4000};
  }
  // A car with four wheel objects, as the car models have them.
  CarController* Car(Vec3 at = {0, 0.05f, 0}, Quat rotation = {}) {
    GameObject* root = engine().CreateObject("Car");
    root->transform()->SetPosition(at);
    root->transform()->SetRotation(rotation);
    const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    Vec3 places[] = {{-0.8f, 0.34f, 1.35f}, {0.8f, 0.34f, 1.35f}, {-0.8f, 0.34f, -1.35f}, {0.8f, 0.34f, -1.35f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = engine().CreateObject(names[i], false, root->transform());
      w->transform()->SetLocalPosition(places[i]);
      // The left wheels are turned half round, so their local right axis points out of the car on
      // that side too.
      if (places[i].x < 0) w->transform()->SetLocalEulerAngles({0, 180, 0});
    }
    // The controller goes on last, when all four wheel objects already hang under the root.
    return root->AddComponent<CarController>();
  }
  // The cast truncates, so 0.5 is added to round to the nearest frame: 0.5 s gives 25. The 0.02
  // must match dt from SetUp.
  void Seconds(double s) { RunFrames(static_cast<int>(s / 0.02 + 0.5)); }
  // Heading in degrees from +z, positive towards +x: a forward of (1, 0, 0) gives 90.
  static float Yaw(const Transform* t) { return std::atan2(t->forward().x, t->forward().z) * kRad2Deg; }
};

TEST_F(VehicleTest, HandbrakeHoldsTheCarOnASlopeAndWithoutItTheCarRolls) {
  Ground(12);
  Quat tilt = Quat::Euler({-12, 0, 0});
  CarController* held = Car(tilt * Vec3{-5, 0.05f, 0}, tilt);
  CarController* free = Car(tilt * Vec3{5, 0.05f, 0}, tilt);
  held->input.handbrake = true;
  // The suspension settles first, so its initial drop is not counted as creep.
  Seconds(2);
  Vec3 settled = held->transform()->position();
  Vec3 freeStart = free->transform()->position();
  Seconds(10);
  EXPECT_LT((held->transform()->position() - settled).Length(), 0.05f);
  EXPECT_LT(held->speedKmh(), 0.1f);
  EXPECT_EQ(held->groundedWheels(), 4);
  EXPECT_GT((free->transform()->position() - freeStart).Length(), 5);  // downhill, backwards
}

TEST_F(VehicleTest, FullThrottleOnFlatGroundReachesAPlausibleTopSpeedAndNoMore) {
  Ground();
  CarController* car = Car({0, 0.05f, -1500});  // 2 km of road ahead
  car->StartEngine();
  car->input.throttle = 1;
  float fastest = 0, at100 = -1;
  for (int i = 0; i < 2000; ++i) {  // 40 s
    RunFrames(1);
    fastest = std::max(fastest, car->speedKmh());
    // Only the first crossing is stored. If 100 km/h is never reached, at100 stays -1 and fails
    // the lower bound below.
    if (at100 < 0 && car->speedKmh() >= 100) at100 = i * 0.02f;
  }
  EXPECT_GT(fastest, 120);
  EXPECT_LT(fastest, 250);
  EXPECT_GT(car->speedKmh(), fastest - 5);  // held there, not a passing peak
  EXPECT_EQ(car->gear(), static_cast<int>(car->gearRatios.size()));
  EXPECT_GT(car->rpm(), 0.8f * car->maxRPM);
  EXPECT_GT(at100, 3);   // not a rocket
  EXPECT_LT(at100, 15);  // nor a tractor
  EXPECT_NEAR(Yaw(car->transform()), 0, 2);  // straight on
  EXPECT_LT(std::fabs(car->transform()->position().x), 3);
}

TEST_F(VehicleTest, BrakingStopsTheCarAndHeldAtAStandstillReverses) {
  Ground();
  CarController* car = Car();
  car->input.throttle = 1;
  while (car->speedKmh() < 100) RunFrames(1);
  float from = car->transform()->position().z;
  car->input = {};
  car->input.brake = 1;
  int steps = 0;
  while (car->forwardSpeed() > 0.1f && steps < 500) RunFrames(1), ++steps;
  float distance = car->transform()->position().z - from;
  // 100 km/h is 27.8 m/s, which 7.5 m/s2 takes off in about 3.7 s.
  EXPECT_LT(steps * 0.02f, 6);
  EXPECT_GT(distance, 30);  // 7.5 m/s2: about 50 m from 100 km/h
  EXPECT_LT(distance, 80);
  // The brake is still held here, and at a standstill it becomes the reverse pedal.
  Seconds(3);
  EXPECT_EQ(car->gear(), -1);
  EXPECT_LT(car->forwardSpeed(), -1);
  // Throttle again: it brakes the backward roll, then drives forwards.
  car->input = {};
  car->input.throttle = 1;
  Seconds(4);
  EXPECT_GT(car->gear(), 0);
  EXPECT_GT(car->forwardSpeed(), 3);
}

TEST_F(VehicleTest, SteeringTurnsTheWayItIsToldAndTheFrontWheelsShowIt) {
  struct Case { float steer; float sign; } cases[] = {{-1, -1}, {1, 1}};
  for (const Case& c : cases) {
    // The second case needs a new world, or the first car's WheelFR would still be there for Find
    // to return.
    Shutdown();
    Boot(WorldOptions{});
    dt = 0.02;
    Ground();
    CarController* car = Car();
    car->input.throttle = 1;
    while (car->speedKmh() < 40) RunFrames(1);
    car->input.throttle = 0.3f;
    car->input.steer = c.steer;
    Seconds(1.5);
    SCOPED_TRACE(c.steer);
    // Multiplying by the sign lets one bound serve both directions: a yaw of -30 with steer -1
    // counts as 30.
    EXPECT_GT(Yaw(car->transform()) * c.sign, 20);
    EXPECT_GT(car->transform()->position().x * c.sign, 1);
    EXPECT_NEAR(car->steerAngle(), c.steer * car->maxSteerAngle, 10);
    // The front wheel points further round than the car.
    Transform* wheel = engine().Find("WheelFR")->transform();
    // The right axis is the axle, which rolling does not move. On an unsteered wheel at yaw 0 it
    // points along +x, where atan2 gives 90, hence the subtraction.
    float wheelYaw = std::atan2(wheel->right().x, wheel->right().z) * kRad2Deg - 90;
    EXPECT_GT((wheelYaw - Yaw(car->transform())) * c.sign, 5);
  }
}

TEST_F(VehicleTest, SteeringNarrowsWithSpeed) {
  Ground();
  CarController* car = Car();
  car->input.throttle = 1;
  while (car->speedKmh() < 150) RunFrames(1);
  car->input.steer = 1;
  Seconds(0.5);
  EXPECT_LT(car->steerAngle(), 0.5f * car->maxSteerAngle);
  EXPECT_GT(car->steerAngle(), car->highSpeedSteerAngle - 1);
}

TEST_F(VehicleTest, EngineOffGivesNoDriveAndThrottleStartsItWhenAllowed) {
  Ground();
  CarController* car = Car();
  car->startEngineOnThrottle = false;
  car->input.throttle = 1;
  Seconds(3);
  EXPECT_FALSE(car->engineRunning);
  EXPECT_LT(car->speedKmh(), 0.5f);
  EXPECT_EQ(car->rpm(), 0);
  // The throttle has been down all along, so the flag alone makes the difference.
  car->startEngineOnThrottle = true;
  Seconds(3);
  EXPECT_TRUE(car->engineRunning);
  EXPECT_GT(car->speedKmh(), 20);
  EXPECT_GT(car->rpm(), car->idleRPM);
  // Off while driving: no more drive, it rolls out.
  car->input.throttle = 0;
  // The throttle was released first because startEngineOnThrottle is still on and a held pedal
  // would start the engine again.
  car->StopEngine();
  float before = car->speedKmh();
  Seconds(2);
  EXPECT_LT(car->speedKmh(), before);
  EXPECT_EQ(car->rpm(), 0);
}

TEST_F(VehicleTest, NitrogenPushesHarder) {
  Ground();
  CarController* plain = Car({-10, 0.05f, 0});
  CarController* boosted = Car({10, 0.05f, 0});
  // Both cars run side by side in one world, so boost is the only input that differs.
  for (CarController* c : {plain, boosted}) c->input.throttle = 1;
  boosted->input.boost = true;
  Seconds(4);
  EXPECT_GT(boosted->speedKmh(), plain->speedKmh() + 10);
}

TEST_F(VehicleTest, SuspensionPresetsChangeTheRideHeight) {
  Ground();
  CarController* car = Car();
  float heights[3];
  // Normal comes first as the baseline for the other two heights, and Low last because the
  // CycleSuspension checks below start from it.
  SuspensionHeight presets[] = {SuspensionHeight::Normal, SuspensionHeight::High, SuspensionHeight::Low};
  for (int i = 0; i < 3; ++i) {
    car->SetSuspension(presets[i]);
    Seconds(3);
    heights[i] = car->transform()->position().y;
    EXPECT_LT(car->speedKmh(), 0.2f);
  }
  EXPECT_NEAR(heights[0], 0, 0.03f);                         // normal: the model's own height
  EXPECT_NEAR(heights[1] - heights[0], car->highRideOffset, 0.03f);
  EXPECT_NEAR(heights[2] - heights[0], car->lowRideOffset, 0.03f);
  car->CycleSuspension();
  EXPECT_EQ(car->suspension, SuspensionHeight::Normal);  // low -> normal
  car->CycleSuspension();
  EXPECT_EQ(car->suspension, SuspensionHeight::High);
}

}  // namespace
}  // namespace racer
